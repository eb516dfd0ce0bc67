// What keeps the takings in the whole program: deletions in the report and definitions windows
// journaled, the journal added to an older file at start-up, one program per database, and the
// day's backup started beside the board.
#include "GuiTestMain.h"
#include "KeyTyping.h"
#include "ProgramFixture.h"

#include "WindowTestBase.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/Money.h"
#include "board/Sounds.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBNavigator.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "store/DatabaseLock.h"
#include "upkeep/DailyBackupJob.h"
#include "upkeep/DatabaseBackup.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <optional>

using KeyTyping::pressKey;

// The tests run the whole program on a database made by ProgramFixture, act on its windows through
// their globals, then read the tables or the folder to see what was kept. Rows and damage go in
// before start(), and the globals are used only once the windows exist. All tests share the manual
// clock in m_env, set to the same moment before each one; it decides which sales the report shows
// and which date a backup carries. A backup is checked only after startDailyBackup() and
// finishBackup(), in that order.
class TestKeepingTakings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reportDeletionIsJournaledWithThePersonInCharge();
    void reportDeletionRefusedByTheJournalShowsWhy();
    void definitionsDeletionsAreJournaled();
    void olderFileGetsTheJournalOnStart_data();
    void olderFileGetsTheJournalOnStart();
    void secondProgramOnTheSameDatabaseTouchesNothing();
    void dailyBackupOncePerDay();
    void failedDailyBackupWarnsOnceAndIsTriedAgain();

private:
    static QStringList folderEntries(const QString& folder);
    static void finishBackup(Program& program);

    // Optional, so that init() can build a new environment for each test and cleanup() can end it.
    std::optional<WindowTestBase> m_env;
};

void TestKeepingTakings::init()
{
    m_env.emplace();
    m_env->clock.set(QDateTime(QDate(2026, 3, 21), QTime(15, 20, 30)));
}

void TestKeepingTakings::cleanup()
{
    m_env.reset();
}

// Hidden files and folders are listed too, in name order, so equal lists mean that no entry was
// added or removed. Contents are not compared.
QStringList TestKeepingTakings::folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The copy's thread is joined and its result delivered; no timer is waited for.
void TestKeepingTakings::finishBackup(Program& program)
{
    if (program.dailyBackup())
        program.dailyBackup()->wait();
    // Only after the wait: events sent earlier could miss a result the thread had not posted yet,
    // and with it a warning.
    QCoreApplication::sendPostedEvents();
}

namespace {

// Makes the report apply its date range again, so totals changed by a deletion appear. Rapor must
// exist, so call it after start().
void activateReport()
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Rapor, &activation);
}

// Writes the row straight into the table, with the amount received equal to the fee, so nothing is
// left owing.
void addSettled(ProgramFixture& fixture, const QString& tarih, const QString& user, qint64 ucret)
{
    fixture.insert("Rapor", {{"Tarih", tarih}, {"Kullanici", user}, {"Ucret", ucret}, {"Alinan", ucret}});
}

QList<QVariantMap> journal(ProgramFixture& fixture)
{
    return fixture.rows("Gunluk");
}

} // namespace

