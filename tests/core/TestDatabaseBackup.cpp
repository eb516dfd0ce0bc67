// Whole copies of the database: the day's backup and the thirty kept, a copy made while accounts are
// settled beside it, restoring one, and the lock that keeps one program per database.
#include "AccountFixture.h"
#include "DbToolRun.h"
#include "FileFault.h"
#include "TableRows.h"

#include "store/DatabaseLock.h"
#include "upkeep/DailyBackupJob.h"
#include "upkeep/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QTest>
#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>

// Each test builds its own TempDatabase or AccountFixture, so the tests share no file and need no
// order among themselves. Copies are judged from the finished file: rowsOf opens it on a separate
// connection, and entries lists whole folders, so a stray temporary file counts as a failure as
// much as a missing row does.
class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private slots:
    // The default locale holds for the whole process, so code that formats by it gets Turkish
    // rules in every test, while the expected file names and stored dates stay fixed.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void copyIsASoundWholeCopy();
    void copyRefusesAnExistingFile();
    void failedCopyLeavesNothing_data();
    void failedCopyLeavesNothing();
    void dailyOnceADay();
    void thirtyFirstRemovesTheOldestOnly();
    void copyWhileAccountsAreSettledIsConsistent();
    void restorePutsTheCopyInPlaceAndKeepsTheOldFile();
    void restoreLeavesARecordInTheJournal();
    void restoreRefusesWhatIsNoSoundDatabase_data();
    void restoreRefusesWhatIsNoSoundDatabase();
    void restoreAndInitRefuseADatabaseInUse();
    void lockOfAKilledProgramIsNoObstacle();
    void backupAndRestoreCommands();

private:
    // Hidden files and subfolders are listed too, so a left-over temporary file or an empty folder
    // cannot go unnoticed. A folder that does not exist gives an empty list.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // Every row of a table of a file, read on a connection of its own.
    static QList<QVariantMap> rowsOf(const QString& path, const QString& table);
};

QList<QVariantMap> TestDatabaseBackup::rowsOf(const QString& path, const QString& table)
{
    // The result lives outside the inner block because the QSqlDatabase handle must be destroyed
    // before removeDatabase; Qt warns that the connection is still in use otherwise. The
    // connection name is fixed, so two reads must not overlap.
    QList<QVariantMap> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows-of");
        db.setDatabaseName(path);
        if (!db.open())
            throw KorvelantError(db.lastError().text());
        result = TableRows::read(db, table);
    }
    QSqlDatabase::removeDatabase("rows-of");
    return result;
}

void TestDatabaseBackup::copyIsASoundWholeCopy()
{
    TempDatabase temp(true);
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Gülşen"}, {"Ucret", qint64(125000)}});
    const QString dest = QDir(temp.folder()).filePath("kopya.mdb");
    // The source stays open and has writes still in its WAL.
    DatabaseBackup::copy(temp.path(), dest);

    // Both checks report what is wrong, so an empty string and an empty list mean that the copy
    // passed.
    QCOMPARE(DatabaseBackup::quickCheck(dest), QString());
    QCOMPARE(DatabaseBuilder::check(dest), QStringList());
    for (const char* table : {"Rapor", "Bilgisayar", "Ucretler", "Ayarlar", "Gunluk"})
        QCOMPARE(rowsOf(dest, table), temp.rows(table));
    // One file of its own, nothing left under the temporary name.
    QVERIFY(!QFile::exists(dest + ".tmp"));
    // With no WAL file beside the copy, the rows compared above can only have come from the copy
    // itself.
    QVERIFY(!QFile::exists(dest + "-wal"));
    QFile file(dest);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte 18 of the SQLite header is the write version: 1 for a rollback journal, 2 for WAL. A
    // copy marked 2 would get -wal and -shm files beside it as soon as it is opened.
    const QByteArray header = file.read(20);
    QCOMPARE(int(header.at(18)), 1); // rollback journal, not WAL
}

void TestDatabaseBackup::copyRefusesAnExistingFile()
{
    TempDatabase temp;
    const QString dest = QDir(temp.folder()).filePath("kopya.mdb");
    // Plain text serves as well as a database here: the refusal must depend on the file being
    // there, not on what it holds.
    writeFileBytes(dest, "precious");
    QVERIFY_THROWS_EXCEPTION(KorvelantError, DatabaseBackup::copy(temp.path(), dest));
    QCOMPARE(fileBytes(dest), QByteArray("precious"));
}

