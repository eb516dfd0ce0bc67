// The real program on a server that stops answering, or a database or settings file that fail under
// it: SIGTERM ends it within seconds wherever it waits, an error of its exit sequence goes to
// standard error, and an account whose settle was cut in the middle is settled once or not at all.
#include "ChildProgram.h"
#include "StoppedServer.h"
#include "TestServer.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/ServerLimits.h"
#include "upkeep/DatabaseBuilder.h"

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
constexpr qint64 MidSettleLock = 7291;

bool endedOnItsOwn(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the process has its handler for SIGTERM in place, so the signal reaches the program.
bool catchesSigterm(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

} // namespace

class TestServerSignals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settleStoppedMidwayEndsAndSettlesOnce_data();
    void settleStoppedMidwayEndsAndSettlesOnce();
    void startWithTheServerStoppedEnds();
    void reconnectWithTheServerStoppedEnds();
    void exitThatMeetsAnErrorSaysSoAndEnds_data();
    void exitThatMeetsAnErrorSaysSoAndEnds();

private:
    std::unique_ptr<ChildProgram> startCounter(const QString& settings, const QByteArray& action = {});
    // The child's first line: its connection's server process.
    pid_t readyBackend(ChildProgram& child);
    void expectLine(ChildProgram& child, const QString& expected);
    qint64 count(const QString& table);
    void addAccount(Database& db);
    QString serverSettings() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestServer::ScratchDatabase> m_server;
    std::unique_ptr<Database> m_reader;
    int m_runs = 0;
};

void TestServerSignals::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<TestServer::ScratchDatabase>();
    DatabaseBuilder::create(m_server->address(), false);
    m_reader = std::make_unique<Database>(m_server->address());
    addAccount(*m_reader);
}

void TestServerSignals::cleanup()
{
    m_reader.reset();
    m_server.reset();
    m_dir.reset();
}

void TestServerSignals::addAccount(Database& db)
{
    Dataset hesap(db, QStringLiteral("Hesap"));
    hesap.open();
    hesap.append();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Cem"));
    hesap.field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC1"));
    hesap.field(QStringLiteral("Secim")).setString(QStringLiteral("Normal"));
    hesap.field(QStringLiteral("SecimUcret")).setValue(qint64(15000000));
    // Opened an hour before the real clock's now, whatever the time of day: the program settles it
    // against that clock, and a start ahead of it has no fee.
    const QDateTime opened = QDateTime::currentDateTime().addSecs(-3600);
    hesap.field(QStringLiteral("Tarih")).setValue(opened.date().toString(Qt::ISODate));
    hesap.field(QStringLiteral("Basla")).setValue(opened.time().toString(QStringLiteral("HH:mm:ss")));
    hesap.post();
}

