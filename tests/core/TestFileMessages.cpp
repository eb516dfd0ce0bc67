// The files' messages: one Turkish message per cause. A CSV on a full disk, a settings file whose
// folder is missing or cannot be written, a damaged page that the tool's check must report as the
// program does, and a FIFO or a folder given where a backup or a database file belongs.
#include "DamagedFile.h"
#include "DbToolRun.h"
#include "FileFault.h"
#include "SettledAccounts.h"
#include "TempDatabase.h"

#include "settings/IniFile.h"
#include "takings/CsvExport.h"
#include "upkeep/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

// Each test function, and each data row of one, runs between its own init and cleanup, so a folder
// made read-only or a FIFO left by one row never reaches the next.
class TestFileMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init();
    void cleanup();
    void csvOnAFullDiskSaysTheDiskIsFull();
    void settingsFolderThatCannotBeWritten_data();
    void settingsFolderThatCannotBeWritten();
    void checkReportsADamagedPage();
    void whatIsNoFileGetsItsOwnMessage_data();
    void whatIsNoFileGetsItsOwnMessage();

private:
    std::unique_ptr<TempDatabase> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// SQLite is asked for by name because the backup, restore and copy rows hand the fixture's path to
// the tool as an ordinary file.
void TestFileMessages::init()
{
    m_fixture = std::make_unique<TempDatabase>(false, Schema::Engine::SQLite);
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestFileMessages::cleanup()
{
    m_fixture.reset();
    m_dir.reset();
}

// Fills a real file system instead of faking the error. 64 KiB shared by 3000 accounts leaves
// about 21 bytes for each, less than a CSV line with a date, a name and amounts needs, so the
// export runs out of room partway.
void TestFileMessages::csvOnAFullDiskSaysTheDiskIsFull()
{
    if (!runningAsRoot())
        QFAIL("this test must run as root: it mounts a small tmpfs to fill a real disk");
    // One transaction around the loop lets SQLite commit once instead of after each insert.
    Transaction transaction(m_fixture->db());
    for (int i = 0; i < 3000; ++i)
        SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 2), 125000, 100000, 25000,
                                QStringLiteral("Müşteri %1").arg(i));
    transaction.commit();
    const QString disk = m_dir->filePath("disk");
    QVERIFY(QDir().mkpath(disk));
    const QByteArray where = QFile::encodeName(disk);
    QVERIFY2(::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0,
             std::strerror(errno));
    // From the mount to the unmount there is no QVERIFY or QCOMPARE: a failing one returns from
    // the function at once and would leave the tmpfs mounted. The message is kept for later, and
    // stays empty if the export throws nothing, which fails the comparison below.
    QString message;
    try {
        CsvExport::writeFile(m_fixture->db(), QDate(2027, 3, 1), QDate(2027, 3, 31), disk + "/rapor.csv");
    } catch (const KorvelantError& e) {
        message = e.message();
    }
    // Listed while the tmpfs is still mounted. After the unmount the same path shows the empty
    // folder beneath it, and a leftover would go unseen. Hidden entries are included so that a
    // temporary file whose name starts with a dot counts too.
    const QStringList left = QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ::umount2(where.constData(), MNT_DETACH);
    QCOMPARE(message, QStringLiteral("Dosya yazılamadı: %1/rapor.csv (diskte yer kalmadı)").arg(disk));
    QCOMPARE(left, QStringList());
}

// The layout says what to set up at the folder's path, the cause is the end of the message
// expected for it. The last cause names no folder, so it has no %1.
void TestFileMessages::settingsFolderThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("cause"); // %1: the settings file's folder
    QTest::newRow("folder missing") << "missing" << "%1 klasörü yok";
    QTest::newRow("a file where the folder should be") << "file" << "%1 bir klasör değil";
    QTest::newRow("folder read-only") << "read-only" << "%1 klasörüne yazma izni yok";
    QTest::newRow("file read-only") << "file read-only" << "dosya salt okunur";
}

void TestFileMessages::settingsFolderThatCannotBeWritten()
{
    QFETCH(QString, layout);
    QFETCH(QString, cause);
    const QString folder = m_dir->filePath("ayarlar");
    const QString path = folder + "/Korvelant.INI";
    // A plain file takes the folder's name here, so the settings path has a parent that is no
    // directory. For "missing" neither branch runs and the path stays free.
    if (layout == "file") {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (layout != "missing") {
        QVERIFY(QDir().mkpath(folder));
    }
    // POSIX lets a rename replace a read-only file as long as its folder is writable, so this row
    // holds the save to respecting the file's own permission.
    if (layout == "file read-only") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    }
    // Read and execute without write: names in the folder can be looked up, but no file can be
    // created there.
    if (layout == "read-only")
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Loading comes before the try block, so a settings file that is not there must not make the
    // constructor throw. The value written gives save a change to put on disk; without one it
    // would have nothing to do.
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("Ayarlar"), QStringLiteral("Top"), 5);
    QString message;
    try {
        ini.save();
    } catch (const KorvelantError& e) {
        message = e.message();
    }
    // Write permission is restored before the comparison, which may return early, so that the
    // temporary folder can be deleted. Where the folder was never made the call just fails, and
    // its result is ignored.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // For "folder missing" the second line ends in the folder's path followed by "klasörü yok" and
    // the full stop. Both values go in with a single arg call, so a percent sign in the path is
    // not taken for a marker.
    QCOMPARE(message, QStringLiteral("Unable to write to %1\nAyarlar dosyası yazılamadı: %2.")
                          .arg(path, cause.arg(folder)));
}

