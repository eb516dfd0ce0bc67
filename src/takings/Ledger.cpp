/*
 * Extends the ledger by one entry for each record written, removed or taken in from an existing
 * table. A single write goes through chain, which takes the lock, reads the record back by its
 * key, compares an update with the record's last entry and hands text and amount to
 * LedgerWrite::Appender. Restores and whole tables end at the same appender. Whatever appends
 * needs a transaction already open, because the lock on the chain lasts until its commit. The rest
 * makes the table with its index and refusing triggers, and reads the last entry as the head.
 */
#include "Ledger.h"

#include "ChainedTables.h"
#include "LedgerAppender.h"
#include "LedgerLast.h"
#include "LedgerRows.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/TableSql.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Ledger {

namespace {

namespace D = Schema::Defter;
using LedgerWrite::kept;
using LedgerWrite::refuse;

// The advisory lock under which a server's counters extend the chain one at a time.
constexpr qint64 ChainLock = 0x4b6f7244656674; // "KorDeft"

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

// Keeps the order given: the readers take the key and the amount by their position in this same
// list.
QString columnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << q(column);
    return quoted.join(QStringLiteral(", "));
}

// The record as the database holds it: its key and canonical text, and its amount if it has one.
struct ReadRecord
{
    // Stays 1 when the chained columns include no key column, so the entries of such a table go
    // under key 1.
    qint64 key = 1;
    QByteArray kayit;
    // Stays 0 for a table without an amount column, so its entries leave the sum alone.
    qint64 amount = 0;
};

// From a query's values, for the paths that chain whole tables at once.
ReadRecord readRecord(const QSqlQuery& query, const QStringList& columns, int keyIndex, int amountIndex)
{
    QList<QVariant> values;
    values.reserve(columns.size());
    // A null goes on as an invalid QVariant, without the column type that Qt's drivers can leave
    // on a null value.
    for (int i = 0; i < columns.size(); ++i)
        values << (query.isNull(i) ? QVariant() : query.value(i));
    ReadRecord record;
    // An index is -1 when indexOf did not find the column; the record then keeps its default.
    if (keyIndex >= 0)
        record.key = values[keyIndex].toLongLong();
    if (amountIndex >= 0)
        record.amount = values[amountIndex].toLongLong();
    record.kayit = CanonicalRecord::text(columns, values).toUtf8();
    return record;
}

// The record's chained columns and the statement that reads them by key, per table and engine; on
// the writing thread's own copy.
struct ReadStatement
{
    QStringList tableColumns; // the definition it was made for
    QByteArray tablo;         // the table's name as Tablo holds it
    QList<QByteArray> names;  // each column's name as the canonical text starts its member
    int keyIndex = -1;
    int amountIndex = -1;
    QString sql;
};

// Builds the statement once per thread, engine and table name, and reuses it while the definition
// still has the same columns. The reference points into the thread's hash, where a later insert
// may move it, so use it before asking for another table's statement.
const ReadStatement& readStatement(Database& db, const ChainedTables::Table& chained, const TableDef& table)
{
    // One set for files and one for servers, because the key condition in the SQL is asked of the
    // database and may differ between them.
    thread_local QHash<QString, ReadStatement> statements[2];
    QHash<QString, ReadStatement>& ofEngine = statements[db.isServer() ? 1 : 0];
    const auto sameDefinition = [&](const ReadStatement& statement) {
        if (statement.tableColumns.size() != table.columns.size())
            return false;
        // Compared by position: the same names in another order count as a new definition, since
        // the kept indexes and the select list depend on the order.
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            if (statement.tableColumns[i] != table.columns[i].name)
                return false;
        }
        return true;
    };
    const auto found = ofEngine.constFind(table.name);
    if (found != ofEngine.constEnd() && sameDefinition(*found))
        return *found;
    ReadStatement statement;
    for (const ColumnDef& column : table.columns)
        statement.tableColumns << column.name;
    statement.tablo = table.name.toUtf8();
    const QStringList columns = ChainedTables::columnsOf(chained, table);
    statement.names = canonicalMembers(columns);
    statement.keyIndex = int(columns.indexOf(ChainedTables::keyColumnOf(table)));
    statement.amountIndex = int(columns.indexOf(chained.amount));
    statement.sql = QStringLiteral("select %1 from %2 where %3")
                        .arg(columnList(columns), q(table.name), TableSql::keyCondition(db, table));
    // Replaces an older statement kept under the same table name, so a changed definition leaves
    // no stale one behind.
    return *ofEngine.insert(table.name, statement);
}

