// The day's copy of a program that keeps running: made at the first metering pass of a new day,
// into the second folder of the settings file too; a second folder that is missing or full warns
// once a day, and copies dated after today once a run, never once a pass.
#include "FileFault.h"
#include "GuiTestMain.h"
#include "ProgramFixture.h"
#include "WindowTestBase.h"
#include "dbwidgets/MessageBox.h"
#include "settings/IniFile.h"
#include "upkeep/DailyBackupJob.h"
#include "upkeep/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>

// Each test keeps its own ProgramFixture as a local variable, while the clock comes from m_env.
// Time moves only by setting that clock and ticking the program, so midnight is crossed without
// waiting. startProgram() has to run before passes(), which reads m_fixture.
class TestDailyBackups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void programRunningPastMidnightMakesTheNewDaysCopy();
    void secondFolderGetsEachDaysCopy();
    void missingSecondFolderWarnsOnceADay();
    void fullSecondFolderSaysSo();
    void copiesDatedAfterTodayAreWarnedOfOnce();

private:
    // Starts the program on fixture with one open account and the clock at start, and lets the
    // start's copy finish.
    void startProgram(ProgramFixture& fixture, const QDateTime& start);
    // Ticks through a few whole passes, each followed by whatever copy it started.
    void passes(int count);
    void setSecondFolder(ProgramFixture& fixture, const QString& folder);
    static QStringList copies(const QString& folder);

    // Optional so that init() can build a new environment for each test and cleanup() can end it.
    std::optional<WindowTestBase> m_env;
    // Not owned: it points at the running test's local fixture, which is already gone when
    // cleanup() clears the pointer.
    ProgramFixture* m_fixture = nullptr;
};

void TestDailyBackups::init()
{
    m_env.emplace(QDateTime(QDate(2026, 3, 21), QTime(23, 59, 45)));
}

void TestDailyBackups::cleanup()
{
    m_env.reset();
    m_fixture = nullptr;
}

QStringList TestDailyBackups::copies(const QString& folder)
{
    // Sorting by name puts the dated copies in day order, so tests can compare with a literal
    // list. A folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void TestDailyBackups::setSecondFolder(ProgramFixture& fixture, const QString& folder)
{
    // The tests call this before startProgram(), so the folder is in the settings file when the
    // program starts.
    IniFile ini(fixture.settingsPath());
    ini.writeString(QStringLiteral("Yedek"), QStringLiteral("Klasor"), folder);
    QVERIFY(ini.save());
}

void TestDailyBackups::startProgram(ProgramFixture& fixture, const QDateTime& start)
{
    // Set first, because passes() below finds the backup job through it.
    m_fixture = &fixture;
    m_env->clock.set(start);
    fixture.addAccount(QStringLiteral("Ali"), QStringLiteral("23:30:00"), 1500000,
                       start.date().toString(Qt::ISODate));
    fixture.start();
    fixture.show();
    // Messages of the start itself are dropped here, so whatever a test finds later comes from the
    // copy or the passes.
    MessageBox::shown().clear();
    fixture.program().startDailyBackup();
    // With a count of 0 nothing ticks; the call only waits for the copy and delivers posted
    // events.
    passes(0);
}

void TestDailyBackups::passes(int count)
{
    for (int i = 0; i < count; ++i)
        Form1->Timer1Timer(); // one open account: each tick ends a pass
    // The wait comes once, after the last tick, and is skipped while there is no job.
    if (DailyBackupJob* job = m_fixture->program().dailyBackup())
        job->wait();
    // Events posted to this thread are delivered before the caller looks at the messages or the
    // folder.
    QCoreApplication::sendPostedEvents();
}

void TestDailyBackups::programRunningPastMidnightMakesTheNewDaysCopy()
{
    ProgramFixture fixture;
    startProgram(fixture, QDateTime(QDate(2026, 3, 21), QTime(23, 59, 45)));
    const QString folder = DatabaseBackup::dailyFolder(fixture.databasePath());
    QCOMPARE(copies(folder), QStringList{"Korvelant-2026-03-21.mdb"});
    passes(5);
    QCOMPARE(copies(folder), QStringList{"Korvelant-2026-03-21.mdb"});

    // Twenty seconds after the start time, but on the next date: a single pass must now add a
    // copy, where five passes on the 21st added none.
    m_env->clock.set(QDateTime(QDate(2026, 3, 22), QTime(0, 0, 5)));
    passes(1);
    QCOMPARE(copies(folder), (QStringList{"Korvelant-2026-03-21.mdb", "Korvelant-2026-03-22.mdb"}));
    // The new copy is examined as a database, not just found by its name.
    QCOMPARE(DatabaseBackup::quickCheck(QDir(folder).filePath("Korvelant-2026-03-22.mdb")), QString());
    // Later passes of the day start no other copy.
    passes(5);
    QVERIFY(!fixture.program().dailyBackup()->isRunning());
    QCOMPARE(copies(folder).size(), 2);
    QCOMPARE(MessageBox::shown(), QStringList());
}

void TestDailyBackups::secondFolderGetsEachDaysCopy()
{
    ProgramFixture fixture;
    QTemporaryDir stick;
    setSecondFolder(fixture, stick.path());
    startProgram(fixture, QDateTime(QDate(2026, 3, 21), QTime(23, 59, 45)));
    QCOMPARE(copies(stick.path()), QStringList{"Korvelant-2026-03-21.mdb"});
    m_env->clock.set(QDateTime(QDate(2026, 3, 22), QTime(0, 0, 5)));
    passes(1);
    QCOMPARE(copies(stick.path()), (QStringList{"Korvelant-2026-03-21.mdb", "Korvelant-2026-03-22.mdb"}));
    QCOMPARE(DatabaseBackup::quickCheck(QDir(stick.path()).filePath("Korvelant-2026-03-22.mdb")), QString());
    QCOMPARE(MessageBox::shown(), QStringList());
}

void TestDailyBackups::missingSecondFolderWarnsOnceADay()
{
    ProgramFixture fixture;
    QTemporaryDir media;
    // The parent folder exists but USB inside it is never created, like a drive that is not
    // plugged in.
    const QString stick = QDir(media.path()).filePath("USB");
    setSecondFolder(fixture, stick);
    startProgram(fixture, QDateTime(QDate(2026, 3, 21), QTime(23, 59, 45)));
    passes(20);
    // One message for the start's copy and twenty passes together. A mismatch returns here, so
    // index 0 exists below.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown()[0].contains(stick) && MessageBox::shown()[0].contains(QStringLiteral("klasör yok")),
             qPrintable(MessageBox::shown()[0]));
    // The day's copy is beside the database all the same, and no mount point is made on that disk.
    QCOMPARE(copies(DatabaseBackup::dailyFolder(fixture.databasePath())), QStringList{"Korvelant-2026-03-21.mdb"});
    QVERIFY(!QFileInfo::exists(stick));

    m_env->clock.set(QDateTime(QDate(2026, 3, 22), QTime(0, 0, 5)));
    passes(20);
    // Twenty more passes on the 22nd add one message, giving 2 in all.
    QCOMPARE(MessageBox::shown().size(), 2);
}

