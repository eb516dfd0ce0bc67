#include "ReportTotals.h"

#include "ReportTotalsQuery.h"

ReportTotals ReportTotals::select(Database& db, const QDate& from, const QDate& to)
{
    return ReportTotalsQuery(db).select(from, to);
}
