#pragma once

#include <QList>
#include <QString>

// The one description of the five tables, shared by the program, the database tool and the tests.
enum class ColumnType
{
    AutoNumber,
    Text,
    Currency,
    Integer,
    DateTime,
    Boolean
};

struct ColumnDef
{
    QString name;
    ColumnType type;
    int width = 0;                // Text(n): at most n characters
    bool currencyDisplay = false; // shown in the system currency format
    bool dateOnly = false;        // a Date/Time column that holds the date alone
    QString editMask;             // kept for reference; inputs bound to it follow the date format
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;

    // Index of the column, matched regardless of case; -1 when there is none.
    int indexOf(const QString& column) const;
    const ColumnDef& column(const QString& name) const; // throws KorvelantError when absent
};

namespace Schema {

constexpr int Version = 1; // PRAGMA user_version

const QList<TableDef>& tables();
const TableDef& table(const QString& name); // throws KorvelantError when absent

// The CREATE TABLE statement of the table, by the storage contract.
QString createTableSql(const TableDef& table);

// SQLite's declared type of a column: INTEGER or TEXT.
QString sqlType(ColumnType type);

// A table or column name of the schema in double quotes, for statements. Never used for data.
QString quotedName(const QString& name);

} // namespace Schema
