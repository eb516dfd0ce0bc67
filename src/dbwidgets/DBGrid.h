#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>
#include <exception>

#include "store/Dataset.h"

class DatasetTableModel;

// A grid over a dataset: one row per record, column titles that are the column names, a row
// indicator column, the current record following the cursor. With editing on, typing edits in
// place (within the column's typed-character and length rules), Insert opens a new record at the
// current row, moving down past the last row appends a record, moving to another row posts (or
// drops an untouched new record), Esc drops what was typed and then the record's changes. Ctrl+Delete
// deletes after the standard confirmation. Columns may carry their own cell colour and font.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    DatasetTableModel* tableModel() const { return m_model; }

    // Without columns added, every column of the table shows with a default width.
    void addColumn(const QString& field, int width = -1, const QColor& background = QColor(),
                   const QFont& font = QFont(), const QColor& foreground = QColor(), bool customFont = false);

    void setInPlaceEditing(bool on);
    bool inPlaceEditing() const { return m_editing; }

    // Deletes the current record after the standard confirmation; false when nothing was deleted.
    bool deleteCurrentRecord();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    template <typename Handler> bool handleEvent(Handler handler);

    // A record refused while Qt moves the current cell is raised once Qt's own handler is done, so
    // the error never unwinds through the view's half-finished bookkeeping.
    std::exception_ptr m_deferredError;
    int m_eventDepth = 0;
    void syncCurrent();
    void moveTo(int row);
    void applyWidths();
    int defaultWidth(int modelColumn) const;
    void saveWidths();

    QPointer<Dataset> m_dataset;
    DatasetTableModel* m_model = nullptr;
    QList<int> m_widths;
    bool m_editing = true;
    bool m_syncing = false;
    int m_lastColumn = 0; // the column the cursor keeps when the rows are read again
};
