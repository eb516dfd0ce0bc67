#include "ExitSignals.h"
#include "KorvelantApplication.h"
#include "Program.h"
#include "QtSounds.h"
#include "TForm1.h"
#include "dbwidgets/MessageBox.h"
#include "store/KorvelantError.h"

#include <QByteArray>
#include <QSessionManager>
#include <QThread>
#include <cstdio>

namespace {

// Test runs set KORVELANT_TEST_AUTOANSWER=1: every message box is answered OK without being shown
// and its text goes to standard error, so a child process never waits for a hand on the keyboard.
bool testAutoAnswer()
{
    return qgetenv("KORVELANT_TEST_AUTOANSWER") == "1";
}

// The exit command, from a signal or the end of the desktop session. Before the main window exists
// (an error box at start-up) it only ends the box's event loop.
void runExitSequence()
{
    if (Form1) {
        if (!Form1->exitRequested())
            Form1->KapatButonClick();
    } else if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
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
            program.startDailyBackup();
            app.exec();
        }
        program.destroyWindows();
    }
    Sounds::setInstance(nullptr);
    if (autoAnswer)
        printAnsweredMessages();
    return 0;
}
