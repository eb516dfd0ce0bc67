#pragma once

#include "ServerLimits.h"

#include <QList>
#include <QPair>
#include <QString>

class QSqlDatabase;

// A PostgreSQL connection URI in the client library's own form, as the settings file's
// [Veritabanı] Adres holds it. It never carries a password: that comes from the client library's
// password or service file, so an address with one is refused.
class ServerAddress
{
public:
    // Whether the text is a connection URI (postgresql:// or postgres://) rather than a file.
    static bool isAddress(const QString& text);

    // Parses the URI with the client library. Raises KorvelantError, naming the address without
    // any password, when it is no valid URI or when it holds a password.
    static ServerAddress parse(const QString& uri);

    // The address (a URI or keyword=value pairs) for showing: read by the client library, and shown
    // only without anything it takes for a password, however it is spelled. An address the library
    // cannot read is not shown at all (unreadableText()).
    static QString withoutPassword(const QString& text);
    static QString unreadableText();

    QString host() const { return m_host; }
    QString port() const { return m_port; }
    QString database() const { return m_database; }
    QString user() const { return m_user; }

    // The server and the database, for messages: "sunucu:5432/korvelant".
    QString location() const;

    // Sets the connection's host, port, database, user and options from the URI, and the waits of
    // limits where the URI sets none of its own. No password.
    void configure(QSqlDatabase& connection, const ServerLimits& limits = {}) const;

private:
    QString m_host;
    QString m_port;
    QString m_database;
    QString m_user;
    QList<QPair<QString, QString>> m_options; // every other keyword the URI sets
};
