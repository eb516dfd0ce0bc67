// Kills a counter's drawer loop at random moments around settles, cash movements and shift closes,
// and after every kill checks the shifts and their movements: every shift is open or closed, never
// half; a closed shift's figures are its movements' and its count's; every sale has exactly one
// movement, and every sale movement its sale.
#include "base/Money.h"
#include "store/Database.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"
#include "upkeep/DatabaseBuilder.h"

#include "ChildProgram.h"
#include "ManualClock.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace {

// A failed statement ends the whole process through qFatal, so callers use the result without
// checking it. The query comes back before its first row, so next() has to run before any value is
// read.
QSqlQuery select(Database& db, const QString& sql)
{
    QSqlQuery query(db.connection());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

} // namespace

class TestShiftsKilled : public QObject
{
    Q_OBJECT
private slots:
    void killedAroundSettlesAndCloses();

private:
    // What the file holds after a kill; fails the test at the first shift or sale out of order.
    void checkDatabase(const QString& path, int& closed, int& sales);
};

// A failed check returns from this function only, so the caller must ask QTest whether the test
// has failed. Both counts are set afresh as totals of the whole file, not added to from kill to
// kill.
void TestShiftsKilled::checkDatabase(const QString& path, int& closed, int& sales)
{
    // This connection lives only for the check and is gone before the loop starts the next child.
    Database db(path);
    int open = 0;
    closed = 0;
    QSqlQuery shifts =
        select(db, QStringLiteral("select \"Kod\", \"Kapanis\", \"Beklenen\", \"Sayilan\", \"Fark\", "
                                  "\"Kapatan\" from \"Vardiya\" order by \"Kod\""));
    while (shifts.next()) {
        const qint64 kod = shifts.value(0).toLongLong();
        const QString what = QStringLiteral("shift %1").arg(kod);
        // Counts the filled columns among the five that a close writes: 0 means open, 5 means
        // closed, and 1 to 4 means a kill left part of a close behind.
        int set = 0;
        for (int column = 1; column <= 5; ++column)
            set += int(!shifts.isNull(column));
        QSqlQuery counted = select(
            db, QStringLiteral(
                    "select count(*), coalesce(sum(\"Deger\" * \"Adet\"), 0) from \"VardiyaSayim\" where "
                    "\"Vardiya\" = %1")
                    .arg(kod));
        // An aggregate without group by gives one row even when nothing matches, and coalesce
        // turns the empty sum into 0. Rows of 500 x 3 and 100 x 2 would give a count of 2 and a
        // sum of 1700.
        counted.next();
        if (set == 0) {
            ++open;
            QVERIFY2(counted.value(0).toLongLong() == 0,
                     qPrintable(what + QStringLiteral(": open with a count")));
            continue;
        }
        QVERIFY2(set == 5, qPrintable(what + QStringLiteral(": half closed")));
        ++closed;
        const ShiftBook::Figures figures = ShiftBook::figures(db, kod);
        QCOMPARE(shifts.value(2).toLongLong(), figures.beklenen);
        QCOMPARE(shifts.value(3).toLongLong(), counted.value(1).toLongLong());
        // The difference is counted minus expected, so a short drawer is negative: 950 counted
        // against 1000 expected gives -50.
        QCOMPARE(shifts.value(4).toLongLong(), shifts.value(3).toLongLong() - shifts.value(2).toLongLong());
    }
    // No open shift is fine too, as a kill can fall before the first opening or between a close
    // and the next opening.
    QVERIFY2(open <= 1, "more than one open shift at one drawer");

    // Every sale has exactly one movement of what stayed in the drawer, and every sale movement
    // its sale.
    QSqlQuery each =
        select(db, QStringLiteral("select r.\"Kod\", r.\"Alinan\", r.\"Kalan\", count(h.\"Kod\"), "
                                  "sum(h.\"Tutar\") from \"Rapor\" r left join \"KasaHareketi\" h on "
                                  "h.\"Rapor\" = r.\"Kod\" and h.\"Tur\" = 'Satış' group by r.\"Kod\", "
                                  "r.\"Alinan\", r.\"Kalan\""));
    sales = 0;
    while (each.next()) {
        ++sales;
        const QString what = QStringLiteral("sale %1").arg(each.value(0).toLongLong());
        // The left join keeps a sale without a movement, with a count of 0. That works because the
        // type filter stands in the join condition; in a where clause it would drop such a sale
        // unseen.
        QVERIFY2(each.value(3).toLongLong() == 1,
                 qPrintable(what + QStringLiteral(": movements ") + each.value(3).toString()));
        // A negative Kalan lowers the amount and a positive one leaves it alone: Alinan 200 with
        // Kalan -50 expects 150, with Kalan 30 it expects 200.
        QCOMPARE(each.value(4).toLongLong(),
                 each.value(1).toLongLong() + std::min<qint64>(each.value(2).toLongLong(), 0));
    }
    QSqlQuery orphans =
        select(db, QStringLiteral("select count(*) from \"KasaHareketi\" h where h.\"Tur\" = 'Satış' "
                                  "and not exists (select 1 from \"Rapor\" r where r.\"Kod\" = "
                                  "h.\"Rapor\")"));
    orphans.next();
    QCOMPARE(orphans.value(0).toLongLong(), 0);
}

