/*
 * Passes the arguments after the program name to DbTool::run() and returns its code.
 */
#include "store/DbTool.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return DbTool::run(app.arguments().mid(1), out, err);
}
