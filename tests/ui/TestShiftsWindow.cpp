// The shifts window: the shifts of the pickers' days with their figures, and the Z report of the
// selected one through the button, Enter and a double click; an open shift has none yet.
#include "GuiTestMain.h"
#include "ShiftDay.h"

#include "dbwidgets/MessageBox.h"
#include "paper/ZReport.h"
#include "report/ReportPreview.h"
#include "report/ShiftsWindow.h"
#include "report/ZReportPreview.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the shifts window over a small database that holds one closed shift of 15 March 2024 and
// one still open on 16 March, built anew for each test. The tests move the two date pickers, read
// grid rows back as text, and click or type as an operator would. A report opened that way is
// found through ZReportPreview::current(), and messages through MessageBox::shown(), which has to
// be empty before a test starts for the counts to hold.
QStringList rowTexts(QTableWidget* grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts << grid->item(row, column)->text();
    return texts;
}

// Column 1 stands for the whole line. The click goes to the viewport because visualRect() answers
// in viewport coordinates, and the row has to be scrolled into view for it to land.
void clickRow(QTableWidget* grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestShiftsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsTheShiftsOfTheDays();
    void zReportOfTheSelectedShift();
    void anOpenShiftHasNoZReportYet();

private:
    std::unique_ptr<ShiftDay> m_day;
    qint64 m_openShift = 0;
    TVardiyalar* m_window = nullptr;
};

void TestShiftsWindow::init()
{
    // This is the default for the whole process, and it is set before the window exists because
    // the expected texts have Turkish forms such as "237,25 TL".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    MessageBox::shown().clear();
    MessageBox::setAutoAnswer(true);
    m_day = std::make_unique<ShiftDay>(Schema::Engine::SQLite);
    m_day->run();
    // A shift of the next day, still open.
    m_day->clock.set(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
    // The clock is moved on first, as the shift's opening time comes from it: the grid later shows
    // 16.03.2024 09:00.
    m_openShift = m_day->book.open(m_day->manager, ShiftDay::tl(100)).kod;
    ShiftsWindow::open(nullptr, m_day->db);
    m_window = ShiftsWindow::current();
    QVERIFY(m_window);
    // Clicks are aimed by cell geometry, so the window has to be on screen before a test begins.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestShiftsWindow::cleanup()
{
    // Preview and window go before m_day, whose database the window was opened on.
    if (ZReportPreview::current())
        delete ZReportPreview::current();
    delete m_window;
    m_day.reset();
    MessageBox::setAutoAnswer(false);
}

void TestShiftsWindow::listsTheShiftsOfTheDays()
{
    QTableWidget* grid = m_window->Grid;
    // Today only, at first: the open shift.
    QCOMPARE(grid->rowCount(), 1);
    // The last three columns are empty because a shift has no expected, counted or difference
    // figure until it is closed.
    QCOMPARE(rowTexts(grid, 0), (QStringList{QString::number(m_openShift), QStringLiteral("Kasa1"),
                                             QStringLiteral("Ayşe Yılmaz"),
                                             QStringLiteral("16.03.2024 09:00"), QStringLiteral("(açık)"),
                                             QStringLiteral("100 TL"), QString(), QString(), QString()}));
    QStringList titles;
    for (int column = 0; column < grid->columnCount(); ++column)
        titles << grid->horizontalHeaderItem(column)->text();
    QCOMPARE(titles, (QStringList{"No", "Kasa", "Kasiyer", "Açılış", "Kapanış", "Açılış Kasası", "Beklenen",
                                  "Sayılan", "Fark"}));

    m_window->DateTimePicker1->setDate(QDate(2024, 3, 15));
    // The range is now 15 to 16 March, older shift first. The difference is counted less expected,
    // 234,50 - 237,25 = -2,75, so a shortage is negative.
    QCOMPARE(grid->rowCount(), 2);
    // Opened by one operator, closed by another: both named.
    QCOMPARE(
        rowTexts(grid, 0),
        (QStringList{QString::number(m_day->shift), QStringLiteral("Kasa1"),
                     QStringLiteral("Ayşe Yılmaz / Mehmet"), QStringLiteral("15.03.2024 14:05"),
                     QStringLiteral("15.03.2024 15:10"), QStringLiteral("150 TL"),
                     QStringLiteral("237,25 TL"), QStringLiteral("234,50 TL"), QStringLiteral("-2,75 TL")}));
    m_window->DateTimePicker2->setDate(QDate(2024, 3, 15));
    QCOMPARE(grid->rowCount(), 1);
    // The first picker moves before the second, so the range passes through 14 to 15 March and is
    // at no point back to front.
    m_window->DateTimePicker1->setDate(QDate(2024, 3, 14));
    m_window->DateTimePicker2->setDate(QDate(2024, 3, 14));
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!m_window->ZButton->isEnabled());
}

void TestShiftsWindow::zReportOfTheSelectedShift()
{
    m_window->DateTimePicker1->setDate(QDate(2024, 3, 15));
    clickRow(m_window->Grid, 0);
    QCOMPARE(m_window->selectedShift(), m_day->shift);
    QTest::mouseClick(m_window->ZButton, Qt::LeftButton);
    ReportPreview* preview = ZReportPreview::current();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    // The cast gives null for any other kind of printout, which the next check catches before the
    // report is used.
    auto* report = dynamic_cast<ZReport*>(&preview->printout());
    QVERIFY(report);
    QCOMPARE(report->shift().kod, m_day->shift);
    QCOMPARE(report->pageCount(), 1);
    // A day later, the accounts open at the close are no longer known.
    QVERIFY(report->text().contains(QStringLiteral("artık bilinmiyor")));
    QVERIFY(MessageBox::shown().isEmpty());

    // Enter on the line and a double click open it again, in one preview.
    preview->close();
    // The closed preview may need the event loop to go away, so this polls. Otherwise the Enter
    // below could be credited with the old one.
    QTRY_VERIFY(!ZReportPreview::current());
    m_window->Grid->setFocus();
    QTest::keyClick(m_window->Grid, Qt::Key_Return);
    // QPointer turns null when the preview is destroyed, which is how the last line sees that the
    // second report replaced the first.
    const QPointer<ReportPreview> first = ZReportPreview::current();
    QVERIFY(first);
    const QRect cell = m_window->Grid->visualRect(m_window->Grid->model()->index(0, 2));
    QTest::mouseDClick(m_window->Grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(ZReportPreview::current());
    QVERIFY(ZReportPreview::current() != first.data());
    QTRY_VERIFY(!first);
}

void TestShiftsWindow::anOpenShiftHasNoZReportYet()
{
    // With the pickers untouched the range is 16 March alone, so row 0 is the open shift.
    clickRow(m_window->Grid, 0);
    QCOMPARE(m_window->selectedShift(), m_openShift);
    QTest::mouseClick(m_window->ZButton, Qt::LeftButton);
    QVERIFY(!ZReportPreview::current());
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().first().contains(QStringLiteral("henüz kapanmadı")),
             qPrintable(MessageBox::shown().first()));
}

KORVELANT_GUI_TEST_MAIN(TestShiftsWindow)
#include "TestShiftsWindow.moc"
