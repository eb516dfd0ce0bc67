#pragma once

#include <QDialog>
#include <QList>

class QKeyEvent;

// The shift's dialogs (opening, cash in or out, the blind close): modal by the program's own means,
// as the open-account dialog is, so keys typed ahead into the main window come on to them and no
// other window takes input while one is up; Enter moves on as Tab does along their inputs, F2 does
// their work, and the window they were opened over is active again after them.
class ShiftDialog : public QDialog
{
public:
    using QDialog::QDialog;

    // The dialog's work, on F2 and its button.
    virtual void SpeedButton1Click() = 0;

protected:
    // The inputs Enter and Tab walk, in order, chained and watched for the dialog's keys.
    void walkInputs(const QList<QWidget*>& inputs);
    const QList<QWidget*>& inputs() const { return m_tabOrder; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormKeyDown(QKeyEvent* event);

    QList<QWidget*> m_tabOrder;
};
