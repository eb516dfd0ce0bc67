// On a server, what every write sends besides its table's statements: the lock that makes opening
// an account one step, the ledger's statements and the other counters' notice. They are prepared
// once and kept like the tables' statements, and each table's notice goes once per transaction,
// just before the commit; the other counters hear of a write only once it is committed. The kept
// statements live through a statement failing in a transaction, a reopened connection and a
// connection the watch ended.
#include "ManualClock.h"
#include "StoppedServer.h"
#include "TestServer.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "board/AccountFlow.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/PostgresConnection.h"
#include "store/Schema.h"
#include "store/ServerLimits.h"
#include "store/TableSql.h"
#include "upkeep/DatabaseBuilder.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {

// A ceiling for a loaded machine; each wait ends as soon as what it waits for comes.
constexpr int NoticeWait = 20000;

// What the program sent on its connection while a step ran, read from the client library's trace:
// the text of every simple query, EXECUTE and PREPARE included.
class SentStatements
{
public:
    explicit SentStatements(Database& db) : m_connection(PostgresConnection::handle(db.connection()))
    {
        QVERIFY(m_file.open());
        m_trace = std::fopen(m_file.fileName().toLocal8Bit().constData(), "w");
        PQtrace(m_connection, m_trace);
        PQsetTraceFlags(m_connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~SentStatements() { stop(); }

    QStringList stop()
    {
        if (m_trace) {
            PQuntrace(m_connection);
            std::fclose(m_trace);
            m_trace = nullptr;
            QFile file(m_file.fileName());
            file.open(QIODevice::ReadOnly);
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> parts = line.split('\t');
                const int from = parts.indexOf("F");
                if (from < 0 || from + 3 >= parts.size() || parts[from + 2] != "Query")
                    continue;
                const QByteArray quoted = parts.mid(from + 3).join('\t');
                const int open = quoted.indexOf('"');
                m_sent << QString::fromUtf8(quoted.mid(open + 1, quoted.lastIndexOf('"') - open - 1));
            }
        }
        return m_sent;
    }

private:
    pg_conn* m_connection;
    QTemporaryFile m_file;
    FILE* m_trace = nullptr;
    QStringList m_sent;
};

// The statements the connection holds prepared, by the driver's name.
QHash<QString, QString> preparedStatements(Database& db)
{
    QHash<QString, QString> statements;
    QSqlQuery query(db.connection());
    if (query.exec(QStringLiteral("select name, statement from pg_prepared_statements")))
        while (query.next())
            statements.insert(query.value(0).toString(), query.value(1).toString());
    return statements;
}

// Another counter's connection that listens on the change channel and keeps what it heard.
class Listener
{
public:
    explicit Listener(const QString& address) : m_db(address)
    {
        QSqlQuery query(m_db.connection());
        if (!query.exec(QStringLiteral("LISTEN ") + Database::changeChannel()))
            throw KorvelantError(query.lastError().text());
    }
    // What has arrived so far, in order; asks the server a trivial question to read it.
    const QStringList& heard()
    {
        QSqlQuery query(m_db.connection());
        query.exec(QStringLiteral("select 1"));
        query.finish();
        pg_conn* connection = PostgresConnection::handle(m_db.connection());
        PQconsumeInput(connection);
        while (PGnotify* notice = PQnotifies(connection)) {
            if (QString::fromUtf8(notice->relname) == Database::changeChannel())
                m_heard << QString::fromUtf8(notice->extra);
            PQfreemem(notice);
        }
        return m_heard;
    }

private:
    Database m_db;
    QStringList m_heard;
};

ServerLimits shortLimits()
{
    ServerLimits limits;
    limits.connectSeconds = ServerLimits::MinimumConnectSeconds;
    limits.answerSeconds = ServerLimits::MinimumAnswerSeconds;
    return limits;
}

} // namespace

class TestKeptServerStatements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openAndSettlePrepareNothingAgain();
    void noticeOncePerTableJustBeforeCommit();
    void othersHearOnlyCommittedWrites();
    void keptAfterAFailedStatement();
    void keptOnAReopenedConnection();
    void keptAfterTheWatchEndedTheConnection();

private:
    qint64 openAccount(const QString& user);
    void settle(qint64 kod);

    std::unique_ptr<TestServer::ScratchDatabase> m_server;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Dataset> m_hesap;
    std::unique_ptr<Dataset> m_rapor;
    ManualClock m_clock{QDateTime(QDate(2026, 3, 21), QTime(14, 5, 0))};
};

