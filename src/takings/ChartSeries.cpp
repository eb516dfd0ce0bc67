/*
 * Sums the takings of a date range into one bucket per day or per month. select() lays out the
 * buckets first and then fills them from two queries, matching rows to buckets by the text of the
 * period. The key cut out in SQL and the one formatted in select() must therefore keep the same
 * form. A period without records keeps its bucket, so the series has no gaps.
 */
#include "ChartSeries.h"

#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace ChartSeries {

// Both end days count, so the 1st to the 31st is 31 days. A range of exactly LongestDailyRange
// days is still daily.
Step stepFor(const QDate& from, const QDate& to)
{
    return from.daysTo(to) + 1 > LongestDailyRange ? Step::Month : Step::Day;
}

QString sql(Step step)
{
    // Tarih is text, so its first ten characters give yyyy-MM-dd and its first seven yyyy-MM.
    const int keyLength = step == Step::Day ? 10 : 7;
    return QStringLiteral("SELECT substr(\"Tarih\", 1, %1) AS period, coalesce(sum(\"Ucret\"), 0),"
                          " coalesce(sum(\"Alinan\"), 0), coalesce(sum(\"Kalan\"), 0), count(*)"
                          " FROM \"Rapor\" WHERE \"Tarih\" >= ? AND \"Tarih\" < ?"
                          " GROUP BY period ORDER BY period")
        .arg(keyLength);
}

// Takes the period from the account each line belongs to. It is kept apart from sql() because a
// join there would repeat the account's amounts for each line: a fee of 40 with three lines would
// add up to 120.
QString productsSql(Step step)
{
    const int keyLength = step == Step::Day ? 10 : 7;
    return QStringLiteral("SELECT substr(r.\"Tarih\", 1, %1) AS period, coalesce(sum(k.\"Tutar\"), 0)"
                          " FROM \"RaporKalem\" k JOIN \"Rapor\" r ON r.\"Kod\" = k.\"Rapor\""
                          " WHERE r.\"Tarih\" >= ? AND r.\"Tarih\" < ?"
                          " GROUP BY period ORDER BY period")
        .arg(keyLength);
}

QList<Bucket> select(Database& db, const QDate& from, const QDate& to)
{
    QList<Bucket> buckets;
    if (!from.isValid() || !to.isValid() || from > to)
        return buckets;
    const Step step = stepFor(from, to);
    // Months are stepped from the 1st: from 20 January to 5 March, steps from the 20th would miss
    // March. The query still starts at from, so the first month holds only its part of the range.
    const QDate first = step == Step::Day ? from : QDate(from.year(), from.month(), 1);
    QHash<QString, qsizetype> index;
    for (QDate day = first; day <= to; day = step == Step::Day ? day.addDays(1) : day.addMonths(1)) {
        index.insert(
            day.toString(step == Step::Day ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM")),
            buckets.size());
        buckets.append(Bucket{day});
    }

    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    // A server's sums are wider than 64 bits; read them exactly.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(sql(step)))
        throw KorvelantError(
            QStringLiteral("Grafik verisi hazırlanamadı (%1): %2").arg(db.path(), query.lastError().text()));
    query.addBindValue(from.toString(Qt::ISODate));
    // The bound is the day after the last one and is itself excluded, so a Tarih on the last day
    // that also carries a time is still counted.
    query.addBindValue(to.addDays(1).toString(Qt::ISODate));
    if (!query.exec())
        throw KorvelantError(
            QStringLiteral("Grafik verisi okunamadı (%1): %2").arg(db.path(), query.lastError().text()));
    while (query.next()) {
        const auto it = index.constFind(query.value(0).toString());
        if (it == index.constEnd())
            continue; // a Tarih that is no date of the range's form
        Bucket& bucket = buckets[*it];
        bucket.fee = query.value(1).toLongLong();
        bucket.received = query.value(2).toLongLong();
        bucket.owed = query.value(3).toLongLong();
        bucket.count = query.value(4).toLongLong();
    }
    // next() returns false at the end and on an error alike; without this check a broken read
    // would pass for a short result.
    if (query.lastError().isValid())
        throw KorvelantError(
            QStringLiteral("Grafik verisi okunamadı (%1): %2").arg(db.path(), query.lastError().text()));
    query.finish();

    QSqlQuery products(db.connection());
    products.setForwardOnly(true);
    products.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!products.prepare(productsSql(step)))
        throw KorvelantError(QStringLiteral("Grafik verisi hazırlanamadı (%1): %2")
                                 .arg(db.path(), products.lastError().text()));
    products.addBindValue(from.toString(Qt::ISODate));
    products.addBindValue(to.addDays(1).toString(Qt::ISODate));
    if (!products.exec())
        throw KorvelantError(
            QStringLiteral("Grafik verisi okunamadı (%1): %2").arg(db.path(), products.lastError().text()));
    while (products.next()) {
        const auto it = index.constFind(products.value(0).toString());
        if (it != index.constEnd())
            buckets[*it].products = products.value(1).toLongLong();
    }
    if (products.lastError().isValid())
        throw KorvelantError(
            QStringLiteral("Grafik verisi okunamadı (%1): %2").arg(db.path(), products.lastError().text()));
    return buckets;
}

} // namespace ChartSeries
