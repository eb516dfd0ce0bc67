#pragma once

#include "ReportRanges.h"

#include "store/Database.h"
#include "store/Dataset.h"
#include "takings/ReportTotals.h"
#include "takings/ReportTotalsQuery.h"

#include <benchmark/benchmark.h>

constexpr int ScreenRows = 25; // rows of the grid in the window's first screen

// The program's way: the dataset's range, the totals in one statement, the last record made
// current as the window leaves it, and the values of the rows the grid then shows (with texts, the
// texts the grid paints from them).
inline void reportPass(benchmark::State& state, Database& db, bool texts)
{
    const ReportRange range = reportRangeOf(int(state.range(0)));
    Dataset rapor(db, QStringLiteral("Rapor"));
    ReportTotalsQuery totalsQuery(db);
    rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
    rapor.open();
    qint64 count = 0;
    for (auto _ : state) {
        rapor.setRange({Schema::Rapor::Tarih, range.from, range.to});
        const ReportTotals totals = totalsQuery.select(range.from, range.to);
        rapor.last();
        const int rows = rapor.recordCount();
        for (int row = qMax(0, rows - ScreenRows); row < rows; ++row) {
            for (int column = 1; column < rapor.columnCount(); ++column) {
                if (texts)
                    benchmark::DoNotOptimize(rapor.displayTextAt(row, column));
                else
                    benchmark::DoNotOptimize(rapor.valueAt(row, column));
            }
        }
        benchmark::DoNotOptimize(totals);
        count = totals.count;
        // Another range in between, so each pass selects afresh.
        rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
    }
    state.counters["records"] = double(count);
}
