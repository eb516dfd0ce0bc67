// The report window: its look, activation, the pickers, the totals in the status bar, the print
// button and deleting from the grid. The exports have their own test.
#include "GuiTestMain.h"
#include "ManualClock.h"
#include "SettledAccounts.h"
#include "TempDatabase.h"

#include "base/Clock.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/MessageBox.h"
#include "paper/ReportPrintout.h"
#include "report/ReportPreview.h"
#include "report/TRapor.h"
#include "store/Dataset.h"
#include "windows/PanelStatusBar.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {
// Every expected text and date in these tests hangs on this fixed day, for example "15.03.2024" in
// the grid and the dates typed into the pickers. Moving it means working out those literals again.
const QDate Today(2024, 3, 15);

// A copy of the texts in panels 4 to 7 of the status bar, kept as shown, with unit and separators.
// Tests compare such copies to tell whether a later step changed what the operator reads.
struct Totals
{
    QString fee;
    QString received;
    QString owed;
    QString count;
};
} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so a test starts with a
// new database and a new window that has not been activated. The clock alone is shared by them
// all, and init() sets it back.
class TestRapor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void look();
    void gridColumns();
    void statusTextsUseTheWindowFont();
    void aNarrowCellShowsTheStartOfItsText();
    void theCountIsReadWhole();
    void creationLoadsNothing();
    void activationShowsToday();
    void bothEndsAreInclusive();
    void changingEitherPickerAppliesBothDates();
    void halvesGoToEven();
    void negativeOwedTotalShowsItsSign();
    void sumsPassThe32BitRange();
    void fromAfterToIsEmpty();
    void printOpensThePreviewAndChangesNothing();
    void deleteKeepsTheTotals_data();
    void deleteKeepsTheTotals();
    void activationResetsThePickers();
    void returningFromABoxKeepsTheRange();
    void dateFromTheDropDownCalendarIsKept();
    void calendarThenReturn_data();
    void calendarThenReturn();
    void refusedSelectionKeepsTheStatusTexts();
    void settledAccountShowsOnlyInTheRange();
    void typedSearchReadsNoFurtherPages();
    void digitsTypedAfterOneClick_data();
    void digitsTypedAfterOneClick();

private:
    // Two ways to activate the window: activate() delivers the event alone and needs no visible
    // window, while showActive() goes through the window system, for tests that click, type or
    // move between windows.
    void activate();
    void showActive();
    void pickFromCalendar(QDateEdit* picker, Qt::Key move);
    Totals totals() const;
    // Amounts are passed in ten-thousandths of a lira: 25000 is 2.5 TL.
    qint64 add(const QDate& day, qint64 ucret, qint64 alinan, qint64 kalan, const QString& user = "Ayşe");

    // The order matters: members are destroyed in reverse, so the window goes before the database
    // it works on.
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<TempDatabase> m_fixture;
    std::unique_ptr<TRapor> m_rapor;
};

void TestRapor::initTestCase()
{
    // The expected texts follow Turkish conventions: a decimal comma as in "2,5", dots between
    // thousands and day.month.year dates. The default locale has to be in place before init()
    // builds the first window.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_clock = std::make_unique<ManualClock>(QDateTime(Today, QTime(14, 0)));
    // The clock is handed over as a plain pointer and m_clock keeps the ownership, so it must live
    // as long as code under test may ask for the time.
    Clock::setInstance(m_clock.get());
}

void TestRapor::init()
{
    // Time and message box state outlive a single test, so both are put back here; otherwise a box
    // recorded by one test would be counted in the next.
    m_clock->set(QDateTime(Today, QTime(14, 0)));
    MessageBox::shown().clear();
    MessageBox::setAutoAnswer(false);
    m_fixture = std::make_unique<TempDatabase>();
    m_rapor = std::make_unique<TRapor>(m_fixture->db());
}

void TestRapor::cleanup()
{
    // The window was built on the fixture's database, so it is released first.
    m_rapor.reset();
    m_fixture.reset();
    MessageBox::setAutoAnswer(false);
}

void TestRapor::activate()
{
    // sendEvent() delivers at once: when this returns the window has handled the activation, and
    // the tests read its pickers and totals without waiting.
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_rapor.get(), &activation);
}

// Shows the window and makes it the active one, as the operator's click would.
void TestRapor::showActive()
{
    m_rapor->show();
    m_rapor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_rapor.get()));
}

