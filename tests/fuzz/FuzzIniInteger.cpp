// Whole numbers of the settings file: decimal, or hexadecimal after "0x", "0X" or "$", with an
// optional sign. Anything else gives the key's default.
#include "FuzzCheck.h"
#include "settings/IniFile.h"

#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

namespace {

int digitValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return 99;
}

// The number the text spells, worked out with room to spare; false when it spells none that fits.
// Hexadecimal fills the 32 bits, so $FFFFFFFF is -1.
bool spelledInteger(const QString& input, qint64* result)
{
    QString t = input.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        base = 16;
        t.remove(0, 2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return false;
    __int128 value = 0;
    for (const QChar c : t) {
        const int d = digitValue(c);
        if (d >= base)
            return false;
        if (value < (__int128(1) << 80))
            value = value * base + d;
    }
    if (base == 16) {
        if (value > 0xFFFFFFFF)
            return false;
        value = qint32(quint32(quint64(value)));
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return false;
    *result = qint64(value);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    bool ok = true;
    const int value = IniFile::parseInteger(text, &ok);
    qint64 spelled = 0;
    const bool expected = spelledInteger(text, &spelled);
    FUZZ_CHECK(ok == expected, shown(text));
    if (!ok) {
        FUZZ_CHECK(value == 0, shown(text));
        return 0;
    }
    FUZZ_CHECK(value == spelled, shown(text) + QStringLiteral(" gave ") + QString::number(value));
    // What the program writes for a number reads back as that number.
    bool again = false;
    FUZZ_CHECK(IniFile::parseInteger(QString::number(value), &again) == value && again, shown(text));
    return 0;
}
