#pragma once

#include "store/WriteHook.h"

// Refuses, inside the write's transaction, any change to or deletion of a settled record whose sale
// belongs to a closed shift: the shift's figures were counted against it.
class ClosedShiftGuard : public WriteHook
{
public:
    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;
};
