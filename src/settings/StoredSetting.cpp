/*
 * Reads one column of the Ayarlar record straight from the database with its own forward-only
 * query and hands it back as text, without passing through a column codec.
 */
#include "StoredSetting.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace StoredSetting {

QString text(Database& db, const QString& column)
{
    const TableDef& ayarlar = Schema::table(QStringLiteral("Ayarlar"));
    // Only a column of the schema is ever named in the statement.
    const QString name = ayarlar.column(column).name;
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %1 from %2 limit 1")
                        .arg(Schema::quotedName(name), Schema::quotedName(ayarlar.name))))
        throw KorvelantError(QStringLiteral("Ayarlar (%1): %2").arg(db.path(), query.lastError().text()));
    // No record and a null value both give a null string; a query that fails throws instead.
    if (!query.next() || query.value(0).isNull())
        return QString();
    return query.value(0).toString();
}

} // namespace StoredSetting
