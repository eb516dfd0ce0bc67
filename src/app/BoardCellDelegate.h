#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints the board's cells: the fixed first column in orange, account cells on the tooltip
// background, the selected row highlighted, and a vertical line between account cells only.
class BoardCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BoardCellDelegate(QObject* parent = nullptr);

    static QColor fixedColour() { return QColor(254, 172, 1); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
