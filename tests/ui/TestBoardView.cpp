// The station board on screen: its look, the first display, the refresh and clearing, the
// operator's selection and keys, and what each metering tick paints.
#include "GuiTestMain.h"
#include "ProgramFixture.h"

#include "WindowTestBase.h"
#include "admin/TAyarlar.h"
#include "app/BoardCellDelegate.h"
#include "app/BoardGrid.h"
#include "app/TForm1.h"
#include "app/VirtualKey.h"
#include "base/Clock.h"
#include "board/MeteringCycle.h"
#include "board/Sounds.h"
#include "dbwidgets/MessageBox.h"
#include "settings/IniFile.h"
#include "windows/PanelStatusBar.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

// Brings up the main form on a prepared database and checks the station board through real mouse
// and key events, direct calls of the form's handlers and pixels grabbed from the grid. Settings
// and accounts go in first, then start(), then show(). Metering is advanced by hand with tick(),
// so a test knows exactly which row has been painted. The tests share one environment and one
// fixture, rebuilt for every test function and data row. Board rows and columns are counted from 1
// in cellText() with the captions as row 0, while the grid's own calls count from 0.
class TestBoardView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and once more for each row of
    // a _data table, so no test sees accounts, settings or messages left in the fixture by
    // another.
    void init();
    void cleanup();

    void look();
    void paintedColours();
    void firstDisplay();
    void rowsFromAdet_data();
    void rowsFromAdet();
    void tickUnderTheAdetWarningFindsTheBoardFilled();
    void adetHoldingTextTakesTheFallback_data();
    void adetHoldingTextTakesTheFallback();

    void refreshKeepsTheCycleAndSwitchesTheTimerOn();
    void refreshAfterSettlingMovesRowsUp();
    void clearingFollowsAdetAtThatTime();
    void clearingWithAnEmptyAdetBlanksTheFallbackRows();

    void selectionComesFromTheOperator();
    void paintedSelectionIsTheCommandsRow();
    void enterAndDoubleClickRunTheCloseCommand_data();
    void enterAndDoubleClickRunTheCloseCommand();
    void keyPanelShowsTheVirtualKey();
    void virtualKeys_data();
    void virtualKeys();

    void tickPaintsOneRowAndThePanels();
    void noAccountMessageOnce();
    void moreAccountsThanAdet();
    void passSavesKeepTheLoadedWidths();
    void ticksWithoutAccountsWriteNoSettings();

private:
    void activate();
    void clickRow(int row);
    // Calls the timer's handler directly, so it works whether or not Timer1 is running and does
    // not depend on real time.
    void tick(int times = 1);

    // Declared before the fixture so that it is also destroyed after it, the same order that
    // cleanup() follows by hand.
    std::optional<WindowTestBase> m_env;
    std::unique_ptr<ProgramFixture> m_fixture;
};

void TestBoardView::init()
{
    // The environment has to exist before the fixture is built, and its clock is set first so that
    // everything started later reads 15:20:30. The amounts and elapsed minutes expected below are
    // worked out from that time.
    m_env.emplace();
    m_env->clock.set(QDateTime(QDate(2026, 3, 21), QTime(15, 20, 30)));
    m_fixture = std::make_unique<ProgramFixture>();
    // Money is stored as a whole number with four implied decimals, so this is 250,000. The qint64
    // is needed: 250000 * 10000 is 2,500,000,000, which does not fit a 32-bit int.
    m_fixture->setSetting(QStringLiteral("Yuvarla"), qint64(250000) * 10000);
}

void TestBoardView::cleanup()
{
    // The fixture goes first, while the environment it was built in still exists.
    m_fixture.reset();
    m_env.reset();
}

void TestBoardView::activate()
{
    // Without an active window QApplication::focusWidget() stays null, whatever widget the form
    // itself has marked as focused.
    QApplication::setActiveWindow(Form1);
    Form1->StringGrid1->setFocus();
}

