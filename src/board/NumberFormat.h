#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

// The program's number patterns, with the separators of the default locale (the system's unless
// the program sets another), as the store uses them too.
namespace NumberFormat {

// What a fee or a total shows when it is no number or beyond any real amount.
QString unknownAmountText();

// Board column 12: the fee rounded to a whole number, halves away from zero, grouped, + " TL".
QString feeText(double fee, const QLocale& locale = QLocale());

// Status-bar total: "#,###.00" + " YTL": grouped, two decimals, no digit before the separator
// below 1 (",50 YTL").
QString totalText(double total, const QLocale& locale = QLocale());

// "##,###,###,###,### TL": grouped whole number, no digits at all for 0 (" TL").
QString sumText(qint64 sum, const QLocale& locale = QLocale());

// The report's total of exact amounts: grouped, with the kuruş when it has any ("123.754,50 TL",
// "123.754 TL"); no digits at all for 0 (" TL"), as the whole-number pattern gives.
QString amountSumText(qint64 units, const QLocale& locale = QLocale());

// "##,###,### Kayıt".
QString countText(qint64 count, const QLocale& locale = QLocale());

// Rounds halves away from zero.
qint64 roundHalfAway(double value);

} // namespace NumberFormat
