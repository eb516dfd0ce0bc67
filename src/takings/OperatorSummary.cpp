/*
 * Builds one line of figures per operator from two sources: the drawer movements of their shifts
 * and the deletion journal. lines() first creates a line for every operator, keyed by Kod, and the
 * two readers then only add to lines they find there. Drawer rows lead to an operator through the
 * shift, approvals through the Kods they record, and deletions through a short name that may need
 * a shift to settle it. headings(), cells() and amountColumns() lay out the finished lines and
 * share one column order.
 */
#include "OperatorSummary.h"

#include "DeletionJournal.h"
#include "ManagerApproval.h"
#include "OperatorBook.h"
#include "ShiftBook.h"
#include "ShiftQuery.h"
#include "ShiftTables.h"
#include "base/Clock.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QHash>
#include <QSqlQuery>

namespace OperatorSummary {

namespace {

namespace G = Schema::Gunluk;
namespace H = Schema::KasaHareketi;
namespace V = Schema::Vardiya;
namespace R = Schema::Rapor;
using ShiftQuery::q;

const QString readFailure = QStringLiteral("Kasiyer özeti okunamadı");

// The approval of a settle for less; its computed and settled fees make the discount.
QString settleForLess()
{
    return QStringLiteral("Eksik ücretle kapatma");
}

// A server sums into a wider number; the cast back raises past the 64-bit range, as a file does.
QString sum(Database& db, const QString& column)
{
    return db.engine() == Schema::Engine::PostgreSQL
               ? QStringLiteral("coalesce(sum(%1), 0)::bigint").arg(column)
               : QStringLiteral("coalesce(sum(%1), 0)").arg(column);
}

// The stamps of the days from..to: stored as yyyy-MM-dd HH:mm:ss, whole days compare as text.
struct Range
{
    QStringList where;
    QVariantList values;
};

// Conditions and values are appended in step, so the values can be bound in the order of the
// placeholders. An invalid date adds neither. For 2027-01-04 to 2027-01-04 the bounds are >=
// "2027-01-04" and < "2027-01-05", which takes in "2027-01-04 23:59:59" because a longer text
// sorts after its own prefix.
Range range(const QString& column, const QDate& from, const QDate& to)
{
    Range r;
    if (from.isValid()) {
        r.where << QStringLiteral("%1 >= ?").arg(column);
        r.values << from.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (to.isValid()) {
        r.where << QStringLiteral("%1 < ?").arg(column);
        r.values << to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    return r;
}

// The result starts with " and ", so it can only follow a condition that is already in the
// statement; with no conditions the statement stays as it is.
QString andAll(const QStringList& conditions)
{
    return conditions.isEmpty() ? QString()
                                : QStringLiteral(" and ") + conditions.join(QStringLiteral(" and "));
}

void addMoney(qint64& total, qint64 amount)
{
    total = Money::add(total, amount);
}

// Groups the movements by the shift's operator and by kind, giving at most one sale row and one
// refund row per operator. The two kinds are bound before the range's values because their
// placeholders come first.
void readDrawer(Database& db, const QDate& from, const QDate& to, QHash<qint64, Line>& byKod)
{
    const Range r = range(QStringLiteral("h.") + q(H::Zaman), from, to);
    // A sale deleted since is gone from Rapor: it counts among the deletions, not the sales.
    QSqlQuery query = ShiftQuery::run(
        db,
        QStringLiteral("select v.%1, h.%2, count(*), count(r.%3), %4, %5 from %6 h join %7 v on v.%8 = h.%9"
                       " left join %10 r on r.%3 = h.%11 where h.%2 in (?, ?)%12 group by v.%1, h.%2")
            .arg(q(V::Kasiyer), q(H::Tur), q(R::Kod), sum(db, QStringLiteral("r.") + q(R::Ucret)),
                 sum(db, QStringLiteral("h.") + q(H::Tutar)), q(H::Table), q(V::Table), q(V::Kod),
                 q(H::Vardiya), q(R::Table), q(H::Rapor), andAll(r.where)),
        QVariantList{ShiftBook::saleKind(), ShiftBook::refundKind()} + r.values, readFailure);
    while (query.next()) {
        const auto line = byKod.find(query.value(0).toLongLong());
        // A shift whose operator is not among those loaded is passed over, not given a line of its
        // own.
        if (line == byKod.end())
            continue;
        if (query.value(1).toString() == ShiftBook::saleKind()) {
            // count(r.Kod) skips the nulls the left join leaves for deleted sales: of three sale
            // movements with one record deleted, count(*) is 3 and this is 2. The amount is
            // likewise the sum of the records' Ucret, not of the movements' Tutar.
            line->satisAdet += query.value(3).toLongLong();
            addMoney(line->satis, query.value(4).toLongLong());
        } else {
            // Refunds count every movement, with or without a record in Rapor. Their Tutar is
            // negative, so subtracting it from zero turns -50000 into 50000.
            line->iadeAdet += query.value(2).toLongLong();
            addMoney(line->iade, Money::subtract(0, query.value(5).toLongLong()));
        }
    }
}

// The operator a deletion's Yetkili names: the short name the journal writes while shifts are on.
// Where operators share a short name, the one whose shift was open at that moment.
Line* deleter(Database& db, const QHash<QString, QList<qint64>>& byShortName, QHash<qint64, Line>& byKod,
              const QString& yetkili, const QString& zaman)
{
    const QList<qint64> named = byShortName.value(yetkili);
    // A short name held by one operator is accepted without looking at shifts; only a shared one
    // goes through the queries below.
    QList<qint64> found = named;
    if (named.size() > 1) {
        found.clear();
        for (const qint64 kod : named) {
            // A shift covers the moment when it opened at or before it and closed at or after it,
            // or has not closed yet. Both ends are inclusive.
            const QVariant open = ShiftQuery::single(
                db,
                QStringLiteral("select count(*) from %1 where %2 = ? and %3 <= ? and (%4 is null or %4 >= ?)")
                    .arg(q(V::Table), q(V::Kasiyer), q(V::Acilis), q(V::Kapanis)),
                {kod, zaman, zaman}, readFailure);
            if (open.toLongLong() > 0)
                found << kod;
        }
    }
    // No match, or several operators with a shift open at that moment, leaves the deletion with
    // nobody; it is not guessed or shared out.
    if (found.size() != 1)
        return nullptr;
    const auto line = byKod.find(found.first());
    // The pointer leads into byKod and holds only while nothing is inserted there, which is why
    // all the lines are created before the journal is read.
    return line == byKod.end() ? nullptr : &*line;
}

// Makes one pass over the journal. Approvals are added to the lines at once, while deletions are
// set aside until the pass is over.
void readJournal(Database& db, const QDate& from, const QDate& to,
                 const QHash<QString, QList<qint64>>& byShortName, QHash<qint64, Line>& byKod)
{
    const Range r = range(q(G::Zaman), from, to);
    QSqlQuery query = ShiftQuery::run(
        db,
        QStringLiteral("select %1, %2, %3, %4, %5 from %6 where %2 in (?, ?, ?)%7 order by %8")
            .arg(q(G::Zaman), q(G::Tablo), q(G::Yetkili), q(G::Ucret), q(G::Kayit), q(G::Table),
                 andAll(r.where), q(G::Kod)),
        QVariantList{Schema::Rapor::Table, Schema::Hesap::Table, ManagerApproval::journalTable()} + r.values,
        readFailure);
    struct Deletion
    {
        QString zaman;
        QString yetkili;
        bool sale;
        qint64 ucret;
    };
    // Finding who deleted something may run further queries, so the deletions wait here until the
    // journal's own query is finished.
    QList<Deletion> deletions;
    while (query.next()) {
        const QString tablo = query.value(1).toString();
        if (tablo != ManagerApproval::journalTable()) {
            // The flag separates a deleted Rapor record from a deleted open account, the only
            // other table that gets this far.
            deletions << Deletion{query.value(0).toString(), query.value(2).toString(),
                                  tablo == Schema::Rapor::Table, query.value(3).toLongLong()};
            continue;
        }
        const ManagerApproval::Recorded approval = ManagerApproval::read(query.value(4).toString());
        // A Yönetici's own action is traced, not approved: it counts as neither, its amounts still do.
        const bool own = approval.kasiyerKod && *approval.kasiyerKod == approval.yoneticiKod;
        if (!own) {
            // One approval can touch two lines: the manager who gave it and, when a Kod is
            // recorded, the operator who received it. Either is skipped if no longer among the
            // operators.
            if (const auto giver = byKod.find(approval.yoneticiKod); giver != byKod.end())
                ++giver->verilenOnay;
            if (approval.kasiyerKod) {
                if (const auto asker = byKod.find(*approval.kasiyerKod); asker != byKod.end())
                    ++asker->alinanOnay;
            }
        }
        // The discount goes to the operator who settled, not to the approver, and this test stands
        // outside the one above so that a manager's own settle counts too. A computed fee of
        // 1000000 settled for 800000 adds 200000, which is 20 TL. Both fees must be recorded, and
        // the settled one must be the lower.
        if (approval.islem == settleForLess() && approval.kasiyerKod && approval.hesaplanan &&
            approval.ucret && *approval.ucret < *approval.hesaplanan) {
            if (const auto asker = byKod.find(*approval.kasiyerKod); asker != byKod.end())
                addMoney(asker->indirim, Money::subtract(*approval.hesaplanan, *approval.ucret));
        }
    }
    query.finish();
    for (const Deletion& deletion : std::as_const(deletions)) {
        Line* line = deleter(db, byShortName, byKod, deletion.yetkili, deletion.zaman);
        if (!line)
            continue;
        if (deletion.sale) {
            ++line->silinenSatis;
            addMoney(line->silinenTutar, deletion.ucret);
        } else {
            // An open account adds to the count only; its Ucret is not summed anywhere.
            ++line->silinenHesap;
        }
    }
}

} // namespace

// Looks at the figures alone, not at kasiyer, ad or rol, which lines() fills in for everyone. A
// new figure must be added here too, or an inactive operator with nothing else would drop out of
// the summary.
bool Line::isEmpty() const
{
    return satisAdet == 0 && satis == 0 && indirim == 0 && iadeAdet == 0 && iade == 0 && silinenSatis == 0 &&
           silinenTutar == 0 && silinenHesap == 0 && verilenOnay == 0 && alinanOnay == 0;
}

QList<Line> lines(Database& db, const QDate& from, const QDate& to)
{
    // The order of the dates is checked only when both are valid, since an invalid one means an
    // open end.
    if (!ShiftTables::exist(db) || (from.isValid() && to.isValid() && from > to))
        return {};
    const QList<OperatorBook::Operator> operators = OperatorBook(db, Clock::instance()).operators();
    QHash<qint64, Line> byKod;
    QHash<QString, QList<qint64>> byShortName;
    for (const OperatorBook::Operator& o : operators) {
        Line line;
        line.kasiyer = o.kod;
        line.ad = o.ad;
        line.rol = o.rol;
        byKod.insert(o.kod, line);
        // Operators with the same short name gather under one key, which deleter() later has to
        // tell apart.
        byShortName[o.kisaAd] << o.kod;
    }
    readDrawer(db, from, to, byKod);
    // The journal may not exist yet; the deletions, approvals and discounts then stay at zero and
    // the drawer's figures still show.
    if (DeletionJournal::exists(db.connection()))
        readJournal(db, from, to, byShortName, byKod);
    QList<Line> all;
    // Walking the operators again, not the hash, keeps their order, because a QHash has none. An
    // active operator appears even with all zeros; an inactive one needs at least one figure.
    for (const OperatorBook::Operator& o : operators) {
        const Line& line = byKod[o.kod];
        if (o.aktif || !line.isEmpty())
            all << line;
    }
    return all;
}

QStringList headings()
{
    return {QStringLiteral("Kasiyer"),       QStringLiteral("Rol"),
            QStringLiteral("Satış"),         QStringLiteral("Satış Tutarı"),
            QStringLiteral("İndirim"),       QStringLiteral("İade"),
            QStringLiteral("İade Tutarı"),   QStringLiteral("Silinen Satış"),
            QStringLiteral("Silinen Tutar"), QStringLiteral("Silinen Açık Hesap"),
            QStringLiteral("Verdiği Onay"),  QStringLiteral("Aldığı Onay")};
}

// The texts must stay in the order of headings(), as nothing but position ties the two together.
QStringList cells(const Line& line, const QLocale& locale)
{
    auto count = [&](qint64 n) { return locale.toString(n); };
    auto amount = [&](qint64 units) { return Money::amountText(units, locale); };
    return {line.ad,
            line.rol,
            count(line.satisAdet),
            amount(line.satis),
            amount(line.indirim),
            count(line.iadeAdet),
            amount(line.iade),
            count(line.silinenSatis),
            amount(line.silinenTutar),
            count(line.silinenHesap),
            count(line.verilenOnay),
            count(line.alinanOnay)};
}

// Positions count from zero: 3 is Satış Tutarı, 4 İndirim, 6 İade Tutarı and 8 Silinen Tutar.
// Moving a column means changing this list as well.
QList<int> amountColumns()
{
    return {3, 4, 6, 8};
}

} // namespace OperatorSummary