void TestDatabaseBackup::failedCopyLeavesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("folder missing") << "folder missing";
    QTest::newRow("source missing") << "source missing";
}

void TestDatabaseBackup::failedCopyLeavesNothing()
{
    QFETCH(QString, fault);
    TempDatabase temp(true);
    // Enough data to outgrow the limit of 16,384 bytes set below: 200 names of 40 two-byte letters
    // take 16,000 bytes, and 200 dates of 10 characters add 2,000 more, before any overhead of the
    // file format.
    for (int i = 0; i < 200; ++i)
        temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", QString(40, QChar(u'ş'))}});
    // The target is a folder apart from the source's, so it starts empty and the source's own
    // files cannot disturb the check at the end.
    QTemporaryDir target;
    QString dest = QDir(target.path()).filePath("kopya.mdb");
    QString source = temp.path();
    // Held by pointer because the limit applies to one of the three rows only and has to end
    // before the function does.
    std::unique_ptr<FileSizeLimit> limit;
    if (fault == "disk full")
        limit = std::make_unique<FileSizeLimit>(16 * 1024);
    else if (fault == "folder missing")
        dest = QDir(target.path()).filePath("yok/kopya.mdb");
    else
        source = QDir(target.path()).filePath("yok.mdb");
    // All three faults must surface as a KorvelantError with the same opening words; an exception
    // of another type would escape this handler and fail the test.
    try {
        DatabaseBackup::copy(source, dest);
        QFAIL("the copy was made");
    } catch (const KorvelantError& error) {
        QVERIFY2(error.message().startsWith("Yedek alınamadı"), qPrintable(error.message()));
    }
    // Lifted as soon as the copy has failed, so the limit covers no more than the work under test.
    limit.reset();
    // This covers more than the half-made copy: the missing folder "yok" must not have been
    // created, nor an empty "yok.mdb", which SQLite makes when it opens a missing file for writing
    // in its default mode.
    QCOMPARE(entries(target.path()), QStringList());
}

void TestDatabaseBackup::dailyOnceADay()
{
    TempDatabase temp;
    const QDate day(2026, 3, 21);
    // Whether a copy is due depends on the day passed in, not on the system's date: it is due
    // before the first copy, not due after it, and due again for the day that follows.
    QVERIFY(DatabaseBackup::isDailyDue(temp.path(), day));
    const QString made = DatabaseBackup::makeDaily(temp.path(), day);
    QCOMPARE(made, QDir(temp.folder()).filePath("Yedek/Korvelant-2026-03-21.mdb"));
    QVERIFY(!DatabaseBackup::isDailyDue(temp.path(), day));
    // A second call for the same day answers with an empty path, and the unchanged modification
    // time shows that the first copy was not written again.
    const QDateTime stamp = QFileInfo(made).lastModified();
    QCOMPARE(DatabaseBackup::makeDaily(temp.path(), day), QString());
    QCOMPARE(QFileInfo(made).lastModified(), stamp);
    QVERIFY(DatabaseBackup::isDailyDue(temp.path(), day.addDays(1)));

    // The job does the same on a thread of its own and says when it is done.
    DailyBackupJob job;
    // The starting value differs from the empty string, so a signal that never came can be told
    // from one that carried no path. A failed comparison inside the lambda returns from the lambda
    // alone and leaves "none" here, which then fails the last check too.
    QString reported = "none";
    connect(&job, &DailyBackupJob::finished, [&](const QString& path, const QString& error) {
        QCOMPARE(error, QString());
        reported = path;
    });
    // start answers false when the day already has its copy and no work begins; the next day's
    // call is the one that runs.
    QVERIFY(!job.start(temp.path(), day));
    QVERIFY(job.start(temp.path(), day.addDays(1)));
    // No event loop runs in this test. After the thread has ended, sendPostedEvents delivers what
    // was queued for this thread, so the report is in before it is compared.
    job.wait();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(reported, QDir(temp.folder()).filePath("Yedek/Korvelant-2026-03-22.mdb"));
}

