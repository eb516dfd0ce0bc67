/*
 * Does exact arithmetic, rounding, formatting and parsing on amounts held as integers with four
 * decimal places. The checked functions pass their result through inRange() and give nullopt when
 * it leaves the permitted range; fromWhole, multiply, add and subtract wrap them and throw
 * KorvelantError instead. The text functions split an amount into sign and magnitude and build the
 * digits as integers, so no precision is lost to a double, apart from a fallback in
 * currencyText(). parse() reads typed text back into the same units.
 */
#include "Money.h"

#include "KorvelantError.h"

#include <cmath>
#include <limits>

namespace Money {

namespace {

// Rounds to a multiple of step (a power of ten), halves away from zero.
qint64 roundToStep(qint64 units, qint64 step)
{
    // Division truncates toward zero, so the remainder carries the sign of units and each sign
    // needs its own test. With step 100, -150 gives q -1 and r -50, and becomes -200.
    const qint64 q = units / step;
    const qint64 r = units % step;
    if (2 * r >= step)
        return (q + 1) * step;
    if (2 * r <= -step)
        return (q - 1) * step;
    return q * step;
}

QString digits(quint64 value)
{
    return QString::number(value);
}

quint64 magnitude(qint64 value)
{
    // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
    // signed would overflow.
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

std::optional<qint64> inRange(qint64 units, bool overflowed)
{
    // The flag is tested first: after an overflow units holds a wrapped value that could happen to
    // lie within range.
    if (overflowed || !fits(units))
        return std::nullopt;
    return units;
}

} // namespace

QString groupedDigits(unsigned __int128 value, const QLocale& locale)
{
    QString digits;
    // The body runs before the test so that zero still yields one digit.
    do {
        digits.prepend(QLatin1Char(char('0' + int(value % 10))));
        value /= 10;
    } while (value != 0);
    const QString separator = locale.groupSeparator();
    QString out;
    out.reserve(digits.size() + (digits.size() / 3) * separator.size());
    // The first group takes the digits left over from threes. 1234567 has a lead of 1, so
    // separators go before indexes 1 and 4; with a lead of 0 the i > 0 test keeps one from opening
    // the text.
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

bool fits(qint64 units)
{
    return units >= -MaxUnits && units <= MaxUnits;
}

std::optional<qint64> checkedFromWhole(qint64 whole)
{
    qint64 units = 0;
    const bool overflowed = __builtin_mul_overflow(whole, Scale, &units);
    return inRange(units, overflowed);
}

std::optional<qint64> checkedAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    const bool overflowed = __builtin_add_overflow(a, b, &sum);
    return inRange(sum, overflowed);
}

std::optional<qint64> checkedSubtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    const bool overflowed = __builtin_sub_overflow(a, b, &difference);
    return inRange(difference, overflowed);
}

qint64 fromWhole(qint64 whole)
{
    const std::optional<qint64> units = checkedFromWhole(whole);
    if (!units)
        throw KorvelantError(
            QStringLiteral("%1 TL tutar olarak tutulamayacak kadar büyük; en çok %2 TL olabilir.")
                .arg(whole)
                .arg(MaxWhole));
    return *units;
}

std::optional<qint64> checkedMultiply(qint64 units, qint64 count)
{
    qint64 product = 0;
    const bool overflowed = __builtin_mul_overflow(units, count, &product);
    return inRange(product, overflowed);
}

qint64 multiply(qint64 units, qint64 count)
{
    const std::optional<qint64> product = checkedMultiply(units, count);
    if (!product)
        throw KorvelantError(QStringLiteral("Tutar çok büyük; hesaplanamadı."));
    return *product;
}

qint64 add(qint64 a, qint64 b)
{
    const std::optional<qint64> sum = checkedAdd(a, b);
    if (!sum)
        throw KorvelantError(QStringLiteral("Tutarların toplamı çok büyük; hesaplanamadı."));
    return *sum;
}

qint64 subtract(qint64 a, qint64 b)
{
    const std::optional<qint64> difference = checkedSubtract(a, b);
    if (!difference)
        throw KorvelantError(QStringLiteral("Tutarların farkı çok büyük; hesaplanamadı."));
    return *difference;
}

qint64 roundHalfEven(qint64 units)
{
    const qint64 q = units / Scale;
    const qint64 r = units % Scale;
    const qint64 half = Scale / 2;
    // An exact half goes to the even neighbour: 2.5 stays 2, while 3.5 becomes 4. The parity test
    // compares with 0 because q % 2 is -1 for negative odd numbers.
    if (r > half || (r == half && (q % 2 != 0)))
        return q + 1;
    if (r < -half || (r == -half && (q % 2 != 0)))
        return q - 1;
    return q;
}

qint64 truncateToWhole(qint64 units)
{
    return units / Scale;
}

double toDouble(qint64 units)
{
    return double(units) / double(Scale);
}

qint64 fromDouble(double value)
{
    const double scaled = value * double(Scale);
    if (!std::isfinite(scaled))
        return 0;
    // llround has no defined result beyond the qint64 range, so values close to its ends are
    // clamped first.
    if (scaled >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (scaled <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return std::llround(scaled);
}

QString editText(qint64 units, const QLocale& locale)
{
    // Rounds to whole cents, halves away from zero: 12350 units become 124 cents and show as 1.24.
    const qint64 cents = roundToStep(units, 100) / 100;
    const quint64 m = magnitude(cents);
    QString text =
        digits(m / 100) + locale.decimalPoint() + QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    // The sign comes from the rounded cents, so -49 units show as zero without a minus.
    if (cents < 0)
        text.prepend(locale.negativeSign());
    return text;
}

QString plainText(qint64 units, const QLocale& locale)
{
    const quint64 m = magnitude(units);
    QString text = digits(m / Scale);
    quint64 fraction = m % Scale;
    if (fraction != 0) {
        // Padded to four places before the trailing zeros go, or 1.05 would lose its leading zero
        // and read as 1.5.
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += locale.decimalPoint() + decimals;
    }
    if (units < 0)
        text.prepend(locale.negativeSign());
    return text;
}

QString amountText(qint64 units, const QLocale& locale)
{
    const quint64 m = magnitude(units);
    QString text = groupedDigits(m / Scale, locale);
    if (const quint64 fraction = m % Scale; fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        // Stops at two decimals, so 15000 units read 1.50 here where plainText() gives 1.5; 12345
        // units keep all four as 1.2345.
        while (decimals.size() > 2 && decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += locale.decimalPoint() + decimals;
    }
    if (units < 0)
        text.prepend(locale.negativeSign());
    return text;
}

QString liraText(qint64 units)
{
    return amountText(units, turkish()) + QStringLiteral(" TL");
}

const QLocale& turkish()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

QString currencyText(qint64 units, const QLocale& locale)
{
    // Round to the currency's cents in whole numbers first, so the formatter only sees a value it can
    // show exactly.
    const qint64 cents = roundToStep(units, 100) / 100;
    const QString symbol = locale.currencySymbol();
    // The locale gives the pattern (symbol, sign and their places); the digits are put in exactly, as
    // a double cannot hold every amount to the cent.
    const QString pattern = locale.toCurrencyString(cents < 0 ? -1.0 : 1.0, symbol, 2);
    const QString one = locale.toString(1.0, 'f', 2);
    // The formatted 1.00 marks where the digits belong. If it does not occur exactly once, the
    // replacement would be ambiguous, and the locale formats the amount itself.
    if (pattern.count(one) != 1)
        return locale.toCurrencyString(double(cents) / 100.0, symbol, 2);
    const quint64 m = magnitude(cents);
    const QString number = groupedDigits(m / 100, locale) + locale.decimalPoint() +
                           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    QString text = pattern;
    return text.replace(one, number);
}

std::optional<qint64> parse(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size()) {
        const QString rest = t.mid(i);
        if (rest.startsWith(locale.negativeSign()) || rest.startsWith(QLatin1Char('-'))) {
            negative = true;
            i += rest.startsWith(locale.negativeSign()) ? locale.negativeSign().size() : 1;
        } else if (rest.startsWith(locale.positiveSign()) || rest.startsWith(QLatin1Char('+'))) {
            i += rest.startsWith(locale.positiveSign()) ? locale.positiveSign().size() : 1;
        }
    }
    const QString point = locale.decimalPoint();
    quint64 whole = 0;
    quint64 fraction = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    bool seenPoint = false;
    // Tested after each digit, this bound keeps whole small enough that neither the next digit nor
    // the later scaling can overflow quint64.
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) / Scale;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            const int d = c.unicode() - '0';
            if (seenPoint) {
                // A fifth decimal is refused, not rounded, even when it is a zero.
                if (++fractionDigits > 4)
                    return std::nullopt;
                fraction = fraction * 10 + d;
            } else {
                ++wholeDigits;
                whole = whole * 10 + d;
                if (whole > limit)
                    return std::nullopt;
            }
            ++i;
        } else if (!seenPoint && t.mid(i).startsWith(point)) {
            seenPoint = true;
            i += point.size();
        } else {
            // Group separators end up here too, so grouped text from amountText(), such as
            // 1.234,50 in Turkish, is not read back.
            return std::nullopt;
        }
    }
    // Refuses empty text, a lone sign and a lone decimal point; digits on just one side of the
    // point are enough.
    if (wholeDigits + fractionDigits == 0)
        return std::nullopt;
    // Scales the decimals to four places: for 1.5 the fraction 5 becomes 5000, making 15000 units.
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    const quint64 m = whole * Scale + fraction;
    // Compared while still unsigned, so the casts below always receive a value that qint64 can
    // hold and negate.
    if (m > quint64(MaxUnits))
        return std::nullopt;
    return negative ? -qint64(m) : qint64(m);
}

} // namespace Money
