#pragma once

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "Ledger.h"
#include "store/Schema.h"

class Database;
class QSqlDatabase;

// The journal of deletions, table "Gunluk": every record deleted from a table, other than an
// account moved from Hesap to Rapor by settling it, leaves one journal record written in the same
// transaction as the deletion. Journal records are only ever added.
namespace DeletionJournal {

QString tableName(); // "Gunluk"

// The statements that make the journal: its table, and triggers that refuse any change to or
// deletion of its records, a record written again under a key it holds, and emptying it.
QStringList createStatements(Schema::Engine engine = Schema::Engine::SQLite);

// The last two of those triggers alone, which a journal made before them lacks.
QStringList guardStatements(Schema::Engine engine = Schema::Engine::SQLite);

bool exists(const QSqlDatabase& connection);

// Adds the journal to a file made before it existed (schema version 1), in one transaction that
// also raises the version. Does nothing on a later file. Returns whether it added the journal;
// raises KorvelantError when it could not, leaving the file as it was.
bool migrate(Database& db);

// The same for the journal's guards against rewriting and emptying it, on a file of the version
// just before them; runs after the migrations of the versions between.
bool migrateGuards(Database& db);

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

// The Tablo of the record a restore leaves in the restored database.
QString restoreTable();

// Writes that the database was restored from backup in place of replaced (empty when there was no
// file), with the number of records of each table the replaced file held (-1: unreadable); in the
// same transaction the ledger gets an entry saying so, with the replaced file's head. Raises
// KorvelantError when it cannot. Written in the caller's transaction when one is open.
void recordRestore(Database& db, const QString& backup, const QString& replaced,
                   const QList<QPair<QString, qint64>>& counts,
                   const std::optional<Ledger::Head>& replacedHead = std::nullopt);

// Who is in charge at this moment: the database's operator source, else the stored Yetkili.
QString inCharge(Database& db);
// A stored value as the journal writes it into Kayit: numbers as numbers, the rest as text.
QJsonValue storedJson(const QVariant& value);

// One line of Turkish text for a journal record.
QString describe(const Entry& entry);

// What was deleted in a range of days: settled accounts deleted from Rapor (with the exact sum of
// their fees) and open accounts deleted from Hesap without being settled; beside them, what else
// can take money out of the books and leaves a trace: the managers' approvals (not a Yönetici's own
// guarded action, traced as an approval of itself), the changes to open accounts, and the refunds
// of the drawer (with the exact sum handed back).
struct Deletions
{
    qint64 sales = 0;
    qint64 fee = 0; // ten-thousandths
    qint64 openAccounts = 0;
    qint64 approvals = 0;
    qint64 accountChanges = 0;
    qint64 refunds = 0;
    qint64 refunded = 0; // ten-thousandths, positive

    friend bool operator==(const Deletions&, const Deletions&) = default;
};
Deletions& operator+=(Deletions& into, const Deletions& more);

// The deletions made from..to, both inclusive, by the time of deletion (an approval, a change or a
// refund by the time it was made).
Deletions deletions(Database& db, const QDate& from, const QDate& to);

// The same, by the first keyLength characters of the deletion time ("yyyy-MM-dd" is 10, "yyyy-MM" 7).
QMap<QString, Deletions> deletionsByPeriod(Database& db, const QDate& from, const QDate& to, int keyLength);

// "Silinen: 1 satış, 25 TL · 1 açık hesap"; the rest apart after it: "...; ayrıca 2 onay · 3 hesap
// değişikliği · 1 iade, 10 TL", or alone when nothing was deleted ("2 onay"). Empty when there was
// nothing.
QString deletionsText(const Deletions& deleted, const QLocale& locale = QLocale());

} // namespace DeletionJournal
