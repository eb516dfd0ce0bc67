// A server that stops answering: its processes stopped with SIGSTOP, so the connection stays up and
// nothing comes back. Every wait ends within the limits of the settings file, with one Turkish
// message, and nothing is written twice.
#include "ManualClock.h"
#include "StoppedServer.h"
#include "TestServer.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountFlow.h"
#include "board/Board.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/ServerLimits.h"
#include "upkeep/DatabaseBuilder.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// The shortest waits the settings file allows: a counter gives up after them.
ServerLimits shortLimits()
{
    ServerLimits limits;
    limits.connectSeconds = ServerLimits::MinimumConnectSeconds;
    limits.answerSeconds = ServerLimits::MinimumAnswerSeconds;
    return limits;
}

// How long a wait that has a limit may take at most on a loaded machine; without a limit it never
// ends, and the test would stop at ctest's timeout.
constexpr qint64 CeilingMs = 30000;

} // namespace

class TestServerStopped : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settleWithItsBackendStoppedIsRefusedOnce();
    void settleWaitingOnAStoppedCounterIsRefused();
    void startWithTheServerStoppedSaysSo();
    void reconnectWithTheServerStoppedGivesUp();

private:
    qint64 openAccount(const QString& user);
    qint64 count(const QString& table);

    std::unique_ptr<TestServer::ScratchDatabase> m_server;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Database> m_reader; // the truth, on a connection of its own
    std::unique_ptr<Dataset> m_hesap;
    std::unique_ptr<Dataset> m_rapor;
    Board m_board;
    ManualClock m_clock{QDateTime(QDate(2026, 3, 21), QTime(14, 5, 0))};
};

void TestServerStopped::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    Clock::setInstance(&m_clock);
    m_server = std::make_unique<TestServer::ScratchDatabase>();
    DatabaseBuilder::create(m_server->address(), false);
    m_db = std::make_unique<Database>(m_server->address(), shortLimits());
    m_reader = std::make_unique<Database>(m_server->address());
    m_hesap = std::make_unique<Dataset>(*m_db, QStringLiteral("Hesap"));
    m_hesap->open();
    m_rapor = std::make_unique<Dataset>(*m_db, QStringLiteral("Rapor"));
    m_rapor->open();
}

void TestServerStopped::cleanup()
{
    m_rapor.reset();
    m_hesap.reset();
    m_reader.reset();
    m_db.reset();
    m_server.reset();
    Clock::setInstance(nullptr);
}

qint64 TestServerStopped::openAccount(const QString& user)
{
    AccountFlow::AccountEntry entry;
    entry.Kullanici = user;
    entry.Bilgisayar = QStringLiteral("PC1");
    entry.SecimUcret = 1500000;
    return AccountFlow::openAccount(*m_hesap, QStringLiteral("Ayşe"), m_clock.now(), entry);
}

qint64 TestServerStopped::count(const QString& table)
{
    QSqlQuery query(m_reader->connection());
    if (!query.exec(QStringLiteral("select count(*) from \"%1\"").arg(table)) || !query.next())
        throw KorvelantError(QStringLiteral("cannot count %1").arg(table));
    return query.value(0).toLongLong();
}

