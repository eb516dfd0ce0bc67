// Start-up: the seven windows in their order, the application object's error box, and a start
// that fails.
#include "GuiTestMain.h"
#include "settings/IniFile.h"
#include "ProgramFixture.h"

#include "WindowTestBase.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "app/KorvelantApplication.h"
#include "app/Program.h"
#include "app/TAbout.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "board/MeteringCycle.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "windows/PanelStatusBar.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <optional>

// Checks how the program comes up and how it survives errors. Most tests that need the whole
// program build a ProgramFixture, whose start() creates the windows and whose show() brings up the
// main one; another runs the real executable as a separate process. The error tests throw from
// handlers and look in MessageBox::shown() for the text: a click's error is there at once, a
// timer's after posted events have run. The window globals such as Form1 are shared state, so a
// fixture lives inside one test and is gone before cleanup() drops the environment.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void applicationTitle();
    void windowsAreCreatedInOrder();
    void datasetsOpenAsTheirWindowsAreCreated();
    void missingDatabaseFailsWithoutWindows();
    void realProgramWithoutDatabase();
    void errorInAHandlerIsShownAndTheProgramGoesOn();
    void errorInATickIsShownOnceTheTickHasReturned();
    void failingSaveInATickIsShownOnceAndMeteringGoesOn();

private:
    // Optional so that each test gets a new environment, with its own clock and message list,
    // built in init() and destroyed in cleanup().
    std::optional<WindowTestBase> m_env;
};

void TestStartup::init()
{
    m_env.emplace();
}

void TestStartup::cleanup()
{
    m_env.reset();
}

void TestStartup::applicationTitle()
{
    // Qt falls back to the application name when no display name was set, so this holds without
    // one.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Korvelant Win32 Edition"));
    // Carried as the name, not as a display name that X11 would append to every caption.
    QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("Korvelant Win32 Edition"));
    QCOMPARE(MessageBox::title(), QStringLiteral("Korvelant Win32 Edition"));
}

void TestStartup::windowsAreCreatedInOrder()
{
    ProgramFixture fixture;
    fixture.start();

    QVERIFY(Form1 && Ayarlar && Baslat && Bitir && Rapor && About && Tanimlar1);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvelant W32 Build 0.5"));

    // The windows are the main window's, in the order they came into being.
    QStringList order;
    // QObject keeps children in the order they were added, which makes this list a record of
    // creation. The filter drops plain child widgets and the popup menu, which Qt also counts as a
    // window.
    const QObjectList children = Form1->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isWindow() && child != Form1->PopupMenu1)
            order << widget->objectName();
    }
    // Form1 is missing here because it is the parent of the others.
    QCOMPARE(order, (QStringList{"Ayarlar", "Baslat", "Bitir", "Rapor", "About", "Tanimlar1", "UrunEkle"}));

    const QList<QPair<QWidget*, QString>> captions = {{Ayarlar, "Ayarlar"},   {Baslat, "Yeni Hesap"},
                                                      {Bitir, "Hesap Kapat"}, {Rapor, "Rapor"},
                                                      {About, "Hakkında"},    {Tanimlar1, "Tanimlar1"}};
    for (const auto& [window, caption] : captions) {
        QCOMPARE(window->windowTitle(), caption);
        QVERIFY2(!window->isVisible(), qPrintable(caption));
    }

    // Only the main window shows at start.
    fixture.show();
    QVERIFY(Form1->isVisible());
    for (const auto& [window, caption] : captions)
        QVERIFY2(!window->isVisible(), qPrintable(caption));
}

void TestStartup::datasetsOpenAsTheirWindowsAreCreated()
{
    ProgramFixture fixture;
    fixture.start();
    QVERIFY(Ayarlar->ADOTable1->isOpen());
    QVERIFY(Rapor->Table1->isOpen());
    QVERIFY(Tanimlar1->Table1->isOpen());
    QVERIFY(Tanimlar1->Table2->isOpen());
    // The main window's own table is the exception: it stays closed after start() and opens with
    // show().
    QVERIFY(!Form1->Table1->isOpen());

    fixture.show();
    QVERIFY(Form1->Table1->isOpen());
}

