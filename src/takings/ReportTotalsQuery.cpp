#include "ReportTotalsQuery.h"

#include "RefundSums.h"
#include "ReportTotals.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlError>

using namespace Schema;

QString ReportTotalsQuery::sql(Schema::Engine engine)
{
    // sum() raises an error past the 64-bit range instead of wrapping; a server sums into a wider
    // number, so the cast back raises there.
    const QString sum = engine == Engine::PostgreSQL ? QStringLiteral("coalesce(sum(%1), 0)::bigint")
                                                     : QStringLiteral("coalesce(sum(%1), 0)");
    // The amounts themselves, in ten-thousandths: a total is the exact sum of what its rows show.
    // NULL is skipped, as an empty value counts 0.
    return QStringLiteral("SELECT count(*), %1, %2, %3 FROM %4 WHERE %5 >= ? AND %5 < ?")
        .arg(sum.arg(quotedName(Rapor::Ucret)), sum.arg(quotedName(Rapor::Alinan)),
             sum.arg(quotedName(Rapor::Kalan)), quotedName(Rapor::Table), quotedName(Rapor::Tarih));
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
    if (!m_prepared) {
        if (!m_query.prepare(sql(m_db.engine())))
            throw KorvelantError(QStringLiteral("Rapor toplamları hazırlanamadı (%1): %2")
                                     .arg(m_db.path(), m_query.lastError().text()));
        m_prepared = true;
    }
    m_query.bindValue(0, from.toString(Qt::ISODate));
    m_query.bindValue(1, to.addDays(1).toString(Qt::ISODate));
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
    // Ends the read, so the statement holds no snapshot between reports.
    m_query.finish();
    const RefundSums::Refunds refunds = RefundSums::made(m_db, from, to);
    totals.refunds = refunds.count;
    totals.refunded = refunds.amount;
    return totals;
}