void TestBoardView::clickRow(int row)
{
    BoardGrid* grid = Form1->StringGrid1;
    // Takes the board's row number, so row 1 is model row 0. visualRect() answers in viewport
    // coordinates, which is why the click is sent to the viewport and not to the grid.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void TestBoardView::tick(int times)
{
    for (int i = 0; i < times; ++i) {
        Form1->Timer1Timer();
        // The clock moves on after the handler, so the first tick still sees the time set in
        // init(). A few ticks of 100 ms stay within 15:20:30: the third one runs at 15:20:30.200.
        m_env->clock.advanceMs(100);
    }
}

void TestBoardView::look()
{
    m_fixture->start();
    m_fixture->show();
    BoardGrid* grid = Form1->StringGrid1;
    QCOMPARE(grid->columnCount(), 14);
    QCOMPARE(grid->font().family(), QStringLiteral("Tahoma"));
    QVERIFY(grid->font().bold());
    QCOMPARE(grid->font().pixelSize(), 11);
    QCOMPARE(grid->rowHeight(0), 20);
    QCOMPARE(grid->horizontalHeader()->height(), 20);
    QVERIFY(!grid->verticalHeader()->isVisible());
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->frameShadow(), QFrame::Sunken);
    // Interactive sections let the operator drag a column's width, which
    // passSavesKeepTheLoadedWidths() relies on.
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    QVERIFY(!grid->showGrid());
    // The form has not been activated here, so the application may report no focus widget. The
    // window's own focus widget is accepted as well.
    QCOMPARE(QApplication::focusWidget() == grid || grid->window()->focusWidget() == grid, true);

    // The operator cannot type into a cell.
    grid->setCurrentCell(0, 2);
    // Needed for the last check of this test, which asks the application, not the window, where
    // the focus is.
    activate();
    QTest::keyClick(grid, Qt::Key_X);
    QVERIFY(!grid->isPersistentEditorOpen(grid->currentItem()));
    // An open cell editor would be a line edit somewhere below the grid, and findChild() searches
    // all levels.
    QVERIFY(!grid->findChild<QLineEdit*>());
    QCOMPARE(QApplication::focusWidget(), grid);
}

void TestBoardView::paintedColours()
{
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    // One tick with one account fills row 1 only. The pixels below are taken from row 2, model
    // index 1, which is still blank, so no text can cover them.
    tick();
    BoardGrid* grid = Form1->StringGrid1;
    // A selection or a current cell would paint its highlight over the colours being compared.
    grid->clearSelection();
    grid->setCurrentItem(nullptr);
    const QImage image = grid->grab().toImage();
    // The grabbed image includes the grid's frame and header, while visualRect() starts at the
    // viewport's corner. Cell rectangles are shifted by this offset before a pixel is read.
    const QPoint origin = grid->viewport()->mapTo(grid, QPoint(0, 0));
    const QColor orange(254, 172, 1);

    const QRect fixedCell = grid->visualRect(grid->model()->index(1, 0)).translated(origin);
    QCOMPARE(image.pixelColor(fixedCell.left() + 1, fixedCell.top() + 1), orange);
    const QRect accountCell = grid->visualRect(grid->model()->index(1, 3)).translated(origin);
    QCOMPARE(image.pixelColor(accountCell.left() + 1, accountCell.top() + 1),
             grid->palette().color(QPalette::ToolTipBase));
    // A vertical line at the right edge of an account cell, none between rows.
    QVERIFY(image.pixelColor(accountCell.right(), accountCell.center().y()) !=
            grid->palette().color(QPalette::ToolTipBase));
    // The same test on the last line of pixels at the bottom has to find plain background: rows
    // have no line between them.
    QCOMPARE(image.pixelColor(accountCell.center().x(), accountCell.bottom()),
             grid->palette().color(QPalette::ToolTipBase));
    // Below the caption's letters.
    const QPoint header = grid->horizontalHeader()->mapTo(grid, QPoint(5, 18));
    QCOMPARE(image.pixelColor(header), orange);
    QCOMPARE(BoardCellDelegate::fixedColour(), orange);
}

