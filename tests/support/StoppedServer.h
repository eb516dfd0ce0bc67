#pragma once

#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>
#include <sys/types.h>

// A process of the test server stopped with SIGSTOP, as a server that hangs: it keeps its
// connections and answers nothing. Continued again when this goes, whatever the test did.
class StoppedServer
{
public:
    explicit StoppedServer(pid_t pid) : m_pid(pid)
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0)
            throw KorvelantError(QStringLiteral("cannot stop the server process %1").arg(m_pid));
    }
    ~StoppedServer() { resume(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;

    void resume()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

    // The server's process that serves this connection (pg_backend_pid()).
    static pid_t backendOf(const Database& db)
    {
        QSqlQuery query(db.connection());
        if (!query.exec(QStringLiteral("select pg_backend_pid()")) || !query.next())
            throw KorvelantError(query.lastError().text());
        return pid_t(query.value(0).toLongLong());
    }

    // The server's main process, which takes new connections: the parent of every backend.
    static pid_t postmasterOf(pid_t backend)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(backend));
        if (!status.open(QIODevice::ReadOnly))
            throw KorvelantError(QStringLiteral("cannot read %1").arg(status.fileName()));
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                return pid_t(line.mid(5).trimmed().toLongLong());
        }
        throw KorvelantError(QStringLiteral("no parent in %1").arg(status.fileName()));
    }

private:
    pid_t m_pid = 0;
};
