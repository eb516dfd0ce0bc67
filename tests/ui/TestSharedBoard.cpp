// The board of a counter on a server follows what another counter writes, from the server's
// notifications, without F5; it leaves an open dialog's account alone and comes back after the
// connection was lost.
#include "GuiTestMain.h"
#include "ManualClock.h"
#include "RecordingSounds.h"
#include "StoppedServer.h"
#include "TestServer.h"
#include "accounts/TBitir.h"
#include "admin/TTanimlar1.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "board/AccountFlow.h"
#include "board/MeteringCycle.h"
#include "board/NumberFormat.h"
#include "board/Sounds.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/ServerNotices.h"
#include "upkeep/DatabaseBuilder.h"
#include "windows/PanelStatusBar.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Waits for the server's notification: the event loop reads it from the connection's socket.
constexpr int NotificationWait = 20000; // a ceiling for a loaded machine; the wait ends as it comes

} // namespace

class TestSharedBoard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void accountOpenedElsewhereAppears();
    void settledElsewhereLeaves();
    void lastSettledElsewhereGivesNoBox();
    void closeDialogKeepsItsAccount();
    void closeDialogLeftOpenWhileTheOtherCounterWorks();
    void lostConnectionWarnsOnceAndRefreshes();
    void settingsComputersAndTariffsFollow();
    void sharedTableBeingEditedWaits();
    void waitingRefreshRunsWhenItsHolderEnds_data();
    void waitingRefreshRunsWhenItsHolderEnds();
    void notificationFloodRefreshesOncePerInterval();
    void settleThatMeetsTheLossIsTheOnlyMessage();
    void databaseMadeAgainIsRefusedAndSaidOnce();

private:
    // The other counter opens an account.
    qint64 openElsewhere(const QString& user);
    int openCount() { return Form1->board().OpenCount; }

    std::unique_ptr<TestServer::ScratchDatabase> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<Database> m_other;
    std::unique_ptr<Dataset> m_otherHesap;
    ManualClock m_clock{QDateTime(QDate(2026, 3, 21), QTime(14, 5, 0))};
    RecordingSounds m_sounds;
};

