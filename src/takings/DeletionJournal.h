#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/Schema.h"

class Database;
class QSqlDatabase;

// The journal of deletions, table "Gunluk": every record deleted from a table, other than an
// account moved from Hesap to Rapor by settling it, leaves one journal record written in the same
// transaction as the deletion. Journal records are only ever added.
namespace DeletionJournal {

QString tableName(); // "Gunluk"

// The statements that make the journal: its table, and triggers that refuse any change to or
// deletion of its records.
QStringList createStatements(Schema::Engine engine = Schema::Engine::SQLite);

bool exists(const QSqlDatabase& connection);

// Adds the journal to a file made before it existed (schema version 1), in one transaction that
// also raises the version. Does nothing on a file of the current version. Returns whether it added
// the journal; raises KorvelantError when it could not, leaving the file as it was.
bool migrate(Database& db);

// Writes the journal record of the record with this row id, read from the file as it is now,
// within the transaction the caller has begun. Returns false when the file holds no such record.
// Raises KorvelantError saying that the record was not deleted when the journal cannot take it.
bool record(Database& db, const TableDef& table, qint64 rowId);

struct Entry
{
    qint64 kod = 0;
    QString zaman; // yyyy-MM-dd HH:mm:ss
    QString tablo;
    QVariant anahtar; // the deleted record's key
    QString yetkili;
    QString kayit; // the whole record as a JSON object, columns in the table's order
};

// Journal records whose deletion time falls on or after from and on or before to; an invalid date
// leaves that end open. Oldest first.
QList<Entry> entries(const QSqlDatabase& connection, const QDate& from, const QDate& to);

// One line of Turkish text for a journal record.
QString describe(const Entry& entry);

struct SettledDeletions
{
    qint64 count = 0;
    qint64 fee = 0; // the sum of the fees, each as a whole number (nearest, halves to even)
};

// The settled accounts deleted from Rapor whose Tarih lies in from..to, both inclusive.
SettledDeletions settledDeletions(Database& db, const QDate& from, const QDate& to);

// "Silinen: 2 kayıt, 60.000 TL"; empty when nothing was deleted.
QString settledDeletionsText(const SettledDeletions& deleted);

} // namespace DeletionJournal
