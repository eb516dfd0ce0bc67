#pragma once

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

    // The URI with any password taken out, for showing.
    static QString withoutPassword(const QString& uri);

    QString host() const { return m_host; }
    QString port() const { return m_port; }
    QString database() const { return m_database; }
    QString user() const { return m_user; }

    // The server and the database, for messages: "sunucu:5432/korvelant".
    QString location() const;

    // Sets the connection's host, port, database, user and options from the URI. No password.
    void configure(QSqlDatabase& connection) const;

private:
    QString m_host;
    QString m_port;
    QString m_database;
    QString m_user;
    QList<QPair<QString, QString>> m_options; // every other keyword the URI sets
};