void TestShiftsKilled::killedAroundSettlesAndCloses()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const quint64 seed = crashSeed(20270103);
    // One generator supplies both the line count and the child's seed, so a seed repeats these
    // choices. The exact instant of a kill still depends on how the processes are scheduled.
    std::mt19937_64 random(seed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir(dir.path()).filePath(Database::fileName());
    DatabaseBuilder::create(path);
    {
        // The block closes this connection before the first child opens the file.
        Database db(path);
        ManualClock clock(QDateTime(QDate(2026, 3, 21), QTime(9, 0)));
        OperatorBook operators(db, clock);
        operators.add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, {}, QStringLiteral("4817"));
        operators.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, {}, QStringLiteral("936251"));
    }
    const QString errorFile = QDir(dir.path()).filePath(QStringLiteral("child-errors.txt"));

    int duringSettle = 0;
    int duringClose = 0;
    int closed = 0;
    int sales = 0;
    qint64 nextNumber = 1;
    constexpr int Kills = 80;
    for (int kill = 1; kill <= Kills; ++kill) {
        // From 1 to 40 lines, so at least one is asked for before the kill.
        const int lines = int(1 + random() % 40);
        ChildProgram child(
            QByteArrayLiteral(SHIFT_LOOP_PATH),
            {QFile::encodeName(path), QByteArray::number(random()), QByteArray::number(nextNumber)},
            errorFile);
        QString line;
        QString last;
        int read = 0;
        while (read < lines && child.readLine(line)) {
            last = line;
            ++read;
            // Six characters are skipped, so "open K41" makes 42 the number handed to the next
            // child.
            if (line.startsWith(QStringLiteral("open K")))
                nextNumber = line.mid(6).toLongLong() + 1;
        }
        child.kill();
        const int status = child.finish();
        const QString context =
            QStringLiteral("kill %1 after %2 lines (%3): %4").arg(kill).arg(lines).arg(last, child.errors());
        // A child that ended by itself before the kill fails here, since its end would say nothing
        // about being interrupted.
        QVERIFY2(ChildProgram::killedBySignal(status), qPrintable(context));
        duringSettle += last.startsWith(QStringLiteral("settling"));
        duringClose += last.startsWith(QStringLiteral("closing"));
        checkDatabase(path, closed, sales);
        // Stops at the first damaged state, so later children don't write over the evidence.
        if (QTest::currentTestFailed()) {
            qWarning("%s", qPrintable(context));
            return;
        }
    }
    qInfo("%d kills; %d right after a settle began, %d after a close began; %d shifts closed, %d sales",
          Kills, duringSettle, duringClose, closed, sales);
    // The kills must have fallen around settles and closes, or the test proved nothing about them.
    QVERIFY(duringSettle > 0);
    QVERIFY(duringClose > 0);
    // Without a closed shift, the comparisons of stored figures would never have run.
    QVERIFY(closed > 0);
}

QTEST_GUILESS_MAIN(TestShiftsKilled)
#include "TestShiftsKilled.moc"
