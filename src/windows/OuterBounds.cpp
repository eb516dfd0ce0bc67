#include "OuterBounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace {

QList<QRect> availableScreens()
{
    QList<QRect> screens;
    const auto all = QGuiApplication::screens();
    for (const QScreen* screen : all)
        screens << screen->availableGeometry();
    return screens;
}

// How far the point lies outside the rectangle.
qint64 distance(const QPoint& point, const QRect& rect)
{
    const qint64 dx =
        std::max({qint64(rect.left()) - point.x(), qint64(0), qint64(point.x()) - rect.right()});
    const qint64 dy =
        std::max({qint64(rect.top()) - point.y(), qint64(0), qint64(point.y()) - rect.bottom()});
    return dx * dx + dy * dy;
}

// While the window manager puts its frame around the window, the window system may report a frame
// worked out from a half-done move, or none.
bool isFrame(const QMargins& frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
           frame.bottom() >= 0;
}

} // namespace

OuterBounds::OuterBounds(QWidget* window, const QRect& outer) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    setOuter(outer);
}

void OuterBounds::setOuter(const QRect& outer)
{
    m_outer = ontoScreens(outer, availableScreens());
    m_pending = true;
    m_framed = false;
    apply(assumedFrame());
    countFrameWhenKnown();
}

QRect OuterBounds::current() const
{
    // A window shown again may report no frame for a moment; the last one known stands for it.
    QMargins frame = m_frame;
    if (QWindow* handle = m_window->windowHandle()) {
        const QMargins now = handle->frameMargins();
        if (isFrame(now))
            frame = now;
    }
    return m_window->geometry().marginsAdded(frame);
}

QRect OuterBounds::ontoScreens(const QRect& outer, const QList<QRect>& screens)
{
    const QRect* nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        if (screen.intersects(outer))
            return outer;
        const qint64 d = distance(outer.center(), screen);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = &screen;
        }
    }
    if (!nearest)
        return outer;
    QRect moved(outer.topLeft(), outer.size().boundedTo(nearest->size()));
    moved.moveLeft(std::clamp(moved.left(), nearest->left(), nearest->right() - moved.width() + 1));
    moved.moveTop(std::clamp(moved.top(), nearest->top(), nearest->bottom() - moved.height() + 1));
    return moved;
}

void OuterBounds::apply(const QMargins& frame)
{
    m_frame = frame;
    m_window->setGeometry(m_outer.marginsRemoved(frame));
}

void OuterBounds::countFrameWhenKnown()
{
    if (!m_pending || !m_window->isVisible() || m_window->windowState() != Qt::WindowNoState)
        return;
    QWindow* handle = m_window->windowHandle();
    if (!handle)
        return;
    const QMargins frame = handle->frameMargins();
    if (!isFrame(frame))
        return;
    if (!m_framed || frame != m_frame || m_window->geometry() != m_outer.marginsRemoved(frame))
        apply(frame);
    m_framed = true;
    // Until the window is on screen in the normal state, the window system may still place it
    // otherwise (a minimized start), so the bounds are kept ready for then.
    if (handle->isExposed())
        m_pending = false;
}

bool OuterBounds::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pending) {
        switch (event->type()) {
        case QEvent::Show:
            // The frame often becomes known only as the window is put on screen.
            if (watched == m_window && m_window->windowHandle()) {
                m_window->windowHandle()->removeEventFilter(this);
                m_window->windowHandle()->installEventFilter(this);
            }
            countFrameWhenKnown();
            break;
        case QEvent::Expose:
        case QEvent::WindowStateChange:
            countFrameWhenKnown();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Once placed with its frame, a window that is moved or resized stays where it is put.
            if (!m_framed)
                countFrameWhenKnown();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
