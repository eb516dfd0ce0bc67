// A long day at the counter: a full board metered tick after tick with the clock moving 100 ms a
// tick, through the main window and its real grid, saving the settings file at the end of every
// pass as the program does. Prints how the resident memory grew and how many error boxes came up.
#include "ManualClock.h"
#include "ProgramBench.h"

#include "app/KorvelantApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

// Resident set size in KiB, from the kernel's status of this process.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KorvelantApplication app(argc, argv);

    long ticks = 432000; // twelve hours of 100 ms ticks
    if (argc > 1)
        ticks = std::strtol(argv[1], nullptr, 10);
    const long warmUp = std::min(ticks / 10, 2000L);

    // The evening shift: accounts opened from 17:00, metered from 18:00 into the next morning, so
    // the day changes under them.
    const QDateTime opened(QDate(2026, 3, 21), QTime(17, 0, 0));
    ManualClock clock(opened.addSecs(3600));
    Clock::setInstance(&clock);
    ProgramBench bench(opened);

    for (long i = 0; i < warmUp; ++i) {
        bench.tick();
        clock.advanceMs(100);
    }
    const long rssStart = residentKiB();
    QElapsedTimer elapsed;
    elapsed.start();
    long rssPeak = rssStart;
    for (long i = warmUp; i < ticks; ++i) {
        bench.tick();
        clock.advanceMs(100);
        if (i % 10000 == 0)
            rssPeak = std::max(rssPeak, residentKiB());
    }
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    const long rssEnd = residentKiB();
    rssPeak = std::max(rssPeak, rssEnd);

    const QString settings = bench.fixture.settingsPath();
    std::printf("ticks:              %ld (%ld warm-up)\n", ticks, warmUp);
    std::printf("clock:              %s to %s\n", qPrintable(opened.addSecs(3600).toString(Qt::ISODate)),
                qPrintable(clock.now().toString(Qt::ISODate)));
    std::printf("time per tick:      %.1f us\n", 1e6 * seconds / double(ticks - warmUp));
    std::printf("RSS after warm-up:  %ld KiB\n", rssStart);
    std::printf("RSS at the end:     %ld KiB (growth %ld KiB, peak %ld KiB)\n", rssEnd, rssEnd - rssStart,
                rssPeak);
    std::printf("error boxes:        %lld (errors raised: %d)\n", qlonglong(MessageBox::shown().size()),
                bench.errors);
    std::printf("alarms:             %d sound file, %d beep program\n", bench.sounds.alarmFiles,
                bench.sounds.beepPrograms);
    std::printf("settings file:      %s, %lld bytes\n", QFileInfo::exists(settings) ? "written" : "missing",
                qlonglong(QFileInfo(settings).size()));
    std::printf("board row 1:        %s h %s min, %s\n", qPrintable(Form1->cellText(1, 10)),
                qPrintable(Form1->cellText(1, 11)), qPrintable(Form1->cellText(1, 12)));

    Clock::setInstance(nullptr);
    return MessageBox::shown().isEmpty() && bench.errors == 0 ? 0 : 1;
}
