// One counter of two on a server: opens and settles accounts without end through the steps the
// account dialogs take, until it is killed, beside another counter doing the same on the same
// accounts. Its board is read from the server when it starts and after that only when the server
// says the other counter wrote Hesap (and after a write of its own was refused), so every account
// of the other counter it sees came through the server's notifications.
//
// What it writes to standard output, one line per step, written before the next step starts:
//   open NAME                             the account was stored in Hesap
//   posting NAME FEE RECEIVED REMAINING   its Rapor record is being written, the settle not committed
//   written NAME                          its Rapor record is written; the delete and the commit come next
//   settled NAME FEE RECEIVED REMAINING HOW  the settle is committed; HOW is how the account came
//                                         onto this board: own, start, notice, or write (read again
//                                         by a write of this counter that was refused)
//   gone NAME                             the settle was refused: the other counter had closed it
//   conflict NAME                         the settle was refused: the other counter had changed it
//   conflict -                            another write was refused for a record changed or gone
//   notice ADDED REMOVED                  the board was read again after the other counter wrote
// Amounts are in ten-thousandths. Accounts are named PREFIX1, PREFIX2, ... from the number given.
#include "ManualClock.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountFlow.h"
#include "board/Board.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/ServerNotices.h"

#include "LoopReport.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

using LoopReport::amounts;
using LoopReport::say;

namespace {

// The board as the counter's window keeps it: a mirror of Hesap as this counter last read it,
// and for every account on it how it got there.
struct CounterBoard
{
    Board board;
    QHash<QString, QString> how;

    QSet<QString> names() const
    {
        QSet<QString> result;
        for (int i = 0; i < board.OpenCount; ++i)
            result.insert(board.rows[i].Kullanici);
        return result;
    }

    // Fills the board from hesap without reading it again; accounts new to the board got there by
    // way. Returns how many came and how many went.
    QPair<int, int> mirror(Dataset& hesap, const QString& way)
    {
        const QSet<QString> before = names();
        hesap.first();
        board.OpenCount = std::min(hesap.recordCount(), Board::Capacity);
        board.LoadBoardRows(hesap);
        const QSet<QString> after = names();
        int added = 0;
        for (const QString& name : after) {
            if (!before.contains(name)) {
                ++added;
                if (!how.contains(name))
                    how.insert(name, way);
            }
        }
        return {added, int((before - after).size())};
    }

    // The latest start on the board: the other counter's clock may be ahead of this one.
    QDateTime latestStart() const
    {
        QDateTime latest;
        for (int i = 0; i < board.OpenCount; ++i) {
            const BoardRow& row = board.rows[i];
            const QDateTime start(QDate::fromString(row.Tarih, Qt::ISODate),
                                  QTime::fromString(row.Basla, QStringLiteral("HH:mm:ss")));
            if (start.isValid() && (!latest.isValid() || start > latest))
                latest = start;
        }
        return latest;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ADDRESS SEED PREFIX FIRST-NUMBER\n", argv[0]);
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString address = QString::fromLocal8Bit(argv[1]);
    std::mt19937_64 random(std::strtoull(argv[2], nullptr, 10));
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    qint64 next = std::strtoll(argv[4], nullptr, 10);
    try {
        Database db(address);
        Dataset hesap(db, QStringLiteral("Hesap"));
        Dataset rapor(db, QStringLiteral("Rapor"));
        hesap.open();
        rapor.open();
        ServerNotices notices(db);
        bool stale = false;
        QObject::connect(&notices, &ServerNotices::changed, [&stale](const QString& table) {
            if (table == QLatin1String("Hesap"))
                stale = true;
        });
        LoopReport::reportPostings(rapor);
        // Said close to the commit, so that a kill can fall on either side of it.
        QString settling;
        QObject::connect(&rapor, &Dataset::posted, [&settling] {
            if (!settling.isEmpty())
                say(QStringLiteral("written %1").arg(settling));
        });

        CounterBoard counter;
        counter.mirror(hesap, QStringLiteral("start"));
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
        Clock::setInstance(&clock);

        for (;;) {
            // What the server said meanwhile; a pending close waits, as the window's board does.
            QCoreApplication::processEvents();
            if (stale && hesap.state() == Dataset::State::Browse) {
                stale = false;
                hesap.refresh();
                const auto [added, removed] = counter.mirror(hesap, QStringLiteral("notice"));
                say(QStringLiteral("notice %1 %2").arg(added).arg(removed));
            }
            const QDateTime latest = counter.latestStart();
            if (latest.isValid() && latest > clock.now())
                clock.set(latest);
            clock.advanceMs(qint64(1 + random() % 900) * 1000);

            settling.clear();
            QString closingName;
            bool pending = false;
            try {
                const int open = counter.board.OpenCount;
                if (open < 3 || (open < 40 && random() % 2 == 0)) {
                    const AccountFlow::AccountEntry entry =
                        LoopReport::randomEntry(random, prefix + QString::number(next));
                    AccountFlow::openAccount(hesap, QStringLiteral("Ayşe"), clock.now(), entry);
                    counter.how.insert(entry.Kullanici, QStringLiteral("own"));
                    say(QStringLiteral("open %1").arg(entry.Kullanici));
                    ++next;
                } else {
                    // The close command, then the amount typed into the close dialog's received box.
                    counter.board.SelectedRow = int(1 + random() % quint64(open));
                    const AccountFlow::Closing closing =
                        AccountFlow::beginClose(counter.board, hesap, 250000.0, Clock::instance());
                    closingName = hesap.field(QStringLiteral("Kullanici")).asString();
                    const qint64 fee = hesap.field(QStringLiteral("Ucret")).asMoney();
                    const qint64 received = LoopReport::randomReceived(random, fee);
                    hesap.field(QStringLiteral("Alinan")).setEditText(Money::editText(received, QLocale()));
                    AccountFlow::recomputeRemaining(hesap);
                    // Closed with "Kapat": the values stay pending until the next write stores them.
                    pending = random() % 8 == 0;
                    if (!pending) {
                        const qint64 stored = hesap.field(QStringLiteral("Alinan")).asMoney();
                        const qint64 remaining = hesap.field(QStringLiteral("Kalan")).asMoney();
                        settling = closingName;
                        AccountFlow::settleAccount(db, hesap, rapor, closing.kod, closing.closingFee);
                        settling.clear();
                        say(QStringLiteral("settled %1 %2 %3")
                                .arg(closingName,
                                     amounts(Money::fromWhole(closing.closingFee), stored, remaining),
                                     counter.how.value(closingName, QStringLiteral("?"))));
                    }
                }
            } catch (const RecordConflict& conflict) {
                settling.clear();
                pending = false;
                if (!conflict.message().contains(QStringLiteral("başka bir kasada")))
                    LoopReport::fail(QStringLiteral("a refused write without the reason: ") +
                                     conflict.message());
                if (closingName.isEmpty())
                    say(QStringLiteral("conflict -"));
                else
                    say(QStringLiteral("%1 %2").arg(conflict.kind() == RecordConflict::Kind::Gone
                                                        ? QStringLiteral("gone")
                                                        : QStringLiteral("conflict"),
                                                    closingName));
            }
            if (pending)
                continue;
            // The board follows this counter's own writes, as the window's does after each.
            for (;;) {
                try {
                    counter.mirror(hesap, QStringLiteral("write"));
                    break;
                } catch (const RecordConflict&) {
                    say(QStringLiteral("conflict -")); // read again; the next round finds nothing pending
                }
            }
        }
    } catch (const KorvelantError& error) {
        std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
        return 1;
    }
}
