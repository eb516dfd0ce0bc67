#pragma once

#include "base/ProductLine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

class Database;

// The product lines of open accounts (HesapKalem) and how a settle carries them into RaporKalem.
namespace AccountLines {

// The active products of Urunler, by name, each as a line of one at its price and rate.
QList<ProductLine> offeredProducts(Database& db);

// The lines of open account hesapKod, oldest first.
QList<ProductLine> linesOf(Database& db, qint64 hesapKod);

// The sum of the line amounts of every open account that has lines, by its Kod.
QHash<qint64, qint64> sumsByAccount(Database& db);

// Sells quantity of a product on open account hesapKod at the given price and VAT rate: one line,
// amount quantity x unitPrice. Returns the line's Kod. Refuses a quantity below 1 and an account
// that is not open.
qint64 add(Database& db, qint64 hesapKod, const QString& product, qint64 quantity, qint64 unitPrice,
           int vatRate);

// Removes a line of an open account; the journal of deletions keeps it, in the same transaction.
void remove(Database& db, qint64 lineKod);

// Inside the settle's transaction: writes lines, those of hesapKod as linesOf read them in the same
// transaction, into RaporKalem under raporKod and deletes them from HesapKalem.
void moveToReport(Database& db, qint64 hesapKod, qint64 raporKod, const QList<ProductLine>& lines);

// Inside a caller's transaction: the lines given, as lines of settled account raporKod.
void writeReportLines(Database& db, qint64 raporKod, const QList<ProductLine>& lines);

} // namespace AccountLines
