#include "ReportTotals.h"

#include "Database.h"
#include "Dataset.h"
#include "KorvelantError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A Currency column as a whole number in SQL integer arithmetic: '/' truncates toward zero and '%'
// keeps the dividend's sign, so the remainder decides the step away from zero; an exact half steps
// only from an odd quotient. NULL stays NULL, which sum() skips, as an empty value counts 0.
QString wholeNumber(const QString& column)
{
    return QStringLiteral("(%1 / 10000 + CASE WHEN abs(%1 % 10000) > 5000"
                          " OR (abs(%1 % 10000) = 5000 AND (%1 / 10000) % 2 <> 0)"
                          " THEN (CASE WHEN %1 < 0 THEN -1 ELSE 1 END) ELSE 0 END)")
        .arg(column);
}

QString totalsSql()
{
    return QStringLiteral("SELECT count(*), coalesce(sum(%1), 0), coalesce(sum(%2), 0), coalesce(sum(%3), 0)"
                          " FROM Rapor WHERE Tarih >= :from AND Tarih < :next")
        .arg(wholeNumber(QStringLiteral("Ucret")), wholeNumber(QStringLiteral("Alinan")),
             wholeNumber(QStringLiteral("Kalan")));
}

} // namespace

ReportTotals ReportTotals::select(Database& db, const QDate& from, const QDate& to)
{
    ReportTotals totals;
    if (!from.isValid() || !to.isValid() || from > to)
        return totals;

    static const QString sql = totalsSql();
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw KorvelantError(
            QStringLiteral("Rapor toplamları hazırlanamadı: %1").arg(query.lastError().text()));
    query.bindValue(QStringLiteral(":from"), from.toString(Qt::ISODate));
    query.bindValue(QStringLiteral(":next"), to.addDays(1).toString(Qt::ISODate));
    if (!query.exec() || !query.next())
        throw KorvelantError(QStringLiteral("Rapor toplamları okunamadı: %1").arg(query.lastError().text()));
    totals.count = query.value(0).toLongLong();
    totals.fee = query.value(1).toLongLong();
    totals.received = query.value(2).toLongLong();
    totals.owed = query.value(3).toLongLong();
    return totals;
}

ReportTotals ReportTotals::walk(Dataset& dataset)
{
    ReportTotals totals;
    Field ucret = dataset.field(QStringLiteral("Ucret"));
    Field alinan = dataset.field(QStringLiteral("Alinan"));
    Field kalan = dataset.field(QStringLiteral("Kalan"));
    dataset.first();
    while (!dataset.eof()) {
        ++totals.count;
        totals.fee += ucret.asInteger();
        totals.received += alinan.asInteger();
        totals.owed += kalan.asInteger();
        dataset.next();
    }
    return totals;
}
