#include "ClosedShiftGuard.h"

#include "OperatorBook.h"
#include "ShiftBook.h"
#include "base/Clock.h"
#include "ShiftTables.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "ShiftQuery.h"

bool ClosedShiftGuard::watches(const TableDef& table, Kind kind) const
{
    return table.name == Schema::Rapor::Table && (kind == Kind::Update || kind == Kind::Delete);
}

void ClosedShiftGuard::written(Database& db, const Write& write)
{
    if (db.schemaVersion() < Schema::Version && !ShiftTables::exist(db))
        return;
    const std::optional<qint64> kod = ShiftQuery::kodOfRow(db, write.table, write.rowId);
    if (!kod)
        return;
    if (const std::optional<QString> refused = refusal(db, *kod, write.kind))
        throw KorvelantError(*refused);
}

std::optional<QString> ClosedShiftGuard::refusal(Database& db, qint64 raporKod, Kind kind)
{
    // A file not yet given the shift tables has no shifts to keep.
    if (db.schemaVersion() < Schema::Version && !ShiftTables::exist(db))
        return std::nullopt;
    const std::optional<ShiftBook::Shift> shift = ShiftBook::shiftOfSale(db, raporKod);
    // While shifts are kept, a sale is deleted only from a shift still open: one settled before
    // the operators came has no drawer that could account for it.
    if (!shift && kind == Kind::Delete && OperatorBook(db, Clock::instance()).shiftsOn())
        return QStringLiteral("Bu satış hiçbir vardiyaya ait değil; vardiyalar kullanılırken silinemez.");
    if (!shift || shift->isOpen())
        return std::nullopt;
    return QStringLiteral("Bu satış kapanmış %1 numaralı vardiyaya ait; %2.")
        .arg(shift->kod)
        .arg(kind == Kind::Delete ? QStringLiteral("silinemez") : QStringLiteral("değiştirilemez"));
}
