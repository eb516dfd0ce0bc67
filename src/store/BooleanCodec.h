#pragma once

#include "IntegerCodec.h"

// Yes/No: kept as 0 or 1, read as a number like an Integer, shown and typed as "True"/"False" (also
// "Evet"/"Hayır" and their first letters when typed).
class BooleanCodec : public IntegerCodec
{
public:
    QString editText(const ColumnDef& def, const QVariant& stored) const override;
    QVariant fromEditText(const ColumnDef& def, const QString& text) const override;

protected:
    QVariant normalizedValue(const ColumnDef& def, const QVariant& value) const override;
};
