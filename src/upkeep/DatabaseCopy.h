#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A whole database copied between engines: from a file to a server or back, for a café moving from
// one counter to several.
namespace DatabaseCopy {

// What one table holds: its records and the sum of each Currency column in ten-thousandths (as
// text, so no sum is cut short).
struct TableFigures
{
    QString table;
    qint64 count = 0;
    QStringList moneySums;

    friend bool operator==(const TableFigures&, const TableFigures&) = default;
};

// Copies every table of source (a sound database: a file or a connection URI) into dest, which
// must be empty: a file that does not exist yet, or a server's database with none of the tables.
// Everything is written in one transaction, the AutoNumber counters go along, and before it is
// committed every table's count and money sums are checked against the source's. Raises
// KorvelantError and leaves dest as it was (a new file is removed) on any failure. Returns the
// figures that agreed.
QList<TableFigures> copy(const QString& source, const QString& dest);

} // namespace DatabaseCopy
