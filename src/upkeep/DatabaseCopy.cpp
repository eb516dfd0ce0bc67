/*
 * Copies a whole database table by table into an empty one, with a file or a server on either
 * side, and compares the two before keeping the result. copy() opens the source, makes sure the
 * target is new or empty and hands both to copyInto(), which holds one transaction on each side.
 * There a table's rows go over in batches, its key counter follows, and its count and money sums
 * are compared. The target is committed once, at the very end, so a failed statement or a mismatch
 * is thrown before anything is kept.
 */
#include "DatabaseCopy.h"

#include "DatabaseBuilder.h"
#include "base/KorvelantError.h"
#include "store/ColumnCodec.h"
#include "store/Database.h"
#include "store/DatabaseFiles.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/TableSql.h"
#include "takings/DeletionJournal.h"
#include "takings/Ledger.h"
#include "takings/ShiftTables.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace DatabaseCopy {

namespace {

// A table of 10 columns binds 2000 values in one statement. Both engines limit the parameters of a
// statement, so a larger batch has to be weighed against the widest table.
constexpr int BatchSize = 200; // records in one insert statement

// Reads the error from the query itself, so pass the query that failed, before it is used again,
// with the database it ran on.
[[noreturn]] void failed(const Database& db, const QString& what, const QSqlQuery& query)
{
    throw KorvelantError(db.writeFailure(what, query.lastError()));
}

// Select, insert and bound values all follow the order of table.columns, so value i of a row read
// lands in column i of the row written.
QString columnList(const TableDef& table)
{
    QStringList names;
    for (const ColumnDef& c : table.columns)
        names << Schema::quotedName(c.name);
    return names.join(QStringLiteral(", "));
}

// The pointer leads into table.columns and is good only while that table lives; null when the
// table has no such column.
const ColumnDef* autoNumberOf(const TableDef& table)
{
    for (const ColumnDef& c : table.columns) {
        if (c.type == ColumnType::AutoNumber)
            return &c;
    }
    return nullptr;
}

// Two columns and three records give "values (?, ?), (?, ?), (?, ?)". PostgreSQL refuses explicit
// values for an identity column that is always generated unless the overriding clause is there;
// SQLite does not know the clause.
QString insertSql(const Database& to, const TableDef& table, int records)
{
    QStringList marks;
    for (int i = 0; i < table.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList rows;
    for (int i = 0; i < records; ++i)
        rows << row;
    // The keys go along, so settled accounts keep their Kod.
    const QString overriding =
        to.isServer() && autoNumberOf(table) ? QStringLiteral(" OVERRIDING SYSTEM VALUE") : QString();
    return QStringLiteral("insert into %1 (%2)%3 values %4")
        .arg(Schema::quotedName(table.name), columnList(table), overriding, rows.join(QStringLiteral(", ")));
}

// Streams the table in key order through a buffer. 450 records go over as two statements of 200
// and a last one of 50.
void copyTable(Database& from, Database& to, const TableDef& table)
{
    QSqlQuery read(from.connection());
    // Qt need not keep the rows already passed, so a long table is not gathered in memory.
    read.setForwardOnly(true);
    if (!read.exec(
            QStringLiteral("select %1 from %2 order by %3")
                .arg(columnList(table), Schema::quotedName(table.name), TableSql::keyColumn(from, table))))
        failed(from, QStringLiteral("%1 okunamadı").arg(table.name), read);

    QSqlQuery full(to.connection());
    if (!full.prepare(insertSql(to, table, BatchSize)))
        failed(to, QStringLiteral("%1 yazılamadı").arg(table.name), full);
    // Values of the waiting records, flat and row after row; its size is therefore always a
    // multiple of width.
    QList<QVariant> pending;
    // After exec, addBindValue starts again at the first placeholder, so the same prepared query
    // can take the next batch.
    auto write = [&](QSqlQuery& query) {
        for (const QVariant& v : std::as_const(pending))
            query.addBindValue(v);
        if (!query.exec())
            failed(to, QStringLiteral("%1 yazılamadı").arg(table.name), query);
        pending.clear();
    };
    const int width = table.columns.size();
    while (read.next()) {
        for (int i = 0; i < width; ++i)
            pending << ColumnCodec::of(table.columns[i]).fromDriver(read.value(i));
        if (pending.size() == BatchSize * width)
            write(full);
    }
    // next() returns false at the end and on an error alike; without this question a broken read
    // would pass for a shorter table.
    if (read.lastError().isValid())
        failed(from, QStringLiteral("%1 okunamadı").arg(table.name), read);
    // The full statement has placeholders for exactly 200 records, so the remainder needs one of
    // its own size.
    if (!pending.isEmpty()) {
        QSqlQuery rest(to.connection());
        if (!rest.prepare(insertSql(to, table, pending.size() / width)))
            failed(to, QStringLiteral("%1 yazılamadı").arg(table.name), rest);
        write(rest);
    }
}

// The highest key the table's AutoNumber has given, used or not; 0 when none.
qint64 lastKey(Database& db, const TableDef& table, const ColumnDef& key)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    qint64 last = 0;
    if (db.isServer()) {
        // The sequence's last value is null while it has never been used, hence the coalesce to 0.
        query.prepare(QStringLiteral(
            "select coalesce(pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass), 0)"));
        query.addBindValue(Schema::quotedName(table.name));
        query.addBindValue(key.name);
    } else {
        query.prepare(QStringLiteral("select coalesce(max(seq), 0) from sqlite_sequence where name = ?"));
        query.addBindValue(table.name);
    }
    if (!query.exec() || !query.next())
        failed(db, QStringLiteral("%1 sayacı okunamadı").arg(table.name), query);
    last = query.value(0).toLongLong();
    query.finish();
    // Keys written explicitly do not move a PostgreSQL sequence, so the highest key stored counts
    // too. A counter at 120 with 118 as highest key gives 120; a counter at 5 with key 90 stored
    // gives 90.
    if (!query.exec(QStringLiteral("select coalesce(max(%1), 0) from %2")
                        .arg(Schema::quotedName(key.name), Schema::quotedName(table.name))) ||
        !query.next())
        failed(db, QStringLiteral("%1 sayacı okunamadı").arg(table.name), query);
    return qMax(last, query.value(0).toLongLong());
}

// Sets the target's counter so that a number the source gave and later deleted is not handed out
// again.
void setLastKey(Database& db, const TableDef& table, const ColumnDef& key, qint64 last)
{
    // A counter never used needs no setting, and PostgreSQL would refuse 0 for a sequence that
    // starts at 1.
    if (last <= 0)
        return;
    QSqlQuery query(db.connection());
    if (db.isServer()) {
        // The last argument marks the value as used: after 57 the next key is 58.
        query.prepare(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), ?, true)"));
        query.addBindValue(Schema::quotedName(table.name));
        query.addBindValue(key.name);
        query.addBindValue(last);
        if (!query.exec())
            failed(db, QStringLiteral("%1 sayacı yazılamadı").arg(table.name), query);
        return;
    }
    query.prepare(QStringLiteral("update sqlite_sequence set seq = ? where name = ?"));
    query.addBindValue(last);
    query.addBindValue(table.name);
    if (!query.exec())
        failed(db, QStringLiteral("%1 sayacı yazılamadı").arg(table.name), query);
    // SQLite adds a table's row here with its first insert. A table copied empty, whose source
    // records were all deleted, has none to update yet, so the row is inserted below.
    if (query.numRowsAffected() > 0)
        return;
    query.prepare(QStringLiteral("insert into sqlite_sequence (name, seq) values (?, ?)"));
    query.addBindValue(table.name);
    query.addBindValue(last);
    if (!query.exec())
        failed(db, QStringLiteral("%1 sayacı yazılamadı").arg(table.name), query);
}

