// Two counters on one server open and settle the same accounts at the same time, and one of them
// is killed at random moments and started again. Afterwards the server holds every account once,
// open or settled, every settle exactly as the counter that made it reported it and none counted
// twice, one unbroken ledger chain holding each settle once, and each counter's board showed what
// the other wrote.
#include "TestServer.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "upkeep/DatabaseBuilder.h"

#include "ChildProgram.h"
#include "LoopReport.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {

using LoopReport::Amounts;

// What both counters reported over all their runs.
struct Reported
{
    QSet<QString> opened;
    QHash<QString, Amounts> settled;
    QHash<QString, QList<Amounts>> cutSettles; // settles in flight at a kill: committed or not
    QSet<QString> cutOpens;                    // opens in flight at a kill: stored or not
    QSet<QString> gone;                        // settles refused: closed at the other counter
    // By counter: accounts of the other counter settled here after a notification brought them
    // onto the board, and accounts the notifications took off it.
    QHash<QString, int> foreignFromNotice;
    QHash<QString, int> removedByNotice;
    int conflicts = 0;
    int cutSettlesCommitted = 0;
};

// The counter that runs all through the test, read on a thread of its own so that it never waits
// for the reader; killed after a given number of further lines.
class BackgroundCounter
{
public:
    BackgroundCounter(const QByteArray& program, const QByteArrayList& arguments, const QString& errorFile)
        : m_child(program, arguments, errorFile)
    {
        m_reader = std::thread([this] {
            QString line;
            // It may be quiet for a long while (a wait on the other counter); only its end ends this.
            while (m_child.readLine(line) || m_child.timedOut()) {
                if (m_child.timedOut())
                    continue;
                qsizetype count = 0;
                {
                    std::lock_guard lock(m_mutex);
                    m_lines << line;
                    count = m_lines.size();
                }
                if (count >= m_killAt.load())
                    m_child.kill();
            }
        });
    }
    ~BackgroundCounter()
    {
        m_child.kill();
        if (m_reader.joinable())
            m_reader.join();
    }

    // Kills it after more lines and returns its wait status once it has ended.
    int killAfter(qsizetype more)
    {
        {
            std::lock_guard lock(m_mutex);
            m_killAt = m_lines.size() + more;
        }
        m_reader.join();
        return m_child.finish();
    }
    QStringList lines() const { return m_lines; }
    QString errors() const { return m_child.errors(); }

private:
    ChildProgram m_child;
    std::thread m_reader;
    std::mutex m_mutex;
    QStringList m_lines;
    std::atomic<qsizetype> m_killAt{std::numeric_limits<qsizetype>::max()};
};

QByteArrayList loopArguments(const QString& address, quint64 seed, const QString& prefix, qint64 first)
{
    return {address.toUtf8(), QByteArray::number(seed), prefix.toUtf8(), QByteArray::number(first)};
}

} // namespace

class TestCountersKilled : public QObject
{
    Q_OBJECT
private slots:
    void killedBesideAnotherCounter();

private:
    // Adds one run of a counter to the ledger; next goes from the run's first number to the first
    // one its next run may use.
    void readRun(const QString& prefix, qint64& next, const QStringList& lines, Reported& ledger);
    void checkServer(Database& db, Reported& ledger);
};

