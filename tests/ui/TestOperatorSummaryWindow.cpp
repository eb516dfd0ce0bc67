// The shifts window's summary per operator: the lines of the pickers' days under their Turkish
// headings, read again when the days change or the window comes back.
#include "GuiTestMain.h"
#include "OperatorDay.h"

#include "dbwidgets/MessageBox.h"
#include "report/ShiftsWindow.h"

#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

// Turns the grid into the texts it shows, row by row, so that a whole table is compared in one
// step. QTableWidget gives a null item for a cell that was never filled, so every cell must hold
// an item, zeros included.
QList<QStringList> rows(QTableWidget* grid)
{
    QList<QStringList> all;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < grid->columnCount(); ++column)
            texts << grid->item(row, column)->text();
        all << texts;
    }
    return all;
}

QStringList headings(QTableWidget* grid)
{
    QStringList titles;
    for (int column = 0; column < grid->columnCount(); ++column)
        titles << grid->horizontalHeaderItem(column)->text();
    return titles;
}

} // namespace

class TestOperatorSummaryWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void summaryOfThePickersDays();
    void aSaleMadeMeanwhileShowsWhenTheWindowComesBack();

private:
    std::unique_ptr<OperatorDay> m_day;
    // Not a smart pointer: init() takes it from ShiftsWindow::current() and cleanup() deletes it
    // by hand.
    TVardiyalar* m_window = nullptr;
};

void TestOperatorSummaryWindow::init()
{
    // A default locale reaches just the QLocale objects made after it, so it is set before the
    // window is built. The expected texts are Turkish, with a decimal comma as in "12,50 TL".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The list of shown messages outlives a single test, so it is emptied here; the summary test
    // ends by requiring it to be still empty.
    MessageBox::shown().clear();
    MessageBox::setAutoAnswer(true);
    m_day = std::make_unique<OperatorDay>();
    m_day->run(); // the clock stands at 00:30 on the 16th
    ShiftsWindow::open(nullptr, m_day->db);
    m_window = ShiftsWindow::current();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestOperatorSummaryWindow::cleanup()
{
    // The window goes before m_day, because it was opened on m_day's database.
    delete m_window;
    m_day.reset();
    MessageBox::setAutoAnswer(false);
}

void TestOperatorSummaryWindow::summaryOfThePickersDays()
{
    QTableWidget* grid = m_window->findChild<QTableWidget*>(QStringLiteral("OperatorGrid"));
    QVERIFY(grid);
    QCOMPARE(grid, m_window->OperatorGrid);
    QCOMPARE(headings(grid), (QStringList{"Kasiyer", "Rol", "Satış", "Satış Tutarı", "İndirim", "İade",
                                          "İade Tutarı", "Silinen Satış", "Silinen Tutar",
                                          "Silinen Açık Hesap", "Verdiği Onay", "Aldığı Onay"}));
    auto* title = m_window->findChild<QLabel*>(QStringLiteral("OperatorTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Kasiyer Özeti"));

    // Today, the 16th: what came after midnight.
    QCOMPARE(rows(grid),
             (QList<QStringList>{
                 {"Ayşe Yılmaz", "Yönetici", "0", "0 TL", "0 TL", "0", "0 TL", "0", "0 TL", "0", "1", "0"},
                 {"Mehmet", "Kasiyer", "0", "0 TL", "0 TL", "0", "0 TL", "0", "0 TL", "0", "0", "0"},
                 {"Zeynep", "Kasiyer", "1", "18 TL", "0 TL", "0", "0 TL", "0", "0 TL", "0", "0", "1"}}));

    // The first day a day back by the keyboard: both days.
    m_window->DateTimePicker1->setFocus();
    // The arrow keys step the selected section. With the day selected, Down goes from the 16th to
    // the 15th; another section would move the month or the year.
    m_window->DateTimePicker1->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(m_window->DateTimePicker1, Qt::Key_Down);
    QCOMPARE(m_window->DateTimePicker1->date(), OperatorDay::day());
    // Zeynep's line adds up the two days: 1 + 1 sales, 60 + 18 = 78 TL, and 2 + 1 = 3 approvals
    // received. The return of 12,50 TL and the deleted open account come from the 15th.
    QCOMPARE(rows(grid).at(2), (QStringList{"Zeynep", "Kasiyer", "2", "78 TL", "0 TL", "1", "12,50 TL", "0",
                                            "0 TL", "1", "0", "3"}));

    // The 15th alone.
    m_window->DateTimePicker2->setDate(OperatorDay::day());
    QCOMPARE(rows(grid),
             (QList<QStringList>{
                 {"Ayşe Yılmaz", "Yönetici", "3", "60 TL", "5 TL", "0", "0 TL", "0", "0 TL", "1", "6", "0"},
                 {"Mehmet", "Kasiyer", "2", "65 TL", "15 TL", "1", "5 TL", "1", "35 TL", "0", "0", "3"},
                 {"Zeynep", "Kasiyer", "1", "60 TL", "0 TL", "1", "12,50 TL", "0", "0 TL", "1", "0", "2"}}));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestOperatorSummaryWindow::aSaleMadeMeanwhileShowsWhenTheWindowComesBack()
{
    QTableWidget* grid = m_window->OperatorGrid;
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("0"));
    m_day->at(1, 9, 0);
    m_day->shiftOf(m_day->cashier, QStringLiteral("Mehmet"));
    m_day->settle(22, OperatorDay::tl(22));
    // Another window in front, then this one again.
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window must really have become active first; otherwise activating this one again
    // would be no change, and nothing would prompt a new reading.
    QTRY_VERIFY(other.isActiveWindow());
    m_window->activateWindow();
    // Activation arrives through the event loop, so the sum is polled for. Once it is there, the
    // count beside it can be compared directly.
    QTRY_COMPARE(grid->item(1, 3)->text(), QStringLiteral("22 TL"));
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("1"));
}

KORVELANT_GUI_TEST_MAIN(TestOperatorSummaryWindow)
#include "TestOperatorSummaryWindow.moc"
