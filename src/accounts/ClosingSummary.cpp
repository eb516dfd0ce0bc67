/*
 * Builds the text of what the customer pays, one row for each item, with a running total.
 * ProductLineList splits it at the line breaks and matches rows to products by position, so the
 * order of fee, lines and total must stay.
 */
#include "ClosingSummary.h"

#include "base/Money.h"

#include <QLocale>
#include <QStringList>

QString closingSummary(qint64 timeFee, const QList<ProductLine>& lines)
{
    if (lines.isEmpty())
        return QString();
    const QLocale locale;
    // The fee comes in whole units and is converted before the amounts are added: a fee of 20 and
    // one line of 15 lira end in a total of 35 lira.
    qint64 total = Money::fromWhole(timeFee);
    QStringList text{QStringLiteral("Süre ücreti: %1").arg(Money::currencyText(total, locale))};
    for (const ProductLine& line : lines) {
        text << QStringLiteral("%1  %2 × %3 = %4")
                    .arg(line.product, locale.toString(line.quantity),
                         Money::currencyText(line.unitPrice, locale),
                         Money::currencyText(line.amount, locale));
        total = Money::add(total, line.amount);
    }
    text << QStringLiteral("Toplam: %1").arg(Money::currencyText(total, locale));
    return text.join(QLatin1Char('\n'));
}
