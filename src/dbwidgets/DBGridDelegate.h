#pragma once

#include <QStyledItemDelegate>

class DBGrid;

// The grid's in-place editor is an edit box bound to the cell's field of the current record, so a
// cell follows the typed-character and length rules of its column. A cell's text is cut at the
// column's edge, never shortened with an ellipsis, so a column just too narrow still shows most of it.
class DBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DBGridDelegate(DBGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    static constexpr int TextMargin = 2;
    DBGrid* m_grid;
};
