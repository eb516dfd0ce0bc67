// The background check of the database file: what counts as damaged, and the backup it points to.
#include "DamagedFile.h"
#include "FileFault.h"

#include "upkeep/DatabaseBuilder.h"
#include "upkeep/IntegrityCheck.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sqlite3.h>

using Damage = std::function<void(const QString& path)>;
// Lets QTest carry a std::function as a data column. It has to stand at global scope, before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Damage)

namespace {

// Finds the page at the root of a table's or index's tree by asking SQLite directly, so the damage
// hits that one object wherever the schema happened to place it.
int rootPage(const QString& path, const char* name)
{
    sqlite3* db = nullptr;
    // Read-only, so that looking up the page cannot alter the file and a missing file is not
    // created.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select rootpage from sqlite_master where name = ?", -1, &statement, nullptr);
    // SQLITE_STATIC makes SQLite use the caller's pointer without copying it; the name outlives
    // the statement, which is finalized below.
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    const int page = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // SQLite numbers pages from 1, so 0 means that no such tree was found. Stopping here keeps a
    // misspelt name from turning into damage at some other place.
    if (page == 0)
        qFatal("no %s", name);
    return page;
}

} // namespace

class TestIntegrityCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void findsWhatIsDamaged_data();
    void findsWhatIsDamaged();
    void newestBackup_data();
    void newestBackup();
    void messagePointsToTheNewestBackup();
    void stoppingARunningCheckDoesNotWait();

private:
    // The backup tests never create this file. Its base name still matters there, because the
    // backups' names begin with it.
    QString path() const { return QDir(m_dir->path()).filePath(QStringLiteral("Korvelant.mdb")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIntegrityCheck::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row gives a function that harms a newly built database, whether the check must call the
// result damaged, and words its report must contain. An empty text asks for no particular wording.
void TestIntegrityCheck::findsWhatIsDamaged_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("found");
    QTest::newRow("sound") << Damage([](const QString&) {}) << false << QString();
    QTest::newRow("a page nothing uses")
        << Damage(DamagedFile::addUnusedPage) << true << QStringLiteral("never used");
    // The root page is looked up when the damage is done. While this table is being filled neither
    // the folder nor the database exists.
    QTest::newRow("a broken page of Hesap")
        << Damage([](const QString& p) { DamagedFile::breakPage(p, rootPage(p, "Hesap")); }) << true
        << QString();
    // The table's own pages stay intact here, so a check that read only tables would miss it.
    QTest::newRow("a broken page of the report's index")
        << Damage([](const QString& p) { DamagedFile::breakPage(p, rootPage(p, "RaporTarih")); }) << true
        << QString();
    // The first 100 bytes of an SQLite file are its header. With them overwritten the file is not
    // recognised as a database at all, though its length is unchanged.
    QTest::newRow("header overwritten") << Damage([](const QString& p) {
        QByteArray bytes = DamagedFile::read(p);
        bytes.replace(0, 100, QByteArray(100, 'x'));
        DamagedFile::write(p, bytes);
    }) << true << QString();
    // A check that cannot reach the file proves nothing about it.
    QTest::newRow("gone") << Damage([](const QString& p) { QFile::remove(p); }) << false << QString();
}

void TestIntegrityCheck::findsWhatIsDamaged()
{
    QFETCH(Damage, damage);
    QFETCH(bool, damaged);
    QFETCH(QString, found);
    DatabaseBuilder::create(path());
    damage(path());

    IntegrityCheck check(path());
    // Connected before start, so no signal can slip past the count.
    QSignalSpy finished(&check, &IntegrityCheck::finished);
    check.start();
    // After wait the result is already handed over, although no event loop has run in this thread;
    // the count, isDone and the report are checked right away.
    check.wait();
    QCOMPARE(finished.size(), 1);
    QVERIFY(check.isDone());
    QCOMPARE(check.isDamaged(), damaged);
    if (damaged)
        QVERIFY(!check.problem().isEmpty());
    QVERIFY2(check.problem().contains(found), qPrintable(check.problem()));
    // The result the thread posted is not handed over a second time.
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
}

// The prefix "dir:" asks for a folder instead of a file, and newest is a bare name that the test
// completes with the folder's path.
void TestIntegrityCheck::newestBackup_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("newest");
    QTest::newRow("no backup folder") << QStringList() << QString();
    QTest::newRow("one") << QStringList{"Korvelant-2026-03-20.mdb"}
                         << QStringLiteral("Korvelant-2026-03-20.mdb");
    // The newest stands in the middle, so neither the first nor the last of the list would pass.
    QTest::newRow("by the date in the name")
        << QStringList{"Korvelant-2025-12-31.mdb", "Korvelant-2026-03-02.mdb", "Korvelant-2026-01-15.mdb"}
        << QStringLiteral("Korvelant-2026-03-02.mdb");
    // Each rejected name breaks one part of the pattern: month 13, no date, something after the
    // extension, another base name, a month and day of one digit. Those with a later-looking date
    // would win if they were let through.
    QTest::newRow("other names are no backups")
        << QStringList{"Korvelant-2026-03-01.mdb",     "Korvelant-2026-13-01.mdb", "Korvelant-son.mdb",
                       "Korvelant-2026-03-05.mdb.tmp", "Diger-2026-03-09.mdb",     "Korvelant-2026-3-9.mdb"}
        << QStringLiteral("Korvelant-2026-03-01.mdb");
    QTest::newRow("a folder with a backup's name")
        << QStringList{"Korvelant-2026-03-01.mdb", "dir:Korvelant-2026-04-01.mdb"}
        << QStringLiteral("Korvelant-2026-03-01.mdb");
}

