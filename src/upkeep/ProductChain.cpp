#include "ProductChain.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "takings/Ledger.h"

namespace ProductChain {

bool migrate(Database& db)
{
    if (db.schemaVersion() != Schema::VersionWithProductChain - 1)
        return false;
    Transaction transaction(db);
    // Read again under the write lock: only one program chains them.
    if (db.schemaVersion() != Schema::VersionWithProductChain - 1)
        return false;
    // Records the ledger already holds (a step cut short cannot leave any, but a copy may) are
    // not chained twice.
    Ledger::chainUnchained(db, Schema::Urunler::Table);
    Ledger::chainUnchained(db, Schema::RaporKalem::Table);
    db.setSchemaVersion(Schema::VersionWithProductChain);
    transaction.commit();
    return true;
}

} // namespace ProductChain
