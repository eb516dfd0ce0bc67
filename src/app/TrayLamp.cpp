/*
 * Blinks a tray icon from a timer and hides or brings back the program's windows around
 * minimizing. An event filter on the main window notes its earlier state and queues hideProgram,
 * which lists the other windows it hides; restore then uses both. The double-click is only passed
 * on as a signal, so a receiver has to call restore.
 */
#include "TrayLamp.h"

#include "Artwork.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

TrayLamp::TrayLamp(QWidget* mainWindow) : QObject(mainWindow), m_main(mainWindow)
{
    m_images[0] = QIcon(Artwork::lamp(true));
    m_images[1] = QIcon(Artwork::lamp(false));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TrayTimer"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TrayLamp::advance);

    // Without a notification area m_icon stays null and the timer is never started.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon = new QSystemTrayIcon(m_images[0], this);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                emit doubleClicked();
        });
        m_icon->show();
        m_timer->start();
    }
    mainWindow->installEventFilter(this);
}

TrayLamp::~TrayLamp()
{
    if (m_icon)
        m_icon->hide();
}

bool TrayLamp::available() const
{
    return m_icon != nullptr;
}

void TrayLamp::advance()
{
    m_image = 1 - m_image;
    if (m_icon)
        m_icon->setIcon(m_images[m_image]);
}

bool TrayLamp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_main && event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only the step into the minimized state counts; a later change while minimized would
        // overwrite the remembered state.
        if ((m_main->windowState() & Qt::WindowMinimized) && !(change->oldState() & Qt::WindowMinimized)) {
            m_stateBeforeMinimize = change->oldState();
            // Where there is a notification area, the program leaves the taskbar and sits there.
            if (available())
                QMetaObject::invokeMethod(this, &TrayLamp::hideProgram, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayLamp::hideProgram()
{
    // The call was queued, so the window may have been restored or hidden since the minimize
    // event.
    if (!(m_main->windowState() & Qt::WindowMinimized) || !m_main->isVisible())
        return;
    m_hiddenWithMain.clear();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Modal dialogs and popups are left alone, so restore does not show them either.
        if (window == m_main || !window->isVisible() || window->isModal() ||
            window->windowType() == Qt::Popup)
            continue;
        m_hiddenWithMain.append(window);
        window->hide();
    }
    m_main->hide();
}

void TrayLamp::restore()
{
    if (!m_main->isVisible() || m_main->isMinimized()) {
        // The minimized bit is masked out, so a window that was maximized comes back maximized.
        m_main->setWindowState((m_stateBeforeMinimize & ~Qt::WindowMinimized) | Qt::WindowActive);
        m_main->show();
        // A QPointer turns null when its window is destroyed, so one deleted while hidden is
        // skipped.
        for (const QPointer<QWidget>& window : std::as_const(m_hiddenWithMain)) {
            if (window)
                window->show();
        }
        m_hiddenWithMain.clear();
    }
    m_main->raise();
    m_main->activateWindow();
}
