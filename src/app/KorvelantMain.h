#pragma once

// The program from its start to its end: the application object, the real sounds, the windows on
// the database in the working directory and the event loop. Returns the exit status.
#include <QString>

namespace KorvelantMain {
int run(int argc, char** argv);
// The same with the settings file at settingsPath instead of the one beside the program.
int run(int argc, char** argv, const QString& settingsPath);
} // namespace KorvelantMain
