/*
 * Sets the geometry at once with the assumed frame, then watches the window's events until its
 * native handle reports a real frame, and corrects the geometry at most once.
 */
#include "OuterBounds.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

OuterBounds::OuterBounds(QWidget* window, const QRect& outer)
    : QObject(window), m_window(window), m_outer(outer)
{
    apply(assumedFrame());
    window->installEventFilter(this);
}

void OuterBounds::apply(const QMargins& frame)
{
    // setGeometry places the client area, so the frame comes off first: 370 x 291 at (351, 225)
    // becomes 362 x 264 at (355, 248).
    m_window->setGeometry(m_outer.marginsRemoved(frame));
}

bool OuterBounds::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_pending && watched == m_window &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
        m_window->windowHandle()) {
        const QMargins frame = m_window->windowHandle()->frameMargins();
        // A null frame is not known yet; m_pending stays set and a later event asks again.
        if (!frame.isNull()) {
            // Cleared before apply(), whose own move and resize events come back through this
            // filter.
            m_pending = false;
            if (frame != assumedFrame() && m_window->windowState() == Qt::WindowNoState)
                apply(frame);
        }
    }
    return QObject::eventFilter(watched, event);
}