void TestDailyBackups::fullSecondFolderSaysSo()
{
    if (!runningAsRoot())
        QFAIL("this test must run as root: it mounts a small tmpfs as a full second folder");
    QTemporaryDir stick;
    const QByteArray where = QFile::encodeName(stick.path());
    // An 8 KB file system is mounted over the temporary folder, too small for the database copy.
    // Mounting needs root, hence the check above.
    QVERIFY2(::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k,mode=0700") == 0,
             std::strerror(errno));
    {
        // The inner block destroys the fixture before the folder is unmounted.
        ProgramFixture fixture;
        setSecondFolder(fixture, stick.path());
        startProgram(fixture, QDateTime(QDate(2026, 3, 21), QTime(23, 59, 45)));
        passes(5);
        const QStringList shown = MessageBox::shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("diskte yer kalmadı")), qPrintable(shown[0]));
        // The failed copy must leave no partial file behind.
        QCOMPARE(copies(stick.path()), QStringList());
    }
    ::umount2(where.constData(), MNT_DETACH);
}

void TestDailyBackups::copiesDatedAfterTodayAreWarnedOfOnce()
{
    ProgramFixture fixture;
    const QString folder = DatabaseBackup::dailyFolder(fixture.databasePath());
    // The program has not run yet, so the test makes the daily folder itself.
    QVERIFY(QDir().mkpath(folder));
    // Gives copies dated 1, 2 and 3 September 2026, all later than both March days used below.
    for (int i = 0; i < 3; ++i)
        DatabaseBackup::copy(fixture.databasePath(),
                             QDir(folder).filePath(DatabaseBackup::dailyFileName(QDate(2026, 9, 1).addDays(i))));
    startProgram(fixture, QDateTime(QDate(2026, 3, 21), QTime(23, 59, 45)));
    // Three such copies still give a single message.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown()[0].contains(QStringLiteral("bugünden (21.03.2026) sonraki")),
             qPrintable(MessageBox::shown()[0]));
    // Looks for one name instead of comparing the list, since the September files are in the
    // folder too.
    QVERIFY(copies(folder).contains("Korvelant-2026-03-21.mdb"));
    m_env->clock.set(QDateTime(QDate(2026, 3, 22), QTime(0, 0, 5)));
    passes(3);
    QVERIFY(copies(folder).contains("Korvelant-2026-03-22.mdb"));
    // The count stays at 1 on the new day as well, unlike the warning for a missing second folder,
    // which returns each day.
    QCOMPARE(MessageBox::shown().size(), 1);
}

KORVELANT_GUI_TEST_MAIN(TestDailyBackups)
#include "TestDailyBackups.moc"