// Opens the picker's drop-down calendar with a click on its arrow, moves a day and takes it with
// Enter.
void TestRapor::pickFromCalendar(QDateEdit* picker, Qt::Key move)
{
    // Five pixels from the right edge at half height is on the drop-down arrow; a click further
    // left would land in the date text and open nothing.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 5, picker->height() / 2));
    // The calendar's top-level window is the pop-up itself. Comparing it with the report window
    // below shows that the calendar has really opened in a window of its own.
    QWidget* popup = picker->calendarWidget()->window();
    QVERIFY(popup->isVisible());
    QVERIFY(popup != m_rapor.get());
    // The operator's next key comes after the program has seen the pop-up take the keyboard.
    QCoreApplication::processEvents();
    // The keys go to whatever holds the focus, as real typing would, because the receiver is a
    // widget inside the calendar and not the picker.
    QTest::keyClick(QApplication::focusWidget(), move);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    // Closing the pop-up hands focus and activation back. Those events are worked off here, so
    // that the caller's checks see the state after the return, when a wrong reset to today would
    // already have happened.
    QCoreApplication::processEvents();
}

Totals TestRapor::totals() const
{
    // Panel 3 holds the fixed "Toplam:" label, so the figures start at 4: fee, received, owed,
    // then the record count.
    return {m_rapor->panelText(4), m_rapor->panelText(5), m_rapor->panelText(6), m_rapor->panelText(7)};
}

qint64 TestRapor::add(const QDate& day, qint64 ucret, qint64 alinan, qint64 kalan, const QString& user)
{
    return SettledAccounts::insert(m_fixture->db(), day, ucret, alinan, kalan, user);
}

void TestRapor::look()
{
    TRapor& rapor = *m_rapor;
    QCOMPARE(rapor.windowTitle(), QStringLiteral("Rapor"));
    // The figures are the outer bounds, frame included.
    rapor.show();
    // Frame geometry includes the title bar and borders. The next check makes sure that the frame
    // does take up some of the 670 pixels, so the client area is narrower.
    QCOMPARE(rapor.frameGeometry(), QRect(233, 268, 670, 444));
    QVERIFY(rapor.size().width() < 670);
    QCOMPARE(rapor.ToolBar1->height(), 33);
    QCOMPARE(rapor.ToolButton1->text(), QStringLiteral("   &Yazdır   "));
    QCOMPARE(rapor.ToolButton1->size(), QSize(60, 21));
    QCOMPARE(rapor.findChild<QWidget*>(QStringLiteral("ToolButton2"))->width(), 13);
    QCOMPARE(rapor.findChild<QWidget*>(QStringLiteral("ToolButton3"))->width(), 8);

    // Taken from the locale instead of written out, so the check follows the default set in
    // initTestCase().
    const QString shortDate = QLocale().dateFormat(QLocale::ShortFormat);
    const QList<QPair<QDateEdit*, int>> pickers{{rapor.DateTimePicker1, 88}, {rapor.DateTimePicker2, 87}};
    for (const auto& [picker, width] : pickers) {
        QVERIFY(picker->calendarPopup());
        QCOMPARE(picker->displayFormat(), shortDate);
        QCOMPARE(picker->width(), width);
        // A picker that also showed hours or minutes would have a bit of the time mask set.
        QVERIFY(!(picker->displayedSections() & QDateTimeEdit::TimeSections_Mask));
    }

    struct Panel
    {
        int width;
        Qt::Alignment alignment;
        bool sunken;
        QString text;
    };
    // Position in the list is the panel's number: entry 3 describes the widget named "Panel3", 45
    // wide, flat and reading "Toplam:". The window has not been activated here, so the panels for
    // the totals are still empty.
    const QList<Panel> panels{{50, Qt::AlignLeft, true, {}},  {170, Qt::AlignLeft, true, {}},
                              {70, Qt::AlignLeft, true, {}},  {45, Qt::AlignLeft, false, "Toplam:"},
                              {90, Qt::AlignRight, true, {}}, {90, Qt::AlignRight, true, {}},
                              {80, Qt::AlignRight, true, {}}, {50, Qt::AlignLeft, false, {}}};
    for (int i = 0; i < panels.size(); ++i) {
        auto* label = rapor.findChild<QLabel*>(QStringLiteral("Panel%1").arg(i));
        QVERIFY2(label, qPrintable(QString::number(i)));
        QCOMPARE(label->width(), panels[i].width);
        // The label's alignment also carries a vertical part, which is masked off to compare the
        // horizontal one alone.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, panels[i].alignment);
        // A label without a frame shape draws no border whatever its shadow says, so a panel
        // counts as sunken only when it has both.
        QCOMPARE(label->frameShadow() == QFrame::Sunken && label->frameShape() != QFrame::NoFrame,
                 panels[i].sunken);
        QCOMPARE(label->text(), panels[i].text);
    }
}