void TestDatabaseBackup::thirtyFirstRemovesTheOldestOnly()
{
    TempDatabase temp;
    // February 2026 has 28 days, so the thirty copies run from 1 February to 2 March, and the one
    // added later, first.addDays(30), is 3 March.
    const QDate first(2026, 2, 1);
    for (int i = 0; i < DatabaseBackup::Kept; ++i)
        DatabaseBackup::makeDaily(temp.path(), first.addDays(i));
    const QString folder = DatabaseBackup::dailyFolder(temp.path());
    QCOMPARE(entries(folder).size(), 30);
    // What is not a daily copy of ours stays, whatever its name; a half-made copy goes.
    const QStringList foreign{"Korvelant-2020-01-01.mdb.bak", "Korvelant-2020-13-45.mdb", "benim.mdb",
                              "korvelant-2020-01-01.mdb"};
    // Each name misses the daily pattern in one way: a further ending, month 13, another name, a
    // small first letter. Three of them carry the year 2020, so a clean-up that went by name order
    // or loose matching would take them for the oldest copies.
    for (const QString& name : foreign)
        writeFileBytes(QDir(folder).filePath(name), "not ours");
    writeFileBytes(QDir(folder).filePath("Korvelant-2026-01-01.mdb.tmp"), "half");

    DatabaseBackup::makeDaily(temp.path(), first.addDays(30));
    QStringList expected = foreign;
    // Counting from 1 leaves out 1 February and takes in 3 March, which makes thirty daily names
    // again beside the four foreign ones.
    for (int i = 1; i <= 30; ++i)
        expected << DatabaseBackup::dailyFileName(first.addDays(i));
    // Both lists go through the same sort, because the order QDir gives need not be that of
    // QStringList::sort when capital and small letters mix.
    expected.sort();
    QStringList found = entries(folder);
    found.sort();
    QCOMPARE(found, expected);
    QVERIFY(!QFile::exists(QDir(folder).filePath("Korvelant-2026-02-01.mdb")));
}

void TestDatabaseBackup::copyWhileAccountsAreSettledIsConsistent()
{
    AccountFixture f;
    // Years of takings, so the copy takes a while beside the board.
    f.db.begin();
    // The number in each name keeps all 5000 distinct, which the count of different users at the
    // end relies on. Repeating the name four times makes the file larger.
    for (int i = 0; i < 5000; ++i)
        f.sql("insert into Rapor (Tarih, Kullanici, Ucret) values ('2020-01-01', ?, 10000)",
              {QStringLiteral("Eski müşteri %1 ").arg(i).repeated(4)});
    f.db.commit();
    f.rapor->refresh();
    // The accounts are named 000 to 199, so none shares a name with another or with the old
    // customers.
    for (int i = 0; i < 200; ++i)
        f.open(QStringLiteral("Müşteri %1").arg(i, 3, 10, QChar('0')), QStringLiteral("09:00:00"));
    // The clock stands two and a half hours past the 09:00:00 given to the accounts, so there is
    // time to charge for when they are closed.
    f.clock.set(QDateTime(f.clock.now().date(), QTime(11, 30, 0)));
    // Settles whatever account stands in the first row. The board is reloaded each time because a
    // settled account leaves it and the next one moves up; the key and fee that beginClose works
    // out are handed on to settleAccount unchanged.
    auto settleNext = [&] {
        f.reloadBoard();
        f.board.SelectedRow = 1;
        const AccountFlow::Closing closing = AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
        AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);
    };
    for (int i = 0; i < 20; ++i)
        settleNext();
    // Taken before the job starts: the 5000 old rows and the 20 just settled. Whatever moment the
    // copy shows, these 5020 must be in it unchanged.
    const QList<QVariantMap> settledAtStart = f.temp.rows("Rapor");

    DailyBackupJob job;
    QVERIFY(job.start(f.temp.path(), QDate(2026, 3, 21)));
    // The board goes on: priced and settled while the copy is made.
    int settled = 20;
    // At least 100 accounts are settled after the job starts, even if the copy ends early, and
    // settling goes on while it runs. The bound of 200 is the number of accounts opened; past it
    // the first row would be empty.
    while (settled < 200 && (job.isRunning() || settled < 120)) {
        f.reloadBoard();
        // The fees are worked out and dropped, as when the board is merely shown. Rows count from
        // 1, while the array behind them counts from 0.
        for (int row = 1; row <= f.board.OpenCount; ++row)
            AccountFlow::closingFee(f.board.rows[row - 1], 1, f.clock.now());
        settleNext();
        ++settled;
    }
    job.wait();

    const QString copy = QDir(f.temp.folder()).filePath("Yedek/Korvelant-2026-03-21.mdb");
    QCOMPARE(DatabaseBackup::quickCheck(copy), QString());
    {
        // SQLite's integrity_check also compares indexes with their tables, which its quick_check
        // leaves out. The block ends the query and the handle before the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "integrity");
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("PRAGMA integrity_check") && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
    }
    QSqlDatabase::removeDatabase("integrity");
    const QList<QVariantMap> open = rowsOf(copy, "Hesap");
    const QList<QVariantMap> report = rowsOf(copy, "Rapor");
    // One state of the file: every account either still open or settled, none twice or lost.
    QCOMPARE(open.size() + report.size(), 5200);
    // Settling moves an account from Hesap to Rapor. After 60 settlements, for example, 140 are
    // open and 5060 reported, again 5200 together. The sum alone would miss one account lost and
    // another doubled; counting different names catches that.
    QSet<QString> users;
    for (const QVariantMap& row : open + report)
        users.insert(row.value("Kullanici").toString());
    QCOMPARE(users.size(), 5200);
    // Rows are compared as JSON text because a QVariantMap cannot be put in a QSet as it is.
    // QJsonObject keeps its keys sorted, so equal rows give equal text.
    QSet<QString> copied;
    for (const QVariantMap& row : report)
        copied.insert(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(row)).toJson()));
    for (const QVariantMap& row : settledAtStart)
        QVERIFY2(copied.contains(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(row)).toJson())),
                 qPrintable(row.value("Kullanici").toString()));
}

