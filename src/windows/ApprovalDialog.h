#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

// "Yönetici Onayı": names what is to be approved and its amounts, and asks for an active Yönetici
// (picked by name), the PIN (echo off) and a reason, in that tab order. F2 or "Onayla" approves;
// Escape, "Vazgeç" or the close box refuses. The check is the caller's: it returns why the
// approval was refused, or an empty text, and the dialog closes only then. The PIN is wiped from
// the input either way.
class ApprovalDialog : public QDialog
{
    Q_OBJECT
public:
    using Check = std::function<QString(const QString& manager, const QString& pin, const QString& reason)>;

    // what: the action in a sentence; details: its amounts and values, a line each.
    ApprovalDialog(const QStringList& managers, const QString& what, const QStringList& details, Check check,
                   QWidget* parent = nullptr);

    static QString pinMissing();    // "Yöneticinin PIN'ini yazın."
    static QString reasonMissing(); // "Onay için bir neden yazın."

    QLabel* Islem = nullptr;
    QLabel* Ayrinti = nullptr;
    QComboBox* Manager = nullptr;
    QLineEdit* ManagerPin = nullptr;
    QLineEdit* Reason = nullptr;
    QLabel* Problem = nullptr;

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Check m_check;
};
