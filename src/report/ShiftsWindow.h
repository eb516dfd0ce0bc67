#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class Database;
class QDateEdit;
class QTableWidget;
class QToolButton;

// "Vardiyalar": the shifts opened on a range of days, one line each with its number, drawer,
// operator(s), opening and closing time, float, expected, counted and difference, and the Z report
// of the selected one; below them what each operator did over the same days.
class TVardiyalar : public QWidget
{
    Q_OBJECT
public:
    explicit TVardiyalar(Database& db, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1 = nullptr; // from
    QDateEdit* DateTimePicker2 = nullptr; // to
    QToolButton* ZButton = nullptr;       // "Z Raporu"
    QTableWidget* Grid = nullptr;
    QTableWidget* OperatorGrid = nullptr; // one line per operator

    Database& database() const { return m_db; }
    // The shift of the selected line; 0 when none is selected.
    qint64 selectedShift() const;
    void selectShift(qint64 kod);

public slots:
    void ApplyRange(); // reads the shifts of the pickers' days again
    void ZButtonClick();

private:
    void showShifts(const QList<qint64>& kods, const QList<QStringList>& rows);
    void showOperators(const QList<QStringList>& rows);

    Database& m_db;
    QList<qint64> m_kods; // the shift of each line
    QList<QStringList> m_rows;
    QList<QStringList> m_operatorRows;
};

namespace ShiftsWindow {

// Shows the shifts window over parent's window (one window per database), with today's shifts
// the first time.
void open(QWidget* parent, Database& db);

// The window open() showed, while it is open.
TVardiyalar* current();

} // namespace ShiftsWindow
