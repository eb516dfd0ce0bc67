/*
 * Draws a cell in layers between one save and restore: the background, then the text if there is
 * any, then the separator on top. The base class's paint is not called, so its icon, check mark
 * and focus frame do not appear.
 */
#include "BoardCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

BoardCellDelegate::BoardCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void BoardCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const bool fixed = index.column() == 0;
    // Selection covers whole rows, so the first column is excluded here to keep its own colour in
    // the selected row.
    const bool selected = !fixed && (option.state & QStyle::State_Selected);
    const QPalette& palette = option.palette;

    painter->save();
    QColor background = fixed ? fixedColour() : palette.color(QPalette::ToolTipBase);
    QColor foreground = Qt::black;
    if (selected) {
        background = palette.color(QPalette::Highlight);
        foreground = palette.color(QPalette::HighlightedText);
    }
    painter->fillRect(option.rect, background);

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        painter->setFont(option.font);
        painter->setPen(foreground);
        const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        painter->setClipRect(option.rect);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->setClipping(false);
    }

    // Vertical lines run between the account cells: right of every account column but the last.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without a view or model the cell counts as the last one and gets no line. With 5 columns,
    // lines follow columns 1, 2 and 3.
    const int lastColumn = view && view->model() ? view->model()->columnCount() - 1 : index.column();
    if (!fixed && index.column() < lastColumn) {
        painter->setPen(QColor(192, 192, 192));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }
    painter->restore();
}
