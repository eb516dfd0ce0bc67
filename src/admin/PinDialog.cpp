/*
 * Takes a new PIN typed twice and holds it until the caller fetches it. accept() checks both
 * inputs and stores the PIN in m_pin before closing, since closing runs done(), which empties the
 * inputs, and then emits accepted, where the caller calls takePin(). The PIN can be fetched once:
 * takePin() clears the held copy, and the destructor clears one that was never fetched.
 */
#include "PinDialog.h"

#include "takings/PinHash.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Both inputs come from here, so they share the same limits. The validator lets short and empty
// text through; accept() has PinHash judge it.
QLineEdit* pinInput(const QString& name, QWidget* parent)
{
    auto* input = new QLineEdit(parent);
    input->setObjectName(name);
    input->setEchoMode(QLineEdit::Password);
    input->setMaxLength(12);
    input->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), input));
    input->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText | Qt::ImhSensitiveData |
                               Qt::ImhNoPredictiveText);
    return input;
}

} // namespace

PinDialog::PinDialog(const QString& operatorName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PinDialog"));
    setWindowTitle(QStringLiteral("PIN Belirle"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("%1 için yeni PIN (4-12 rakam):").arg(operatorName), this));
    auto* form = new QFormLayout;
    Pin1 = pinInput(QStringLiteral("Pin1"), this);
    Pin2 = pinInput(QStringLiteral("Pin2"), this);
    form->addRow(QStringLiteral("Yeni PIN:"), Pin1);
    form->addRow(QStringLiteral("Yeniden:"), Pin2);
    layout->addLayout(form);
    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("Problem"));
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(Problem);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PinDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PinDialog::reject);
    layout->addWidget(buttons);
    Pin1->setFocus();
}

void PinDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Pin1->setFocus(Qt::OtherFocusReason);
}

PinDialog::~PinDialog()
{
    wipe();
}

void PinDialog::accept()
{
    const QString first = Pin1->text();
    const QString second = Pin2->text();
    QString problem = PinHash::problem(first);
    // The comparison is made only for a PIN that is acceptable by itself, so one reason is shown
    // at a time.
    if (problem.isEmpty() && first != second)
        problem = QStringLiteral("İki PIN aynı değil.");
    if (!problem.isEmpty()) {
        // Typed again from the start, both times.
        Pin1->clear();
        Pin2->clear();
        Problem->setText(problem);
        Pin1->setFocus();
        return;
    }
    // Must come before QDialog::accept(), whose accepted signal is where the PIN is fetched.
    m_pin = first;
    QDialog::accept();
}

void PinDialog::done(int result)
{
    // Reached on accepting and on cancelling, so neither way leaves digits in the inputs.
    Pin1->clear();
    Pin2->clear();
    QDialog::done(result);
}

QString PinDialog::takePin()
{
    // The copy shares its text with m_pin until wipe() fills m_pin; filling detaches it, so the
    // returned PIN keeps its digits. A second call returns an empty string.
    QString pin = m_pin;
    wipe();
    return pin;
}

void PinDialog::wipe()
{
    m_pin.fill(QLatin1Char('0'));
    m_pin.clear();
}
