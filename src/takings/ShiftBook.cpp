/*
 * Keeps the cash drawer's shifts: opening, movements of money, refunds, the closing count and the
 * reports read back from them. A shift is open while its Kapanis is NULL, and money is recorded
 * only against the open shift of this object's drawer. Each movement is a KasaHareketi row, and
 * figures derives the expected cash from those rows, which close then stores beside the counted
 * cash. Writers insert the row, offer its key to the write hook and announce the table, while the
 * static readers work for a shift of any drawer.
 */
#include "ShiftBook.h"

#include "ShiftQuery.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlQuery>

namespace V = Schema::Vardiya;
namespace H = Schema::KasaHareketi;
namespace S = Schema::VardiyaSayim;
namespace K = Schema::Kasiyer;
using ShiftQuery::q;

namespace {

const QString readFailure = QStringLiteral("Vardiyalar okunamadı");
const QString writeFailure = QStringLiteral("Vardiya kaydedilemedi");
// Shifts are opened and closed one at a time across counters.
constexpr qint64 shiftLock = 0x56617264;

// fromRow reads these columns by position, so both must change together. The left join keeps a
// shift whose cashier has no Kasiyer row; its name is then empty.
QString shiftSelect()
{
    return QStringLiteral("select v.%1, v.%2, v.%3, k.%4, v.%5, v.%6, v.%7, v.%8, v.%9, v.%10, v.%11 from %12 v"
                          " left join %13 k on k.%14 = v.%3")
        .arg(q(V::Kod), q(V::Kasa), q(V::Kasiyer), q(K::Ad), q(V::Acilis), q(V::Kapanis), q(V::AcilisKasasi),
             q(V::Beklenen), q(V::Sayilan), q(V::Fark), q(V::Kapatan), q(V::Table), q(K::Table), q(K::Kod));
}

// Keeps NULL apart from 0: open() leaves the expected, counted and difference columns unset, and
// only close() fills them.
std::optional<qint64> optionalMoney(const QSqlQuery& query, int i)
{
    if (query.isNull(i))
        return std::nullopt;
    return query.value(i).toLongLong();
}

// Expects the column order of shiftSelect. For a shift still open, kapatan is NULL and reads as 0.
ShiftBook::Shift fromRow(const QSqlQuery& query)
{
    ShiftBook::Shift s;
    s.kod = query.value(0).toLongLong();
    s.kasa = query.value(1).toString();
    s.kasiyer = query.value(2).toLongLong();
    s.kasiyerAd = query.value(3).toString();
    s.acilis = ShiftQuery::fromStamp(query.value(4));
    s.kapanis = ShiftQuery::fromStamp(query.value(5));
    s.acilisKasasi = query.value(6).toLongLong();
    s.beklenen = optionalMoney(query, 7);
    s.sayilan = optionalMoney(query, 8);
    s.fark = optionalMoney(query, 9);
    s.kapatan = query.value(10).toLongLong();
    return s;
}

// The condition must use the alias v and one ? for each value. When several shifts match, the one
// with the lowest Kod is taken.
std::optional<ShiftBook::Shift> firstShift(Database& db, const QString& where, const QVariantList& values)
{
    QSqlQuery query = ShiftQuery::run(db, shiftSelect() + QStringLiteral(" where ") + where +
                                              QStringLiteral(" order by v.%1").arg(q(V::Kod)),
                                      values, readFailure);
    if (!query.next())
        return std::nullopt;
    return fromRow(query);
}

// Checks only; the text is measured trimmed but not changed, so callers trim it again when they
// store it. The amount must be positive here because the caller decides the sign by the kind of
// movement.
void requireAmount(qint64 tutar, const QString& aciklama)
{
    if (tutar <= 0)
        throw KorvelantError(QStringLiteral("Tutar sıfırdan büyük olmalı."));
    if (aciklama.trimmed().isEmpty())
        throw KorvelantError(QStringLiteral("Açıklama yazılmalı."));
    if (aciklama.trimmed().size() > 100)
        throw KorvelantError(QStringLiteral("Açıklama en çok 100 harf olabilir."));
}

} // namespace

ShiftBook::ShiftBook(Database& db, const QString& drawer, const Clock& clock)
    : m_db(db), m_drawer(drawer), m_clock(clock)
{
}