void TestDatabaseBackup::restorePutsTheCopyInPlaceAndKeepsTheOldFile()
{
    TempDatabase temp;
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Yedekte"}});
    const QString backup = DatabaseBackup::makeDaily(temp.path(), QDate(2026, 3, 21));
    // Written after the backup, so this row tells the two files apart: the replaced file must have
    // both rows, the restored one only the first.
    temp.insert("Rapor", {{"Tarih", "2024-03-15"}, {"Kullanici", "Sonradan"}});
    const QList<QVariantMap> later = temp.rows("Rapor");
    // The file under this connection is about to be replaced, so the connection is closed first
    // and opened again only after the restore.
    temp.closeConnection();

    const QString kept =
        DatabaseBackup::restore(backup, temp.path(), QDateTime(QDate(2026, 3, 22), QTime(9, 5, 1)));
    // The name of the kept file comes from the time passed to restore: 09:05:01 becomes 090501.
    QCOMPARE(kept, QDir(temp.folder()).filePath("Korvelant-eski-2026-03-22-090501.mdb"));
    QCOMPARE(rowsOf(kept, "Rapor"), later);
    QCOMPARE(rowsOf(temp.path(), "Rapor").size(), 1);
    QCOMPARE(rowsOf(temp.path(), "Rapor").first().value("Kullanici").toString(), QStringLiteral("Yedekte"));
    QCOMPARE(DatabaseBuilder::check(temp.path()), QStringList());
    // The restored file opens in the store as the program opens it.
    temp.reopen();
    QCOMPARE(temp.count("Rapor"), 1);
}

