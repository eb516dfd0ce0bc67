#pragma once

#include "store/Schema.h"

#include <QStringList>

class Database;

// The tables of products and of product lines: Urunler, HesapKalem and RaporKalem, with the index
// that keeps product names unique regardless of case and those that find an account's lines.
namespace ProductTables {

QStringList createStatements(Schema::Engine engine = Schema::Engine::SQLite);

// Adds the tables to a database of the version before them, in one transaction that also raises
// the version by one. Does nothing on a database that has them. Returns whether it added them;
// raises KorvelantError when it could not, leaving the database as it was.
bool migrate(Database& db);

} // namespace ProductTables
