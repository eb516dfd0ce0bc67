/*
 * Runs the SQL behind operators and shifts on a database's own connection and turns times into
 * stored text and back. run() prepares, binds and executes; single() reads one value through it,
 * and kodOfRow() finds a record's Kod through single(). A statement that cannot be prepared or
 * executed ends in a KorvelantError, so callers deal only with results.
 */
#include "ShiftQuery.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/TableSql.h"

#include <QSqlError>

namespace ShiftQuery {

// Values bind by position, in the order of the placeholders. The query comes back standing before
// its first row, so a caller calls next() before reading, and it can only move forward.
QSqlQuery run(Database& db, const QString& sql, const QVariantList& values, const QString& what)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw KorvelantError(db.writeFailure(what, query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw KorvelantError(db.writeFailure(what, query.lastError()));
    return query;
}

// A table that is not among Schema::shiftTables() matches nothing, and no write is offered.
void offer(Database& db, const QString& table, WriteHook::Kind kind, qint64 kod)
{
    for (const TableDef& def : Schema::shiftTables()) {
        // Kod is the row id on a file (an INTEGER PRIMARY KEY) and the key on a server.
        if (def.name == table) {
            db.offerWrite({def, kind, kod});
            return;
        }
    }
}

QVariant single(Database& db, const QString& sql, const QVariantList& values, const QString& what)
{
    QSqlQuery query = run(db, sql, values, what);
    // No row and a NULL in the first column give the same invalid result.
    if (!query.next() || query.isNull(0))
        return QVariant();
    return query.value(0);
}

std::optional<qint64> kodOfRow(Database& db, const TableDef& table, qint64 rowId)
{
    // Kod has to stay the first column in the table's definition, since it is picked by position.
    const QVariant kod = single(db,
                                QStringLiteral("select %1 from %2 where %3")
                                    .arg(q(table.columns.first().name), q(table.name), TableSql::keyCondition(db, table)),
                                {TableSql::keyValue(db, table, rowId)}, QStringLiteral("Kayıt okunamadı"));
    if (!kod.isValid())
        return std::nullopt;
    return kod.toLongLong();
}

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

QString stamp(const QDateTime& when)
{
    // Fractions of a second and the time zone are dropped: 14:07:09.800 is stored as 14:07:09.
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime fromStamp(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QDateTime();
    return QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace ShiftQuery
