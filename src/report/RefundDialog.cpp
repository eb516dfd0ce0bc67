/*
 * Asks for a refund's amount and reason and closes as accepted only when both hold. The button and
 * F2 both lead to accept(), which tests the amount, then the limit, then the reason, and stops at
 * the first failure. Each failure goes through refuse(), which leaves the dialog open. The amount
 * is stored on success only, while reason() reads its input whenever it is asked.
 */
#include "RefundDialog.h"

#include "base/Money.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString liraText(qint64 units)
{
    return Money::amountText(units) + QStringLiteral(" TL");
}

} // namespace

RefundDialog::RefundDialog(const QStringList& sale, qint64 most, QWidget* parent)
    : QDialog(parent), m_most(most)
{
    setObjectName(QStringLiteral("RefundDialog"));
    setWindowTitle(QStringLiteral("İade"));
    setModal(true);
    // Wide enough for the sale's lines and what is said under the inputs.
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    Satis = new QLabel(sale.join(QLatin1Char('\n')), this);
    Satis->setObjectName(QStringLiteral("Satis"));
    Satis->setWordWrap(true);
    layout->addWidget(Satis);
    EnCok = new QLabel(QStringLiteral("En çok: %1").arg(liraText(most)), this);
    EnCok->setObjectName(QStringLiteral("EnCok"));
    QFont bold = EnCok->font();
    bold.setBold(true);
    EnCok->setFont(bold);
    layout->addWidget(EnCok);

    auto* form = new QFormLayout;
    Tutar = new QLineEdit(this);
    Tutar->setObjectName(QStringLiteral("Tutar"));
    Tutar->setMaxLength(20);
    Neden = new QLineEdit(this);
    Neden->setObjectName(QStringLiteral("Neden"));
    // As long as the drawer's movements keep their reason.
    Neden->setMaxLength(100);
    form->addRow(QStringLiteral("Tutar:"), Tutar);
    form->addRow(QStringLiteral("Neden:"), Neden);
    layout->addLayout(form);
    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("Problem"));
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    Problem->setWordWrap(true);
    // Room for two lines, so that what is said does not move the buttons.
    Problem->setMinimumHeight(2 * Problem->fontMetrics().lineSpacing());
    layout->addWidget(Problem);
    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("İade Et (F2)"), QDialogButtonBox::AcceptRole);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // Enter in the reason input reaches the dialog, which then clicks this default button. Enter
    // in the amount is caught in keyPressEvent() first.
    OkButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // This is the overriding accept(), so the button cannot close the dialog without the checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &RefundDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RefundDialog::reject);
    layout->addWidget(buttons);
    setTabOrder(Tutar, Neden);
    setTabOrder(Neden, OkButton);
    setTabOrder(OkButton, CancelButton);
}

QString RefundDialog::amountWrong()
{
    return QStringLiteral("Tutar sıfırdan büyük olmalı.");
}

QString RefundDialog::tooMuch(qint64 most)
{
    return QStringLiteral("Bu satış için en çok %1 iade edilebilir.").arg(liraText(most));
}

QString RefundDialog::reasonMissing()
{
    return QStringLiteral("İade için bir neden yazın.");
}

// Trimmed here, so that a reason of blanks alone counts as missing in accept().
QString RefundDialog::reason() const
{
    return Neden->text().trimmed();
}

void RefundDialog::showEvent(QShowEvent* event)
{
    // The base class goes first, so the focus set afterwards is the one that stays.
    QDialog::showEvent(event);
    Tutar->setFocus(Qt::OtherFocusReason);
}

void RefundDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The Enter key of the number pad carries the keypad modifier. With it masked out, that key
    // counts as pressed without modifiers.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F2 && mods == Qt::NoModifier) {
        accept();
        return;
    }
    // Left to QDialog, this Enter would click the default button, and the operator would be told
    // of a missing reason before having a chance to type one.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier && focusWidget() == Tutar) {
        Neden->setFocus(Qt::TabFocusReason);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Selecting the whole input lets the next typed character replace the refused text.
void RefundDialog::refuse(const QString& problem, QLineEdit* input)
{
    Problem->setText(problem);
    input->setFocus(Qt::OtherFocusReason);
    input->selectAll();
}

void RefundDialog::accept()
{
    const std::optional<qint64> amount = Money::parse(Tutar->text().trimmed());
    // Text that cannot be read as money gets the same message as zero or a negative amount. This
    // test must come first, as the ones below use the value.
    if (!amount || *amount <= 0) {
        refuse(amountWrong(), Tutar);
        return;
    }
    // The limit itself is allowed: with 18,75 TL left, 18,75 passes and 18,76 is refused.
    if (*amount > m_most) {
        refuse(tooMuch(m_most), Tutar);
        return;
    }
    if (reason().isEmpty()) {
        refuse(reasonMissing(), Neden);
        return;
    }
    // Written after the last check, so amount() stays 0 in a dialog that was given up.
    m_amount = *amount;
    QDialog::accept();
}
