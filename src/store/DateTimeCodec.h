#pragma once

#include "ColumnCodec.h"

// Date/Time: kept as yyyy-MM-dd for a date alone and yyyy-MM-dd HH:mm:ss otherwise; shown and typed
// in the short date format, with the time of day only when it is not midnight.
class DateTimeCodec : public ColumnCodec
{
public:
    bool isWhole() const override { return false; }

    QDateTime toDateTime(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromDate(const ColumnDef& def, const QDate& date) const override;
    QVariant fromDateTime(const ColumnDef& def, const QDateTime& when) const override;

    QString editText(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromEditText(const ColumnDef& def, const QString& text) const override;

    // Whole days: from the start of from to the end of to, whatever the times of day.
    std::optional<RangeBounds> rangeBounds(const ColumnDef& def, const QVariant& from,
                                           const QVariant& to) const override;

protected:
    QVariant normalizedValue(const ColumnDef& def, const QVariant& value) const override;
};