void TestRapor::gridColumns()
{
    DBGrid* grid = m_rapor->DBGrid1;
    QCOMPARE(grid->dataset(), m_rapor->Table1);
    QVERIFY(!grid->inPlaceEditing());
    QVERIFY(grid->verticalHeader()->isHidden());
    QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(grid->font().family(), QStringLiteral("Tahoma"));
    QVERIFY(grid->font().bold());
    QCOMPARE(grid->font().pointSize(), 8);
    QCOMPARE(grid->horizontalHeader()->font().family(), QStringLiteral("MS Sans Serif"));

    // One record gives the cell checks a row 0. Its owed amount is deliberately not fee minus
    // received, which would be -0.5: the "-1" expected below proves that the stored value is shown
    // and not a calculated one.
    add(Today, 25000, 30000, -10000);
    activate();
    // Titles and widths run in parallel, so entry c of both lists describes grid column c: "Ucret"
    // is column 6 and 71 pixels wide. The cell checks below use the same numbers.
    const QStringList titles{"Tarih", "Kullanici", "Bilgisayar", "Secim", "Basla",
                             "Bitir", "Ucret",     "Alinan",     "Kalan", "Yonetici"};
    const QList<int> widths{69, 76, 52, 60, 52, 53, 71, 71, 69, 58};
    QAbstractItemModel* model = grid->model();
    QCOMPARE(model->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(grid->columnWidth(c), widths[c]);
    }
    // Reads row 0 through the model, so colours and fonts are checked as roles and nothing has to
    // be painted.
    auto cell = [model](int column, int role) { return model->data(model->index(0, column), role); };
    QCOMPARE(cell(0, Qt::DisplayRole).toString(), QStringLiteral("15.03.2024"));
    QCOMPARE(cell(6, Qt::DisplayRole).toString(), QStringLiteral("2,5"));
    QCOMPARE(cell(8, Qt::DisplayRole).toString(), QStringLiteral("-1"));

    // Most colours are compared with the application's palette and so hold under any theme; the
    // blue of column 6 and the red of column 8 are fixed.
    const QPalette palette = QApplication::palette();
    QCOMPARE(cell(0, Qt::BackgroundRole).value<QBrush>().color(), palette.color(QPalette::ToolTipBase));
    QCOMPARE(cell(1, Qt::BackgroundRole).value<QBrush>().color(), palette.color(QPalette::Base));
    QCOMPARE(cell(6, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QCOMPARE(cell(6, Qt::ForegroundRole).value<QBrush>().color(), palette.color(QPalette::Base));
    QCOMPARE(cell(7, Qt::BackgroundRole).value<QBrush>().color(), palette.color(QPalette::ToolTipBase));
    QCOMPARE(cell(7, Qt::ForegroundRole).value<QBrush>().color(), palette.color(QPalette::Text));
    QCOMPARE(cell(7, Qt::FontRole).value<QFont>().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(cell(7, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(cell(8, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(cell(8, Qt::FontRole).value<QFont>().family(), QStringLiteral("Tahoma"));
}

// The window is made at start-up; the table is read only when a range is applied.
void TestRapor::statusTextsUseTheWindowFont()
{
    // A record within today's range makes the count panel carry text, so the fonts are checked on
    // a status bar that has been filled.
    add(Today, 10000, 10000, 0);
    m_rapor->show();
    activate();
    QCOMPARE(m_rapor->panelText(7), QStringLiteral("1 Kayıt"));
    for (int i = 0; i < m_rapor->StatusBar1->panelCount(); ++i) {
        QLabel* panel = m_rapor->StatusBar1->panel(i);
        QCOMPARE(panel->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(panel->font().pointSize(), 8);
    }
}

void TestRapor::theCountIsReadWhole()
{
    {
        // One transaction around all the inserts spares a commit for each of the 12345 records.
        // The block ends it before the window reads the table.
        Transaction transaction(m_fixture->db());
        for (int i = 0; i < 12345; ++i)
            add(Today, 10000, 10000, 0);
        transaction.commit();
    }
    m_rapor->show();
    activate();
    QLabel* panel = m_rapor->StatusBar1->panel(7);
    QCOMPARE(panel->text(), QStringLiteral("12.345 Kayıt"));
    // The panel's contents must be at least as wide as the text in the panel's own font. look()
    // finds this panel 50 pixels wide while it is empty, so a long count such as this one needs
    // room beyond that.
    const int textWidth = panel->fontMetrics().horizontalAdvance(panel->text());
    QVERIFY2(panel->contentsRect().width() - 2 * panel->indent() >= textWidth,
             qPrintable(QStringLiteral("%1 < %2").arg(panel->contentsRect().width()).arg(textWidth)));
    // It stays beside the panel before it.
    QLabel* before = m_rapor->StatusBar1->panel(6);
    QVERIFY(panel->x() >= before->x() + before->width());
}

void TestRapor::aNarrowCellShowsTheStartOfItsText()
{
    // Two records are needed: activation leaves the cursor on the last one, so row 0 is painted
    // without the look of the current row.
    add(Today, 10000, 10000, 0);
    add(Today, 20000, 20000, 0);
    m_rapor->show();
    activate();
    DBGrid* grid = m_rapor->DBGrid1;
    grid->setFocus();
    const QModelIndex date = grid->model()->index(0, 0); // not the current row
    QVERIFY(grid->currentIndex().row() != 0);
    auto painted = [grid, &date] {
        const QRect cell = grid->visualRect(date);
        // Only the first 60 pixels are compared, less than the date column's 69, and the bottom
        // line of the cell is left out. What lies at the column's edge therefore cannot make the
        // two pictures differ once the column is 200 wide.
        return grid->viewport()->grab(QRect(cell.topLeft(), QSize(60, cell.height() - 1))).toImage();
    };

    // Where a date is a little wider than its column it is cut at the column's edge, as the wide
    // column shows it, not cut short with an ellipsis.
    const QImage narrow = painted();
    grid->setColumnWidth(0, 200);
    QCOMPARE(narrow, painted());
}

void TestRapor::creationLoadsNothing()
{
    add(Today, 10000, 10000, 0);
    // The window from init() was built on an empty table, which would prove nothing. This one is
    // built with a record already there, so a count of 0 shows that the constructor read none.
    m_rapor = std::make_unique<TRapor>(m_fixture->db());
    QVERIFY(m_rapor->Table1->isOpen());
    QCOMPARE(m_rapor->Table1->recordCount(), 0);
    // No text at all, unlike the " Kayıt" left by an applied range without records.
    QCOMPARE(m_rapor->panelText(7), QString());
}

void TestRapor::activationShowsToday()
{
    // The days on either side are there to be left out. Today's two records give 2 + 3 = 5 for the
    // fee, 1 + 3 = 4 received and 1 + 0 = 1 owed.
    add(Today.addDays(-1), 10000, 10000, 0, "dün");
    add(Today, 20000, 10000, 10000, "bir");
    add(Today, 30000, 30000, 0, "iki");
    add(Today.addDays(1), 40000, 40000, 0, "yarın");
    activate();
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today);
    QCOMPARE(m_rapor->DateTimePicker2->date(), Today);
    QCOMPARE(m_rapor->Table1->recordCount(), 2);
    QCOMPARE(totals().fee, QStringLiteral("5 TL"));
    QCOMPARE(totals().received, QStringLiteral("4 TL"));
    QCOMPARE(totals().owed, QStringLiteral("1 TL"));
    QCOMPARE(totals().count, QStringLiteral("2 Kayıt"));
    // The walk ends on the range's last record.
    QCOMPARE(m_rapor->Table1->recNo(), 2);
    QCOMPARE(m_rapor->Table1->field(QStringLiteral("Kullanici")).asString(), QStringLiteral("iki"));
}

void TestRapor::bothEndsAreInclusive()
{
    // The fees 1, 2, 4 and 8 make each sum name its records: 6 can only be 2 + 4, the two records
    // on the end days themselves. A limit off by a day would give another number.
    const QDate from = Today.addDays(-3);
    add(from.addDays(-1), 10000, 0, 0);
    add(from, 20000, 0, 0);
    add(Today, 40000, 0, 0);
    add(Today.addDays(1), 80000, 0, 0);
    activate();
    // Setting the date is enough; the picker's change applies the range before the next line runs.
    m_rapor->DateTimePicker1->setDate(from);
    QCOMPARE(m_rapor->Table1->recordCount(), 2);
    QCOMPARE(totals().fee, QStringLiteral("6 TL"));
    QCOMPARE(totals().count, QStringLiteral("2 Kayıt"));
}

void TestRapor::changingEitherPickerAppliesBothDates()
{
    // Doubling fees again, so the total tells which days are in: 2 for today alone, 2 + 4 = 6 with
    // tomorrow, then 1 + 2 + 4 = 7 with yesterday. The 7 also shows that moving the first picker
    // kept the date of the second.
    add(Today.addDays(-1), 10000, 0, 0);
    add(Today, 20000, 0, 0);
    add(Today.addDays(1), 40000, 0, 0);
    add(Today.addDays(2), 80000, 0, 0);
    activate();
    QCOMPARE(totals().fee, QStringLiteral("2 TL"));
    m_rapor->DateTimePicker2->setDate(Today.addDays(1));
    QCOMPARE(totals().fee, QStringLiteral("6 TL"));
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today);
    m_rapor->DateTimePicker1->setDate(Today.addDays(-1));
    QCOMPARE(totals().fee, QStringLiteral("7 TL"));
    QCOMPARE(totals().count, QStringLiteral("3 Kayıt"));
}

void TestRapor::halvesGoToEven()
{
    // 2.5 goes to 2 and 3.5 to 4, which makes 6. Rounding halves upwards record by record would
    // make 3 + 4 = 7.
    add(Today, 25000, 25000, 0);
    add(Today, 35000, 35000, 0);
    activate();
    QCOMPARE(totals().fee, QStringLiteral("6 TL"));
    QCOMPARE(totals().received, QStringLiteral("6 TL"));
}

void TestRapor::negativeOwedTotalShowsItsSign()
{
    // The owed amounts are -2 and 1,234,567 - 1,334,567 = -100,000, together -100,002: the sign
    // has to stand before a number that is also grouped. The fee is 3 + 1,234,567 = 1,234,570.
    add(Today, 30000, 50000, -20000);
    add(Today, 12345670000, 0, 12345670000 - 13345670000);
    activate();
    QCOMPARE(totals().fee, QStringLiteral("1.234.570 TL"));
    QCOMPARE(totals().received, QStringLiteral("5 TL"));
    QCOMPARE(totals().owed, QStringLiteral("-100.002 TL"));
}

// A month of 30 computers at 1,500,000 an hour, past the 32-bit range.
void TestRapor::sumsPassThe32BitRange()
{
    // The LL suffix keeps the product in 64 bits. One record is 1,080,000,000 TL, which still fits
    // a signed 32-bit number, but two no longer do; 31 of them make 33,480,000,000.
    const qint64 daily = 1500000LL * 24 * 30 * 10000;
    for (int day = 0; day < 31; ++day)
        add(Today.addDays(-day), daily, 0, daily);
    activate();
    // Thirty days back with both ends included covers 31 days, one for each record added.
    m_rapor->DateTimePicker1->setDate(Today.addDays(-30));
    QCOMPARE(totals().fee, QStringLiteral("33.480.000.000 TL"));
    QCOMPARE(totals().owed, QStringLiteral("33.480.000.000 TL"));
    QCOMPARE(totals().count, QStringLiteral("31 Kayıt"));
}

void TestRapor::fromAfterToIsEmpty()
{
    add(Today, 20000, 10000, 10000);
    add(Today.addDays(1), 20000, 10000, 10000);
    activate();
    // The first picker now stands a day after the second. Both days have a record, so the empty
    // result comes from the reversed range and not from missing data.
    m_rapor->DateTimePicker1->setDate(Today.addDays(1));
    QCOMPARE(m_rapor->Table1->recordCount(), 0);
    // A zero total leaves out the digit and keeps the unit with its leading space; the count does
    // the same.
    QCOMPARE(totals().fee, QStringLiteral(" TL"));
    QCOMPARE(totals().received, QStringLiteral(" TL"));
    QCOMPARE(totals().owed, QStringLiteral(" TL"));
    QCOMPARE(totals().count, QStringLiteral(" Kayıt"));
}

void TestRapor::printOpensThePreviewAndChangesNothing()
{
    add(Today, 20000, 10000, 10000);
    showActive();
    // A range other than today's is needed here: had the preview taken today's date, or had the
    // return reset the pickers, the checks below would show it.
    m_rapor->DateTimePicker1->setDate(Today.addDays(-5));
    const Totals before = totals();
    QTest::mouseClick(m_rapor->ToolButton1, Qt::LeftButton);
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(m_rapor->preview());
    QVERIFY(m_rapor->preview()->isVisible());
    QCOMPARE(m_rapor->preview()->printout().from(), Today.addDays(-5));
    QCOMPARE(m_rapor->preview()->printout().to(), Today);
    // Coming back from the preview keeps the range.
    QApplication::setActiveWindow(m_rapor->preview());
    // Closing the preview and activating the report window stand for the operator's way back. The
    // preview belongs to the report, so this must not count as a fresh activation.
    m_rapor->preview()->close();
    QApplication::setActiveWindow(m_rapor.get());
    QCOMPARE(totals().fee, before.fee);
    QCOMPARE(totals().count, before.count);
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today.addDays(-5));
    QCOMPARE(m_fixture->count(QStringLiteral("Rapor")), 1);
}

void TestRapor::deleteKeepsTheTotals_data()
{
    // The second column is the number of records left in the table out of two.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("confirmed") << QMessageBox::Ok << 1;
    QTest::newRow("cancelled") << QMessageBox::Cancel << 2;
}

void TestRapor::deleteKeepsTheTotals()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, left);
    add(Today, 20000, 10000, 10000, "kalır");
    add(Today, 30000, 30000, 0, "gider");
    activate();
    // The answer has to be set before the key is sent, since the question is put and answered
    // while the key is being handled.
    MessageBox::setNextAnswer(answer);
    // Activation left the cursor on the last record, so Ctrl+Delete is aimed at "gider" with its 3
    // TL, and "kalır" with 2 TL remains if it is confirmed.
    QTest::keyClick(m_rapor->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(m_fixture->count(QStringLiteral("Rapor")), left);
    QCOMPARE(m_rapor->Table1->recordCount(), left);
    // The totals wait for the range to be applied again.
    QCOMPARE(totals().fee, QStringLiteral("5 TL"));
    QCOMPARE(totals().count, QStringLiteral("2 Kayıt"));
    // Tomorrow has no records, so widening the range adds nothing and only makes the window apply
    // it again. The fee then falls from 5 to 2 if the record was deleted and stays at 5 if not.
    m_rapor->DateTimePicker2->setDate(Today.addDays(1));
    QCOMPARE(totals().fee, left == 1 ? QStringLiteral("2 TL") : QStringLiteral("5 TL"));
    QCOMPARE(totals().count, QStringLiteral("%1 Kayıt").arg(left));
}

void TestRapor::activationResetsThePickers()
{
    add(Today, 20000, 0, 0);
    add(Today.addDays(-2), 30000, 0, 0);
    activate();
    // The range ends yesterday and so leaves out today's 2 TL: a total of 3 before the return and
    // 2 after it tells the two ranges apart.
    m_rapor->DateTimePicker1->setDate(Today.addDays(-2));
    m_rapor->DateTimePicker2->setDate(Today.addDays(-1));
    QCOMPARE(totals().fee, QStringLiteral("3 TL"));
    // The operator turns to another of the program's windows and back.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Form1"));
    // A widget has no window handle until its native window exists; asking for the id creates it.
    // The signal is then sent by hand, because neither window is on screen and no real change of
    // focus would occur.
    other.winId();
    emit qApp->focusWindowChanged(other.windowHandle());
    activate();
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today);
    QCOMPARE(m_rapor->DateTimePicker2->date(), Today);
    QCOMPARE(totals().fee, QStringLiteral("2 TL"));
}

// A message box of the window closing gives the window back its activation; that is no activation
// by the operator and keeps the range.
void TestRapor::returningFromABoxKeepsTheRange()
{
    add(Today.addDays(-2), 30000, 0, 0);
    showActive();
    m_rapor->DateTimePicker1->setDate(Today.addDays(-2));
    // The report window is the box's parent, which marks it as the window's own. The widget
    // further down has no parent and stands for another window of the program.
    QMessageBox box(m_rapor.get());
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.hide();
    QApplication::setActiveWindow(m_rapor.get());
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today.addDays(-2));
    QCOMPARE(totals().fee, QStringLiteral("3 TL"));

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(m_rapor.get());
    // The second half guards the opposite mistake: having kept the range after a box, the window
    // must still reset it on a real return.
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today);
}

// The drop-down calendar is a pop-up of the picker: the date picked there is kept, and the next
// return to the window from another program still shows today again.
void TestRapor::dateFromTheDropDownCalendarIsKept()
{
    add(Today.addDays(-1), 40000, 0, 0);
    add(Today, 20000, 0, 0);
    showActive();
    QCOMPARE(totals().fee, QStringLiteral("2 TL"));
    // Left moves the calendar one day back, so the range becomes yesterday to today and the fee 4
    // + 2 = 6.
    pickFromCalendar(m_rapor->DateTimePicker1, Qt::Key_Left);
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today.addDays(-1));
    QCOMPARE(totals().fee, QStringLiteral("6 TL"));
    QCOMPARE(totals().count, QStringLiteral("2 Kayıt"));

    // The operator turns to another program and comes back.
    QApplication::setActiveWindow(nullptr);
    // With no window of the program active, as set just before, this activation looks like a
    // return from elsewhere. The calendar's use must not have left anything behind that suppresses
    // the reset.
    QApplication::setActiveWindow(m_rapor.get());
    QCOMPARE(m_rapor->DateTimePicker1->date(), Today);
    QCOMPARE(m_rapor->DateTimePicker2->date(), Today);
    QCOMPARE(totals().fee, QStringLiteral("2 TL"));
    QCOMPARE(totals().count, QStringLiteral("1 Kayıt"));
}

