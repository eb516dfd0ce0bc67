#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>

#include "store/Dataset.h"

// A grid over a dataset: one row per record, column titles that are the column names, the current
// record following the cursor. With editing on, typing edits in place, moving down past the last row
// appends a record and moving to another row posts. Ctrl+Delete deletes after the standard
// confirmation. Columns may carry their own cell colour and font.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }

    // Without columns added, every column of the table shows with a default width.
    void addColumn(const QString& field, int width = -1, const QColor& background = QColor(),
                   const QFont& font = QFont(), const QColor& foreground = QColor(), bool customFont = false);

    void setInPlaceEditing(bool on);
    bool inPlaceEditing() const { return m_editing; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<Dataset> m_dataset;
    bool m_editing = true;
};
