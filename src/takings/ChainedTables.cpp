/*
 * Settles which tables and columns the ledger chains, and finds them in the schema and in an open
 * database. all() is the list the lookups start from; find() and present() return pointers into
 * it, which stay valid because the list is a constant static.
 */
#include "ChainedTables.h"

#include "store/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace ChainedTables {

// An empty column list takes in the whole record, so a column added to such a table's definition
// is chained as well. Ayarlar names its column and stays limited to it.
const QList<Table>& all()
{
    // Tables added later join here with their money column; the rest of the ledger follows.
    static const QList<Table> tables{
        {Schema::Rapor::Table, {}, Schema::Rapor::Ucret},
        {Schema::Gunluk::Table, {}, QString()},
        {Schema::Ucretler::Table, {}, QString()},
        {Schema::Ayarlar::Table, {Schema::Ayarlar::Yuvarla}, QString()},
        {Schema::KasaHareketi::Table, {}, Schema::KasaHareketi::Tutar},
        {Schema::Vardiya::Table, {}, QString()},
        {Schema::VardiyaSayim::Table, {}, QString()},
        {Schema::Kasiyer::Table, {}, QString()},
        // The products' prices, and the lines of settled accounts: their money is already in the
        // record's Ucret, so they add nothing to the grand total.
        {Schema::Urunler::Table, {}, QString()},
        {Schema::RaporKalem::Table, {}, QString()},
    };
    return tables;
}

const Table* find(const QString& name)
{
    for (const Table& table : all()) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

const TableDef* definition(const QString& name)
{
    if (name == Schema::journalTable().name)
        return &Schema::journalTable();
    for (const QList<TableDef>* tables : {&Schema::tables(), &Schema::shiftTables(), &Schema::productTables()}) {
        for (const TableDef& def : *tables) {
            if (def.name == name)
                return &def;
        }
    }
    return nullptr;
}

// Walks the definition, not table.columns, so the result follows the schema's order however the
// list is written.
QStringList columnsOf(const Table& table, const TableDef& def)
{
    QStringList names;
    for (const ColumnDef& column : def.columns) {
        if (table.columns.isEmpty() || table.columns.contains(column.name))
            names << column.name;
    }
    return names;
}

QString keyColumnOf(const TableDef& def)
{
    for (const ColumnDef& column : def.columns) {
        if (column.type == ColumnType::AutoNumber)
            return column.name;
    }
    return QString();
}

QList<const Table*> present(const QSqlDatabase& connection)
{
    // PostgreSQL is asked through information_schema, limited to the current schema; any other
    // driver is treated as SQLite.
    const bool server = connection.driverName() == QLatin1String("QPSQL");
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    query.prepare(server ? QStringLiteral("select count(*) from information_schema.tables"
                                          " where table_schema = current_schema() and table_name = ?")
                         : QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    QList<const Table*> found;
    for (const Table& table : all()) {
        if (!definition(table.name))
            continue;
        query.addBindValue(table.name);
        if (query.exec() && query.next() && query.value(0).toLongLong() > 0)
            found << &table;
        // Releases the result so the same prepared query can be bound and run for the next table.
        query.finish();
    }
    return found;
}

} // namespace ChainedTables
