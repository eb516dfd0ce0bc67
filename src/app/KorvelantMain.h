#pragma once

// The program from its start to its end: the application object, the real sounds, the windows on
// the database in the working directory and the event loop. Returns the exit status.
namespace KorvelantMain {
int run(int argc, char** argv);
}