void TestSharedBoard::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_clock.set(QDateTime(QDate(2026, 3, 21), QTime(14, 5, 0))); // a case may have moved it on
    Clock::setInstance(&m_clock);
    Sounds::setInstance(&m_sounds);
    MessageBox::setAutoAnswer(true);
    MessageBox::shown().clear();
    m_server = std::make_unique<TestServer::ScratchDatabase>();
    DatabaseBuilder::create(m_server->address(), false);
    m_dir = std::make_unique<QTemporaryDir>();
    const QString settings = m_dir->filePath(QStringLiteral("Korvelant.INI"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The settings file is Windows-1254: "ı" is one byte.
    file.write(QByteArray("[Veritaban\xFD]\r\nAdres=") + m_server->address().toUtf8() + "\r\n");
    file.close();
    m_program = std::make_unique<Program>(m_dir->filePath(Database::fileName()), settings);
    m_program->createWindows();
    QVERIFY(m_program->database()->isServer());
    m_program->showMainWindow();
    Form1->Timer1->stop();
    m_other = std::make_unique<Database>(m_server->address());
    m_otherHesap = std::make_unique<Dataset>(*m_other, QStringLiteral("Hesap"));
    m_otherHesap->open();
}

void TestSharedBoard::cleanup()
{
    m_otherHesap.reset();
    m_other.reset();
    if (Form1)
        Form1->Timer1->stop();
    if (m_program)
        m_program->destroyWindows();
    m_program.reset();
    m_server.reset();
    Clock::setInstance(nullptr);
    Sounds::setInstance(nullptr);
    MessageBox::setAutoAnswer(false);
}

qint64 TestSharedBoard::openElsewhere(const QString& user)
{
    AccountFlow::AccountEntry entry;
    entry.Kullanici = user;
    entry.Bilgisayar = QStringLiteral("PC1");
    return AccountFlow::openAccount(*m_otherHesap, QStringLiteral("Ayşe"), m_clock.now(), entry);
}

void TestSharedBoard::accountOpenedElsewhereAppears()
{
    QCOMPARE(openCount(), 0);
    openElsewhere(QStringLiteral("Cem"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 1, NotificationWait);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Cem"));
    // The refresh leaves the metering running, so the new row is painted.
    QVERIFY(Form1->Timer1->isActive());
}

void TestSharedBoard::settledElsewhereLeaves()
{
    const qint64 first = openElsewhere(QStringLiteral("Cem"));
    openElsewhere(QStringLiteral("Deniz"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 2, NotificationWait);
    Database& other = *m_other;
    Dataset rapor(other, QStringLiteral("Rapor"));
    rapor.open();
    AccountFlow::settleAccount(other, *m_otherHesap, rapor, first, 15);
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 1, NotificationWait);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Deniz"));
}

// The box about an empty board answers the operator's own start, refresh or settle; another
// counter's settle stops the metering in silence, with the total at zero.
void TestSharedBoard::lastSettledElsewhereGivesNoBox()
{
    const qint64 kod = openElsewhere(QStringLiteral("Cem"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 1, NotificationWait);
    Form1->Timer1Timer();
    QVERIFY(!Form1->StatusBar1->panelText(5).isEmpty());
    Dataset rapor(*m_other, QStringLiteral("Rapor"));
    rapor.open();
    AccountFlow::settleAccount(*m_other, *m_otherHesap, rapor, kod, 15);
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 0, NotificationWait);
    MessageBox::shown().clear();
    Form1->Timer1Timer();
    QVERIFY(!Form1->Timer1->isActive());
    QCOMPARE(MessageBox::shown(), QStringList());
    QCOMPARE(Form1->StatusBar1->panelText(5), NumberFormat::totalText(0));

    // The operator's own refresh of the empty board says it.
    Form1->Yenile1Click();
    Form1->Timer1Timer();
    QCOMPARE(MessageBox::shown(), QStringList{MeteringCycle::noAccountMessage()});
}

void TestSharedBoard::closeDialogKeepsItsAccount()
{
    openElsewhere(QStringLiteral("Cem"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 1, NotificationWait);
    Form1->board().SelectedRow = 1;
    m_clock.set(QDateTime(QDate(2026, 3, 21), QTime(15, 5, 0)));
    Form1->SpeedButton2Click();
    QVERIFY(Bitir->isVisible());
    const qint64 kod = Bitir->accountKod();
    Form1->Table1->field(QStringLiteral("Alinan")).setMoney(Money::fromWhole(7));

    // The notification comes while the dialog holds the account's pending values: the other
    // counter's account shows, the held one's values are neither stored nor lost, and the dialog
    // stays on its account.
    openElsewhere(QStringLiteral("Deniz"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 2, NotificationWait);
    QVERIFY(Bitir->isVisible());
    QVERIFY(Form1->Table1->isEditing());
    QCOMPARE(Form1->Table1->field(QStringLiteral("Kod")).asInteger(), kod);
    QCOMPARE(Form1->Table1->field(QStringLiteral("Alinan")).asMoney(), Money::fromWhole(7));
    QCOMPARE(Bitir->accountKod(), kod);
    m_otherHesap->refresh();
    QVERIFY(m_otherHesap->locate(QStringLiteral("Kod"), kod));
    QVERIFY(m_otherHesap->field(QStringLiteral("Alinan")).isNull());

    // Closed with its values pending, the account is what the next refresh stores.
    Bitir->Kapat1Click();
    Form1->Yenile1Click();
    m_otherHesap->refresh();
    QVERIFY(m_otherHesap->locate(QStringLiteral("Kod"), kod));
    QCOMPARE(m_otherHesap->field(QStringLiteral("Alinan")).asMoney(), Money::fromWhole(7));
}

// A close dialog left open at this counter while the other one opens two accounts and then settles
// the held one: the board follows all of it with the dialog up, the dialog says its account is gone,
// and its settle changes nothing.
void TestSharedBoard::closeDialogLeftOpenWhileTheOtherCounterWorks()
{
    const qint64 held = openElsewhere(QStringLiteral("Cem"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 1, NotificationWait);
    Form1->board().SelectedRow = 1;
    m_clock.set(QDateTime(QDate(2026, 3, 21), QTime(15, 5, 0)));
    Form1->SpeedButton2Click();
    QVERIFY(Bitir->isVisible());
    QApplication::setActiveWindow(Bitir);
    QVERIFY(Bitir->DBEdit8->hasFocus());
    QTest::keyClicks(Bitir->DBEdit8, QStringLiteral("20")); // typed, not yet entered into the record

    openElsewhere(QStringLiteral("Deniz"));
    openElsewhere(QStringLiteral("Ece"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 3, NotificationWait);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Cem"));
    QCOMPARE(Form1->board().rows[1].Kullanici, QStringLiteral("Deniz"));
    QCOMPARE(Form1->board().rows[2].Kullanici, QStringLiteral("Ece"));
    QVERIFY(Bitir->isVisible());
    QCOMPARE(Bitir->accountKod(), held);
    QCOMPARE(Bitir->DBEdit8->text(), QStringLiteral("20"));
    QVERIFY(Bitir->DBEdit8->hasTypedText());
    QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Cem"));
    // The dialog holds the metering while it is active; once the operator turns to the board the
    // ticks price the new rows.
    QVERIFY(!Form1->Timer1->isActive());
    QApplication::setActiveWindow(Form1);
    QVERIFY(Form1->Timer1->isActive());
    Form1->Timer1->stop();
    m_clock.set(QDateTime(QDate(2026, 3, 21), QTime(16, 10, 0)));
    for (int tick = 0; tick < 4; ++tick)
        Form1->Timer1Timer();
    QCOMPARE(Form1->board().rows[1].ElapsedHours, QStringLiteral("1"));
    QCOMPARE(Form1->board().rows[2].ElapsedHours, QStringLiteral("1"));

    // The other counter settles the held account.
    Dataset rapor(*m_other, QStringLiteral("Rapor"));
    rapor.open();
    m_otherHesap->refresh();
    AccountFlow::settleAccount(*m_other, *m_otherHesap, rapor, held, 15);
    QTRY_VERIFY_WITH_TIMEOUT(Bitir->accountGone(), NotificationWait);
    QVERIFY(Bitir->isVisible());
    QVERIFY(Bitir->windowTitle().contains(QStringLiteral("başka kasada kapatıldı")));
    QVERIFY(!Bitir->StatusBar1->currentMessage().isEmpty());
    QCOMPARE(openCount(), 2);
    QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Deniz"));
    QCOMPARE(Form1->board().rows[1].Kullanici, QStringLiteral("Ece"));
    // Let go of Hesap, the dialog shows none of the accounts left open.
    QVERIFY(Bitir->DBEdit2->text().isEmpty());

    // F2 there refuses with one message and settles nothing.
    MessageBox::shown().clear();
    QApplication::setActiveWindow(Bitir);
    QTest::keyClick(Bitir, Qt::Key_F2);
    QCOMPARE(MessageBox::shown(), QStringList{TBitir::goneMessage()});
    QVERIFY(Bitir->isVisible());
    Database reader(m_server->address());
    QSqlQuery rows(reader.connection());
    QVERIFY(rows.exec(
        QStringLiteral("select (select count(*) from \"Rapor\"), (select count(*) from \"Hesap\")")));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toLongLong(), 1);
    QCOMPARE(rows.value(1).toLongLong(), 2);

    // Closed, it opens on another account as ever.
    Bitir->Kapat1Click();
    Form1->board().SelectedRow = 2;
    Form1->SpeedButton2Click();
    QVERIFY(!Bitir->accountGone());
    QCOMPARE(Bitir->DBEdit2->text(), QStringLiteral("Ece"));
    QCOMPARE(Bitir->windowTitle(), QStringLiteral("Hesap Kapat"));
}

void TestSharedBoard::lostConnectionWarnsOnceAndRefreshes()
{
    Database& mine = *m_program->database();
    // The server ends every connection of the database, as a restart would.
    TestServer::admin(
        {QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = "
                        "'%1'")
             .arg(m_server->name())});
    QTRY_VERIFY_WITH_TIMEOUT(!mine.isConnected(), NotificationWait);
    QVERIFY(m_other->reconnect());
    openElsewhere(QStringLiteral("Cem")); // while this counter is away: no notification reaches it
    for (int step = 0; step < 3; ++step)
        Form1->watchServer();
    QCoreApplication::processEvents();
    QVERIFY2(mine.isConnected(), qPrintable(mine.connection().lastError().text()));
    int warnings = 0;
    for (const QString& text : MessageBox::shown())
        warnings += text.contains(QStringLiteral("bağlantı koptu")) ? 1 : 0;
    QCOMPARE(warnings, 1);
    // Back: the board read what was missed, and hears the other counter again.
    QCOMPARE(openCount(), 1);
    openElsewhere(QStringLiteral("Deniz"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 2, NotificationWait);
}

void TestSharedBoard::settingsComputersAndTariffsFollow()
{
    Dataset* computers = Tanimlar1->Table1;
    Dataset* tariffs = Tanimlar1->Table2;
    const int computersBefore = computers->recordCount();
    const int tariffsBefore = tariffs->recordCount();
    // The other counter changes the rounding step, and adds a computer and a tariff.
    Dataset ayarlar(*m_other, QStringLiteral("Ayarlar"));
    ayarlar.open();
    ayarlar.edit();
    ayarlar.field(QStringLiteral("Yuvarla")).setMoney(Money::fromWhole(500));
    ayarlar.post();
    Dataset otherComputers(*m_other, QStringLiteral("Bilgisayar"));
    otherComputers.open();
    otherComputers.append();
    otherComputers.field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC9"));
    otherComputers.post();
    Dataset otherTariffs(*m_other, QStringLiteral("Ucretler"));
    otherTariffs.open();
    otherTariffs.append();
    otherTariffs.field(QStringLiteral("Secim")).setString(QStringLiteral("Gece"));
    otherTariffs.field(QStringLiteral("Ucret")).setMoney(Money::fromWhole(900000));
    otherTariffs.post();

    // This counter prices with the new step, and its open dialog can pick the new entries.
    QTRY_COMPARE_WITH_TIMEOUT(Form1->cycle().readRoundingUnit(), 500.0, NotificationWait);
    QTRY_COMPARE_WITH_TIMEOUT(computers->recordCount(), computersBefore + 1, NotificationWait);
    QTRY_COMPARE_WITH_TIMEOUT(tariffs->recordCount(), tariffsBefore + 1, NotificationWait);
    QVERIFY(computers->locate(QStringLiteral("Bilgisayar"), QStringLiteral("PC9")));
    QVERIFY(tariffs->locate(QStringLiteral("Secim"), QStringLiteral("Gece")));
}

void TestSharedBoard::sharedTableBeingEditedWaits()
{
    Dataset* computers = Tanimlar1->Table1;
    const int before = computers->recordCount();
    computers->append();
    computers->field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC7"));
    QSignalSpy heard(Form1->serverNotices(), &ServerNotices::changed);
    Dataset otherComputers(*m_other, QStringLiteral("Bilgisayar"));
    otherComputers.open();
    otherComputers.append();
    otherComputers.field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC8"));
    otherComputers.post();
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), NotificationWait);
    // The computer being typed is neither stored nor lost by a refresh.
    QCOMPARE(computers->state(), Dataset::State::Insert);
    QCOMPARE(computers->field(QStringLiteral("Bilgisayar")).asString(), QStringLiteral("PC7"));
    computers->post();
    QCOMPARE(computers->recordCount(), before + 1);
    // Stored: the next step of the watch reads the other counter's computer too.
    Form1->watchServer();
    QCOMPARE(computers->recordCount(), before + 2);
    QVERIFY(computers->locate(QStringLiteral("Bilgisayar"), QStringLiteral("PC8")));
}

void TestSharedBoard::waitingRefreshRunsWhenItsHolderEnds_data()
{
    QTest::addColumn<bool>("account"); // a new account being typed held the board, or an edit the computers
    QTest::newRow("new account being typed") << true;
    QTest::newRow("computer being typed") << false;
}

void TestSharedBoard::waitingRefreshRunsWhenItsHolderEnds()
{
    QFETCH(bool, account);
    // No step of the watch comes: the end of what held the refresh starts it.
    for (QTimer* timer : Form1->findChildren<QTimer*>())
        timer->stop();
    QSignalSpy heard(Form1->serverNotices(), &ServerNotices::changed);
    Dataset* computers = Tanimlar1->Table1;
    const int computersBefore = computers->recordCount();
    if (account) {
        AccountFlow::appendAccount(*Form1->Table1, QStringLiteral("Ayşe"), m_clock.now());
        Form1->Table1->field(QStringLiteral("Kullanici")).setString(QStringLiteral("Yarım"));
        openElsewhere(QStringLiteral("Deniz"));
    } else {
        computers->append();
        computers->field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC7"));
        Dataset otherComputers(*m_other, QStringLiteral("Bilgisayar"));
        otherComputers.open();
        otherComputers.append();
        otherComputers.field(QStringLiteral("Bilgisayar")).setString(QStringLiteral("PC8"));
        otherComputers.post();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), NotificationWait);
    QCOMPARE(openCount(), 0);
    QCOMPARE(computers->recordCount(), computersBefore + (account ? 0 : 1));
    if (account)
        QCOMPARE(Form1->Table1->state(), Dataset::State::Insert);

    if (account)
        Form1->Table1->cancel();
    else
        computers->post();
    QCoreApplication::processEvents();
    if (account) {
        QCOMPARE(openCount(), 1);
        QCOMPARE(Form1->board().rows[0].Kullanici, QStringLiteral("Deniz"));
    } else {
        QCOMPARE(computers->recordCount(), computersBefore + 2);
        QVERIFY(computers->locate(QStringLiteral("Bilgisayar"), QStringLiteral("PC8")));
    }
}

void TestSharedBoard::notificationFloodRefreshesOncePerInterval()
{
    // The gathering runs on the set clock, moved on by one metering tick at a time.
    Form1->serverNotices()->setTimeSource([this] { return m_clock.now().toMSecsSinceEpoch(); });
    QSignalSpy heard(Form1->serverNotices(), &ServerNotices::changed);
    // A role with no rights on any table may still notify on the channel: 50,000 times, each in a
    // transaction of its own so the server folds none of them, half of them naming no table.
    const QString role = QStringLiteral("laf_%1").arg(QCoreApplication::applicationPid());
    TestServer::admin({QStringLiteral("DROP ROLE IF EXISTS %1").arg(role),
                       QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)});
    QSqlDatabase flood = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("flood"));
    flood.setHostName(TestServer::socketFolder());
    flood.setUserName(role);
    flood.setDatabaseName(m_server->name());
    QVERIFY2(flood.open(), qPrintable(flood.lastError().text()));
    QSqlQuery spam(flood);
    QVERIFY2(spam.exec(QStringLiteral("do $$ begin for i in 1..50000 loop perform pg_notify('korvelant', "
                                      "case when i % 2 = 0 then 'Hesap' else 'çöp ' || i end); commit; "
                                      "end loop; end $$")),
             qPrintable(spam.lastError().text()));
    spam.finish();
    flood.close();
    // The other counter's account comes after all of them.
    openElsewhere(QStringLiteral("Cem"));

    constexpr int TickMs = 100;
    constexpr int MostTicks = 20000; // a ceiling; the loop ends as soon as the account is there
    int ticks = 0;
    while (openCount() == 0 && ticks < MostTicks) {
        Form1->Timer1Timer();
        m_clock.advanceMs(TickMs);
        ++ticks;
        QCoreApplication::processEvents();
        if (ticks % 10 == 0)
            Form1->watchServer();
    }
    QCOMPARE(openCount(), 1);
    // However many came, the board was read at most once per interval of the ticks' time, and
    // nothing but the table the notifications named was reported.
    const qint64 intervals = qint64(ticks) * TickMs / ServerNotices::IntervalMs;
    QVERIFY2(heard.count() <= intervals + 1,
             qPrintable(QStringLiteral("%1 reports in %2 ticks").arg(heard.count()).arg(ticks)));
    for (const QList<QVariant>& report : std::as_const(heard))
        QCOMPARE(report.at(0).toString(), QStringLiteral("Hesap"));
    QSqlDatabase::removeDatabase(QStringLiteral("flood"));
    TestServer::admin({QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)});
}

