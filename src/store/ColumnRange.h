#pragma once

#include <QString>
#include <QVariant>

// The records whose column lies from..to, both ends included, each end in the column's own terms: a
// QDate for a Date/Time column (whole days), a number or a text otherwise.
struct ColumnRange
{
    QString column;
    QVariant from;
    QVariant to;
};
