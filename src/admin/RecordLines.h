#pragma once

#include <QStringList>

class Dataset;

// What a write of the current record would change, a line per column, as a manager reads it before
// approving: "Ucret: 15 TL → 12 TL" for a change, "Secim: Gece" for a new record's or a deleted
// record's values. The record's key, which the database gives, is not among them.
namespace RecordLines {

// The pending record's changes against the values it was read with; for a new record, every value
// it was given. Empty when nothing would change.
QStringList changes(const Dataset& dataset);

// The current record's values, as they are stored.
QStringList values(const Dataset& dataset);

// The record as the window's user calls it: its first text column with a value, as it is stored
// ("Normal" for a tariff, "PC02" for a computer). Empty for a new record.
QString name(const Dataset& dataset);

} // namespace RecordLines
