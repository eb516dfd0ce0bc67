// Counters sharing a server, each with its own drawer: a second running counter with the same
// drawer's name says so at start and takes no money until renamed, and an operator in a shift at one
// counter is refused at the other.
#include "GuiTestMain.h"
#include "KeyTyping.h"
#include "TestServer.h"
#include "WindowTestBase.h"
#include "accounts/CounterShifts.h"
#include "accounts/TVardiyaAc.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Money.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"
#include "takings/DrawerClaim.h"
#include "takings/OperatorBook.h"
#include "takings/ShiftBook.h"
#include "upkeep/DatabaseBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

const QString managerPin = QStringLiteral("4817");
const QString cashierPin = QStringLiteral("936251");

} // namespace

class TestShiftServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sameDrawerNameKeepsShiftsOffAtTheSecond();
    void drawerNameIsFreeOnceTheOtherCounterEnds();
    void operatorInAShiftElsewhereIsRefused();

private:
    // This counter's program on the server, with the drawer's name in its settings file.
    void startCounter(const QString& drawer);

    std::unique_ptr<WindowTestBase> m_base;
    std::unique_ptr<TestServer::ScratchDatabase> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<Database> m_other; // the other counter's connection
    qint64 m_manager = 0;
    qint64 m_cashier = 0;
};

void TestShiftServer::init()
{
    m_base = std::make_unique<WindowTestBase>();
    m_server = std::make_unique<TestServer::ScratchDatabase>();
    DatabaseBuilder::create(m_server->address(), false);
    m_other = std::make_unique<Database>(m_server->address());
    OperatorBook book(*m_other, m_base->clock);
    m_manager = book.add(QStringLiteral("Ayşe Yılmaz"), OperatorBook::Role::Manager, QStringLiteral("AYSE"),
                         managerPin);
    m_cashier = book.add(QStringLiteral("Mehmet"), OperatorBook::Role::Cashier, {}, cashierPin);
}

void TestShiftServer::cleanup()
{
    if (Form1)
        Form1->Timer1->stop();
    if (m_program)
        m_program->destroyWindows();
    m_program.reset();
    m_other.reset();
    m_server.reset();
    m_dir.reset();
    m_base.reset();
}

void TestShiftServer::startCounter(const QString& drawer)
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString settings = m_dir->filePath(QStringLiteral("Korvelant.INI"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The settings file is Windows-1254: "ı" is one byte.
    file.write(QByteArray("[Veritaban\xFD]\r\nAdres=") + m_server->address().toUtf8() +
               "\r\n[Kasa]\r\nAdi=" + drawer.toLatin1() + "\r\n");
    file.close();
    m_program = std::make_unique<Program>(m_dir->filePath(Database::fileName()), settings);
    m_program->createWindows();
    QVERIFY(m_program->database()->isServer());
    m_program->showMainWindow();
    Form1->Timer1->stop();
}

void TestShiftServer::sameDrawerNameKeepsShiftsOffAtTheSecond()
{
    DrawerClaim first(*m_other, QStringLiteral("Kasa 1"));
    QVERIFY(first.held());
    startCounter(QStringLiteral("Kasa 1"));
    const QString taken = DrawerClaim::takenMessage(QStringLiteral("Kasa 1"));
    QTRY_COMPARE(MessageBox::shown(), QStringList{taken});
    CounterShifts* counter = Form1->counterShifts();
    QVERIFY(!counter->drawerHeld());
    QVERIFY(!Form1->VardiyaAc->isVisible());

    // No shift opens here, and no money is taken; said with the same words, once each time.
    Form1->VardiyaAc1->trigger();
    QVERIFY(!Form1->VardiyaAc->isVisible());
    Form1->SpeedButton1Click();
    QCOMPARE(MessageBox::shown(), (QStringList{taken, taken, taken}));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, counter->open(m_cashier, cashierPin, 0));
    QVERIFY(!ShiftBook(*m_other, QStringLiteral("Kasa 1"), m_base->clock).openShift());
}

void TestShiftServer::drawerNameIsFreeOnceTheOtherCounterEnds()
{
    {
        DrawerClaim first(*m_other, QStringLiteral("Kasa 1"));
        QVERIFY(first.held());
    }
    // A counter under another name is never held up by it.
    DrawerClaim other(*m_other, QStringLiteral("Kasa 2"));
    startCounter(QStringLiteral("Kasa 1"));
    QTRY_VERIFY(Form1->VardiyaAc && Form1->VardiyaAc->isVisible());
    QVERIFY(Form1->counterShifts()->drawerHeld());
    QVERIFY(MessageBox::shown().isEmpty());
    // While it runs, the name is this counter's.
    QVERIFY(!DrawerClaim(*m_other, QStringLiteral("Kasa 1")).held());
}

void TestShiftServer::operatorInAShiftElsewhereIsRefused()
{
    DrawerClaim first(*m_other, QStringLiteral("Kasa 1"));
    ShiftBook(*m_other, QStringLiteral("Kasa 1"), m_base->clock).open(m_cashier, 0);
    startCounter(QStringLiteral("Kasa 2"));
    QTRY_VERIFY(Form1->VardiyaAc && Form1->VardiyaAc->isVisible());
    TVardiyaAc* dialog = Form1->VardiyaAc;
    QApplication::setActiveWindow(dialog);
    dialog->ComboBox1->setCurrentIndex(dialog->ComboBox1->findText(QStringLiteral("Mehmet")));
    dialog->Edit1->setFocus();
    KeyTyping::typeText(dialog->Edit1, cashierPin);
    QTest::keyClick(dialog->Edit1, Qt::Key_Tab);
    KeyTyping::typeText(dialog->Edit2, QStringLiteral("50"));
    QTest::keyClick(dialog->Edit2, Qt::Key_F2);

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("\"Kasa 1\" kasasında açık bir vardiyada")),
             qPrintable(MessageBox::shown().first()));
    QVERIFY(dialog->isVisible());
    QVERIFY(!Form1->counterShifts()->openShift());

    // Another operator opens this drawer's shift.
    dialog->ComboBox1->setCurrentIndex(dialog->ComboBox1->findText(QStringLiteral("Ayşe Yılmaz")));
    dialog->Edit1->setFocus();
    KeyTyping::typeText(dialog->Edit1, managerPin);
    QTest::keyClick(dialog->Edit1, Qt::Key_F2);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Form1->counterShifts()->openShift()->kasiyer, m_manager);
    QCOMPARE(ShiftBook(*m_other, QStringLiteral("Kasa 1"), m_base->clock).openShift()->kasiyer, m_cashier);
}

KORVELANT_GUI_TEST_MAIN(TestShiftServer)
#include "TestShiftServer.moc"
