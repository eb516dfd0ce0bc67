#include "ClosedShiftGuard.h"

#include "ShiftBook.h"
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
    // A file not yet given the shift tables has no shifts to keep.
    if (db.schemaVersion() < Schema::Version && !ShiftTables::exist(db))
        return;
    const std::optional<qint64> kod = ShiftQuery::kodOfRow(db, write.table, write.rowId);
    if (!kod)
        return;
    const std::optional<ShiftBook::Shift> shift = ShiftBook::shiftOfSale(db, *kod);
    if (!shift || shift->isOpen())
        return;
    throw KorvelantError(QStringLiteral("Bu satış kapanmış %1 numaralı vardiyaya ait; %2.")
                             .arg(shift->kod)
                             .arg(write.kind == Kind::Delete ? QStringLiteral("silinemez")
                                                             : QStringLiteral("değiştirilemez")));
}
