#include "BoardGrid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

BoardGrid::BoardGrid(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
}

void BoardGrid::setQuietCurrentRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    m_quiet = true;
    setCurrentCell(row - 1, 1);
    m_quiet = false;
}

void BoardGrid::keyPressEvent(QKeyEvent* event)
{
    emit keyDown(event);
    QTableWidget::keyPressEvent(event);
}

void BoardGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept(); // a right-click opens the menu and leaves the selection alone
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click selects its row also when that row is current already; the change of the current
    // cell that the press causes is not reported a second time.
    m_quiet = true;
    QTableWidget::mousePressEvent(event);
    m_quiet = false;
    if (index.isValid())
        emit cellSelected(index.column() + 1, index.row() + 1);
}

void BoardGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_quiet = true;
    QTableWidget::mouseDoubleClickEvent(event);
    m_quiet = false;
    if (event->button() == Qt::LeftButton)
        emit boardDoubleClicked();
}

void BoardGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableWidget::currentChanged(current, previous);
    if (!m_quiet && current.isValid())
        emit cellSelected(current.column() + 1, current.row() + 1);
}

void BoardGrid::focusInEvent(QFocusEvent* event)
{
    // Qt makes a cell current when an item view gets the focus; that is no selection by the operator,
    // and with nothing selected yet the first arrow key must select row 1, not the one below it.
    const bool hadCurrent = currentIndex().isValid();
    m_quiet = true;
    QTableWidget::focusInEvent(event);
    if (!hadCurrent && selectionModel() && !selectionModel()->hasSelection())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_quiet = false;
}

QItemSelectionModel::SelectionFlags BoardGrid::selectionCommand(const QModelIndex& index, const QEvent*) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}
