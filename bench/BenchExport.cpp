// The report's exports over a year of a café's ten years (about 100,000 of a million settled
// accounts): the CSV file against the sqlite3 command line writing the same rows with .mode csv;
// the PDF's pages per second and its peak memory for growing page counts; the chart's series for
// ten years as one grouped statement against the same statement through the sqlite3 C library.
#include "SettledFixture.h"
#include "base/KorvelantError.h"
#include "paper/ReportPrintout.h"
#include "store/Database.h"
#include "takings/ChartSeries.h"
#include "takings/CsvExport.h"
#include "takings/ReportHeader.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const QDate YearFrom(2022, 1, 1);
const QDate YearTo(2022, 12, 31);

QTemporaryDir& outFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The process's resident peak since the last reset, in MiB (Linux).
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void BM_CsvExport(benchmark::State& state)
{
    Database db(fixturePath());
    const QString path = outFolder().filePath(QStringLiteral("rapor.csv"));
    for (auto _ : state) {
        if (!CsvExport::writeFile(db, YearFrom, YearTo, path))
            state.SkipWithError("cancelled");
    }
    state.counters["bytes"] = double(QFile(path).size());
}

// The engine's own CSV writer: the sqlite3 shell, started for each export as a scheduled job would.
void BM_CsvSqliteShell(benchmark::State& state)
{
    const QString path = outFolder().filePath(QStringLiteral("shell.csv"));
    const QByteArray script =
        ".mode csv\n.headers on\n.output " + path.toUtf8() +
        "\nSELECT Tarih, Kullanici, Bilgisayar, Secim, Basla, Bitir, Ucret, Alinan, Kalan, Yonetici FROM "
        "Rapor"
        " WHERE Tarih >= '2022-01-01' AND Tarih < '2023-01-01' ORDER BY Tarih, rowid;\n";
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), fixturePath()});
        if (!shell.waitForStarted()) {
            state.SkipWithError("sqlite3 is missing");
            break;
        }
        shell.write(script);
        shell.closeWriteChannel();
        shell.waitForFinished(-1);
        if (shell.exitCode() != 0)
            state.SkipWithError(shell.readAllStandardError().constData());
    }
    state.counters["bytes"] = double(QFile(path).size());
}

// The PDF of one, ten, a hundred days and the year; the peak must stay flat as the pages grow.
void BM_PdfPages(benchmark::State& state)
{
    const int days = int(state.range(0));
    const QDate from = YearFrom;
    const QDate to = days >= 365 ? YearTo : from.addDays(days - 1);
    Database db(fixturePath());
    const ReportHeader header = ReportHeader::read(db);
    const QString path = outFolder().filePath(QStringLiteral("rapor.pdf"));
    int pages = 0;
    double peak = 0;
    for (auto _ : state) {
        resetPeak();
        ReportPrintout printout(db, from, to, header, QDateTime::currentDateTime());
        pages = printout.pageCount();
        if (!printout.writePdf(path))
            state.SkipWithError("cancelled");
        peak = qMax(peak, peakMegabytes());
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = peak;
}

void BM_ChartSeries(benchmark::State& state)
{
    Database db(fixturePath());
    qsizetype buckets = 0;
    for (auto _ : state) {
        const QList<ChartSeries::Bucket> series = ChartSeries::select(db, FirstDay, LastDay);
        buckets = series.size();
        benchmark::DoNotOptimize(series.constData());
    }
    state.counters["buckets"] = double(buckets);
}

void BM_ChartSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(fixturePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
          "open");
    const QByteArray sql = ChartSeries::sql(ChartSeries::stepFor(FirstDay, LastDay)).toUtf8();
    const std::string from = FirstDay.toString(Qt::ISODate).toStdString();
    const std::string next = LastDay.addDays(1).toString(Qt::ISODate).toStdString();
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), db, "prepare");
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_text(stmt, 1, from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, next.c_str(), -1, SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 1));
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 2));
            ++rows;
        }
        sqlite3_reset(stmt);
    }
    state.counters["buckets"] = rows;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvSqliteShell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPages)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(365)
    ->ArgNames({"days"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartSqlite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The PDF is drawn with Qt's painter, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runOnFixture(argc, argv);
}