// Looks at this drawer alone; another drawer may have its own shift open at the same time.
std::optional<ShiftBook::Shift> ShiftBook::openShift() const
{
    return firstShift(m_db, QStringLiteral("v.%1 = ? and v.%2 is null").arg(q(V::Kasa), q(V::Kapanis)), {m_drawer});
}

ShiftBook::Shift ShiftBook::requireOpen() const
{
    const std::optional<Shift> open = openShift();
    if (!open)
        throw KorvelantError(noShiftMessage());
    return *open;
}

// Two rules hold for a new shift: the drawer has no open one, and neither does the cashier, at
// whichever drawer. The opening cash may be zero.
ShiftBook::Shift ShiftBook::open(qint64 kasiyer, qint64 acilisKasasi)
{
    if (acilisKasasi < 0 || !Money::fits(acilisKasasi))
        throw KorvelantError(QStringLiteral("Açılış kasası sıfır ya da daha büyük olmalı."));
    Transaction transaction(m_db);
    // Taken before both checks and held through the insert; otherwise two counters could each find
    // no open shift and both add one.
    m_db.lockUntilCommit(shiftLock);
    if (const std::optional<Shift> open = openShift())
        throw KorvelantError(
            QStringLiteral("Bu kasada %1 numaralı vardiya zaten açık (%2).").arg(open->kod).arg(open->kasiyerAd));
    // Not limited to this drawer, unlike openShift, since a cashier may hold one open shift in
    // all.
    if (const std::optional<Shift> other =
            firstShift(m_db, QStringLiteral("v.%1 = ? and v.%2 is null").arg(q(V::Kasiyer), q(V::Kapanis)), {kasiyer}))
        throw KorvelantError(QStringLiteral("%1 \"%2\" kasasında açık bir vardiyada (%3 numaralı); önce o vardiya "
                                            "kapatılmalı.")
                                 .arg(other->kasiyerAd, other->kasa)
                                 .arg(other->kod));
    QSqlQuery query = ShiftQuery::run(m_db,
                                      QStringLiteral("insert into %1 (%2, %3, %4, %5) values (?, ?, ?, ?) returning %6")
                                          .arg(q(V::Table), q(V::Kasa), q(V::Kasiyer), q(V::Acilis),
                                               q(V::AcilisKasasi), q(V::Kod)),
                                      {m_drawer, kasiyer, ShiftQuery::stamp(m_clock.now()), acilisKasasi},
                                      writeFailure);
    // The insert returns the key of the new row. It is read and the query finished before the key
    // is passed on and the transaction committed.
    const qint64 kod = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    ShiftQuery::offer(m_db, V::Table, WriteHook::Kind::Insert, kod);
    m_db.announceChange(V::Table);
    transaction.commit();
    // Read back rather than assembled here, so that the result carries the cashier's name from the
    // join.
    return *shift(m_db, kod);
}

// The common insert for every kind of movement. It stores the amount with the sign it is given,
// checks nothing and opens no transaction, so the caller has to do both. An empty text and a rapor
// of 0 are stored as NULL, which keeps "no sale" distinct from a key.
void ShiftBook::addMovement(qint64 vardiya, const QString& tur, qint64 tutar, const QString& aciklama, qint64 rapor)
{
    QSqlQuery query = ShiftQuery::run(
        m_db,
        QStringLiteral("insert into %1 (%2, %3, %4, %5, %6, %7) values (?, ?, ?, ?, ?, ?) returning %8")
            .arg(q(H::Table), q(H::Vardiya), q(H::Zaman), q(H::Tur), q(H::Tutar), q(H::Aciklama), q(H::Rapor),
                 q(H::Kod)),
                    {vardiya, ShiftQuery::stamp(m_clock.now()), tur, tutar,
                     aciklama.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(aciklama),
                     rapor ? QVariant(rapor) : QVariant(QMetaType::fromType<qlonglong>())},
                    QStringLiteral("Kasa hareketi kaydedilemedi"));
    const qint64 kod = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    ShiftQuery::offer(m_db, H::Table, WriteHook::Kind::Insert, kod);
    m_db.announceChange(H::Table);
}

