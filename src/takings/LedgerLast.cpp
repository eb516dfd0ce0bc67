/*
 * Finds the last ledger entry of a record and keeps the small table that makes this quick. A
 * lookup tries DefterSon first, checks the entry it points to, and otherwise searches the ledger
 * by descending Sira and stores what it found. The Keeper moves those pointers as entries are
 * added. The memo on the connection remembers the largest key held for each table, so that inserts
 * of new records can skip the table altogether.
 */
#include "LedgerLast.h"

#include "LedgerAppender.h"
#include "LedgerMemo.h"
#include "LedgerRows.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace LedgerLast {

namespace {

namespace D = Schema::Defter;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

// The statements, their text made once.
const QString& findSql()
{
    static const QString sql = QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?")
                                   .arg(q(D::Sira), q(tableName()), q(D::Tablo), q(D::Anahtar));
    return sql;
}

const QString& moveSql()
{
    static const QString sql = QStringLiteral("update %1 set %2 = ? where %3 = ? and %4 = ?")
                                   .arg(q(tableName()), q(D::Sira), q(D::Tablo), q(D::Anahtar));
    return sql;
}

// Table and key together are the primary key, so a record has one row at most, and keeping it
// again only replaces its Sira.
const QString& keepSql()
{
    static const QString sql =
        QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, ?) on conflict (%2, %3) do update set %4 = "
                       "excluded.%4")
            .arg(q(tableName()), q(D::Tablo), q(D::Anahtar), q(D::Sira));
    return sql;
}

const QString& largestSql()
{
    static const QString sql =
        QStringLiteral("select max(%1) from %2 where %3 = ?").arg(q(D::Anahtar), q(tableName()), q(D::Tablo));
    return sql;
}

const QString& entrySql()
{
    static const QString sql =
        QStringLiteral("select %1, %2, %3, %4 from %5 where %6 = ?")
            .arg(q(D::Tablo), q(D::Anahtar), q(D::Islem), q(D::Kayit), q(D::Table), q(D::Sira));
    return sql;
}

// From the head backwards; on a server or a ledger of the old form through DefterKayit.
const QString& searchSql()
{
    static const QString sql =
        QStringLiteral("select %1, %2, %3 from %4 where %5 = ? and %6 = ? order by %1 desc limit 1")
            .arg(q(D::Sira), q(D::Islem), q(D::Kayit), q(D::Table), q(D::Tablo), q(D::Anahtar));
    return sql;
}

// The statement on the table, kept on the connection; null where the database has no such table.
QSqlQuery* keptOnTable(Database& db, const QString& sql)
{
    if (db.isServer())
        return nullptr;
    QSqlError error;
    if (QSqlQuery* query = db.keptStatement(sql, error))
        return query;
    // The statement could not be prepared. Only a clear answer that the table does not exist is
    // taken as a normal case and gives null; if the table is there, or this query fails too, the
    // write is refused with the first error.
    QSqlQuery table(db.connection());
    table.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    table.addBindValue(tableName());
    if (table.exec() && table.next() && table.value(0).toLongLong() == 0)
        return nullptr;
    LedgerWrite::refuse(db, error.text());
}

void keep(Database& db, QByteArrayView tablo, qint64 anahtar, qint64 sira)
{
    LedgerStatement statement(LedgerWrite::kept(db, keepSql()));
    statement.bind(tablo);
    statement.bind(anahtar);
    statement.bind(sira);
    if (!statement.exec())
        LedgerWrite::refuse(db, statement.error());
    // The memo hears of each key stored here; otherwise its largest key could fall behind the
    // table, and mayHold would wrongly rule out a record that is held.
    db.memo<LedgerMemo>().kept(tablo, anahtar);
}

// Whether DefterSon may hold the record: not when its key is above every key it holds for the
// table, as a new record's is.
bool mayHold(Database& db, QByteArrayView tablo, qint64 anahtar)
{
    LedgerMemo& memo = db.memo<LedgerMemo>();
    // Asked of the table once and then answered from the memo. If the largest key held is 40, a
    // new record 41 is ruled out without a statement, while 35 may or may not be there.
    std::optional<qint64> largest = memo.largestKept(tablo);
    if (!largest) {
        LedgerStatement read(LedgerWrite::kept(db, largestSql()));
        read.bind(tablo);
        if (!read.exec())
            LedgerWrite::refuse(db, read.error());
        largest = read.rows().next() ? read.rows().integer(0) : 0;
        read.finish();
        memo.setLargestKept(tablo, *largest);
    }
    return anahtar <= *largest;
}

