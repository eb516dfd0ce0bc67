#include "KorvelantApplication.h"

#include "Fonts.h"
#include "dbwidgets/MessageBox.h"
#include "store/KorvelantError.h"

#include <exception>

KorvelantApplication::KorvelantApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The title is the application's name. Set as its display name instead, X11 would append it to
    // every window's caption ("Ayarlar — Korvelant Win32 Edition").
    setApplicationName(title());
    // The exit command ends the event loop; hiding windows, or closing the last visible one while
    // the main window sits in the notification area, never does.
    setQuitOnLastWindowClosed(false);
    Fonts::registerApplicationFonts();
}

bool KorvelantApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const KorvelantError& error) {
        showError(error.message());
    } catch (const std::exception& error) {
        showError(QString::fromUtf8(error.what()));
    }
    return false;
}

void KorvelantApplication::showError(const QString& text)
{
    MessageBox::error(activeWindow(), text);
}
