#pragma once

class Database;

// The step that gives a database made before the ledger its "Defter": the table and its triggers,
// and every record of the chained tables chained once in key order, in one transaction that also
// raises the schema version. Runs after the journal's step.
namespace LedgerMigration {

// Does nothing on a database that has the ledger. Returns whether it added it; raises
// KorvelantError when it could not, leaving the database as it was.
bool migrate(Database& db);

// The step after the products: the records of the operators, shifts, counts and cash movements that
// were written before the ledger took them in are chained once, in key order, in one transaction
// that raises the version. Only a database of the version just before it.
bool migrateDrawer(Database& db);

} // namespace LedgerMigration
