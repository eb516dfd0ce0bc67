// Money arithmetic on any 64-bit amounts: whole lira to ten-thousandths, sums, differences and the
// whole-number roundings, each checked against the same sum worked out in 128 bits. A result that
// leaves the range of an amount is refused, never wrapped.
#include "FuzzCheck.h"
#include "base/KorvelantError.h"
#include "base/Money.h"

#include <QList>
#include <cstring>
#include <functional>
#include <optional>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

namespace {

using Wide = __int128;

QString text(Wide value)
{
    const bool negative = value < 0;
    unsigned __int128 m =
        negative ? 0 - static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    QString out;
    do {
        out.prepend(QLatin1Char(char('0' + int(m % 10))));
        m /= 10;
    } while (m != 0);
    return negative ? QStringLiteral("-") + out : out;
}

QString pair(qint64 a, qint64 b)
{
    return text(a) + QStringLiteral(", ") + text(b);
}

bool inRange(Wide units)
{
    return units >= -Wide(Money::MaxUnits) && units <= Wide(Money::MaxUnits);
}

// The checked form agrees with the reference, and the raising form raises exactly when it refuses.
void agree(const std::optional<qint64>& checked, const std::function<qint64()>& raising, Wide reference,
           const QString& detail)
{
    if (!inRange(reference)) {
        FUZZ_CHECK(!checked.has_value(), detail);
        bool raised = false;
        try {
            raising();
        } catch (const KorvelantError& error) {
            raised = !error.message().isEmpty();
        }
        FUZZ_CHECK(raised, detail);
        return;
    }
    FUZZ_CHECK(checked.has_value() && Wide(*checked) == reference, detail);
    FUZZ_CHECK(raising() == *checked, detail);
}

// Nearest whole number, halves to the even neighbour, by floor division in 128 bits.
Wide halfEven(Wide units)
{
    const Wide scale = Money::Scale;
    Wide q = units / scale;
    if (units % scale < 0)
        --q;
    const Wide rest = units - q * scale; // 0 .. scale - 1
    if (2 * rest > scale || (2 * rest == scale && q % 2 != 0))
        ++q;
    return q;
}

qint64 readWord(const uint8_t*& data, size_t& size)
{
    uint8_t bytes[8] = {};
    const size_t n = size < 8 ? size : 8;
    std::memcpy(bytes, data, n);
    data += n;
    size -= n;
    quint64 word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | bytes[i];
    // The first byte also picks a neighbourhood, so the edges of the range come up often.
    switch (bytes[0] % 4) {
    case 0:
        return qint64(word);
    case 1:
        return Money::MaxUnits - qint64(word >> 40);
    case 2:
        return -Money::MaxUnits + qint64(word >> 40);
    default:
        return Money::MaxWhole - qint64(word >> 40);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<qint64> values;
    while (size > 0 && values.size() < 16)
        values.append(readWord(data, size));
    if (values.isEmpty())
        return 0;

    Wide sum = 0;
    std::optional<qint64> running = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const qint64 a = values.at(i);
        const qint64 b = values.at((i + 1) % values.size());

        // Products: whole lira to ten-thousandths.
        agree(
            Money::checkedFromWhole(a), [a] { return Money::fromWhole(a); }, Wide(a) * Money::Scale,
            QStringLiteral("whole ") + text(a));
        // Sums and differences.
        agree(
            Money::checkedAdd(a, b), [a, b] { return Money::add(a, b); }, Wide(a) + Wide(b),
            QStringLiteral("add ") + pair(a, b));
        agree(
            Money::checkedSubtract(a, b), [a, b] { return Money::subtract(a, b); }, Wide(a) - Wide(b),
            QStringLiteral("subtract ") + pair(a, b));

        // Whole numbers.
        FUZZ_CHECK(Wide(Money::roundHalfEven(a)) == halfEven(a), text(a));
        FUZZ_CHECK(Wide(Money::truncateToWhole(a)) == Wide(a) / Money::Scale, text(a));

        // Every amount's whole number is an amount again, and Kalan of two amounts is refused only
        // when their difference does not fit.
        if (Money::fits(a)) {
            FUZZ_CHECK(Money::checkedFromWhole(Money::roundHalfEven(a)).has_value(), text(a));
            if (Money::fits(b)) {
                const Wide kalan = (halfEven(a) - halfEven(b)) * Money::Scale;
                const std::optional<qint64> checked =
                    Money::checkedFromWhole(Money::roundHalfEven(a) - Money::roundHalfEven(b));
                FUZZ_CHECK(checked.has_value() == inRange(kalan), QStringLiteral("kalan ") + pair(a, b));
                if (checked)
                    FUZZ_CHECK(Wide(*checked) == kalan, QStringLiteral("kalan ") + pair(a, b));
            }
        }

        // A running sum stops at the first partial sum that leaves the range.
        if (running) {
            sum += a;
            running = Money::checkedAdd(*running, a);
            FUZZ_CHECK(running.has_value() == inRange(sum), QStringLiteral("running sum at ") + text(sum));
            if (running)
                FUZZ_CHECK(Wide(*running) == sum, QStringLiteral("running sum ") + text(sum));
        }
    }
    return 0;
}
