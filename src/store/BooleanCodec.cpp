/*
 * Reduces whole numbers to 0 or 1, so -1 is stored as 1, and turns blank typed text into null
 * instead of False.
 */
#include "BooleanCodec.h"

QVariant BooleanCodec::normalizedValue(const ColumnDef& def, const QVariant& value) const
{
    return QVariant(qint64(wholeValue(def, value).toLongLong() != 0 ? 1 : 0));
}

QString BooleanCodec::editText(const ColumnDef&, const QVariant& stored) const
{
    return booleanText(stored.toLongLong() != 0);
}

QVariant BooleanCodec::fromEditText(const ColumnDef&, const QString& text) const
{
    if (text.trimmed().isEmpty())
        return {};
    return QVariant(qint64(parseBoolean(text) ? 1 : 0));
}
