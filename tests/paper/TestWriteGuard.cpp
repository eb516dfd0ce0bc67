// No export, backup, copy or restore of the database tool writes to a file of the database that is
// open: the file, its log, its shared-memory index or a journal beside it, named as they are, in
// another spelling, or through a symbolic or a hard link. Each is refused with a Turkish message
// and leaves every file of the database as it was.
#include "DbTool.h"
#include "ReportCommand.h"
#include "SettledAccounts.h"
#include "TempDatabase.h"

#include "store/DatabaseFiles.h"
#include "upkeep/DatabaseBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<yok>");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestWriteGuard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandsRefuseTheOpenDatabasesFiles_data();
    void commandsRefuseTheOpenDatabasesFiles();
    void aDatabaseHeldByAnotherProgramIsRefusedThroughAHardLink();
    void anOrdinaryFileIsStillWritten();

private:
    // The target a row names: a file of the open database reached one way or another.
    QString target(const QString& how);
    int run(const QString& command, const QString& target, QString* err);

    std::unique_ptr<TempDatabase> m_fixture;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    QString m_backup;
};

void TestWriteGuard::init()
{
    m_fixture = std::make_unique<TempDatabase>(false, Schema::Engine::SQLite);
    // A write leaves the log and its index beside the open file.
    SettledAccounts::insert(m_fixture->db(), QDate(2027, 3, 2), 125000, 100000, 25000, QStringLiteral("Çiğdem"));
    QVERIFY(QFile::exists(m_fixture->path() + "-wal"));
    QVERIFY(QFile::exists(m_fixture->path() + "-shm"));
    m_elsewhere = std::make_unique<QTemporaryDir>();
    m_backup = QDir(m_elsewhere->path()).filePath("yedek.mdb");
    DatabaseBackup::copy(m_fixture->path(), m_backup);
}

void TestWriteGuard::cleanup()
{
    m_fixture.reset();
    m_elsewhere.reset();
}

QString TestWriteGuard::target(const QString& how)
{
    const QString db = m_fixture->path();
    const QString folder = QFileInfo(db).absolutePath();
    if (how == "file")
        return db;
    if (how == "log" || how == "index" || how == "journal")
        return db + (how == "log" ? "-wal" : how == "index" ? "-shm" : "-journal");
    if (how == "other spelling")
        return folder + "/../" + QFileInfo(folder).fileName() + "/./" + QFileInfo(db).fileName();
    const QString link = QDir(m_elsewhere->path()).filePath("bag-" + QString(how).replace(' ', '-'));
    const QString of = how.endsWith("log") ? db + "-wal" : how.endsWith("index") ? db + "-shm" : db;
    if (how.startsWith("symlink"))
        QFile::link(of, link);
    else
        ::link(QFile::encodeName(of).constData(), QFile::encodeName(link).constData());
    return link;
}

int TestWriteGuard::run(const QString& command, const QString& target, QString* err)
{
    QString o;
    QString e;
    QTextStream out(&o);
    QTextStream errors(&e);
    const QString db = m_fixture->path();
    int code = -1;
    if (command == "report --csv" || command == "report --pdf")
        code = ReportCommand::run({db, "--from", "2027-03-01", "--to", "2027-03-31", command.mid(7), target,
                                   "--force"},
                                  out, errors);
    else if (command == "backup")
        code = DbTool::run({"backup", db, target}, out, errors);
    else if (command == "copy")
        code = DbTool::run({"copy", db, target}, out, errors);
    else if (command == "restore")
        code = DbTool::run({"restore", m_backup, target}, out, errors);
    out.flush();
    errors.flush();
    *err = e;
    return code;
}

void TestWriteGuard::commandsRefuseTheOpenDatabasesFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("how");
    for (const char* command : {"report --csv", "report --pdf", "backup", "copy", "restore"}) {
        for (const char* how : {"file", "log", "index", "journal", "other spelling", "symlink", "symlink to log",
                                "hard link", "hard link to log", "hard link to index"})
            QTest::addRow("%s onto %s", command, how) << QString(command) << QString(how);
    }
}

void TestWriteGuard::commandsRefuseTheOpenDatabasesFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, how);
    const QString db = m_fixture->path();
    const QString where = target(how);
    const QByteArray file = digest(db);
    const QByteArray log = digest(db + "-wal");
    const QStringList before = QDir(QFileInfo(db).absolutePath()).entryList(QDir::Files | QDir::Hidden);

    QString err;
    QCOMPARE(run(command, where, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("veritabanının")) && err.contains(QStringLiteral("yazılmaz")),
             qPrintable(err));
    QCOMPARE(digest(db), file);
    QCOMPARE(digest(db + "-wal"), log);
    QCOMPARE(QDir(QFileInfo(db).absolutePath()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(SettledAccounts::count(m_fixture->db()), 1);
}

void TestWriteGuard::aDatabaseHeldByAnotherProgramIsRefusedThroughAHardLink()
{
    // Another database, open in a program of its own; the tool reports on the fixture.
    QTemporaryDir other;
    const QString held = QDir(other.path()).filePath("Kasa.mdb");
    DatabaseBuilder::create(held);
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only system calls: the file held open as a program holds its database.
        const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
        const char result = fd >= 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &result, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char result = 0;
    QCOMPARE(::read(ready[0], &result, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(result, 'y');
    const QString link = QDir(m_elsewhere->path()).filePath("rapor.csv");
    QCOMPARE(::link(QFile::encodeName(held).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray before = digest(held);

    QString err;
    const int code = run("report --csv", link, &err);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QCOMPARE(code, 1);
    QVERIFY2(err.contains(QStringLiteral("kullanımdaki bir veritabanının dosyası")), qPrintable(err));
    QCOMPARE(digest(held), before);
    // Once no program has it, it is a file like any other.
    QCOMPARE(DatabaseFiles::writeRefusal(link), QString());
}

void TestWriteGuard::anOrdinaryFileIsStillWritten()
{
    const QString beside = QFileInfo(m_fixture->path()).absoluteDir().filePath("Korvelant.mdb.csv");
    QString err;
    QCOMPARE(run("report --csv", beside, &err), 0);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY(QFile::exists(beside));
    QCOMPARE(run("backup", QDir(m_elsewhere->path()).filePath("ikinci.mdb"), &err), 0);
}

QTEST_MAIN(TestWriteGuard)
#include "TestWriteGuard.moc"
