#pragma once

#include "ReportTotals.h"
#include "store/Schema.h"

#include <QSqlQuery>

class Database;

// The totals statement, prepared once for a connection and run for each range the report applies.
class ReportTotalsQuery
{
public:
    explicit ReportTotalsQuery(Database& db);

    // Tarih on or after from and before the day after to, bound as values. An invalid date or from
    // after to gives zero totals. The refunds made on those days come with them. Raises
    // KorvelantError when the database refuses the statement.
    ReportTotals select(const QDate& from, const QDate& to);

    // The statement's text, for the benchmark's direct run through the sqlite3 library.
    static QString sql(Schema::Engine engine = Schema::Engine::SQLite);

private:
    Database& m_db;
    QSqlQuery m_query;
    bool m_prepared = false;
};
