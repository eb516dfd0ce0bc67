#include "ReportTotals.h"

#include "Dataset.h"
#include "ReportTotalsQuery.h"

ReportTotals ReportTotals::select(Database& db, const QDate& from, const QDate& to)
{
    return ReportTotalsQuery(db).select(from, to);
}

ReportTotals ReportTotals::walk(Dataset& dataset)
{
    ReportTotals totals;
    Field ucret = dataset.field(QStringLiteral("Ucret"));
    Field alinan = dataset.field(QStringLiteral("Alinan"));
    Field kalan = dataset.field(QStringLiteral("Kalan"));
    dataset.first();
    while (!dataset.eof()) {
        ++totals.count;
        totals.fee += ucret.asInteger();
        totals.received += alinan.asInteger();
        totals.owed += kalan.asInteger();
        dataset.next();
    }
    return totals;
}