void TestSharedBoard::settleThatMeetsTheLossIsTheOnlyMessage()
{
    openElsewhere(QStringLiteral("Cem"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 1, NotificationWait);
    Form1->board().SelectedRow = 1;
    m_clock.set(QDateTime(QDate(2026, 3, 21), QTime(15, 5, 0)));
    Form1->SpeedButton2Click();
    QVERIFY(Bitir->isVisible());
    MessageBox::shown().clear();
    // The server ends this counter's connection while the dialog is up; the settle meets it.
    TestServer::admin({QStringLiteral("select pg_terminate_backend(%1)")
                           .arg(StoppedServer::backendOf(*m_program->database()))});
    QApplication::setActiveWindow(Bitir);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCoreApplication::processEvents();
    QCOMPARE(MessageBox::shown().size(), 1);
    // The watch finds the connection lost and opens it again, without a second message.
    for (int step = 0; step < 3; ++step)
        Form1->watchServer();
    QCoreApplication::processEvents();
    QVERIFY(m_program->database()->isConnected());
    QVERIFY2(MessageBox::shown().size() == 1, qPrintable(MessageBox::shown().join(QLatin1Char('\n'))));

    // A loss that no write met is still told once, by the watch.
    MessageBox::shown().clear();
    Bitir->Kapat1Click();
    TestServer::admin({QStringLiteral("select pg_terminate_backend(%1)")
                           .arg(StoppedServer::backendOf(*m_program->database()))});
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->database()->isConnected(), NotificationWait);
    for (int step = 0; step < 3; ++step)
        Form1->watchServer();
    QCoreApplication::processEvents();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().first().contains(QStringLiteral("bağlantı koptu")));
}

