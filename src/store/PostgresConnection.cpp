/*
 * Opens a PostgreSQL connection through Qt, checks that the database has what the program needs,
 * and puts failures into messages for the user. Qt's driver owns the connection; handleOf reaches
 * the libpq object beneath it, and connectionInfo, state and isAlive ask that object directly.
 * connectionInfo and reachable form a pair: the first copies the parameters of a live connection
 * into a string, the second tries a separate connection with them. State is not kept here between
 * calls.
 */
#include "PostgresConnection.h"

#include "LibPq.h"
#include "Schema.h"
#include "ServerAddress.h"
#include "base/KorvelantError.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

namespace PostgresConnection {

namespace {

// Returns a borrowed pointer: the driver closes the connection, so a caller must not pass it to
// LibPq::finish. The type name is checked before the cast, because another driver's handle would
// be read as a PGconn pointer.
PGconn* handleOf(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // Qt names the type by the client library's struct tag.
    if (handle.isValid() &&
        (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn* const*>(handle.constData());
    return nullptr;
}

// The driver's text, on one line.
QString detail(const QSqlError& error)
{
    // The database's own text is preferred. When both texts are empty the result is empty, which
    // failure() takes as a sign of a lost connection.
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.simplified();
}

} // namespace

QByteArray connectionInfo(const QSqlDatabase& connection)
{
    PGconn* live = handleOf(connection);
    if (!live)
        return QByteArray();
    // What the client library itself used, password aside: there is none in an address.
    QByteArray info;
    PQconninfoOption* options = LibPq::conninfo(live);
    if (!options)
        return info;
    // The array ends at an entry whose keyword is null. Options without a value are left out, so
    // libpq applies its own defaults to them again.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val || qstrcmp(option->keyword, "password") == 0)
            continue;
        QByteArray value(option->val);
        // Backslashes are doubled first; the other way round, the backslash put before a quote
        // would itself be doubled. The value a'b\c becomes a\'b\\c, and the outer quotes let it
        // hold spaces or be empty.
        value.replace('\\', "\\\\").replace('\'', "\\'");
        info += QByteArray(option->keyword) + "='" + value + "' ";
    }
    // The values were copied into info, so the options can be released now.
    LibPq::conninfoFree(options);
    return info;
}

// Works on a connection of its own and never touches Qt's, so a thread other than the one owning
// the QSqlDatabase can call it.
bool reachable(const QByteArray& connectionInfo)
{
    PGconn* probe = LibPq::connectdb(connectionInfo.constData());
    const bool ok = probe && LibPq::status(probe) == CONNECTION_OK;
    // Needed after a failure as well, since a failed attempt still holds memory; PQfinish accepts
    // null.
    LibPq::finish(probe);
    return ok;
}

pg_conn* handle(const QSqlDatabase& connection)
{
    return handleOf(connection);
}

void open(const QString& connectionName, const ServerAddress& address, const ServerLimits& limits)
{
    // Qt registers the connection under this name, and a second call with the same name replaces
    // the earlier one. After a failed open the name stays registered.
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!connection.isValid())
        throw KorvelantError(
            QStringLiteral("PostgreSQL sürücüsü (QPSQL) yüklenemedi; libqt6sql6-psql paketi kurulu olmalı."));
    address.configure(connection, limits);
    if (connection.open())
        return;
    // The cause is sought in the message text, from the most specific case to the general one at
    // the end.
    const QString why = detail(connection.lastError());
    const QString location = address.location();
    if (why.contains(QLatin1String("timeout expired")))
        throw KorvelantError(
            QStringLiteral("Veritabanı sunucusuna ulaşılamadı: %1. Sunucu %2 saniye içinde yanıt vermedi; "
                           "sunucunun çalıştığını ve ağ bağlantısını denetleyin.")
                .arg(location)
                .arg(limits.connectSeconds));
    // Both parts are needed: a missing role also "does not exist", and a pg_hba.conf refusal also
    // names a database. Each of those belongs to the next test.
    if (why.contains(QLatin1String("database \"")) && why.contains(QLatin1String("does not exist")))
        throw KorvelantError(QStringLiteral("Veritabanı bulunamadı: %1").arg(location));
    if (why.contains(QLatin1String("authentication failed")) || why.contains(QLatin1String("no password")) ||
        why.contains(QLatin1String("pg_hba.conf")) || why.contains(QLatin1String("role \"")))
        throw KorvelantError(
            QStringLiteral("Veritabanı sunucusu bağlantıyı kabul etmedi: %1 (%2)").arg(location, why));
    throw KorvelantError(QStringLiteral("Veritabanı sunucusuna ulaşılamadı: %1 (%2)").arg(location, why));
}

void checkTables(const QSqlDatabase& connection, const QString& location)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    // Builds the error without throwing it. It reads lastError() when called, so it must be used
    // before the query runs anything else.
    auto unreadable = [&query, &location]() {
        return KorvelantError(
            QStringLiteral("Veritabanı okunamıyor: %1 (%2)").arg(location, detail(query.lastError())));
    };
    // The catalog lists a table's columns whatever rights the role has on it; the information
    // schema would hide a table the role may not read, as if it were missing.
    for (const TableDef& table : Schema::tables()) {
        // to_regclass gives null for an unknown table, so the select returns no rows instead of
        // failing. quote_ident keeps capitals, which to_regclass would otherwise fold to lower
        // case. The last two conditions leave out system columns and dropped ones.
        if (!query.prepare(
                QStringLiteral("select attname from pg_catalog.pg_attribute"
                               " where attrelid = pg_catalog.to_regclass(pg_catalog.quote_ident(?))"
                               " and attnum > 0 and not attisdropped")))
            throw unreadable();
        query.addBindValue(table.name);
        if (!query.exec())
            throw unreadable();
        QSet<QString> present;
        while (query.next())
            present.insert(query.value(0).toString());
        // No rows means that the table is missing, which is told apart here from a table lacking
        // one column.
        if (present.isEmpty())
            throw KorvelantError(QStringLiteral("%1 içinde '%2' tablosu yok.").arg(location, table.name));
        // Names are quoted in every statement, so they must match exactly.
        for (const ColumnDef& column : table.columns) {
            if (!present.contains(column.name))
                throw KorvelantError(QStringLiteral("%1 içinde '%2' tablosunun '%3' sütunu yok.")
                                         .arg(location, table.name, column.name));
        }
        // Asked only after the table is known to exist. current_user comes along so that the
        // message can name the role to be granted rights.
        if (!query.prepare(QStringLiteral(
                "select pg_catalog.has_table_privilege(pg_catalog.to_regclass(pg_catalog.quote_ident(?)),"
                " 'SELECT'), current_user")))
            throw unreadable();
        query.addBindValue(table.name);
        if (!query.exec() || !query.next())
            throw unreadable();
        if (!query.value(0).toBool())
            throw KorvelantError(noRightsMessage(location, table.name, query.value(1).toString()));
    }
    if (!query.exec(
            QStringLiteral("select count(*) from %1").arg(Schema::quotedName(Schema::Ayarlar::Table))))
        throw unreadable();
    // An empty settings table stops the start-up just as a missing one does.
    if (!query.next() || query.value(0).toLongLong() == 0)
        throw KorvelantError(QStringLiteral("%1 içinde 'Ayarlar' tablosunda kayıt yok.").arg(location));
}