void TestStartup::missingDatabaseFailsWithoutWindows()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Korvelant.mdb"));
    Program program(path, QDir(dir.path()).filePath(QStringLiteral("Korvelant.INI")));
    // The folder is empty, so creating the windows has to throw. The checks after it want no
    // window left half made and no database or settings file written on the way.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, program.createWindows());
    QVERIFY(!Form1 && !Ayarlar && !Baslat && !Bitir && !Rapor && !About && !Tanimlar1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestStartup::realProgramWithoutDatabase()
{
    const QFileInfo program(QStringLiteral(KORVELANT_TEST_LAUNCHER));
    const QFileInfo settingsBeside(
        program.dir().filePath(program.completeBaseName() + QStringLiteral(".INI")));
    // The settings file beside the executable may exist already from other runs. Its presence and
    // time stamp are noted now, so that the end of the test can tell whether this run touched it.
    const bool settingsExisted = settingsBeside.exists();
    const QDateTime settingsStamp = settingsBeside.lastModified();

    QTemporaryDir dir;
    QProcess process;
    // The empty folder is where the launched program will look for Korvelant.mdb, as the path
    // expected in its message shows.
    process.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the process start on a machine with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVELANT_TEST_LAUNCHER), {});
    QVERIFY(process.waitForStarted());
    // A main window would keep the event loop, and so the process, running.
    QVERIFY2(process.waitForFinished(120000), "the program went on after its start-up failed");

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // A failed start still ends as a normal exit with code 0, so the failure shows in the text on
    // standard error and not in the code.
    QCOMPARE(process.exitCode(), 0);
    const QString messages = QString::fromUtf8(process.readAllStandardError());
    const QString expected = QDir(dir.path()).absoluteFilePath(QStringLiteral("Korvelant.mdb"));
    QVERIFY2(messages.contains(expected), qPrintable(messages));
    QVERIFY2(!messages.contains(MeteringCycle::noAccountMessage()), qPrintable(messages));

    // Hidden entries are listed too, so that a dot file left behind would also fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    // A new QFileInfo is made because the earlier one may answer from its cache.
    const QFileInfo after(settingsBeside.absoluteFilePath());
    QCOMPARE(after.exists(), settingsExisted);
    if (settingsExisted)
        QCOMPARE(after.lastModified(), settingsStamp);
}

void TestStartup::errorInAHandlerIsShownAndTheProgramGoesOn()
{
    QPushButton button;
    int clicks = 0;
    // The first click throws and later ones return normally, so the second click shows that the
    // button still works after the error.
    connect(&button, &QPushButton::clicked, [&clicks] {
        ++clicks;
        if (clicks == 1)
            throw KorvelantError(QStringLiteral("Kayıt kilitli."));
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Kayıt kilitli.")});

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(MessageBox::shown().size(), 1);

    // An exception that is not a KorvelantError is shown as well, with its what() text. last() is
    // read because the first message is still in the list.
    connect(&button, &QPushButton::pressed, [] { throw std::runtime_error("bad_alloc"); });
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().last(), QStringLiteral("bad_alloc"));
}

// Qt fires no timer again while its handler is still running, and a box shown from inside the
// handler keeps it running. So the box of a failed tick comes after the tick, and the metering goes
// on under it.
void TestStartup::errorInATickIsShownOnceTheTickHasReturned()
{
    QTimer timer;
    int ticks = 0;
    connect(&timer, &QTimer::timeout, [&ticks] {
        ++ticks;
        throw KorvelantError(QStringLiteral("Unable to write to /yok/Korvelant.INI"));
    });
    // With an hour's interval the timer will not fire by itself. It is started to get a timer id,
    // and the one tick is sent by hand through the application object.
    timer.start(3600 * 1000);
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
    timer.stop();

    QCOMPARE(ticks, 1);
    // The handler has thrown and returned, yet no box is up; running the posted events brings it.
    QCOMPARE(MessageBox::shown(), QStringList());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(MessageBox::shown(), QStringList{QStringLiteral("Unable to write to /yok/Korvelant.INI")});
}

void TestStartup::failingSaveInATickIsShownOnceAndMeteringGoesOn()
{
    ProgramFixture fixture;
    // Amounts are held in ten-thousandths, so this is 250.000. The product, 2,500,000,000, is
    // beyond a 32-bit int, hence the qint64.
    fixture.setSetting(QStringLiteral("Yuvarla"), qint64(250000) * 10000);
    fixture.addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    // A settings file in a folder that does not exist cannot be written.
    const QString unwritable = QDir(fixture.folder()).filePath(QStringLiteral("yok/Korvelant.INI"));
    fixture.useSettingsPath(unwritable);
    fixture.start();
    fixture.show();

    // Ticks come as timer events through the application object, as the event loop delivers them.
    Form1->Timer1->start();
    // Three ticks 100 ms apart on the test's clock, against one box expected at the end: a save
    // that goes on failing must not raise a box per tick.
    for (int tick = 0; tick < 3; ++tick) {
        // A QTimer has a valid id only while it is active, so the timer has to be started before
        // this.
        QTimerEvent event(Form1->Timer1->timerId());
        QCoreApplication::sendEvent(Form1->Timer1, &event);
        m_env->clock.advanceMs(100);
    }
    Form1->Timer1->stop();
    QCoreApplication::sendPostedEvents(); // the box of a failed tick comes after the tick

    const QString failure =
        IniFile::writeFailure(unwritable, QStringLiteral("%1 klasörü yok").arg(QFileInfo(unwritable).absolutePath()));
    // The filter keeps other messages out of the count; what is left must be this one failure,
    // once.
    QCOMPARE(MessageBox::shown().filter(QStringLiteral("Unable to write to")), QStringList{failure});
    // The amount in the status bar and in the grid shows that pricing was carried through in spite
    // of the failed save.
    QCOMPARE(Form1->StatusBar1->panelText(5), QStringLiteral("2.125.000,00 YTL"));
    QCOMPARE(Form1->StatusBar1->panelText(3), QStringLiteral("15:20:30"));
    QCOMPARE(Form1->cellText(1, 12), QStringLiteral("2.125.000 TL"));
    QVERIFY(Form1->isVisible());
}

KORVELANT_GUI_TEST_MAIN(TestStartup)
#include "TestStartup.moc"
