#pragma once

#include "store/WriteHook.h"

// An open account deleted for good, or a walk-in sale's account given up, takes its product lines
// with it, in the deletion's transaction, each journaled as a line removed: no line of HesapKalem
// ever outlives its account.
class OpenLinesHook : public WriteHook
{
public:
    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;
};