// Pay-ins and pay-outs are both stored as positive amounts; only the kind tells them apart, and
// figures subtracts the pay-outs. Neither belongs to a sale, hence the 0 for rapor.
void ShiftBook::cashMovement(const QString& tur, qint64 tutar, const QString& aciklama)
{
    requireAmount(tutar, aciklama);
    Transaction transaction(m_db);
    addMovement(requireOpen().kod, tur, tutar, aciklama.trimmed(), 0);
    transaction.commit();
}

void ShiftBook::payIn(qint64 tutar, const QString& aciklama)
{
    cashMovement(payInKind(), tutar, aciklama);
}

void ShiftBook::payOut(qint64 tutar, const QString& aciklama)
{
    cashMovement(payOutKind(), tutar, aciklama);
}

// Records what a sale left in the drawer. It opens and commits no transaction itself, unlike
// cashMovement and refund. With 500000 received and a remainder of -80000 the movement is 420000;
// a positive remainder is still owed, so min() makes it 0 and the received amount stands.
void ShiftBook::recordSale(qint64 raporKod)
{
    namespace R = Schema::Rapor;
    const Shift open = requireOpen();
    QSqlQuery query = ShiftQuery::run(
        m_db, QStringLiteral("select %1, %2 from %3 where %4 = ?").arg(q(R::Alinan), q(R::Kalan), q(R::Table), q(R::Kod)),
        {raporKod}, readFailure);
    if (!query.next())
        throw KorvelantError(QStringLiteral("Satış kasaya yazılamadı: %1 numaralı kayıt yok.").arg(raporKod));
    const qint64 received = query.value(0).toLongLong();
    const qint64 remaining = query.value(1).toLongLong();
    query.finish();
    // A negative remainder is the change handed back.
    addMovement(open.kod, saleKind(), Money::add(received, std::min<qint64>(remaining, 0)), QString(), raporKod);
}

// What can still be handed back for a sale, in ten-thousandths and never below zero. If 420000
// stayed in the drawer and one refund of 120000 was made, 300000 is left.
qint64 ShiftBook::refundable(Database& db, qint64 raporKod)
{
    namespace R = Schema::Rapor;
    QSqlQuery query = ShiftQuery::run(
        db, QStringLiteral("select %1, %2 from %3 where %4 = ?").arg(q(R::Alinan), q(R::Kalan), q(R::Table), q(R::Kod)),
        {raporKod}, readFailure);
    if (!query.next())
        throw KorvelantError(QStringLiteral("İade yapılmadı: %1 numaralı satış yok.").arg(raporKod));
    // What stayed in the drawer: the amount received less any change handed back.
    const qint64 kept = Money::add(query.value(0).toLongLong(), std::min<qint64>(query.value(1).toLongLong(), 0));
    query.finish();
    // Refunds are stored negative, so their sum is negated into a positive amount. The condition
    // names no shift, so refunds made in earlier shifts or at other drawers count too.
    const qint64 refunded = Money::subtract(
        0, ShiftQuery::single(db,
                              QStringLiteral("select coalesce(sum(%1), 0) from %2 where %3 = ? and %4 = ?")
                                  .arg(q(H::Tutar), q(H::Table), q(H::Rapor), q(H::Tur)),
                              {raporKod, refundKind()}, readFailure)
               .toLongLong());
    return std::max<qint64>(0, Money::subtract(kept, refunded));
}

// The refund goes to the shift open at this drawer now, which need not be the one that made the
// sale. A sale may be refunded in several parts until refundable reaches zero.
void ShiftBook::refund(qint64 raporKod, qint64 tutar, const QString& neden)
{
    requireAmount(tutar, neden);
    Transaction transaction(m_db);
    // Under the drawer's lock: two refunds of one sale at two counters never both pass the bound.
    m_db.lockUntilCommit(shiftLock);
    const Shift open = requireOpen();
    // Read after the lock is held, so that a refund another counter has just committed is already
    // in the sum.
    const qint64 left = refundable(m_db, raporKod);
    if (tutar > left)
        throw KorvelantError(QStringLiteral("İade yapılmadı: bu satış için en çok %1 TL iade edilebilir.")
                                 .arg(Money::amountText(left, Money::turkish())));
    // The amount is negated here; refundable and figures both rely on finding refunds below zero.
    addMovement(open.kod, refundKind(), Money::subtract(0, tutar), neden.trimmed(), raporKod);
    transaction.commit();
}