// From the row the statement read, in the canonical text's bytes straight away.
ReadRecord readRecord(const LedgerRows& row, const ReadStatement& statement)
{
    ReadRecord record;
    if (statement.keyIndex >= 0)
        record.key = row.integer(statement.keyIndex);
    if (statement.amountIndex >= 0)
        record.amount = row.integer(statement.amountIndex);
    // Room taken up front saves repeated growth while the members are appended; a longer text
    // still grows past it.
    record.kayit.reserve(512);
    appendCanonicalRecord(record.kayit, statement.names, row);
    return record;
}

// Has to come before anything is read that decides the next entry. Without an open transaction
// there would be no commit to hold the lock until, so that case is refused first.
void lockChain(Database& db)
{
    if (!db.inTransaction())
        refuse(db, QStringLiteral("işlem açık değil"));
    db.lockUntilCommit(ChainLock);
}

} // namespace

QString tableName()
{
    return Schema::ledgerTable().name;
}

QString createTableStatement(Schema::Engine engine, const QString& name)
{
    // The replacement swaps each occurrence of the quoted table name in the statement, so no
    // column or constraint in it may bear that same quoted name.
    if (engine == Schema::Engine::PostgreSQL)
        return Schema::createTableSql(Schema::ledgerTable(), engine).replace(q(tableName()), q(name));
    // On a file Sira is the row's own key: the entries lie in its order, the next one after the last.
    QStringList columns;
    for (const ColumnDef& column : Schema::ledgerTable().columns) {
        QString line = q(column.name) + QLatin1Char(' ') + Schema::sqlType(column.type, engine);
        // SQLite makes a primary key column the row key only when its declared type is exactly
        // INTEGER, so this leans on what sqlType gives for Sira.
        if (column.name == D::Sira)
            line += QStringLiteral(" PRIMARY KEY");
        columns << line;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(q(name), columns.join(QStringLiteral(", ")));
}

// Run these after the table exists and in the order given: on a server each trigger names the
// function made by the statement just before it.
QStringList indexAndGuardStatements(Schema::Engine engine)
{
    const QString table = q(tableName());
    QStringList statements;
    // Sira is unique as a backstop: two writers can never both add the same entry. On a file its
    // being the row key already makes it so.
    if (engine == Schema::Engine::PostgreSQL)
        statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                          .arg(q(QStringLiteral("DefterSira")), table, q(D::Sira));
    // A server finds a record's last entry through an index; a file through a table that an insert,
    // the settle's write, leaves alone (LedgerLast).
    if (engine == Schema::Engine::PostgreSQL)
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4, %5)")
                          .arg(q(QStringLiteral("DefterKayit")), table, q(D::Tablo), q(D::Anahtar),
                               q(D::Sira));
    else
        statements << LedgerLast::createStatement();
    const QString changed = QStringLiteral("Defter kayıtları değiştirilemez");
    const QString removed = QStringLiteral("Defter kayıtları silinemez");
    if (engine == Schema::Engine::PostgreSQL) {
        // PostgreSQL does not fire row triggers for TRUNCATE and allows only statement triggers on
        // it, which is why the level is listed with each event.
        const QList<std::tuple<QString, QString, QString, QString>> refusals{
            {QStringLiteral("DefterDegismez"), QStringLiteral("UPDATE"), changed, QStringLiteral("ROW")},
            {QStringLiteral("DefterSilinmez"), QStringLiteral("DELETE"), removed, QStringLiteral("ROW")},
            {QStringLiteral("DefterBosaltilmaz"), QStringLiteral("TRUNCATE"), removed,
             QStringLiteral("STATEMENT")}};
        for (const auto& [name, event, message, level] : refusals) {
            // The message is put between single quotes as it stands, and RAISE reads a percent
            // sign as a placeholder, so a message may hold neither an apostrophe nor a percent
            // sign. Function and trigger share one name.
            statements << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS"
                                         " $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                              .arg(q(name), message)
                       << QStringLiteral(
                              "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH %4 EXECUTE FUNCTION %1()")
                              .arg(q(name), event, table, level);
        }
        return statements;
    }
    // ABORT undoes the refused statement alone and leaves the transaction open with its earlier
    // changes, whereas the exception on PostgreSQL spoils the transaction until it is rolled back.
    statements << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                      .arg(q(QStringLiteral("DefterDegismez")), table, changed)
               << QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                      .arg(q(QStringLiteral("DefterSilinmez")), table, removed);
    return statements;
}

