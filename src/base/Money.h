#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <limits>
#include <optional>

// Money is an exact count of ten-thousandths (12.5 TL is 125000), in memory and in the file.
// Nothing on the way to or from the database passes through a float.
namespace Money {

constexpr qint64 Scale = 10000;

// The largest whole number of lira that ten-thousandths can hold, and the range of an amount: every
// amount in it has a whole number that is itself an amount again.
constexpr qint64 MaxWhole = std::numeric_limits<qint64>::max() / Scale;
constexpr qint64 MaxUnits = MaxWhole * Scale;

bool fits(qint64 units);

// Checked arithmetic: nullopt where the exact result leaves the range of an amount.
std::optional<qint64> checkedFromWhole(qint64 whole);
std::optional<qint64> checkedAdd(qint64 a, qint64 b);
std::optional<qint64> checkedSubtract(qint64 a, qint64 b);
std::optional<qint64> checkedMultiply(qint64 units, qint64 count); // an amount times a whole count

// The same, raising KorvelantError with a clear message instead.
qint64 fromWhole(qint64 whole);
qint64 add(qint64 a, qint64 b);
qint64 subtract(qint64 a, qint64 b);
qint64 multiply(qint64 units, qint64 count);

// Nearest whole number, halves to the even neighbour: 12.5 -> 12, 13.5 -> 14, -2.5 -> -2.
qint64 roundHalfEven(qint64 units);

// Whole number toward zero.
qint64 truncateToWhole(qint64 units);

// The number as a double, for the metering arithmetic only.
double toDouble(qint64 units);

// Nearest representable count of ten-thousandths for a computed real (halves away from zero).
qint64 fromDouble(double value);

// Fixed point with the currency decimals (2), the locale's decimal separator, no symbol and no
// grouping: 2000000 -> "2000000,00" on a Turkish system. The edit text of a Currency column.
QString editText(qint64 units, const QLocale& locale = QLocale::system());

// Shortest plain number: 2.5 -> "2,5", 3 -> "3". Display of a Currency column without currency mark.
QString plainText(qint64 units, const QLocale& locale = QLocale::system());

// The system currency format, used to display a Currency column with the currency mark.
QString currencyText(qint64 units, const QLocale& locale = QLocale::system());

// Digits of a whole number with the locale's group separator every three digits: 2125000 ->
// "2.125.000" on a Turkish system. Wide enough for any sum of amounts.
QString groupedDigits(unsigned __int128 value, const QLocale& locale = QLocale::system());

// An amount as a person reads it: grouped lira and, when there are any, the kuruş (two decimals,
// more only where the amount has them): 1237545000 -> "123.754,50", 1237540000 -> "123.754",
// 0 -> "0", 25 -> "0,0025" on a Turkish system.
QString amountText(qint64 units, const QLocale& locale = QLocale::system());

// An amount as the journal, an approval and the printout name it: amountText in Turkish with the
// currency after it, 1475001 -> "147,5001 TL".
QString liraText(qint64 units);

// The Turkish locale, which printouts, exports and the database tool's output use whatever the
// environment says.
const QLocale& turkish();

// Parses what an operator may type: an optional sign, digits, and at most one decimal separator of
// the locale followed by at most four digits. Grouping separators are not accepted. Empty text, an
// amount beyond MaxUnits either way, or anything else gives nullopt.
std::optional<qint64> parse(const QString& text, const QLocale& locale = QLocale::system());

} // namespace Money
