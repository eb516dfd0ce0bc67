#include "AccountChangeTrace.h"
#include "DeletionJournal.h"
#include "ManagerApproval.h"
#include "RefundSums.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

// What the report's journal panel and the summary count of a range: the deletions, and beside
// them the approvals, the changes to open accounts and the refunds.
namespace DeletionJournal {

namespace {

namespace G = Schema::Gunluk;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

void add(Deletions& into, const Deletions& more)
{
    into.sales += more.sales;
    into.fee = Money::add(into.fee, more.fee);
    into.openAccounts += more.openAccounts;
    into.approvals += more.approvals;
    into.accountChanges += more.accountChanges;
    into.refunds += more.refunds;
    into.refunded = Money::add(into.refunded, more.refunded);
}

} // namespace

QMap<QString, Deletions> deletionsByPeriod(Database& db, const QDate& from, const QDate& to, int keyLength)
{
    QMap<QString, Deletions> periods;
    if (!from.isValid() || !to.isValid() || from > to)
        return periods;
    // Refunds are the drawer's, whether or not a journal exists.
    const QMap<QString, RefundSums::Refunds> refunds = RefundSums::byPeriod(db, from, to, keyLength);
    for (auto it = refunds.cbegin(); it != refunds.cend(); ++it) {
        periods[it.key()].refunds = it.value().count;
        periods[it.key()].refunded = it.value().amount;
    }
    if (!exists(db.connection()))
        return periods;
    const QString start = from.toString(Qt::ISODate);
    const QString end = to.addDays(1).toString(Qt::ISODate);
    auto failure = [&](const QSqlQuery& query) {
        return KorvelantError(
            QStringLiteral("Silme günlüğü okunamadı (%1): %2").arg(db.path(), query.lastError().text()));
    };
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    // By when the record was deleted, not by the day of the sale: a sale of last month deleted
    // today is one of today's deletions.
    query.prepare(QStringLiteral("select substr(%1, 1, %2), %3, count(*), coalesce(sum(%4), 0) from %5"
                                 " where %3 in (?, ?, ?) and %1 >= ? and %1 < ? group by 1, 2")
                      .arg(q(G::Zaman))
                      .arg(keyLength)
                      .arg(q(G::Tablo), q(G::Ucret), q(tableName())));
    query.addBindValue(Schema::Rapor::Table);
    query.addBindValue(Schema::Hesap::Table);
    query.addBindValue(AccountChangeTrace::journalTable());
    query.addBindValue(start);
    query.addBindValue(end);
    if (!query.exec())
        throw failure(query);
    while (query.next()) {
        Deletions& period = periods[query.value(0).toString()];
        const QString tablo = query.value(1).toString();
        const qint64 count = query.value(2).toLongLong();
        if (tablo == Schema::Rapor::Table) {
            period.sales += count;
            period.fee = Money::add(period.fee, query.value(3).toLongLong());
        } else if (tablo == Schema::Hesap::Table) {
            period.openAccounts += count;
        } else {
            period.accountChanges += count;
        }
    }
    query.finish();

    // A Yönetici's own guarded action is traced with an approval record naming the Yönetici as both
    // who approved and who asked: it is no approval, so each record is read. They are few.
    query.prepare(QStringLiteral("select substr(%1, 1, %2), %3 from %4 where %5 = ? and %1 >= ? and %1 < ?")
                      .arg(q(G::Zaman))
                      .arg(keyLength)
                      .arg(q(G::Kayit), q(tableName()), q(G::Tablo)));
    query.addBindValue(ManagerApproval::journalTable());
    query.addBindValue(start);
    query.addBindValue(end);
    if (!query.exec())
        throw failure(query);
    while (query.next()) {
        const ManagerApproval::Recorded approval = ManagerApproval::read(query.value(1).toString());
        if (approval.kasiyerKod && *approval.kasiyerKod == approval.yoneticiKod)
            continue;
        ++periods[query.value(0).toString()].approvals;
    }
    return periods;
}

Deletions deletions(Database& db, const QDate& from, const QDate& to)
{
    Deletions all;
    const QMap<QString, Deletions> periods = deletionsByPeriod(db, from, to, 0);
    for (const Deletions& period : periods)
        add(all, period);
    return all;
}

Deletions& operator+=(Deletions& into, const Deletions& more)
{
    add(into, more);
    return into;
}

QString deletionsText(const Deletions& deleted, const QLocale& locale)
{
    QStringList parts;
    if (deleted.sales > 0)
        parts << QStringLiteral("%1 satış, %2 TL")
                     .arg(locale.toString(deleted.sales), Money::amountText(deleted.fee, locale));
    if (deleted.openAccounts > 0)
        parts << QStringLiteral("%1 açık hesap").arg(locale.toString(deleted.openAccounts));
    // What was approved, changed or handed back is no deletion: it follows apart.
    QStringList others;
    if (deleted.approvals > 0)
        others << QStringLiteral("%1 onay").arg(locale.toString(deleted.approvals));
    if (deleted.accountChanges > 0)
        others << QStringLiteral("%1 hesap değişikliği").arg(locale.toString(deleted.accountChanges));
    if (deleted.refunds > 0)
        others << QStringLiteral("%1 iade, %2 TL")
                      .arg(locale.toString(deleted.refunds), Money::amountText(deleted.refunded, locale));
    const QString separator = QStringLiteral(" · ");
    if (parts.isEmpty())
        return others.join(separator);
    const QString text = QStringLiteral("Silinen: ") + parts.join(separator);
    if (others.isEmpty())
        return text;
    return text + QStringLiteral("; ayrıca ") + others.join(separator);
}

} // namespace DeletionJournal
