/*
 * Reads the products sold in a range of days, already summed by the database per name and VAT
 * rate. sql() builds the statement for the engine, and select() binds the dates and copies each
 * group into a ProductLine. The totals and the VAT are then worked out from those lines by
 * ProductSums.
 */
#include "ProductTakings.h"

#include "ReportTotals.h"
#include "base/KorvelantError.h"
#include "store/Database.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Schema;

QString ProductTakings::sql(Schema::Engine engine)
{
    // A server sums bigints into a wider number; the cast back raises past the 64-bit range, as
    // the file's sum() does.
    const QString sum =
        engine == Engine::PostgreSQL ? QStringLiteral("sum(k.%1)::bigint") : QStringLiteral("sum(k.%1)");
    // The smallest line Kod in each group sets the order, so a product stands where its first line
    // does. The same name at two VAT rates gives two entries.
    return QStringLiteral("SELECT k.%1, k.%2, %3, %4 FROM %5 k JOIN %6 r ON r.%7 = k.%8 "
                          "WHERE r.%9 >= ? AND r.%9 < ? GROUP BY k.%1, k.%2 ORDER BY min(k.%10)")
        .arg(quotedName(RaporKalem::Urun), quotedName(RaporKalem::KDV), sum.arg(quotedName(RaporKalem::Adet)),
             sum.arg(quotedName(RaporKalem::Tutar)), quotedName(RaporKalem::Table), quotedName(Rapor::Table),
             quotedName(Rapor::Kod), quotedName(RaporKalem::Rapor), quotedName(Rapor::Tarih),
             quotedName(RaporKalem::Kod));
}

ProductTakings ProductTakings::select(Database& db, const QDate& from, const QDate& to)
{
    ProductTakings takings;
    if (!from.isValid() || !to.isValid() || from > to)
        return takings;
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql(db.engine())))
        throw KorvelantError(
            QStringLiteral("Satılan ürünler okunamadı (%1): %2").arg(db.path(), query.lastError().text()));
    query.addBindValue(from.toString(Qt::ISODate));
    // Binding the next day as an exclusive bound takes in every time on the last day.
    query.addBindValue(to.addDays(1).toString(Qt::ISODate));
    if (!query.exec()) {
        const QString error = query.lastError().text();
        // The engines report a sum that is too large in different words, SQLite as "integer
        // overflow" and PostgreSQL as "out of range". Both become the message the report totals
        // use.
        if (error.contains(QLatin1String("integer overflow")) ||
            error.contains(QLatin1String("out of range")))
            throw KorvelantError(ReportTotals::overflowMessage());
        throw KorvelantError(QStringLiteral("Satılan ürünler okunamadı (%1): %2").arg(db.path(), error));
    }
    while (query.next()) {
        ProductLine line;
        line.product = query.value(0).toString();
        line.vatRate = query.value(1).toInt();
        line.quantity = query.value(2).toLongLong();
        // A group can merge lines sold at different prices, so there is no single unit price to
        // give.
        line.unitPrice = 0;
        line.amount = query.value(3).toLongLong();
        takings.products.append(line);
    }
    query.finish();
    return takings;
}
