#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class ServerAddress;
struct ServerLimits;
struct pg_conn;

// What the database needs of a PostgreSQL server through Qt's QPSQL driver: the connection from an
// address, the start-up checks, the transaction state and the failure messages. Every message
// names the server and the database, never a password.
namespace PostgresConnection {

// Adds and opens the connection. A server that cannot be reached and a database that does not
// exist each raise their own message.
void open(const QString& connectionName, const ServerAddress& address, const ServerLimits& limits);
// The connection's parameters in the client library's keyword=value form, as Qt gave them to it.
QByteArray connectionInfo(const QSqlDatabase& connection);
// Whether a new connection with those parameters can be made now; blocks for at most their
// connect_timeout. Safe on any thread.
bool reachable(const QByteArray& connectionInfo);
// The client library's connection under Qt's; nullptr when there is none.
pg_conn* handle(const QSqlDatabase& connection);

// The tables and columns the program needs, and the settings record, as the file's checks have
// them. Reads only.
void checkTables(const QSqlDatabase& connection, const QString& location);

enum class State
{
    Idle,
    InTransaction,
    Failed, // a statement failed: the transaction can only be rolled back
    Unknown
};
State state(const QSqlDatabase& connection);
// Whether the connection is still up, as the client library last saw it; asks the server nothing.
bool isAlive(const QSqlDatabase& connection);

// The message for a failed statement, in plain words where the cause is known.
QString failure(const QString& what, const QString& location, const QSqlError& error);
// The message for a statement that failed because the server is no longer there.
QString lostMessage(const QString& what, const QString& location);
// The start-up's message for a role that may not read a table the program needs.
QString noRightsMessage(const QString& location, const QString& table, const QString& role);

} // namespace PostgresConnection
