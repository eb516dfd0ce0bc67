#pragma once

#include "Schema.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class ColumnCodec;
class Dataset;

// A column of the current record of a dataset. Reads and writes go to the pending values while the
// dataset is in edit or insert, and to the current record otherwise (writing then is an error).
class Field
{
public:
    Field(Dataset* dataset, int column) : m_dataset(dataset), m_column(column) {}

    const ColumnDef& def() const;
    QString name() const { return def().name; }
    ColumnType type() const { return def().type; }
    int width() const { return def().width; }
    const ColumnCodec& codec() const;

    bool isNull() const;
    // The stored value: qint64 for AutoNumber, Integer, Currency (ten-thousandths) and Yes/No (0/1);
    // QString for Text and Date/Time (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss); a null QVariant when empty.
    QVariant value() const;
    void setValue(const QVariant& stored);
    void clear();

    // Whole number. Currency: nearest, halves to even. Integer/AutoNumber/Yes/No: the value.
    // Text: parsed as a decimal whole number, "'%1' is not a valid integer value" otherwise.
    // Empty gives 0.
    qint64 asInteger() const;
    void setInteger(qint64 whole); // a Currency column stores it with zero decimals

    qint64 asMoney() const; // Currency in ten-thousandths; empty gives 0
    void setMoney(qint64 units);

    double asFloat() const; // any numeric column as a real; empty gives 0

    // The text of the value: as the display text, except that Currency is always the shortest plain
    // number (no currency mark), as the edit text of a text column is the text itself.
    QString asString() const;
    void setString(const QString& text); // parses the text into the column's type, as edit text does

    bool asBoolean() const; // empty gives false
    void setBoolean(bool value);

    QDateTime asDateTime() const; // invalid when empty
    QDate asDate() const;
    void setDate(const QDate& date);         // date alone
    void setDateTime(const QDateTime& when); // date and time

    // What an edit box shows while the field is edited: the text itself; decimal digits; a value of
    // a column marked for currency display as fixed point with the currency decimals and no symbol
    // or grouping, one of an unmarked Currency column as the shortest plain number; a date in the
    // short date format; empty text for an empty value.
    QString editText() const;
    // Parses the edit text into the column's type; empty text stores empty. A text that is no
    // number raises "'%1' is not a valid integer value" (Integer) or "'%1' is not a valid
    // floating point value" (Currency); an invalid date raises "'%1' is not a valid date".
    void setEditText(const QString& text);

    // What a display shows: Currency with the currency mark in the system currency format, without
    // it as the shortest plain number; Integer as digits; a date in the short date format, followed
    // by the long time only when the time of day is not midnight; Yes/No as "True"/"False".
    QString displayText() const;

private:
    Dataset* m_dataset;
    int m_column;
};