void TestKeepingTakings::reportDeletionIsJournaledWithThePersonInCharge()
{
    ProgramFixture fixture;
    addSettled(fixture, "2026-03-21", "Ali", Money::fromWhole(25000));
    addSettled(fixture, "2026-03-21", "Veli", Money::fromWhole(35000));
    addSettled(fixture, "2026-03-20", "Dün", Money::fromWhole(1000));
    fixture.start();
    fixture.show();
    activateReport();
    QCOMPARE(Rapor->panelText(1), QString()); // nothing deleted yet
    // Two of the three sales: the one of 20 March is outside the range the report opens with.
    QCOMPARE(Rapor->panelText(7), QStringLiteral("2 Kayıt"));

    // The person in charge as the settings window holds it, not yet saved.
    Ayarlar->ADOTable1->edit();
    Ayarlar->ADOTable1->field("Yetkili").setString("Zeynep");
    // Read before the deletion, because the journal entry is compared with this row's Kod once the
    // row is gone.
    const QVariantMap veli = fixture.rows("Rapor")[1];
    // Moved on from 15:20:30, so the entry's time shows when the deletion was made, not when the
    // program started.
    m_env->clock.set(QDateTime(QDate(2026, 3, 21), QTime(16, 0, 5)));
    pressKey(Rapor->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(MessageBox::shown(), QStringList{"Kaydı silmek istiyor musunuz?"});
    QCOMPARE(fixture.rows("Rapor").size(), 2);

    const QList<QVariantMap> entries = journal(fixture);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].value("Zaman").toString(), QStringLiteral("2026-03-21 16:00:05"));
    QCOMPARE(entries[0].value("Tablo").toString(), QStringLiteral("Rapor"));
    QCOMPARE(entries[0].value("Anahtar"), veli.value("Kod"));
    QCOMPARE(entries[0].value("Yetkili").toString(), QStringLiteral("Zeynep"));
    // The deleted record itself is kept as JSON text, so the entry still tells whose sale it was.
    QVERIFY(entries[0].value("Kayit").toString().contains(QStringLiteral("\"Kullanici\":\"Veli\"")));

    // Shown with the totals, when the range is next applied.
    QCOMPARE(Rapor->panelText(1), QString());
    pressKey(Rapor->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    activateReport();
    // Veli's 35.000 and Ali's 25.000 make 60.000.
    QCOMPARE(Rapor->panelText(1), QStringLiteral("Silinen: 2 satış, 60.000 TL"));
    // With no sales left the count is blank, not 0; the leading space remains.
    QCOMPARE(Rapor->panelText(7), QStringLiteral(" Kayıt"));
    Rapor->DateTimePicker1->setDate(QDate(2026, 3, 20));
    Rapor->DateTimePicker2->setDate(QDate(2026, 3, 20));
    // The sale of 20 March was not deleted, and both deletions were made on the 21st, so this
    // range has none to show. Changing the dates is enough; no activation is needed.
    QCOMPARE(Rapor->panelText(1), QString());
}

void TestKeepingTakings::reportDeletionRefusedByTheJournalShowsWhy()
{
    ProgramFixture fixture;
    addSettled(fixture, "2026-03-21", "Ali", Money::fromWhole(25000));
    {
        // The block closes this connection before the program starts on the same file.
        Database db(fixture.databasePath());
        QSqlQuery query(db.connection());
        // The trigger aborts each insert into the journal with its own text, which stands in for a
        // write failure without filling a disk.
        QVERIFY(query.exec(
            "CREATE TRIGGER dolu BEFORE INSERT ON Gunluk BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    }
    fixture.start();
    fixture.show();
    activateReport();
    const QList<QVariantMap> before = fixture.rows("Rapor");
    pressKey(Rapor->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);

    // The question comes first, then the reason for the failure, which carries SQLite's own error
    // text.
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY2(MessageBox::shown()[1].startsWith("Kayıt silinmedi: silme kaydı günlüğe yazılamadı"),
             qPrintable(MessageBox::shown()[1]));
    QVERIFY(MessageBox::shown()[1].contains("disk dolu"));
    // Whole rows are compared, not just their number: a sale may go only if its journal entry is
    // written.
    QCOMPARE(fixture.rows("Rapor"), before);
    QCOMPARE(journal(fixture).size(), 0);
    // The window's own dataset must keep the record too, not only the table.
    QCOMPARE(Rapor->Table1->recordCount(), 1);
}

void TestKeepingTakings::definitionsDeletionsAreJournaled()
{
    // These fixture rows are 5 computers and 2 tariffs: one deletion from each leaves the 4 and 1
    // checked at the end.
    ProgramFixture fixture(true);
    fixture.start();
    fixture.show();
    const QVariantMap computer = fixture.rows("Bilgisayar").first();
    const QVariantMap tariff = fixture.rows("Ucretler").first();
    // Puts the cursor on the record read above, so the keys in the journal can be compared with
    // it.
    Tanimlar1->Table1->first();
    Tanimlar1->DBNavigator1->button("Delete")->click();
    Tanimlar1->Table2->first();
    // The tariff goes by keyboard and the computer by the navigator's button, so both ways of
    // deleting are covered.
    pressKey(Tanimlar1->DBGrid2, Qt::Key_Delete, Qt::ControlModifier);

    const QList<QVariantMap> entries = journal(fixture);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].value("Tablo").toString(), QStringLiteral("Bilgisayar"));
    QCOMPARE(entries[0].value("Anahtar"), computer.value("Kod"));
    QCOMPARE(entries[1].value("Tablo").toString(), QStringLiteral("Ucretler"));
    QCOMPARE(entries[1].value("Anahtar"), tariff.value("No"));
    QCOMPARE(entries[1].value("Ucret"), tariff.value("Ucret"));
    QCOMPARE(entries[1].value("Yetkili").toString(), QStringLiteral("Yönetici"));
    QCOMPARE(fixture.rows("Bilgisayar").size(), 4);
    QCOMPARE(fixture.rows("Ucretler").size(), 1);
}

void TestKeepingTakings::olderFileGetsTheJournalOnStart_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("starts");
    QTest::newRow("sound") << QString() << true;
    QTest::newRow("a column missing") << "alter table Ayarlar drop column Ses" << false;
}

