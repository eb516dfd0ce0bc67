#pragma once

#include "ProductSums.h"
#include "base/ProductLine.h"
#include "store/Schema.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

class Database;

// The products sold on the accounts settled in a range of days: their lines (RaporKalem) summed by
// product name and VAT rate, in the order each was first sold. A line counts where its settled
// record does, so the products are part of that record's Ucret and time is what is left of it.
struct ProductTakings
{
    // One entry per product and rate: quantity and amount are the sums of its lines; the unit price
    // and the key are not kept (0).
    QList<ProductLine> products;

    qint64 total() const { return ProductSums::total(products); }
    // The VAT held in the amounts, per rate, rounded once on each rate's sum.
    QList<ProductSums::RateSum> vatByRate() const { return ProductSums::vatByRate(products); }

    // Tarih on or after from and on or before to, bound as values; nothing for an invalid range.
    // Raises KorvelantError when the database refuses the statement.
    static ProductTakings select(Database& db, const QDate& from, const QDate& to);

    static QString sql(Schema::Engine engine = Schema::Engine::SQLite);
};
