#include "KorvelantApplication.h"

#include "Fonts.h"
#include "base/KorvelantError.h"
#include "dbwidgets/MessageBox.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QTranslator>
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
    // Qt's own dialogs (choosing a file, printing) speak Turkish like every window of the program.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

QString KorvelantApplication::title()
{
    return MessageBox::title();
}

bool KorvelantApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const KorvelantError& error) {
        report(event, error.message());
    } catch (const std::exception& error) {
        report(event, QString::fromUtf8(error.what()));
    }
    return false;
}

void KorvelantApplication::report(const QEvent* event, const QString& text)
{
    // Qt never fires a timer again while its own handler runs, and a box shown from inside the
    // handler keeps it running: the metering would stand still until the box is answered. The box
    // of a failed timer event therefore comes once that event has returned.
    if (event->type() == QEvent::Timer) {
        QMetaObject::invokeMethod(
            this, [text] { showError(text); }, Qt::QueuedConnection);
        return;
    }
    showError(text);
}

void KorvelantApplication::showError(const QString& text)
{
    MessageBox::error(activeWindow(), text);
}
