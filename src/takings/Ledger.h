#pragma once

#include "LedgerEntry.h"
#include "store/Schema.h"
#include "store/WriteHook.h"

#include <QStringList>
#include <optional>

class Database;
class QSqlDatabase;

// The chained ledger, table "Defter": every insert, change and deletion of a chained table
// (ChainedTables) adds one entry in the write's own transaction, sealed by a SHA-256 digest over
// the entry and the digest of the entry before it. Entries are only ever added.
namespace Ledger {

QString tableName(); // "Defter"

// The table, its indexes, and the triggers that refuse any change to it.
QStringList createStatements(Schema::Engine engine = Schema::Engine::SQLite);
// Those statements apart: the table alone, made under another name when one is given, and what
// follows it once it has the ledger's name.
QString createTableStatement(Schema::Engine engine, const QString& name = tableName());
QStringList indexAndGuardStatements(Schema::Engine engine);
bool exists(const QSqlDatabase& connection);

struct Head
{
    qint64 sira = 0; // 0 for an empty ledger
    QString ozet = LedgerEntry::noDigest();
    qint64 toplam = 0;
};
Head head(const QSqlDatabase& connection);
// "Defter: Sıra 12 · 0123456789abcdef", as the printouts carry it.
QString headText(const Head& head);

// Inside the caller's transaction: chains the write of the record with this row id, read from the
// database as it is now (before a deletion, after an insert or change). Raises KorvelantError
// saying the write did not happen when the entry cannot be added.
void chain(Database& db, const TableDef& table, WriteHook::Kind kind, qint64 rowId);

// Inside the caller's transaction: an entry saying the database was put back from backup in place of
// replaced (empty when there was no file), with the head that file's ledger had (none when it had no
// readable ledger); keyed by the journal record that says the same. Adds nothing to the grand total.
void chainRestore(Database& db, qint64 journalKod, const QString& backup, const QString& replaced,
                  const std::optional<Head>& replacedHead);
// The Tablo of that entry: "Geri yükleme", no table of the database.
QString restoreTable();

// Inside the caller's transaction: chains every record of the chained tables, table by table in
// key order, as added; for a database that gains the ledger. Returns the number of entries.
qint64 chainExisting(Database& db);
// The same for the records of these tables alone (those the ledger did not reach before).
qint64 chainExisting(Database& db, const QStringList& tables);

// Inside the caller's transaction: chains, as added, every record of a chained table that has no
// entry yet, in key order; for a table that joins the chained ones on a database that already has
// records in it. Returns the number of entries.
qint64 chainUnchained(Database& db, const QString& tableName);

} // namespace Ledger
