/*
 * Checks writes to the Kasiyer table and refuses one by throwing a KorvelantError whose text names
 * the broken rule. watches() picks the table and the kinds of write, and written() finds the row's
 * Kod and tests it. A deletion is tested against the shifts and the remaining managers; any other
 * write is tested on the row as it now reads in the database, then against the other operators.
 * The two counting helpers leave out the row being judged, so its own role never props up the
 * rule.
 */
#include "OperatorRules.h"

#include "OperatorBook.h"
#include "ShiftQuery.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QLocale>
#include <QSqlQuery>

namespace K = Schema::Kasiyer;
namespace V = Schema::Vardiya;
using ShiftQuery::q;

namespace {

const QString readFailure = QStringLiteral("Kasiyerler okunamadı");

// Leaving out the given Kod makes the count the same whether or not that row is still in the
// table.
qint64 managers(Database& db, qint64 without)
{
    return ShiftQuery::single(db,
                              QStringLiteral("select count(*) from %1 where %2 = ? and %3 <> ?")
                                  .arg(q(K::Table), q(K::Rol), q(K::Kod)),
                              {OperatorBook::roleName(OperatorBook::Role::Manager), without}, readFailure)
        .toLongLong();
}

qint64 operators(Database& db, qint64 without)
{
    return ShiftQuery::single(
               db, QStringLiteral("select count(*) from %1 where %2 <> ?").arg(q(K::Table), q(K::Kod)),
               {without}, readFailure)
        .toLongLong();
}

} // namespace

bool OperatorRules::watches(const TableDef& table, Kind kind) const
{
    return table.name == K::Table && kind != Kind::Move;
}

void OperatorRules::written(Database& db, const Write& write)
{
    const std::optional<qint64> kod = ShiftQuery::kodOfRow(db, write.table, write.rowId);
    if (!kod)
        return;
    if (write.kind == Kind::Delete) {
        // Two columns of a shift can name an operator, Kasiyer and Kapatan, and a single match in
        // either one blocks the deletion.
        if (ShiftQuery::single(db,
                               QStringLiteral("select count(*) from %1 where %2 = ? or %3 = ?")
                                   .arg(q(V::Table), q(V::Kasiyer), q(V::Kapatan)),
                               {*kod, *kod}, readFailure)
                .toLongLong() > 0)
            throw KorvelantError(
                QStringLiteral("Vardiyası olan bir kasiyer silinemez; Aktif işaretini kaldırın."));
        // Deleting the last remaining operator passes, since an empty table needs no manager. With
        // one manager and one cashier, deleting the manager leaves operators 1 and managers 0,
        // which is refused.
        if (operators(db, *kod) > 0 && managers(db, *kod) == 0)
            throw KorvelantError(QStringLiteral("Kasiyerlerden en az biri Yönetici olmalı."));
        return;
    }
    QSqlQuery row = ShiftQuery::run(
        db,
        QStringLiteral("select %1, %2 from %3 where %4 = ?").arg(q(K::Ad), q(K::Rol), q(K::Table), q(K::Kod)),
        {*kod}, readFailure);
    if (!row.next())
        return;
    const QString ad = row.value(0).toString();
    const QString rol = row.value(1).toString();
    row.finish();
    // The blank test trims but the length test does not, so spaces at the ends count towards the
    // 50.
    if (ad.trimmed().isEmpty() || ad.size() > 50)
        throw KorvelantError(QStringLiteral("Kasiyerin adı 1 ile 50 harf arasında olmalı."));
    if (rol != OperatorBook::roleName(OperatorBook::Role::Manager) &&
        rol != OperatorBook::roleName(OperatorBook::Role::Cashier))
        throw KorvelantError(QStringLiteral("Rol \"Yönetici\" ya da \"Kasiyer\" olmalı."));
    // Names compare as Turkish lowers them, which SQL's lower() does not know.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QSqlQuery others = ShiftQuery::run(
        db, QStringLiteral("select %1 from %2 where %3 <> ?").arg(q(K::Ad), q(K::Table), q(K::Kod)), {*kod},
        readFailure);
    while (others.next()) {
        if (turkish.toLower(others.value(0).toString().trimmed()) == turkish.toLower(ad.trimmed()))
            throw KorvelantError(QStringLiteral("\"%1\" adında bir kasiyer zaten var.").arg(ad.trimmed()));
    }
    others.finish();
    // A row that is itself a manager satisfies the rule without a query. For a cashier with no
    // other manager, the count of other operators only chooses the message.
    if (rol != OperatorBook::roleName(OperatorBook::Role::Manager) && managers(db, *kod) == 0)
        throw KorvelantError(operators(db, *kod) == 0
                                 ? QStringLiteral("İlk kasiyer bir Yönetici olmalı.")
                                 : QStringLiteral("Kasiyerlerden en az biri Yönetici olmalı."));
}
