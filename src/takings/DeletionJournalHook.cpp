/*
 * Answers for deletions alone and hands each one's table and row id to DeletionJournal::record.
 */
#include "DeletionJournalHook.h"

#include "DeletionJournal.h"

bool DeletionJournalHook::watches(const TableDef&, Kind kind) const
{
    return kind == Kind::Delete;
}

void DeletionJournalHook::written(Database& db, const Write& write)
{
    DeletionJournal::record(db, write.table, write.rowId);
}
