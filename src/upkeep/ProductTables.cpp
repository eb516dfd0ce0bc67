#include "ProductTables.h"

#include "DatabaseBuilder.h"
#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ProductTables {

QStringList createStatements(Schema::Engine engine)
{
    using namespace Schema;
    QStringList statements;
    for (const TableDef& table : productTables())
        statements << createTableSql(table, engine);
    // The file's NOCASE folds only unaccented letters; the definitions page compares the rest.
    const QString name = engine == Engine::PostgreSQL
                             ? QStringLiteral("lower(%1)").arg(quotedName(Urunler::Ad))
                             : QStringLiteral("%1 COLLATE NOCASE").arg(quotedName(Urunler::Ad));
    statements << QStringLiteral("CREATE UNIQUE INDEX \"UrunlerAd\" ON %1 (%2)")
                      .arg(quotedName(Urunler::Table), name)
               << QStringLiteral("CREATE INDEX \"HesapKalemHesap\" ON %1 (%2)")
                      .arg(quotedName(HesapKalem::Table), quotedName(HesapKalem::Hesap))
               << QStringLiteral("CREATE INDEX \"RaporKalemRapor\" ON %1 (%2)")
                      .arg(quotedName(RaporKalem::Table), quotedName(RaporKalem::Rapor));
    return statements;
}

bool migrate(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithProducts - 1)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program adds the tables.
    if (db.schemaVersion() != Schema::VersionWithProducts - 1)
        return false;
    QSqlQuery query(db.connection());
    // A database that gained them by other means keeps them as they are.
    const QStringList statements = DatabaseBuilder::hasTable(db.connection(), Schema::Urunler::Table)
                                       ? QStringList()
                                       : createStatements(db.engine());
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            throw KorvelantError(QStringLiteral("Ürün tabloları veritabanına eklenemedi: %1 (%2)")
                                     .arg(db.path(), query.lastError().text()));
    }
    db.setSchemaVersion(Schema::VersionWithProducts);
    transaction.commit();
    return true;
}

} // namespace ProductTables
