#pragma once

#include "store/Schema.h"

#include <QStringList>

class Database;

// The tables of products and of product lines: Urunler, HesapKalem and RaporKalem, with the index
// that keeps product names unique regardless of case and those that find an account's lines.
namespace ProductTables {

QStringList createStatements(Schema::Engine engine = Schema::Engine::SQLite);

// The unique index on Urunler's names, and the SQL expression it is on: the name without its outer
// spaces, folded to lower case by the Turkish alphabet ("ILIK" and "ılık", "İÇ" and "iç" are one
// name), alike in the file and on a server.
inline QString nameIndex()
{
    return Schema::Urunler::AdIndex;
}
QString foldedName(const QString& column);

// Adds the tables to a database of the version before them, in one transaction that also raises
// the version by one. Does nothing on a database that has them. Returns whether it added them;
// raises KorvelantError when it could not, leaving the database as it was.
bool migrate(Database& db);

// Rebuilds the index on the names of a database of the version before it, which folded only the
// unaccented letters, in one transaction that raises the version by one. Refuses, changing nothing,
// when two names the new index holds as one are present.
bool migrateFoldedNames(Database& db);

} // namespace ProductTables
