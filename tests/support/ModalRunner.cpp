/*
 * Keeps one runner for the process, an event filter on the application that queues the current
 * steps whenever a TBaslat is shown. set() needs an application object and replaces the steps of a
 * runner already installed.
 */
#include "ModalRunner.h"

#include "accounts/TBaslat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QtDebug>

namespace {
ModalRunner* g_runner = nullptr;
}

void ModalRunner::set(std::function<void(TBaslat&)> steps)
{
    if (!steps) {
        // Deleting the runner also takes its event filter off the application and drops calls
        // still queued for it.
        delete g_runner;
        g_runner = nullptr;
        return;
    }
    if (!g_runner) {
        g_runner = new ModalRunner;
        QCoreApplication::instance()->installEventFilter(g_runner);
    }
    g_runner->m_steps = std::move(steps);
}

bool ModalRunner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<TBaslat*>(watched)) {
            // After the show has returned, so the steps run in the loop that waits for the dialog.
            QPointer<TBaslat> shown(dialog);
            QMetaObject::invokeMethod(
                this,
                [this, shown] {
                    // The dialog may have been closed or destroyed between its show and this
                    // queued call.
                    if (!shown || !shown->isVisible())
                        return;
                    // A copy, because steps that call set() would replace m_steps while it runs.
                    const std::function<void(TBaslat&)> steps = m_steps;
                    steps(*shown);
                    if (shown && shown->isVisible()) {
                        qWarning("the test's steps left the open-account dialog open; it is closed");
                        shown->done(0);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
