#include "KeyboardOwner.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Whether window is ancestor itself or a drop-down opened from inside it. A dialog opened over a
// window is a window of its own.
bool within(const QWidget* ancestor, const QWidget* window)
{
    if (window == ancestor)
        return true;
    if (!window || window->windowType() != Qt::Popup)
        return false;
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// Every input but the keyboard's: the pointer's buttons and wheel, the context menu that a right
// click makes of its press, touch, pen and gestures, and what is dropped onto a window.
bool isOtherInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyboardOwner& KeyboardOwner::instance()
{
    static KeyboardOwner owner;
    return owner;
}

void KeyboardOwner::install()
{
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void KeyboardOwner::give(QWidget* window, bool modal)
{
    // Nothing but a window opened from the modal dialog takes the keyboard from it.
    if (m_modal && m_modal->isVisible() && !belongsToModal(window))
        return;
    m_owner = window;
    if (modal)
        m_modal = window;
}

void KeyboardOwner::takeBack(QWidget* window)
{
    if (m_modal == window)
        m_modal = nullptr;
    if (m_owner != window)
        return;
    QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    m_owner = opener && opener->isVisible() ? opener : nullptr;
}

QWidget* KeyboardOwner::redirectFor(QWidget* receiver) const
{
    QWidget* owner = m_owner;
    if (!receiver || !owner || !owner->isVisible() || !owner->isEnabled())
        return nullptr;
    // A menu, a drop-down or a message box of its own takes its keys as the toolkit gives them.
    if (QApplication::activePopupWidget())
        return nullptr;
    if (QWidget* box = QApplication::activeModalWidget(); box && box != owner)
        return nullptr;
    QWidget* window = receiver->window();
    if (within(owner, window))
        return nullptr;
    // Typed ahead: into a window since hidden, into the window a dialog was opened over, or past a
    // dialog that keeps the keyboard to itself.
    const QWidget* opener = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    if (window->isVisible() && window != opener && m_modal != owner)
        return nullptr;
    QWidget* focus = owner->focusWidget();
    return focus ? focus : owner;
}

bool KeyboardOwner::belongsToModal(const QWidget* window) const
{
    const QWidget* modal = m_modal;
    // A menu, drop-down or box opened from the dialog, or a box the toolkit itself keeps modal (an
    // error's text): the toolkit blocks the other windows while that one is up.
    for (const QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == modal || w->isModal())
            return true;
    }
    return false;
}

bool KeyboardOwner::refusedByModal(QWidget* receiver) const
{
    QWidget* modal = m_modal;
    if (!modal || !modal->isVisible())
        return false;
    return !belongsToModal(receiver->window());
}

void KeyboardOwner::reactivateModal()
{
    QWidget* modal = m_modal;
    if (!modal || !modal->isVisible())
        return;
    if (QWidget* active = QApplication::activeWindow(); active && belongsToModal(active))
        return;
    modal->raise();
    modal->activateWindow();
}

bool KeyboardOwner::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);

    // The operator, or the window manager, has put the focus somewhere: from now on the window
    // system's own routing is the right one.
    if (type == QEvent::WindowActivate && widget->isWindow() && widget->isVisible()) {
        if (!m_modal || !m_modal->isVisible() || belongsToModal(widget)) {
            m_owner = widget;
            return false;
        }
        // A click on another window of the program (the window manager activates it) leaves the
        // dialog the active one, as the window system does for a modal dialog.
        QMetaObject::invokeMethod(this, &KeyboardOwner::reactivateModal, Qt::QueuedConnection);
        return false;
    }
    if (isKey(type) && event->spontaneous()) {
        QWidget* target = redirectFor(widget);
        if (!target) {
            // A key comes only to the window that has the keyboard; when the toolkit has lost track
            // of which window is active (a dialog shown and hidden at once), that one is.
            if (!QApplication::activeWindow() && widget->window()->isVisible() && type != QEvent::KeyRelease)
                QApplication::setActiveWindow(widget->window());
            return false;
        }
        // Shortcuts are matched against the active window: the dialog the keys were typed for.
        if (QApplication::activeWindow() != target->window())
            QApplication::setActiveWindow(target->window());
        QCoreApplication::sendEvent(target, event);
        return true;
    }
    if ((isOtherInput(type) || type == QEvent::Close) && event->spontaneous() && refusedByModal(widget)) {
        event->ignore();
        return true;
    }
    return false;
}
