/*
 * Converts a stored currency value, a qint64 count of ten-thousandths, to and from whole numbers,
 * floats, booleans and text. Each reading starts from stored.toLongLong() and leaves arithmetic
 * and formatting to Money. Text is written and parsed in the default QLocale, so both directions
 * share its separators.
 */
#include "CurrencyCodec.h"

#include "base/Money.h"

#include <QLocale>

QVariant CurrencyCodec::normalizedValue(const ColumnDef& def, const QVariant& value) const
{
    return wholeValue(def, value);
}

qint64 CurrencyCodec::toInteger(const ColumnDef&, const QVariant& stored) const
{
    // 25000 units (2.5) give 2, and 35000 units (3.5) give 4.
    return Money::roundHalfEven(stored.toLongLong());
}

QVariant CurrencyCodec::fromInteger(const ColumnDef&, qint64 whole) const
{
    return QVariant(Money::fromWhole(whole));
}

qint64 CurrencyCodec::toMoney(const ColumnDef&, const QVariant& stored) const
{
    return stored.toLongLong();
}

QVariant CurrencyCodec::fromMoney(const ColumnDef&, qint64 units) const
{
    return QVariant(units);
}

double CurrencyCodec::toFloat(const ColumnDef&, const QVariant& stored) const
{
    return Money::toDouble(stored.toLongLong());
}

bool CurrencyCodec::toBoolean(const ColumnDef&, const QVariant& stored) const
{
    // Tests the units unrounded: a single unit, 0.0001, is true although toInteger() makes it 0.
    return stored.toLongLong() != 0;
}

QVariant CurrencyCodec::fromBoolean(const ColumnDef&, bool value) const
{
    return QVariant(Money::fromWhole(value ? 1 : 0));
}

QString CurrencyCodec::text(const ColumnDef&, const QVariant& stored) const
{
    return Money::plainText(stored.toLongLong(), QLocale());
}

QString CurrencyCodec::editText(const ColumnDef& def, const QVariant& stored) const
{
    return def.currencyDisplay ? Money::editText(stored.toLongLong(), QLocale())
                               : Money::plainText(stored.toLongLong(), QLocale());
}

QVariant CurrencyCodec::fromEditText(const ColumnDef&, const QString& text) const
{
    // Blank text becomes an invalid QVariant, not a zero amount.
    if (text.trimmed().isEmpty())
        return {};
    const auto units = Money::parse(text, QLocale());
    // notFloat() must leave by throwing, because units is dereferenced next without another check.
    if (!units)
        notFloat(text);
    return QVariant(*units);
}

QString CurrencyCodec::displayText(const ColumnDef& def, const QVariant& stored) const
{
    return def.currencyDisplay ? Money::currencyText(stored.toLongLong(), QLocale())
                               : Money::plainText(stored.toLongLong(), QLocale());
}
