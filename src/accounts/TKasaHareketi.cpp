#include "TKasaHareketi.h"

#include "AccountDialogKeys.h"
#include "CounterShifts.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "dbwidgets/MessageBox.h"
#include "windows/KeyboardOwner.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

TKasaHareketi::TKasaHareketi(CounterShifts& counter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_counter(counter)
{
    setObjectName(QStringLiteral("KasaHareketi"));
    setFixedSize(300, 100);
    auto* amount = new QLabel(QStringLiteral("Tutar:"), this);
    amount->setGeometry(8, 11, 80, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(88, 8, 120, 21);
    auto* reason = new QLabel(QStringLiteral("Açıklama:"), this);
    reason->setGeometry(8, 37, 80, 16);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(88, 34, 204, 21);
    Edit2->setMaxLength(100);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("F2 - Kaydet"));
    SpeedButton1->setGeometry(88, 66, 120, 24);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, &TKasaHareketi::SpeedButton1Click);

    m_tabOrder = {Edit1, Edit2};
    AccountDialogKeys::chainTabOrder(m_tabOrder);
    for (QWidget* input : m_tabOrder)
        input->installEventFilter(this);
}

void TKasaHareketi::showFor(Kind kind)
{
    m_kind = kind;
    setWindowTitle(kind == Kind::PayIn ? QStringLiteral("Kasaya Para Girişi")
                                       : QStringLiteral("Kasadan Para Çıkışı"));
    Edit1->clear();
    Edit2->clear();
    show();
    raise();
    activateWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TKasaHareketi::SpeedButton1Click()
{
    const std::optional<qint64> amount = Money::parse(Edit1->text().trimmed());
    if (!amount || *amount <= 0) {
        MessageBox::warning(this, QStringLiteral("Tutar sıfırdan büyük olmalı."));
        Edit1->setFocus(Qt::OtherFocusReason);
        Edit1->selectAll();
        return;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Açıklama yazılmalı."));
        Edit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        if (m_kind == Kind::PayIn)
            m_counter.payIn(*amount, Edit2->text());
        else
            m_counter.payOut(*amount, Edit2->text());
    } catch (const KorvelantError& error) {
        MessageBox::warning(this, error.message());
        return;
    }
    accept();
    emit saved();
}

void TKasaHareketi::FormKeyDown(QKeyEvent* event)
{
    if (AccountDialogKeys::isEnter(event)) {
        AccountDialogKeys::focusNext(m_tabOrder, focusWidget());
        event->accept();
    } else if (event->key() == Qt::Key_F2) {
        event->accept();
        SpeedButton1Click();
    }
}

bool TKasaHareketi::eventFilter(QObject* watched, QEvent* event)
{
    if (AccountDialogKeys::takenByHandler(event, [this](QKeyEvent* key) { FormKeyDown(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TKasaHareketi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Modal by the program's own means, as the open-account dialog: keys typed ahead into the main
    // window come on to this dialog, and no other window takes input while it is up.
    KeyboardOwner::instance().give(this, true);
}

void TKasaHareketi::hideEvent(QHideEvent* event)
{
    KeyboardOwner::instance().takeBack(this);
    QDialog::hideEvent(event);
    // Back to the window it was opened over, as the window system does after a modal dialog.
    if (QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr; opener && opener->isVisible())
        opener->activateWindow();
}
