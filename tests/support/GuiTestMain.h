#pragma once

#include "app/KorvelantApplication.h"

#include <QTest>

// A GUI test's main: the program's own application object, so errors raised by handlers reach its
// error box exactly as in the program.
#define KORVELANT_GUI_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        KorvelantApplication app(argc, argv);                                                                \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
