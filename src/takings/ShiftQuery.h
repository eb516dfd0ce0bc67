#pragma once

#include "store/WriteHook.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class Database;
struct TableDef;

// The statements of the operators and shifts: prepared, values bound, and a failure raised with the
// cause in plain words.
namespace ShiftQuery {

// Runs sql with values on db's connection; raises KorvelantError starting with what on failure.
QSqlQuery run(Database& db, const QString& sql, const QVariantList& values, const QString& what);
// The first column of the first row, or an invalid QVariant when there is none.
QVariant single(Database& db, const QString& sql, const QVariantList& values, const QString& what);

// Offers the write of the record with this Kod to the database's write hooks (the ledger chains
// it), inside the caller's transaction; a hook that raises refuses the write.
void offer(Database& db, const QString& table, WriteHook::Kind kind, qint64 kod);

// The Kod of the record a write hook was offered, by its row id; nullopt when it is gone.
std::optional<qint64> kodOfRow(Database& db, const TableDef& table, qint64 rowId);

// A table or column name in double quotes.
QString q(const QString& name);

// Date/Time as stored: yyyy-MM-dd HH:mm:ss.
QString stamp(const QDateTime& when);
QDateTime fromStamp(const QVariant& stored);

} // namespace ShiftQuery