// Asks for everything in one select: the count first, then one sum for each Currency column in
// schema order, so the figures of the same table in two databases compare item by item.
TableFigures figuresOf(Database& db, const TableDef& table)
{
    QStringList parts{QStringLiteral("count(*)")};
    for (const ColumnDef& c : table.columns) {
        if (c.type != ColumnType::Currency)
            continue;
        // The sum over no rows is null; as 0 an empty table gives the same text on both engines.
        const QString sum = QStringLiteral("coalesce(sum(%1), 0)").arg(Schema::quotedName(c.name));
        parts << (db.isServer() ? sum + QStringLiteral("::text")
                                : QStringLiteral("cast(%1 as text)").arg(sum));
    }
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %1 from %2")
                        .arg(parts.join(QStringLiteral(", ")), Schema::quotedName(table.name))) ||
        !query.next())
        failed(db, QStringLiteral("%1 sayılamadı").arg(table.name), query);
    TableFigures figures{table.name, query.value(0).toLongLong(), {}};
    for (int i = 1; i < parts.size(); ++i)
        figures.moneySums << query.value(i).toString();
    return figures;
}

QList<TableFigures> copyInto(Database& from, Database& to)
{
    // Never committed, as nothing is written to the source; it only holds the reads together.
    Transaction reading(from);
    if (from.isServer()) {
        // Every table read in one snapshot.
        QSqlQuery query(from.connection());
        // PostgreSQL accepts this only before the transaction's first query, so nothing may be
        // read earlier. At the default level each statement sees its own state, and a record added
        // between copying and counting would make the figures differ.
        if (!query.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
            failed(from, QStringLiteral("Kaynak okunamadı"), query);
    }
    Transaction writing(to);
    // Done inside the writing transaction, so a failed copy takes the new tables back along with
    // their rows.
    DatabaseBuilder::createTables(to);
    QList<TableFigures> figures;
    QList<TableDef> tables = Schema::tables();
    // The journal goes along where the source has it; an older file gets an empty one.
    if (DeletionJournal::exists(from.connection()))
        tables << Schema::journalTable();
    // So does the ledger, entry for entry; an older file's records are chained in the copy.
    const bool chained = Ledger::exists(from.connection());
    if (chained)
        tables << Schema::ledgerTable();
    // The shifts go along too; a closed shift's movements and count lines go before it, since
    // nothing may be added to a shift once it is closed.
    if (ShiftTables::exist(from)) {
        for (const QString& name : {Schema::Kasiyer::Table, Schema::VardiyaSayim::Table,
                                    Schema::KasaHareketi::Table, Schema::Vardiya::Table})
            tables << Schema::table(name);
    }
    for (const TableDef& table : std::as_const(tables)) {
        copyTable(from, to, table);
        // In SQLite the inserts have already moved the counter to the highest key copied; this
        // raises it over keys given and since deleted.
        if (const ColumnDef* key = autoNumberOf(table))
            setLastKey(to, table, *key, lastKey(from, table, *key));
        // Both databases are asked after the copy instead of counting along the way, so a lost row
        // or an amount changed in conversion shows up here.
        const TableFigures source = figuresOf(from, table);
        const TableFigures copied = figuresOf(to, table);
        if (!(source == copied))
            throw KorvelantError(
                QStringLiteral("Kopya tutmuyor: %1 tablosunda kaynakta %2 kayıt (%3), hedefte %4 kayıt (%5); "
                               "hiçbir şey yazılmadı.")
                    .arg(table.name)
                    .arg(source.count)
                    .arg(source.moneySums.join(QStringLiteral(", ")))
                    .arg(copied.count)
                    .arg(copied.moneySums.join(QStringLiteral(", "))));
        figures << source;
    }
    // Comes after the loop, because the records to be chained must be in place, and before the
    // commit, so the copy is not kept without its chain.
    if (!chained)
        Ledger::chainExisting(to);
    writing.commit();
    return figures;
}

} // namespace

QList<TableFigures> copy(const QString& source, const QString& dest)
{
    Database from(source);
    if (ServerAddress::isAddress(dest)) {
        // A server's database exists beforehand, so being empty is judged by its tables, before
        // copyInto() creates them.
        Database to(dest, Database::NewFile{});
        DatabaseBuilder::requireEmpty(to);
        return copyInto(from, to);
    }
    const QString full = QFileInfo(dest).absoluteFilePath();
    DatabaseFiles::refuseWrite(full, {from.isServer() ? QString() : from.path()});
    const QString kind = DatabaseFiles::nonFileKind(full);
    if (!kind.isEmpty())
        throw KorvelantError(QStringLiteral("Hedef %1: %2; kopya yeni bir dosyaya yazılır.").arg(kind, full));
    QList<TableFigures> figures;
    // copyInto() commits within the callback, and the file gets its final name only after that.
    // The figures are handed out through the captured variable.
    DatabaseBuilder::fillNewFile(full, [&](Database& to) { figures = copyInto(from, to); });
    return figures;
}

} // namespace DatabaseCopy
