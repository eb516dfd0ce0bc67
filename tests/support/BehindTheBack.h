#pragma once

#include "DbToolRun.h"
#include "ExternalTool.h"
#include "TempDatabase.h"

#include <QStringList>
#include <QTest>

// What anyone with access to the database can do behind the program's back: statements run by the
// engine's own command-line client (sqlite3, or psql on a server), the connection closed around
// them. A missing client fails the test with its name.
inline void tamper(TempDatabase& temp, const QStringList& statements)
{
    temp.closeConnection();
    const QByteArray script = statements.join(QStringLiteral(";\n")).toUtf8() + ";\n";
    const ExternalTool::Result result =
        temp.isServer() ? ExternalTool::run(QStringLiteral("psql"),
                                            {QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                             QStringLiteral("-q"), temp.path()},
                                            script)
                        : ExternalTool::run(QStringLiteral("sqlite3"), {temp.path()}, script);
    temp.reopen();
    if (!result.started)
        QFAIL(temp.isServer() ? "psql (postgresql-client) is missing" : "sqlite3 is missing");
    QVERIFY2(result.exitCode == 0, result.err.constData());
}

// korvelant-db verify on the database: its exit code, its output and errors in out.
inline int verifyLedger(const QString& path, QString* out)
{
    QString err;
    const int code = runDbTool({QStringLiteral("verify"), path}, out, &err);
    *out += err;
    return code;
}