// The restored file's journal says what happened and what was replaced; the replaced file keeps its
// own journal, which the tool lists by --file.
void TestDatabaseBackup::restoreLeavesARecordInTheJournal()
{
    AccountFixture f;
    f.temp.insert("Rapor", {{"Tarih", "2026-03-20"}, {"Kullanici", "Yedekte"}});
    const QString backup = DatabaseBackup::makeDaily(f.temp.path(), QDate(2026, 3, 21));
    f.temp.insert("Rapor", {{"Tarih", "2026-03-21"}, {"Kullanici", "Sonradan"}});
    f.temp.insert("Rapor", {{"Tarih", "2026-03-21"}, {"Kullanici", "Silinen"}, {"Ucret", qint64(250000)}});
    // The rows above went in through the fixture's database helper, not this dataset, so it is
    // refreshed before the row is looked up.
    f.rapor->refresh();
    QVERIFY(f.rapor->locate("Kullanici", QStringLiteral("Silinen")));
    // Set before the deletion, because this is the time the replaced file's journal must show for
    // it further down.
    f.clock.set(QDateTime(QDate(2026, 3, 21), QTime(22, 0)));
    f.rapor->remove();
    f.rapor->close();
    f.hesap->close();
    f.temp.closeConnection();

    f.clock.set(QDateTime(QDate(2026, 3, 22), QTime(9, 5, 1)));
    const QString kept = DatabaseBackup::restore(backup, f.temp.path(), f.clock.now());
    // One entry only: the deletion came after the backup, so its entry stayed behind in the
    // replaced file, and what is left is the record of the restore itself.
    const QList<QVariantMap> journal = rowsOf(f.temp.path(), "Gunluk");
    QCOMPARE(journal.size(), 1);
    QCOMPARE(journal.first().value("Zaman").toString(), QStringLiteral("2026-03-22 09:05:01"));
    QCOMPARE(journal.first().value("Tablo").toString(), QStringLiteral("Geri yükleme"));
    const QJsonObject record = QJsonDocument::fromJson(journal.first().value("Kayit").toByteArray()).object();
    QCOMPARE(record.value("Yedek").toString(), backup);
    QCOMPARE(record.value("Degistirilen").toString(), kept);
    // The counts describe the replaced file, not the restored one. Three rows had gone into its
    // Rapor and one was deleted, which leaves 2; its journal held the one entry for that deletion.
    QCOMPARE(record.value("Kayitlar").toObject().value("Rapor").toInteger(), 2);
    QCOMPARE(record.value("Kayitlar").toObject().value("Gunluk").toInteger(), 1);

    QString out;
    QCOMPARE(runDbTool({"journal", f.temp.path()}, &out), 0);
    // Passing both paths to one arg call fills them in together, so a percent sign in the first
    // path cannot be taken for a place marker.
    QCOMPARE(out, QStringLiteral("2026-03-22 09:05:01  yedekten geri yüklendi: %1; yetkili: Yönetici;"
                                 " değiştirilen dosya %2 (Hesap: 0 kayıt, Rapor: 2 kayıt, Ayarlar: 1 kayıt,"
                                 " Bilgisayar: 0 kayıt, Ucretler: 0 kayıt, Gunluk: 1 kayıt)\n")
                      .arg(backup, kept));
    QCOMPARE(runDbTool({"journal", "--file", kept}, &out), 0);
    QVERIFY2(out.startsWith(QStringLiteral("2026-03-21 22:00:00  Rapor tablosundan silindi")),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Kullanici: Silinen")), qPrintable(out));
    QCOMPARE(DatabaseBuilder::check(f.temp.path()), QStringList());
}

void TestDatabaseBackup::restoreRefusesWhatIsNoSoundDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("text") << "text";
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("damaged") << "damaged";
}

void TestDatabaseBackup::restoreRefusesWhatIsNoSoundDatabase()
{
    QFETCH(QString, kind);
    TempDatabase temp;
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Kalır"}});
    temp.closeConnection();
    // Read after the connection is closed: SQLite then folds the WAL into the main file, so these
    // bytes are complete and can be compared at the end.
    const QByteArray before = fileBytes(temp.path());
    QTemporaryDir other;
    const QString backup = QDir(other.path()).filePath("yedek.mdb");
    // For "missing" no branch applies, and the backup path names a file that was never made.
    if (kind == "text") {
        writeFileBytes(backup, "Top=1\r\n");
    } else if (kind == "foreign") {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            QSqlQuery(db).exec("create table Liste (Ad TEXT)");
        }
        QSqlDatabase::removeDatabase("foreign");
    } else if (kind == "damaged") {
        // Starts from a sound copy and overwrites every seventh byte from 4096 on. The beginning
        // with the SQLite header stays whole, so the file still passes for a database until its
        // pages are examined.
        DatabaseBackup::copy(temp.path(), backup);
        QByteArray bytes = fileBytes(backup);
        for (int i = 4096; i < bytes.size(); i += 7)
            bytes[i] = char(0xA5);
        writeFileBytes(backup, bytes);
    }
    try {
        DatabaseBackup::restore(backup, temp.path(), QDateTime(QDate(2026, 3, 22), QTime(9, 0)));
        QFAIL("restored");
    } catch (const KorvelantError& error) {
        QVERIFY2(error.message().startsWith("Geri yüklenmedi"), qPrintable(error.message()));
    }
    // The folder must hold the database alone: no kept old file, no half-restored one, no WAL. A
    // refusal has to come before anything is moved.
    QCOMPARE(entries(temp.folder()), QStringList{"Korvelant.mdb"});
    QCOMPARE(fileBytes(temp.path()), before);
}

