// While "Yeni Hesap" is up, no other window of the program takes input: the board's context menu,
// a click on the main window and the other windows' pointer input all leave the dialog in charge.
#include "AccountProgram.h"
#include "GuiTestMain.h"
#include "ModalRunner.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "windows/KeyboardOwner.h"

#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

class TestOpenDialogModal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boardMenuItemsDoNothingUnderTheDialog_data();
    void boardMenuItemsDoNothingUnderTheDialog();
    void clickOnTheMainWindowLeavesTheDialogActive();
    void theDialogsOwnMenuStillOpens();
    void keysAtTheBoardStillReachTheDialog();

private:
    // A right click at the board's first row, delivered through the window as the window system
    // delivers it, so the toolkit makes the context menu event of it.
    static void rightClickTheBoard();
    // The board's menu if it opened, else nullptr.
    static QMenu* openBoardMenu();

    std::unique_ptr<AccountProgram> m_program;
};

void TestOpenDialogModal::init()
{
    m_program = std::make_unique<AccountProgram>();
    m_program->addAccount(QStringLiteral("Ali"), QStringLiteral("13:00:00"));
    m_program->start();
    Form1->StringGrid1SelectCell(0, 1);
}

void TestOpenDialogModal::cleanup()
{
    ModalRunner::set(nullptr);
    m_program.reset();
}

void TestOpenDialogModal::rightClickTheBoard()
{
    QWidget* viewport = Form1->StringGrid1->viewport();
    const QPoint at = viewport->mapTo(Form1, QPoint(30, 10));
    QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

QMenu* TestOpenDialogModal::openBoardMenu()
{
    return Form1->PopupMenu1->isVisible() ? Form1->PopupMenu1 : nullptr;
}

void TestOpenDialogModal::boardMenuItemsDoNothingUnderTheDialog_data()
{
    QTest::addColumn<QString>("item");
    for (const char* item : {"HesapA1", "HesapKapat1", "Yenile1", "Rapor1", "Ayarlar1", "Tanmlar1", "Kapat1"})
        QTest::newRow(item) << QString::fromLatin1(item);
}

void TestOpenDialogModal::boardMenuItemsDoNothingUnderTheDialog()
{
    QFETCH(QString, item);
    bool ran = false;
    bool menuOpened = false;
    bool stillInCharge = false;
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        AccountProgram::activate(&dialog);
        KeyTyping::typeText(dialog.DBEdit2, QStringLiteral("Yarım"));
        rightClickTheBoard();
        if (QMenu* menu = openBoardMenu()) {
            menuOpened = true;
            // A command that opens a loop of its own would hold the test: the dialog is ended from
            // inside it.
            QPointer<TBaslat> shown(&dialog);
            QMetaObject::invokeMethod(
                &dialog,
                [shown] {
                    if (shown)
                        shown->done(0);
                },
                Qt::QueuedConnection);
            QAction* action = menu->findChild<QAction*>(item);
            QVERIFY(action);
            const QPoint at = menu->actionGeometry(action).center();
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
        }
        stillInCharge = dialog.isVisible() && KeyboardOwner::instance().owner() == &dialog &&
                        Form1->Table1->state() == Dataset::State::Insert && !Rapor->isVisible() &&
                        !Ayarlar->isVisible() && !Tanimlar1->isVisible() && !Bitir->isVisible() &&
                        Form1->isVisible();
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();

    QVERIFY(ran);
    QVERIFY2(!menuOpened, "the board's menu opened over the open-account dialog");
    QVERIFY(stillInCharge);
    // Cancel removed the half-typed account: only the one stored before is there.
    const QList<QVariantMap> hesap = m_program->rows(QStringLiteral("Hesap"));
    QCOMPARE(hesap.size(), 1);
    QCOMPARE(hesap.value(0).value("Kullanici").toString(), QStringLiteral("Ali"));
    QVERIFY(Form1->isVisible());
}

void TestOpenDialogModal::clickOnTheMainWindowLeavesTheDialogActive()
{
    bool ran = false;
    QWidget* activeAfter = nullptr;
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        AccountProgram::activate(&dialog);
        const QPoint at = Form1->StringGrid1->viewport()->mapTo(Form1, QPoint(30, 30));
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        // The window manager activates the window clicked on.
        Form1->activateWindow();
        AccountProgram::activate(Form1);
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        activeAfter = QApplication::activeWindow();
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QVERIFY(ran);
    QCOMPARE(activeAfter, static_cast<QWidget*>(Baslat));
    // The click chose no row of the board either.
    QCOMPARE(Form1->StringGrid1->currentRow(), 0);
}

void TestOpenDialogModal::theDialogsOwnMenuStillOpens()
{
    bool opened = false;
    ModalRunner::set([&](TBaslat& dialog) {
        AccountProgram::activate(&dialog);
        const QPoint at = dialog.DBEdit2->mapTo(&dialog, QPoint(5, 5));
        QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        opened = dialog.PopupMenu1->isVisible();
        dialog.PopupMenu1->hide();
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QVERIFY(opened);
}

// The menu's items stay out of reach by their keys as well: typed at the board they are the
// dialog's keys.
void TestOpenDialogModal::keysAtTheBoardStillReachTheDialog()
{
    bool ran = false;
    ModalRunner::set([&](TBaslat& dialog) {
        ran = true;
        AccountProgram::activate(&dialog);
        rightClickTheBoard();
        QTest::keyClick(Form1->StringGrid1, Qt::Key_F6);
        QTest::keyClick(Form1->StringGrid1, Qt::Key_F3);
        QTest::keyClicks(Form1->StringGrid1, QStringLiteral("Can"));
        QCOMPARE(dialog.DBEdit2->text(), QStringLiteral("Can"));
        QVERIFY(!Rapor->isVisible());
        QVERIFY(!Bitir->isVisible());
        dialog.SpeedButton2Click();
    });
    Form1->SpeedButton1Click();
    QVERIFY(ran);
    QCOMPARE(m_program->rows(QStringLiteral("Hesap")).size(), 1);
}

KORVELANT_GUI_TEST_MAIN(TestOpenDialogModal)
#include "TestOpenDialogModal.moc"
