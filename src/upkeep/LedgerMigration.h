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

// The step after the folded product names: on a file the ledger is made again with Sira as the
// table's own row key, every entry copied as it is stored, under the same index and triggers, in one
// transaction that raises the version. A ledger that is no longer as the program left it (a guard
// dropped, a Sira that is no whole number or is there twice, a column added) keeps its form, so
// that the check still shows what was done to it. A server only raises its version.
bool migrateSiraKey(Database& db);

} // namespace LedgerMigration
