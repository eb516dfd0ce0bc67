/*
 * Turns the stored value of an integer column into money, float, boolean and edit text, and back.
 * Stored values are read with toLongLong(), so a null QVariant counts as 0. Typed text is held to
 * the 32-bit range here, while other incoming values pass through wholeValue.
 */
#include "IntegerCodec.h"

#include "base/Money.h"

#include <limits>

QVariant IntegerCodec::normalizedValue(const ColumnDef& def, const QVariant& value) const
{
    return wholeValue(def, value);
}

qint64 IntegerCodec::toInteger(const ColumnDef&, const QVariant& stored) const
{
    return stored.toLongLong();
}

QVariant IntegerCodec::fromInteger(const ColumnDef&, qint64 whole) const
{
    return QVariant(whole);
}

qint64 IntegerCodec::toMoney(const ColumnDef&, const QVariant& stored) const
{
    return Money::fromWhole(stored.toLongLong());
}

QVariant IntegerCodec::fromMoney(const ColumnDef&, qint64 units) const
{
    return QVariant(Money::roundHalfEven(units));
}

double IntegerCodec::toFloat(const ColumnDef&, const QVariant& stored) const
{
    return double(stored.toLongLong());
}

bool IntegerCodec::toBoolean(const ColumnDef&, const QVariant& stored) const
{
    return stored.toLongLong() != 0;
}

// toBoolean takes any nonzero number as true, so a stored 5 that makes the round trip comes back
// as 1.
QVariant IntegerCodec::fromBoolean(const ColumnDef&, bool value) const
{
    return QVariant(qint64(value ? 1 : 0));
}

QString IntegerCodec::editText(const ColumnDef&, const QVariant& stored) const
{
    return QString::number(stored.toLongLong());
}

QVariant IntegerCodec::fromEditText(const ColumnDef&, const QString& text) const
{
    // Blank text gives an invalid QVariant, not 0.
    if (text.trimmed().isEmpty())
        return {};
    // Compared in 64 bits, so 2147483647 is kept and 2147483648 reaches notInteger.
    const qint64 whole = parseWhole(text);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        notInteger(text);
    return QVariant(whole);
}
