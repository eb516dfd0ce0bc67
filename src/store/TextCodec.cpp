/*
 * Turns a text column's string into numbers, money, booleans and dates and back. Money, floats and
 * dates use the default QLocale, so the same stored text can read differently under another
 * locale. Text that cannot be read as money, a float or a date goes to notFloat() or notDate().
 */
#include "TextCodec.h"

#include "base/Money.h"

#include <QLocale>

QVariant TextCodec::normalizedValue(const ColumnDef& def, const QVariant& value) const
{
    QString text = value.toString();
    // An emptied text is no value: the file keeps it as empty, never as ''.
    if (text.isEmpty())
        return {};
    // A width of 0 means no limit. Longer text is cut without an error: width 5 turns "abcdefg"
    // into "abcde".
    if (def.width > 0 && text.size() > def.width)
        text.truncate(def.width);
    return QVariant(text);
}

qint64 TextCodec::toInteger(const ColumnDef&, const QVariant& stored) const
{
    return parseWhole(stored.toString());
}

QVariant TextCodec::fromInteger(const ColumnDef&, qint64 whole) const
{
    return QString::number(whole);
}

qint64 TextCodec::toMoney(const ColumnDef&, const QVariant& stored) const
{
    const auto units = Money::parse(stored.toString(), QLocale());
    // notFloat() must not return here, because the empty result would be read right after it.
    if (!units)
        notFloat(stored.toString());
    return *units;
}

QVariant TextCodec::fromMoney(const ColumnDef&, qint64 units) const
{
    return Money::plainText(units, QLocale());
}

double TextCodec::toFloat(const ColumnDef&, const QVariant& stored) const
{
    bool ok = false;
    // Spaces around the number are ignored; under a locale with a decimal comma "12,5" gives 12.5.
    const double d = QLocale().toDouble(stored.toString().trimmed(), &ok);
    if (!ok)
        notFloat(stored.toString());
    return d;
}

bool TextCodec::toBoolean(const ColumnDef&, const QVariant& stored) const
{
    return parseBoolean(stored.toString());
}

QVariant TextCodec::fromBoolean(const ColumnDef&, bool value) const
{
    return booleanText(value);
}

QDateTime TextCodec::toDateTime(const ColumnDef&, const QVariant& stored) const
{
    const QDateTime when = parseDateTime(stored.toString());
    if (!when.isValid())
        notDate(stored.toString());
    return when;
}

QVariant TextCodec::fromDate(const ColumnDef&, const QDate& date) const
{
    return QLocale().toString(date, shortDateFormat());
}

QVariant TextCodec::fromDateTime(const ColumnDef&, const QDateTime& when) const
{
    return dateTimeText(when);
}

QString TextCodec::editText(const ColumnDef&, const QVariant& stored) const
{
    return stored.toString();
}

QVariant TextCodec::fromEditText(const ColumnDef&, const QString& text) const
{
    return text;
}
