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
class ReportPass
{
public:
    ReportPass(Database& db, const ReportRange& range)
        : m_range(range), m_rapor(db, QStringLiteral("Rapor")), m_totalsQuery(db)
    {
        m_rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
        m_rapor.open();
    }

    // Returns the number of records in the range.
    qint64 pass(bool texts)
    {
        m_rapor.setRange({Schema::Rapor::Tarih, m_range.from, m_range.to});
        const ReportTotals totals = m_totalsQuery.select(m_range.from, m_range.to);
        m_rapor.last();
        const int rows = m_rapor.recordCount();
        for (int row = qMax(0, rows - ScreenRows); row < rows; ++row) {
            for (int column = 1; column < m_rapor.columnCount(); ++column) {
                if (texts)
                    benchmark::DoNotOptimize(m_rapor.displayTextAt(row, column));
                else
                    benchmark::DoNotOptimize(m_rapor.valueAt(row, column));
            }
        }
        benchmark::DoNotOptimize(totals);
        // Another range in between, so each pass selects afresh.
        m_rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
        return totals.count;
    }

private:
    ReportRange m_range;
    Dataset m_rapor;
    ReportTotalsQuery m_totalsQuery;
};

inline void reportPass(benchmark::State& state, Database& db, bool texts)
{
    ReportPass report(db, reportRangeOf(int(state.range(0))));
    qint64 count = 0;
    for (auto _ : state)
        count = report.pass(texts);
    state.counters["records"] = double(count);
}
