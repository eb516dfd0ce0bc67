// Kills a program that opens and settles accounts at random moments, and after every kill checks
// that the database lost nothing, kept nothing half written and holds exactly what was reported,
// with its ledger whole and every settle chained once.
// The program takes turns: one drives the settle steps directly, the other drives the windows as
// the operator does. Both let the disk refuse a settle's commit now and then.
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "upkeep/DatabaseBuilder.h"

#include "ChildProgram.h"
#include "LoopReport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <random>

namespace {

using LoopReport::Amounts;

// What the killed program reported, over all its runs.
struct Reported
{
    QSet<QString> opened;
    QHash<QString, Amounts> settled;
    qint64 nextNumber = 1;
    // Where the kills fell, for the log.
    int duringSettle = 0;
    int duringSettleCommitted = 0;
    int duringOpenCommitted = 0;
    int refused = 0; // settles the disk refused at their commit
};

// One run of the program, read line by line, then killed.
struct Run
{
    QStringList lines;
    QString errors;
    int status = 0;
};

Run runAndKill(const QByteArray& program, const QString& database, quint64 seed, qint64 firstNumber,
               int linesBeforeKill, const QString& errorFile)
{
    ChildProgram child(
        program, {QFile::encodeName(database), QByteArray::number(seed), QByteArray::number(firstNumber)},
        errorFile);
    Run run;
    QString line;
    while (run.lines.size() < linesBeforeKill && child.readLine(line))
        run.lines << line;
    child.kill();
    run.status = child.finish();
    run.lines << child.rest();
    run.errors = child.errors();
    return run;
}

struct Record
{
    QString table;
    QSqlRecord values;
};

qint64 numberOf(const QString& name)
{
    return name.mid(1).toLongLong();
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    void killedWhileOpeningAndSettling();

private:
    // After one run: resolves the step in flight at the kill and checks the file against the ledger.
    void checkDatabase(const QString& path, const Run& run, Reported& ledger);
};

void TestCrashSafety::checkDatabase(const QString& path, const Run& run, Reported& ledger)
{
    std::optional<QPair<QString, Amounts>> posting;
    for (const QString& line : run.lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.value(0) == QLatin1String("open") && parts.size() == 2) {
            QVERIFY2(!ledger.opened.contains(parts[1]), qPrintable(line));
            ledger.opened.insert(parts[1]);
            ledger.nextNumber = std::max(ledger.nextNumber, numberOf(parts[1]) + 1);
        } else if ((parts.value(0) == QLatin1String("posting") ||
                    parts.value(0) == QLatin1String("settled")) &&
                   parts.size() == 5) {
            const Amounts amounts = LoopReport::readAmounts(parts, 2);
            if (parts[0] == QLatin1String("posting")) {
                posting = qMakePair(parts[1], amounts);
                continue;
            }
            QVERIFY2(posting && posting->first == parts[1] && posting->second == amounts, qPrintable(line));
            QVERIFY2(!ledger.settled.contains(parts[1]), qPrintable(line));
            ledger.settled.insert(parts[1], amounts);
            posting.reset();
        } else if (parts.value(0) == QLatin1String("refused") && parts.size() == 2) {
            // Its report record was written inside the transaction the disk then refused.
            QVERIFY2(posting && posting->first == parts[1], qPrintable(line));
            QVERIFY2(ledger.opened.contains(parts[1]) && !ledger.settled.contains(parts[1]),
                     qPrintable(line));
            ++ledger.refused;
            posting.reset();
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected line: ") + line));
        }
    }

