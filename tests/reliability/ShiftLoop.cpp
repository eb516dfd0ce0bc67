// One counter's drawer without end, on the database named on the command line, until it is killed:
// shifts opened with a float, accounts opened and settled inside them (each settle's sale written
// by the counter's hook), money put in and taken out, and blind closes with a random count. Writes
// a line before each step it takes ("opening", "settling", "closing", ...) and after it, so a kill
// that follows a line lands inside or just around that step. The operators are the database's
// first two.
#include "ManualClock.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountFlow.h"
#include "board/Board.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "takings/ShiftBook.h"
#include "takings/ShiftSaleHook.h"

#include "LoopReport.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <memory>
#include <random>

using LoopReport::say;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LoopReport::Arguments arguments = LoopReport::start(argc, argv, "ShiftLoop");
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
        ShiftBook book(db, QStringLiteral("Kasa1"), clock);
        db.addWriteHook(std::make_shared<ShiftSaleHook>(book));
        const QList<qint64> denominations = ShiftBook::denominations();

        for (;;) {
            clock.advanceMs(qint64(1 + random() % 900) * 1000);
            const std::optional<ShiftBook::Shift> shift = book.openShift();
            if (!shift) {
                say(QStringLiteral("opening"));
                const ShiftBook::Shift opened =
                    book.open(1 + qint64(random() % 2), qint64(random() % 500) * 10000);
                say(QStringLiteral("opened %1").arg(opened.kod));
                continue;
            }
            board.reload(hesap);
            const int step = int(random() % 10);
            if (step == 0) {
                QList<ShiftBook::CountLine> count;
                for (qint64 value : denominations)
                    count << ShiftBook::CountLine{value, qint64(random() % 4)};
                say(QStringLiteral("closing %1").arg(shift->kod));
                book.close(shift->kasiyer, count);
                say(QStringLiteral("closed %1").arg(shift->kod));
            } else if (step == 1) {
                say(QStringLiteral("moving %1").arg(shift->kod));
                if (random() % 2)
                    book.payIn(qint64(1 + random() % 100) * 10000, QStringLiteral("Bozuk para"));
                else
                    book.payOut(qint64(1 + random() % 100) * 10000, QStringLiteral("Çay ocağı"));
                say(QStringLiteral("moved %1").arg(shift->kod));
            } else if (board.OpenCount < 3 || step < 5) {
                const AccountFlow::AccountEntry entry =
                    LoopReport::randomEntry(random, QStringLiteral("K%1").arg(next));
                AccountFlow::openAccount(hesap, QStringLiteral("Ayşe"), clock.now(), entry);
                say(QStringLiteral("open %1").arg(entry.Kullanici));
                ++next;
            } else {
                board.SelectedRow = int(1 + random() % quint64(board.OpenCount));
                const AccountFlow::Closing closing = AccountFlow::beginClose(board, hesap, 250000.0, clock);
                const qint64 fee = hesap.field(QStringLiteral("Ucret")).asMoney();
                hesap.field(QStringLiteral("Alinan"))
                    .setEditText(Money::editText(LoopReport::randomReceived(random, fee), QLocale()));
                AccountFlow::recomputeRemaining(hesap);
                say(QStringLiteral("settling %1").arg(shift->kod));
                AccountFlow::settleAccount(db, hesap, rapor, closing.kod, closing.closingFee);
                say(QStringLiteral("settled %1").arg(shift->kod));
            }
        }
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
        return 1;
    }
}