void TestIntegrityCheck::newestBackup()
{
    QFETCH(QStringList, files);
    QFETCH(QString, newest);
    const QDir folder(QDir(m_dir->path()).filePath(QStringLiteral("Yedek")));
    // Without files the folder is not even made, so the first row covers a missing folder and not
    // an empty one.
    if (!files.isEmpty())
        QVERIFY(QDir().mkpath(folder.path()));
    for (const QString& file : files) {
        // Skipping four characters turns "dir:Korvelant-2026-04-01.mdb" into the folder's name.
        if (file.startsWith(QLatin1String("dir:")))
            QVERIFY(folder.mkdir(file.mid(4)));
        else
            writeFileBytes(folder.filePath(file), "x");
    }
    // The files hold a single x and no database, so the choice rests on name and kind, not on
    // contents.
    QCOMPARE(IntegrityCheck::newestBackup(path()), newest.isEmpty() ? QString() : folder.filePath(newest));
}

void TestIntegrityCheck::messagePointsToTheNewestBackup()
{
    // No backup folder exists at this point, so the message has to say that no backup was found.
    const QString without = IntegrityCheck::damageMessage(path(), QStringLiteral("Page 9 is never used"));
    QVERIFY(without.contains(QStringLiteral("hasarlı")));
    QVERIFY(without.contains(path()));
    QVERIFY(without.contains(QStringLiteral("Page 9 is never used")));
    QVERIFY(without.contains(QStringLiteral("yedek bulunamadı")));

    const QDir folder(QDir(m_dir->path()).filePath(QStringLiteral("Yedek")));
    QVERIFY(QDir().mkpath(folder.path()));
    writeFileBytes(folder.filePath(QStringLiteral("Korvelant-2026-03-20.mdb")), "x");
    const QString with = IntegrityCheck::damageMessage(path(), QString());
    QVERIFY(with.contains(folder.filePath(QStringLiteral("Korvelant-2026-03-20.mdb"))));
    // The refusal takes only the database's path and must find the same backup by itself.
    QVERIFY(IntegrityCheck::refusalMessage(path()).contains(
        folder.filePath(QStringLiteral("Korvelant-2026-03-20.mdb"))));
    QVERIFY(IntegrityCheck::refusalMessage(path()).contains(QStringLiteral("yeniden başlatın")));
}

void TestIntegrityCheck::stoppingARunningCheckDoesNotWait()
{
    DatabaseBuilder::create(path());
    auto check = std::make_unique<IntegrityCheck>(path());
    // The spy keeps its own list, so it can still be asked after the check is destroyed.
    QSignalSpy finished(check.get(), &IntegrityCheck::finished);
    check->start();
    // No events are processed between start and this line, so the check is destroyed before its
    // result can be delivered. Processing events afterwards must not bring up a signal from it.
    check.reset();
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 0);
}

QTEST_GUILESS_MAIN(TestIntegrityCheck)
#include "TestIntegrityCheck.moc"
