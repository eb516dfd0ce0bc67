#pragma once

#include "store/WriteHook.h"

#include <QString>

// While shifts are on, every change to an open account's start, tariff price, fee, limits or
// computer after it was first saved leaves a journal record (table Gunluk, `Tablo` "Hesap
// değişikliği") with the old and the new values and who was at the counter, in the change's own
// transaction. The close's own pricing (the write that sets the end time and, with it, the computed
// fee) is the program's and is not traced.
class AccountChangeTrace : public WriteHook
{
public:
    static QString journalTable(); // "Hesap değişikliği"
    // The columns whose changes are traced, in the table's order.
    static const QStringList& tracedColumns();

    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;

    // One line of Turkish text for such a journal record.
    static QString describe(const QString& zaman, const QVariant& anahtar, const QString& yetkili,
                            const QString& kayit);
};