void TestBoardView::firstDisplay()
{
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"), 1500000);
    m_fixture->addAccount(QStringLiteral("Berk"), QStringLiteral("14:30:00"), 1000000);
    m_fixture->addAccount(QStringLiteral("Can"), QStringLiteral("15:00:00"), 0);
    m_fixture->start();
    m_fixture->show();

    QCOMPARE(Form1->boardRowCount(), 10);
    // The accounts are already loaded in memory at this point, although the loop below finds their
    // cells blank. Loading and painting are separate steps.
    QCOMPARE(Form1->board().OpenCount, 3);
    // Entries count from 0, so entry 1 is the second account and belongs to board row 2.
    QCOMPARE(Form1->board().entry(1).Kullanici, QStringLiteral("Berk"));
    QCOMPARE(Form1->board().entry(1).SecimUcret, QStringLiteral("1000000"));
    for (int column = 1; column <= 14; ++column) {
        QCOMPARE(Form1->cellText(0, column), MainSettings::defaultCaptions().at(column - 1));
        QCOMPARE(Form1->StringGrid1->columnWidth(column - 1), MainSettings::defaultWidths().at(column - 1));
    }
    // Row numbers, and nothing painted until the metering reaches a row.
    for (int row = 1; row <= 10; ++row) {
        QCOMPARE(Form1->cellText(row, 1), QString::number(row));
        for (int column = 2; column <= 14; ++column)
            QCOMPARE(Form1->cellText(row, column), QString());
    }
    // Row 0 is the caption row and stands for "nothing selected".
    QCOMPARE(Form1->board().SelectedRow, 0);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestBoardView::rowsFromAdet_data()
{
    QTest::addColumn<QVariant>("adet");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("warned");
    QTest::newRow("5") << QVariant(qint64(5)) << 5 << false;
    QTest::newRow("1") << QVariant(qint64(1)) << 1 << false;
    QTest::newRow("0") << QVariant(qint64(0)) << 0 << false;
    // Zero and negative numbers are readable values: they give a board without rows and no
    // warning.
    QTest::newRow("-3") << QVariant(qint64(-3)) << 0 << false;
    // Only a null Adet brings the fallback of 10 rows, and with it the warning.
    QTest::newRow("empty") << QVariant() << 10 << true;
}

void TestBoardView::rowsFromAdet()
{
    QFETCH(QVariant, adet);
    QFETCH(int, rows);
    QFETCH(bool, warned);
    m_fixture->setSetting(QStringLiteral("Adet"), adet);
    m_fixture->start();
    m_fixture->show();
    QCOMPARE(Form1->boardRowCount(), rows);
    QCOMPARE(MessageBox::shown(), warned ? QStringList{Board::adetWarning()} : QStringList());
    if (warned)
        QVERIFY(Board::adetWarning().contains(QStringLiteral("Adet")));

    // The board keeps its rows for the run; a refresh shows no second warning.
    Form1->Yenile1Click();
    QCOMPARE(Form1->boardRowCount(), rows);
    // shown() keeps collecting for the whole test, so a second warning would make the size 2.
    QCOMPARE(MessageBox::shown().size(), warned ? 1 : 0);
}

// The warning about an unreadable Adet is a modal box, and its event loop delivers timer ticks. A
// tick that came before the mirror was filled would find no account, say so and stop the metering.
void TestBoardView::tickUnderTheAdetWarningFindsTheBoardFilled()
{
    m_fixture->setSetting(QStringLiteral("Adet"), QVariant());
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();

    // Posted until the box is really shown, then run by its event loop: a tick comes, then the
    // operator presses OK.
    MessageBox::setAutoAnswer(false);
    // Stays false if the posted call ran without a box on screen, and then the test fails at the
    // check below.
    bool underBox = false;
    // Held in a named std::function so that it can post itself again. It captures locals by
    // reference, so it must have run for the last time before this function returns.
    std::function<void()> underTheBox = [this, &underBox, &underTheBox] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Posts itself again only while the warning is still due. Once it is no longer pending and
        // no box is open, the call goes on with box null, so the test fails instead of looping for
        // ever.
        if (!box && Form1->adetWarningPending()) {
            QMetaObject::invokeMethod(Form1, underTheBox, Qt::QueuedConnection);
            return;
        }
        // Switched back before the tick: a message raised by that tick would otherwise open a
        // second real box with nobody to answer it.
        MessageBox::setAutoAnswer(true);
        underBox = box != nullptr;
        tick();
        // Pressing OK ends the box's event loop, so the code that opened the box can continue.
        if (box)
            box->button(QMessageBox::Ok)->click();
    };
    // Has to be queued before show(), because the box blocks its caller until it is answered and
    // nothing after show() could reach it.
    QMetaObject::invokeMethod(Form1, underTheBox, Qt::QueuedConnection);
    m_fixture->show();
    // Also covers the case where the posted call did not get as far as switching it back.
    MessageBox::setAutoAnswer(true);

    QVERIFY(underBox);
    // Exactly one message: the tick under the box did not report that no account is open.
    QCOMPARE(MessageBox::shown(), QStringList{Board::adetWarning()});
    QCOMPARE(Form1->cellText(1, 2), QStringLiteral("Ayşe"));
    QCOMPARE(Form1->board().OpenCount, 1);
}