void TestCountersKilled::readRun(const QString& prefix, qint64& next, const QStringList& lines,
                                 Reported& ledger)
{
    std::optional<QPair<QString, Amounts>> posting;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        const QString& word = parts.value(0);
        const QString name = parts.value(1);
        if (word == QLatin1String("open") && parts.size() == 2) {
            QVERIFY2(name == prefix + QString::number(next), qPrintable(line));
            QVERIFY2(!ledger.opened.contains(name), qPrintable(line));
            ledger.opened.insert(name);
            ++next;
        } else if (word == QLatin1String("posting") && parts.size() == 5) {
            posting = qMakePair(name, LoopReport::readAmounts(parts, 2));
        } else if (word == QLatin1String("settled") && parts.size() == 6) {
            const Amounts amounts = LoopReport::readAmounts(parts, 2);
            QVERIFY2(posting && posting->first == name && posting->second == amounts, qPrintable(line));
            QVERIFY2(!ledger.settled.contains(name),
                     qPrintable(prefix + QStringLiteral(": settled twice: ") + line));
            ledger.settled.insert(name, amounts);
            if (parts[5] == QLatin1String("notice") && !name.startsWith(prefix))
                ++ledger.foreignFromNotice[prefix];
            posting.reset();
        } else if ((word == QLatin1String("gone") || word == QLatin1String("conflict")) &&
                   parts.size() == 2) {
            // A refused settle wrote nothing; a posting for it was rolled back with it.
            if (name != QLatin1String("-")) {
                QVERIFY2(!posting || posting->first == name, qPrintable(line));
                posting.reset();
            }
            if (word == QLatin1String("gone"))
                ledger.gone.insert(name);
            else
                ++ledger.conflicts;
        } else if (word == QLatin1String("written") && parts.size() == 2) {
            QVERIFY2(posting && posting->first == name, qPrintable(line));
        } else if (word == QLatin1String("notice") && parts.size() == 3) {
            ledger.removedByNotice[prefix] += parts[2].toInt();
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected line from %1: %2").arg(prefix, line)));
        }
    }
    if (posting)
        ledger.cutSettles[posting->first] << posting->second;
    // The account being opened at the kill may be stored without its line.
    ledger.cutOpens.insert(prefix + QString::number(next));
    ++next;
}

