#include "WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

// While the window waits for the operator to come back, the activations of the program's other
// windows are watched; a filter of its own keeps them apart from the window's own events.
class WindowActivation::OtherWindows : public QObject
{
public:
    explicit OtherWindows(WindowActivation* owner) : QObject(owner), m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched != m_owner->m_window) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (window && window->isWindow())
                m_owner->otherWindowActivated(window);
        }
        return false;
    }

private:
    WindowActivation* m_owner;
};

WindowActivation::WindowActivation(QWidget* window)
    : QObject(window), m_window(window), m_otherWindows(std::make_unique<OtherWindows>(this))
{
    window->installEventFilter(this);
}

WindowActivation::~WindowActivation()
{
    waitForAnotherWindow(false);
}

bool WindowActivation::isOwnTransient(const QWidget* candidate, const QWidget* window)
{
    // A box is modal over whatever window raised it: the operator answers it and comes back.
    const Qt::WindowType type = candidate->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || qobject_cast<const QMessageBox*>(candidate))
        return true;
    // The window's own dialogs and windows (a preview, a chart) are windows of their own, which
    // isAncestorOf() does not cross.
    for (const QWidget* up = candidate->parentWidget(); up; up = up->parentWidget()) {
        if (up == window)
            return true;
    }
    return false;
}

bool WindowActivation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowActivate) {
            waitForAnotherWindow(false);
            const bool fromOwnBox = m_atOwnBox;
            m_atOwnBox = false;
            if (!fromOwnBox)
                emit activated();
        } else if (event->type() == QEvent::WindowDeactivate) {
            deactivated();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowActivation::deactivated()
{
    QWidget* now = QApplication::activeWindow();
    if (now && now != m_window && !isOwnTransient(now, m_window)) {
        m_atOwnBox = false;
        waitForAnotherWindow(false);
        emit left();
        return;
    }
    // Another program, or a box of the window's own: whichever window of the program the operator
    // comes back to decides.
    m_atOwnBox = now && now != m_window;
    waitForAnotherWindow(true);
}

void WindowActivation::otherWindowActivated(QWidget* window)
{
    if (!m_waiting || isOwnTransient(window, m_window))
        return;
    m_atOwnBox = false;
    waitForAnotherWindow(false);
    emit left();
}

void WindowActivation::waitForAnotherWindow(bool on)
{
    if (on == m_waiting)
        return;
    m_waiting = on;
    if (on)
        qApp->installEventFilter(m_otherWindows.get());
    else
        qApp->removeEventFilter(m_otherWindows.get());
}