// Adds up the count, stores its lines, works out the expected cash and writes both totals into the
// shift. Setting Kapanis is what closes it: from then on openShift no longer finds it. An empty
// count is accepted and counts as 0.
ShiftBook::Shift ShiftBook::close(qint64 kapatan, const QList<CountLine>& count)
{
    qint64 counted = 0;
    for (const CountLine& line : count) {
        if (line.adet < 0)
            throw KorvelantError(QStringLiteral("Sayılan adet eksi olamaz."));
        // The face value times the number of pieces: three notes of 2000000 add 6000000, which is
        // 600 TL.
        counted = Money::add(counted, line.deger * line.adet);
    }
    Transaction transaction(m_db);
    m_db.lockUntilCommit(shiftLock);
    const Shift open = requireOpen();
    for (const CountLine& line : count) {
        // Denominations with no pieces add nothing to the total and get no row, so count() later
        // returns only those present.
        if (line.adet == 0)
            continue;
        QSqlQuery added = ShiftQuery::run(m_db,
                                          QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, ?) returning %5")
                                              .arg(q(S::Table), q(S::Vardiya), q(S::Deger), q(S::Adet), q(S::Kod)),
                                          {open.kod, line.deger, line.adet}, writeFailure);
        const qint64 kod = added.next() ? added.value(0).toLongLong() : 0;
        added.finish();
        ShiftQuery::offer(m_db, S::Table, WriteHook::Kind::Insert, kod);
    }
    // Derived from the opening cash and the movements alone, so it does not depend on the count
    // just stored.
    const qint64 expected = figures(m_db, open.kod).beklenen;
    // The difference is counted less expected: 4990000 counted against 5000000 expected gives
    // -10000, a drawer 1 TL short.
    ShiftQuery::run(m_db,
                    QStringLiteral("update %1 set %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? where %7 = ?")
                        .arg(q(V::Table), q(V::Kapanis), q(V::Beklenen), q(V::Sayilan), q(V::Fark), q(V::Kapatan),
                             q(V::Kod)),
                    {ShiftQuery::stamp(m_clock.now()), expected, counted, Money::subtract(counted, expected),
                     kapatan, open.kod},
                    writeFailure);
    ShiftQuery::offer(m_db, V::Table, WriteHook::Kind::Update, open.kod);
    m_db.announceChange(V::Table);
    transaction.commit();
    return *shift(m_db, open.kod);
}

// Face values in ten-thousandths of a lira, largest first: 2000000 is 200 TL and 100 is 1 kuruş.
QList<qint64> ShiftBook::denominations()
{
    return {2000000, 1000000, 500000, 200000, 100000, 50000, 10000, 5000, 2500, 1000, 500, 100};
}

// A kuruş is 100 ten-thousandths, so 5000 gives "50 kuruş", while 50000 gives "5 TL". Integer
// division drops any remainder.
QString ShiftBook::denominationName(qint64 deger)
{
    if (deger >= Money::Scale)
        return QStringLiteral("%1 TL").arg(deger / Money::Scale);
    return QStringLiteral("%1 kuruş").arg(deger / 100);
}

std::optional<ShiftBook::Shift> ShiftBook::shift(Database& db, qint64 kod)
{
    return firstShift(db, QStringLiteral("v.%1 = ?").arg(q(V::Kod)), {kod});
}

