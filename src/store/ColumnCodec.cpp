/*
 * Turns column values between the form the file keeps, typed values and text, with one shared
 * codec object for each column type. of() picks the object, and the caller passes the column's
 * definition to the conversions that need it. normalized() filters out empty values and then calls
 * the type's own normalizedValue(), which rangeBounds() relies on to compare stored forms. The
 * typed conversions defined here refuse, so a type supports only those it overrides. The static
 * parse and text helpers serve the derived codecs and use the default locale for dates.
 */
#include "ColumnCodec.h"

#include "AutoNumberCodec.h"
#include "BooleanCodec.h"
#include "CurrencyCodec.h"
#include "DateTimeCodec.h"
#include "IntegerCodec.h"
#include "TextCodec.h"
#include "base/KorvelantError.h"

#include <QLocale>

// The codecs are made on the first call and live until the program ends, so the returned reference
// can be kept.
const ColumnCodec& ColumnCodec::of(ColumnType type)
{
    static const TextCodec text;
    static const IntegerCodec integer;
    static const AutoNumberCodec autoNumber;
    static const CurrencyCodec currency;
    static const DateTimeCodec dateTime;
    static const BooleanCodec boolean;
    switch (type) {
    case ColumnType::Text:
        return text;
    case ColumnType::Integer:
        return integer;
    case ColumnType::AutoNumber:
        return autoNumber;
    case ColumnType::Currency:
        return currency;
    case ColumnType::DateTime:
        return dateTime;
    case ColumnType::Boolean:
        return boolean;
    }
    // Reached only by a value outside the cases above, which is then handled as Text; a new column
    // type needs its own case.
    return text;
}

QVariant ColumnCodec::normalized(const ColumnDef& def, const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    return normalizedValue(def, value);
}

QVariant ColumnCodec::fromDriver(const QVariant& value) const
{
    if (value.isNull())
        return {};
    // The driver's value is converted without a check, so text found in a whole-number column,
    // such as "abc", becomes 0 here, while wholeValue() refuses it.
    return isWhole() ? QVariant(value.toLongLong()) : QVariant(value.toString());
}

// This and the refusals below are what a type gets when it does not override the conversion.
// cannotConvert() does not return, so no value is needed after it; the word passed in completes
// the message.
qint64 ColumnCodec::toInteger(const ColumnDef& def, const QVariant&) const
{
    cannotConvert(def, "tamsayı");
}

QVariant ColumnCodec::fromInteger(const ColumnDef& def, qint64) const
{
    cannotConvert(def, "tamsayı");
}

qint64 ColumnCodec::toMoney(const ColumnDef& def, const QVariant&) const
{
    cannotConvert(def, "para");
}

QVariant ColumnCodec::fromMoney(const ColumnDef& def, qint64) const
{
    cannotConvert(def, "para");
}

double ColumnCodec::toFloat(const ColumnDef& def, const QVariant&) const
{
    cannotConvert(def, "sayı");
}

bool ColumnCodec::toBoolean(const ColumnDef& def, const QVariant&) const
{
    cannotConvert(def, "evet/hayır");
}

QVariant ColumnCodec::fromBoolean(const ColumnDef& def, bool) const
{
    cannotConvert(def, "evet/hayır");
}

QDateTime ColumnCodec::toDateTime(const ColumnDef& def, const QVariant&) const
{
    cannotConvert(def, "tarih");
}

QVariant ColumnCodec::fromDate(const ColumnDef& def, const QDate&) const
{
    cannotConvert(def, "tarih");
}

QVariant ColumnCodec::fromDateTime(const ColumnDef& def, const QDateTime&) const
{
    cannotConvert(def, "tarih");
}

QString ColumnCodec::text(const ColumnDef& def, const QVariant& stored) const
{
    return editText(def, stored);
}

QVariant ColumnCodec::fromText(const ColumnDef& def, const QString& text) const
{
    return fromEditText(def, text);
}

QString ColumnCodec::displayText(const ColumnDef& def, const QVariant& stored) const
{
    return editText(def, stored);
}

