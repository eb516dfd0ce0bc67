/*
 * Places its items by hand instead of through a QLayout: adding an item, a resize, a show or a
 * layout request runs the placement again, and the size hint adds up the same unhidden items.
 */
#include "CommandBar.h"

#include <QEvent>

CommandBar::CommandBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void CommandBar::addItem(QWidget* item, int width)
{
    item->setParent(this);
    item->setFixedSize(width, ItemHeight);
    m_items.append(item);
    arrange();
}

QSize CommandBar::sizeHint() const
{
    int width = Indent;
    for (const QWidget* item : m_items) {
        // isHidden() asks about the item's own state, so items count even before the bar is shown.
        if (!item->isHidden())
            width += item->width();
    }
    return QSize(width, height());
}

QSize CommandBar::minimumSizeHint() const
{
    return QSize(0, height());
}

bool CommandBar::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
        event->type() == QEvent::Show)
        arrange();
    return result;
}

void CommandBar::arrange()
{
    int x = Indent;
    // Centres the row: a height of 61 gives y = 5, while a bar lower than the items keeps their
    // top edge at 0.
    const int y = qMax(0, (height() - ItemHeight) / 2);
    for (QWidget* item : std::as_const(m_items)) {
        if (item->isHidden())
            continue;
        item->move(x, y);
        x += item->width();
    }
}