void TestServerStopped::settleWithItsBackendStoppedIsRefusedOnce()
{
    const qint64 kod = openAccount(QStringLiteral("Cem"));
    m_board.reload(*m_hesap);
    m_board.SelectedRow = 1;
    m_clock.set(QDateTime(QDate(2026, 3, 21), QTime(15, 5, 0)));
    const AccountFlow::Closing closing = AccountFlow::beginClose(m_board, *m_hesap, 0, m_clock);
    m_hesap->field(QStringLiteral("Alinan")).setMoney(Money::fromWhole(20));

    QString message;
    QElapsedTimer waited;
    waited.start();
    {
        StoppedServer stopped(StoppedServer::backendOf(*m_db));
        try {
            AccountFlow::settleAccount(*m_db, *m_hesap, *m_rapor, kod, closing.closingFee);
            QFAIL("a settle on a server that does not answer passed");
        } catch (const KorvelantError& error) {
            message = error.message();
        }
    }
    QVERIFY2(waited.elapsed() < CeilingMs, qPrintable(QString::number(waited.elapsed())));
    // One message, in Turkish, that names the cause.
    QVERIFY2(message.contains(QStringLiteral("yanıt vermiyor")), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1Char('\n')), qPrintable(message));
    // The account is where it was, with what the operator typed, and nothing was settled.
    QCOMPARE(m_hesap->field(QStringLiteral("Kod")).asInteger(), kod);
    QCOMPARE(m_hesap->field(QStringLiteral("Alinan")).asMoney(), Money::fromWhole(20));
    QVERIFY(!m_db->inTransaction());
    QVERIFY(!m_db->isConnected());

    // Back again: the settle that was refused has not happened, and the next one happens once.
    QVERIFY(m_db->reconnect());
    QCOMPARE(count(QStringLiteral("Rapor")), 0);
    QCOMPARE(count(QStringLiteral("Hesap")), 1);
    m_hesap->refresh();
    m_rapor->refresh();
    QVERIFY(AccountFlow::goToAccount(*m_hesap, kod));
    AccountFlow::settleAccount(*m_db, *m_hesap, *m_rapor, kod, closing.closingFee);
    QCOMPARE(count(QStringLiteral("Rapor")), 1);
    QCOMPARE(count(QStringLiteral("Hesap")), 0);
}

void TestServerStopped::settleWaitingOnAStoppedCounterIsRefused()
{
    const qint64 kod = openAccount(QStringLiteral("Deniz"));
    // Another counter is in the middle of a write that holds the report's table, and its backend
    // stops there: this counter's settle waits on that lock until the server ends the statement.
    QSqlQuery hold(m_reader->connection());
    QVERIFY(hold.exec(QStringLiteral("begin")));
    QVERIFY(hold.exec(QStringLiteral("lock table \"Rapor\" in exclusive mode")));
    QString message;
    QElapsedTimer waited;
    waited.start();
    {
        StoppedServer stopped(StoppedServer::backendOf(*m_reader));
        try {
            AccountFlow::settleAccount(*m_db, *m_hesap, *m_rapor, kod, 0);
            QFAIL("a settle held up by a stopped counter passed");
        } catch (const KorvelantError& error) {
            message = error.message();
        }
    }
    QVERIFY2(waited.elapsed() < CeilingMs, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(hold.exec(QStringLiteral("rollback")));
    QVERIFY2(message.contains(QStringLiteral("zamanında yanıt vermedi")), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1Char('\n')), qPrintable(message));
    // This counter's own connection is still up; nothing was settled and the account is current.
    QVERIFY(m_db->isConnected());
    QCOMPARE(m_hesap->field(QStringLiteral("Kod")).asInteger(), kod);
    QCOMPARE(count(QStringLiteral("Rapor")), 0);
    QCOMPARE(count(QStringLiteral("Hesap")), 1);
}

void TestServerStopped::startWithTheServerStoppedSaysSo()
{
    const pid_t postmaster = StoppedServer::postmasterOf(StoppedServer::backendOf(*m_reader));
    QString message;
    QElapsedTimer waited;
    waited.start();
    {
        StoppedServer stopped(postmaster);
        try {
            Database db(m_server->address(), shortLimits());
            QFAIL("a server that does not answer was opened");
        } catch (const KorvelantError& error) {
            message = error.message();
        }
    }
    QVERIFY2(waited.elapsed() < CeilingMs, qPrintable(QString::number(waited.elapsed())));
    QVERIFY2(message.contains(QStringLiteral("ulaşılamadı")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("2 saniye")), qPrintable(message));
}

void TestServerStopped::reconnectWithTheServerStoppedGivesUp()
{
    const pid_t backend = StoppedServer::backendOf(*m_db);
    const pid_t postmaster = StoppedServer::postmasterOf(backend);
    TestServer::admin({QStringLiteral("select pg_terminate_backend(%1)").arg(backend)});
    QElapsedTimer waited;
    waited.start();
    {
        StoppedServer stopped(postmaster);
        QVERIFY(!m_db->reconnect());
    }
    QVERIFY2(waited.elapsed() < CeilingMs, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(m_db->reconnect());
    QVERIFY(m_db->isConnected());
}

QTEST_GUILESS_MAIN(TestServerStopped)
#include "TestServerStopped.moc"
