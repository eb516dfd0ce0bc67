#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Makes databases by the storage contract. The program never calls this; the database tool and the
// test fixtures do.
class Database;
class QSqlDatabase;

namespace DatabaseBuilder {

// Creates a new file with the five tables, the journal of deletions, the Rapor(Tarih) index,
// user_version, WAL, and the one Ayarlar record (Adet 10, Yuvarla 1, Ses yes). With sample, a few
// computers and tariffs too. Refuses an existing file with KorvelantError. Given a connection URI,
// fills the server's database the same way, in one transaction, refusing one that holds any of
// the tables already.
void create(const QString& path, bool sample = false);

// Every problem found in the file: missing tables or columns, wrong types, a settings record that is
// missing or repeated. Empty when the file is sound. What is no fault, such as an older file still
// without the journal of deletions, goes to notes. A connection URI checks the server's database.
QStringList check(const QString& path, QStringList* notes = nullptr);

// Inside a transaction of db: the five tables, the journal, the Rapor(Tarih) index and the schema
// version.
void createTables(Database& db);

// Makes a new file at path, refusing an existing one, and fills it: under "<path>.tmp", given its
// name once filled and closed, so a failure or a kill never leaves a file at path.
void fillNewFile(const QString& path, const std::function<void(Database&)>& fill);

// Whether the database holds a table of this name.
bool hasTable(const QSqlDatabase& connection, const QString& name);
// Those of the program's tables (and the version table) that db already holds.
QStringList presentTables(Database& db);
// Refuses, naming them, a database that holds any of them.
void requireEmpty(Database& db);

} // namespace DatabaseBuilder
