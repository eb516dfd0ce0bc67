/*
 * Deletes the product lines of an account when the account's own deletion or discard is offered as
 * a write. watches picks those writes; written finds the account's Kod, offers a Delete for each
 * line and then removes the lines in one statement. It opens no transaction, so its work stands or
 * falls with the caller's.
 */
#include "OpenLinesHook.h"

#include "ShiftQuery.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QList>

using ShiftQuery::q;

namespace {

// A file before the products, which the program has not brought up yet, has no lines to take.
bool hasLines(Database& db)
{
    if (db.schemaVersion() >= Schema::VersionWithProducts)
        return true;
    const QString sql =
        db.isServer()
            ? QStringLiteral("select count(*) from information_schema.tables where table_schema = "
                             "current_schema() and table_name = ?")
            : QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?");
    return ShiftQuery::single(db, sql, {Schema::HesapKalem::Table},
                              QStringLiteral("Hesabın ürünleri okunamadı"))
               .toLongLong() > 0;
}

} // namespace

bool OpenLinesHook::watches(const TableDef& table, Kind kind) const
{
    return (kind == Kind::Delete || kind == Kind::Discard) && table.name == Schema::Hesap::Table;
}

void OpenLinesHook::written(Database& db, const Write& write)
{
    namespace K = Schema::HesapKalem;
    if (!hasLines(db))
        return;
    // The write names its row by rowId, while the lines point at the account's Kod, so one is
    // turned into the other first.
    const std::optional<qint64> account = ShiftQuery::kodOfRow(db, write.table, write.rowId);
    if (!account)
        return;
    const QString what = QStringLiteral("Hesabın ürünleri silinemedi");
    // The keys are collected and the query closed at the end of this block, before anything is
    // written to the table it reads.
    QList<qint64> lines;
    {
        QSqlQuery query = ShiftQuery::run(db,
                                          QStringLiteral("select %1 from %2 where %3 = ? order by %1")
                                              .arg(q(K::Kod), q(K::Table), q(K::Hesap)),
                                          {*account}, what);
        while (query.next())
            lines << query.value(0).toLongLong();
    }
    if (lines.isEmpty())
        return;
    // Offering these deletes cannot bring control back into this hook, since watches accepts only
    // the account table.
    const TableDef& table = Schema::table(K::Table);
    // Each line is journaled before it goes, as a line the operator removes is.
    for (const qint64 line : std::as_const(lines))
        db.offerWrite(WriteHook::Write{table, WriteHook::Kind::Delete, line});
    ShiftQuery::run(db, QStringLiteral("delete from %1 where %2 = ?").arg(q(K::Table), q(K::Hesap)),
                    {*account}, what);
    db.announceChange(K::Table);
}
