#pragma once

#include "ColumnCodec.h"

// Integer: a 32-bit whole number, kept as 64 bits; edited and displayed as its decimal digits.
class IntegerCodec : public ColumnCodec
{
public:
    bool isWhole() const override { return true; }

    qint64 toInteger(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromInteger(const ColumnDef& def, qint64 whole) const override;
    qint64 toMoney(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromMoney(const ColumnDef& def, qint64 units) const override;
    double toFloat(const ColumnDef& def, const QVariant& stored) const override;
    bool toBoolean(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromBoolean(const ColumnDef& def, bool value) const override;

    QString editText(const ColumnDef& def, const QVariant& stored) const override;
    // Digits with one sign at most; a number past the 32-bit range is refused, as the column could
    // not give it back.
    QVariant fromEditText(const ColumnDef& def, const QString& text) const override;

protected:
    QVariant normalizedValue(const ColumnDef& def, const QVariant& value) const override;
};