// Selects by the opening time, so a shift that runs past midnight belongs to the day it began. An
// invalid date leaves that end of the range open, and two invalid dates give every shift.
QList<ShiftBook::Shift> ShiftBook::shifts(Database& db, const QDate& from, const QDate& to)
{
    // Acilis is stored as yyyy-MM-dd HH:mm:ss, so whole days compare as text.
    QStringList where{QStringLiteral("1 = 1")};
    QVariantList values;
    if (from.isValid()) {
        where << QStringLiteral("v.%1 >= ?").arg(q(V::Acilis));
        values << from.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (to.isValid()) {
        where << QStringLiteral("v.%1 < ?").arg(q(V::Acilis));
        // Exclusive, so that the whole last day counts: for 2024-03-31 the bound is 2024-04-01,
        // which "2024-03-31 23:59:59" sorts before.
        values << to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    QSqlQuery query = ShiftQuery::run(
        db, shiftSelect() + QStringLiteral(" where ") + where.join(QStringLiteral(" and ")) +
                QStringLiteral(" order by v.%1").arg(q(V::Kod)),
        values, readFailure);
    QList<Shift> all;
    while (query.next())
        all << fromRow(query);
    return all;
}

// Recomputed from the movements on each call, for open and closed shifts alike; the expected cash
// stored by close is not consulted. Raises KorvelantError when there is no such shift.
ShiftBook::Figures ShiftBook::figures(Database& db, qint64 kod)
{
    const std::optional<Shift> s = shift(db, kod);
    if (!s)
        throw KorvelantError(QStringLiteral("%1 numaralı vardiya yok.").arg(kod));
    Figures f;
    QSqlQuery query = ShiftQuery::run(db,
                                      QStringLiteral("select %1, count(*), sum(%2) from %3 where %4 = ? group by %1")
                                          .arg(q(H::Tur), q(H::Tutar), q(H::Table), q(H::Vardiya)),
                                      {kod}, readFailure);
    // One row per kind of movement. A kind without movements has no row and leaves its figures as
    // they were initialised.
    while (query.next()) {
        const QString tur = query.value(0).toString();
        const qint64 sum = query.value(2).toLongLong();
        if (tur == saleKind()) {
            f.satisAdet = query.value(1).toLongLong();
            f.satis = sum;
        } else if (tur == payInKind()) {
            f.giris = sum;
        } else if (tur == payOutKind()) {
            f.cikis = sum;
        } else if (tur == refundKind()) {
            f.iadeAdet = query.value(1).toLongLong();
            // Turned positive, so that the sum below subtracts it just as it does the pay-outs,
            // which are stored positive.
            f.iade = Money::subtract(0, sum);
        }
    }
    // Opening cash plus sales and pay-ins, less pay-outs and refunds: 1000000 + 4200000 + 500000 -
    // 300000 - 120000 = 5280000.
    f.beklenen = Money::subtract(
        Money::subtract(Money::add(Money::add(s->acilisKasasi, f.satis), f.giris), f.cikis), f.iade);
    return f;
}

// In the order of their keys, with amounts signed as stored: refunds negative, pay-outs positive.
// A movement without a sale reads 0 for its rapor.
QList<ShiftBook::Movement> ShiftBook::movements(Database& db, qint64 kod)
{
    QSqlQuery query = ShiftQuery::run(db,
                                      QStringLiteral("select %1, %2, %3, %4, %5 from %6 where %7 = ? order by %8")
                                          .arg(q(H::Zaman), q(H::Tur), q(H::Tutar), q(H::Aciklama), q(H::Rapor),
                                               q(H::Table), q(H::Vardiya), q(H::Kod)),
                                      {kod}, readFailure);
    QList<Movement> all;
    while (query.next())
        all << Movement{ShiftQuery::fromStamp(query.value(0)), query.value(1).toString(), query.value(2).toLongLong(),
                        query.value(3).toString(), query.value(4).toLongLong()};
    return all;
}

// The lines stored by close, highest face value first. A shift not yet closed has none.
QList<ShiftBook::CountLine> ShiftBook::count(Database& db, qint64 kod)
{
    QSqlQuery query = ShiftQuery::run(db,
                                      QStringLiteral("select %1, %2 from %3 where %4 = ? order by %1 desc")
                                          .arg(q(S::Deger), q(S::Adet), q(S::Table), q(S::Vardiya)),
                                      {kod}, readFailure);
    QList<CountLine> all;
    while (query.next())
        all << CountLine{query.value(0).toLongLong(), query.value(1).toLongLong()};
    return all;
}

// Refunds carry the key of the sale too and may lie in a later shift, so the condition on the kind
// is needed to find the shift that took the money.
std::optional<ShiftBook::Shift> ShiftBook::shiftOfSale(Database& db, qint64 raporKod)
{
    const QVariant vardiya = ShiftQuery::single(
        db, QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?").arg(q(H::Vardiya), q(H::Table), q(H::Rapor), q(H::Tur)),
        {raporKod, saleKind()}, readFailure);
    if (!vardiya.isValid())
        return std::nullopt;
    return shift(db, vardiya.toLongLong());
}
