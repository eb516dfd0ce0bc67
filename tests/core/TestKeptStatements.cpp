// A dataset's statements are prepared once on their connection and executed again: they are not
// sent again for each write, a post does not read back what it wrote, and the kept statements live
// through what the connection meets: a statement failing inside a transaction on the server, a
// lost and reopened connection, a schema upgrade at first open.
#include "TempDatabase.h"
#include "TestServer.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "store/TableSql.h"
#include "takings/DeletionJournal.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <sqlite3.h>

namespace {

sqlite3* fileHandle(Database& db)
{
    const QVariant handle = db.connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The statements the connection holds prepared: SQLite's open statements, or the server's
// prepared statements of this session.
int preparedCount(Database& db)
{
    if (!db.isServer()) {
        int count = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(fileHandle(db), nullptr); s;
             s = sqlite3_next_stmt(fileHandle(db), s))
            ++count;
        return count;
    }
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("select count(*) from pg_prepared_statements")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

QStringList serverStatements(Database& db)
{
    QSqlQuery query(db.connection());
    QStringList statements;
    if (query.exec(QStringLiteral("select statement from pg_prepared_statements")))
        while (query.next())
            statements << query.value(0).toString();
    return statements;
}

// One account opened, edited, and deleted again, and a day's Rapor read: every kind of statement.
void writeRound(Dataset& hesap, Dataset& rapor, int round)
{
    hesap.append();
    hesap.field(Schema::Hesap::Kullanici).setString(QStringLiteral("Müşteri %1").arg(round));
    hesap.field(Schema::Hesap::Tarih).setString(QStringLiteral("2026-03-21"));
    hesap.post();
    hesap.edit();
    hesap.field(Schema::Hesap::Bilgisayar).setString(QStringLiteral("PC%1").arg(round));
    hesap.post();
    hesap.remove();
    rapor.refresh();
    rapor.last();
    QVERIFY(hesap.storedCount() >= 0);
}

int statementCounter = 0;

int countSelects(unsigned, void*, void* statement, void*)
{
    // A read of the account's own table; a hook's look at another table (whether operators exist)
    // is no read-back.
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && qstrnicmp(sql, "select", 6) == 0 && QByteArray(sql).contains("\"Hesap\""))
        ++statementCounter;
    return 0;
}

QList<QVariant> hesapValues(const QString& user, const QVariant& hours)
{
    const TableDef& table = Schema::table(QStringLiteral("Hesap"));
    QList<QVariant> values(table.columns.size());
    values[table.indexOf(Schema::Hesap::Kullanici)] = user;
    values[table.indexOf(Schema::Hesap::SaatLim)] = hours;
    return values;
}

} // namespace

class TestKeptStatements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesUseTheStatementsPreparedFirst_data();
    void writesUseTheStatementsPreparedFirst();
    void postReadsNothingBack();
    void failedStatementInServerTransaction();
    void reopenedConnectionLeavesOldStatementsBehind();
    void schemaUpgradeAtFirstOpen();
    void serverPageSelectsTheKeyOnce();
};

void TestKeptStatements::init()
{
    // Freeing a statement inside a failed transaction, or on a connection it does not belong to,
    // is what the kept statements must never come to.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
}

void TestKeptStatements::writesUseTheStatementsPreparedFirst_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("file") << int(Schema::Engine::SQLite);
    QTest::newRow("server") << int(Schema::Engine::PostgreSQL);
}

void TestKeptStatements::writesUseTheStatementsPreparedFirst()
{
    QFETCH(int, engine);
    TempDatabase temp(false, Schema::Engine(engine));
    Dataset hesap(temp.db(), QStringLiteral("Hesap"));
    Dataset rapor(temp.db(), QStringLiteral("Rapor"));
    hesap.open();
    rapor.setRange({Schema::Rapor::Tarih, QDate(2026, 3, 21), QDate(2026, 3, 21)});
    rapor.open();
    writeRound(hesap, rapor, 0);
    // Every kind of statement of the round is held: the table's select, the insert, the checked
    // update, the delete and the count of Hesap, and the count of Rapor's empty day.
    const int prepared = preparedCount(temp.db());
    QVERIFY2(prepared >= 6, qPrintable(QStringLiteral("%1 statements held").arg(prepared)));
    for (int round = 1; round < 6; ++round)
        writeRound(hesap, rapor, round);
    QCOMPARE(preparedCount(temp.db()), prepared);
}

void TestKeptStatements::postReadsNothingBack()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    Dataset hesap(temp.db(), QStringLiteral("Hesap"));
    hesap.open();
    sqlite3_trace_v2(fileHandle(temp.db()), SQLITE_TRACE_STMT, countSelects, nullptr);
    statementCounter = 0;
    hesap.append();
    hesap.field(Schema::Hesap::Kullanici).setString(QStringLiteral("Cem"));
    hesap.field(Schema::Hesap::SaatLim).setInteger(2);
    hesap.post();
    hesap.edit();
    hesap.field(Schema::Hesap::Bilgisayar).setString(QStringLiteral("PC3"));
    hesap.post();
    QCOMPARE(statementCounter, 0);
    sqlite3_trace_v2(fileHandle(temp.db()), 0, nullptr, nullptr);

    // What the dataset holds is what the table holds, the key the file gave included.
    Dataset fresh(temp.db(), QStringLiteral("Hesap"));
    fresh.open();
    QCOMPARE(fresh.recordCount(), 1);
    for (int column = 0; column < hesap.columnCount(); ++column)
        QCOMPARE(hesap.valueAt(0, column), fresh.valueAt(0, column));
    QVERIFY(hesap.field(Schema::Hesap::Kod).asInteger() > 0);
}

