#include "ReportTotalsQuery.h"

#include "RefundSums.h"
#include "ReportTotals.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlError>

using namespace Schema;

QString ReportTotalsQuery::sql(Schema::Engine engine, bool withRefunds)
{
    // sum() raises an error past the 64-bit range instead of wrapping; a server sums into a wider
    // number, so the cast back raises there.
    const QString sum = engine == Engine::PostgreSQL ? QStringLiteral("coalesce(sum(%1), 0)::bigint")
                                                     : QStringLiteral("coalesce(sum(%1), 0)");
    // The refunds of the same days in the same statement, each figure a subquery the engine runs
    // once: one row, one step.
    QString refunds;
    if (withRefunds) {
        const QString from = QStringLiteral(" FROM %1 WHERE %2)")
                                 .arg(quotedName(KasaHareketi::Table), RefundSums::madeCondition());
        refunds = QStringLiteral(", (SELECT count(*)") + from + QStringLiteral(", (SELECT ") +
                  sum.arg(quotedName(KasaHareketi::Tutar)) + from;
    }
    // The amounts themselves, in ten-thousandths: a total is the exact sum of what its rows show.
    // NULL is skipped, as an empty value counts 0.
    return QStringLiteral("SELECT count(*), %1, %2, %3%4 FROM %5 WHERE %6 >= ? AND %6 < ?")
        .arg(sum.arg(quotedName(Rapor::Ucret)), sum.arg(quotedName(Rapor::Alinan)),
             sum.arg(quotedName(Rapor::Kalan)), refunds, quotedName(Rapor::Table), quotedName(Rapor::Tarih));
}

QVariantList ReportTotalsQuery::values(const QDate& from, const QDate& to, bool withRefunds)
{
    QVariantList values;
    if (withRefunds)
        values << RefundSums::madeValues(from, to) << RefundSums::madeValues(from, to);
    values << from.toString(Qt::ISODate) << to.addDays(1).toString(Qt::ISODate);
    return values;
}

ReportTotalsQuery::ReportTotalsQuery(Database& db) : m_db(db), m_query(db.connection())
{
    m_query.setForwardOnly(true);
}

ReportTotals ReportTotalsQuery::select(const QDate& from, const QDate& to)
{
    ReportTotals totals;
    if (!from.isValid() || !to.isValid() || from > to)
        return totals;
    // The drawer's tables, once there, stay; a file without them may get them by its migration.
    if (!m_withRefunds && RefundSums::drawerTablesExist(m_db)) {
        m_withRefunds = true;
        m_prepared = false;
    }
    if (!m_prepared) {
        if (!m_query.prepare(sql(m_db.engine(), m_withRefunds)))
            throw KorvelantError(QStringLiteral("Rapor toplamları hazırlanamadı (%1): %2")
                                     .arg(m_db.path(), m_query.lastError().text()));
        m_prepared = true;
    }
    const QVariantList bound = values(from, to, m_withRefunds);
    for (int i = 0; i < bound.size(); ++i)
        m_query.bindValue(i, bound.at(i));
    if (!m_query.exec() || !m_query.next()) {
        const QString error = m_query.lastError().text();
        m_query.finish();
        if (error.contains(QLatin1String("integer overflow")))
            throw KorvelantError(ReportTotals::overflowMessage());
        throw KorvelantError(QStringLiteral("Rapor toplamları okunamadı (%1): %2").arg(m_db.path(), error));
    }
    totals.count = m_query.value(0).toLongLong();
    totals.fee = m_query.value(1).toLongLong();
    totals.received = m_query.value(2).toLongLong();
    totals.owed = m_query.value(3).toLongLong();
    if (m_withRefunds) {
        totals.refunds = m_query.value(4).toLongLong();
        // Stored negative: money that went out of the drawer.
        totals.refunded = Money::subtract(0, m_query.value(5).toLongLong());
    }
    // Ends the read, so the statement holds no snapshot between reports.
    m_query.finish();
    return totals;
}
