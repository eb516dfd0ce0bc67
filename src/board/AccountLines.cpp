/*
 * Product lines are read, added and removed here for open accounts, and moved to the report when
 * an account is settled. Every SQL statement goes through one helper that binds the values, runs
 * the connection's kept statement and hands back a guard that finishes it. Adding and removing a
 * line each open their own transaction, while the move to the report opens none and relies on the
 * caller's, so that the report record, its lines and the account's deletion stand or fall
 * together. Amounts are summed and multiplied with the raising Money functions, and the row counts
 * of deletes are checked before the work is allowed to stand.
 */
#include "AccountLines.h"

#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/WriteHook.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Schema;

namespace AccountLines {

namespace {

QString q(const QString& name)
{
    return quotedName(name);
}

// A kept statement of the connection, run with its values; its result is let go when it is done
// with, so its next use starts afresh.
class Kept
{
public:
    explicit Kept(QSqlQuery* query) : m_query(query) {}
    ~Kept() { m_query->finish(); }
    // Not copyable: a second guard on the same query would finish it while the first is still
    // reading rows.
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    bool next() { return m_query->next(); }
    QVariant value(int index) const { return m_query->value(index); }
    int numRowsAffected() const { return m_query->numRowsAffected(); }
    void finish() { m_query->finish(); }

private:
    QSqlQuery* m_query;
};

// Values are bound by position, so their order must be that of the question marks in sql. Both a
// statement that cannot be prepared and one that fails to run raise KorvelantError, with what as
// the start of the matter reported; a returned guard therefore holds a query that has run,
// standing before its first row.
Kept prepared(Database& db, const QString& sql, const QVariantList& values, const QString& what)
{
    QSqlError error;
    QSqlQuery* query = db.keptStatement(sql, error);
    if (!query)
        throw KorvelantError(db.writeFailure(what, error));
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values.at(i));
    if (!query->exec()) {
        // The error is copied first because finish can reset the query's last error. No guard
        // exists yet on this path, so the statement is finished by hand.
        const QSqlError failed = query->lastError();
        query->finish();
        throw KorvelantError(db.writeFailure(what, failed));
    }
    return Kept(query);
}

const QString readFailure = QStringLiteral("Hesabın ürünleri okunamadı");

// Serves both line tables, which share the Kalem column names and differ in table and in link, the
// column holding the owner's key. line.kod is not written: a line moved to the report gets a new
// key there.
void insertLine(Database& db, const QString& table, const QString& link, qint64 owner,
                const ProductLine& line)
{
    namespace K = Kalem;
    // The returned guard is a temporary, so the insert is finished at the end of this statement
    // and is free for the next line.
    prepared(db,
             QStringLiteral("insert into %1 (%2, %3, %4, %5, %6, %7) values (?, ?, ?, ?, ?, ?)")
                 .arg(q(table), q(link), q(K::Urun), q(K::Adet), q(K::Fiyat), q(K::KDV), q(K::Tutar)),
             {owner, line.product, line.quantity, line.unitPrice, line.vatRate, line.amount},
             QStringLiteral("Ürün hesaba yazılamadı"));
}

} // namespace

QList<ProductLine> offeredProducts(Database& db)
{
    namespace P = Urunler;
    Kept query = prepared(db,
                          QStringLiteral("select %1, %2, %3, %4 from %5 where %6 = 1 order by %2")
                              .arg(q(P::Kod), q(P::Ad), q(P::Fiyat), q(P::KDV), q(P::Table), q(P::Aktif)),
                          {}, QStringLiteral("Ürünler okunamadı"));
    QList<ProductLine> products;
    while (query.next()) {
        ProductLine product;
        product.kod = query.value(0).toLongLong();
        product.product = query.value(1).toString();
        product.unitPrice = query.value(2).toLongLong();
        product.vatRate = query.value(3).toInt();
        // quantity keeps its default of 1, so the amount of an offered product equals its unit
        // price. Its kod is the product's key, not that of an account line.
        product.amount = product.unitPrice;
        products.append(product);
    }
    return products;
}

QList<ProductLine> linesOf(Database& db, qint64 hesapKod)
{
    namespace K = HesapKalem;
    Kept query = prepared(db,
                          QStringLiteral("select %1, %2, %3, %4, %5, %6 from %7 where %8 = ? order by %1")
                              .arg(q(K::Kod), q(K::Urun), q(K::Adet), q(K::Fiyat), q(K::KDV), q(K::Tutar),
                                   q(K::Table), q(K::Hesap)),
                          {hesapKod}, readFailure);
    QList<ProductLine> lines;
    while (query.next()) {
        ProductLine line;
        line.kod = query.value(0).toLongLong();
        line.product = query.value(1).toString();
        line.quantity = query.value(2).toLongLong();
        line.unitPrice = query.value(3).toLongLong();
        line.vatRate = query.value(4).toInt();
        line.amount = query.value(5).toLongLong();
        lines.append(line);
    }
    return lines;
}

