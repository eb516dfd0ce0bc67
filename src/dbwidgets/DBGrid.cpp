/*
 * Keeps a table view's current cell and a dataset's current record in step in both directions, and
 * turns keys and editor closings into inserts, posts, cancels and deletes. A move of the dataset
 * arrives in syncCurrent, which moves the cell; a move of the cell by the operator arrives in
 * currentChanged, which goes through moveTo to finish a pending edit and move the dataset.
 * m_syncing tells the two apart, so a cell moved by syncCurrent does not move the dataset again.
 * Column widths are saved before a model reset and put back after it.
 */
#include "DBGrid.h"

#include "DBEdit.h"
#include "DBGridDelegate.h"
#include "DatasetTableModel.h"
#include "MessageBox.h"
#include "base/KorvelantError.h"
#include "store/Dataset.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <utility>

namespace {

// Characters a column shows by default.
int defaultCharacters(const ColumnDef& def)
{
    // Counts are in characters, not pixels; defaultWidth multiplies them by the width of a "0". A
    // text column without a declared width gets 20.
    switch (def.type) {
    case ColumnType::Text:
        return def.width > 0 ? def.width : 20;
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
        return 10;
    case ColumnType::Currency:
        return 12;
    case ColumnType::DateTime:
        return def.dateOnly ? 10 : 18;
    case ColumnType::Boolean:
        return 5;
    }
    return 10;
}

} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DatasetTableModel(this))
{
    setModel(m_model);
    setItemDelegate(new DBGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // These connections come after setModel, so the view and its headers have dealt with the reset
    // before the widths are applied and the current cell is set again.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DBGrid::saveWidths);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        syncCurrent();
    });
}

void DBGrid::setDataset(Dataset* dataset)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    // Must be set before the model gets the dataset: the model's reset runs applyWidths and
    // syncCurrent, which read m_dataset.
    m_dataset = dataset;
    m_model->setDataset(dataset);
    if (dataset) {
        connect(dataset, &Dataset::currentChanged, this, &DBGrid::syncCurrent);
        connect(dataset, &Dataset::stateChanged, viewport(), qOverload<>(&QWidget::update));
    }
    // During the reset the old dataset's widths are carried over if the column counts match. That
    // used up m_widths, so this second call gives the new dataset its configured or default
    // widths.
    applyWidths();
    syncCurrent();
}

void DBGrid::addColumn(const QString& field, int width, const QColor& background, const QFont& font,
                       const QColor& foreground, bool customFont)
{
    if (!m_dataset)
        throw KorvelantError(
            QStringLiteral("%1: sütun eklenmeden önce veri kümesi bağlanmalı").arg(objectName()));
    DatasetTableModel::Column column;
    // The name is resolved to a table index here, which is why a dataset has to be set first; the
    // model works with the index alone.
    column.field = m_dataset->table().indexOf(field);
    if (column.field < 0)
        throw KorvelantError(QStringLiteral("%1: '%2' alanı bulunamadı").arg(objectName(), field));
    column.width = width;
    column.background = background;
    column.foreground = foreground;
    column.font = font;
    column.customFont = customFont;
    // The first column added replaces the default set of all table columns. Each call resets the
    // model, and since the column count normally changes, widths dragged by the operator are not
    // kept.
    m_model->addColumn(column);
}

void DBGrid::setInPlaceEditing(bool on)
{
    // m_editing gates the keys that open new records, the model's flag makes cells editable, and
    // the triggers decide what starts an editor; the three have to change together.
    m_editing = on;
    m_model->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

int DBGrid::defaultWidth(int modelColumn) const
{
    // Needs a dataset, which applyWidths checks first. With a 20-character text column, a "0" 7
    // pixels wide and a title of 60 pixels, the result is max(140, 60) + 8 = 148.
    const DatasetTableModel::Column& column = m_model->columns().at(modelColumn);
    const QFontMetrics cells(column.customFont ? column.font : font());
    const QFontMetrics titles(horizontalHeader()->font());
    const ColumnDef& def = m_dataset->table().columns.at(column.field);
    const int text = defaultCharacters(def) * cells.horizontalAdvance(QLatin1Char('0'));
    const int title = titles.horizontalAdvance(def.name);
    return qMax(text, title) + 8;
}

void DBGrid::saveWidths()
{
    // Runs while the header still has its old sections; after the reset their sizes would be gone.
    m_widths.clear();
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        m_widths.append(horizontalHeader()->sectionSize(c));
}

void DBGrid::applyWidths()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    if (!m_dataset)
        return;
    const auto& columns = m_model->columns();
    // Saved widths are matched by position, so they are used only if the number of columns is
    // unchanged.
    const bool keep = m_widths.size() == columns.size();
    for (int c = 0; c < columns.size(); ++c) {
        int width = columns.at(c).width >= 0 ? columns.at(c).width : defaultWidth(c);
        // A saved size of 0, as a hidden section reports, does not count; the configured or
        // default width stands.
        if (keep && m_widths.at(c) > 0)
            width = m_widths.at(c);
        horizontalHeader()->resizeSection(c, width);
    }
    // The saved widths serve one reset only; a later direct call starts from the configured or
    // default widths.
    m_widths.clear();
}

