/*
 * Counts and sums the refunds paid out of the drawer, as one total or by period. madeCondition()
 * and madeValues() are a pair: the first holds the placeholders, the second their values in the
 * same order. byPeriod() joins them into a grouped query, and made() is that query with a single
 * group.
 */
#include "RefundSums.h"

#include "ShiftBook.h"
#include "ShiftQuery.h"
#include "ShiftTables.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlQuery>

namespace RefundSums {

namespace {

namespace H = Schema::KasaHareketi;
namespace V = Schema::Vardiya;
using ShiftQuery::q;

} // namespace

bool drawerTablesExist(Database& db)
{
    // A schema version that already includes shifts answers at once; only an older one needs the
    // tables looked up.
    return db.schemaVersion() >= Schema::VersionWithShifts || ShiftTables::exist(db);
}

QString madeCondition()
{
    // A movement lies inside its shift's span, so only the shifts open at some time of the range
    // are read, each through the movements' index by shift: the movements are as many as the sales.
    return QStringLiteral("%1 = ? and %2 >= ? and %2 < ? and %3 in"
                          " (select %4 from %5 where %6 < ? and (%7 is null or %7 >= ?))")
        .arg(q(H::Tur), q(H::Zaman), q(H::Vardiya), q(V::Kod), q(V::Table), q(V::Acilis), q(V::Kapanis));
}

QVariantList madeValues(const QDate& from, const QDate& to)
{
    const QString start = from.toString(Qt::ISODate);
    const QString end = to.addDays(1).toString(Qt::ISODate);
    // The end comes twice, first for the movement's time and then for the shift's opening, and the
    // start returns last for its closing. For 2027-01-04 to 2027-01-05 the start is 2027-01-04 and
    // the end 2027-01-06.
    return {ShiftBook::refundKind(), start, end, end, start};
}

// The key is the first keyLength characters of Zaman, stored as yyyy-MM-dd HH:mm:ss: 10 groups by
// day, 7 by month and 4 by year. Periods without refunds have no entry.
QMap<QString, Refunds> byPeriod(Database& db, const QDate& from, const QDate& to, int keyLength)
{
    QMap<QString, Refunds> periods;
    if (!from.isValid() || !to.isValid() || from > to || !drawerTablesExist(db))
        return periods;
    QSqlQuery query =
        ShiftQuery::run(db,
                        QStringLiteral("select substr(%1, 1, %2), count(*), coalesce(sum(%3), 0)"
                                       " from %4 where %5 group by 1")
                            .arg(q(H::Zaman))
                            .arg(keyLength)
                            .arg(q(H::Tutar), q(H::Table), madeCondition()),
                        madeValues(from, to), QStringLiteral("İadeler okunamadı"));
    while (query.next()) {
        Refunds& period = periods[query.value(0).toString()];
        period.count += query.value(1).toLongLong();
        // Stored negative: money that went out of the drawer.
        period.amount = Money::subtract(period.amount, query.value(2).toLongLong());
    }
    return periods;
}

Refunds made(Database& db, const QDate& from, const QDate& to)
{
    // A key of length 0 is the same empty text for every row, so all refunds fall into one group.
    // With no refunds, value() returns a default Refunds.
    return byPeriod(db, from, to, 0).value(QString());
}

QString refundsText(const Refunds& refunds, const QLocale& locale)
{
    // No refunds gives no text at all, not a line of zeros.
    if (refunds.count == 0)
        return QString();
    return QStringLiteral("İade: %1, %2 TL")
        .arg(locale.toString(refunds.count), Money::amountText(refunds.amount, locale));
}

QString netText(qint64 net, const QLocale& locale)
{
    return QStringLiteral("Net: %1 TL").arg(Money::amountText(net, locale));
}

} // namespace RefundSums
