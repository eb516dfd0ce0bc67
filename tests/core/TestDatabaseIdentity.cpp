// Every database gets an identity of its own when it is made or first opened by this version, and a
// counter that opens a lost connection again tells its database from one made again in its place.
#include "TestServer.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/DatabaseIdentity.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "upkeep/DatabaseBuilder.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// initTestCase_data fills Qt Test's global data table, so each test below runs once per row of it.
// The rows name the engine that newDatabase builds on.
class TestDatabaseIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestServer::addEngineRows(); }
    void init();
    void cleanup();

    void eachNewDatabaseHasItsOwn();
    void olderDatabaseGetsOneOnce();
    void reconnectTellsADatabaseMadeAgain_data();
    void reconnectTellsADatabaseMadeAgain();

private:
    // A new database on the running test's engine, made as korvelant-db init makes it.
    QString newDatabase();
    void run(Database& db, const QString& sql);

    // One directory serves the whole run and goes with the test object. It is not emptied between
    // tests, so file names must not repeat.
    QTemporaryDir m_dir;
    // Counts up across all tests and is never set back, which keeps the names distinct: db1.mdb,
    // db2.mdb and so on.
    int m_files = 0;
    // Holds the scratch databases of the running test, so that they outlast the Database objects
    // opened on them. The newest is last, where newDatabase and the reconnect test look for it.
    QList<std::shared_ptr<TestServer::ScratchDatabase>> m_servers;
};

void TestDatabaseIdentity::init()
{
    QVERIFY(m_dir.isValid());
}

// Qt Test calls this after the test function has returned, also when it failed, so the test's own
// Database objects are gone before the scratch databases are let go.
void TestDatabaseIdentity::cleanup()
{
    m_servers.clear();
}

QString TestDatabaseIdentity::newDatabase()
{
    QString location;
    if (TestServer::currentEngine() == Schema::Engine::PostgreSQL) {
        m_servers << std::make_shared<TestServer::ScratchDatabase>();
        location = m_servers.last()->address();
    } else {
        location = QDir(m_dir.path()).filePath(QStringLiteral("db%1.mdb").arg(++m_files));
    }
    DatabaseBuilder::create(location, false);
    return location;
}