void TestKeepingTakings::olderFileGetsTheJournalOnStart()
{
    QFETCH(QString, damage);
    QFETCH(bool, starts);
    ProgramFixture fixture;
    addSettled(fixture, "2026-03-21", "Ali", Money::fromWhole(25000));
    const QList<QVariantMap> report = fixture.rows("Rapor");
    {
        Database db(fixture.databasePath());
        QSqlQuery query(db.connection());
        // The triggers go before their table: SQLite drops a table's triggers with it, and
        // dropping them afterwards would fail the check.
        for (const char* sql : {"DROP TRIGGER GunlukDegismez", "DROP TRIGGER GunlukSilinmez",
                                "DROP TABLE Gunluk", "PRAGMA user_version = 1"})
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        if (!damage.isEmpty())
            QVERIFY(query.exec(damage));
    }
    // Read past the store, which would refuse the damaged file.
    auto versionAndJournal = [&] {
        // Gives the schema version and the number of objects named Gunluk, so (1, 0) is the older
        // file and (Schema::Version, 1) the upgraded one.
        QPair<int, int> result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "look");
            db.setDatabaseName(fixture.databasePath());
            db.open();
            QSqlQuery query(db);
            query.exec("PRAGMA user_version");
            query.next();
            result.first = query.value(0).toInt();
            query.exec("select count(*) from sqlite_master where name = 'Gunluk'");
            query.next();
            result.second = query.value(0).toInt();
        }
        // Qt wants no database or query object still using a connection when it is removed, hence
        // the inner block above.
        QSqlDatabase::removeDatabase("look");
        return result;
    };

    bool started = true;
    try {
        fixture.start();
    } catch (const KorvelantError&) {
        started = false;
    }
    QCOMPARE(started, starts);
    if (!starts) {
        // A start that failed its checks leaves the file as it was.
        fixture.program().destroyWindows();
        // Neither the version nor the journal may be there in part: a refused file must not look
        // upgraded.
        QCOMPARE(versionAndJournal(), qMakePair(1, 0));
        return;
    }
    QCOMPARE(versionAndJournal(), qMakePair(Schema::Version, 1));
    QCOMPARE(fixture.rows("Rapor"), report);
    // check() returns a list of problems, so an empty one means the upgraded file has the expected
    // structure.
    QCOMPARE(DatabaseBuilder::check(fixture.databasePath()), QStringList());
}

void TestKeepingTakings::secondProgramOnTheSameDatabaseTouchesNothing()
{
    ProgramFixture fixture;
    fixture.start();
    fixture.show();
    TForm1* first = Form1;
    // Listed while the first program runs, so files it keeps open are in both lists and only
    // traces of the second would differ.
    const QStringList entries = folderEntries(fixture.folder());

    // The second program has its own settings file in the same folder, so writing it would also
    // show in the listing.
    Program second(fixture.databasePath(), QDir(fixture.folder()).filePath("Ikinci.INI"));
    try {
        second.createWindows();
        QFAIL("a second program started on the same database");
    } catch (const KorvelantError& error) {
        QCOMPARE(error.message(), Program::inUseMessage(fixture.databasePath()));
        QVERIFY(error.message().contains(QStringLiteral("başka bir Korvelant tarafından kullanılıyor")));
    }
    // Cleaning up after the refused start must leave the first program's window and lock alone, as
    // the next checks show.
    second.destroyWindows();
    QCOMPARE(Form1, first);
    QVERIFY(Form1->Table1->isOpen());
    QCOMPARE(folderEntries(fixture.folder()), entries);
    QVERIFY(DatabaseLock(fixture.databasePath()).inUse());

    // Once the first has ended, the database is free again.
    fixture.program().destroyWindows();
    // This temporary takes the lock itself and gives it up at the end of the statement, so the
    // second program can start on the next line.
    QCOMPARE(DatabaseLock(fixture.databasePath()).state(), DatabaseLock::State::Held);
    second.createWindows();
    QVERIFY(Form1 && Form1 != nullptr);
    second.destroyWindows();
}