// Returning from another program, from another window of the program or from a box of the window
// decides the same way with the calendar used before.
void TestRapor::calendarThenReturn_data()
{
    QTest::addColumn<QString>("from");
    // True when the return must put both pickers back to today, false when the picked range has to
    // stay.
    QTest::addColumn<bool>("resets");
    QTest::newRow("another program") << "program" << true;
    QTest::newRow("another window") << "window" << true;
    QTest::newRow("the window's own box") << "box" << false;
}

void TestRapor::calendarThenReturn()
{
    QFETCH(QString, from);
    QFETCH(bool, resets);
    // The sole record is tomorrow's, so the count alone tells the range: "1 Kayıt" while the
    // picked day is kept, and " Kayıt" once the window is back to today.
    add(Today.addDays(1), 50000, 0, 0);
    showActive();
    pickFromCalendar(m_rapor->DateTimePicker2, Qt::Key_Right);
    QCOMPARE(m_rapor->DateTimePicker2->date(), Today.addDays(1));
    QCOMPARE(totals().count, QStringLiteral("1 Kayıt"));

    QWidget other;
    // Both widgets exist in every row, but stay hidden unless the row calls for them.
    QMessageBox box(m_rapor.get());
    if (from == QLatin1String("program")) {
        QApplication::setActiveWindow(nullptr);
    } else if (from == QLatin1String("window")) {
        other.show();
        QApplication::setActiveWindow(&other);
    } else {
        box.show();
        QApplication::setActiveWindow(&box);
        // The box is hidden before the window is activated, in the order in which a closing box
        // gives the activation back.
        box.hide();
    }
    QApplication::setActiveWindow(m_rapor.get());
    QCOMPARE(m_rapor->DateTimePicker2->date(), resets ? Today : Today.addDays(1));
    QCOMPARE(totals().count, resets ? QStringLiteral(" Kayıt") : QStringLiteral("1 Kayıt"));
}