void TestKeptServerStatements::init()
{
    // Freeing a statement inside a failed transaction, or on a connection it does not belong to.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    Clock::setInstance(&m_clock);
    m_server = std::make_unique<TestServer::ScratchDatabase>();
    DatabaseBuilder::create(m_server->address(), false);
    m_db = std::make_unique<Database>(m_server->address(), shortLimits());
    m_hesap = std::make_unique<Dataset>(*m_db, QStringLiteral("Hesap"));
    m_hesap->open();
    m_rapor = std::make_unique<Dataset>(*m_db, QStringLiteral("Rapor"));
    m_rapor->setRange({Schema::Rapor::Tarih, QDate(2026, 3, 21), QDate(2026, 3, 21)});
    m_rapor->open();
}

void TestKeptServerStatements::cleanup()
{
    m_rapor.reset();
    m_hesap.reset();
    m_db.reset();
    m_server.reset();
    Clock::setInstance(nullptr);
}

qint64 TestKeptServerStatements::openAccount(const QString& user)
{
    AccountFlow::AccountEntry entry;
    entry.Kullanici = user;
    entry.Bilgisayar = QStringLiteral("PC1");
    entry.Secim = QStringLiteral("Normal");
    entry.SecimUcret = 150;
    const qint64 kod = AccountFlow::openAccount(*m_hesap, QStringLiteral("Ayşe"), m_clock.now(), entry);
    AccountFlow::markClosing(*m_hesap, kod, 150, m_clock.now().addSecs(3600));
    return kod;
}

void TestKeptServerStatements::settle(qint64 kod)
{
    AccountFlow::settleAccount(*m_db, *m_hesap, *m_rapor, kod, 150);
}

void TestKeptServerStatements::openAndSettlePrepareNothingAgain()
{
    settle(openAccount(QStringLiteral("Cem"))); // every statement of the round is prepared here
    QStringList sent;
    {
        SentStatements trace(*m_db);
        settle(openAccount(QStringLiteral("Ece")));
        sent = trace.stop();
    }
    QVERIFY(!sent.isEmpty());
    for (const QString& statement : sent) {
        QVERIFY2(!statement.startsWith(QLatin1String("PREPARE")) && !statement.startsWith(QLatin1String("DEALLOCATE")),
                 qPrintable(statement));
    }
    // The lock, the count and the notice are among the kept statements, not sent as text.
    for (const QString& statement : sent) {
        QVERIFY2(!statement.contains(QLatin1String("pg_notify")), qPrintable(statement));
        QVERIFY2(!statement.contains(QLatin1String("pg_advisory_xact_lock")), qPrintable(statement));
        QVERIFY2(!statement.contains(QLatin1String("count(*)")), qPrintable(statement));
    }
}

void TestKeptServerStatements::noticeOncePerTableJustBeforeCommit()
{
    settle(openAccount(QStringLiteral("Cem")));
    const qint64 kod = openAccount(QStringLiteral("Ece"));
    QStringList sent;
    {
        SentStatements trace(*m_db);
        settle(kod); // Hesap written twice and Rapor once, in one transaction
        sent = trace.stop();
    }
    const QHash<QString, QString> prepared = preparedStatements(*m_db);
    const QRegularExpression execute(QStringLiteral("^EXECUTE (\\S+)"));
    QList<int> notices;
    for (int i = 0; i < sent.size(); ++i) {
        const QRegularExpressionMatch m = execute.match(sent[i]);
        if (m.hasMatch() && prepared.value(m.captured(1)).contains(QLatin1String("pg_notify")))
            notices << i;
    }
    QCOMPARE(notices.size(), 1);
    QVERIFY2(sent.value(notices.first() + 1) == QLatin1String("COMMIT"), qPrintable(sent.join(QLatin1Char('\n'))));
    // One notice for each table, in the order they were first written.
    QVERIFY2(sent[notices.first()].endsWith(QLatin1String("('korvelant', 'Hesap', 'korvelant', 'Rapor')")),
             qPrintable(sent[notices.first()]));
}