void TestKeepingTakings::dailyBackupOncePerDay()
{
    ProgramFixture fixture;
    addSettled(fixture, "2026-03-21", "Ali", Money::fromWhole(25000));
    fixture.start();
    fixture.show();
    fixture.program().startDailyBackup();
    finishBackup(fixture.program());
    const QString copy = QDir(fixture.folder()).filePath("Yedek/Korvelant-2026-03-21.mdb");
    QVERIFY(QFile::exists(copy));
    // The finished copy must be the only entry, with no temporary file left beside it.
    QCOMPARE(folderEntries(QDir(fixture.folder()).filePath("Yedek")),
             QStringList{"Korvelant-2026-03-21.mdb"});
    QCOMPARE(DatabaseBackup::quickCheck(copy), QString());
    QCOMPARE(DatabaseBuilder::check(copy), QStringList());
    // A rewritten copy would keep its name, so its file time is noted to show that the second
    // start left it alone.
    const QDateTime made = QFileInfo(copy).lastModified();
    fixture.program().destroyWindows();

    // A second start the same day makes none; the next day's first start does.
    fixture.start();
    fixture.program().startDailyBackup();
    // The job exists, but today's copy is already there, so no thread is running.
    QVERIFY(!fixture.program().dailyBackup()->isRunning());
    finishBackup(fixture.program());
    QCOMPARE(QFileInfo(copy).lastModified(), made);
    fixture.program().destroyWindows();
    // From 15:20:30 to 08:00 is under 17 hours: a new calendar day calls for a backup, not 24
    // hours gone by.
    m_env->clock.set(QDateTime(QDate(2026, 3, 22), QTime(8, 0)));
    fixture.start();
    fixture.program().startDailyBackup();
    finishBackup(fixture.program());
    QCOMPARE(folderEntries(QDir(fixture.folder()).filePath("Yedek")),
             (QStringList{"Korvelant-2026-03-21.mdb", "Korvelant-2026-03-22.mdb"}));
    // Successful and skipped backups are silent; messages about other things are not counted.
    QCOMPARE(MessageBox::shown().filter("yedek", Qt::CaseInsensitive), QStringList());
}

void TestKeepingTakings::failedDailyBackupWarnsOnceAndIsTriedAgain()
{
    ProgramFixture fixture;
    // A file where the folder should be: the copy cannot be made.
    const QString folder = QDir(fixture.folder()).filePath("Yedek");
    {
        // Opening it for writing creates an empty file, which stays after the block and keeps a
        // folder of that name from being made.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    fixture.start();
    fixture.show();
    MessageBox::shown().clear();
    fixture.program().startDailyBackup();
    finishBackup(fixture.program());
    const QStringList warnings = MessageBox::shown();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].startsWith("Günlük yedek alınamadı"), qPrintable(warnings[0]));
    // The failed backup must not stop the program: the board's table is still open.
    QVERIFY(Form1->Table1->isOpen());
    fixture.program().destroyWindows();

    // The clock has not moved, so the next start is on the same day; the failed attempt must not
    // count as that day's backup.
    QVERIFY(QFile::remove(folder));
    fixture.start();
    fixture.program().startDailyBackup();
    finishBackup(fixture.program());
    // The same single warning as before: the successful second attempt adds no message.
    QCOMPARE(MessageBox::shown(), warnings);
    QVERIFY(QFile::exists(QDir(folder).filePath("Korvelant-2026-03-21.mdb")));
}

KORVELANT_GUI_TEST_MAIN(TestKeepingTakings)
#include "TestKeepingTakings.moc"
