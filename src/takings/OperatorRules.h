#pragma once

#include "store/WriteHook.h"

// Keeps the operators the definitions window writes to Kasiyer as the operator book keeps those it
// adds, inside the write's transaction: a name of 1 to 50 letters, unique regardless of letter
// case; the role "Yönetici" or "Kasiyer"; a manager among them from the first operator on; and an
// operator who has had a shift is never deleted (the shifts name them), only made inactive.
class OperatorRules : public WriteHook
{
public:
    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;
};
