#include "MeteringBench.h"

#include "settings/MainSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Saves through the run's settings file, as the main window does at the end of a pass.
class SavingView : public NullMeteringView
{
public:
    explicit SavingView(MainSettingsFile& file) : m_file(file) {}
    void saveSettings() override
    {
        m_file.save(WindowSnapshot{10, 10, 585, 395, false}, m_settings.columnCaptions,
                    m_settings.columnWidths, Clock::instance().now());
    }

private:
    MainSettingsFile& m_file;
    const MainSettings m_settings;
};

// A settings file of the program's keys, padded to about megabytes MB with entries added by hand.
QString settingsFile(const QTemporaryDir& dir, int megabytes)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Korvelant.INI"));
    const MainSettings defaults;
    saveMainSettings(path, {10, 10, 585, 395, false}, defaults.columnCaptions, defaults.columnWidths,
                     QDateTime(QDate(2024, 3, 21), QTime(8, 0)));
    if (megabytes > 0) {
        QFile file(path);
        file.open(QIODevice::Append);
        file.write("[Elle]\r\n");
        const QByteArray value(90, 'x');
        for (qint64 i = 0, written = 0; written < qint64(megabytes) * 1024 * 1024; ++i)
            written += file.write("Not" + QByteArray::number(i) + "=" + value + "\r\n");
    }
    return path;
}

// Passes with one open account, so every tick ends a pass and saves, the clock moving on by step
// milliseconds before each.
void runPasses(benchmark::State& state, int step)
{
    QTemporaryDir dir;
    const QString path = settingsFile(dir, int(state.range(0)));
    MeteringBench bench;
    bench.board.OpenCount = 1;
    MainSettingsFile file(path);
    file.load();
    SavingView view(file);
    MeteringCycle cycle(bench.board, *bench.ayarlar, view);
    for (auto _ : state) {
        bench.clock.advanceMs(step);
        cycle.Timer1Timer();
    }
    state.counters["reads"] = file.reads();
}

// The passes within one second: the clock stands still and nothing in the file changes.
void BM_PassSettingsUnchanged(benchmark::State& state)
{
    runPasses(state, 0);
}
BENCHMARK(BM_PassSettingsUnchanged)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The pass that comes once a second, when the stamped time has moved on and the file is written.
void BM_PassSettingsWritten(benchmark::State& state)
{
    runPasses(state, 1000);
}
BENCHMARK(BM_PassSettingsWritten)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// For comparison: a save that reads and parses the whole file each time.
void BM_SaveReadingTheFileEachTime(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = settingsFile(dir, int(state.range(0)));
    const MainSettings settings;
    const QDateTime now(QDate(2024, 3, 21), QTime(8, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(saveMainSettings(path, {10, 10, 585, 395, false}, settings.columnCaptions,
                                                  settings.columnWidths, now));
}
BENCHMARK(BM_SaveReadingTheFileEachTime)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
