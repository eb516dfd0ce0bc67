/*
 * Watches the chained tables for every kind of write and hands each write to Ledger::chain.
 */
#include "LedgerHook.h"

#include "ChainedTables.h"
#include "Ledger.h"
#include "store/Schema.h"

bool LedgerHook::watches(const TableDef& table, Kind) const
{
    return ChainedTables::find(table.name) != nullptr;
}

void LedgerHook::written(Database& db, const Write& write)
{
    Ledger::chain(db, write.table, write.kind, write.rowId);
}
