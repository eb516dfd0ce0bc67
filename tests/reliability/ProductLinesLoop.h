#pragma once

#include "base/Money.h"

#include <QString>
#include <QtGlobal>

// The lines the product loop sells on account Kn, in this order, one at a time: the crash test
// knows from the name alone what an account may hold.
//   open NAME        the account was stored in Hesap
//   line NAME I      its line I (from 0) was stored
//   deleting NAME    its deletion is under way; deleted NAME once committed
//   settling NAME    its settle is under way; settled NAME COUNT once committed, with COUNT lines
namespace ProductLinesLoop {

inline int linesFor(qint64 number)
{
    return int(1 + number % 3);
}

inline QString productName(qint64 number, int index)
{
    return QStringLiteral("Ürün %1-%2").arg(number).arg(index);
}

inline qint64 quantity(int index)
{
    return index + 1;
}

// A quarter of a lira at least, so a line lost from a total is seen in its kuruş.
inline qint64 unitPrice(qint64 number)
{
    return Money::Scale / 4 * (1 + number % 7);
}

inline qint64 numberOf(const QString& name)
{
    return name.mid(1).toLongLong();
}

} // namespace ProductLinesLoop