std::optional<RangeBounds> ColumnCodec::rangeBounds(const ColumnDef& def, const QVariant& from,
                                                    const QVariant& to) const
{
    RangeBounds bounds{normalized(def, from), normalized(def, to), false};
    if (bounds.lower.isNull() || bounds.upper.isNull())
        return std::nullopt;
    // Whole values are compared as numbers, since as text 9 would come after 10. Dates can be
    // compared as text because the stored year-month-day form sorts in time order: 2024-01-31
    // comes before 2024-02-01. Equal ends pass and give a range of one value.
    const bool after = isWhole() ? bounds.lower.toLongLong() > bounds.upper.toLongLong()
                                 : bounds.lower.toString() > bounds.upper.toString();
    if (after)
        return std::nullopt;
    return bounds;
}

void ColumnCodec::cannotConvert(const ColumnDef& def, const char* what)
{
    throw KorvelantError(QStringLiteral("'%1' alanı %2 olarak okunamaz ya da yazılamaz")
                             .arg(def.name, QString::fromUtf8(what)));
}

void ColumnCodec::notInteger(const QString& text)
{
    throw KorvelantError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void ColumnCodec::notFloat(const QString& text)
{
    throw KorvelantError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

void ColumnCodec::notDate(const QString& text)
{
    throw KorvelantError(QStringLiteral("'%1' is not a valid date").arg(text));
}

qint64 ColumnCodec::parseWhole(const QString& input)
{
    const QString text = input.trimmed();
    // One sign at most, then digits only, checked here: the conversion below would stop quietly at
    // an embedded NUL.
    const bool hasSign = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    const qsizetype first = hasSign ? 1 : 0;
    // Empty text and a lone sign have nothing after position first and are refused.
    if (text.size() == first)
        notInteger(input);
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            notInteger(input);
    }
    bool ok = false;
    // A plus sign is dropped and a minus sign kept, so +42 is converted as 42 and -42 as it
    // stands. Digits alone do not guarantee success: 9223372036854775808 is one too large for a
    // signed 64-bit number and is refused through ok.
    const qint64 value = text.mid(text.startsWith(QLatin1Char('+')) ? 1 : 0).toLongLong(&ok, 10);
    if (!ok)
        notInteger(input);
    return value;
}

bool ColumnCodec::parseBoolean(const QString& input)
{
    const QString text = input.trimmed();
    for (const char* yes : {"True", "T", "Evet", "E", "Yes", "Y", "1"}) {
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* no : {"False", "F", "Hayır", "H", "No", "N", "0"}) {
        // Hayır has a letter outside Latin-1, so this list is decoded as UTF-8, unlike the one
        // above.
        if (text.compare(QString::fromUtf8(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    throw KorvelantError(QStringLiteral("'%1' is not a valid boolean value").arg(input));
}

QString ColumnCodec::booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString ColumnCodec::shortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString ColumnCodec::dateTimeText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    return dateTimeText(when.date(), when.time());
}

QString ColumnCodec::dateTimeText(const QDate& date, const QTime& time)
{
    const QLocale locale;
    QString text = locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
    if (time != QTime(0, 0))
        text += QString::asprintf(" %02d:%02d:%02d", time.hour(), time.minute(), time.second());
    return text;
}

QDateTime ColumnCodec::parseDateTime(const QString& input)
{
    const QString text = input.trimmed();
    const QLocale locale;
    QString datePart = text;
    QString timePart;
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        datePart = text.left(blank);
        timePart = text.mid(blank + 1).trimmed();
    }
    QDate date = locale.toDate(datePart, shortDateFormat());
    // A short format of dd.MM.yyyy becomes d.M.yyyy here, which takes 5.3.2024. The stored form is
    // tried last.
    if (!date.isValid()) {
        QString loose = shortDateFormat();
        loose.replace(QStringLiteral("dd"), QStringLiteral("d"))
            .replace(QStringLiteral("MM"), QStringLiteral("M"));
        date = locale.toDate(datePart, loose);
    }
    if (!date.isValid())
        date = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return {};
    // A date without a time means midnight, which dateTimeText() leaves out again. A time that
    // cannot be read makes the whole result invalid instead of falling back to midnight.
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QVariant ColumnCodec::wholeValue(const ColumnDef& def, const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return QVariant(qint64(value.toBool() ? 1 : 0));
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (!ok)
        throw KorvelantError(
            QStringLiteral("'%1' değeri '%2' alanına yazılamaz").arg(value.toString(), def.name));
    return QVariant(whole);
}
