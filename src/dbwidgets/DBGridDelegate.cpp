#include "DBGridDelegate.h"

#include "DBEdit.h"
#include "DBGrid.h"
#include "DatasetTableModel.h"

DBGridDelegate::DBGridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    auto* editor = new DBEdit(parent);
    editor->setObjectName(QStringLiteral("InplaceEditor"));
    editor->setFrame(false);
    editor->setFont(option.font);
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
    if (auto* edit = qobject_cast<DBEdit*>(editor))
        edit->updateRecord();
}