QStringList createStatements(Schema::Engine engine)
{
    return QStringList{createTableStatement(engine)} + indexAndGuardStatements(engine);
}

bool exists(const QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    query.prepare(
        connection.driverName() == QLatin1String("QPSQL")
            ? QStringLiteral("select count(*) from information_schema.tables"
                             " where table_schema = current_schema() and table_name = ?")
            : QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(tableName());
    // A query that fails answers false, just as a missing table does.
    return query.exec() && query.next() && query.value(0).toLongLong() > 0;
}

// Takes the entry with the highest Sira. An empty ledger gives a Head with its default values,
// while a failed query raises, so the two cannot be confused.
Head head(const QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    Head last;
    if (query.exec(QStringLiteral("select %1, %2, %3 from %4 order by %1 desc limit 1")
                       .arg(q(D::Sira), q(D::Ozet), q(D::Toplam), q(D::Table))) &&
        query.next()) {
        last.sira = query.value(0).toLongLong();
        last.ozet = query.value(1).toString();
        last.toplam = query.value(2).toLongLong();
    } else if (query.lastError().isValid()) {
        throw KorvelantError(QStringLiteral("Defter okunamadı: %1").arg(query.lastError().text()));
    }
    query.finish();
    return last;
}

// Shows the first 16 characters of Ozet and leaves Toplam out, so two equal texts do not prove two
// equal heads.
QString headText(const Head& head)
{
    return QStringLiteral("Defter: Sıra %1 · %2").arg(head.sira).arg(head.ozet.left(16));
}

// For a removal this must run while the record is still in its table, because the entry's text is
// read from there. A table that is not chained returns before the lock and so needs no
// transaction.
void chain(Database& db, const TableDef& table, WriteHook::Kind kind, qint64 rowId)
{
    const ChainedTables::Table* chained = ChainedTables::find(table.name);
    if (!chained)
        return;
    // Taken before the record and its last entry are read, so that no other counter can add an
    // entry between the comparison below and the append.
    lockChain(db);
    const ReadStatement& statement = readStatement(db, *chained, table);
    ReadRecord record;
    {
        // A server's table without a key of its own is read by the row's place, a text.
        const QVariant key = TableSql::keyValue(db, table, rowId);
        // Declared before the statement and so destroyed after it: the bytes stay alive for as
        // long as the statement may use them.
        const QByteArray place = key.typeId() == QMetaType::QString ? key.toString().toUtf8() : QByteArray();
        LedgerStatement read(kept(db, statement.sql));
        if (key.typeId() == QMetaType::QString)
            read.bind(place);
        else
            read.bind(key.toLongLong());
        if (!read.exec())
            refuse(db, read.error());
        if (!read.rows().next())
            return; // nothing there to chain: the write itself finds the record gone
        // Copied out inside the block, so the statement is finished with before the last entry is
        // looked up and the new one is added.
        record = readRecord(read.rows(), statement);
    }

    // Move and Discard take the record out of this table just as Delete does, so they are entered
    // the same way, with the amount negated: a record of 250000 adds -250000.
    const bool removed =
        kind == WriteHook::Kind::Delete || kind == WriteHook::Kind::Move || kind == WriteHook::Kind::Discard;
    // A view owns no bytes, so the text functions must return something that outlives this call.
    QByteArrayView islem = removed ? LedgerWrite::deleteText() : LedgerWrite::insertText();
    qint64 amount = removed ? -record.amount : record.amount;
    if (kind == WriteHook::Kind::Update) {
        const LedgerLast::Entry last = LedgerLast::of(db, statement.tablo, record.key);
        // A record whose last entry was a removal counts as having no earlier text. The update is
        // then entered as an insert with its whole amount, since that removal already took the old
        // one out.
        const QByteArray before = last.removed ? QByteArray() : last.kayit;
        // A change to columns the ledger does not keep (the settings' other fields) adds nothing.
        if (before == record.kayit)
            return;
        qint64 old = 0;
        if (!before.isEmpty()) {
            islem = LedgerWrite::updateText();
            if (!chained->amount.isEmpty())
                CanonicalRecord::integerMember(QString::fromUtf8(before), chained->amount, &old);
        }
        // An update adds just the difference: from 100000 to 150000 it is 50000, and from 100000
        // to 80000 it is -20000. Entering the new amount whole would count the old one twice.
        amount = record.amount - old;
    }
    if (chained->amount.isEmpty())
        amount = 0;
    LedgerWrite::Appender(db).add(statement.tablo, record.key, islem, record.kayit, amount);
}

QString restoreTable()
{
    return QStringLiteral("Geri yükleme");
}

// Enters a restore under restoreTable's text in place of a real table's name, with the journal
// record's key and an amount of 0, so it does not change the sum. Without a replaced head its
// three members are null, which keeps an unreadable ledger apart from one whose head holds zeros.
void chainRestore(Database& db, qint64 journalKod, const QString& backup, const QString& replaced,
                  const std::optional<Head>& replacedHead)
{
    lockChain(db);
    const QVariant none;
    const QString kayit =
        CanonicalRecord::text({QStringLiteral("Yedek"), QStringLiteral("Degistirilen"),
                               QStringLiteral("Sira"), QStringLiteral("Ozet"), QStringLiteral("Toplam")},
                              {backup, replaced.isEmpty() ? none : QVariant(replaced),
                               replacedHead ? QVariant(replacedHead->sira) : none,
                               replacedHead ? QVariant(replacedHead->ozet) : none,
                               replacedHead ? QVariant(replacedHead->toplam) : none});
    LedgerWrite::Appender(db).add(restoreTable().toUtf8(), journalKod, LedgerWrite::insertText(),
                                  kayit.toUtf8(), 0);
}

qint64 chainExisting(Database& db)
{
    // An empty list means no filter, so each chained table that is present is taken in.
    return chainExisting(db, {});
}

// Enters the records as inserts without looking at what the ledger already holds, so a second run
// over the same table would enter them again; chainUnchained is the one that skips known keys.
// Returns the number of entries added.
qint64 chainExisting(Database& db, const QStringList& tables)
{
    lockChain(db);
    LedgerWrite::Appender appender(db);
    qint64 added = 0;
    for (const ChainedTables::Table* chained : ChainedTables::present(db.connection())) {
        // Names in the list that are not among the chained tables present are passed over without
        // an error.
        if (!tables.isEmpty() && !tables.contains(chained->name))
            continue;
        const TableDef& table = *ChainedTables::definition(chained->name);
        const QStringList columns = ChainedTables::columnsOf(*chained, table);
        const QString keyColumn = ChainedTables::keyColumnOf(table);
        QSqlQuery read(db.connection());
        // A server's forward-only result allows no other statement until it is read to its end.
        read.setForwardOnly(!db.isServer());
        // The sort decides the order of the entries: the record with the lowest key is added
        // first.
        if (!read.exec(QStringLiteral("select %1 from %2 order by %3")
                           .arg(columnList(columns), q(table.name), TableSql::keyColumn(db, table))))
            refuse(db, read.lastError().text());
        const int keyIndex = columns.indexOf(keyColumn);
        const int amountIndex = columns.indexOf(chained->amount);
        const QByteArray tablo = table.name.toUtf8();
        while (read.next()) {
            const ReadRecord record = readRecord(read, columns, keyIndex, amountIndex);
            appender.add(tablo, record.key, LedgerWrite::insertText(), record.kayit, record.amount);
            ++added;
        }
        // next gives false both at the end and on a failure, so without this check a table read
        // halfway would pass for a complete one.
        if (read.lastError().isValid())
            refuse(db, read.lastError().text());
    }
    return added;
}

// Adds the records whose key has no entry yet. If the ledger knows keys 1 and 2 and the table
// holds 2 and 3, only 3 is added and 1 is returned. Texts are not compared, so a known record that
// has since changed is passed over. A table that is not chained or has no definition gives 0
// before the lock.
qint64 chainUnchained(Database& db, const QString& tableName)
{
    const ChainedTables::Table* chained = ChainedTables::find(tableName);
    const TableDef* table = ChainedTables::definition(tableName);
    if (!chained || !table)
        return 0;
    lockChain(db);
    const QStringList columns = ChainedTables::columnsOf(*chained, *table);
    const QString keyColumn = ChainedTables::keyColumnOf(*table);
    // The keys the ledger already knows, whatever became of their records since.
    QSet<qint64> known;
    {
        QSqlQuery keys(db.connection());
        // This result is read to its end and closed with the block before another statement runs,
        // so it can be forward-only on a server too.
        keys.setForwardOnly(true);
        keys.prepare(QStringLiteral("select distinct %1 from %2 where %3 = ?")
                         .arg(q(D::Anahtar), q(D::Table), q(D::Tablo)));
        keys.addBindValue(tableName);
        if (!keys.exec())
            refuse(db, keys.lastError().text());
        while (keys.next())
            known.insert(keys.value(0).toLongLong());
        if (keys.lastError().isValid())
            refuse(db, keys.lastError().text());
    }
    QSqlQuery read(db.connection());
    // A server's forward-only result allows no other statement until it is read to its end.
    read.setForwardOnly(!db.isServer());
    if (!read.exec(QStringLiteral("select %1 from %2 order by %3")
                       .arg(columnList(columns), q(table->name), TableSql::keyColumn(db, *table))))
        refuse(db, read.lastError().text());
    const int keyIndex = columns.indexOf(keyColumn);
    const int amountIndex = columns.indexOf(chained->amount);
    const QByteArray tablo = table->name.toUtf8();
    LedgerWrite::Appender appender(db);
    qint64 added = 0;
    while (read.next()) {
        const ReadRecord record = readRecord(read, columns, keyIndex, amountIndex);
        // Where the columns include no key, each record reads as key 1, so one earlier entry is
        // enough to skip the whole table.
        if (known.contains(record.key))
            continue;
        appender.add(tablo, record.key, LedgerWrite::insertText(), record.kayit,
                     chained->amount.isEmpty() ? 0 : record.amount);
        ++added;
    }
    // A failed read must not return a count as if the table had been gone through to its end.
    if (read.lastError().isValid())
        refuse(db, read.lastError().text());
    return added;
}

} // namespace Ledger
