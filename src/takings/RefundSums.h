#pragma once

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class Database;

// The money handed back for settled sales ("İade" movements of the drawer), counted by the day the
// refund was made, as the drawer and its shift's Z report count it: a refund made today of last
// week's sale is one of today's.
namespace RefundSums {

struct Refunds
{
    qint64 count = 0;
    qint64 amount = 0; // handed back, as a positive amount in ten-thousandths

    friend bool operator==(const Refunds&, const Refunds&) = default;
};

// The refunds made from..to, both inclusive. None on a database without the drawer's tables, and
// none for an invalid date or from after to.
Refunds made(Database& db, const QDate& from, const QDate& to);

// The same, by the first keyLength characters of the time made ("yyyy-MM-dd" is 10, "yyyy-MM" 7;
// 0 puts all of them under "").
QMap<QString, Refunds> byPeriod(Database& db, const QDate& from, const QDate& to, int keyLength);

// Whether the database holds the drawer's tables, and with them its refunds.
bool drawerTablesExist(Database& db);

// The condition on KasaHareketi that picks the refunds made from..to, and the values it binds, in
// their order.
QString madeCondition();
QVariantList madeValues(const QDate& from, const QDate& to);

// "İade: 1, 10 TL"; empty when there were none.
QString refundsText(const Refunds& refunds, const QLocale& locale = QLocale());
// "Net: 990 TL": what was received less what was handed back.
QString netText(qint64 net, const QLocale& locale = QLocale());

} // namespace RefundSums
