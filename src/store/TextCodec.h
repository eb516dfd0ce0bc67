#pragma once

#include "ColumnCodec.h"

// Text(n): the text itself, cut to n characters when stored; read as a number, a boolean or a date,
// it is parsed as typed text would be.
class TextCodec : public ColumnCodec
{
public:
    bool isWhole() const override { return false; }

    qint64 toInteger(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromInteger(const ColumnDef& def, qint64 whole) const override;
    qint64 toMoney(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromMoney(const ColumnDef& def, qint64 units) const override;
    double toFloat(const ColumnDef& def, const QVariant& stored) const override;
    bool toBoolean(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromBoolean(const ColumnDef& def, bool value) const override;
    QDateTime toDateTime(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromDate(const ColumnDef& def, const QDate& date) const override;
    QVariant fromDateTime(const ColumnDef& def, const QDateTime& when) const override;

    QString editText(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromEditText(const ColumnDef& def, const QString& text) const override;

protected:
    QVariant normalizedValue(const ColumnDef& def, const QVariant& value) const override;
};
