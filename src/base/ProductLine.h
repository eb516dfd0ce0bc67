#pragma once

#include <QString>
#include <QtGlobal>

// One product sold on an account, as it was at the moment of the sale: the line of HesapKalem or
// RaporKalem.
struct ProductLine
{
    qint64 kod = 0;
    QString product;
    qint64 quantity = 1;
    qint64 unitPrice = 0; // ten-thousandths, VAT included
    int vatRate = 0;      // percent
    qint64 amount = 0;    // quantity x unit price, ten-thousandths
};
