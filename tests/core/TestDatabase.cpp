/*
 * Builds, spoils, locks and swaps small database files and checks what Database, Transaction and
 * Dataset do with them. Tests of opening work on file() in a folder that init() makes anew and
 * cleanup() removes; tests of transactions and writes mostly use a TempDatabase. Where something
 * has to be refused, the test compares the folder's entries or the file's bytes from before the
 * attempt with those after it, besides the message. The fault layer is installed once before the
 * first test and armed just round a commit, so that the statements before it reach the database
 * undisturbed.
 */
#include "FaultVfs.h"
#include "FileFault.h"
#include "TempDatabase.h"

#include <QMap>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using Prepare = std::function<void(const QString& path)>;
// Both types are columns of data tables below, and QFETCH can take out only what the meta-type
// system knows.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(FaultVfs::Fault)

namespace {

// Changes a file through plain Qt SQL on a connection of its own, without going through Database,
// so a test can bring the file into a state that Database has yet to see.
void runOn(const QString& path, const QStringList& statements)
{
    {
        // The handle and the query live in this inner block because removeDatabase() needs them
        // gone; Qt warns of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepare"));
        db.setDatabaseName(path);
        if (!db.open())
            throw KorvelantError(db.lastError().text());
        QSqlQuery query(db);
        for (const QString& sql : statements) {
            if (!query.exec(sql))
                throw KorvelantError(query.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
}

// The start of an old Access file: the bytes 00 01 00 00, then the format's name from offset 4.
// Both names used have 15 characters, so replacing 15 bytes keeps the length at 4096.
QByteArray oldAccessHeader(const char* name)
{
    QByteArray bytes(4096, '\0');
    bytes[0] = 0x00;
    bytes[1] = 0x01;
    bytes.replace(4, 15, name);
    return bytes;
}

} // namespace

// Opening the file: each thing that can be wrong with it, and what a sound file gets.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FaultVfs::install(); }
    void init();
    void cleanup();

    void failedOpenNamesTheProblemAndLeavesTheFileAlone_data();
    void failedOpenNamesTheProblemAndLeavesTheFileAlone();
    void lockedFileIsRefused();
    void soundFileGetsWalAndFullSync();
    void pathWithUnusualCharacters();
    void connectionsAreSeparateAndRemoved();
    void transactionRollsBackUnlessCommitted();
    void nestedBeginIsAnError();
    void failedCommitEndsTheTransaction_data();
    void failedCommitEndsTheTransaction();
    void rollbackOfATransactionTheEngineEndedIsNoError();
    void fileNoLongerAtItsPathTakesNoWrite_data();
    void fileNoLongerAtItsPathTakesNoWrite();
    void refusedWritesStayRefused();
    void builderRefusesAnExistingFile();

private:
    // The file of the current test, inside the folder made by init(); nothing exists there until a
    // test creates it.
    QString file() const { return QDir(m_dir->path()).filePath(QStringLiteral("Korvelant.mdb")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after a failed test as well. One data row takes the write right from the folder and another
// from the file, and a folder without it can't be emptied, so the rights come back before the
// folder is removed. Where the file does not exist, its setPermissions() just returns false.
void TestDatabase::cleanup()
{
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    m_dir.reset();
}

void TestDatabase::failedOpenNamesTheProblemAndLeavesTheFileAlone_data()
{
    // How to make the file, and how the message must begin, with %1 standing for the file's path.
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("message");

    // The content is captured by value: the function runs later, in the test body, when this
    // lambda's argument no longer exists.
    const auto bytes = [](const QByteArray& content) {
        return Prepare([content](const QString& path) { writeFileBytes(path, content); });
    };
    // Starts from a complete database and then takes one thing away, so the message can only be
    // about that one thing.
    const auto built = [](const QStringList& statements) {
        return Prepare([statements](const QString& path) {
            DatabaseBuilder::create(path);
            runOn(path, statements);
        });
    };

    // Makes no file at all. Opening must not create one either, which the folder listing shows.
    QTest::newRow("missing") << Prepare([](const QString&) {}) << "Veritabanı dosyası bulunamadı: %1";
    QTest::newRow("zero length") << bytes(QByteArray())
                                 << "Veritabanı dosyası boş, bir SQLite veritabanı değil: %1";
    QTest::newRow("not SQLite") << bytes(QByteArray("[Ayarlar]\r\nTop=1\r\n"))
                                << "%1 bir SQLite veritabanı değil.";
    QTest::newRow("Jet") << bytes(oldAccessHeader("Standard Jet DB"))
                         << "%1 eski biçimde bir Access (Jet) veritabanı; bu program o biçimi açamaz.";
    QTest::newRow("ACE") << bytes(oldAccessHeader("Standard ACE DB"))
                         << "%1 eski biçimde bir Access (Jet) veritabanı; bu program o biçimi açamaz.";
    QTest::newRow("read-only file") << Prepare([](const QString& path) {
        DatabaseBuilder::create(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }) << "Veritabanı dosyası salt okunur: %1";
    // The file itself stays writable, but SQLite has to create its journal or WAL files beside it,
    // and that needs a writable folder.
    QTest::newRow("read-only folder") << Prepare([](const QString& path) {
        DatabaseBuilder::create(path);
        QFile::setPermissions(QFileInfo(path).absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
    }) << "Veritabanının klasörü salt okunur";
    QTest::newRow("missing table") << built({"drop table Ucretler"}) << "%1 içinde 'Ucretler' tablosu yok.";
    QTest::newRow("missing column") << built({"alter table Hesap drop column SaatLim"})
                                    << "%1 içinde 'Hesap' tablosunun 'SaatLim' sütunu yok.";
    QTest::newRow("no settings record")
        << built({"delete from Ayarlar"}) << "%1 içinde 'Ayarlar' tablosunda kayıt yok.";
    // Changing to WAL rewrites the file's header. If opening did that before it looked for the
    // tables, the comparison of bytes would fail here.
    QTest::newRow("a database in the old journal mode stays in it")
        << built({"pragma journal_mode = delete", "drop table Rapor"}) << "%1 içinde 'Rapor' tablosu yok.";
}

void TestDatabase::failedOpenNamesTheProblemAndLeavesTheFileAlone()
{
    QFETCH(Prepare, prepare);
    QFETCH(QString, message);
    prepare(file());
    // Taken after prepare(), so that what the preparation did is not counted as a change made by
    // the failed open.
    const QStringList entriesBefore = folderEntries(m_dir->path());
    const QByteArray bytesBefore = fileBytes(file());

    try {
        Database db(file());
        // QFAIL returns from the test, so this failure does not pass through the catch below.
        QFAIL("the file opened");
    } catch (const KorvelantError& e) {
        // The message for the read-only folder does not start with the path and has no %1 to fill
        // in. The check after the next one still wants the file's path somewhere in the text.
        const QString expected = message.contains(QLatin1String("%1")) ? message.arg(file()) : message;
        QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
        QVERIFY2(e.message().contains(file()), qPrintable(e.message()));
    }
    QCOMPARE(folderEntries(m_dir->path()), entriesBefore);
    QCOMPARE(fileBytes(file()), bytesBefore);
    // A constructor that throws gets no destructor call, so Database has to remove its connection
    // itself on the way out.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{});
}

// Another connection holds the write lock while Database tries to open the file, and gives it up
// at the end to show that the lock was the sole obstacle.
void TestDatabase::lockedFileIsRefused()
{
    DatabaseBuilder::create(file());
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(file());
    QVERIFY(holder.open());
    QSqlQuery lock(holder);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would take no lock until the first
    // statement, and the open would not meet one.
    QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
    const QStringList entriesBefore = folderEntries(m_dir->path());
    const QByteArray bytesBefore = fileBytes(file());

    try {
        Database db(file());
        QFAIL("a locked file opened");
    } catch (const KorvelantError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Veritabanı kilitli: ") + file()),
                 qPrintable(e.message()));
    }
    QCOMPARE(folderEntries(m_dir->path()), entriesBefore);
    QCOMPARE(fileBytes(file()), bytesBefore);

    lock.exec(QStringLiteral("ROLLBACK"));
    // The query, the handle and then the name go in this order, since a query or a handle still
    // alive would keep the connection in use at removeDatabase().
    lock = QSqlQuery();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    Database db(file()); // opens once the lock is gone
}

// Reads the settings back over the store's own connection. The journal mode is kept in the file,
// but synchronous and foreign_keys belong to a connection, so another connection would answer for
// itself.
void TestDatabase::soundFileGetsWalAndFullSync()
{
    DatabaseBuilder::create(file());
    // Puts the file back to a rollback journal first, so the "wal" read below must come from
    // opening it with Database.
    runOn(file(), {"pragma journal_mode = delete"});
    Database db(file());
    QCOMPARE(db.path(), file());
    QSqlQuery query(db.connection());
    const auto pragma = [&query](const char* name) {
        query.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
        return query.next() ? query.value(0).toString() : QString();
    };
    QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
    // SQLite reports FULL as 2.
    QCOMPARE(pragma("synchronous"), QStringLiteral("2"));
    QCOMPARE(pragma("foreign_keys"), QStringLiteral("0"));
    QCOMPARE(pragma("user_version"), QString::number(Schema::Version));
}

void TestDatabase::pathWithUnusualCharacters()
{
    // In an SQLite URI '?' begins the parameters, '#' the fragment and %20 is a space. A path put
    // into one without escaping would lead to another name.
    const QString folder = QDir(m_dir->path()).filePath(QStringLiteral("Kafe ?#%20 şğ"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(Database::fileName());
    DatabaseBuilder::create(path, true);
    Database db(path);
    Dataset bilgisayar(db, QStringLiteral("Bilgisayar"));
    bilgisayar.open();
    // Five records show that the file just built was opened, not a new and empty one.
    QCOMPARE(bilgisayar.recordCount(), 5);
    // Nothing was made where a wrongly read name would have pointed.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{QStringLiteral("Kafe ?#%20 şğ")});
}

void TestDatabase::connectionsAreSeparateAndRemoved()
{
    DatabaseBuilder::create(file());
    {
        Database a(file());
        Database b(file());
        // Adding a QSqlDatabase under a name already in use replaces the earlier connection, so
        // two stores on one file need two names.
        QVERIFY(a.connection().connectionName() != b.connection().connectionName());
        QCOMPARE(QSqlDatabase::connectionNames().size(), 2);
    }
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{});
    // SQLite removes the -wal and -shm files when the last connection closes. One left here would
    // mean that a connection is still open.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{QStringLiteral("Korvelant.mdb")});
}

void TestDatabase::transactionRollsBackUnlessCommitted()
{
    TempDatabase temp;
    {
        // Never committed: leaving the block destroys the guard, and that rolls the insert back.
        Transaction t(temp.db());
        QVERIFY(temp.db().inTransaction());
        temp.insert(QStringLiteral("Rapor"), {{"Kullanici", "gone"}});
    }
    QVERIFY(!temp.db().inTransaction());
    QCOMPARE(temp.count(QStringLiteral("Rapor")), 0);
    {
        Transaction t(temp.db());
        temp.insert(QStringLiteral("Rapor"), {{"Kullanici", "kept"}});
        // Matches no record; a statement without effect inside the transaction must not keep the
        // commit from going through.
        temp.exec(QStringLiteral("delete from Ayarlar where rowid < 0"));
        t.commit();
    }
    // One record, "kept": the first transaction left nothing behind.
    QCOMPARE(temp.count(QStringLiteral("Rapor")), 1);
}

void TestDatabase::nestedBeginIsAnError()
{
    TempDatabase temp;
    Transaction t(temp.db());
    // The refused begin() must leave the running transaction as it is, so the next line still
    // finds it open.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, temp.db().begin());
    QVERIFY(temp.db().inTransaction());
}

// The disk fault armed during the commit, and the words that the message must hold. The write and
// the sync error share one text.
void TestDatabase::failedCommitEndsTheTransaction_data()
{
    QTest::addColumn<FaultVfs::Fault>("fault");
    QTest::addColumn<QString>("cause");
    QTest::newRow("full disk") << FaultVfs::Fault::DiskFull << QStringLiteral("disk dolu");
    QTest::newRow("write error") << FaultVfs::Fault::WriteError << QStringLiteral("giriş/çıkış hatası");
    QTest::newRow("sync error") << FaultVfs::Fault::SyncError << QStringLiteral("giriş/çıkış hatası");
}

void TestDatabase::failedCommitEndsTheTransaction()
{
    QFETCH(FaultVfs::Fault, fault);
    QFETCH(QString, cause);
    TempDatabase temp;
    temp.insert(QStringLiteral("Rapor"), {{"Kullanici", "before"}});
    // Starts the count after the first insert, so the failures counted come from the transaction
    // below.
    FaultVfs::resetFailures();
    QString message;
    {
        Transaction t(temp.db());
        temp.insert(QStringLiteral("Rapor"), {{"Kullanici", "lost"}});
        temp.exec(QStringLiteral("delete from Rapor where Kullanici = 'before'"));
        // Only the commit meets the fault: the statements before it went through.
        FaultVfs::Armed armed(fault);
        try {
            t.commit();
        } catch (const KorvelantError& error) {
            message = error.message();
        }
        // Shows that the commit really met the fault; without this a fault layer that does nothing
        // could go unnoticed.
        QVERIFY(FaultVfs::failures() > 0);
        QVERIFY(!temp.db().inTransaction());
    } // the rollback on leaving finds nothing to undo and raises nothing
    QVERIFY2(message.contains(cause), qPrintable(message));
    QVERIFY2(message.contains(temp.path()), qPrintable(message));
    // A rollback that fails in turn must not take the place of the real cause in the message.
    QVERIFY2(!message.contains(QStringLiteral("rollback")), qPrintable(message));

    // Both statements are undone together: "lost" is not there and the deleted "before" is back.
    QCOMPARE(temp.rows(QStringLiteral("Rapor")).size(), qsizetype(1));
    QCOMPARE(temp.rows(QStringLiteral("Rapor")).first().value("Kullanici").toString(),
             QStringLiteral("before"));
    // The connection goes on: the same work commits once the disk takes writes.
    Transaction again(temp.db());
    temp.insert(QStringLiteral("Rapor"), {{"Kullanici", "kept"}});
    again.commit();
    QCOMPARE(temp.count(QStringLiteral("Rapor")), 2);
}

void TestDatabase::rollbackOfATransactionTheEngineEndedIsNoError()
{
    TempDatabase temp;
    Transaction t(temp.db());
    temp.insert(QStringLiteral("Rapor"), {{"Kullanici", "gone"}});
    // The engine ends the transaction behind the program's back, as it does after a failed write.
    QVERIFY(QSqlQuery(temp.db().connection()).exec(QStringLiteral("ROLLBACK")));
    // The ROLLBACK went straight to the connection, so Database still believes in its transaction.
    // SQLite answers a second ROLLBACK with an error, which the call below has to take as a
    // finished rollback.
    QVERIFY(temp.db().inTransaction());
    temp.db().rollback();
    QVERIFY(!temp.db().inTransaction());
    QCOMPARE(temp.count(QStringLiteral("Rapor")), 0);
    // The connection can begin again although t is still in scope; its guard later finds no
    // transaction open.
    Transaction next(temp.db());
    next.commit();
}

void TestDatabase::fileNoLongerAtItsPathTakesNoWrite_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << QStringLiteral("delete");
    QTest::newRow("moved away") << QStringLiteral("move");
    QTest::newRow("replaced by a copy") << QStringLiteral("replace");
}

// The file is removed, renamed or swapped while the connection holds it open. On a Unix system the
// connection then goes on with the old file, and writes would go where no later start looks for
// them.
void TestDatabase::fileNoLongerAtItsPathTakesNoWrite()
{
    QFETCH(QString, change);
    TempDatabase temp;
    temp.insert(QStringLiteral("Hesap"), {{"Kullanici", "Ali"}});
    Dataset hesap(temp.db(), QStringLiteral("Hesap"));
    hesap.open();
    const QString path = temp.path();
    if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(path));
    } else if (change == QLatin1String("move")) {
        QVERIFY(QFile::rename(path, path + QStringLiteral(".eski")));
    } else {
        // The copy has the same name and content but is another file, so a check that only asks
        // whether the path exists would not notice the swap.
        QVERIFY(QFile::copy(path, path + QStringLiteral(".kopya")));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + QStringLiteral(".kopya"), path));
    }
    // Every file beside it, byte for byte; the shared-memory index is no stored data.
    auto snapshot = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : folderEntries(temp.folder())) {
            if (!name.endsWith(QLatin1String("-shm")))
                files.insert(name, fileBytes(QDir(temp.folder()).filePath(name)));
        }
        return files;
    };
    // Taken after the change, so that only what the refused writes do could make a difference.
    const auto before = snapshot();

