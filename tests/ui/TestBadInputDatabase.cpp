// The real program started on a database file it cannot use: it shows one error box that says
// what is wrong with which file, ends without a main window, and leaves the file and its folder
// exactly as they were.
#include "FileFault.h"

#include "store/Database.h"
#include "upkeep/DatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs statements on the file through a connection of the test's own, then closes it.
void change(const QString& path, const QStringList& statements)
{
    // The handles live in an inner block because Qt wants no QSqlDatabase or QSqlQuery of a
    // connection left when removeDatabase() runs; with one still alive it warns that the
    // connection is in use.
    const QString name = QStringLiteral("bad-input");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString& sql : statements)
            QVERIFY2(query.exec(sql), qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QByteArray oldAccessHeader()
{
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end: 4 bytes, 15 for the name with its spaces, and a closing zero make 20. Zeros then fill
    // it up to 2048.
    QByteArray head("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    head.append(QByteArray(2048 - head.size(), '\x00'));
    return head;
}

QByteArray garbage()
{
    QByteArray bytes;
    // A xorshift generator with a fixed start value, so the bytes are the same in all runs and a
    // failure can be repeated. The start value must not be 0, since shifting and xoring 0 gives 0
    // again.
    quint32 x = 2463534242u;
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes.append(char(x & 0xFF));
    }
    return bytes;
}

} // namespace

class TestBadInputDatabase : public QObject
{
    Q_OBJECT

private slots:
    void startRefusesTheFile_data();
    void startRefusesTheFile();
};

// The fault text picks the branch of startRefusesTheFile() that prepares the file. A new row needs
// its own branch there: a text that none of them knows gets an undamaged database.
void TestBadInputDatabase::startRefusesTheFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // %1: the file's full path, %2: its folder
    QTest::addColumn<bool>("exact");      // otherwise the message begins so

    QTest::newRow("missing") << "missing"
                             << "Veritabanı dosyası bulunamadı: %1" << true;
    QTest::newRow("zero length") << "empty"
                                 << "Veritabanı dosyası boş, bir SQLite veritabanı değil: %1" << true;
    QTest::newRow("garbage") << "garbage"
                             << "%1 bir SQLite veritabanı değil." << true;
    QTest::newRow("old Access header")
        << "access"
        << "%1 eski biçimde bir Access (Jet) veritabanı; bu program o biçimi açamaz." << true;
    QTest::newRow("a folder of that name") << "folder"
                                           << "Veritabanı bir dosya değil: %1" << true;
    QTest::newRow("cut short") << "cut"
                               << "Veritabanı" << false;
    QTest::newRow("locked by another program") << "locked"
                                               << "Veritabanı kilitli: %1 (" << false;
    QTest::newRow("read-only") << "read-only"
                               << "Veritabanı dosyası salt okunur: %1" << true;
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "Veritabanının klasörü salt okunur: %2 (%1)" << true;
    QTest::newRow("lacking a table") << "no table"
                                     << "%1 içinde 'Ucretler' tablosu yok." << true;
    QTest::newRow("lacking a column") << "no column"
                                      << "%1 içinde 'Hesap' tablosunun 'DakLim' sütunu yok." << true;
    QTest::newRow("no Ayarlar record") << "no record"
                                       << "%1 içinde 'Ayarlar' tablosunda kayıt yok." << true;
}

void TestBadInputDatabase::startRefusesTheFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, exact);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A level below the temporary folder, so that it can be made read-only and have its entries
    // compared, while the folder above stays writable and out of the comparison.
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("cafe"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(Database::fileName());

    if (fault == QLatin1String("empty"))
        writeFileBytes(path, QByteArray());
    else if (fault == QLatin1String("garbage"))
        writeFileBytes(path, garbage());
    else if (fault == QLatin1String("access"))
        writeFileBytes(path, oldAccessHeader());
    else if (fault == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (fault != QLatin1String("missing")) {
        // The locked and read-only rows keep this database whole; their fault is added after the
        // snapshots below.
        DatabaseBuilder::create(path, true);
        // 1536 bytes still hold the 100-byte header of an SQLite file, so the start of the file
        // looks right and only what follows is gone.
        if (fault == QLatin1String("cut"))
            QVERIFY(QFile::resize(path, 1024 + 512));
        if (fault == QLatin1String("no table"))
            change(path, {QStringLiteral("drop table Ucretler")});
        if (fault == QLatin1String("no column"))
            change(path, {QStringLiteral("alter table Hesap drop column DakLim")});
        if (fault == QLatin1String("no record"))
            change(path, {QStringLiteral("delete from Ayarlar")});
    }
    // A failed QVERIFY in change() returns from change() alone, so the test has to ask whether the
    // preparation worked before it goes on.
    if (QTest::currentTestFailed())
        return;

    // Read before the lock is taken, because reading opens and closes the file and on POSIX
    // systems that would release this process's lock on it.
    const QByteArray bytesBefore = fileBytes(path);
    const QStringList entriesBefore = folderEntries(folder);

    // Another program holds the write lock for as long as the program runs. Nothing of this process
    // may open the file meanwhile: closing any handle on it would drop the lock.
    QSqlDatabase locker;
    if (fault == QLatin1String("locked")) {
        locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(path);
        QVERIFY(locker.open());
        QSqlQuery lock(locker);
        // "exclusive" takes the lock at once; a plain "begin" would take none until the first read
        // or write.
        QVERIFY2(lock.exec(QStringLiteral("begin exclusive")), qPrintable(lock.lastError().text()));
    }
    if (fault == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The file itself stays writable here, but nothing can be created beside it, such as the
    // journal SQLite needs for a write.
    if (fault == QLatin1String("read-only folder"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    QProcess process;
    // No argument names the database; the working directory is what leads the program to it.
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=false")); // message boxes only
    // Whatever is put in the runtime folder lands outside the folder whose entries are compared.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVELANT_TEST_LAUNCHER), {});
    QVERIFY(process.waitForStarted());
    // A main window would keep the event loop, and so the process, running: that is a failure.
    const bool ended = process.waitForFinished(120000);
    if (!ended)
        process.kill();

    // Lock and permissions are undone before the first check, since a failing check returns from
    // the function and would skip the clean-up.
    if (locker.isOpen()) {
        QSqlQuery(locker).exec(QStringLiteral("rollback"));
        locker.close();
    }
    // The handle is emptied first so that the connection is no longer in use. In rows without a
    // lock the name is unknown and the removal does nothing.
    locker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    const QStringList entriesAfter = folderEntries(folder);
    // The owner needs the write permission back for QTemporaryDir to delete the file inside.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY2(ended, "the program went on after its start failed");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    // One error box, naming the file.
    const QString shown = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // Both values go in with one call, so a percent sign in the path is not taken for a
    // placeholder. For "read-only folder" the folder comes first and the file follows in brackets.
    const QString expected = message.arg(path, folder);
    if (exact)
        QCOMPARE(shown, expected);
    else
        QVERIFY2(shown.startsWith(expected) && !shown.contains(QLatin1Char('\n')), qPrintable(shown));
    // Needed for the rows compared by their beginning: for "cut short" that is one word, which
    // does not tell the file.
    QVERIFY2(shown.contains(path), qPrintable(shown));

    // Nothing written, nothing made, nothing left behind.
    QCOMPARE(fileBytes(path), bytesBefore);
    QCOMPARE(entriesAfter, entriesBefore);
}

QTEST_MAIN(TestBadInputDatabase)
#include "TestBadInputDatabase.moc"
