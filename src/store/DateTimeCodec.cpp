/*
 * Converts date/time column values between their stored text, QDateTime and the text an operator
 * types, and turns two dates into the bounds of a range. Stored text is read through decodeStored,
 * for conversion and for editing alike, and written with the two formats below. An empty value
 * travels as a null QVariant.
 */
#include "DateTimeCodec.h"

namespace {

const QString StoredDate = QStringLiteral("yyyy-MM-dd");
const QString StoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The number the count digits at text spell; -1 when any is not a digit.
int digits(const QChar* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Callers pass at most four digits, so the int cannot overflow: "2024" gives 2, 20, 202,
        // 2024.
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The stored text read by hand: its form is fixed, and it names no time zone, so nothing here
// needs the system's zone. Not valid when the text is not in the stored form.
struct StoredWhen
{
    QDate date;
    QTime time{0, 0};
    bool isValid() const { return date.isValid() && time.isValid(); }
};

StoredWhen decodeStored(const QString& text)
{
    const qsizetype size = text.size();
    // Only these two lengths are accepted, 10 for a date and 19 with a time, which keeps the fixed
    // offsets below inside the text.
    if (size != 10 && size != 19)
        return {};
    const QChar* c = text.constData();
    if (c[4] != u'-' || c[7] != u'-')
        return {};
    const int year = digits(c, 4);
    const int month = digits(c + 5, 2);
    const int day = digits(c + 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    StoredWhen when;
    // An impossible day such as 2023-02-30 gives an invalid QDate here, and isValid() then rejects
    // the whole value.
    when.date = QDate(year, month, day);
    if (size == 19) {
        if (c[10] != u' ' || c[13] != u':' || c[16] != u':')
            return {};
        const int hour = digits(c + 11, 2);
        const int minute = digits(c + 14, 2);
        const int second = digits(c + 17, 2);
        // A non-digit must give an invalid QTime: leaving the default would pass a damaged time
        // off as midnight.
        when.time = hour < 0 || minute < 0 || second < 0 ? QTime() : QTime(hour, minute, second);
    }
    return when;
}

QDateTime storedToDateTime(const QVariant& stored)
{
    const StoredWhen when = decodeStored(stored.toString());
    return when.isValid() ? QDateTime(when.date, when.time) : QDateTime();
}

} // namespace

QVariant DateTimeCodec::normalizedValue(const ColumnDef&, const QVariant& value) const
{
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
    const QString text = stored.toString();
    const StoredWhen when = decodeStored(text);
    // Text not in the stored form is shown unchanged, so the operator sees what is stored and not
    // a blank.
    return when.isValid() ? dateTimeText(when.date, when.time) : text;
}

QVariant DateTimeCodec::fromEditText(const ColumnDef&, const QString& text) const
{
    if (text.trimmed().isEmpty())
        return {};
    const QDateTime when = parseDateTime(text);
    if (!when.isValid())
        notDate(text);
    // Midnight is stored as a date alone, so a typed time of 00:00 reads back the same as no time.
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
    // The upper bound is the day after last: 2024-03-01 to 2024-03-31 gives 2024-03-01 and
    // 2024-04-01. As text, "2024-03-31 18:30:00" sorts after "2024-03-31", so last itself would
    // cut off that day's timed records.
    return RangeBounds{first.toString(StoredDate), last.addDays(1).toString(StoredDate), true};
}
