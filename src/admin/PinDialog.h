#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "PIN Belirle": an operator's new PIN, typed twice with the echo off. Only 4 to 12 digits that
// match are taken; what was typed is wiped from the inputs as the dialog closes.
class PinDialog : public QDialog
{
    Q_OBJECT
public:
    PinDialog(const QString& operatorName, QWidget* parent = nullptr);
    ~PinDialog() override;

    QLineEdit* Pin1 = nullptr;
    QLineEdit* Pin2 = nullptr;
    QLabel* Problem = nullptr; // why the PIN was not taken; empty until then

    // The PIN taken, once accepted; the caller wipes it after use.
    QString takePin();

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void wipe();
    QString m_pin;
};
