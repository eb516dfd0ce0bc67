/*
 * Collects a manager, a PIN and a reason, and closes as accepted only when the caller's check
 * returns an empty text. The button and F2 both lead to accept, which tests the fields, calls the
 * check and shows a refusal in the form. Accepting and rejecting both end in done, which empties
 * the PIN field.
 */
#include "ApprovalDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// The widgets are children of the dialog, which deletes them; the public pointers are valid only
// as long as it lives.
ApprovalDialog::ApprovalDialog(const QStringList& managers, const QString& what, const QStringList& details,
                               Check check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("ApprovalDialog"));
    setWindowTitle(QStringLiteral("Yönetici Onayı"));
    setModal(true);
    // Wide enough that the action and its amounts read as lines, not as a column of words.
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    Islem = new QLabel(what, this);
    Islem->setObjectName(QStringLiteral("Islem"));
    Islem->setWordWrap(true);
    QFont bold = Islem->font();
    bold.setBold(true);
    Islem->setFont(bold);
    layout->addWidget(Islem);
    Ayrinti = new QLabel(details.join(QLatin1Char('\n')), this);
    Ayrinti->setObjectName(QStringLiteral("Ayrinti"));
    Ayrinti->setWordWrap(true);
    // Hidden when there are no details, so that the layout leaves no gap for an empty label.
    Ayrinti->setVisible(!details.isEmpty());
    layout->addWidget(Ayrinti);

    auto* form = new QFormLayout;
    Manager = new QComboBox(this);
    Manager->setObjectName(QStringLiteral("Manager"));
    Manager->addItems(managers);
    ManagerPin = new QLineEdit(this);
    ManagerPin->setObjectName(QStringLiteral("ManagerPin"));
    ManagerPin->setEchoMode(QLineEdit::Password);
    ManagerPin->setMaxLength(12);
    // Takes digits only, up to 12. An empty field also fits the pattern, which is why accept tests
    // for it.
    ManagerPin->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), ManagerPin));
    ManagerPin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                    Qt::ImhNoPredictiveText);
    Reason = new QLineEdit(this);
    Reason->setObjectName(QStringLiteral("Reason"));
    Reason->setMaxLength(200);
    form->addRow(QStringLiteral("Yönetici:"), Manager);
    form->addRow(QStringLiteral("PIN:"), ManagerPin);
    form->addRow(QStringLiteral("Neden:"), Reason);
    layout->addLayout(form);
    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("Problem"));
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    Problem->setWordWrap(true);
    layout->addWidget(Problem);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Onayla (F2)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    // As the default button it is also pressed by Enter in the input fields.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ApprovalDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ApprovalDialog::reject);
    layout->addWidget(buttons);
    // Each call links one pair, so the calls must follow the chain: manager, PIN, reason, approve,
    // cancel.
    setTabOrder(Manager, ManagerPin);
    setTabOrder(ManagerPin, Reason);
    setTabOrder(Reason, ok);
    setTabOrder(ok, cancel);
}

QString ApprovalDialog::pinMissing()
{
    return QStringLiteral("Yöneticinin PIN'ini yazın.");
}

QString ApprovalDialog::reasonMissing()
{
    return QStringLiteral("Onay için bir neden yazın.");
}

void ApprovalDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With one manager to pick there is nothing to choose: the PIN comes first.
    if (Manager->count() > 1)
        Manager->setFocus(Qt::OtherFocusReason);
    else
        ManagerPin->setFocus(Qt::OtherFocusReason);
}

// F2 goes through accept and so meets the same tests as the button. Other keys, and F2 with a
// modifier, go to QDialog, which handles Enter and Escape.
void ApprovalDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each early return leaves the dialog open with the cause in Problem and the focus on the field to
// correct. The PIN and reason are tested before m_check is called, so an incomplete form does not
// count as a wrong PIN.
void ApprovalDialog::accept()
{
    if (ManagerPin->text().isEmpty()) {
        Problem->setText(pinMissing());
        ManagerPin->setFocus();
        return;
    }
    // A reason of spaces alone counts as missing.
    if (Reason->text().trimmed().isEmpty()) {
        // The PIN typed stays: nothing was checked yet.
        Problem->setText(reasonMissing());
        Reason->setFocus();
        return;
    }
    // The field is emptied before the check runs, so a refused PIN has to be typed again in full.
    QString pin = ManagerPin->text();
    ManagerPin->clear();
    const QString problem = m_check(Manager->currentText(), pin, Reason->text().trimmed());
    // Overwrites the local copy at its own length, so four digits become "0000", before the string
    // is released.
    pin.fill(QLatin1Char('0'));
    if (!problem.isEmpty()) {
        Problem->setText(problem);
        ManagerPin->setFocus();
        return;
    }
    QDialog::accept();
}

// Cancelling does not pass through accept, so a PIN typed but not submitted is cleared here.
void ApprovalDialog::done(int result)
{
    ManagerPin->clear();
    QDialog::done(result);
}
