// The report's selection over a year of a café's ten years: count, sums and the rows the grid shows
// first, through the program's dataset and, for the engine's own limit, through the sqlite3 C library
// on the same file.
#include "ReportPass.h"
#include "SettledFixture.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "takings/ReportTotals.h"
#include "takings/ReportTotalsQuery.h"
#include "upkeep/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

void reportThroughDataset(benchmark::State& state, bool texts)
{
    Database db(fixturePath());
    reportPass(state, db, texts);
}

void BM_ReportDataset(benchmark::State& state)
{
    reportThroughDataset(state, false);
}

void BM_ReportDatasetTexts(benchmark::State& state)
{
    reportThroughDataset(state, true);
}

// The same selection straight through sqlite3: statements prepared once, the totals, then the last
// screen of the range in index order, every column read.
void BM_ReportSqlite(benchmark::State& state)
{
    const ReportRange range = reportRangeOf(int(state.range(0)));
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(fixturePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
          "open");
    const QByteArray totalsSql = ReportTotalsQuery::sql().toUtf8();
    const char* rowsSql = "SELECT * FROM Rapor WHERE Tarih >= ?1 AND Tarih < ?2 ORDER BY Tarih, Kod"
                          " LIMIT ?3 OFFSET ?4";
    sqlite3_stmt* totals = nullptr;
    sqlite3_stmt* rows = nullptr;
    check(sqlite3_prepare_v2(db, totalsSql.constData(), -1, &totals, nullptr), db, "prepare totals");
    check(sqlite3_prepare_v2(db, rowsSql, -1, &rows, nullptr), db, "prepare rows");
    const std::string from = range.from.toString(Qt::ISODate).toStdString();
    const std::string next = range.to.addDays(1).toString(Qt::ISODate).toStdString();
    qint64 count = 0;
    for (auto _ : state) {
        sqlite3_bind_text(totals, 1, from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(totals, 2, next.c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(totals), db, "totals");
        count = sqlite3_column_int64(totals, 0);
        benchmark::DoNotOptimize(sqlite3_column_int64(totals, 1));
        benchmark::DoNotOptimize(sqlite3_column_int64(totals, 2));
        benchmark::DoNotOptimize(sqlite3_column_int64(totals, 3));
        sqlite3_reset(totals);

        sqlite3_bind_text(rows, 1, from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(rows, 2, next.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(rows, 3, ScreenRows);
        sqlite3_bind_int64(rows, 4, qMax<qint64>(0, count - ScreenRows));
        while (sqlite3_step(rows) == SQLITE_ROW)
            for (int column = 1; column < sqlite3_column_count(rows); ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(rows, column));
        sqlite3_reset(rows);
    }
    state.counters["records"] = double(count);
    sqlite3_finalize(totals);
    sqlite3_finalize(rows);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_ReportDataset)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDatasetTexts)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSqlite)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runOnFixture(argc, argv);
}