void TestBoardView::adetHoldingTextTakesTheFallback_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("letters") << "abc";
    QTest::newRow("digits and letters") << "12abc";
    // Cutting 10.5 down to 10 would give the same number of rows as the fallback, so for this
    // value it is the warning that shows the text was refused.
    QTest::newRow("a fraction") << "10.5";
}

// Another tool stored a text in the column: the board comes up as with an empty Adet.
void TestBoardView::adetHoldingTextTakesTheFallback()
{
    QFETCH(QString, stored);
    {
        // Written with plain SQL to get a text into the column. The block closes this connection
        // before the program starts on the same database.
        Database db(m_fixture->databasePath());
        QSqlQuery update(db.connection());
        update.prepare(QStringLiteral("update Ayarlar set Adet = ?"));
        update.addBindValue(stored);
        QVERIFY(update.exec());
    }
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    // Runs whatever the start has queued, so that the messages are counted after it.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Form1->boardRowCount(), Board::FallbackRows);
    QCOMPARE(MessageBox::shown(), QStringList{Board::adetWarning()});
    tick();
    QCOMPARE(Form1->cellText(1, 2), QStringLiteral("Ayşe"));

    // Clearing blanks the rows the board was given.
    Form1->ToolButton1Click();
    QCOMPARE(Form1->cellText(1, 2), QString());
    // Clearing leaves the row number in column 1.
    QCOMPARE(Form1->cellText(1, 1), QStringLiteral("1"));
}

void TestBoardView::refreshKeepsTheCycleAndSwitchesTheTimerOn()
{
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->addAccount(QStringLiteral("Berk"), QStringLiteral("14:30:00"));
    m_fixture->addAccount(QStringLiteral("Can"), QStringLiteral("15:00:00"));
    m_fixture->start();
    m_fixture->show();
    // Three accounts make a pass of three ticks. The fourth tick paints row 1 again, so the cursor
    // stands on row 2 and the running total already holds row 1's amount.
    tick(4); // one pass and the first row of the next
    clickRow(2);
    // Sets the key panel by hand to a known text, so that a refresh that cleared or rewrote it
    // would be noticed.
    Form1->StatusBar1->setPanelText(0, QStringLiteral("40"));
    const int cursor = Form1->cycle().CursorRow;
    const double total = Form1->cycle().CycleTotal;
    QCOMPARE(cursor, 2);
    QVERIFY(total > 0);
    const QStringList panels = {Form1->StatusBar1->panelText(0), Form1->StatusBar1->panelText(1),
                                Form1->StatusBar1->panelText(3), Form1->StatusBar1->panelText(5)};
    // A width set during the run must survive the refresh as well.
    Form1->StringGrid1->setColumnWidth(2, 99);
    // Stopped first, so that finding it active afterwards proves that the refresh started it.
    Form1->Timer1->stop();

    Form1->Yenile1Click();

    QVERIFY(Form1->Timer1->isActive());
    // A running timer could fire as soon as events are processed and move the cursor and the total
    // being compared.
    Form1->Timer1->stop();
    QCOMPARE(Form1->cycle().CursorRow, cursor);
    QCOMPARE(Form1->cycle().CycleTotal, total);
    QCOMPARE(Form1->board().SelectedRow, 2);
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators between macro arguments.
    QCOMPARE((QStringList{Form1->StatusBar1->panelText(0), Form1->StatusBar1->panelText(1),
                          Form1->StatusBar1->panelText(3), Form1->StatusBar1->panelText(5)}),
             panels);
    QCOMPARE(Form1->StringGrid1->columnWidth(2), 99);
    // The refresh blanks the cells painted so far and keeps the row numbers. The cycle goes on
    // from row 2, so row 1 stays blank until the next pass.
    for (int row = 1; row <= 10; ++row) {
        QCOMPARE(Form1->cellText(row, 1), QString::number(row));
        for (int column = 2; column <= 14; ++column)
            QCOMPARE(Form1->cellText(row, column), QString());
    }
    QCOMPARE(Form1->cellText(0, 2), QStringLiteral("Kullanıcı"));
}

