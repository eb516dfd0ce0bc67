#include "MeteringBench.h"
#include "ProgramBench.h"

#include "app/KorvelantApplication.h"

#include "settings/MainSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// One metering tick over a full board, painting nowhere: reading the system clock as the program
// does, pricing, formatting and the limit test.
static void BM_TickNullView(benchmark::State& state)
{
    MeteringBench bench;
    Clock::setInstance(nullptr);
    NullMeteringView view;
    MeteringCycle cycle(bench.board, *bench.ayarlar, view);
    for (auto _ : state)
        cycle.Timer1Timer();
    benchmark::DoNotOptimize(cycle.CycleTotal);
}
BENCHMARK(BM_TickNullView);

// One tick of the program itself: the main window's handler prices the next row, writes the cells
// of the real grid, the status panels and the button, and the event loop then paints the change
// on the offscreen platform.
static void BM_TickRealGrid(benchmark::State& state)
{
    ProgramBench bench(QDateTime::currentDateTime().addSecs(-2 * 3600));
    Clock::setInstance(nullptr);
    for (auto _ : state)
        bench.tick();
    if (bench.errors != 0 || !MessageBox::shown().isEmpty())
        state.SkipWithError("an error box came up");
}
BENCHMARK(BM_TickRealGrid);

// The save at the end of a pass when nothing in the file has changed.
static void BM_SaveSettingsUnchanged(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Korvelant.INI"));
    const MainSettings settings;
    const WindowSnapshot window{10, 10, 585, 395, false};
    const QDateTime now(QDate(2024, 3, 21), QTime(14, 5, 9));
    saveMainSettings(path, window, settings.columnCaptions, settings.columnWidths, now);
    for (auto _ : state) {
        const bool written =
            saveMainSettings(path, window, settings.columnCaptions, settings.columnWidths, now);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_SaveSettingsUnchanged);

// The save when the stamped time has moved on, so the file is written again.
static void BM_SaveSettingsChanged(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Korvelant.INI"));
    const MainSettings settings;
    const WindowSnapshot window{10, 10, 585, 395, false};
    QDateTime now(QDate(2024, 3, 21), QTime(14, 5, 9));
    for (auto _ : state) {
        now = now.addSecs(1);
        const bool written =
            saveMainSettings(path, window, settings.columnCaptions, settings.columnWidths, now);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_SaveSettingsChanged);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KorvelantApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
