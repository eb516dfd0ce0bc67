/*
 * Converts dates between the stored text, QDateTime and the text the user types. Reading tries the
 * longer stored form first and then the date alone, so both come back as a QDateTime; writing
 * typed text picks the form by its time of day.
 */
#include "DateTimeCodec.h"

namespace {

const QString StoredDate = QStringLiteral("yyyy-MM-dd");
const QString StoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime storedToDateTime(const QVariant& stored)
{
    const QString text = stored.toString();
    QDateTime when = QDateTime::fromString(text, StoredDateTime);
    if (when.isValid())
        return when;
    // A date alone reads as midnight, the time for which fromEditText drops the time again.
    const QDate date = QDate::fromString(text, StoredDate);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    return {};
}

} // namespace

QVariant DateTimeCodec::normalizedValue(const ColumnDef&, const QVariant& value) const
{
    // Empty text becomes a null value, so a column never holds both kinds of blank through here.
    const QString text = value.toString();
    if (text.isEmpty())
        return {};
    return QVariant(text);
}

QDateTime DateTimeCodec::toDateTime(const ColumnDef&, const QVariant& stored) const
{
    return storedToDateTime(stored);
}

QVariant DateTimeCodec::fromDate(const ColumnDef&, const QDate& date) const
{
    return date.toString(StoredDate);
}

QVariant DateTimeCodec::fromDateTime(const ColumnDef&, const QDateTime& when) const
{
    return when.toString(StoredDateTime);
}

QString DateTimeCodec::editText(const ColumnDef&, const QVariant& stored) const
{
    const QDateTime when = storedToDateTime(stored);
    // Stored text in neither form is shown as it stands instead of as a blank.
    return when.isValid() ? dateTimeText(when) : stored.toString();
}

QVariant DateTimeCodec::fromEditText(const ColumnDef&, const QString& text) const
{
    if (text.trimmed().isEmpty())
        return {};
    const QDateTime when = parseDateTime(text);
    if (!when.isValid())
        notDate(text);
    if (when.time() == QTime(0, 0))
        return when.date().toString(StoredDate);
    return when.toString(StoredDateTime);
}

std::optional<RangeBounds> DateTimeCodec::rangeBounds(const ColumnDef&, const QVariant& from,
                                                      const QVariant& to) const
{
    const QDate first = from.toDate();
    const QDate last = to.toDate();
    if (!first.isValid() || !last.isValid() || first > last)
        return std::nullopt;
    // The upper bound is the following day: for a range ending 2024-03-31, "2024-03-31 18:00:00"
    // sorts below "2024-04-01".
    return RangeBounds{first.toString(StoredDate), last.addDays(1).toString(StoredDate), true};
}