void TestRapor::refusedSelectionKeepsTheStatusTexts()
{
    add(Today, 20000, 0, 0);
    activate();
    const Totals before = totals();
    // Renaming the table makes the next selection fail in the database while the window and its
    // dataset are still open. The old totals must survive, so they may not be cleared before the
    // selection has succeeded.
    m_fixture->exec(QStringLiteral("ALTER TABLE Rapor RENAME TO Eski"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, m_rapor->ApplyRange());
    QCOMPARE(totals().fee, before.fee);
    QCOMPARE(totals().count, before.count);
}

// The closing flow appends through the window's dataset: the record shows only within the range,
// and the totals wait for the range to be applied again.
void TestRapor::settledAccountShowsOnlyInTheRange()
{
    add(Today, 20000, 20000, 0);
    activate();
    Dataset* rapor = m_rapor->Table1;
    // One day outside the applied range and one inside. Both records are stored, which makes 3 in
    // the table, but the dataset and the grid show 2: the first of today and the one just posted
    // for today.
    for (const QDate& day : {Today.addDays(-1), Today}) {
        rapor->append();
        rapor->field(QStringLiteral("Tarih")).setDate(day);
        rapor->field(QStringLiteral("Ucret")).setInteger(7);
        rapor->post();
    }
    QCOMPARE(m_fixture->count(QStringLiteral("Rapor")), 3);
    QCOMPARE(rapor->recordCount(), 2);
    QCOMPARE(m_rapor->DBGrid1->model()->rowCount(), 2);
    QCOMPARE(totals().fee, QStringLiteral("2 TL"));
}

// Letters typed into the grid look for a record among those already read: over a large range they
// find nothing beyond, and never read the range's other pages.
void TestRapor::typedSearchReadsNoFurtherPages()
{
    {
        // All inserts share one transaction, closed by the end of the block before the window
        // opens its range.
        Transaction transaction(m_fixture->db());
        for (int i = 0; i < 3000; ++i)
            add(Today, 10000, 10000, 0, i == 4 ? QStringLiteral("Bora") : QStringLiteral("Ali %1").arg(i));
        transaction.commit();
    }
    showActive();
    DBGrid* grid = m_rapor->DBGrid1;
    QAbstractItemModel* model = grid->model();
    // The column is looked up by its title, so the test does not depend on the order of the
    // columns.
    int kullanici = -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == QLatin1String("Kullanici"))
            kullanici = column;
    }
    QVERIFY(kullanici >= 0);
    grid->setFocus();
    // Typed letters are matched in the current cell's column, starting from its row, so the cursor
    // is put at the top of the user names.
    grid->setCurrentIndex(model->index(0, kullanici));
    // The rows on screen are read as they are painted.
    grid->viewport()->grab();
    const int readBefore = m_rapor->Table1->fetchedCount();
    // The lower bound makes sure that row 4, "Bora", has been read and can be found; the upper one
    // that most of the 3000 records have not, without which an unchanged count would prove little.
    QVERIFY2(readBefore > 4 && readBefore < 200, qPrintable(QString::number(readBefore)));

    // A record among those read is found as before.
    QTest::keyClicks(grid, QStringLiteral("bo"));
    // Lower-case "bo" finds "Bora", so case does not matter. The same fetch count afterwards shows
    // that the hit came from records already read.
    QCOMPARE(grid->currentIndex().row(), 4);
    QCOMPARE(m_rapor->Table1->fetchedCount(), readBefore);

    // A text no record read begins with: the cursor stays, no page is read. (An empty search
    // starts a new one at once, as a pause in typing would; it moves to the next row.)
    grid->keyboardSearch(QString());
    // The row is noted after the empty search, which may itself have moved the cursor. No name
    // begins with "z", so the key must leave it where it is now.
    const int at = grid->currentIndex().row();
    QTest::keyClick(grid, Qt::Key_Z);
    QCOMPARE(grid->currentIndex().row(), at);
    QCOMPARE(m_rapor->Table1->fetchedCount(), readBefore);
}

