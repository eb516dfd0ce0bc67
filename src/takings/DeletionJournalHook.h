#pragma once

#include "store/WriteHook.h"

// Keeps every record a dataset deletes for good in the journal of deletions, in the deletion's own
// transaction; a record the journal cannot take is not deleted.
class DeletionJournalHook : public WriteHook
{
public:
    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;
};
