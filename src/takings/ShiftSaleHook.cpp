/*
 * Ties account openings and settles to the drawer's open shift: an inserted Hesap row needs one,
 * and an inserted Rapor row is passed on to ShiftBook::recordSale(), where an exception refuses
 * the write.
 */
#include "ShiftSaleHook.h"

#include "OperatorBook.h"
#include "ShiftBook.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "ShiftQuery.h"
#include "ShiftTables.h"


bool ShiftSaleHook::watches(const TableDef& table, Kind kind) const
{
    return kind == Kind::Insert && (table.name == Schema::Rapor::Table || table.name == Schema::Hesap::Table);
}

void ShiftSaleHook::written(Database& db, const Write& write)
{
    // A database not yet given the shift tables has no operators.
    if (db.schemaVersion() < Schema::Version && !ShiftTables::exist(db))
        return;
    // Asked anew at each write, and only after the check above, because the operators' tables may
    // not exist before it.
    if (!OperatorBook(db, Clock::instance()).shiftsOn())
        return;
    if (write.table.name == Schema::Hesap::Table) {
        // Opening an account moves no cash, so an open shift is all it needs.
        if (!m_book.openShift())
            throw KorvelantError(ShiftBook::noShiftMessage());
        return;
    }
    const std::optional<qint64> kod = ShiftQuery::kodOfRow(db, write.table, write.rowId);
    if (!kod)
        throw KorvelantError(QStringLiteral("Satış kasaya yazılamadı: kayıt okunamadı."));
    // Without an open shift recordSale() raises the same message itself, so it is not tested here.
    m_book.recordSale(*kod);

}
