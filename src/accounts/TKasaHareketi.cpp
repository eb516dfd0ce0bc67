/*
 * Records one cash movement through CounterShifts: showFor picks the direction and empties both
 * inputs, and SpeedButton1Click checks what was typed and calls payIn or payOut. The direction
 * lives in m_kind between the two, so showFor has to run before each entry. A refusal, whether by
 * the checks here or by the counter, leaves the dialog open with its text.
 */
#include "TKasaHareketi.h"

#include "CounterShifts.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "dbwidgets/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

TKasaHareketi::TKasaHareketi(CounterShifts& counter, QWidget* parent)
    : ShiftDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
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

    walkInputs({Edit1, Edit2});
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
    // The amount travels as a positive number in both directions; only m_kind tells payIn from
    // payOut. Text that does not parse is refused with the same message as 0.
    const std::optional<qint64> amount = Money::parse(Edit1->text().trimmed());
    if (!amount || *amount <= 0) {
        MessageBox::warning(this, QStringLiteral("Tutar sıfırdan büyük olmalı."));
        Edit1->setFocus(Qt::OtherFocusReason);
        Edit1->selectAll();
        return;
    }
    // A reason of spaces alone counts as empty, but one that passes is handed on as typed,
    // untrimmed.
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
    // Reached only when the counter call did not throw; the dialog is accepted before saved() is
    // emitted.
    accept();
    emit saved();
}
