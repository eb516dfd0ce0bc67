#include "KorvelantMain.h"

#include "ExitSignals.h"
#include "KorvelantApplication.h"
#include "Program.h"
#include "QtSounds.h"
#include "TForm1.h"
#include "base/KorvelantError.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"

#include <QDialog>
#include <QSessionManager>
#include <memory>

namespace {

bool g_mainLoopRunning = false;

// The exit command, from a signal or the end of the desktop session. Before the program's event
// loop runs (a box at start-up) nothing would end that loop, so the box itself is closed.
void runExitSequence()
{
    if (Form1 && !Form1->exitRequested())
        Form1->KapatButonClick();
    if (!g_mainLoopRunning) {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    }
}

// A signal ends the program whatever its exit sequence meets: nobody is there to answer a box, so
// every message from now on goes to standard error, and an exit stopped by an error ends anyway.
void exitOnSignal()
{
    MessageBox::setToStandardError(true);
    try {
        runExitSequence();
    } catch (const KorvelantError& error) {
        MessageBox::error(nullptr, error.message());
    } catch (const std::exception& error) {
        MessageBox::error(nullptr, QString::fromUtf8(error.what()));
    }
    if (g_mainLoopRunning)
        QCoreApplication::exit(0);
    else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
}

} // namespace

int KorvelantMain::run(int argc, char** argv)
{
    return run(argc, argv, QString());
}

int KorvelantMain::run(int argc, char** argv, const QString& settingsPath)
{
    KorvelantApplication app(argc, argv);

    QtSounds sounds;
    Sounds::setInstance(&sounds);

    ExitSignals exitSignals(exitOnSignal);
    // The session manager asks the program to keep its data before the session ends: that is the
    // exit command. A quit of the event loop by any other way runs it too.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { runExitSequence(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] {
        try {
            if (Form1 && !Form1->exitRequested())
                Form1->KapatButonClick();
        } catch (const KorvelantError& error) {
            KorvelantApplication::showError(error.message());
        } catch (const std::exception& error) {
            KorvelantApplication::showError(QString::fromUtf8(error.what()));
        }
    });

    {
        std::unique_ptr<Program> owned = settingsPath.isEmpty()
                                             ? std::make_unique<Program>()
                                             : std::make_unique<Program>(Database::defaultPath(), settingsPath);
        Program& program = *owned;
        bool started = false;
        try {
            program.createWindows();
            started = true;
        } catch (const KorvelantError& error) {
            KorvelantApplication::showError(error.message());
        } catch (const std::exception& error) {
            KorvelantApplication::showError(QString::fromUtf8(error.what()));
        }
        if (started) {
            // A failure of the first display is an error like any other: shown, and the program runs.
            try {
                program.showMainWindow();
            } catch (const KorvelantError& error) {
                KorvelantApplication::showError(error.message());
            } catch (const std::exception& error) {
                KorvelantApplication::showError(QString::fromUtf8(error.what()));
            }
            // A signal during the first display has ended the program already.
            if (!Form1 || !Form1->exitRequested()) {
                program.startDailyBackup();
                g_mainLoopRunning = true;
                app.exec();
                g_mainLoopRunning = false;
            }
        }
        program.destroyWindows();
    }
    Sounds::setInstance(nullptr);
    return 0;
}
