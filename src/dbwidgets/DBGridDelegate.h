#pragma once

#include <QStyledItemDelegate>

class DBGrid;

// The grid's in-place editor is an edit box bound to the cell's field of the current record, so a
// cell follows the typed-character and length rules of its column.
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DBGridDelegate(DBGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    DBGrid* m_grid;
};