void TestBoardView::refreshAfterSettlingMovesRowsUp()
{
    for (const char* user : {"Ayşe", "Berk", "Can", "Deniz"})
        m_fixture->addAccount(QString::fromUtf8(user), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    // Four accounts, four ticks: the pass is complete, all four names are painted and the cursor
    // is back on row 1.
    tick(4);

    // Record numbers count from 1, so this removes Berk.
    Form1->Table1->setRecNo(2);
    Form1->Table1->remove();
    Form1->Yenile1Click();
    Form1->Timer1->stop();

    QCOMPARE(Form1->board().OpenCount, 3);
    QCOMPARE(Form1->board().entry(0).Kullanici, QStringLiteral("Ayşe"));
    QCOMPARE(Form1->board().entry(1).Kullanici, QStringLiteral("Can"));
    QCOMPARE(Form1->board().entry(2).Kullanici, QStringLiteral("Deniz"));
    // The refresh keeps the cursor, which is on row 1, so three ticks paint the three remaining
    // accounts from the top.
    tick(3);
    QCOMPARE(Form1->cellText(2, 2), QStringLiteral("Can"));
    QCOMPARE(Form1->cellText(3, 2), QStringLiteral("Deniz"));
    // Row 4 showed Deniz before the refresh. Without the blanking the name would stand on the
    // board twice.
    QCOMPARE(Form1->cellText(4, 2), QString());
}

void TestBoardView::clearingFollowsAdetAtThatTime()
{
    for (const char* user : {"Ayşe", "Berk", "Can"})
        m_fixture->addAccount(QString::fromUtf8(user), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    tick(3);
    QCOMPARE(Form1->cellText(3, 2), QStringLiteral("Can"));

    Ayarlar->ADOTable1->edit();
    // Adet is changed while the board is running with 10 rows. Clearing reads the value at the
    // moment of the click and blanks only rows 1 and 2.
    Ayarlar->ADOTable1->field(QStringLiteral("Adet")).setInteger(2);
    Ayarlar->ADOTable1->post();
    Form1->ToolButton1Click();

    QCOMPARE(Form1->cellText(1, 2), QString());
    QCOMPARE(Form1->cellText(2, 12), QString());
    // Row 3 lies beyond the new Adet and keeps its text, although it is still on the board.
    QCOMPARE(Form1->cellText(3, 2), QStringLiteral("Can"));
    QCOMPARE(Form1->cellText(1, 1), QStringLiteral("1"));
    QCOMPARE(Form1->boardRowCount(), 10); // rows change only at the next start
}

void TestBoardView::clearingWithAnEmptyAdetBlanksTheFallbackRows()
{
    m_fixture->setSetting(QStringLiteral("Adet"), QVariant());
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    tick();
    QCOMPARE(Form1->cellText(1, 2), QStringLiteral("Ayşe"));

    Form1->ToolButton1Click();
    QCOMPARE(Form1->cellText(1, 2), QString());
    QCOMPARE(Form1->cellText(1, 1), QStringLiteral("1"));
}

void TestBoardView::selectionComesFromTheOperator()
{
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    activate();
    // Qt has a current cell now; the operator has selected nothing yet.
    QCOMPARE(Form1->board().SelectedRow, 0);
    QCOMPARE(Form1->StatusBar1->panelText(1), QString());

    clickRow(3);
    QCOMPARE(Form1->board().SelectedRow, 3);
    QCOMPARE(Form1->StatusBar1->panelText(1), QStringLiteral("3"));
    // The grid's current row counts from 0, so board row 3 is 2 here.
    QCOMPARE(Form1->StringGrid1->currentRow(), 2);

    QTest::keyClick(Form1->StringGrid1, Qt::Key_Down);
    QCOMPARE(Form1->board().SelectedRow, 4);
    QCOMPARE(Form1->StatusBar1->panelText(1), QStringLiteral("4"));
    QCOMPARE(Form1->StatusBar1->panelText(0), QStringLiteral("40"));
    QCOMPARE(Form1->StringGrid1->selectionModel()->selectedRows().size(), 1);

    // Empty rows below the accounts can be selected too.
    clickRow(9);
    QCOMPARE(Form1->board().SelectedRow, 9);

    // A right-click leaves the selection as it was.
    BoardGrid* grid = Form1->StringGrid1;
    // Model row 1 is board row 2, a different row from the selected 9, so a selection that
    // followed the right button would show.
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    QCOMPARE(Form1->board().SelectedRow, 9);
}

// What the board paints as selected is what Enter and F3 act on, from the start on.
void TestBoardView::paintedSelectionIsTheCommandsRow()
{
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->addAccount(QStringLiteral("Berk"), QStringLiteral("14:30:00"));
    m_fixture->start();
    m_fixture->show();
    activate();
    BoardGrid* grid = Form1->StringGrid1;
    // Reads the selection the grid paints, turned into board row numbers, so that it can be
    // compared directly with SelectedRow.
    auto paintedRows = [grid] {
        QList<int> rows;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            rows << index.row() + 1;
        return rows;
    };

    // Nothing is selected yet, and nothing is painted so.
    QCOMPARE(Form1->board().SelectedRow, 0);
    QCOMPARE(paintedRows(), QList<int>());
    QTest::keyClick(grid, Qt::Key_Return);
    // Enter with no selected row finds nothing to close and beeps.
    QCOMPARE(m_env->sounds.defaultBeeps, 1);

    // The first arrow key selects row 1.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(Form1->board().SelectedRow, 1);
    QCOMPARE(paintedRows(), QList<int>{1});

    // A click with Ctrl on the selected row does not take the highlight off it.
    const QRect first = grid->visualRect(grid->model()->index(0, 2));
    // In Qt's single selection mode a Ctrl-click on the selected row normally deselects it. The
    // command would then still act on row 1 with nothing painted as selected.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, first.center());
    QCOMPARE(Form1->board().SelectedRow, 1);
    QCOMPARE(paintedRows(), QList<int>{1});

    clickRow(2);
    QCOMPARE(Form1->board().SelectedRow, 2);
    QCOMPARE(paintedRows(), QList<int>{2});

    // A selection made by the handler is painted too.
    Form1->StringGrid1SelectCell(0, 1);
    QCOMPARE(paintedRows(), QList<int>{1});
    QCOMPARE(Form1->board().SelectedRow, 1);
}

void TestBoardView::enterAndDoubleClickRunTheCloseCommand_data()
{
    QTest::addColumn<int>("selectRow"); // 0: nothing selected since the start
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Enter, nothing selected") << 0 << false;
    // There is one account, so row 6 can be selected but holds none.
    QTest::newRow("Enter on an empty row") << 6 << false;
    QTest::newRow("double-click on an empty row") << 6 << true;
}

void TestBoardView::enterAndDoubleClickRunTheCloseCommand()
{
    QFETCH(int, selectRow);
    QFETCH(bool, doubleClick);
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    activate();
    if (selectRow)
        clickRow(selectRow);

    BoardGrid* grid = Form1->StringGrid1;
    if (doubleClick) {
        const QRect cell = grid->visualRect(grid->model()->index(selectRow - 1, 4));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    } else {
        QTest::keyClick(grid, Qt::Key_Return);
        // Enter arrives as a key and leaves its code 13 in panel 0. A double-click has no key
        // code, so this is checked in the key branch only.
        QCOMPARE(Form1->StatusBar1->panelText(0), QStringLiteral("13"));
    }
    // The close command finds no account on that row: it beeps and does nothing else.
    QCOMPARE(m_env->sounds.defaultBeeps, 1);
    QCOMPARE(Form1->board().SelectedRow, selectRow);
    QCOMPARE(Form1->StatusBar1->panelText(1), selectRow ? QString::number(selectRow) : QString());
    // The table was not left in an editing state by the failed command.
    QCOMPARE(Form1->Table1->state(), Dataset::State::Browse);
}

void TestBoardView::keyPanelShowsTheVirtualKey()
{
    m_fixture->start();
    m_fixture->show();
    activate();
    QTest::keyClick(Form1->StringGrid1, Qt::Key_A);
    QCOMPARE(Form1->StatusBar1->panelText(0), QStringLiteral("65"));
    QTest::keyClick(Form1->StringGrid1, Qt::Key_Up);
    QCOMPARE(Form1->StatusBar1->panelText(0), QStringLiteral("38"));
    QTest::keyClick(Form1->StringGrid1, Qt::Key_Escape);
    QCOMPARE(Form1->StatusBar1->panelText(0), QStringLiteral("27"));
    // A shortcut of the menu runs its command and is no key of the board.
    QTest::keyClick(Form1->StringGrid1, Qt::Key_F5);
    // F5 has the code 116, counting up from F1 at 112. The panel still showing Escape's 27 proves
    // that the key did not reach the board.
    QCOMPARE(Form1->StatusBar1->panelText(0), QStringLiteral("27"));
}

void TestBoardView::virtualKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
    // Return and the keypad's Enter are two keys in Qt but share one virtual key code.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 37;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0 << 34;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 36;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 32;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 9;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 8;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 16;
    QTest::newRow("Control") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 17;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier) << 18;
    QTest::newRow("A") << int(Qt::Key_A) << 0 << 65;
    // Letters have the code of their capital, with or without Shift.
    QTest::newRow("Z with Shift") << int(Qt::Key_Z) << int(Qt::ShiftModifier) << 90;
    QTest::newRow("7") << int(Qt::Key_7) << 0 << 55;
    // Qt uses the same key value for both sevens. Only the keypad modifier separates 103 from 55.
    QTest::newRow("keypad 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 103;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 107;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 112;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 123;
    // The Turkish letters map to the Windows codes for layout-dependent keys, as placed on a
    // Turkish keyboard.
    QTest::newRow("Ü") << int(Qt::Key_Udiaeresis) << 0 << 221;
    QTest::newRow("Ç") << int(Qt::Key_Ccedilla) << 0 << 220;
    QTest::newRow("Ö") << int(Qt::Key_Odiaeresis) << 0 << 191;
    // Qt has no named constant for Ş and Ğ, so their Unicode code points are given as the key
    // value.
    QTest::newRow("Ş") << 0x15E << 0 << 186;
    QTest::newRow("Ğ") << 0x11E << 0 << 219;
    // A key without a counterpart gives 0.
    QTest::newRow("unknown") << int(Qt::Key_VolumeUp) << 0 << 0;
}

void TestBoardView::virtualKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QCOMPARE(VirtualKey::fromQtKey(key, Qt::KeyboardModifiers(modifiers)), code);
}

