// The real program in a network namespace of its own, its server reached over TCP through a link
// that is cut in the middle of a settle and brought back: the program says its one message, goes on
// metering, ends on SIGTERM within seconds, and the account is settled once or not at all; started
// again, it settles what is still open, never twice.
#include "ChildProgram.h"
#include "NetworkLink.h"
#include "TestServer.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "upkeep/DatabaseBuilder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// How long an end within seconds may take on a loaded machine; a program that does not end is
// never reaped, and the test fails here instead of at ctest's timeout.
constexpr int EndCeilingMs = 30000;
// The advisory lock the test holds while a settle waits for it in the middle.
constexpr qint64 MidSettleLock = 7292;
// The program's wait for one answer. The server also ends a statement that runs this long, so the
// link must be cut before then: a few seconds leave room for a loaded machine.
constexpr int AnswerSeconds = 3;
// The program's words for a server that no longer answers, or whose connection has gone.
const QStringList LostServer = {QStringLiteral("saniyedir yanıt vermiyor"), QStringLiteral("bağlantı koptu")};

bool endedOnItsOwn(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TestNetworkCut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settleCutMidwaySettlesOnce_data();
    void settleCutMidwaySettlesOnce();

private:
    std::unique_ptr<ChildProgram> startCounter(const QByteArray& action);
    // Reads lines until the expected one; false, with the reason logged, when it never comes.
    bool awaitLine(ChildProgram& child, const QString& expected);
    bool backendWaitsOnTheLock(pid_t backend);
    bool backendGone(pid_t backend);
    // The records of the settled account in the table.
    qint64 count(const QString& table);
    void addAccount(const QString& user, const QString& computer);
    QString settingsFile() const;

    std::unique_ptr<NetworkLink> m_link;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestServer::ScratchDatabase> m_server;
    std::unique_ptr<Database> m_reader;
    int m_runs = 0;
};

void TestNetworkCut::initTestCase()
{
    // No namespace, no link (not root, no iproute2): the test fails with the reason.
    try {
        m_link = std::make_unique<NetworkLink>(qEnvironmentVariable("KORVELANT_TEST_SERVER"));
    } catch (const KorvelantError& error) {
        QFAIL(error.what());
    }
}

void TestNetworkCut::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<TestServer::ScratchDatabase>();
    // The test's own connections reach the server on its socket, never through the link.
    DatabaseBuilder::create(m_server->address(), false);
    m_reader = std::make_unique<Database>(m_server->address());
    // The account the settle closes, and one that is metered on all the while.
    addAccount(QStringLiteral("Cem"), QStringLiteral("PC1"));
    addAccount(QStringLiteral("Ece"), QStringLiteral("PC2"));
}

void TestNetworkCut::cleanup()
{
    m_link->restore();
    m_reader.reset();
    m_server.reset();
    m_dir.reset();
}

void TestNetworkCut::addAccount(const QString& user, const QString& computer)
{
    Dataset hesap(*m_reader, QStringLiteral("Hesap"));
    hesap.open();
    hesap.append();
    hesap.field(QStringLiteral("Kullanici")).setString(user);
    hesap.field(QStringLiteral("Bilgisayar")).setString(computer);
    hesap.field(QStringLiteral("Secim")).setString(QStringLiteral("Normal"));
    hesap.field(QStringLiteral("SecimUcret")).setValue(qint64(15000000));
    // An hour before the real clock's now, which the program settles against: it has a fee.
    const QDateTime opened = QDateTime::currentDateTime().addSecs(-3600);
    hesap.field(QStringLiteral("Tarih")).setValue(opened.date().toString(Qt::ISODate));
    hesap.field(QStringLiteral("Basla")).setValue(opened.time().toString(QStringLiteral("HH:mm:ss")));
    hesap.post();
}