// The text names the role before the table, so the arguments are passed in another order than the
// parameters.
QString noRightsMessage(const QString& location, const QString& table, const QString& role)
{
    return QStringLiteral("%1: '%2' kullanıcısının '%3' tablosunda yetkisi yok. Veritabanının sahibi bu "
                          "kullanıcıya tablolar üzerinde yetki vermeli (GRANT).")
        .arg(location, role, table);
}

State state(const QSqlDatabase& connection)
{
    PGconn* handle = handleOf(connection);
    if (!handle)
        return State::Unknown;
    // Answered from what libpq already knows, without a round trip. A command still running counts
    // as being in a transaction, and a lost connection falls to Unknown.
    switch (LibPq::transactionStatus(handle)) {
    case PQTRANS_IDLE:
        return State::Idle;
    case PQTRANS_INTRANS:
    case PQTRANS_ACTIVE:
        return State::InTransaction;
    case PQTRANS_INERROR:
        return State::Failed;
    default:
        return State::Unknown;
    }
}

bool isAlive(const QSqlDatabase& connection)
{
    PGconn* handle = handleOf(connection);
    return handle && LibPq::status(handle) == CONNECTION_OK;
}

QString lostMessage(const QString& what, const QString& location)
{
    return QStringLiteral("%1: veritabanı sunucusuyla bağlantı koptu (%2); değişiklik kaydedilmedi. "
                          "Bağlantı yeniden kuruluyor.")
        .arg(what, location);
}

// Picks the message by SQLSTATE, the five-character code PostgreSQL gives with an error. The codes
// named before the lost-connection test keep their own message even when the error has no text.
QString failure(const QString& what, const QString& location, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("57014"))
        return QStringLiteral(
                   "%1: veritabanı sunucusu zamanında yanıt vermedi (%2); değişiklik kaydedilmedi. "
                   "Biraz sonra yeniden deneyin.")
            .arg(what, location);
    if (code == QLatin1String("55P03"))
        return QStringLiteral("%1: kayıt başka bir kasada kilitli (%2); değişiklik kaydedilmedi. Biraz sonra "
                              "yeniden deneyin.")
            .arg(what, location);
    if (code == QLatin1String("42501"))
        return QStringLiteral("%1: veritabanı kullanıcısının bu işleme yetkisi yok (%2); değişiklik "
                              "kaydedilmedi. Veritabanının sahibi yetki vermeli (GRANT).")
            .arg(what, location);
    if (code == QLatin1String("53100"))
        return QStringLiteral("%1: veritabanı sunucusunun diski dolu (%2); değişiklik kaydedilmedi.")
            .arg(what, location);
    // The client library gives a lost connection no code of its own, and sometimes no text.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) ||
        detail(error).isEmpty())
        return lostMessage(what, location);
    // A serialization failure and a deadlock get the same advice, since repeating the change can
    // succeed after either.
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return QStringLiteral("%1: aynı kayıt başka bir kasada da değiştiriliyordu (%2); değişiklik "
                              "kaydedilmedi. Yeniden deneyin.")
            .arg(what, location);
    // The text cannot be empty here, as the test for a lost connection has already taken that
    // case.
    return QStringLiteral("%1 (%2): %3").arg(what, location, detail(error));
}

} // namespace PostgresConnection
