#pragma once

#include "TempDatabase.h"

#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/Ledger.h"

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

// A sale written again under a key a deleted one had (an explicit Kod), its entry chained as the
// program's insert chains it.
inline void settleUnderKey(TempDatabase& temp, qint64 kod, const QString& user, qint64 fee)
{
    Transaction transaction(temp.db());
    temp.exec("insert into \"Rapor\" (\"Kod\", \"Tarih\", \"Kullanici\", \"Ucret\")"
              " values (?, '2024-03-15', ?, ?)",
              {kod, user, fee});
    Ledger::chain(temp.db(), Schema::table(Schema::Rapor::Table), WriteHook::Kind::Insert, kod);
    transaction.commit();
}

inline void changeFee(Database& db, qint64 kod, qint64 fee)
{
    Dataset rapor(db, Schema::Rapor::Table);
    rapor.open();
    QVERIFY(rapor.locate(Schema::Rapor::Kod, kod));
    rapor.edit();
    rapor.field(Schema::Rapor::Ucret).setValue(fee);
    rapor.post();
}

inline void changeFee(TempDatabase& temp, qint64 kod, qint64 fee)
{
    changeFee(temp.db(), kod, fee);
}

} // namespace LedgerSales
