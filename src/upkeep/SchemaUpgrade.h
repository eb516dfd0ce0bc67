#pragma once

class Database;

namespace SchemaUpgrade {

// Brings a database made by an older program up to the current schema, one version at a time, each
// step in a transaction of its own. Returns how many steps it took; raises KorvelantError when one
// fails, leaving the database at the version before that step.
int upgrade(Database& db);

} // namespace SchemaUpgrade
