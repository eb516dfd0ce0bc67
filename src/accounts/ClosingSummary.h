#pragma once

#include "base/ProductLine.h"

#include <QList>
#include <QString>

// The close dialog's list of what the customer pays: the time fee (a whole number), each product
// line, and the total. Empty when the account has no products.
QString closingSummary(qint64 timeFee, const QList<ProductLine>& lines);
