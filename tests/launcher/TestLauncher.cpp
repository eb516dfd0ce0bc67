// The program as the tests start it in a child process: every message box is answered OK without
// being shown and its text goes to standard error once the program ends, so the child never waits
// for a hand on the keyboard.
#include "app/KorvelantMain.h"
#include "dbwidgets/MessageBox.h"

#include <cstdio>

int main(int argc, char** argv)
{
    MessageBox::setAutoAnswer(true);
    const int status = KorvelantMain::run(argc, argv);
    for (const QString& text : MessageBox::shown())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    MessageBox::shown().clear();
    return status;
}
