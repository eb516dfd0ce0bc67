#include "NumberFormat.h"

#include <cmath>
#include <limits>

namespace {

// Digits of a non-negative whole number with the locale's group separator every three digits.
QString groupedDigits(quint64 value, const QLocale& locale)
{
    const QString digits = QString::number(value);
    const QString separator = locale.groupSeparator();
    QString out;
    out.reserve(digits.size() + (digits.size() / 3) * separator.size());
    const int lead = digits.size() % 3;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

quint64 magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// "#,###": grouped, and no digit at all for 0.
QString optionalGrouped(qint64 value, const QLocale& locale)
{
    if (value == 0)
        return QString();
    return (value < 0 ? QStringLiteral("-") : QString()) + groupedDigits(magnitude(value), locale);
}

} // namespace

namespace NumberFormat {

qint64 roundHalfAway(double value)
{
    // Out of range or no number at all: pin to the nearest end rather than overflow.
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min() + 1;
    return qint64(std::round(value));
}

QString feeText(double fee, const QLocale& locale)
{
    const qint64 whole = roundHalfAway(fee);
    const QString sign = whole < 0 ? QStringLiteral("-") : QString();
    return sign + groupedDigits(magnitude(whole), locale) + QStringLiteral(" TL");
}

QString totalText(double total, const QLocale& locale)
{
    const qint64 cents = roundHalfAway(total * 100.0);
    const quint64 abs = magnitude(cents);
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const quint64 whole = abs / 100;
    const quint64 fraction = abs % 100;
    const QString wholeText = whole == 0 ? QString() : groupedDigits(whole, locale);
    return sign + wholeText + locale.decimalPoint() +
           QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0')) + QStringLiteral(" YTL");
}

QString sumText(qint64 sum, const QLocale& locale)
{
    return optionalGrouped(sum, locale) + QStringLiteral(" TL");
}

QString countText(qint64 count, const QLocale& locale)
{
    return optionalGrouped(count, locale) + QStringLiteral(" Kayıt");
}

} // namespace NumberFormat
