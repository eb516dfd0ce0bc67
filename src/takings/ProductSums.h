#pragma once

#include "base/ProductLine.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The money of product lines: amounts, totals, sums by product and the VAT held in prices that
// include it. Exact: amounts are ten-thousandths and VAT is rounded once per rate, to the kuruş.
namespace ProductSums {

// quantity x unit price, exact; raises KorvelantError beyond the range of an amount.
qint64 lineAmount(qint64 quantity, qint64 unitPrice);

// The VAT inside an amount that includes it: amount x rate / (100 + rate), to the nearest kuruş,
// halves away from zero (so a refund's VAT mirrors the sale's).
qint64 includedVat(qint64 amount, int rate);

qint64 total(const QList<ProductLine>& lines);

struct RateSum
{
    int rate = 0;
    qint64 amount = 0; // the lines of this rate summed, VAT included
    qint64 vat = 0;    // includedVat(amount, rate): rounded on the sum, never line by line
    bool operator==(const RateSum&) const = default;
};

// One entry per rate that occurs, rates ascending.
QList<RateSum> vatByRate(const QList<ProductLine>& lines);

struct ProductSum
{
    QString product;
    qint64 quantity = 0;
    qint64 amount = 0;
    bool operator==(const ProductSum&) const = default;
};

// One entry per product name, in the order of their first line.
QList<ProductSum> byProduct(const QList<ProductLine>& lines);

} // namespace ProductSums
