/*
 * Takes the first Ayarlar row by its key column and copies its six columns by position into the
 * strings of the header. A table without rows is no error and gives a header of empty strings.
 */
#include "ReportHeader.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/TableSql.h"

#include <QSqlError>
#include <QSqlQuery>

ReportHeader ReportHeader::read(Database& db)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    // The column order here is what value(0) to value(5) below rely on, so change both together.
    if (!query.exec(
            QStringLiteral("SELECT \"Unvan\", \"Adres1\", \"Adres2\", \"Sehir\", \"Telefon\", \"Yetkili\""
                           " FROM \"Ayarlar\" ORDER BY %1 LIMIT 1")
                .arg(TableSql::keyColumn(db, Schema::table(Schema::Ayarlar::Table)))))
        throw KorvelantError(
            QStringLiteral("Ayarlar okunamadı (%1): %2").arg(db.path(), query.lastError().text()));
    ReportHeader header;
    if (query.next()) {
        header.unvan = query.value(0).toString();
        header.adres1 = query.value(1).toString();
        header.adres2 = query.value(2).toString();
        header.sehir = query.value(3).toString();
        header.telefon = query.value(4).toString();
        header.yetkili = query.value(5).toString();
    }
    return header;
}
