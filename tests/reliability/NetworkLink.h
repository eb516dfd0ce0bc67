#pragma once

#include "base/KorvelantError.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// The link between the host and the network namespace of the server the tests reach over TCP
// (scripts/pg-netns-server.sh). Its names come from the server's state folder; a start that could
// not make them left the reason there, and every test that needs them fails with it.
class NetworkLink
{
public:
    // How long one ip command may take on a loaded machine.
    static constexpr int CommandCeilingMs = 30000;

    explicit NetworkLink(const QString& state)
    {
        QFile failure(state + QStringLiteral("/failure"));
        if (failure.open(QIODevice::ReadOnly))
            throw KorvelantError(QStringLiteral("the server behind a network link did not start: %1")
                                     .arg(QString::fromUtf8(failure.readAll()).trimmed()));
        m_namespace = read(state, QStringLiteral("namespace"));
        m_link = read(state, QStringLiteral("link"));
        m_server = read(state, QStringLiteral("tcp"));
    }
    // Whatever the test did, the link is up again when this goes.
    ~NetworkLink()
    {
        if (m_cut)
            ip({QStringLiteral("link"), QStringLiteral("set"), m_link, QStringLiteral("up")}, false);
    }
    NetworkLink(const NetworkLink&) = delete;
    NetworkLink& operator=(const NetworkLink&) = delete;

    // HOST:PORT of the server as the namespace reaches it.
    QString server() const { return m_server; }
    // The command words that run a program inside the namespace.
    QStringList inside() const
    {
        return {ipCommand(), QStringLiteral("netns"), QStringLiteral("exec"), m_namespace};
    }

    // The host's end set down: nothing passes either way until restore().
    void cut()
    {
        ip({QStringLiteral("link"), QStringLiteral("set"), m_link, QStringLiteral("down")}, true);
        m_cut = true;
    }
    // Up again, if it was cut.
    void restore()
    {
        if (!m_cut)
            return;
        ip({QStringLiteral("link"), QStringLiteral("set"), m_link, QStringLiteral("up")}, true);
        m_cut = false;
    }

    static QString ipCommand() { return QStringLiteral("/usr/sbin/ip"); }

private:
    static QString read(const QString& state, const QString& name)
    {
        QFile file(state + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            throw KorvelantError(QStringLiteral("the server behind a network link was not started: no %1")
                                     .arg(file.fileName()));
        return QString::fromUtf8(file.readAll()).trimmed();
    }

    static void ip(const QStringList& arguments, bool strict)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(ipCommand(), arguments);
        const bool ended = process.waitForFinished(CommandCeilingMs);
        if (strict && (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
            throw KorvelantError(QStringLiteral("ip %1 failed: %2")
                                     .arg(arguments.join(QLatin1Char(' ')),
                                          QString::fromLocal8Bit(process.readAll()).trimmed()));
    }

    QString m_namespace;
    QString m_link;
    QString m_server;
    bool m_cut = false;
};
