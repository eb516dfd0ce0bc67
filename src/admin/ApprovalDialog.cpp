/*
 * Asks for a manager's name and PIN and lets the caller's check decide whether the dialog may
 * close. The OK button leads to accept(), which hands both to m_check: an empty answer closes the
 * dialog, any other text is shown in Problem and leaves it open for another try. Accepting and
 * cancelling both end in done(), which empties the PIN box.
 */
#include "ApprovalDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

ApprovalDialog::ApprovalDialog(const QStringList& managers, Check check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("ApprovalDialog"));
    setWindowTitle(QStringLiteral("Yönetici Onayı"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Kasiyerleri değiştirmek bir Yöneticinin onayını ister."), this));
    auto* form = new QFormLayout;
    Manager = new QComboBox(this);
    Manager->setObjectName(QStringLiteral("Manager"));
    Manager->addItems(managers);
    ManagerPin = new QLineEdit(this);
    ManagerPin->setObjectName(QStringLiteral("ManagerPin"));
    ManagerPin->setEchoMode(QLineEdit::Password);
    ManagerPin->setMaxLength(12);
    // The pattern also matches short and empty input, so judging the length is left to the check.
    ManagerPin->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), ManagerPin));
    ManagerPin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                    Qt::ImhNoPredictiveText);
    form->addRow(QStringLiteral("Yönetici:"), Manager);
    form->addRow(QStringLiteral("PIN:"), ManagerPin);
    layout->addLayout(form);
    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("Problem"));
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    Problem->setWordWrap(true);
    layout->addWidget(Problem);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Onayla"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ApprovalDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ApprovalDialog::reject);
    layout->addWidget(buttons);
}

void ApprovalDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The name list comes first in the form and already has its first entry selected, so the focus
    // goes to the PIN.
    ManagerPin->setFocus(Qt::OtherFocusReason);
}

void ApprovalDialog::accept()
{
    QString pin = ManagerPin->text();
    // Emptied before the check runs, so a refused PIN has to be typed again in full.
    ManagerPin->clear();
    const QString problem = m_check(Manager->currentText(), pin);
    pin.fill(QLatin1Char('0'));
    if (!problem.isEmpty()) {
        Problem->setText(problem);
        ManagerPin->setFocus();
        return;
    }
    QDialog::accept();
}

void ApprovalDialog::done(int result)
{
    // Cancelling does not pass through accept(), so the typed PIN is cleared here as well.
    ManagerPin->clear();
    QDialog::done(result);
}
