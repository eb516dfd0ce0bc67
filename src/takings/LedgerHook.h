#pragma once

#include "store/WriteHook.h"

// Chains every write of the chained tables in the ledger, in the write's own transaction; a write
// whose entry cannot be chained does not happen.
class LedgerHook : public WriteHook
{
public:
    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;
};
