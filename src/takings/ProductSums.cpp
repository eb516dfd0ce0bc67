/*
 * Does the arithmetic on product lines in whole numbers of ten-thousandths. Lines are summed
 * first, by rate or by product, and VAT is then taken once from each rate's sum, so rounding
 * errors do not pile up line by line.
 */
#include "ProductSums.h"

#include "base/KorvelantError.h"
#include "base/Money.h"

#include <QHash>
#include <QMap>

namespace ProductSums {

namespace {

constexpr qint64 Kurus = Money::Scale / 100;

// numerator / denominator in whole kuruş, halves away from zero; denominator > 0.
qint64 roundToKurus(__int128 numerator, __int128 denominator)
{
    const __int128 step = denominator * Kurus;
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    // Adding half a step before dividing rounds to the nearest. For 1000000 at 20 percent the
    // numerator is 20000000 and the step 12000, giving 40012000 / 24000 = 1667 kuruş, returned as
    // 166700. Division truncates, so the sign is set aside and put back afterwards.
    const __int128 kurus = (magnitude * 2 + step) / (step * 2);
    return static_cast<qint64>((negative ? -kurus : kurus) * Kurus);
}

} // namespace

qint64 lineAmount(qint64 quantity, qint64 unitPrice)
{
    return Money::multiply(unitPrice, quantity);
}

qint64 includedVat(qint64 amount, int rate)
{
    // Refusing negative rates also keeps the denominator at 100 or more.
    if (rate < 0)
        throw KorvelantError(QStringLiteral("KDV oranı eksi olamaz: %%1").arg(rate));
    return roundToKurus(static_cast<__int128>(amount) * rate, 100 + rate);
}

qint64 total(const QList<ProductLine>& lines)
{
    qint64 sum = 0;
    for (const ProductLine& line : lines)
        sum = Money::add(sum, line.amount);
    return sum;
}

QList<RateSum> vatByRate(const QList<ProductLine>& lines)
{
    // The map's key order is what makes the rates come out ascending.
    QMap<int, qint64> amounts;
    for (const ProductLine& line : lines)
        amounts[line.vatRate] = Money::add(amounts.value(line.vatRate), line.amount);
    QList<RateSum> sums;
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        sums.append(RateSum{it.key(), it.value(), includedVat(it.value(), it.key())});
    return sums;
}

QList<ProductSum> byProduct(const QList<ProductLine>& lines)
{
    QList<ProductSum> sums;
    // Holds positions in sums, not pointers, because appending can move the entries.
    QHash<QString, qsizetype> index;
    for (const ProductLine& line : lines) {
        auto it = index.constFind(line.product);
        if (it == index.constEnd()) {
            it = index.insert(line.product, sums.size());
            sums.append(ProductSum{line.product, 0, 0});
        }
        ProductSum& sum = sums[*it];
        sum.quantity += line.quantity;
        sum.amount = Money::add(sum.amount, line.amount);
    }
    return sums;
}

} // namespace ProductSums
