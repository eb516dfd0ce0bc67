#pragma once

#include "store/WriteHook.h"

class ShiftBook;

// A counter's hook on its own database: while shifts are on, an account is opened and settled only
// within an open shift of this counter's drawer, and each settle's sale goes into the drawer in the
// settle's own transaction.
class ShiftSaleHook : public WriteHook
{
public:
    explicit ShiftSaleHook(ShiftBook& book) : m_book(book) {}
    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;

private:
    ShiftBook& m_book;
};