void TestBoardView::tickPaintsOneRowAndThePanels()
{
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"), 1500000,
                          QStringLiteral("2026-03-21"),
                          {{QStringLiteral("UcretLim"), qint64(3000000) * 10000},
                           {QStringLiteral("SaatLim"), qint64(2)},
                           {QStringLiteral("DakLim"), qint64(30)}});
    m_fixture->addAccount(QStringLiteral("Berk"), QStringLiteral("14:50:00"));
    m_fixture->addAccount(QStringLiteral("Can"), QStringLiteral("15:20:00"));
    m_fixture->start();
    m_fixture->show();

    tick();
    // 14:05:00 to 15:20:30 is 75 full minutes. At 1,500,000 an hour that is 1,875,000, and one
    // step of 250,000 on top makes 2.125.000. The list starts at column 2, hence the offset of 2
    // below.
    const QStringList row1 = {"Ayşe", "PC-Ayş", "Normal", "14:05:00", "15:20:30",     "3000000,00",
                              "2",    "30",     "1",      "15",       "2.125.000 TL", " "};
    for (int column = 2; column <= 13; ++column)
        QCOMPARE(Form1->cellText(1, column), row1.at(column - 2));
    QCOMPARE(Form1->cellText(2, 2), QString());
    QCOMPARE(Form1->StatusBar1->panelText(3), QStringLiteral("15:20:30"));
    // The total appears only when a pass is complete, not while it is being added up.
    QCOMPARE(Form1->StatusBar1->panelText(5), QString());
    QCOMPARE(Form1->Button1->text(), QStringLiteral("3000000,00"));

    tick();
    // Two of three rows are done, so the save at the end of the pass has not happened yet.
    QVERIFY(!QFile::exists(m_fixture->settingsPath()));
    QCOMPARE(Form1->cellText(2, 12), QStringLiteral("1.000.000 TL")); // 30 minutes and one step
    tick();
    QCOMPARE(Form1->cellText(3, 12), QStringLiteral("250.000 TL")); // its start minute
    // This account has no time limit and no full minute has passed. Minus one hour and 60 minutes
    // add up to zero.
    QCOMPARE(Form1->cellText(3, 10), QStringLiteral("-1"));
    QCOMPARE(Form1->cellText(3, 11), QStringLiteral("60"));
    // The pass is complete: the total in the status bar, and the settings file saved.
    QCOMPARE(Form1->StatusBar1->panelText(5), QStringLiteral("3.375.000,00 YTL"));
    QVERIFY(QFile::exists(m_fixture->settingsPath()));
    // After the last account the cursor returns to row 1 for the next pass.
    QCOMPARE(Form1->cycle().CursorRow, 1);
}