void TestCountersKilled::checkServer(Database& db, Reported& ledger)
{
    struct Record
    {
        bool settled = false;
        Amounts amounts;
    };
    QHash<QString, Record> records;
    for (const QString& table : {QStringLiteral("Hesap"), QStringLiteral("Rapor")}) {
        QSqlQuery rows = LoopReport::run(
            db,
            QStringLiteral("select \"Kullanici\", \"Ucret\", \"Alinan\", \"Kalan\" from \"%1\"").arg(table));
        while (rows.next()) {
            const QString name = rows.value(0).toString();
            QVERIFY2(!records.contains(name), qPrintable(name + QStringLiteral(" is there twice")));
            records.insert(
                name, {table == QLatin1String("Rapor"),
                       {rows.value(1).toLongLong(), rows.value(2).toLongLong(), rows.value(3).toLongLong()}});
        }
    }

    Amounts total;
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        const QString& name = it.key();
        if (!ledger.opened.contains(name)) {
            QVERIFY2(ledger.cutOpens.contains(name), qPrintable(name + QStringLiteral(" was never opened")));
            ledger.opened.insert(name);
        }
        if (!it->settled) {
            QVERIFY2(!ledger.settled.contains(name),
                     qPrintable(name + QStringLiteral(" was settled, still open")));
            continue;
        }
        if (ledger.settled.contains(name)) {
            QVERIFY2(it->amounts == ledger.settled[name],
                     qPrintable(name + QStringLiteral(": not as reported")));
        } else {
            // Committed just before its counter was killed.
            QVERIFY2(ledger.cutSettles.value(name).contains(it->amounts),
                     qPrintable(name + QStringLiteral(" settled, never reported")));
            ++ledger.cutSettlesCommitted;
        }
        const Amounts& a = it->amounts;
        QCOMPARE(a.remaining, a.fee - a.received);
        total += a;
    }
    for (const QString& name : std::as_const(ledger.opened))
        QVERIFY2(records.contains(name), qPrintable(name + QStringLiteral(" is lost")));
    for (const QString& name : std::as_const(ledger.gone))
        QVERIFY2(records.value(name).settled,
                 qPrintable(name + QStringLiteral(": refused as closed, still open")));

    // The report's totals are those of the settles, each counted once.
    const LoopReport::ReportSums sums = LoopReport::reportSums(db);
    QCOMPARE(sums.count, qint64(ledger.settled.size() + ledger.cutSettlesCommitted));
    QCOMPARE(sums.sums.fee, total.fee);
    QCOMPARE(sums.sums.received, total.received);
    QCOMPARE(sums.sums.remaining, total.remaining);

    // Both counters extended one chain, never forking it, and each settle is in it once.
    const QStringList faults = LoopReport::chainFaults(db);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestCountersKilled::killedBesideAnotherCounter()
{
    const quint64 seed = crashSeed(20240315);
    std::mt19937_64 random(seed);

    TestServer::ScratchDatabase server;
    DatabaseBuilder::create(server.address());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray program(COUNTER_LOOP_PATH);

    Reported ledger;
    BackgroundCounter steady(program, loopArguments(server.address(), random(), QStringLiteral("B"), 1),
                             QDir(dir.path()).filePath(QStringLiteral("B-errors.txt")));
    const QString errorFile = QDir(dir.path()).filePath(QStringLiteral("A-errors.txt"));
    qint64 first = 1;
    constexpr int Kills = 80;
    for (int kill = 1; kill <= Kills; ++kill) {
        const int linesBeforeKill = int(1 + random() % 60);
        ChildProgram killed(program, loopArguments(server.address(), random(), QStringLiteral("A"), first),
                            errorFile);
        QStringList lines;
        QString line;
        while (lines.size() < linesBeforeKill && killed.readLine(line))
            lines << line;
        killed.kill();
        const int status = killed.finish();
        lines << killed.rest();
        const QString context = QStringLiteral("kill %1 of %2 after %3 lines: %4")
                                    .arg(kill)
                                    .arg(Kills)
                                    .arg(linesBeforeKill)
                                    .arg(killed.errors());
        QVERIFY2(ChildProgram::killedBySignal(status), qPrintable(context));
        QVERIFY2(lines.size() >= linesBeforeKill, qPrintable(context));
        readRun(QStringLiteral("A"), first, lines, ledger);
        if (QTest::currentTestFailed())
            return;
    }
    const int status = steady.killAfter(qsizetype(1 + random() % 60));
    QVERIFY2(ChildProgram::killedBySignal(status), qPrintable(QStringLiteral("B: ") + steady.errors()));
    qint64 steadyFirst = 1;
    readRun(QStringLiteral("B"), steadyFirst, steady.lines(), ledger);
    if (QTest::currentTestFailed())
        return;

    Database db(server.address());
    checkServer(db, ledger);
    qInfo(
        "A killed %d times, B once; %lld accounts opened, %lld settled; %lld kills inside a settle, %d of "
        "them after its commit; %lld settles refused as closed at the other counter, %d other writes "
        "refused; settled "
        "after a notification brought them: %d of B's at A, %d of A's at B; taken off by notifications: "
        "%d at A, %d at B",
        Kills, qlonglong(ledger.opened.size()), qlonglong(ledger.settled.size() + ledger.cutSettlesCommitted),
        qlonglong(ledger.cutSettles.size()), ledger.cutSettlesCommitted, qlonglong(ledger.gone.size()),
        ledger.conflicts, ledger.foreignFromNotice.value(QStringLiteral("A")),
        ledger.foreignFromNotice.value(QStringLiteral("B")),
        ledger.removedByNotice.value(QStringLiteral("A")), ledger.removedByNotice.value(QStringLiteral("B")));
    // The kills cut settles in flight, and each board showed what the other counter opened and
    // settled, or the test proved nothing.
    QVERIFY(!ledger.cutSettles.isEmpty());
    for (const QString& counter : {QStringLiteral("A"), QStringLiteral("B")}) {
        QVERIFY2(ledger.foreignFromNotice.value(counter) > 0, qPrintable(counter));
        QVERIFY2(ledger.removedByNotice.value(counter) > 0, qPrintable(counter));
    }
}

QTEST_GUILESS_MAIN(TestCountersKilled)
#include "TestCountersKilled.moc"
