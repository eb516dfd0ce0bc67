#pragma once

#include "ShiftDialog.h"

#include <QList>

class CounterShifts;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

// "Vardiya Aç": an operator signs in with the PIN and opens a shift with the float as counted.
// When this drawer's shift was left open (a crash or an exit), its own operator signs in to go on
// with it, and another operator signs in to close it first with a count of their own. The dialog is
// modal (the program's own modality) but waits in no loop of its own, so the board goes on metering
// behind it.
class TVardiyaAc : public ShiftDialog
{
    Q_OBJECT
public:
    explicit TVardiyaAc(CounterShifts& counter, QWidget* parent = nullptr);

    // Reads the operators and the drawer's open shift afresh and shows the dialog on them.
    void showForCounter();

    QComboBox* ComboBox1 = nullptr;      // the operator
    QLineEdit* Edit1 = nullptr;          // the PIN, never shown
    QLineEdit* Edit2 = nullptr;          // "Açılış Kasası"
    QLabel* Label4 = nullptr;            // the shift left open, when there is one
    QToolButton* SpeedButton1 = nullptr; // F2

signals:
    void shiftOpened();    // a shift was opened, or the open one taken up again
    void closeRequested(); // another operator signed in to close the open shift

public slots:
    void SpeedButton1Click() override;

private:
    void refuse(const QString& message);

    CounterShifts& m_counter;
    qint64 m_openShiftOperator = 0; // the operator of the shift left open; 0 when none is open
};
