#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Database;

// Where a record's last ledger entry lies, for a change that must know what was chained before it.
// On a file the ledger has no index on its records (each settle would write a page of it): a small
// table "DefterSon" holds, for the records that were changed, deleted or looked up since it was
// made, the Sira of their last entry. A record it holds is found at once; one it does not hold is
// looked for from the head backwards, and then kept in it. An insert writes nothing to it unless
// the record is already there (a key used again). A server, and a file whose ledger kept its old
// form, have no such table and find the entry through the index DefterKayit.
namespace LedgerLast {

QString tableName(); // "DefterSon"
QString createStatement();

// The last entry chained for the record.
struct Entry
{
    bool found = false;
    bool removed = false; // its Islem is "Sil"
    QByteArray kayit;
};

// Inside the caller's write transaction. Raises KorvelantError saying the write did not happen
// when the ledger cannot be read.
Entry of(Database& db, QByteArrayView tablo, qint64 anahtar);

// What an appender keeps up to date after each entry it adds; none where there is no such table.
class Keeper
{
public:
    explicit Keeper(Database& db);
    void added(QByteArrayView tablo, qint64 anahtar, bool inserted, qint64 sira);

private:
    Database& m_db;
    bool m_present = false;
};

} // namespace LedgerLast
