#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class QSqlDatabase;
struct TableDef;

// The tables whose every insert, change and deletion the ledger chains, in the order an older
// database's records are chained when it gains the ledger. A table is chained only where the
// database holds it.
namespace ChainedTables {

struct Table
{
    QString name;
    // The columns chained, in the table's order; empty for all of them.
    QStringList columns;
    // The column whose amounts add up to the grand total; empty when the table carries none.
    QString amount;
};

const QList<Table>& all();
// The chained table of that name; nullptr when it is not chained.
const Table* find(const QString& name);

// The table's definition in the schema; nullptr when this build does not know it.
const TableDef* definition(const QString& name);
// The chained columns of the table, in its order.
QStringList columnsOf(const Table& table, const TableDef& def);
// The column that keys the table's records; empty for a table of one record (the settings).
QString keyColumnOf(const TableDef& def);

// Those of the chained tables the database holds.
QList<const Table*> present(const QSqlDatabase& connection);

} // namespace ChainedTables
