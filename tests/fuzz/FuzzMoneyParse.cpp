// Money as the operator types it: an optional sign, digits, and at most four decimals after the
// locale's decimal separator. Whatever is accepted is exact, and the texts the program writes for an
// amount read back as that amount.
#include "FuzzCheck.h"
#include "base/Money.h"

#include <QLocale>
#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    return 0;
}

namespace {

// The amount the text spells, in ten-thousandths, worked out digit by digit with room to spare;
// false when the text is not of the accepted form.
bool spelledAmount(const QString& input, const QString& point, __int128* amount)
{
    const QString t = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    __int128 whole = 0;
    __int128 fraction = 0;
    int digits = 0;
    int decimals = 0;
    bool seenPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
            if (seenPoint) {
                if (++decimals > 4)
                    return false;
                fraction = fraction * 10 + (c.unicode() - '0');
            } else if (whole < (__int128(1) << 100)) {
                whole = whole * 10 + (c.unicode() - '0');
            }
        } else if (!seenPoint && t.mid(i, point.size()) == point) {
            seenPoint = true;
            i += int(point.size()) - 1;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    for (int k = decimals; k < 4; ++k)
        fraction *= 10;
    *amount = (whole * Money::Scale + fraction) * (negative ? -1 : 1);
    return true;
}

void check(const QString& text, const QLocale& locale)
{
    const std::optional<qint64> parsed = Money::parse(text, locale);
    __int128 spelled = 0;
    const bool wellFormed = spelledAmount(text, locale.decimalPoint(), &spelled);
    const bool fits = wellFormed && spelled <= Money::MaxUnits && spelled >= -__int128(Money::MaxUnits);
    if (!parsed) {
        // Refused: it was no amount, or one beyond the range of an amount.
        FUZZ_CHECK(!fits, shown(text));
        return;
    }
    FUZZ_CHECK(fits && *parsed == qint64(spelled), shown(text));

    const qint64 units = *parsed;
    // The plain text of an amount is exact and reads back as it.
    FUZZ_CHECK(Money::parse(Money::plainText(units, locale), locale) == units,
               shown(text) + QStringLiteral(" -> ") + Money::plainText(units, locale));
    // The edit text keeps the currency's cents; it reads back as the amount rounded to them, and
    // writing that again changes nothing.
    const QString edit = Money::editText(units, locale);
    const std::optional<qint64> back = Money::parse(edit, locale);
    FUZZ_CHECK(back.has_value(), shown(text) + QStringLiteral(" -> ") + shown(edit));
    const qint64 off = units - *back;
    FUZZ_CHECK(off >= -50 && off <= 50, shown(text));
    FUZZ_CHECK(*back % 100 == 0, shown(edit));
    FUZZ_CHECK(Money::editText(*back, locale) == edit, shown(edit));
    // Whole numbers: nearest with halves to even, never further than a half away.
    const qint64 even = Money::roundHalfEven(units);
    const __int128 twice = 2 * (__int128(even) * Money::Scale - units);
    FUZZ_CHECK(twice <= Money::Scale && twice >= -Money::Scale, shown(text));
    if (twice == Money::Scale || twice == -Money::Scale)
        FUZZ_CHECK(even % 2 == 0, shown(text));
    FUZZ_CHECK(Money::truncateToWhole(units) == units / Money::Scale, shown(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    check(text, QLocale());
    check(text, QLocale::c());
    return 0;
}