void TestBoardView::noAccountMessageOnce()
{
    m_fixture->start();
    m_fixture->show();
    // Started by hand so that the tick has a running timer to stop.
    Form1->Timer1->start();
    tick();
    QCOMPARE(MessageBox::shown(), QStringList{MeteringCycle::noAccountMessage()});
    QVERIFY(!Form1->Timer1->isActive());
    // The tick ends at the message: neither the time panel nor the button's text has been touched.
    QCOMPARE(Form1->StatusBar1->panelText(3), QString());
    QCOMPARE(Form1->Button1->text(), QStringLiteral("Vostrel"));

    // A refresh with still no account open switches the timer on, and the next tick says it again.
    Form1->Yenile1Click();
    QVERIFY(Form1->Timer1->isActive());
    tick();
    QCOMPARE(MessageBox::shown().size(), 2);
    QVERIFY(!Form1->Timer1->isActive());
}

void TestBoardView::moreAccountsThanAdet()
{
    m_fixture->setSetting(QStringLiteral("Adet"), qint64(2));
    for (const char* user : {"Ayşe", "Berk", "Can"})
        m_fixture->addAccount(QString::fromUtf8(user), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    // A pass runs over the open accounts, not over the rows, so three ticks are needed although
    // the board has two rows.
    tick(3);
    QCOMPARE(Form1->boardRowCount(), 2);
    QCOMPARE(Form1->cellText(2, 2), QStringLiteral("Berk"));
    // The third account lies below the last row but counts in the total.
    QCOMPARE(Form1->StatusBar1->panelText(5), QStringLiteral("6.375.000,00 YTL"));
}

// A column the operator drags wider is the board's for the run; the save at the end of each pass
// writes back the widths loaded at the start, and only the exit command stores the dragged one.
void TestBoardView::passSavesKeepTheLoadedWidths()
{
    m_fixture->addAccount(QStringLiteral("Ayşe"), QStringLiteral("14:05:00"));
    m_fixture->start();
    m_fixture->show();
    const int loaded = Form1->StringGrid1->columnWidth(1);
    // Makes sure that 99 really is a change, otherwise the comparisons below would prove nothing.
    QVERIFY(loaded != 99);
    Form1->StringGrid1->setColumnWidth(1, 99);

    tick(); // one account: its row ends the pass
    QVERIFY(QFile::exists(m_fixture->settingsPath()));
    // The file numbers columns from 1 with two digits, so grid column 1 is Kol02. The default of 0
    // would show up if the key were missing.
    QCOMPARE(IniFile(m_fixture->settingsPath()).readInteger("Kolonlar", "Kol02_Boy", 0), loaded);
    QCOMPARE(Form1->StringGrid1->columnWidth(1), 99);

    Form1->KapatButonClick();
    QCOMPARE(IniFile(m_fixture->settingsPath()).readInteger("Kolonlar", "Kol02_Boy", 0), 99);
}

void TestBoardView::ticksWithoutAccountsWriteNoSettings()
{
    m_fixture->start();
    m_fixture->show();
    Form1->Timer1->start();
    // Each of these ticks finds no account and ends before a pass can complete.
    tick(3);
    QVERIFY2(!QFile::exists(m_fixture->settingsPath()), "no pass completed, so nothing was saved");
    Form1->KapatButonClick();
    // The exit command writes the settings by itself and does not depend on a completed pass.
    QVERIFY(QFile::exists(m_fixture->settingsPath()));
}

// Provides main() for this test. The class uses Q_OBJECT inside a .cpp file, so the generated moc
// file has to be included after it.
KORVELANT_GUI_TEST_MAIN(TestBoardView)
#include "TestBoardView.moc"