void TestKeptStatements::failedStatementInServerTransaction()
{
    TempDatabase temp(false, Schema::Engine::PostgreSQL);
    Database& db = temp.db();
    TableSql sql(db, Schema::table(QStringLiteral("Hesap")));
    {
        // The server refuses a text where a number belongs; the transaction is aborted.
        Transaction transaction(db);
        QVERIFY_THROWS_EXCEPTION(KorvelantError,
                                 sql.insert(hesapValues(QStringLiteral("Cem"), QStringLiteral("iki"))));
    }
    // The same kept statement writes once the transaction is gone.
    qint64 key = 0;
    {
        Transaction transaction(db);
        key = sql.insert(hesapValues(QStringLiteral("Cem"), 2));
        transaction.commit();
    }
    const std::optional<QList<QVariant>> stored = sql.select(key);
    QVERIFY(stored.has_value());
    QCOMPARE(stored->at(Schema::table(QStringLiteral("Hesap")).indexOf(Schema::Hesap::SaatLim)),
             QVariant(qint64(2)));
    QCOMPARE(sql.countAll(), 1);
}

void TestKeptStatements::reopenedConnectionLeavesOldStatementsBehind()
{
    TempDatabase temp(false, Schema::Engine::PostgreSQL);
    Database& db = temp.db();
    Dataset hesap(db, QStringLiteral("Hesap"));
    Dataset rapor(db, QStringLiteral("Rapor"));
    hesap.open();
    rapor.setRange({Schema::Rapor::Tarih, QDate(2026, 3, 21), QDate(2026, 3, 21)});
    rapor.open();
    writeRound(hesap, rapor, 0);

    QSqlQuery backend(db.connection());
    QVERIFY(backend.exec(QStringLiteral("select pg_backend_pid()")) && backend.next());
    const qint64 pid = backend.value(0).toLongLong();
    backend.finish();
    TestServer::admin({QStringLiteral("select pg_terminate_backend(%1)").arg(pid)});
    QVERIFY(db.reconnect());

    // Inside one transaction on the new connection, every statement is prepared afresh; none of
    // the old connection's is freed on it, which would end the transaction.
    {
        Transaction transaction(db);
        writeRound(hesap, rapor, 1);
        transaction.commit();
    }
    QCOMPARE(hesap.storedCount(), 0);
    QVERIFY(preparedCount(db) > 0);
}

void TestKeptStatements::schemaUpgradeAtFirstOpen()
{
    TempDatabase temp(true, Schema::Engine::SQLite);
    // The file as the version before the journal made it.
    temp.exec("DROP TRIGGER GunlukDegismez");
    temp.exec("DROP TRIGGER GunlukSilinmez");
    temp.exec("DROP TABLE Gunluk");
    temp.exec("PRAGMA user_version = 1");
    temp.closeConnection();
    temp.reopen();

    // The windows' datasets exist, and have read their tables, before the upgrade runs.
    Dataset tariffs(temp.db(), QStringLiteral("Ucretler"));
    tariffs.open();
    const int before = tariffs.recordCount();
    QVERIFY(before > 0);
    tariffs.edit();
    tariffs.field(Schema::Ucretler::Secim).setString(QStringLiteral("Gündüz"));
    tariffs.post();
    QVERIFY(DeletionJournal::migrate(temp.db()));

    tariffs.edit();
    tariffs.field(Schema::Ucretler::Secim).setString(QStringLiteral("Gece"));
    tariffs.post();
    tariffs.remove();
    tariffs.refresh();
    QCOMPARE(tariffs.recordCount(), before - 1);
    QCOMPARE(temp.count("Gunluk"), 1);
}

void TestKeptStatements::serverPageSelectsTheKeyOnce()
{
    TempDatabase temp(false, Schema::Engine::PostgreSQL);
    Dataset rapor(temp.db(), QStringLiteral("Rapor"));
    rapor.setRange({Schema::Rapor::Tarih, QDate(2026, 3, 21), QDate(2026, 3, 21)});
    rapor.open();
    rapor.append();
    rapor.field(Schema::Rapor::Tarih).setString(QStringLiteral("2026-03-21"));
    rapor.post();
    rapor.refresh();
    QCOMPARE(rapor.recordCount(), 1);
    QVERIFY(rapor.field(Schema::Rapor::Kod).asInteger() > 0);

    int pages = 0;
    // The dataset's pages; the ledger's own statements that read its head are no page.
    for (const QString& statement : serverStatements(temp.db())) {
        if (!statement.contains(QLatin1String(" limit ")) ||
            !statement.contains(QStringLiteral(" from ") + Schema::quotedName(QStringLiteral("Rapor"))))
            continue;
        ++pages;
        const qsizetype from = statement.indexOf(QLatin1String(" from "));
        QCOMPARE(statement.left(from).count(QStringLiteral("\"Kod\"")), 1);
    }
    QCOMPARE(pages, 1);
}

QTEST_GUILESS_MAIN(TestKeptStatements)
#include "TestKeptStatements.moc"
