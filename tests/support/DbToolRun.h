#pragma once

#include "DbTool.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// Runs a command of the database tool in-process; its output and errors go to the texts given.
inline int runDbTool(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr)
{
    QString o;
    QString e;
    QTextStream outStream(&o);
    QTextStream errStream(&e);
    const int code = DbTool::run(arguments, outStream, errStream);
    if (out)
        *out = o;
    if (err)
        *err = e;
    return code;
}
