// A settle inside a shift, with its sale written into the drawer in the same transaction, against the
// same settle on a database without operators, on the file (WAL, synchronous FULL), alternated in
// one run. Each round opens and settles accounts on its own copy; only the settle is timed. Prints
// each side's median milliseconds a settle and their ratio.
#include "ManualClock.h"
#include "SideBySide.h"
#include "base/Clock.h"
#include "board/AccountFlow.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"
#include "takings/ShiftSaleHook.h"
#include "upkeep/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int SettlesPerRound = 100;
constexpr int Rounds = 9;

// One counter's database, with or without a shift open at its drawer.
struct Counter
{
    Counter(const QString& path, bool withShift)
        : db(path), hesap(db, QStringLiteral("Hesap")), rapor(db, QStringLiteral("Rapor"))
    {
        if (withShift) {
            OperatorBook operators(db, clock);
            const qint64 kasiyer = operators.add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, {},
                                                 QStringLiteral("4817"));
            book.open(kasiyer, 1000000);
            db.addWriteHook(std::make_shared<ShiftSaleHook>(book));
        }
        hesap.open();
        rapor.setRange({Schema::Rapor::Tarih, QDate(), QDate()});
        rapor.open();
    }

    // Milliseconds a settle, over one round.
    double round()
    {
        Clock::setInstance(&clock);
        AccountFlow::AccountEntry entry;
        entry.Kullanici = QStringLiteral("Gülşen");
        entry.Bilgisayar = QStringLiteral("PC01");
        entry.Secim = QStringLiteral("Normal");
        entry.SecimUcret = 150;
        qint64 nanoseconds = 0;
        QElapsedTimer timer;
        for (int i = 0; i < SettlesPerRound; ++i) {
            const qint64 kod = AccountFlow::openAccount(hesap, QStringLiteral("AYSE"), clock.now(), entry);
            AccountFlow::markClosing(hesap, kod, 150, clock.now().addSecs(3600));
            hesap.field(QStringLiteral("Alinan")).setMoney(2000000);
            AccountFlow::recomputeRemaining(hesap);
            timer.start();
            AccountFlow::settleAccount(db, hesap, rapor, kod, 150);
            nanoseconds += timer.nsecsElapsed();
        }
        Clock::setInstance(nullptr);
        return nanoseconds / 1e6 / SettlesPerRound;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 21), QTime(14, 5, 0))};
    Database db;
    Dataset hesap;
    Dataset rapor;
    ShiftBook book{db, QStringLiteral("Kasa1"), clock};
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTemporaryDir dir;
    const QString withPath = QDir(dir.path()).filePath(QStringLiteral("vardiya/Korvelant.mdb"));
    const QString withoutPath = QDir(dir.path()).filePath(QStringLiteral("yalin/Korvelant.mdb"));
    QDir(dir.path()).mkpath(QStringLiteral("vardiya"));
    QDir(dir.path()).mkpath(QStringLiteral("yalin"));
    DatabaseBuilder::create(withPath);
    DatabaseBuilder::create(withoutPath);
    Counter withShift(withPath, true);
    Counter without(withoutPath, false);
    const SideBySideResult result = sideBySide(
        Rounds, [&] { return withShift.round(); }, [&] { return without.round(); });
    printRatio("settle", "with its drawer movement", "without shifts", result, "none set");
    const qint64 movements = ShiftBook::figures(withShift.db, withShift.book.openShift()->kod).satisAdet;
    std::printf("%lld sales in the drawer\n", qlonglong(movements));
    return 0;
}