void DBGrid::syncCurrent()
{
    if (m_syncing || !selectionModel())
        return;
    // recNo counts from 1 and is 0 without a current record, so -1 here means there is no row to
    // show.
    const int row = m_dataset && m_dataset->isOpen() ? m_dataset->recNo() - 1 : -1;
    const QModelIndex current = currentIndex();
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
        if (current.isValid()) {
            m_syncing = true;
            selectionModel()->clearCurrentIndex();
            m_syncing = false;
        }
        return;
    }
    // On the right row already: leave the cell alone, so a move between columns is not undone.
    if (current.isValid() && current.row() == row)
        return;
    // After a model reset there is no current index, so the remembered column is used, held within
    // the columns: 7 with four columns gives 3.
    const int column =
        current.isValid() ? current.column() : qBound(0, m_lastColumn, m_model->columnCount() - 1);
    // Setting the index calls currentChanged, which would otherwise take this for a move by the
    // operator and post or cancel the edit.
    m_syncing = true;
    selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    scrollTo(currentIndex());
}

void DBGrid::moveTo(int row)
{
    // Takes a 0-based row as counted before the pending edit is finished. The caller has checked
    // that a dataset is set and open.
    int target = row;
    if (m_dataset->isEditing()) {
        // Moving to another row stores the record, or drops it when nothing was changed.
        const bool inserting = m_dataset->state() == Dataset::State::Insert;
        // Read before post or cancel, since both can change the current record and the count.
        const int pending = m_dataset->recNo() - 1;
        const int rows = m_dataset->recordCount();
        if (m_dataset->isModified())
            m_dataset->post(); // a new record the dataset does not store after all goes too
        else
            m_dataset->cancel();
        // If the new record vanished, the rows below it moved up by one. With the new record in
        // row 3 and a move to row 6, the wanted record is now in row 5.
        if (inserting && m_dataset->recordCount() < rows && target > pending)
            --target;
    }
    if (target >= 0 && target < m_dataset->recordCount() && target != m_dataset->recNo() - 1)
        m_dataset->setRecNo(target + 1);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Noted even while syncing, but not for an invalid index, so the column survives a reset.
    if (current.isValid())
        m_lastColumn = current.column();
    if (m_syncing || !m_dataset || !m_dataset->isOpen() || !current.isValid())
        return;
    // Only the column changed, so the record stays in edit.
    if (current.row() == m_dataset->recNo() - 1)
        return;
    try {
        moveTo(current.row());
    } catch (...) {
        // The move was refused, so the cell goes back to the record that is still current in the
        // dataset.
        syncCurrent();
        // Outside event handling, for instance when code sets the index, the caller can get the
        // error at once. Otherwise handleEvent raises it later.
        if (m_eventDepth == 0)
            throw;
        m_deferredError = std::current_exception();
        return;
    }
    // The dataset may have ended on another row than the one chosen, as when an untouched new
    // record above it was dropped.
    syncCurrent();
}

template <typename Handler> bool DBGrid::handleEvent(Handler handler)
{
    // Events nest, for example when a handler sends another one; the depth lets only the outermost
    // call raise a deferred error.
    ++m_eventDepth;
    bool handled = false;
    try {
        handled = handler();
    } catch (...) {
        --m_eventDepth;
        // The error now on its way out takes precedence; a leftover one would surface in some
        // later, unrelated event.
        m_deferredError = nullptr;
        throw;
    }
    --m_eventDepth;
    // The exchange empties the member before throwing, so the same error is not raised again by
    // the next event.
    if (m_eventDepth == 0 && m_deferredError)
        std::rethrow_exception(std::exchange(m_deferredError, nullptr));
    return handled;
}