// The column islem must be followed directly by Kayit, as in entrySql (2 and 3) and searchSql (1
// and 2).
Entry entryFrom(const LedgerRows& row, int islem)
{
    Entry entry;
    entry.found = true;
    entry.removed = row.text(islem) == QByteArrayView(LedgerWrite::deleteText());
    entry.kayit = row.text(islem + 1).toByteArray();
    return entry;
}

} // namespace

QString tableName()
{
    return QStringLiteral("DefterSon");
}

QString createStatement()
{
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (%2 TEXT NOT NULL, %3 INTEGER NOT NULL, %4 INTEGER NOT NULL, "
               "PRIMARY KEY (%2, %3)) WITHOUT ROWID")
        .arg(q(tableName()), q(D::Tablo), q(D::Anahtar), q(D::Sira));
}

// A null find means that there is no DefterSon, so the search runs at once and its result is not
// stored. A record with no entry at all comes back with found false.
Entry of(Database& db, QByteArrayView tablo, qint64 anahtar)
{
    QSqlQuery* find = keptOnTable(db, findSql());
    if (find) {
        // Stays 0 when DefterSon has no row for the record; entries are numbered from 1, so 0
        // can't be mistaken for one.
        qint64 sira = 0;
        {
            LedgerStatement held(*find);
            held.bind(tablo);
            held.bind(anahtar);
            if (!held.exec())
                LedgerWrite::refuse(db, held.error());
            if (held.rows().next())
                sira = held.rows().integer(0);
        }
        if (sira > 0) {
            LedgerStatement read(LedgerWrite::kept(db, entrySql()));
            read.bind(sira);
            if (!read.exec())
                LedgerWrite::refuse(db, read.error());
            // Taken only when it is that record's entry; otherwise it is looked for again below.
            if (read.rows().next() && read.rows().text(0) == tablo && read.rows().integer(1) == anahtar &&
                !read.rows().isNull(1))
                return entryFrom(read.rows(), 2);
        }
    }
    Entry entry;
    qint64 sira = 0;
    {
        LedgerStatement search(LedgerWrite::kept(db, searchSql()));
        search.bind(tablo);
        search.bind(anahtar);
        if (!search.exec())
            LedgerWrite::refuse(db, search.error());
        if (search.rows().next()) {
            sira = search.rows().integer(0);
            entry = entryFrom(search.rows(), 1);
        }
    }
    // Also repairs a pointer that led to another record's entry, since keep overwrites the row.
    // Records without an entry are not stored, as there is no Sira to point to.
    if (find && entry.found)
        keep(db, tablo, anahtar, sira);
    return entry;
}

// Presence is settled once for the Keeper's life. Trying moveSql also leaves that statement
// prepared for added.
Keeper::Keeper(Database& db) : m_db(db), m_present(keptOnTable(db, moveSql()) != nullptr) {}

void Keeper::added(QByteArrayView tablo, qint64 anahtar, bool inserted, qint64 sira)
{
    if (!m_present)
        return;
    // A change or deletion puts the record in the table even if it was not held before, so its
    // next lookup needs no search.
    if (!inserted) {
        keep(m_db, tablo, anahtar, sira);
        return;
    }
    // A record the table does not hold stays out of it: its entry is found from the head.
    if (!mayHold(m_db, tablo, anahtar))
        return;
    // An update rather than an upsert: it moves the pointer of a key used again and touches no row
    // when the record is not held. Without it, a held pointer would go on naming the entry from
    // before the insert, and the check in of would accept it because table and key still match.
    LedgerStatement move(LedgerWrite::kept(m_db, moveSql()));
    move.bind(sira);
    move.bind(tablo);
    move.bind(anahtar);
    if (!move.exec())
        LedgerWrite::refuse(m_db, move.error());
}

} // namespace LedgerLast