    Database db(path); // opened as the program opens it after a crash
    QSqlQuery integrity = LoopReport::run(db, QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(integrity.next());
    QCOMPARE(integrity.value(0).toString(), QStringLiteral("ok"));
    QSqlQuery journal = LoopReport::run(db, QStringLiteral("PRAGMA journal_mode"));
    QVERIFY(journal.next());
    QCOMPARE(journal.value(0).toString(), QStringLiteral("wal"));

    QHash<QString, Record> records;
    for (const QString& table : {QStringLiteral("Hesap"), QStringLiteral("Rapor")}) {
        QSqlQuery rows = LoopReport::run(db, QStringLiteral("select * from ") + table);
        while (rows.next()) {
            const QString name = rows.value(QStringLiteral("Kullanici")).toString();
            QVERIFY2(!records.contains(name), qPrintable(name + QStringLiteral(" is there twice")));
            records.insert(name, {table, rows.record()});
        }
    }

    // The account being opened at the kill is either stored whole or not at all.
    const QString inFlight = QStringLiteral("K%1").arg(ledger.nextNumber);
    if (records.contains(inFlight)) {
        QCOMPARE(records[inFlight].table, QStringLiteral("Hesap"));
        ledger.opened.insert(inFlight);
        ++ledger.nextNumber;
        ++ledger.duringOpenCommitted;
    }
    // The settle being committed at the kill is either all done or not done.
    if (posting) {
        QVERIFY2(records.contains(posting->first), qPrintable(posting->first));
        ++ledger.duringSettle;
        if (records[posting->first].table == QLatin1String("Rapor")) {
            ledger.settled.insert(posting->first, posting->second);
            ++ledger.duringSettleCommitted;
        }
    }

    QCOMPARE(qsizetype(records.size()), qsizetype(ledger.opened.size()));
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        const QString& name = it.key();
        QVERIFY2(ledger.opened.contains(name), qPrintable(name + QStringLiteral(" was never opened")));
        const bool settled = ledger.settled.contains(name);
        QCOMPARE(it->table, settled ? QStringLiteral("Rapor") : QStringLiteral("Hesap"));
        if (!settled)
            continue;
        const QSqlRecord& r = it->values;
        for (const char* column : {"Tarih", "Kullanici", "Bilgisayar", "Secim", "Basla", "Bitir", "Ucret",
                                   "Alinan", "Kalan", "Yonetici"})
            QVERIFY2(!r.value(QString::fromLatin1(column)).isNull(),
                     qPrintable(name + QLatin1Char(' ') + column));
        for (const char* column : {"SecimUcret", "Ucret2", "UcretLim", "DakLim", "SaatLim"})
            QVERIFY2(r.value(QString::fromLatin1(column)).isNull(),
                     qPrintable(name + QLatin1Char(' ') + column));
        const Amounts stored{r.value(QStringLiteral("Ucret")).toLongLong(),
                             r.value(QStringLiteral("Alinan")).toLongLong(),
                             r.value(QStringLiteral("Kalan")).toLongLong()};
        QCOMPARE(stored.fee, ledger.settled[name].fee);
        QCOMPARE(stored.received, ledger.settled[name].received);
        QCOMPARE(stored.remaining, ledger.settled[name].remaining);
        QCOMPARE(stored.remaining, stored.fee - stored.received);
    }

    const LoopReport::ReportSums sums = LoopReport::reportSums(db);
    QCOMPARE(sums.count, qint64(ledger.settled.size()));
    Amounts total;
    for (const Amounts& a : std::as_const(ledger.settled))
        total += a;
    QCOMPARE(sums.sums.fee, total.fee);
    QCOMPARE(sums.sums.received, total.received);
    QCOMPARE(sums.sums.remaining, total.remaining);

    // The ledger lost no settle and chained none twice, whatever the kill cut.
    const QStringList faults = LoopReport::chainFaults(db);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestCrashSafety::killedWhileOpeningAndSettling()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const quint64 seed = crashSeed(20240315);
    std::mt19937_64 random(seed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir(dir.path()).filePath(Database::fileName());
    DatabaseBuilder::create(path);
    const QString errorFile = QDir(dir.path()).filePath(QStringLiteral("child-errors.txt"));

    Reported ledger;
    constexpr int Kills = 240;
    for (int kill = 1; kill <= Kills; ++kill) {
        const int lines = int(1 + random() % 30);
        const bool windows = kill % 2 == 0;
        const QByteArray program =
            windows ? QByteArrayLiteral(DIALOG_SETTLE_LOOP_PATH) : QByteArrayLiteral(SETTLE_LOOP_PATH);
        const Run run = runAndKill(program, path, random(), ledger.nextNumber, lines, errorFile);
        const QString context = QStringLiteral("kill %1 of %2 after %3 lines: %4")
                                    .arg(kill)
                                    .arg(QString::fromUtf8(program))
                                    .arg(lines)
                                    .arg(run.errors);
        QVERIFY2(ChildProgram::killedBySignal(run.status), qPrintable(context));
        QVERIFY2(run.lines.size() >= lines, qPrintable(context));
        checkDatabase(path, run, ledger);
        if (QTest::currentTestFailed()) {
            qWarning("%s", qPrintable(context));
            return;
        }
    }
    qInfo("%d kills; %d inside a settle (%d of them after its commit); %d after an open's commit, before "
          "its report; %lld accounts opened, %lld settled, %d settles refused by the disk",
          Kills, ledger.duringSettle, ledger.duringSettleCommitted, ledger.duringOpenCommitted,
          qlonglong(ledger.opened.size()), qlonglong(ledger.settled.size()), ledger.refused);
    // The kills must have hit settles in flight, or the test proved nothing about them.
    QVERIFY(ledger.duringSettle > 0);
    QVERIFY(ledger.refused > 0);
    QVERIFY(ledger.opened.size() > ledger.settled.size());
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "TestCrashSafety.moc"
