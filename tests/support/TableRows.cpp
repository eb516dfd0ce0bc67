/*
 * Runs one select over a table and turns each row into a map keyed by column name; a failed select
 * throws the driver's message.
 */
#include "TableRows.h"

#include "base/KorvelantError.h"
#include "store/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QList<QVariantMap> TableRows::read(const QSqlDatabase& connection, const QString& table,
                                   const QString& orderBy)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    // Only the table name is quoted here; orderBy goes into the SQL exactly as the caller passes
    // it.
    if (!query.exec(QStringLiteral("select * from %1 order by %2").arg(Schema::quotedName(table), orderBy)))
        throw KorvelantError(query.lastError().text());
    QList<QVariantMap> result;
    while (query.next()) {
        QVariantMap row;
        const QSqlRecord record = query.record();
        // A driver may hand back NULL as a typed null that still counts as valid, so NULL is
        // replaced by a plain QVariant().
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.isNull(i) ? QVariant() : query.value(i));
        result << row;
    }
    return result;
}
