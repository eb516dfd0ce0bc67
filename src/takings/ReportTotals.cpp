/*
 * Runs a newly built ReportTotalsQuery for each select, and nets the positive refunded against
 * received.
 */
#include "ReportTotals.h"

#include "ReportTotalsQuery.h"
#include "base/Money.h"

ReportTotals ReportTotals::select(Database& db, const QDate& from, const QDate& to)
{
    return ReportTotalsQuery(db).select(from, to);
}

qint64 ReportTotals::net() const
{
    return Money::subtract(received, refunded);
}