void TestFileMessages::checkReportsADamagedPage()
{
    const QString path = m_dir->filePath("Hasarli.mdb");
    DatabaseBuilder::create(path);
    DamagedFile::addUnusedPage(path);
    QString out;
    QString err;
    QCOMPARE(runDbTool({"check", path}, &out, &err), 1);
    QVERIFY2(!out.contains(QStringLiteral("Sorun yok")), qPrintable(out));
    // The program's own sentence has to come first, and SQLite's finding about the unused page
    // after it.
    QVERIFY2(err.startsWith(QStringLiteral("Veritabanı dosyası hasarlı: %1\n").arg(path)) &&
                 err.contains(QStringLiteral("never used")),
             qPrintable(err));
    // A sound file still passes.
    const QString sound = m_dir->filePath("Saglam.mdb");
    DatabaseBuilder::create(sound);
    QCOMPARE(runDbTool({"check", sound}, &out, &err), 0);
    // The first run's output was shown to lack these words, so they can only come from the second
    // run.
    QVERIFY(out.contains(QStringLiteral("Sorun yok")));
}

// A command ending in "of" puts the odd thing on the reading side; the others put it where the
// tool would write.
void TestFileMessages::whatIsNoFileGetsItsOwnMessage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("backup onto a FIFO") << "backup" << "fifo" << "hedef bir FIFO (adlandırılmış boru)";
    QTest::newRow("backup of a folder") << "backup of" << "folder" << "kaynak bir klasör";
    QTest::newRow("backup of a FIFO") << "backup of" << "fifo" << "kaynak bir FIFO (adlandırılmış boru)";
    QTest::newRow("restore of a folder") << "restore of" << "folder" << "yedek bir klasör";
    QTest::newRow("restore of a FIFO") << "restore of" << "fifo" << "yedek bir FIFO (adlandırılmış boru)";
    QTest::newRow("restore onto a folder") << "restore" << "folder" << "hedef bir klasör";
    QTest::newRow("restore onto a FIFO") << "restore" << "fifo" << "hedef bir FIFO (adlandırılmış boru)";
    QTest::newRow("copy onto a FIFO") << "copy" << "fifo" << "Hedef bir FIFO (adlandırılmış boru)";
}

void TestFileMessages::whatIsNoFileGetsItsOwnMessage()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    const QString odd = m_dir->filePath("garip");
    // Opening a FIFO normally blocks until its other end is opened, so a tool that opened the path
    // before looking at its type would hang here instead of reporting.
    if (kind == "folder")
        QVERIFY(QDir().mkpath(odd));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
    // A real backup, so that in the "restore" rows the destination is the one thing wrong.
    const QString backup = m_dir->filePath("yedek.mdb");
    DatabaseBackup::copy(m_fixture->path(), backup);
    // Only named, never created: if the tool makes it before refusing the source, the listing
    // below changes.
    const QString target = m_dir->filePath("hedef.mdb");
    QStringList arguments;
    if (command == "backup")
        arguments = {"backup", m_fixture->path(), odd};
    else if (command == "backup of")
        arguments = {"backup", odd, target};
    else if (command == "restore of")
        arguments = {"restore", odd, target};
    else if (command == "restore")
        arguments = {"restore", backup, odd};
    else
        arguments = {"copy", m_fixture->path(), odd};
    // Taken once the setup is complete. QDir leaves FIFOs out unless QDir::System is given, so a
    // FIFO is in neither listing, but a plain file put in its place would appear as a new entry.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QString err;
    QCOMPARE(runDbTool(arguments, nullptr, &err), 1);
    QVERIFY2(err.contains(expected), qPrintable(err));
    // One line end means one message: the specific cause must not be followed by a general
    // failure.
    QCOMPARE(err.count('\n'), 1);
    // Nothing moved aside, nothing made.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QFileInfo(odd).isDir(), kind == "folder");
}

QTEST_GUILESS_MAIN(TestFileMessages)
#include "TestFileMessages.moc"
