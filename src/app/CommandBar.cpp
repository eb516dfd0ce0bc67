/*
 * Places the bar's items by hand, without a Qt layout, and works out which command buttons are cut
 * off at the right. Adding an item, resizing, showing or a layout request leads to arrange(),
 * which moves the items and then asks overflowing() whether the "»" button is needed.
 * overflowing() reads the buttons' actual positions, so its answer holds only after the items have
 * been moved.
 */
#include "CommandBar.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int MoreWidth = 18;

} // namespace

CommandBar::CommandBar(QWidget* parent) : QWidget(parent)
{
    // Ignored lets the window become narrower than the items; the size hint does not hold it open.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("DigerKomutlar"));
    m_more->setText(QStringLiteral("»"));
    m_more->setToolTip(QStringLiteral("Diğer komutlar"));
    m_more->setAutoRaise(true);
    m_more->setCursor(Qt::PointingHandCursor);
    m_more->setFocusPolicy(Qt::NoFocus);
    m_more->setFixedSize(MoreWidth, ItemHeight);
    // It covers what lies under it at the edge.
    m_more->setAutoFillBackground(true);
    m_more->setBackgroundRole(QPalette::Window);
    m_more->hide();
    connect(m_more, &QToolButton::clicked, this, [this] {
        // The menu is built anew on each click, so it shows the current icons, texts and enabled
        // states. An entry clicks the real button, so whatever is connected to that button runs as
        // usual.
        QMenu menu(this);
        for (QToolButton* button : overflowing()) {
            QAction* action = menu.addAction(button->icon(), button->text());
            action->setEnabled(button->isEnabled());
            connect(action, &QAction::triggered, button, &QToolButton::click);
        }
        menu.exec(m_more->mapToGlobal(QPoint(0, m_more->height())));
    });
}

QList<QToolButton*> CommandBar::overflowing() const
{
    QList<QToolButton*> buttons;
    for (QWidget* item : m_items) {
        // Items that are not tool buttons are merely clipped. isHidden() rather than isVisible()
        // keeps the test valid before the window itself is shown.
        if (auto* button = qobject_cast<QToolButton*>(item); button && !button->isHidden())
            buttons << button;
    }
    auto pastEdge = [](const QToolButton* button, int edge) { return button->x() + button->width() > edge; };
    // Once one is past the edge, the "»" button takes the last stretch before it.
    const bool any = std::any_of(buttons.begin(), buttons.end(), [&](QToolButton* b) { return pastEdge(b, width()); });
    QList<QToolButton*> found;
    for (QToolButton* button : std::as_const(buttons)) {
        // With a width of 300 and buttons ending at 290 and 310, the second is past the edge, so
        // the limit drops to 282 and both are listed. Had the last ended at 300, none would be.
        if (any && pastEdge(button, width() - MoreWidth))
            found << button;
    }
    return found;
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
        if (!item->isHidden())
            width += item->width();
    }
    // The height is the present one, so this hint never asks for a different height.
    return QSize(width, height());
}

QSize CommandBar::minimumSizeHint() const
{
    return QSize(0, height());
}

bool CommandBar::event(QEvent* event)
{
    // Showing or hiding an item posts a LayoutRequest to the bar, which is how the gap gets closed
    // or opened.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
        event->type() == QEvent::Show)
        arrange();
    return result;
}

void CommandBar::arrange()
{
    // Centres the items: a height of 61 gives y = 5, and anything below 51 gives 0.
    const int y = qMax(0, (height() - ItemHeight) / 2);
    int x = Indent;
    for (QWidget* item : std::as_const(m_items)) {
        if (item->isHidden())
            continue;
        item->move(x, y);
        x += item->width();
    }
    // A command button that lies past the right edge, even in part, is offered by the "»" button,
    // which then covers the last stretch before the edge.
    const bool overflow = !overflowing().isEmpty();
    m_more->setVisible(overflow);
    if (overflow) {
        m_more->move(width() - MoreWidth, y);
        // Items added later are stacked above the "»" button, which was created first, so it must
        // be raised to cover them.
        m_more->raise();
    }
}
