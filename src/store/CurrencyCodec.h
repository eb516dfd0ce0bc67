#pragma once

#include "ColumnCodec.h"

// Currency: an exact count of ten-thousandths. Read as a whole number it is rounded to the nearest,
// halves to the even neighbour. A column marked for currency display shows the system currency
// format and edits as fixed point with the currency decimals; an unmarked one shows and edits the
// shortest plain number.
class CurrencyCodec : public ColumnCodec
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

    QString text(const ColumnDef& def, const QVariant& stored) const override; // plain, never the mark
    QString editText(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromEditText(const ColumnDef& def, const QString& text) const override;
    QString displayText(const ColumnDef& def, const QVariant& stored) const override;

protected:
    QVariant normalizedValue(const ColumnDef& def, const QVariant& value) const override;
};
