#include "NumberFormat.h"

#include "base/Money.h"

#include <cmath>
#include <limits>

namespace {

quint64 magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// "#,###": grouped, and no digit at all for 0.
QString optionalGrouped(qint64 value, const QLocale& locale)
{
    if (value == 0)
        return QString();
    return (value < 0 ? QStringLiteral("-") : QString()) + Money::groupedDigits(magnitude(value), locale);
}

// A real rounded to a whole number, halves away from zero, held in 128 bits so that no total of the
// board is cut short; false for no number or one beyond any sum of fees.
bool wholeOf(double value, __int128* whole)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e36)
        return false;
    *whole = static_cast<__int128>(std::round(value));
    return true;
}

unsigned __int128 magnitude128(__int128 value)
{
    return value < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(value)
                     : static_cast<unsigned __int128>(value);
}

} // namespace

namespace NumberFormat {

QString unknownAmountText()
{
    return QStringLiteral("Hesaplanamadı");
}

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
    __int128 whole = 0;
    if (!wholeOf(fee, &whole))
        return unknownAmountText();
    const QString sign = whole < 0 ? QStringLiteral("-") : QString();
    return sign + Money::groupedDigits(magnitude128(whole), locale) + QStringLiteral(" TL");
}

QString totalText(double total, const QLocale& locale)
{
    __int128 cents = 0;
    if (!wholeOf(total * 100.0, &cents))
        return unknownAmountText();
    const unsigned __int128 abs = magnitude128(cents);
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const unsigned __int128 whole = abs / 100;
    const int fraction = int(abs % 100);
    const QString wholeText = whole == 0 ? QString() : Money::groupedDigits(whole, locale);
    return sign + wholeText + locale.decimalPoint() +
           QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0')) + QStringLiteral(" YTL");
}

QString sumText(qint64 sum, const QLocale& locale)
{
    return optionalGrouped(sum, locale) + QStringLiteral(" TL");
}

QString amountSumText(qint64 units, const QLocale& locale)
{
    if (units == 0)
        return QStringLiteral(" TL");
    return Money::amountText(units, locale) + QStringLiteral(" TL");
}

QString countText(qint64 count, const QLocale& locale)
{
    return optionalGrouped(count, locale) + QStringLiteral(" Kayıt");
}

} // namespace NumberFormat