void TestKeptServerStatements::othersHearOnlyCommittedWrites()
{
    Listener other(m_server->address());
    const qint64 kod = openAccount(QStringLiteral("Cem"));
    QTRY_COMPARE_WITH_TIMEOUT(other.heard(), QStringList{QStringLiteral("Hesap")}, NoticeWait);

    // Written, then rolled back: nobody hears of it.
    {
        Transaction transaction(*m_db);
        TableSql rapor(*m_db, Schema::table(QStringLiteral("Rapor")));
        QList<QVariant> values(Schema::table(QStringLiteral("Rapor")).columns.size());
        rapor.insert(values);
        m_db->announceChange(QStringLiteral("Rapor"));
        m_db->announceChange(QStringLiteral("Ucretler"));
        transaction.rollback();
    }
    // A transaction whose statement failed is refused at its commit: nobody hears of it either.
    {
        Transaction transaction(*m_db);
        m_db->announceChange(QStringLiteral("Bilgisayar"));
        QSqlQuery failing(m_db->connection());
        QVERIFY(!failing.exec(QStringLiteral("select 1 / 0")));
        QVERIFY_THROWS_EXCEPTION(KorvelantError, transaction.commit());
    }
    // The settle's tables are heard of once each, after the commit, and nothing in between.
    settle(kod);
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 3, NoticeWait);
    QCOMPARE(other.heard(), (QStringList{QStringLiteral("Hesap"), QStringLiteral("Hesap"), QStringLiteral("Rapor")}));

    // Outside a transaction the notice goes at once.
    m_db->announceChange(QStringLiteral("Ucretler"));
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 4, NoticeWait);
    QCOMPARE(other.heard().last(), QStringLiteral("Ucretler"));
}

void TestKeptServerStatements::keptAfterAFailedStatement()
{
    Listener other(m_server->address());
    settle(openAccount(QStringLiteral("Cem")));
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 3, NoticeWait);
    {
        // The kept lock ran, then a statement failed: the transaction can only be rolled back.
        Transaction transaction(*m_db);
        m_db->lockUntilCommit(7);
        m_db->announceChange(QStringLiteral("Hesap"));
        QSqlQuery failing(m_db->connection());
        QVERIFY(!failing.exec(QStringLiteral("select 1 / 0")));
    }
    // The same kept statements serve the next transaction.
    settle(openAccount(QStringLiteral("Ece")));
    QCOMPARE(m_rapor->recordCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 6, NoticeWait);
    QCOMPARE(other.heard().mid(3),
             (QStringList{QStringLiteral("Hesap"), QStringLiteral("Hesap"), QStringLiteral("Rapor")}));
}

void TestKeptServerStatements::keptOnAReopenedConnection()
{
    Listener other(m_server->address());
    settle(openAccount(QStringLiteral("Cem")));
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 3, NoticeWait);

    const pid_t backend = StoppedServer::backendOf(*m_db);
    TestServer::admin({QStringLiteral("select pg_terminate_backend(%1)").arg(backend)});
    QVERIFY(m_db->reconnect());
    m_hesap->refresh();
    m_rapor->refresh();

    // The new connection prepares them afresh; the old ones are never freed on it.
    settle(openAccount(QStringLiteral("Ece")));
    QCOMPARE(m_rapor->recordCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 6, NoticeWait);
    QCOMPARE(other.heard().mid(3),
             (QStringList{QStringLiteral("Hesap"), QStringLiteral("Hesap"), QStringLiteral("Rapor")}));
    const QHash<QString, QString> prepared = preparedStatements(*m_db);
    auto holds = [&prepared](const QString& text) {
        for (const QString& statement : prepared) {
            if (statement.contains(text))
                return true;
        }
        return false;
    };
    QVERIFY(holds(QStringLiteral("pg_notify")));
    QVERIFY(holds(QStringLiteral("pg_advisory_xact_lock")));
}

void TestKeptServerStatements::keptAfterTheWatchEndedTheConnection()
{
    Listener other(m_server->address());
    settle(openAccount(QStringLiteral("Cem")));
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 3, NoticeWait);
    {
        // The backend answers nothing: the watch ends the connection while the lock waits.
        StoppedServer stopped(StoppedServer::backendOf(*m_db));
        QVERIFY_THROWS_EXCEPTION(KorvelantError, openAccount(QStringLiteral("Ece")));
    }
    QVERIFY(!m_db->isConnected());
    QVERIFY(m_db->reconnect());
    if (m_hesap->isEditing())
        m_hesap->cancel();
    m_hesap->refresh();
    m_rapor->refresh();
    QCOMPARE(m_hesap->recordCount(), 0);

    settle(openAccount(QStringLiteral("Ece")));
    QCOMPARE(m_rapor->recordCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(other.heard().size(), 6, NoticeWait);
    QCOMPARE(other.heard().mid(3),
             (QStringList{QStringLiteral("Hesap"), QStringLiteral("Hesap"), QStringLiteral("Rapor")}));
}

QTEST_GUILESS_MAIN(TestKeptServerStatements)
#include "TestKeptServerStatements.moc"
