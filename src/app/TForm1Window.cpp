// The main window's own events: shown, activated, resized, closed, and its bounds in the settings
// file.
#include "TForm1.h"

#include "TrayLamp.h"
#include "base/Clock.h"
#include "dbwidgets/MessageBox.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "windows/OuterBounds.h"

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>
#include <QWindow>

namespace {

QRect outerBounds(const MainSettings& settings)
{
    return QRect(settings.left, settings.top, settings.width, settings.height);
}

} // namespace

// --- Window events ---------------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        if (windowHandle())
            windowHandle()->installEventFilter(this);
        FormShow();
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the window is the exit command. When the exit fails half way, the window stays, so
    // the program never runs on out of sight.
    event->ignore();
    if (!m_exitRequested)
        KapatButonClick();
    event->accept();
}

void TForm1::FormShow()
{
    LoadSettings();
    prepareBoard();
    startServerWatch();
    // After the board is filled, as the Adet warning: the ticks go on under the box.
    const QString problem = m_settingsFile.problemMessage();
    if (!problem.isEmpty())
        MessageBox::error(this, problem);
    // Once the window is up and active, the operator signs in over it; the board meters behind.
    if (m_counter)
        QMetaObject::invokeMethod(this, &TForm1::askForShift, Qt::QueuedConnection);
}

void TForm1::FormActivate()
{
    if (!Table1->isOpen())
        Table1->open();
    Dataset* ayarlar = settingsDataset();
    if (!ayarlar)
        return;
    if (!ayarlar->isOpen())
        ayarlar->open();
    StaticText1->setText(ayarlar->field(Schema::Ayarlar::Unvan).asString());
}

void TForm1::FormResize()
{
    StaticText1->update();
}

void TForm1::TrayIcon1DblClick()
{
    TrayIcon1->restore();
}

// --- Settings file -----------------------------------------------------------------------------

void TForm1::LoadSettings()
{
    m_settings = m_settingsFile.load();
    setWindowTitle(m_settings.caption);
    // Qt keeps the normal bounds of a maximized window as the bounds it restores to, so they are
    // set before the state.
    m_bounds->setOuter(outerBounds(m_settings));
    switch (m_settings.stateCode) {
    case 0:
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        break;
    case 1:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    case 2:
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    default:
        break;
    }
}

void TForm1::SaveSettings()
{
    WindowSnapshot window;
    const QRect bounds = m_bounds->current();
    window.left = bounds.left();
    window.top = bounds.top();
    window.width = bounds.width();
    window.height = bounds.height();
    window.maximizedOrMinimized = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) != 0;
    m_settingsFile.save(window, m_settings.columnCaptions, m_settings.columnWidths, Clock::instance().now());
}
