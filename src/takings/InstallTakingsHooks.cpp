// Built into every program that links the engine (see src/CMakeLists.txt), so no database is ever
// opened without the takings' hooks on its writes.
#include "AccountChangeTrace.h"
#include "ClosedShiftGuard.h"
#include "DeletionJournalHook.h"
#include "LedgerHook.h"
#include "OperatorRules.h"
#include "OpenLinesHook.h"
#include "store/Database.h"

#include <memory>

namespace {

const bool installed = [] {
    Database::installWriteHook(std::make_shared<ClosedShiftGuard>());
    Database::installWriteHook(std::make_shared<DeletionJournalHook>());
    Database::installWriteHook(std::make_shared<AccountChangeTrace>());
    Database::installWriteHook(std::make_shared<LedgerHook>());
    Database::installWriteHook(std::make_shared<OperatorRules>());
    Database::installWriteHook(std::make_shared<OpenLinesHook>());
    return true;
}();

} // namespace
