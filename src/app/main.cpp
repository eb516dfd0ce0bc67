#include "KorvelantApplication.h"
#include "Program.h"
#include "QtSounds.h"
#include "dbwidgets/MessageBox.h"
#include "store/KorvelantError.h"

#include <QByteArray>
#include <cstdio>

namespace {

// Test runs set KORVELANT_TEST_AUTOANSWER=1: every message box is answered OK without being shown
// and its text goes to standard error, so a child process never waits for a hand on the keyboard.
bool testAutoAnswer()
{
    return qgetenv("KORVELANT_TEST_AUTOANSWER") == "1";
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
            app.exec();
        }
        program.destroyWindows();
    }
    Sounds::setInstance(nullptr);
    if (autoAnswer)
        printAnsweredMessages();
    return 0;
}