QString TestNetworkCut::settingsFile() const
{
    const QString path = m_dir->filePath(QStringLiteral("Korvelant.INI"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KorvelantError(QStringLiteral("cannot write %1").arg(path));
    // The program reaches the database over TCP, through the link. Windows-1254: "ı" is one byte.
    const QString address =
        QStringLiteral("postgresql://postgres@%1/%2").arg(m_link->server(), m_server->name());
    file.write(QByteArray("[Veritaban\xFD]\r\nAdres=") + address.toUtf8() +
               QByteArray("\r\nBaglantiSuresi=") + QByteArray::number(AnswerSeconds) +
               QByteArray("\r\nYanitSuresi=") + QByteArray::number(AnswerSeconds) + "\r\n");
    return path;
}

std::unique_ptr<ChildProgram> TestNetworkCut::startCounter(const QByteArray& action)
{
    QByteArrayList arguments;
    for (const QString& word : m_link->inside().mid(1))
        arguments << QFile::encodeName(word);
    arguments << QByteArray(SERVER_COUNTER_PATH) << QFile::encodeName(settingsFile()) << action;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    // ip netns exec runs the program itself in the namespace: the child's process is the program's.
    auto child =
        std::make_unique<ChildProgram>(QFile::encodeName(NetworkLink::ipCommand()), arguments,
                                       m_dir->filePath(QStringLiteral("errors-%1.txt").arg(++m_runs)));
    QDir::setCurrent(previous);
    return child;
}

bool TestNetworkCut::awaitLine(ChildProgram& child, const QString& expected)
{
    QStringList seen;
    QString line;
    const QDeadlineTimer deadline(ChildProgram::DefaultLineWaitMs);
    while (!deadline.hasExpired() && child.readLine(line, int(deadline.remainingTime()))) {
        if (line == expected)
            return true;
        seen << line;
    }
    const bool ended = !child.timedOut() && !deadline.hasExpired();
    // Asked to end, so that what it has to say at its end is written.
    child.signal(SIGTERM);
    child.endsWithin(EndCeilingMs);
    child.kill();
    child.finish();
    qWarning("%s \"%s\" (said: %s): %s",
             ended ? "the program ended before" : "the program did not say in time", qPrintable(expected),
             qPrintable(seen.join(QStringLiteral(", "))), qPrintable(child.errors()));
    return false;
}

bool TestNetworkCut::backendWaitsOnTheLock(pid_t backend)
{
    QSqlQuery waiting(m_reader->connection());
    waiting.prepare(
        QStringLiteral("select count(*) from pg_stat_activity where pid = ? and wait_event = 'advisory'"));
    waiting.addBindValue(int(backend));
    return waiting.exec() && waiting.next() && waiting.value(0).toLongLong() == 1;
}

bool TestNetworkCut::backendGone(pid_t backend)
{
    QSqlQuery gone(m_reader->connection());
    gone.prepare(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"));
    gone.addBindValue(int(backend));
    return gone.exec() && gone.next() && gone.value(0).toLongLong() == 0;
}

qint64 TestNetworkCut::count(const QString& table)
{
    QSqlQuery query(m_reader->connection());
    if (!query.exec(QStringLiteral("select count(*) from \"%1\" where \"Kullanici\" = 'Cem'").arg(table)) ||
        !query.next())
        throw KorvelantError(query.lastError().text());
    return query.value(0).toLongLong();
}

void TestNetworkCut::settleCutMidwaySettlesOnce_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("backBeforeTheEnd");
    // The report's record written, the account not yet deleted; and the commit itself. The link
    // comes back while the program still runs (it reconnects), or only after it has ended.
    QTest::newRow("after the report's insert, back while it runs") << QStringLiteral("IMMEDIATE") << true;
    QTest::newRow("after the report's insert, back after its end") << QStringLiteral("IMMEDIATE") << false;
    QTest::newRow("in the commit, back while it runs") << QStringLiteral("DEFERRED") << true;
    QTest::newRow("in the commit, back after its end") << QStringLiteral("DEFERRED") << false;
}

void TestNetworkCut::settleCutMidwaySettlesOnce()
{
    QFETCH(QString, when);
    QFETCH(bool, backBeforeTheEnd);
    // A trigger on the report's table waits for a lock the test holds: the settle stops there.
    QSqlQuery setup(m_reader->connection());
    QVERIFY2(setup.exec(
                 QStringLiteral("create function bekle() returns trigger language plpgsql as $$ begin "
                                "perform pg_advisory_lock_shared(%1); perform pg_advisory_unlock_shared(%1); "
                                "return null; end $$")
                     .arg(MidSettleLock)),
             qPrintable(setup.lastError().text()));
    QVERIFY2(setup.exec(QStringLiteral("create constraint trigger bekle after insert on \"Rapor\" deferrable "
                                       "initially %1 for each row execute function bekle()")
                            .arg(when)),
             qPrintable(setup.lastError().text()));
    QVERIFY(setup.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(MidSettleLock)));

    std::unique_ptr<ChildProgram> child = startCounter("settle");
    QString line;
    QVERIFY2(child->readLine(line) && line.startsWith(QStringLiteral("ready ")),
             qPrintable(line + QLatin1Char(' ') + child->errors()));
    const pid_t backend = pid_t(line.mid(6).toLongLong());
    QVERIFY(backend > 0);
    QVERIFY(awaitLine(*child, QStringLiteral("settling")));
    QTRY_VERIFY_WITH_TIMEOUT(backendWaitsOnTheLock(backend), EndCeilingMs);

    // The link goes down in the middle of the settle; then the lock is let go, and the server goes
    // on with a client it can no longer reach.
    m_link->cut();
    QVERIFY2(backendWaitsOnTheLock(backend),
             "the settle's statement ended before the link was cut: the machine is too slow for the "
             "server's statement limit");
    QVERIFY(setup.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(MidSettleLock)));

    // The program gives up on the answer, refuses the settle and meters on, the link still down.
    QVERIFY(awaitLine(*child, QStringLiteral("refused")));
    QVERIFY2(awaitLine(*child, QStringLiteral("metering")),
             "the board's metering stands still after the refused settle");
    if (backBeforeTheEnd) {
        m_link->restore();
        QVERIFY(awaitLine(*child, QStringLiteral("restored")));
    }
    QElapsedTimer ending;
    ending.start();
    child->signal(SIGTERM);
    QVERIFY2(child->endsWithin(EndCeilingMs), "SIGTERM did not end the program");
    QVERIFY2(endedOnItsOwn(child->status()), qPrintable(QString::number(child->status())));
    qInfo("ended %lld ms after SIGTERM", ending.elapsed());
    child->finish();
    const QString errors = child->errors();
    // One message, whichever of the two found the server gone first.
    qsizetype told = 0;
    for (const QString& words : LostServer)
        told += errors.count(words);
    QVERIFY2(told == 1, qPrintable(errors));
    if (!backBeforeTheEnd)
        m_link->restore();

    // Once the server's process has found its client gone, the account is settled once or not at
    // all.
    QTRY_VERIFY_WITH_TIMEOUT(backendGone(backend), EndCeilingMs);
    const qint64 settled = count(QStringLiteral("Rapor"));
    QVERIFY2(settled <= 1, qPrintable(QString::number(settled)));
    QCOMPARE(count(QStringLiteral("Hesap")), 1 - settled);

    // Started again, the program settles the first account still open: this one, or, when it was
    // settled, the other; never this one twice.
    std::unique_ptr<ChildProgram> again = startCounter("settle");
    QVERIFY(awaitLine(*again, QStringLiteral("settled")));
    again->signal(SIGTERM);
    QVERIFY(again->endsWithin(EndCeilingMs));
    QCOMPARE(count(QStringLiteral("Rapor")), 1);
    QCOMPARE(count(QStringLiteral("Hesap")), 0);
}

QTEST_GUILESS_MAIN(TestNetworkCut)
#include "TestNetworkCut.moc"