void TestDatabaseBackup::restoreAndInitRefuseADatabaseInUse()
{
    TempDatabase temp;
    const QString backup = DatabaseBackup::makeDaily(temp.path(), QDate(2026, 3, 21));
    // Stays held until the end of the function. A second DatabaseLock is refused even within the
    // same process, and the temporary that asks is gone by the end of its statement.
    const DatabaseLock program(temp.path());
    QCOMPARE(program.state(), DatabaseLock::State::Held);
    QVERIFY(DatabaseLock(temp.path()).inUse());

    QString err;
    QCOMPARE(runDbTool({"restore", backup, temp.path()}, nullptr, &err), 1);
    QVERIFY2(err.contains("kullanımda"), qPrintable(err));
    // The new file does not exist yet and is still refused, because the lock is on the folder and
    // not on one file.
    const QString fresh = QDir(temp.folder()).filePath("Yeni.mdb");
    QCOMPARE(runDbTool({"init", fresh}, nullptr, &err), 1);
    QVERIFY2(err.contains("kullanımda"), qPrintable(err));
    // Yeni.mdb must not appear. The -shm and -wal files belong to the connection that temp still
    // has open. The parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(entries(temp.folder()),
             (QStringList{"Korvelant.mdb", "Korvelant.mdb-shm", "Korvelant.mdb-wal", "Yedek"}));
    // A copy may be taken while the program runs.
    QCOMPARE(runDbTool({"backup", temp.path(), QDir(temp.folder()).filePath("elle.mdb")}), 0);
}

void TestDatabaseBackup::lockOfAKilledProgramIsNoObstacle()
{
    TempDatabase temp;
    // Encoded before the fork, since the child may not allocate memory or call Qt.
    const QByteArray folder = QFile::encodeName(temp.folder());
    // The pipe tells the parent when the child has tried for the lock; without it the parent could
    // look before the child had got that far.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only system calls here: the child holds the lock as the program does, then waits.
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        const char result = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &result, 1);
        // The child must never return from here, or it would run the rest of the test as a second
        // process.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // The parent has closed its own writing end, so if the child dies before it answers, the read
    // returns 0 and fails the comparison instead of waiting for ever.
    char result = 0;
    QCOMPARE(::read(ready[0], &result, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(result, 'y');
    QVERIFY(DatabaseLock(temp.path()).inUse());

    // SIGKILL leaves the child no chance to release anything; the kernel closes its descriptor,
    // and the flock goes with it.
    QCOMPARE(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting makes sure that the child is really gone before the lock is asked for again.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(DatabaseLock(temp.path()).state(), DatabaseLock::State::Held);
}

void TestDatabaseBackup::backupAndRestoreCommands()
{
    TempDatabase temp;
    temp.insert("Rapor", {{"Tarih", "2024-03-14"}, {"Kullanici", "Ali"}});
    QTemporaryDir dest;
    QString out;
    QString err;
    const QString copy = QDir(dest.path()).filePath("elle.mdb");
    QCOMPARE(runDbTool({"backup", temp.path(), copy}, &out), 0);
    QCOMPARE(out, QStringLiteral("Yedek alındı: %1\n").arg(copy));
    QCOMPARE(rowsOf(copy, "Rapor").size(), 1);
    // Exit code 1 stands for a command that was understood but refused; the malformed calls at the
    // end give 2.
    QCOMPARE(runDbTool({"backup", temp.path(), copy}, nullptr, &err), 1); // never over a file
    QVERIFY(err.contains("üzerine yazılmaz"));
    // Into a folder, under the day's name.
    Clock::setInstance(nullptr);
    // A folder as destination gets the daily name, worked out here from the system's date.
    const QString daily = QDir(dest.path()).filePath(DatabaseBackup::dailyFileName(QDate::currentDate()));
    QCOMPARE(runDbTool({"backup", temp.path(), dest.path()}, &out), 0);
    QVERIFY(QFile::exists(daily));

    temp.closeConnection();
    QCOMPARE(runDbTool({"restore", copy, temp.path()}, &out, &err), 0);
    QVERIFY2(out.contains("Değiştirilen dosya saklandı: ") && out.contains("Geri yüklendi: "),
             qPrintable(out));
    QCOMPARE(rowsOf(temp.path(), "Rapor").size(), 1);

    // The malformed calls are a missing path, one path too many, an unknown option and an empty
    // path.
    for (const QStringList& bad :
         {QStringList{"backup"}, QStringList{"backup", "a", "b", "c"}, QStringList{"restore"},
          QStringList{"restore", "--force", "a"}, QStringList{"backup", ""}})
        QCOMPARE(runDbTool(bad, nullptr, &err), 2);
}

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "TestDatabaseBackup.moc"
