/*
 * Lists the shifts of a span of days in one grid and a summary per operator in another, and opens
 * the Z report of the selected shift. The constructor, the date pickers, the window's activation
 * and ShiftsWindow::open lead to ApplyRange, which reads the database, turns the results into rows
 * of text and hands them to showShifts and showOperators; these rebuild a grid when its rows have
 * changed. m_kods runs parallel to the lines of Grid, and selectedShift relies on that to turn a
 * line into a shift number. ShiftsWindow::open keeps one window and replaces it for another
 * database.
 */
#include "ShiftsWindow.h"

#include "DatePicker.h"
#include "ZReportPreview.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "dbwidgets/MessageBox.h"
#include "paper/PaperReport.h"
#include "store/Database.h"
#include "takings/OperatorBook.h"
#include "takings/OperatorSummary.h"
#include "takings/ShiftBook.h"
#include "windows/WindowActivation.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// The order is shared with the cells ApplyRange builds for a shift and with FirstMoneyColumn; a
// column added here must be added there at the same place.
const QStringList columnTitles = {
    QStringLiteral("No"),       QStringLiteral("Kasa"),    QStringLiteral("Kasiyer"),
    QStringLiteral("Açılış"),   QStringLiteral("Kapanış"), QStringLiteral("Açılış Kasası"),
    QStringLiteral("Beklenen"), QStringLiteral("Sayılan"), QStringLiteral("Fark")};
// Counted from 0, this is "Açılış Kasası"; it and the three columns after it are aligned to the
// right.
constexpr int FirstMoneyColumn = 5;

QDateEdit* makePicker(const QString& name, QWidget* parent)
{
    auto* picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

// An invalid time gives an empty cell.
QString whenText(const QDateTime& when)
{
    return when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

QString moneyText(const std::optional<qint64>& units)
{
    return PaperReport::moneyText(units);
}

// Enter on a line and a double click on it open its Z report, as the button does.
class ShiftGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // Called without arguments, so the receiver finds the line through the selection. While it is
    // empty, keys and double clicks go to the base class.
    std::function<void()> onEnter;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // A double click on the empty area below the lines has no valid index and must not open
        // the report of whichever line happens to be selected.
        if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid() && onEnter) {
            // The line is selected before onEnter runs, because ZButtonClick takes the shift from
            // the selection, not from the mouse position.
            selectRow(indexAt(event->position().toPoint()).row());
            onEnter();
            return;
        }
        QTableWidget::mouseDoubleClickEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt gives the main Enter key and the one on the number pad different codes, so both are
        // tested.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

} // namespace

TVardiyalar::TVardiyalar(Database& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("Vardiyalar"));
    // With the Window flag the widget stays a window of its own although it has a parent; without
    // it, it would be drawn inside the parent.
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Vardiyalar"));
    resize(980, 560);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Başlangıç:"), this));
    DateTimePicker1 = makePicker(QStringLiteral("DateTimePicker1"), this);
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("Bitiş:"), this));
    DateTimePicker2 = makePicker(QStringLiteral("DateTimePicker2"), this);
    bar->addWidget(DateTimePicker2);
    bar->addSpacing(16);
    ZButton = new QToolButton(this);
    ZButton->setObjectName(QStringLiteral("ZButton"));
    ZButton->setText(QStringLiteral("&Z Raporu"));
    ZButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(ZButton);
    bar->addStretch();

    auto* grid = new ShiftGrid(0, int(columnTitles.size()), this);
    // Goes straight to ZButtonClick rather than through the button, so it runs even while the
    // button is disabled; ZButtonClick therefore checks the selection itself.
    grid->onEnter = [this] { ZButtonClick(); };
    Grid = grid;
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(columnTitles);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);

    OperatorGrid = new QTableWidget(0, int(OperatorSummary::headings().size()), this);
    OperatorGrid->setObjectName(QStringLiteral("OperatorGrid"));
    OperatorGrid->setHorizontalHeaderLabels(OperatorSummary::headings());
    OperatorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OperatorGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    OperatorGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    OperatorGrid->verticalHeader()->hide();
    OperatorGrid->horizontalHeader()->setStretchLastSection(true);
    auto* summaryTitle = new QLabel(QStringLiteral("Kasiyer Özeti"), this);
    summaryTitle->setObjectName(QStringLiteral("OperatorTitle"));
    summaryTitle->setBuddy(OperatorGrid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(Grid, 3);
    layout->addWidget(summaryTitle);
    layout->addWidget(OperatorGrid, 2);

    // The dates are set before the signals are connected, so the two changes load nothing by
    // themselves and the ApplyRange at the end does the first load.
    const QDate today = Clock::instance().now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TVardiyalar::ApplyRange);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TVardiyalar::ApplyRange);
    connect(ZButton, &QToolButton::clicked, this, &TVardiyalar::ZButtonClick);
    connect(Grid, &QTableWidget::itemSelectionChanged, this,
            [this] { ZButton->setEnabled(selectedShift() != 0); });
    // Back at the window, the list shows what other counters closed meanwhile.
    auto* activation = new WindowActivation(this);
    // Activation comes often, also after a mere click back into the window. That is why showShifts
    // and showOperators compare the rows before they touch a grid.
    connect(activation, &WindowActivation::activated, this, &TVardiyalar::ApplyRange);
    ApplyRange();
}

// The row is checked against m_kods because showShifts replaces that list before it rebuilds the
// lines; a selection signal in between may name a row the new list does not have. The answer is
// then 0, as with no selection.
qint64 TVardiyalar::selectedShift() const
{
    const QList<QTableWidgetItem*> items = Grid->selectedItems();
    if (items.isEmpty())
        return 0;
    const int row = items.first()->row();
    return row >= 0 && row < m_kods.size() ? m_kods.at(row) : 0;
}

