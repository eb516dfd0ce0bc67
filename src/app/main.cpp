/*
 * Program entry point: returns the result of KorvelantMain::run as exit code.
 */
#include "KorvelantMain.h"

int main(int argc, char** argv)
{
    return KorvelantMain::run(argc, argv);
}
