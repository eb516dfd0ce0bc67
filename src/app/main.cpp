#include "ExitSignals.h"
#include "KorvelantApplication.h"
#include "Program.h"
#include "QtSounds.h"
#include "TForm1.h"
#include "dbwidgets/MessageBox.h"
#include "store/KorvelantError.h"

#include <QByteArray>
#include <QDialog>
#include <QSessionManager>
#include <cstdio>

namespace {

// Test runs set KORVELANT_TEST_AUTOANSWER=1: every message box is answered OK without being shown
// and its text goes to standard error, so a child process never waits for a hand on the keyboard.
bool testAutoAnswer()
{
    return qgetenv("KORVELANT_TEST_AUTOANSWER") == "1";
}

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

void printAnsweredMessages()
{
    for (const QString& text : MessageBox::shown())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    MessageBox::shown().clear();
}

} // namespace

int main(int argc, char** argv)
{
    KorvelantApplication app(argc, argv);
    const bool autoAnswer = testAutoAnswer();
    if (autoAnswer)
        MessageBox::setAutoAnswer(true);

    QtSounds sounds;
    Sounds::setInstance(&sounds);

    ExitSignals exitSignals(runExitSequence);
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
        Program program;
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
    if (autoAnswer)
        printAnsweredMessages();
    return 0;
}
