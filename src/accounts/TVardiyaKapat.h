#pragma once

#include "ShiftDialog.h"

#include <QList>
#include <optional>

class CounterShifts;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

// "Vardiya Kapat": the blind close. One line per Turkish note and coin, where the operator types how
// many, and the counted total. Nothing shows what the drawer should hold until F2 has saved the
// count; then the dialog shows the expected and counted amounts and their difference, and the
// closed shift is handed on for its Z report.
class TVardiyaKapat : public ShiftDialog
{
    Q_OBJECT
public:
    explicit TVardiyaKapat(CounterShifts& counter, QWidget* parent = nullptr);

    // Empties the count and shows the dialog on this drawer's open shift.
    void showForCounter();
    bool saved() const { return m_closedShift != 0; }

    QList<QLineEdit*> Adet;   // how many of each note and coin, largest first
    QList<QLabel*> Tutar;     // each line's amount
    QLabel* Label1 = nullptr; // the counted total
    QLabel* Label2 = nullptr; // after the save: the expected amount
    QLabel* Label3 = nullptr; // after the save: the counted amount
    QLabel* Label4 = nullptr; // after the save: "Kasa açığı" or "Kasa fazlası" and the difference
    QToolButton* SpeedButton1 = nullptr; // F2

signals:
    void shiftClosed(qint64 vardiya);

public slots:
    void SpeedButton1Click() override;

private:
    void countChanged();
    // The typed count; nullopt when a line holds something other than a whole number.
    std::optional<QList<qint64>> typedCounts() const;

    CounterShifts& m_counter;
    qint64 m_closedShift = 0;
};
