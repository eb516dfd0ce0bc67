#pragma once

#include "ColumnCodec.h"
#include "Schema.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class Database;
class QSqlQuery;

// One record as the table holds it: the key the statements find it by, and every column's value in
// the stored form.
struct StoredRecord
{
    qint64 key = 0;
    QList<QVariant> values;
};

// Every statement a dataset sends to its table, with every value bound, and the one way a driver's
// error becomes a KorvelantError. Records are found by their key and delivered in key order; a
// range's records by the range's column, then by key.
class TableSql
{
public:
    TableSql(Database& db, const TableDef& table);
    ~TableSql();
    TableSql(const TableSql&) = delete;
    TableSql& operator=(const TableSql&) = delete;

    QList<StoredRecord> selectAll();
    qint64 countAll();
    std::optional<QList<QVariant>> select(qint64 key);
    // Writes every column the program may set; returns the new record's key.
    qint64 insert(const QList<QVariant>& values);
    // Returns the number of records changed: 0 when the record is no longer there, or, given the
    // values it was read with, when another counter has changed it since. The key may change with
    // the write (a server's table without an AutoNumber); key then holds the new one.
    int update(qint64& key, const QList<QVariant>& values, const QList<QVariant>* before = nullptr);
    int remove(qint64 key);

    // The range the range statements below select; its statements are prepared once.
    void setRange(int column, const RangeBounds& bounds);
    qint64 countInRange();
    QList<StoredRecord> selectInRange(int offset, int limit);
    // The record's index in the range's order; -1 when it is not in the range.
    int positionInRange(qint64 key);

    [[noreturn]] void fail(const QSqlQuery& query) const;

    // What finds and orders the table's records in a statement: the file's row id, or on a server
    // the AutoNumber column (a table without one: its row's place, which moves when it is written).
    static QString keyColumn(const Database& db, const TableDef& table);
    // "key = ?" for a statement, and the value to bind for a record's key.
    static QString keyCondition(const Database& db, const TableDef& table);
    static QVariant keyValue(const Database& db, const TableDef& table, qint64 key);
    // Whether records are known by their place on the server, which every write moves.
    bool keyedByPlace() const { return m_placeKey; }

private:
    // Each statement is prepared once on the connection and executed again with new values: a
    // fresh one would be parsed again on the file and prepared, executed and freed on a server.
    enum Statement
    {
        SelectAllStatement,
        CountAllStatement,
        SelectStatement,
        InsertStatement,
        UpdateStatement,
        UpdateUnchangedStatement,
        RemoveStatement,
        RangeCountStatement,
        RangePageStatement,
        RangePositionStatement,
        StatementCount
    };

    QString keySelect() const;
    // The columns a select reads: the key first unless it is one of the table's own columns.
    QString selectList() const;
    StoredRecord readRecord(const QSqlQuery& query) const;
    QString keyCondition(const QString& alias = QString()) const;
    void bindKey(QSqlQuery& query, qint64 key) const;
    qint64 readKey(const QVariant& value) const;

    QString columnList() const;
    QString rangeCondition(const QString& alias = QString()) const;
    void bindRange(QSqlQuery& query) const;
    QSqlQuery& prepared(Statement statement, const std::function<QString()>& sql);
    void dropStatements();
    QList<QVariant> readValues(const QSqlQuery& query, int offset) const;

    Database& m_db;
    const TableDef& m_table;
    QString m_key;
    bool m_placeKey = false; // m_key is a server's row place, carried as block * 65536 + item
    int m_keyIndex = -1;     // the column that holds the key, when a column does
    int m_rangeColumn = -1;
    RangeBounds m_bounds;
    int m_generation = 0; // the connection the prepared statements below belong to
    std::array<std::unique_ptr<QSqlQuery>, StatementCount> m_statements;
};
