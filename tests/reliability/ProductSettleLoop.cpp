// Opens accounts, sells products on them, deletes some and settles the rest without end, on the
// database named on the command line, until it is killed. What it reports: ProductLinesLoop.h.
#include "ManualClock.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "board/AccountLines.h"
#include "board/Board.h"
#include "store/Database.h"
#include "store/Dataset.h"

#include "LoopReport.h"
#include "ProductLinesLoop.h"

#include <QCoreApplication>
#include <cstdio>

using LoopReport::say;
namespace P = ProductLinesLoop;

// Works on the datasets directly, without windows: each pass reloads the board from Hesap, then
// opens an account, sells a line, deletes or settles. A board row number is used as the record
// number in Hesap, so the reload has to come before a row is picked. A KorvelantError ends the
// loop with exit code 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LoopReport::Arguments arguments = LoopReport::start(argc, argv, "ProductSettleLoop");
    std::mt19937_64& random = arguments.random;
    qint64 next = arguments.next;
    try {
        Database db(arguments.path);
        Dataset hesap(db, QStringLiteral("Hesap"));
        Dataset rapor(db, QStringLiteral("Rapor"));
        hesap.open();
        rapor.open();
        Board board;
        ManualClock clock(LoopReport::latestStart(hesap));
        Clock::setInstance(&clock);

        for (;;) {
            clock.advanceMs(qint64(1 + random() % 900) * 1000);
            board.reload(hesap);
            // One draw decides the whole pass. With 3 to 29 accounts open, 0 to 2 opens, 3 to 6
            // sells a line, 7 deletes, and 8 or 9 settles.
            const quint64 step = random() % 10;
            if (board.OpenCount < 3 || (board.OpenCount < 30 && step < 3)) {
                const AccountFlow::AccountEntry entry =
                    LoopReport::randomEntry(random, QStringLiteral("K%1").arg(next));
                AccountFlow::openAccount(hesap, QStringLiteral("Ayşe"), clock.now(), entry);
                say(QStringLiteral("open %1").arg(entry.Kullanici));
                ++next;
                continue;
            }
            board.SelectedRow = int(1 + random() % quint64(board.OpenCount));
            hesap.setRecNo(board.SelectedRow);
            const qint64 kod = hesap.field(QStringLiteral("Kod")).asInteger();
            const QString name = hesap.field(QStringLiteral("Kullanici")).asString();
            const qint64 number = P::numberOf(name);
            const int sold = int(AccountLines::linesOf(db, kod).size());
            // The count of stored lines is also the index of the next one: K5 takes 1 + 5 % 3 = 3
            // lines, numbered 0, 1 and 2. Once they are all sold, a draw below 7 falls through to
            // the settle.
            if (step < 7 && sold < P::linesFor(number)) {
                AccountLines::add(db, kod, P::productName(number, sold), P::quantity(sold),
                                  P::unitPrice(number), 20);
                say(QStringLiteral("line %1 %2").arg(name).arg(sold));
                continue;
            }
            if (step == 7) {
                // Said before the removal, so a run killed in between still shows which account
                // was being deleted.
                say(QStringLiteral("deleting %1").arg(name));
                hesap.remove();
                say(QStringLiteral("deleted %1").arg(name));
                continue;
            }
            const AccountFlow::Closing closing =
                AccountFlow::beginClose(board, hesap, 1.0, Clock::instance());
            // The customer pays exactly the fee. The remaining amount is recomputed only after
            // Alinan is set.
            hesap.field(QStringLiteral("Alinan")).setMoney(hesap.field(QStringLiteral("Ucret")).asMoney());
            AccountFlow::recomputeRemaining(hesap);
            say(QStringLiteral("settling %1").arg(name));
            AccountFlow::settleAccount(db, hesap, rapor, closing.kod, closing.closingFee);
            // sold was counted earlier in this pass and no line has been added since, so it is the
            // number settled.
            say(QStringLiteral("settled %1 %2").arg(name).arg(sold));
        }
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
        return 1;
    }
}
