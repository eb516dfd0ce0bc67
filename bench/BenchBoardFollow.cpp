// The board of a counter on a server following another counter: when idle, from the other
// counter's commit; when a new account being typed held it, from that dialog's end. Beside them the
// notification's own arrival after the commit, in the same run. The program runs whole on the
// offscreen platform, its server a throwaway one (see BenchServerSupport.h).
#include "BenchServerSupport.h"
#include "ManualClock.h"
#include "RecordingSounds.h"
#include "SideBySide.h"

#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/ServerNotices.h"
#include "upkeep/DatabaseBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Rounds = 15;

// Runs the event loop until the condition holds; the milliseconds it took from `since`.
double waitFor(const QElapsedTimer& since, const std::function<bool()>& condition)
{
    QElapsedTimer limit;
    limit.start();
    while (!condition()) {
        if (limit.elapsed() > 20000)
            throw std::runtime_error("the board did not follow within 20 s");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return since.nsecsElapsed() / 1e6;
}

struct Figures
{
    std::vector<double> arrival;     // commit elsewhere to the notification heard
    std::vector<double> idleFollow;  // commit elsewhere to the board showing it, nothing open
    std::vector<double> afterDialog; // the dialog's end to the board showing what waited
};

void measure(BenchServer& server, Figures& figures)
{
    const QString name = QStringLiteral("korvelant_bench_follow");
    server.recreate(name);
    const QString address = server.addressOf(name);
    DatabaseBuilder::create(address, false);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Korvelant.INI"));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("no settings file");
    file.write(QByteArray("[Veritaban\xFD]\r\nAdres=") + address.toUtf8() + "\r\n"); // Windows-1254
    file.close();

    Program program(dir.filePath(Database::fileName()), settings);
    program.createWindows();
    program.showMainWindow();
    Form1->Timer1->stop(); // the metering's tick is not measured
    Database other(address);
    Dataset otherHesap(other, QStringLiteral("Hesap"));
    otherHesap.open();
    auto openElsewhere = [&](const QString& user) {
        AccountFlow::AccountEntry entry;
        entry.Kullanici = user;
        entry.Bilgisayar = QStringLiteral("PC1");
        AccountFlow::openAccount(otherHesap, QStringLiteral("Ayşe"), Clock::instance().now(), entry);
    };
    auto openCount = [] { return Form1->board().OpenCount; };
    int heard = 0;
    QObject::connect(Form1->serverNotices(), &ServerNotices::changed, [&heard] { ++heard; });

    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        openElsewhere(QStringLiteral("Cem"));
        timer.start();
        figures.idleFollow.push_back(waitFor(timer, [&] { return openCount() == 1; }));

        // A new account being typed ("Yeni Hesap" up) holds the refresh; a close dialog no
        // longer does.
        AccountFlow::appendAccount(*Form1->Table1, QStringLiteral("Ayşe"), Clock::instance().now());
        Form1->Table1->field(QStringLiteral("Kullanici")).setString(QStringLiteral("Yarım"));
        heard = 0;
        openElsewhere(QStringLiteral("Deniz"));
        timer.start();
        figures.arrival.push_back(waitFor(timer, [&] { return heard > 0; }));
        if (openCount() != 1)
            throw std::runtime_error("the board did not wait for the account being typed");

        timer.start();
        Form1->Table1->cancel();
        figures.afterDialog.push_back(waitFor(timer, [&] { return openCount() == 2; }));

        // Both leave before the next round.
        while (!otherHesap.isEmpty()) {
            otherHesap.first();
            otherHesap.remove();
        }
        timer.start();
        waitFor(timer, [&] { return openCount() == 0; });
    }
    program.destroyWindows();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    ManualClock clock(QDateTime(QDate(2026, 3, 21), QTime(14, 5, 0)));
    Clock::setInstance(&clock);
    RecordingSounds sounds;
    Sounds::setInstance(&sounds);
    MessageBox::setAutoAnswer(true);
    int status = 0;
    try {
        BenchServer server(QStringLiteral("korvelant-bench-follow"));
        Figures figures;
        measure(server, figures);
        const double arrival = medianOf(figures.arrival);
        const double idle = medianOf(figures.idleFollow);
        const double afterDialog = medianOf(figures.afterDialog);
        std::printf("the notification's own arrival after the commit: %.3f ms\n", arrival);
        std::printf("board follows another counter, idle, after the commit: %.3f ms\n", idle);
        std::printf("board follows another counter after a dialog ends: %.3f ms after the dialog's end, "
                    "ratio %.2fx the notification's arrival (goal <= 20 ms)\n",
                    afterDialog, arrival > 0 ? afterDialog / arrival : 0);
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        status = 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    MessageBox::setAutoAnswer(false);
    Sounds::setInstance(nullptr);
    Clock::setInstance(nullptr);
    return status;
}
