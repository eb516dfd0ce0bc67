#include "LedgerMigration.h"

#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "takings/Ledger.h"

#include <QSqlError>
#include <QSqlQuery>

namespace LedgerMigration {

bool migrate(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithLedger - 1)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program adds the ledger.
    if (db.schemaVersion() != Schema::VersionWithLedger - 1)
        return false;
    if (!Ledger::exists(db.connection())) {
        QSqlQuery query(db.connection());
        for (const QString& sql : Ledger::createStatements(db.engine())) {
            if (!query.exec(sql))
                throw KorvelantError(QStringLiteral("Defter veritabanına eklenemedi: %1 (%2)")
                                         .arg(db.path(), query.lastError().text()));
        }
    }
    if (Ledger::head(db.connection()).sira == 0)
        Ledger::chainExisting(db);
    db.setSchemaVersion(Schema::VersionWithLedger);
    transaction.commit();
    return true;
}

bool migrateDrawer(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithoutDrawerChain)
        return false;
    Transaction transaction(db);
    if (db.schemaVersion() != Schema::VersionWithoutDrawerChain)
        return false;
    Ledger::chainExisting(db, {Schema::Kasiyer::Table, Schema::Vardiya::Table, Schema::VardiyaSayim::Table,
                               Schema::KasaHareketi::Table});
    db.setSchemaVersion(Schema::VersionWithDrawerChain);
    transaction.commit();
    return true;
}

} // namespace LedgerMigration
