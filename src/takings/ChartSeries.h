#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class Database;

// The takings per day of a range, or per month when the range is longer than about two months, for
// the chart and the summary printout. Each value is the exact sum of the amounts, in ten-thousandths.
namespace ChartSeries {

enum class Step
{
    Day,
    Month
};

struct Bucket
{
    QDate start; // the day, or the first day of the month
    qint64 fee = 0;
    qint64 received = 0;
    qint64 owed = 0;
    qint64 count = 0;
    qint64 products = 0; // the part of fee that paid for products (RaporKalem); the rest is time

    qint64 time() const { return fee - products; }

    friend bool operator==(const Bucket&, const Bucket&) = default;
};

constexpr int LongestDailyRange = 62; // days; a longer range goes by month

Step stepFor(const QDate& from, const QDate& to);

// The one grouped statement for a step: the period key, the sums of fees, received and owed and the
// count,
// bound to the first day and the day after the last.
QString sql(Step step);
// The same periods' sums of the product lines of their settled records, bound alike.
QString productsSql(Step step);

// Every day (or month) of the range in order, those without records at zero. An invalid date or
// from after to gives none. Raises KorvelantError when the database fails.
QList<Bucket> select(Database& db, const QDate& from, const QDate& to);

} // namespace ChartSeries