bool DBGrid::event(QEvent* event)
{
    return handleEvent([&] { return QTableView::event(event); });
}

bool DBGrid::viewportEvent(QEvent* event)
{
    return handleEvent([&] { return QTableView::viewportEvent(event); });
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    auto* edit = qobject_cast<DBEdit*>(editor);
    // Has to be read before revert, which drops the typing; it decides below whether Esc also
    // cancels the record.
    const bool typed = edit && edit->hasTypedText();
    // What was typed must not reach the record when the editor loses the focus on closing.
    if (edit && hint == QAbstractItemDelegate::RevertModelCache)
        edit->revert();
    const QModelIndex current = currentIndex();
    const bool lastCell = current.isValid() && current.row() == m_model->rowCount() - 1 &&
                          current.column() == m_model->columnCount() - 1;
    if (hint == QAbstractItemDelegate::EditNextItem && lastCell && m_editing && m_dataset) {
        // Tab out of the last cell opens a new record, as moving down past the last row does.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_dataset->append();
        if (currentIndex().isValid())
            setCurrentIndex(m_model->index(currentIndex().row(), 0));
        return;
    }
    QTableView::closeEditor(editor, hint);
    // The first Esc drops what was typed into the cell; without typing it drops the record's changes.
    if (hint == QAbstractItemDelegate::RevertModelCache && !typed && m_dataset && m_dataset->isEditing())
        m_dataset->cancel();
}

bool DBGrid::deleteCurrentRecord()
{
    if (!m_dataset || !m_dataset->isOpen() || m_dataset->recordCount() == 0 || m_dataset->recNo() == 0)
        return false;
    if (!MessageBox::confirmDelete(this))
        return false;
    // A new record is not stored yet, so cancelling is the whole deletion; going on to remove
    // would hit another record.
    if (m_dataset->state() == Dataset::State::Insert) {
        m_dataset->cancel();
        return true;
    }
    // Pending changes are dropped first, so they are not stored just before the record is removed.
    if (m_dataset->state() == Dataset::State::Edit)
        m_dataset->cancel();
    m_dataset->remove();
    return true;
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (!m_dataset || !m_dataset->isOpen()) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The keypad's keys count like the main ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const int rows = m_dataset->recordCount();
    // An empty table counts as being on the last row, so Down opens its first record.
    const bool onLastRow = rows == 0 || m_dataset->recNo() == rows;
    // Not tied to m_editing: deletion works with in-place editing off too.
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        deleteCurrentRecord();
        event->accept();
        return;
    }
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && m_editing) {
        m_dataset->insert();
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && m_dataset->isEditing()) {
        m_dataset->cancel();
        event->accept();
        return;
    }
    if (key == Qt::Key_Down && mods == Qt::NoModifier && m_editing && onLastRow) {
        // Down on a new record nobody has typed into yet stays there.
        if (!(m_dataset->state() == Dataset::State::Insert && !m_dataset->isModified()))
            m_dataset->append();
        event->accept();
        return;
    }
    // Unlike Down, Tab does nothing special in an empty table and goes to Qt's handling.
    if (key == Qt::Key_Tab && mods == Qt::NoModifier && m_editing && rows > 0 && onLastRow &&
        currentIndex().column() == m_model->columnCount() - 1) {
        if (!(m_dataset->state() == Dataset::State::Insert && !m_dataset->isModified()))
            m_dataset->append();
        // syncCurrent keeps the column when the row changes, so the move to the first cell is made
        // here. On an untouched new record Tab just wraps within the row.
        if (currentIndex().isValid())
            setCurrentIndex(m_model->index(currentIndex().row(), 0));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Switching windows or opening a menu does not count as leaving the grid.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    QWidget* now = QApplication::focusWidget();
    // The focus went to a child such as the in-place editor, which still belongs to the grid.
    if (now && isAncestorOf(now))
        return;
    // A new record left untouched is dropped when the grid is left.
    if (m_dataset && m_dataset->state() == Dataset::State::Insert && !m_dataset->isModified())
        m_dataset->cancel();
}

Dataset* DBGrid::dataset() const
{
    return m_dataset;
}