    // Gives the message of the refusal, or an empty string if the write went through; the loop
    // below then fails on the empty text.
    auto refused = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const KorvelantError& error) {
            return error.message();
        }
        return QString();
    };
    // The elements of a braced list are evaluated from left to right, and the steps rely on it:
    // the refused post() leaves hesap in its edit, so the next step cancels before it removes, and
    // the last one leaves a new record behind.
    const QStringList messages = {
        refused([&] { temp.db().begin(); }),
        refused([&] {
            hesap.edit();
            hesap.field("Kullanici").setString(QStringLiteral("Veli"));
            hesap.post();
        }),
        refused([&] {
            hesap.cancel();
            hesap.remove();
        }),
        refused([&] {
            hesap.append();
            hesap.field("Kullanici").setString(QStringLiteral("Yeni"));
            hesap.post();
        }),
    };
    for (const QString& message : messages) {
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("yeniden başlatın")), qPrintable(message));
    }
    QVERIFY(!temp.db().inTransaction());
    // The refused post() keeps the new record in the dataset, so what was typed is not lost.
    QCOMPARE(hesap.state(), Dataset::State::Insert);
    QCOMPARE(snapshot(), before);
}

void TestDatabase::refusedWritesStayRefused()
{
    TempDatabase temp;
    Dataset rapor(temp.db(), QStringLiteral("Rapor"));
    rapor.open();
    temp.db().refuseWrites(QStringLiteral("hasarlı"));
    // The second call must not replace the reason: the message checked below is still the first.
    temp.db().refuseWrites(QStringLiteral("ikinci neden"));
    QVERIFY(temp.db().writesRefused());
    QVERIFY_THROWS_EXCEPTION(KorvelantError, temp.db().begin());
    // Adding and filling in a record happens in memory and is allowed; the refusal comes with
    // post().
    rapor.append();
    rapor.field("Kullanici").setString(QStringLiteral("Ali"));
    try {
        rapor.post();
        QFAIL("the write went through");
    } catch (const KorvelantError& error) {
        QCOMPARE(error.message(), QStringLiteral("hasarlı"));
    }
    QCOMPARE(temp.count(QStringLiteral("Rapor")), 0);
    // Abandoning a record nobody changed writes nothing, so it is no refused write.
    rapor.cancel();
    rapor.edit();
    // Moving away ends the edit by itself. With no field changed there is nothing to post, so it
    // raises no error even now.
    rapor.first();
    QCOMPARE(rapor.state(), Dataset::State::Browse);
}

void TestDatabase::builderRefusesAnExistingFile()
{
    writeFileBytes(file(), "x");
    QVERIFY_THROWS_EXCEPTION(KorvelantError, DatabaseBuilder::create(file()));
    // Neither the content nor the folder may change: the builder has to look before it opens or
    // creates anything.
    QCOMPARE(fileBytes(file()), QByteArray("x"));
    QCOMPARE(folderEntries(m_dir->path()), QStringList{QStringLiteral("Korvelant.mdb")});
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "TestDatabase.moc"
