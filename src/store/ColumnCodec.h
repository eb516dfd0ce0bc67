#pragma once

#include "Schema.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The stored bounds of a range on a column: lower inclusive, upper inclusive or exclusive.
struct RangeBounds
{
    QVariant lower;
    QVariant upper;
    bool upperExclusive = false;
};

// How the values of one column type are read, written, edited and displayed. Values are in the form
// the file keeps: qint64 for AutoNumber, Integer, Currency (ten-thousandths) and Yes/No (0/1);
// QString for Text and Date/Time (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss). Every function here takes a
// value that is not empty; the field deals with empty ones. A conversion the type has no meaning
// for raises KorvelantError.
class ColumnCodec
{
public:
    virtual ~ColumnCodec() = default;

    static const ColumnCodec& of(ColumnType type);
    static const ColumnCodec& of(const ColumnDef& def) { return of(def.type); }

    virtual bool isWhole() const = 0; // kept as a 64-bit whole number
    virtual bool isWritable() const { return true; }

    // A value as the file keeps it for the column; a Text value longer than the column is cut. An
    // empty value stays empty.
    QVariant normalized(const ColumnDef& def, const QVariant& value) const;
    // A value as the database driver returned it, in the stored form.
    QVariant fromDriver(const QVariant& value) const;

    virtual qint64 toInteger(const ColumnDef& def, const QVariant& stored) const;
    virtual QVariant fromInteger(const ColumnDef& def, qint64 whole) const;
    virtual qint64 toMoney(const ColumnDef& def, const QVariant& stored) const;
    virtual QVariant fromMoney(const ColumnDef& def, qint64 units) const;
    virtual double toFloat(const ColumnDef& def, const QVariant& stored) const;
    virtual bool toBoolean(const ColumnDef& def, const QVariant& stored) const;
    virtual QVariant fromBoolean(const ColumnDef& def, bool value) const;
    virtual QDateTime toDateTime(const ColumnDef& def, const QVariant& stored) const;
    virtual QVariant fromDate(const ColumnDef& def, const QDate& date) const;
    virtual QVariant fromDateTime(const ColumnDef& def, const QDateTime& when) const;

    // The value as text: the edit text, except where a type says otherwise.
    virtual QString text(const ColumnDef& def, const QVariant& stored) const;
    virtual QVariant fromText(const ColumnDef& def, const QString& text) const;

    // What an edit box shows while the field is edited, and the value typed text stands for (empty
    // text stands for an empty value).
    virtual QString editText(const ColumnDef& def, const QVariant& stored) const = 0;
    virtual QVariant fromEditText(const ColumnDef& def, const QString& text) const = 0;
    // What a display shows.
    virtual QString displayText(const ColumnDef& def, const QVariant& stored) const;

    // The stored bounds of the values from..to (each in the column's own terms, as for the setters);
    // nullopt when no value can lie between them.
    virtual std::optional<RangeBounds> rangeBounds(const ColumnDef& def, const QVariant& from,
                                                   const QVariant& to) const;

protected:
    virtual QVariant normalizedValue(const ColumnDef& def, const QVariant& value) const = 0;

    [[noreturn]] static void cannotConvert(const ColumnDef& def, const char* what);
    [[noreturn]] static void notInteger(const QString& text);
    [[noreturn]] static void notFloat(const QString& text);
    [[noreturn]] static void notDate(const QString& text);

    static qint64 parseWhole(const QString& text);
    static bool parseBoolean(const QString& text);
    static QString booleanText(bool value);
    static QString shortDateFormat();
    // The date in the short date format, then the time of day only when it is not midnight.
    static QString dateTimeText(const QDateTime& when);
    static QString dateTimeText(const QDate& date, const QTime& time);
    // A date typed in the short date format (also with one-digit day or month) or the stored form;
    // a time of day may follow after a blank. Invalid when it is none of these.
    static QDateTime parseDateTime(const QString& text);
    static QVariant wholeValue(const ColumnDef& def, const QVariant& value);
};
