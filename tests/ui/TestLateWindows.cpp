// The windows the first frame does not show come after it: once the main window's first frame is on
// screen, or at the first use of any of them, all together, in their order and bound to the others.
#include "GuiTestMain.h"
#include "ProgramFixture.h"
#include "WindowTestBase.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "accounts/TUrunEkle.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "app/BoardGrid.h"
#include "app/TAbout.h"
#include "app/TForm1.h"
#include "base/KorvelantError.h"
#include "report/TRapor.h"
#include "windows/LateWindow.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <optional>

class TestLateWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void onlyTheFirstFrameIsMadeBeforeIt();
    void theOthersComeAfterTheFirstFrameWithoutTakingTheKeyboard();
    void firstUseMakesThemAllInOrderAndBound();
    void aMinimizedStartMakesThemAtOnce();
    void aWindowThatFailsIsTriedAgainAtTheNextUse();

private:
    std::optional<WindowTestBase> m_env;
};

namespace {

QStringList madeWindows()
{
    QStringList made;
    auto note = [&made](QWidget* window, const char* name) {
        if (window)
            made << QString::fromLatin1(name);
    };
    note(Baslat.existing(), "Baslat");
    note(Bitir.existing(), "Bitir");
    note(Rapor.existing(), "Rapor");
    note(About.existing(), "About");
    note(Tanimlar1.existing(), "Tanimlar1");
    note(UrunEkle.existing(), "UrunEkle");
    return made;
}

const QStringList LateOnes = {"Baslat", "Bitir", "Rapor", "About", "Tanimlar1", "UrunEkle"};

// Runs the event loop until the late windows are made, a bounded number of rounds.
void runUntilMade()
{
    for (int round = 0; round < 50 && LateWindows::pending(); ++round)
        QCoreApplication::processEvents();
}

} // namespace

void TestLateWindows::init()
{
    m_env.emplace();
}

void TestLateWindows::cleanup()
{
    m_env.reset();
}

void TestLateWindows::onlyTheFirstFrameIsMadeBeforeIt()
{
    ProgramFixture fixture;
    fixture.start();
    QVERIFY(Form1 && Ayarlar);
    QVERIFY(LateWindows::pending());
    QCOMPARE(madeWindows(), QStringList());
    // The main window works on the settings record from the start.
    QVERIFY(Ayarlar->ADOTable1->isOpen());
}

void TestLateWindows::theOthersComeAfterTheFirstFrameWithoutTakingTheKeyboard()
{
    ProgramFixture fixture;
    fixture.start();
    fixture.show();
    QApplication::setActiveWindow(Form1);
    QWidget* focusBefore = QApplication::focusWidget();
    QCOMPARE(focusBefore, static_cast<QWidget*>(Form1->StringGrid1));

    runUntilMade();
    QCOMPARE(madeWindows(), LateOnes);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
    QCOMPARE(QApplication::focusWidget(), focusBefore);
    for (QWidget* window :
         {static_cast<QWidget*>(Baslat), static_cast<QWidget*>(Bitir), static_cast<QWidget*>(Rapor),
          static_cast<QWidget*>(About), static_cast<QWidget*>(Tanimlar1), static_cast<QWidget*>(UrunEkle)})
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));

    // The keyboard path still reaches them: F8 opens the definitions window.
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F8);
    QVERIFY(Tanimlar1->isVisible());
}

void TestLateWindows::firstUseMakesThemAllInOrderAndBound()
{
    ProgramFixture fixture;
    fixture.start();
    // The report command before the first frame: every late window comes, in its order.
    Form1->SpeedButton3Click();
    QCOMPARE(madeWindows(), LateOnes);
    QVERIFY(!LateWindows::pending());
    QVERIFY(Rapor->isVisible());
    QStringList order;
    for (QObject* child : Form1->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isWindow() && child != Form1->PopupMenu1)
            order << widget->objectName();
    }
    QCOMPARE(order, QStringList{"Ayarlar"} + LateOnes);
    // Bound to the others: the open dialog offers the definitions window's computers.
    QCOMPARE(Tanimlar1->Table1->table().name, QStringLiteral("Bilgisayar"));
    QVERIFY(Tanimlar1->Table1->isOpen() && Tanimlar1->Table2->isOpen() && Rapor->Table1->isOpen());
    Rapor->hide();
    // Seen again after the first frame, nothing is made twice.
    TRapor* report = Rapor;
    fixture.show();
    runUntilMade();
    QCOMPARE(static_cast<TRapor*>(Rapor), report);
}

void TestLateWindows::aMinimizedStartMakesThemAtOnce()
{
    ProgramFixture fixture;
    QFile ini(fixture.settingsPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Ayarlar]\r\nMaxDurum=2\r\n");
    ini.close();
    fixture.start();
    fixture.show();
    QVERIFY(Form1->isMinimized());
    runUntilMade();
    QCOMPARE(madeWindows(), LateOnes);
}

void TestLateWindows::aWindowThatFailsIsTriedAgainAtTheNextUse()
{
    ProgramFixture fixture;
    fixture.start();
    // The definitions window cannot read its tariffs: the windows made before it go again.
    // A connection of the test's own, past the engine's checks of the tables.
    auto rename = [&fixture](const char* from, const char* to) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rename"));
            db.setDatabaseName(fixture.databasePath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"")
                                   .arg(QLatin1String(from), QLatin1String(to))));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rename"));
    };
    rename("Ucretler", "UcretlerYok");
    QVERIFY_THROWS_EXCEPTION(KorvelantError, (void)Baslat.get());
    QCOMPARE(madeWindows(), QStringList());
    QVERIFY(LateWindows::pending());

    rename("UcretlerYok", "Ucretler");
    QVERIFY(Baslat);
    QCOMPARE(madeWindows(), LateOnes);
    QVERIFY(Tanimlar1->Table2->isOpen());
}

KORVELANT_GUI_TEST_MAIN(TestLateWindows)
#include "TestLateWindows.moc"