QHash<qint64, qint64> sumsByAccount(Database& db)
{
    namespace K = HesapKalem;
    // Summed here rather than by the engine, so that no sum ever leaves the range of an amount
    // unnoticed.
    Kept query =
        prepared(db, QStringLiteral("select %1, %2 from %3").arg(q(K::Hesap), q(K::Tutar), q(K::Table)), {},
                 readFailure);
    QHash<qint64, qint64> sums;
    while (query.next()) {
        const qint64 account = query.value(0).toLongLong();
        // An account met for the first time starts from 0, so lines of 125000 and 25000 give
        // 150000. An account without lines gets no entry, and a sum beyond the range of an amount
        // raises.
        sums[account] = Money::add(sums.value(account), query.value(1).toLongLong());
    }
    return sums;
}

qint64 add(Database& db, qint64 hesapKod, const QString& product, qint64 quantity, qint64 unitPrice,
           int vatRate)
{
    if (quantity < 1)
        throw KorvelantError(QStringLiteral("Adet en az 1 olmalı."));
    ProductLine line;
    line.product = product;
    line.quantity = quantity;
    line.unitPrice = unitPrice;
    line.vatRate = vatRate;
    // Worked out before the transaction begins, so an amount out of range raises with nothing
    // written: 3 at 125000 give 375000.
    line.amount = Money::multiply(unitPrice, quantity);
    Transaction transaction(db);
    // The account is looked for under the write lock, so no line is left behind a settle.
    Kept open = prepared(
        db, QStringLiteral("select count(*) from %1 where %2 = ?").arg(q(Hesap::Table), q(Hesap::Kod)),
        {hesapKod}, readFailure);
    if (!open.next() || open.value(0).toLongLong() == 0)
        throw KorvelantError(QStringLiteral("Ürün eklenecek hesap açık değil; kapatılmış olabilir."));
    // Finished here rather than at the end of the scope, so the read is not left active during the
    // insert and the commit.
    open.finish();
    insertLine(db, HesapKalem::Table, HesapKalem::Hesap, hesapKod, line);
    Kept last = prepared(db,
                         QStringLiteral("select max(%1) from %2 where %3 = ?")
                             .arg(q(HesapKalem::Kod), q(HesapKalem::Table), q(HesapKalem::Hesap)),
                         {hesapKod}, readFailure);
    // The new line's key is read back as the highest one among this account's lines, inside the
    // same transaction as the insert.
    const qint64 added = last.next() ? last.value(0).toLongLong() : 0;
    last.finish();
    db.announceChange(HesapKalem::Table);
    transaction.commit();
    return added;
}

void remove(Database& db, qint64 lineKod)
{
    const TableDef& table = Schema::table(HesapKalem::Table);
    Transaction transaction(db);
    // The hooks are offered the delete while the row is still in the table.
    db.offerWrite(WriteHook::Write{table, WriteHook::Kind::Delete, lineKod});
    Kept removed = prepared(
        db, QStringLiteral("delete from %1 where %2 = ?").arg(q(HesapKalem::Table), q(HesapKalem::Kod)),
        {lineKod}, QStringLiteral("Ürün hesaptan silinemedi"));
    // A key that matches no row raises here, before the change is announced or committed.
    if (removed.numRowsAffected() != 1)
        throw KorvelantError(QStringLiteral("Silinecek ürün satırı bulunamadı; hesap kapatılmış olabilir."));
    db.announceChange(HesapKalem::Table);
    transaction.commit();
}

void writeReportLines(Database& db, qint64 raporKod, const QList<ProductLine>& lines)
{
    const TableDef& table = Schema::table(RaporKalem::Table);
    // Asked once for the whole list: when no hook watches inserts into this table, the key of each
    // new line need not be read back.
    const bool watched = db.hooksWatch(table, WriteHook::Kind::Insert);
    for (const ProductLine& line : lines) {
        insertLine(db, RaporKalem::Table, RaporKalem::Rapor, raporKod, line);
        if (!watched)
            continue;
        // The settled lines carry money: the ledger chains each, in the settle's transaction.
        Kept last = prepared(db,
                             QStringLiteral("select max(%1) from %2 where %3 = ?")
                                 .arg(q(RaporKalem::Kod), q(RaporKalem::Table), q(RaporKalem::Rapor)),
                             {raporKod}, readFailure);
        const qint64 added = last.next() ? last.value(0).toLongLong() : 0;
        // The key query is let go before the hooks run, and its next use in the loop starts
        // afresh.
        last.finish();
        db.offerWrite(WriteHook::Write{table, WriteHook::Kind::Insert, added});
    }
}

// Must run inside the caller's transaction: the copies are inserted before the delete is checked,
// and only a rollback takes them back when the counts differ, as when three lines were read but
// four are deleted.
void moveToReport(Database& db, qint64 hesapKod, qint64 raporKod, const QList<ProductLine>& lines)
{
    if (lines.isEmpty())
        return;
    writeReportLines(db, raporKod, lines);
    Kept removed = prepared(
        db, QStringLiteral("delete from %1 where %2 = ?").arg(q(HesapKalem::Table), q(HesapKalem::Hesap)),
        {hesapKod}, QStringLiteral("Hesabın ürünleri rapora taşınamadı"));
    // A line added or removed since they were read would leave the report and the account apart.
    if (removed.numRowsAffected() != lines.size())
        throw KorvelantError(
            QStringLiteral("Hesabın ürünleri kapatma sırasında değişti; hesap kapatılmadı."));
}

} // namespace AccountLines
