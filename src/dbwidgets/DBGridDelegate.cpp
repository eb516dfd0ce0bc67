/*
 * Draws the grid's cells and supplies their editor. DBEdit itself reads from and writes to the
 * dataset, so setEditorData() and setModelData() leave the model aside.
 */
#include "DBGridDelegate.h"

#include "DBEdit.h"
#include "DBGrid.h"
#include "DatasetTableModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

DBGridDelegate::DBGridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The style draws background, selection and the rest of the cell from an option without text,
    // so its eliding never comes into play; the text follows separately below.
    cell.text.clear();
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (text.isEmpty())
        return;

    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    const QPalette::ColorRole role =
        (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(group, role));
    // A cell 100 pixels wide leaves 96 for the text, with TextMargin at 2 on each side.
    painter->drawText(cell.rect.adjusted(TextMargin, 0, -TextMargin, 0),
                      int(cell.displayAlignment) | Qt::TextSingleLine, text);
    painter->restore();
}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    auto* editor = new DBEdit(parent);
    editor->setObjectName(QStringLiteral("InplaceEditor"));
    editor->setFrame(false);
    editor->setFont(option.font);
    // Just the column comes from the index; the row is that of the dataset's current record, so
    // the grid's cursor must already be on it when editing begins.
    editor->setDataField(m_grid->dataset(), m_grid->tableModel()->fieldName(index.column()));
    editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    editor->selectAll(); // typing into a cell replaces what it holds
    return editor;
}

void DBGridDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
    // The editor shows the record's value by itself.
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    // An error updateRecord() raises for a refused text passes on from here to the caller.
    if (auto* edit = qobject_cast<DBEdit*>(editor))
        edit->updateRecord();
}