QString TestServerSignals::serverSettings() const
{
    const QString path = m_dir->filePath(QStringLiteral("Korvelant.INI"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KorvelantError(QStringLiteral("cannot write %1").arg(path));
    // The settings file is Windows-1254: "ı" is one byte. The shortest waits it allows.
    file.write(QByteArray("[Veritaban\xFD]\r\nAdres=") + m_server->address().toUtf8() +
               QByteArray("\r\nBaglantiSuresi=") + QByteArray::number(ServerLimits::MinimumConnectSeconds) +
               QByteArray("\r\nYanitSuresi=") + QByteArray::number(ServerLimits::MinimumAnswerSeconds) +
               "\r\n");
    return path;
}

std::unique_ptr<ChildProgram> TestServerSignals::startCounter(const QString& settings,
                                                              const QByteArray& action)
{
    QByteArrayList arguments{QFile::encodeName(settings)};
    if (!action.isEmpty())
        arguments << action;
    // The program's database file, when it has one, is in its working directory.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    auto child =
        std::make_unique<ChildProgram>(QByteArray(SERVER_COUNTER_PATH), arguments,
                                       m_dir->filePath(QStringLiteral("errors-%1.txt").arg(++m_runs)));
    QDir::setCurrent(previous);
    return child;
}

void TestServerSignals::expectLine(ChildProgram& child, const QString& expected)
{
    QString line;
    if (!child.readLine(line)) {
        const QString why = child.timedOut() ? QStringLiteral("the program said nothing in time before")
                                             : QStringLiteral("the program ended before");
        child.finish();
        QFAIL(qPrintable(QStringLiteral("%1 \"%2\": %3").arg(why, expected, child.errors())));
    }
    QCOMPARE(line, expected);
}

pid_t TestServerSignals::readyBackend(ChildProgram& child)
{
    QString line;
    if (!child.readLine(line) || !line.startsWith(QStringLiteral("ready "))) {
        child.finish();
        qWarning("%s", qPrintable(child.errors()));
        return 0;
    }
    return pid_t(line.mid(6).toLongLong());
}

qint64 TestServerSignals::count(const QString& table)
{
    QSqlQuery query(m_reader->connection());
    if (!query.exec(QStringLiteral("select count(*) from \"%1\"").arg(table)) || !query.next())
        throw KorvelantError(query.lastError().text());
    return query.value(0).toLongLong();
}

void TestServerSignals::settleStoppedMidwayEndsAndSettlesOnce_data()
{
    QTest::addColumn<QString>("when");
    // The report's record written, the account not yet deleted; and the commit itself.
    QTest::newRow("after the report's insert") << QStringLiteral("IMMEDIATE");
    QTest::newRow("in the commit") << QStringLiteral("DEFERRED");
}

void TestServerSignals::settleStoppedMidwayEndsAndSettlesOnce()
{
    QFETCH(QString, when);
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

    std::unique_ptr<ChildProgram> child = startCounter(serverSettings(), "settle");
    const pid_t backend = readyBackend(*child);
    QVERIFY(backend > 0);
    expectLine(*child, QStringLiteral("settling"));
    QSqlQuery waiting(m_reader->connection());
    auto waitsOnTheLock = [&] {
        waiting.prepare(QStringLiteral(
            "select count(*) from pg_stat_activity where pid = ? and wait_event = 'advisory'"));
        waiting.addBindValue(int(backend));
        return waiting.exec() && waiting.next() && waiting.value(0).toLongLong() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(waitsOnTheLock(), EndCeilingMs);

    {
        // The server's process stops in the middle of the settle; the lock is let go under it.
        StoppedServer stopped(backend);
        QVERIFY(setup.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(MidSettleLock)));
        QElapsedTimer ending;
        ending.start();
        child->signal(SIGTERM);
        QVERIFY2(child->endsWithin(EndCeilingMs), "SIGTERM did not end the program");
        QVERIFY2(endedOnItsOwn(child->status()), qPrintable(QString::number(child->status())));
        qInfo("ended %lld ms after SIGTERM", ending.elapsed());
    }
    child->finish();
    const QString errors = child->errors();
    QVERIFY2(errors.contains(QStringLiteral("yanıt vermiyor")), qPrintable(errors));

    // Once the stopped process has gone on and found its client gone, the account is settled once
    // or not at all.
    auto backendGone = [&] {
        waiting.prepare(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"));
        waiting.addBindValue(int(backend));
        return waiting.exec() && waiting.next() && waiting.value(0).toLongLong() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(backendGone(), EndCeilingMs);
    const qint64 settled = count(QStringLiteral("Rapor"));
    QVERIFY2(settled <= 1, qPrintable(QString::number(settled)));
    QCOMPARE(count(QStringLiteral("Hesap")), 1 - settled);

    // Started again, the program settles what is still open, and nothing twice.
    std::unique_ptr<ChildProgram> again = startCounter(serverSettings(), "settle");
    QVERIFY(readyBackend(*again) > 0);
    expectLine(*again, settled == 1 ? QStringLiteral("no account") : QStringLiteral("settling"));
    if (settled == 0)
        expectLine(*again, QStringLiteral("settled"));
    again->signal(SIGTERM);
    QVERIFY(again->endsWithin(EndCeilingMs));
    QCOMPARE(count(QStringLiteral("Rapor")), 1);
    QCOMPARE(count(QStringLiteral("Hesap")), 0);
}

void TestServerSignals::startWithTheServerStoppedEnds()
{
    const pid_t postmaster = StoppedServer::postmasterOf(StoppedServer::backendOf(*m_reader));
    const QString settings = serverSettings();
    std::unique_ptr<ChildProgram> child;
    {
        StoppedServer stopped(postmaster);
        child = startCounter(settings);
        QTRY_VERIFY_WITH_TIMEOUT(catchesSigterm(child->pid()), EndCeilingMs);
        child->signal(SIGTERM);
        QVERIFY2(child->endsWithin(EndCeilingMs), "SIGTERM did not end a start on a stopped server");
    }
    QVERIFY2(endedOnItsOwn(child->status()), qPrintable(QString::number(child->status())));
    child->finish();
    QVERIFY2(child->errors().contains(QStringLiteral("ulaşılamadı")), qPrintable(child->errors()));
}

void TestServerSignals::reconnectWithTheServerStoppedEnds()
{
    std::unique_ptr<ChildProgram> child = startCounter(serverSettings());
    const pid_t backend = readyBackend(*child);
    QVERIFY(backend > 0);
    const pid_t postmaster = StoppedServer::postmasterOf(backend);
    TestServer::admin({QStringLiteral("select pg_terminate_backend(%1)").arg(backend)});
    {
        StoppedServer stopped(postmaster);
        // The watch has found the connection lost and probes the server from a thread of its own.
        expectLine(*child, QStringLiteral("lost"));
        child->signal(SIGTERM);
        QVERIFY2(child->endsWithin(EndCeilingMs), "SIGTERM did not end a reconnect to a stopped server");
    }
    QVERIFY2(endedOnItsOwn(child->status()), qPrintable(QString::number(child->status())));
}

void TestServerSignals::exitThatMeetsAnErrorSaysSoAndEnds_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<bool>("replaceDatabase");
    QTest::addColumn<QString>("said");
    QTest::newRow("settings file cannot be written")
        << QByteArray() << false << QStringLiteral("ayarlar/Korvelant.INI");
    QTest::newRow("database replaced under a pending amount")
        << QByteArray("pend") << true << QStringLiteral("başka bir dosyayla değiştirildi");
}

void TestServerSignals::exitThatMeetsAnErrorSaysSoAndEnds()
{
    QFETCH(QByteArray, action);
    QFETCH(bool, replaceDatabase);
    QFETCH(QString, said);
    // The program on a file in its working directory, its settings file in a folder of its own.
    const QString database = m_dir->filePath(Database::fileName());
    DatabaseBuilder::create(database, false);
    {
        Database db(database);
        addAccount(db);
    }
    const QString folder = m_dir->filePath(QStringLiteral("ayarlar"));
    QVERIFY(QDir().mkpath(folder));
    const QString settings = QDir(folder).filePath(QStringLiteral("Korvelant.INI"));
    std::unique_ptr<ChildProgram> child = startCounter(settings, action);
    readyBackend(*child);
    if (!action.isEmpty())
        expectLine(*child, QStringLiteral("pending"));

    if (replaceDatabase) {
        const QString other = m_dir->filePath(QStringLiteral("baska.mdb"));
        DatabaseBuilder::create(other, false);
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(database).constData()) == 0);
    } else {
        // A file where its folder was: no one, root included, writes the settings there.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    child->signal(SIGTERM);
    QVERIFY2(child->endsWithin(EndCeilingMs), "SIGTERM did not end an exit that met an error");
    QVERIFY2(endedOnItsOwn(child->status()), qPrintable(QString::number(child->status())));
    child->finish();
    QVERIFY2(child->errors().contains(said), qPrintable(child->errors()));
}

QTEST_GUILESS_MAIN(TestServerSignals)
#include "TestServerSignals.moc"
