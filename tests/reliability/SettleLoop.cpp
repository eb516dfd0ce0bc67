// Opens and settles accounts without end through the steps the account dialogs take, on the
// database named on the command line, until it is killed; now and then a settle meets a disk that
// refuses its commit. What it reports: LoopReport.h.
#include "ManualClock.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountFlow.h"
#include "board/Board.h"
#include "store/Database.h"
#include "store/Dataset.h"

#include "FaultVfs.h"
#include "LoopReport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QObject>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

using LoopReport::amounts;
using LoopReport::say;

// Each round moves a hand-driven clock, reloads the board from Hesap and then either opens an
// account or closes a random one. A close runs from the typed amount through the remaining sum to
// a settle, unless it is left pending or its commit is made to fail. The printed lines are the
// contract with TestCrashSafety, which replays them against the database after a kill, so their
// words, field order and timing matter. One seeded generator makes every choice.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LoopReport::Arguments arguments = LoopReport::start(argc, argv, "SettleLoop");
    const QString path = arguments.path;
    std::mt19937_64& random = arguments.random;
    qint64 next = arguments.next;
    try {
        Database db(path);
        Dataset hesap(db, QStringLiteral("Hesap"));
        Dataset rapor(db, QStringLiteral("Rapor"));
        hesap.open();
        rapor.open();
        Board board;
        ManualClock clock(LoopReport::latestStart(hesap));
        Clock::setInstance(&clock);

        // Must come before the loop: TestCrashSafety accepts "settled" or "refused" only after a
        // "posting" line for the same account.
        LoopReport::reportPostings(rapor);

        for (;;) {
            // Steps 1 to 900 seconds: a draw of 899 gives 900000 ms.
            clock.advanceMs(qint64(1 + random() % 900) * 1000);
            board.reload(hesap);
            // Below 3 open accounts it opens, at 40 it closes, and from 3 to 39 an even draw
            // opens.
            const bool open = board.OpenCount < 3 || (board.OpenCount < 40 && random() % 2 == 0);
            if (open) {
                const AccountFlow::AccountEntry entry =
                    LoopReport::randomEntry(random, QStringLiteral("K%1").arg(next));
                AccountFlow::openAccount(hesap, QStringLiteral("Ayşe"), clock.now(), entry);
                say(QStringLiteral("open %1").arg(entry.Kullanici));
                // A kill after the store but before the "open" line leaves an unreported account,
                // which TestCrashSafety finds under the next unreported number.
                ++next;
                continue;
            }

            // The close command, then the amount typed into the close dialog's received box.
            board.SelectedRow = int(1 + random() % quint64(board.OpenCount));
            const AccountFlow::Closing closing =
                AccountFlow::beginClose(board, hesap, 250000.0, Clock::instance());
            const qint64 fee = hesap.field(QStringLiteral("Ucret")).asMoney();
            const qint64 received = LoopReport::randomReceived(random, fee);
            hesap.field(QStringLiteral("Alinan")).setEditText(Money::editText(received, QLocale()));
            AccountFlow::recomputeRemaining(hesap);
            if (random() % 8 == 0)
                continue; // closed with "Kapat": the values stay pending until the next append stores them

            // Read before the settle, which moves the account from Hesap to Rapor. The received
            // amount comes back from the field, since it went in as text.
            const QString name = hesap.field(QStringLiteral("Kullanici")).asString();
            const qint64 stored = hesap.field(QStringLiteral("Alinan")).asMoney();
            const qint64 remaining = hesap.field(QStringLiteral("Kalan")).asMoney();
            if (random() % 6 == 0) {
                const LoopReport::ReportCounts before = LoopReport::reportCounts(db, rapor);
                {
                    // The inner block bounds the fault's lifetime, so the agreement check runs
                    // after it.
                    FaultVfs::Armed armed(random() % 2 == 0 ? FaultVfs::Fault::DiskFull
                                                            : FaultVfs::Fault::WriteError);
                    try {
                        AccountFlow::settleAccount(db, hesap, rapor, closing.kod, closing.closingFee);
                        LoopReport::fail(QStringLiteral("a settle went through on a disk that refused it"));
                    } catch (const KorvelantError&) {
                    }
                }
                LoopReport::checkAgreement(db, hesap, rapor, before, closing.kod, stored);
                say(QStringLiteral("refused %1").arg(name));
                continue; // still open, with its values pending
            }
            AccountFlow::settleAccount(db, hesap, rapor, closing.kod, closing.closingFee);
            say(QStringLiteral("settled %1 %2")
                    .arg(name, amounts(Money::fromWhole(closing.closingFee), stored, remaining)));
        }
    } catch (const KorvelantError& error) {
        // An error ends the program with status 1, not by a signal, and TestCrashSafety fails on
        // that.
        std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
        return 1;
    }
}
