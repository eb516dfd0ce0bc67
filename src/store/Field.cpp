/*
 * Gives typed access to one column of a dataset's current record. A Field holds no value: reads
 * fetch the stored value from the dataset and let the column's codec convert it, and setters
 * convert first and then meet in setValue. Null is answered here on reads, before any codec
 * conversion.
 */
#include "Field.h"

#include "ColumnCodec.h"
#include "Dataset.h"
#include "base/KorvelantError.h"

const ColumnDef& Field::def() const
{
    const TableDef& table = m_dataset->table();
    // The constructor accepts any index, so it is checked on each use.
    if (m_column < 0 || m_column >= table.columns.size())
        throw KorvelantError(
            QStringLiteral("'%1' tablosunda %2 numaralı alan yok").arg(table.name).arg(m_column));
    return table.columns[m_column];
}

const ColumnCodec& Field::codec() const
{
    return ColumnCodec::of(def());
}

bool Field::isNull() const
{
    return value().isNull();
}

QVariant Field::value() const
{
    // Called only for its index check, which throws before the dataset is asked for a value.
    def();
    return m_dataset->currentValue(m_column);
}

void Field::setValue(const QVariant& stored)
{
    // Every setter ends here, clear() included, so a column that is not writable refuses them all.
    if (!codec().isWritable())
        throw KorvelantError(QStringLiteral("'%1' alanı değiştirilemez").arg(name()));
    m_dataset->setCurrentValue(m_column, stored);
}

void Field::clear()
{
    setValue(QVariant());
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    // Empty and a stored 0 both give 0; isNull() tells them apart.
    return v.isNull() ? 0 : codec().toInteger(def(), v);
}

void Field::setInteger(qint64 whole)
{
    setValue(codec().fromInteger(def(), whole));
}

qint64 Field::asMoney() const
{
    const QVariant v = value();
    return v.isNull() ? 0 : codec().toMoney(def(), v);
}

void Field::setMoney(qint64 units)
{
    // Units are ten-thousandths, so 12.50 is passed as 125000.
    setValue(codec().fromMoney(def(), units));
}

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isNull() ? 0 : codec().toFloat(def(), v);
}

QString Field::asString() const
{
    const QVariant v = value();
    return v.isNull() ? QString() : codec().text(def(), v);
}

void Field::setString(const QString& text)
{
    setValue(codec().fromText(def(), text));
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    return v.isNull() ? false : codec().toBoolean(def(), v);
}

void Field::setBoolean(bool value)
{
    setValue(codec().fromBoolean(def(), value));
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.isNull() ? QDateTime() : codec().toDateTime(def(), v);
}

QDate Field::asDate() const
{
    // An empty field gives an invalid QDateTime, whose date is invalid too.
    return asDateTime().date();
}

void Field::setDate(const QDate& date)
{
    // An invalid date empties the field; formatted by the codec it would become an empty string
    // and not a null.
    if (!date.isValid())
        clear();
    else
        setValue(codec().fromDate(def(), date));
}

void Field::setDateTime(const QDateTime& when)
{
    if (!when.isValid())
        clear();
    else
        setValue(codec().fromDateTime(def(), when));
}

QString Field::editText() const
{
    const QVariant v = value();
    return v.isNull() ? QString() : codec().editText(def(), v);
}

void Field::setEditText(const QString& text)
{
    // The text is parsed before setValue runs, so a parse error leaves the pending value as it
    // was.
    setValue(codec().fromEditText(def(), text));
}

QString Field::displayText() const
{
    const QVariant v = value();
    return v.isNull() ? QString() : codec().displayText(def(), v);
}
