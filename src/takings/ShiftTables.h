#pragma once

#include "store/Schema.h"

#include <QStringList>

class Database;

// The tables of operators, shifts, their counts and the drawer's movements, with the triggers that
// keep a closed shift as it was closed: nothing of it is changed or deleted, and nothing is added.
namespace ShiftTables {

QStringList createStatements(Schema::Engine engine = Schema::Engine::SQLite);

// Whether the database holds all of the shift tables.
bool exist(Database& db);

// The step from a file without the shift tables (version VersionWithoutShifts) to Version: adds
// them in one transaction that also raises the version. Nothing on a newer file. Returns whether
// it added them; raises KorvelantError leaving the database as it was when it could not.
bool migrate(Database& db);

} // namespace ShiftTables