void TestSharedBoard::databaseMadeAgainIsRefusedAndSaidOnce()
{
    openElsewhere(QStringLiteral("Cem"));
    QTRY_COMPARE_WITH_TIMEOUT(openCount(), 1, NotificationWait);
    m_otherHesap.reset();
    m_other.reset();
    MessageBox::shown().clear();
    // Dropped under the running counter and made again, empty, under the same name.
    TestServer::admin({QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_server->name()),
                       QStringLiteral("CREATE DATABASE %1").arg(m_server->name())});
    DatabaseBuilder::create(m_server->address(), false);
    Database& mine = *m_program->database();
    QTRY_VERIFY_WITH_TIMEOUT(!mine.isConnected(), NotificationWait);
    for (int step = 0; step < 5 && (!mine.isConnected() || MessageBox::shown().isEmpty()); ++step) {
        Form1->watchServer();
        QCoreApplication::processEvents();
    }
    QVERIFY(mine.isConnected());
    QVERIFY(mine.writesRefused());
    // The board keeps what it had instead of emptying without a word, and says why once.
    QCOMPARE(openCount(), 1);
    for (int step = 0; step < 3; ++step)
        Form1->watchServer();
    QCoreApplication::processEvents();
    // Besides the watch's word that the connection was lost, when it saw that first.
    int said = 0;
    for (const QString& text : MessageBox::shown()) {
        if (text.contains(QStringLiteral("silinip yeniden oluşturulmuş")))
            ++said;
        else
            QVERIFY2(text.contains(QStringLiteral("bağlantı koptu")), qPrintable(text));
    }
    QCOMPARE(said, 1);
    // Nothing reaches the new database: a settle is refused.
    Form1->board().SelectedRow = 1;
    try {
        Form1->SpeedButton2Click();
        if (Bitir->isVisible())
            Bitir->SpeedButton1Click();
    } catch (const KorvelantError& error) {
        QCOMPARE(error.message(), Database::replacedMessage(m_program->database()->path()));
    }
    Database reader(m_server->address());
    QSqlQuery rows(reader.connection());
    QVERIFY(rows.exec(
        QStringLiteral("select (select count(*) from \"Hesap\") + (select count(*) from \"Rapor\")")));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toLongLong(), 0);
}

KORVELANT_GUI_TEST_MAIN(TestSharedBoard)
#include "TestSharedBoard.moc"
