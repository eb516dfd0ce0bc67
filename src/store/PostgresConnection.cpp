#include "PostgresConnection.h"

#include "Schema.h"
#include "ServerAddress.h"
#include "base/KorvelantError.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <libpq-fe.h>

namespace PostgresConnection {

namespace {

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
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.simplified();
}

} // namespace

void open(const QString& connectionName, const ServerAddress& address)
{
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!connection.isValid())
        throw KorvelantError(
            QStringLiteral("PostgreSQL sürücüsü (QPSQL) yüklenemedi; libqt6sql6-psql paketi kurulu olmalı."));
    address.configure(connection);
    if (connection.open())
        return;
    const QString why = detail(connection.lastError());
    const QString location = address.location();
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
    for (const TableDef& table : Schema::tables()) {
        if (!query.prepare(QStringLiteral("select column_name from information_schema.columns"
                                          " where table_schema = current_schema() and table_name = ?")))
            throw KorvelantError(
                QStringLiteral("Veritabanı okunamıyor: %1 (%2)").arg(location, detail(query.lastError())));
        query.addBindValue(table.name);
        if (!query.exec())
            throw KorvelantError(
                QStringLiteral("Veritabanı okunamıyor: %1 (%2)").arg(location, detail(query.lastError())));
        QSet<QString> present;
        while (query.next())
            present.insert(query.value(0).toString());
        if (present.isEmpty())
            throw KorvelantError(QStringLiteral("%1 içinde '%2' tablosu yok.").arg(location, table.name));
        // Names are quoted in every statement, so they must match exactly.
        for (const ColumnDef& column : table.columns) {
            if (!present.contains(column.name))
                throw KorvelantError(QStringLiteral("%1 içinde '%2' tablosunun '%3' sütunu yok.")
                                         .arg(location, table.name, column.name));
        }
    }
    if (!query.exec(
            QStringLiteral("select count(*) from %1").arg(Schema::quotedName(Schema::Ayarlar::Table))))
        throw KorvelantError(
            QStringLiteral("Veritabanı okunamıyor: %1 (%2)").arg(location, detail(query.lastError())));
    if (!query.next() || query.value(0).toLongLong() == 0)
        throw KorvelantError(QStringLiteral("%1 içinde 'Ayarlar' tablosunda kayıt yok.").arg(location));
}

State state(const QSqlDatabase& connection)
{
    PGconn* handle = handleOf(connection);
    if (!handle)
        return State::Unknown;
    switch (PQtransactionStatus(handle)) {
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
    return handle && PQstatus(handle) == CONNECTION_OK;
}

QString failure(const QString& what, const QString& location, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("53100"))
        return QStringLiteral("%1: veritabanı sunucusunun diski dolu (%2); değişiklik kaydedilmedi.")
            .arg(what, location);
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")))
        return QStringLiteral("%1: veritabanı sunucusuyla bağlantı koptu (%2); değişiklik kaydedilmedi.")
            .arg(what, location);
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return QStringLiteral("%1: aynı kayıt başka bir kasada da değiştiriliyordu (%2); değişiklik "
                              "kaydedilmedi. Yeniden deneyin.")
            .arg(what, location);
    return QStringLiteral("%1 (%2): %3").arg(what, location, detail(error));
}

} // namespace PostgresConnection
