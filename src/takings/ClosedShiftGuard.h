#pragma once

#include "store/WriteHook.h"

#include <QString>
#include <optional>

// Refuses, inside the write's transaction, any change to or deletion of a settled record whose sale
// belongs to a closed shift: the shift's figures were counted against it. While operators are kept,
// a sale of no shift (settled before them) is not deleted either.
class ClosedShiftGuard : public WriteHook
{
public:
    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;

    // Why the settled record Kod raporKod may not be changed or deleted (kind), read before asking
    // anyone to approve it; nullopt when it may be.
    static std::optional<QString> refusal(Database& db, qint64 raporKod, Kind kind);
};