// Runs one statement on the connection of db itself. A failing statement is recorded with its SQL
// and the driver's text, but QFAIL leaves only this function and not the caller.
void TestDatabaseIdentity::run(Database& db, const QString& sql)
{
    QSqlQuery query(db.connection());
    if (!query.exec(sql))
        QFAIL(qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
}

void TestDatabaseIdentity::eachNewDatabaseHasItsOwn()
{
    const QString location = newDatabase();
    // Checked before anything else opens the database: a new one must give no complaint as create
    // left it.
    QCOMPARE(DatabaseBuilder::check(location), QStringList());
    Database first(location);
    Database second(newDatabase());
    const QString one = DatabaseIdentity::read(first);
    const QString other = DatabaseIdentity::read(second);
    QVERIFY2(!one.isEmpty(), "a new database has no identity");
    QVERIFY(one != other);
    QCOMPARE(first.schemaVersion(), Schema::Version);
}

// Takes a new database back to the state before the identity, then checks that migrate gives it
// one and that a second call leaves that one alone.
void TestDatabaseIdentity::olderDatabaseGetsOneOnce()
{
    const QString location = newDatabase();
    {
        Database db(location);
        // The database as the version before the identity made it.
        run(db, QStringLiteral("DROP TABLE %1").arg(Schema::quotedName(DatabaseIdentity::Table)));
        // Both traces have to go, the table and the version number, or the database would not pass
        // for an older one. The block then closes this connection before check opens the database.
        db.setSchemaVersion(DatabaseIdentity::SinceVersion - 1);
    }
    // A missing identity is no fault: the list check returns stays empty in both branches. For a
    // file the remark comes through notes instead, where the Turkish text says that there is no
    // identity.
    if (!ServerAddress::isAddress(location)) {
        QStringList notes;
        QCOMPARE(DatabaseBuilder::check(location, &notes), QStringList());
        QVERIFY2(notes.join(QLatin1Char('\n')).contains(QStringLiteral("kimliği yok")),
                 qPrintable(notes.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(DatabaseBuilder::check(location), QStringList());
    }
    Database db(location);
    // Reading must answer with an empty string here and not raise, although the table is gone.
    QCOMPARE(DatabaseIdentity::read(db), QString());
    // The result tells whether anything was done: true for this first call, false for the second
    // one below.
    QVERIFY(DatabaseIdentity::migrate(db));
    const QString given = DatabaseIdentity::read(db);
    QVERIFY(!given.isEmpty());
    // The version expected is that of the identity step, while the test of a new database expects
    // Schema::Version.
    QCOMPARE(db.schemaVersion(), Schema::VersionWithIdentity);
    QVERIFY(!DatabaseIdentity::migrate(db)); // once only
    QCOMPARE(DatabaseIdentity::read(db), given);
    // Checked after the call that had nothing to do, which must not leave a transaction open
    // either.
    QVERIFY(!db.inTransaction());
}

void TestDatabaseIdentity::reconnectTellsADatabaseMadeAgain_data()
{
    QTest::addColumn<bool>("madeAgain");
    QTest::newRow("the same database") << false;
    QTest::newRow("dropped and made again") << true;
}

// Breaks the connection from the server side in two ways, one that keeps the database and one that
// replaces it under the same name, and checks that reconnect can tell them apart.
void TestDatabaseIdentity::reconnectTellsADatabaseMadeAgain()
{
    QFETCH(bool, madeAgain);
    if (TestServer::currentEngine() != Schema::Engine::PostgreSQL)
        return; // a file is never opened again under a running counter
    const QString location = newDatabase();
    const QString name = m_servers.last()->name();
    Database db(location);
    Dataset hesap(db, QStringLiteral("Hesap"));
    hesap.open();
    // FORCE ends the sessions still open on the database, this test's own among them; without it
    // the drop would fail. The other branch ends the same sessions but leaves the data as it was.
    if (madeAgain)
        TestServer::admin({QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name),
                           QStringLiteral("CREATE DATABASE %1").arg(name)});
    else
        TestServer::admin({QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where "
                                          "datname = '%1'")
                               .arg(name)});
    // CREATE DATABASE gives only an empty database. Creating it at the same location adds the
    // tables and an identity of its own, which is what differs after the reconnect.
    if (madeAgain)
        DatabaseBuilder::create(location, false);
    // The next statement finds the connection gone.
    QSqlQuery ping(db.connection());
    QVERIFY(!ping.exec(QStringLiteral("select 1")));
    QVERIFY(!db.isConnected());
    // Succeeds in both rows: a replaced database is no failed connection, it shows in isReplaced
    // and in the refusal of writes.
    QVERIFY(db.reconnect());
    QCOMPARE(db.isReplaced(), madeAgain);
    QCOMPARE(db.writesRefused(), madeAgain);

    // A write goes to the same database, or is refused with the reason and reaches nothing.
    hesap.refresh();
    // Stays empty when the post goes through, so that it also tells the two outcomes apart below.
    QString refusal;
    try {
        hesap.append();
        hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Cem"));
        hesap.post();
    } catch (const KorvelantError& error) {
        refusal = error.message();
        hesap.cancel();
    }
    // Counts through a connection of its own, so the number is what the database holds and not
    // what hesap has in memory: 0 after a refusal, 1 after a post.
    Database reader(location);
    QSqlQuery count(reader.connection());
    QVERIFY(count.exec(QStringLiteral("select count(*) from \"Hesap\"")) && count.next());
    if (madeAgain) {
        QCOMPARE(refusal, Database::replacedMessage(db.path()));
        QCOMPARE(count.value(0).toLongLong(), 0);
    } else {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(count.value(0).toLongLong(), 1);
    }
}

QTEST_GUILESS_MAIN(TestDatabaseIdentity)
#include "TestDatabaseIdentity.moc"
