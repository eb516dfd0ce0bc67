#pragma once

#include "takings/ChartSeries.h"

#include <QDate>
#include <QList>
#include <QWidget>

class Database;
class QBarSet;
class QChart;
class QChartView;
class QLabel;

// The report's range as a chart: bars of the fees per day (per month for a long range) with the
// amounts still owed and the products' part of the fees beside them, the amounts owed written above
// where there is room. It follows the report's pickers.
class ReportChart : public QWidget
{
    Q_OBJECT
public:
    explicit ReportChart(Database& db, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    const QList<ChartSeries::Bucket>& buckets() const { return m_buckets; }
    ChartSeries::Step step() const { return m_step; }
    QChart* chart() const { return m_chart; }
    QStringList categories() const; // every bar's period, in order
    QStringList axisLabels() const; // the periods the axis names

    // What hovering over a bar shows: the set is 0 for the fees, 1 for the amounts owed, 2 for the
    // products' part of the fees; a fee with products also says its time.
    QString barText(int set, int index) const;
    // The period of a bucket as the axis names it: "01.03" or "Mart 2027".
    QString periodText(int index) const;
    QString hoverText() const; // what the window shows for the bar under the mouse
    // The axis's name of a bucket: the period, the weekday of a day, and "(sürüyor)" on a last day
    // or month that is not over yet.
    QString axisLabel(int index) const;
    // Whether the range's last day or month holds today, so its sums are still growing.
    bool lastIsUnfinished() const;

public slots:
    void printClicked();
    void savePngClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void showHovered(bool status, int set, int index);

    Database& m_db;
    QDate m_from;
    QDate m_to;
    ChartSeries::Step m_step = ChartSeries::Step::Day;
    QList<ChartSeries::Bucket> m_buckets;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QLabel* m_hoverText = nullptr;
    bool m_placed = false;
};
