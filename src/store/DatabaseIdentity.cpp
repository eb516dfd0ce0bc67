/*
 * Gives a database a random UUID, kept as the one record of a small table, and reads it back. The
 * migration looks for that table first, makes it when there is none and raises the schema version
 * in the same transaction, so the version and the identity are stored together or not at all.
 * Reading uses the same lookup, which makes a database without the table give an empty text
 * instead of an SQL error.
 */
#include "DatabaseIdentity.h"

#include "Database.h"
#include "base/KorvelantError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// A count gives one row even when nothing matches, so a missing row is a failed read here, not a
// missing table. On a server only the current schema is searched.
bool tableExists(Database& db)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    query.prepare(
        db.isServer()
            ? QStringLiteral("select count(*) from information_schema.tables"
                             " where table_schema = current_schema() and table_name = ?")
            : QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(DatabaseIdentity::Table);
    if (!query.exec() || !query.next())
        throw KorvelantError(
            db.writeFailure(QStringLiteral("Veritabanının kimliği okunamadı"), query.lastError()));
    return query.value(0).toLongLong() > 0;
}

} // namespace

namespace DatabaseIdentity {

void create(Database& db)
{
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("CREATE TABLE %1 (%2 TEXT NOT NULL)")
                        .arg(Schema::quotedName(Table), Schema::quotedName(Column))))
        throw KorvelantError(
            db.writeFailure(QStringLiteral("Veritabanına kimlik verilemedi"), query.lastError()));
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                      .arg(Schema::quotedName(Table), Schema::quotedName(Column)));
    query.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!query.exec())
        throw KorvelantError(
            db.writeFailure(QStringLiteral("Veritabanına kimlik verilemedi"), query.lastError()));
}

QString read(Database& db)
{
    if (!tableExists(db))
        return {};
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("select %1 from %2").arg(Schema::quotedName(Column), Schema::quotedName(Table))))
        throw KorvelantError(
            db.writeFailure(QStringLiteral("Veritabanının kimliği okunamadı"), query.lastError()));
    return query.next() ? query.value(0).toString() : QString();
}

bool migrate(Database& db)
{
    // Only from the step before: an older file takes the steps between first.
    if (db.schemaVersion() != Schema::VersionWithoutIdentity)
        return false;
    Transaction transaction(db);
    // Read again inside the transaction: only one program gives the identity.
    if (db.schemaVersion() != Schema::VersionWithoutIdentity)
        return false;
    // A table that is already there keeps its record; a second one would leave read() with two to
    // choose from.
    if (!tableExists(db))
        create(db);
    db.setSchemaVersion(SinceVersion);
    transaction.commit();
    // Reached only once the commit has gone through, when the identity is really stored.
    db.rememberIdentity();
    return true;
}

} // namespace DatabaseIdentity
