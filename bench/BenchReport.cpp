// The report's selection over a year of a café's ten years: count, sums and the rows the grid shows
// first, through the program's dataset and, for the engine's own limit, through the sqlite3 C library
// on the same file. Ends with the one-day report's texts side by side with the library's, and their
// ratio.
#include "ReportPass.h"
#include "SettledFixture.h"
#include "SideBySide.h"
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
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Body shared by the two dataset benchmarks. The Database is constructed before reportPass gets
// the state, so opening the file stays out of the measured loop.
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

// The grid's text of one stored value, formatted in plain C as the report's grid shows it: dates
// day first, money in lira with the decimal comma and no zeros after it, numbers and texts as they are.
int formatCell(sqlite3_stmt* rows, int column, ColumnType type, char* out, int size)
{
    if (sqlite3_column_type(rows, column) == SQLITE_NULL)
        return 0;
    switch (type) {
    case ColumnType::DateTime: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
        if (std::strlen(text) < 10)
            return std::snprintf(out, size, "%s", text);
        return std::snprintf(out, size, "%.2s.%.2s.%.4s", text + 8, text + 5, text);
    }
    case ColumnType::Currency: {
        const sqlite3_int64 units = sqlite3_column_int64(rows, column);
        const unsigned long long m = units < 0 ? 0ull - (unsigned long long)units : units;
        int n = std::snprintf(out, size, "%s%llu", units < 0 ? "-" : "", m / 10000);
        unsigned long long fraction = m % 10000;
        if (fraction != 0) {
            int places = 4;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --places;
            }
            n += std::snprintf(out + n, size - n, ",%0*llu", places, fraction);
        }
        return n;
    }
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
    case ColumnType::Boolean:
        return std::snprintf(out, size, "%lld", (long long)sqlite3_column_int64(rows, column));
    case ColumnType::Text:
        break;
    }
    return std::snprintf(out, size, "%s", reinterpret_cast<const char*>(sqlite3_column_text(rows, column)));
}

// The same selection straight through sqlite3: statements prepared once, the totals, then the last
// screen of the range in stored order (by the key), as the dataset reads it, every column read (with
// texts, formatted as the grid shows it).
class LibraryReport
{
public:
    explicit LibraryReport(const ReportRange& range)
        : m_from(range.from.toString(Qt::ISODate).toStdString()),
          m_next(range.to.addDays(1).toString(Qt::ISODate).toStdString())
    {
        for (const QVariant& value : ReportTotalsQuery::values(range.from, range.to))
            m_totalsValues.push_back(value.toString().toStdString());
        check(sqlite3_open_v2(fixturePath().toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr), m_db,
              "open");
        const QByteArray totalsSql = ReportTotalsQuery::sql().toUtf8();
        const char* rowsSql = "SELECT * FROM Rapor WHERE Tarih >= ?1 AND Tarih < ?2 ORDER BY Kod"
                              " LIMIT ?3 OFFSET ?4";
        check(sqlite3_prepare_v2(m_db, totalsSql.constData(), -1, &m_totals, nullptr), m_db, "prepare totals");
        check(sqlite3_prepare_v2(m_db, rowsSql, -1, &m_rows, nullptr), m_db, "prepare rows");
        for (const ColumnDef& column : Schema::table(QStringLiteral("Rapor")).columns)
            m_types.push_back(column.type);
    }
    ~LibraryReport()
    {
        sqlite3_finalize(m_totals);
        sqlite3_finalize(m_rows);
        sqlite3_close(m_db);
    }

    qint64 pass(bool texts)
    {
        for (size_t i = 0; i < m_totalsValues.size(); ++i)
            sqlite3_bind_text(m_totals, int(i + 1), m_totalsValues[i].c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(m_totals), m_db, "totals");
        const qint64 count = sqlite3_column_int64(m_totals, 0);
        benchmark::DoNotOptimize(sqlite3_column_int64(m_totals, 1));
        benchmark::DoNotOptimize(sqlite3_column_int64(m_totals, 2));
        benchmark::DoNotOptimize(sqlite3_column_int64(m_totals, 3));
        benchmark::DoNotOptimize(sqlite3_column_int64(m_totals, 4));
        benchmark::DoNotOptimize(sqlite3_column_int64(m_totals, 5));
        sqlite3_reset(m_totals);

        sqlite3_bind_text(m_rows, 1, m_from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(m_rows, 2, m_next.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(m_rows, 3, ScreenRows);
        sqlite3_bind_int64(m_rows, 4, qMax<qint64>(0, count - ScreenRows));
        char cell[128];
        while (sqlite3_step(m_rows) == SQLITE_ROW) {
            for (int column = 1; column < sqlite3_column_count(m_rows); ++column) {
                if (texts) {
                    benchmark::DoNotOptimize(formatCell(m_rows, column, m_types[column], cell, sizeof cell));
                    benchmark::DoNotOptimize(cell);
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_text(m_rows, column));
                }
            }
        }
        sqlite3_reset(m_rows);
        return count;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_totals = nullptr;
    sqlite3_stmt* m_rows = nullptr;
    std::vector<ColumnType> m_types;
    std::string m_from;
    std::string m_next;
    std::vector<std::string> m_totalsValues;
};

void librarySelection(benchmark::State& state, bool texts)
{
    LibraryReport library(reportRangeOf(int(state.range(0))));
    qint64 count = 0;
    for (auto _ : state)
        count = library.pass(texts);
    state.counters["records"] = double(count);
}

void BM_ReportSqlite(benchmark::State& state)
{
    librarySelection(state, false);
}

void BM_ReportSqliteTexts(benchmark::State& state)
{
    librarySelection(state, true);
}

// The one-day report with the grid's texts, the program's pass and the library's alternated.
void compareOneDayTexts()
{
    Database db(fixturePath());
    ReportPass program(db, reportRangeOf(0));
    LibraryReport library(reportRangeOf(0));
    constexpr int Passes = 200;
    const SideBySideResult result = sideBySide(
        15,
        [&] {
            return millisecondsOf([&] {
                       for (int i = 0; i < Passes; ++i)
                           program.pass(true);
                   }) /
                   Passes;
        },
        [&] {
            return millisecondsOf([&] {
                       for (int i = 0; i < Passes; ++i)
                           library.pass(true);
                   }) /
                   Passes;
        });
    printRatio("one-day report with the grid's texts, file", "program", "SQLite C library", result, "<= 2.00x");
}

} // namespace

BENCHMARK(BM_ReportDataset)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDatasetTexts)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSqlite)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSqliteTexts)->Arg(0)->Arg(1)->ArgNames({"year"})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runOnFixture(argc, argv, compareOneDayTexts);
}