// A number that is not in the list leaves the selection as it is.
void TVardiyalar::selectShift(qint64 kod)
{
    const int row = int(m_kods.indexOf(kod));
    if (row >= 0)
        Grid->selectRow(row);
}

// The reads fill local lists first and the grids are touched at the end. After an error the box is
// shown and the method goes on with what was read: if the shifts fail, both lists are empty and
// both grids are cleared; if the summary fails, the shifts are still shown above an empty operator
// grid.
void TVardiyalar::ApplyRange()
{
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    QList<ShiftBook::Shift> shifts;
    QHash<qint64, QString> names;
    QList<OperatorSummary::Line> summary;
    try {
        shifts = ShiftBook::shifts(m_db, from, to);
        for (const OperatorBook::Operator& o : OperatorBook(m_db, Clock::instance()).operators())
            names.insert(o.kod, o.ad);
        summary = OperatorSummary::lines(m_db, from, to);
    } catch (const KorvelantError& e) {
        MessageBox::error(this, e.message());
    }
    QList<qint64> kods;
    QList<QStringList> rows;
    for (const ShiftBook::Shift& s : std::as_const(shifts)) {
        // The numbers and the rows must grow together, one of each per shift, or a line would
        // stand for the wrong shift.
        kods << s.kod;
        QString who = s.kasiyerAd;
        // The closer is added when it is known and is not the opener. If "Ali" opened the shift
        // and operator 7 closed it, the cell reads "Ali / " and the name of 7, or "Ali / 7" when
        // no such operator was read.
        if (s.kapatan != 0 && s.kapatan != s.kasiyer)
            who += QStringLiteral(" / ") + names.value(s.kapatan, QString::number(s.kapatan));
        rows << QStringList{QString::number(s.kod),
                            s.kasa,
                            who,
                            whenText(s.acilis),
                            s.isOpen() ? QStringLiteral("(açık)") : whenText(s.kapanis),
                            moneyText(s.acilisKasasi),
                            moneyText(s.beklenen),
                            moneyText(s.sayilan),
                            moneyText(s.fark)};
    }
    QList<QStringList> operatorRows;
    // These are indexes into the cells of a line, so each must lie within the list that
    // OperatorSummary::cells returns.
    const QList<int> amounts = OperatorSummary::amountColumns();
    for (const OperatorSummary::Line& line : std::as_const(summary)) {
        QStringList cells = OperatorSummary::cells(line, Money::turkish());
        for (const int column : amounts)
            cells[column] += QStringLiteral(" TL");
        operatorRows << cells;
    }
    showShifts(kods, rows);
    showOperators(operatorRows);
}

void TVardiyalar::showShifts(const QList<qint64>& kods, const QList<QStringList>& rows)
{
    // Unchanged lines are left as they are: a click that brings the window back keeps its line.
    if (kods == m_kods && rows == m_rows)
        return;
    // Read before m_kods is replaced, since the selected row has a meaning only together with the
    // old list.
    const qint64 selected = selectedShift();
    m_kods = kods;
    m_rows = rows;
    // Going through zero rows drops the old items and the selection with them, so nothing of a
    // former line stays behind.
    Grid->setRowCount(0);
    Grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& cells = rows.at(row);
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (column >= FirstMoneyColumn || column == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(row, column, item);
        }
    }
    // The selection follows the shift, not the row. With 5 selected, a change from 4, 5, 6 to 5,
    // 6, 7 selects row 0; with 4 selected, which is gone, it falls to the last line, row 2.
    Grid->resizeColumnsToContents();
    if (!m_kods.isEmpty())
        Grid->selectRow(m_kods.contains(selected) ? int(m_kods.indexOf(selected)) : int(m_kods.size()) - 1);
    ZButton->setEnabled(selectedShift() != 0);
}

// Unlike the shift grid, this one does not restore its selection after a rebuild; nothing in this
// window reads it.
void TVardiyalar::showOperators(const QList<QStringList>& rows)
{
    if (rows == m_operatorRows)
        return;
    m_operatorRows = rows;
    OperatorGrid->setRowCount(0);
    OperatorGrid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& cells = rows.at(row);
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // Every column but the name and the role is a number.
            if (column >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            OperatorGrid->setItem(row, column, item);
        }
    }
    OperatorGrid->resizeColumnsToContents();
}

void TVardiyalar::ZButtonClick()
{
    const qint64 kod = selectedShift();
    if (kod == 0)
        return;
    ZReportPreview::open(this, m_db, kod);
}

namespace ShiftsWindow {

namespace {

// Becomes null by itself when the window is deleted, so a closed window is never reached through
// it.
QPointer<TVardiyalar> shown;

// The window the list belongs to: below any dialog or menu that asked for it.
QWidget* owner(QWidget* parent)
{
    QWidget* window = parent ? parent->window() : nullptr;
    // Climbs from dialogs and popups to the window beneath, since a child of a dialog would be
    // destroyed with it. A dialog without a parent ends the climb and becomes the owner itself; a
    // null parent gives no owner.
    while (window && (qobject_cast<QDialog*>(window) || window->windowType() == Qt::Popup) &&
           window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

void open(QWidget* parent, Database& db)
{
    // The window holds a reference to its database, so another one needs a new window. It is
    // deleted at once, not closed, which makes the pointer null for the test that follows.
    if (shown && &shown->database() != &db)
        delete shown.data();
    if (!shown) {
        auto* window = new TVardiyalar(db, owner(parent));
        window->setAttribute(Qt::WA_DeleteOnClose);
        shown = window;
    } else {
        // A window that is already open keeps the days chosen in its pickers and reads them again.
        shown->ApplyRange();
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

TVardiyalar* current()
{
    return shown.data();
}

} // namespace ShiftsWindow
