#include "SchemaUpgrade.h"

#include "LedgerMigration.h"
#include "ProductChain.h"
#include "ProductTables.h"
#include "store/DatabaseIdentity.h"
#include "takings/DeletionJournal.h"
#include "takings/ShiftTables.h"

namespace SchemaUpgrade {

int upgrade(Database& db)
{
    // In the order of the versions they lead to; each takes only the version just before its own.
    using Step = bool (*)(Database&);
    static constexpr Step steps[] = {
        &DeletionJournal::migrate,       &LedgerMigration::migrate,       &ShiftTables::migrate,
        &DatabaseIdentity::migrate,      &DeletionJournal::migrateGuards, &ProductTables::migrate,
        &LedgerMigration::migrateDrawer, &ProductChain::migrate,          &ProductTables::migrateFoldedNames,
        &LedgerMigration::migrateSiraKey};
    int taken = 0;
    for (const Step step : steps) {
        if (step(db))
            ++taken;
    }
    return taken;
}

} // namespace SchemaUpgrade
