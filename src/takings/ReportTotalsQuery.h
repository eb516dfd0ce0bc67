#pragma once

#include "ReportTotals.h"
#include "store/Schema.h"

#include <QSqlQuery>
#include <QVariantList>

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

    // The statement's text, for the benchmark's direct run through the sqlite3 library, with the
    // refunds of the same days on a database with the drawer's tables; and the values it binds, in
    // their order.
    static QString sql(Schema::Engine engine = Schema::Engine::SQLite, bool withRefunds = true);
    static QVariantList values(const QDate& from, const QDate& to, bool withRefunds = true);

private:
    Database& m_db;
    QSqlQuery m_query;
    bool m_prepared = false;
    bool m_withRefunds = false;
};
