/*
 * Turns the current record into lines of text, one per column, for a manager to read. The three
 * public functions tell the pending values (valueAt) from those the record was read with
 * (readValueAt), and leave out the AutoNumber key or skip past it. Emptiness and equality are
 * settled in same(), so null and empty text count as one.
 */
#include "RecordLines.h"

#include "base/Money.h"
#include "store/ColumnCodec.h"
#include "store/Dataset.h"

namespace RecordLines {

namespace {

QString shown(const ColumnDef& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return QStringLiteral("(boş)");
    switch (column.type) {
    case ColumnType::Currency:
        return Money::liraText(value.toLongLong());
    case ColumnType::Boolean:
        return value.toBool() ? QStringLiteral("evet") : QStringLiteral("hayır");
    default:
        return ColumnCodec::of(column).displayText(column, value);
    }
}

// Two empty values are equal, an empty and a filled one differ, and two filled ones are compared
// as text. False and 0 have text, so they count as filled.
bool same(const QVariant& a, const QVariant& b)
{
    const bool aEmpty = a.isNull() || a.toString().isEmpty();
    const bool bEmpty = b.isNull() || b.toString().isEmpty();
    return aEmpty || bEmpty ? aEmpty == bEmpty : a.toString() == b.toString();
}

bool keyOf(const ColumnDef& column)
{
    return column.type == ColumnType::AutoNumber;
}

} // namespace

QStringList changes(const Dataset& dataset)
{
    QStringList lines;
    // recNo() counts from 1, so 0, no current record, gives -1 and no lines.
    const int row = dataset.recNo() - 1;
    if (row < 0)
        return lines;
    const bool inserting = dataset.state() == Dataset::State::Insert;
    const QList<ColumnDef>& columns = dataset.table().columns;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnDef& column = columns[i];
        if (keyOf(column))
            continue;
        const QVariant is = dataset.valueAt(row, i);
        if (inserting) {
            // The values go into one arg() call, so a "%1" typed into a field is not taken for a
            // placeholder.
            if (!same(is, QVariant()))
                lines << QStringLiteral("%1: %2").arg(column.name, shown(column, is));
            continue;
        }
        const QVariant was = dataset.readValueAt(row, i);
        // A text cleared from "Gece" gives "Secim: Gece → (boş)".
        if (!same(was, is))
            lines << QStringLiteral("%1: %2 → %3").arg(column.name, shown(column, was), shown(column, is));
    }
    return lines;
}

QStringList values(const Dataset& dataset)
{
    QStringList lines;
    const int row = dataset.recNo() - 1;
    if (row < 0)
        return lines;
    const QList<ColumnDef>& columns = dataset.table().columns;
    for (int i = 0; i < columns.size(); ++i) {
        // Read as stored, so edits not yet posted do not show.
        const QVariant value = dataset.readValueAt(row, i);
        if (!keyOf(columns[i]) && !same(value, QVariant()))
            lines << QStringLiteral("%1: %2").arg(columns[i].name, shown(columns[i], value));
    }
    return lines;
}

QString name(const Dataset& dataset)
{
    const int row = dataset.recNo() - 1;
    if (row < 0 || dataset.state() == Dataset::State::Insert)
        return {};
    const QList<ColumnDef>& columns = dataset.table().columns;
    for (int i = 0; i < columns.size(); ++i) {
        // The stored value is used, so a tariff being renamed from "Normal" to "Gece" is still
        // called "Normal".
        const QString value = dataset.readValueAt(row, i).toString();
        if (columns[i].type == ColumnType::Text && !value.isEmpty())
            return value;
    }
    return {};
}

} // namespace RecordLines
