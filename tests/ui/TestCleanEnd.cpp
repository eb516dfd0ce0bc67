// A signal ends the program as its exit command does: once, whatever comes during the sequence,
// also while a modal dialog is up.
#include "GuiTestMain.h"
#include "ModalRunner.h"
#include "ProgramFixture.h"
#include "WindowTestBase.h"

#include "accounts/TBaslat.h"
#include "admin/TAyarlar.h"
#include "app/ExitSignals.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"

#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <csignal>
#include <optional>

class TestCleanEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachSignalRunsTheSequenceOnce_data();
    void eachSignalRunsTheSequenceOnce();
    void signalStoresWhatIsPendingAndSavesTheSettings();
    void signalUnderTheModalOpenDialogEndsCleanly();

private:
    std::optional<WindowTestBase> m_env;
};

void TestCleanEnd::init()
{
    m_env.emplace();
}

void TestCleanEnd::cleanup()
{
    m_env.reset();
}

namespace {

// Delivers what the notifier has seen: the signal's byte is already in the pipe.
void deliver()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace

void TestCleanEnd::eachSignalRunsTheSequenceOnce_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestCleanEnd::eachSignalRunsTheSequenceOnce()
{
    QFETCH(int, number);
    int runs = 0;
    int finished = 0;
    ExitSignals signals_([&] {
        ++runs;
        // Further signals while the sequence runs, with the event loop turning under it (a box).
        std::raise(SIGTERM);
        std::raise(number);
        deliver();
        ++finished;
    });
    std::raise(number);
    deliver();
    QCOMPARE(runs, 1);
    QCOMPARE(finished, 1);
    // The ones that came during the sequence were dropped with it, not kept for later.
    deliver();
    QCOMPARE(runs, 1);
}

void TestCleanEnd::signalStoresWhatIsPendingAndSavesTheSettings()
{
    ProgramFixture fixture;
    fixture.start();
    fixture.show();
    ExitSignals signals_([] {
        if (Form1 && !Form1->exitRequested())
            Form1->KapatButonClick();
    });
    Ayarlar->ADOTable1->edit();
    Ayarlar->ADOTable1->field("Unvan").setString("Gece Kafesi");
    QFile::remove(fixture.settingsPath());

    std::raise(SIGTERM);
    deliver();
    QVERIFY(Form1->exitRequested());
    QVERIFY(!Form1->Timer1->isActive());
    QCOMPARE(fixture.rows("Ayarlar").first().value("Unvan").toString(), QStringLiteral("Gece Kafesi"));
    QVERIFY(QFile::exists(fixture.settingsPath()));

    // A later signal changes nothing and ends nothing twice.
    std::raise(SIGHUP);
    deliver();
    QVERIFY(Form1->exitRequested());
}

void TestCleanEnd::signalUnderTheModalOpenDialogEndsCleanly()
{
    ProgramFixture fixture(true);
    fixture.start();
    fixture.show();
    ExitSignals signals_([] {
        if (Form1 && !Form1->exitRequested())
            Form1->KapatButonClick();
    });
    bool loopEnded = false;
    ModalRunner::set([&](TBaslat& dialog) {
        Q_UNUSED(dialog);
        Form1->Table1->field("Kullanici").setString("Yarım kalan");
        // The dialog's own event loop, as exec() runs it; the signal comes while it turns.
        QEventLoop loop;
        std::raise(SIGTERM);
        loop.exec();
        loopEnded = true;
    });
    // Under the program's event loop, as in the program: the exit command ends every loop.
    QMetaObject::invokeMethod(Form1, &TForm1::SpeedButton1Click, Qt::QueuedConnection);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(loopEnded);
    QVERIFY(Form1->exitRequested());
    // The account being opened was stored by the exit sequence, as a pending record is.
    const QList<QVariantMap> accounts = fixture.rows("Hesap");
    QCOMPARE(accounts.size(), 1);
    QCOMPARE(accounts.first().value("Kullanici").toString(), QStringLiteral("Yarım kalan"));
    QVERIFY(QFile::exists(fixture.settingsPath()));
}

KORVELANT_GUI_TEST_MAIN(TestCleanEnd)
#include "TestCleanEnd.moc"
