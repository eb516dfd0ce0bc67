/*
 * Gives a report's count and sums in two ways: select hands a date range to ReportTotalsQuery, and
 * walk adds up the records of a dataset.
 */
#include "ReportTotals.h"

#include "Dataset.h"
#include "KorvelantError.h"
#include "ReportTotalsQuery.h"

using namespace Schema;

ReportTotals ReportTotals::select(Database& db, const QDate& from, const QDate& to)
{
    return ReportTotalsQuery(db).select(from, to);
}

ReportTotals ReportTotals::walk(Dataset& dataset)
{
    ReportTotals totals;
    Field ucret = dataset.field(Rapor::Ucret);
    Field alinan = dataset.field(Rapor::Alinan);
    Field kalan = dataset.field(Rapor::Kalan);
    auto addTo = [](qint64& sum, qint64 whole) {
        if (__builtin_add_overflow(sum, whole, &sum))
            throw KorvelantError(ReportTotals::overflowMessage());
    };
    // Starts from the first record wherever the dataset stood, and leaves it at its end. A sum
    // past 64 bits throws instead of wrapping.
    dataset.first();
    while (!dataset.eof()) {
        ++totals.count;
        addTo(totals.fee, ucret.asInteger());
        addTo(totals.received, alinan.asInteger());
        addTo(totals.owed, kalan.asInteger());
        dataset.next();
    }
    return totals;
}
