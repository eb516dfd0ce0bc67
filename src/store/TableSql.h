#pragma once

#include "ColumnCodec.h"
#include "Schema.h"

#include <QList>
#include <QString>
#include <QVariant>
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
    QString keySelect() const;
    QString keyCondition(const QString& alias = QString()) const;
    void bindKey(QSqlQuery& query, qint64 key) const;
    qint64 readKey(const QVariant& value) const;

    QString columnList() const;
    QString rangeCondition(const QString& alias = QString()) const;
    void bindRange(QSqlQuery& query) const;
    QSqlQuery& prepared(std::unique_ptr<QSqlQuery>& slot, const QString& sql);
    QList<QVariant> readValues(const QSqlQuery& query, int offset) const;

    Database& m_db;
    const TableDef& m_table;
    QString m_key;
    bool m_placeKey = false; // m_key is a server's row place, carried as block * 65536 + item
    int m_rangeColumn = -1;
    RangeBounds m_bounds;
    int m_generation = 0; // the connection the prepared statements below belong to
    std::unique_ptr<QSqlQuery> m_countQuery;
    std::unique_ptr<QSqlQuery> m_pageQuery;
};