void TestRapor::digitsTypedAfterOneClick_data()
{
    // Today is 15.03.2024; one click into a part of the date, then digits, as in any other box.
    QTest::addColumn<QString>("picker");
    // In "15.03.2024" the shares 0.02 and 0.15 fall on the first and second digit of the day, 0.35
    // in the month and 0.8 in the year.
    QTest::addColumn<double>("at"); // where the click falls, as a share of the text's width
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("the day's first digit") << "DateTimePicker1" << 0.02 << "09" << QDate(2024, 3, 9);
    // The click lands beside the second digit, yet "12" has to replace the whole day and not just
    // the part after the cursor.
    QTest::newRow("the day's last digit") << "DateTimePicker1" << 0.15 << "12" << QDate(2024, 3, 12);
    QTest::newRow("the month") << "DateTimePicker2" << 0.35 << "02" << QDate(2024, 2, 15);
    QTest::newRow("the year") << "DateTimePicker1" << 0.8 << "2023" << QDate(2023, 3, 15);
}

void TestRapor::digitsTypedAfterOneClick()
{
    QFETCH(QString, picker);
    QFETCH(double, at);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    showActive();
    auto* edit = m_rapor->findChild<QDateEdit*>(picker);
    QVERIFY(edit);
    // The date box keeps its text in an inner line edit. The click goes there, since the position
    // is measured from the start of that text.
    QLineEdit* text = edit->findChild<QLineEdit*>();
    QVERIFY(text);
    const QFontMetrics metrics(text->font());
    const int width = metrics.horizontalAdvance(text->text());
    // The share is turned into pixels from the text's real width, so the click meets the same
    // digit in any font: with a text 60 wide, 0.35 is 21 pixels past the start.
    const int x = text->textMargins().left() + 3 + int(at * width);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, text->height() / 2));
    // The keys are sent to the date box itself, which handles them by section; the click before
    // has chosen the section.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->date(), date);
}

KORVELANT_GUI_TEST_MAIN(TestRapor)
#include "TestRapor.moc"
