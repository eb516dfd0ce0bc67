#pragma once

#include "SettledAccounts.h"
#include "base/ProductLine.h"
#include "board/AccountLines.h"
#include "store/Database.h"
#include "takings/ProductSums.h"

#include <QDate>
#include <QList>
#include <QString>

// Settled accounts with product lines, as the settle leaves them: Ucret is the time fee plus the
// lines, which RaporKalem holds under the record's key. Money is in ten-thousandths.
namespace SettledProducts {

inline ProductLine line(const QString& product, qint64 quantity, qint64 unitPrice, int rate)
{
    ProductLine l;
    l.product = product;
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    l.vatRate = rate;
    l.amount = ProductSums::lineAmount(quantity, unitPrice);
    return l;
}

// One settled record of the day with its time fee and lines, paid in full. Returns its Kod.
inline qint64 settle(Database& db, const QDate& day, qint64 timeFee, const QList<ProductLine>& lines,
                     const QString& kullanici = QStringLiteral("Ayşe"))
{
    const qint64 ucret = timeFee + ProductSums::total(lines);
    Transaction transaction(db);
    const qint64 kod = SettledAccounts::insert(db, day, ucret, ucret, qint64(0), kullanici);
    AccountLines::writeReportLines(db, kod, lines);
    transaction.commit();
    return kod;
}

} // namespace SettledProducts
