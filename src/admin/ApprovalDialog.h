#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

// "Yönetici Onayı": an active Yönetici picked by name signs in with the PIN, echo off. The check is
// the caller's: it returns why the approval was refused, or an empty text, and the dialog closes
// only then. The PIN is wiped from the input either way.
class ApprovalDialog : public QDialog
{
    Q_OBJECT
public:
    using Check = std::function<QString(const QString& manager, const QString& pin)>;

    ApprovalDialog(const QStringList& managers, Check check, QWidget* parent = nullptr);

    QComboBox* Manager = nullptr;
    QLineEdit* ManagerPin = nullptr;
    QLabel* Problem = nullptr;

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Check m_check;
};
