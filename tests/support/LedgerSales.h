#pragma once

#include "TempDatabase.h"

#include "store/Dataset.h"
#include "store/Schema.h"

#include <QTest>

// Settled sales for the ledger's tests: one written as a settle writes it, and its fee changed
// through the program, as the report's editing does.
namespace LedgerSales {

inline qint64 settle(TempDatabase& temp, const QString& user, qint64 fee)
{
    return temp.insert(Schema::Rapor::Table, {{Schema::Rapor::Tarih, QStringLiteral("2024-03-14")},
                                              {Schema::Rapor::Kullanici, user},
                                              {Schema::Rapor::Ucret, fee}});
}

inline void changeFee(TempDatabase& temp, qint64 kod, qint64 fee)
{
    Dataset rapor(temp.db(), Schema::Rapor::Table);
    rapor.open();
    QVERIFY(rapor.locate(Schema::Rapor::Kod, kod));
    rapor.edit();
    rapor.field(Schema::Rapor::Ucret).setValue(fee);
    rapor.post();
}

} // namespace LedgerSales
