/*
 * Keeps the operators' rows: reading them, adding, changing a PIN, disabling and signing in. Reads
 * share one column list and one row decoder. add, setPin and disable join the caller's transaction
 * or open one, change the row, offer the write, announce the change and commit only what they
 * opened. signIn differs: it has its own transaction, because a wrong PIN must be committed before
 * the exception that reports it.
 */
#include "OperatorBook.h"

#include "PinHash.h"
#include "ShiftQuery.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace K = Schema::Kasiyer;
using ShiftQuery::q;

namespace {

const QString readFailure = QStringLiteral("Kasiyerler okunamadı");
const QString writeFailure = QStringLiteral("Kasiyer kaydedilemedi");

// The order here is the order of the indexes 0 to 7 in fromRow; change both together.
QString columns()
{
    return QStringList{q(K::Kod), q(K::Ad), q(K::KisaAd), q(K::Rol), q(K::Pin), q(K::Aktif), q(K::Hatali), q(K::Kilit)}
        .join(QStringLiteral(", "));
}

OperatorBook::Operator fromRow(const QSqlQuery& query)
{
    OperatorBook::Operator o;
    o.kod = query.value(0).toLongLong();
    o.ad = query.value(1).toString();
    o.kisaAd = query.value(2).toString();
    o.rol = query.value(3).toString();
    // Only whether a PIN exists leaves this function; signIn reads the stored hash by itself.
    o.hasPin = !query.value(4).toString().isEmpty();
    o.aktif = query.value(5).toLongLong() != 0;
    o.wrongPins = query.value(6).toInt();
    o.lockedUntil = ShiftQuery::fromStamp(query.value(7));
    return o;
}

} // namespace

// These texts are what the Rol column holds and what ManagerApproval compares with, so a changed
// wording would no longer match the rows already stored.
QString OperatorBook::roleName(Role role)
{
    return role == Role::Manager ? QStringLiteral("Yönetici") : QStringLiteral("Kasiyer");
}

OperatorBook::OperatorBook(Database& db, const Clock& clock) : m_db(db), m_clock(clock) {}

QList<OperatorBook::Operator> OperatorBook::operators() const
{
    QSqlQuery query = ShiftQuery::run(m_db, QStringLiteral("select %1 from %2").arg(columns(), q(K::Table)), {},
                                      readFailure);
    QList<Operator> all;
    while (query.next())
        all << fromRow(query);
    // By name as Turkish sorts it, which SQL's order by does not know.
    const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    std::sort(all.begin(), all.end(),
              [&](const Operator& a, const Operator& b) { return locale.toLower(a.ad) < locale.toLower(b.ad); });
    return all;
}

QList<OperatorBook::Operator> OperatorBook::activeOperators() const
{
    QList<Operator> active;
    for (const Operator& o : operators()) {
        if (o.aktif)
            active << o;
    }
    return active;
}

std::optional<OperatorBook::Operator> OperatorBook::find(const QString& ad) const
{
    const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    const QString wanted = locale.toLower(ad.trimmed());
    for (const Operator& o : operators()) {
        if (locale.toLower(o.ad) == wanted)
            return o;
    }
    return std::nullopt;
}

std::optional<OperatorBook::Operator> OperatorBook::byKod(qint64 kod) const
{
    QSqlQuery query = ShiftQuery::run(
        m_db, QStringLiteral("select %1 from %2 where %3 = ?").arg(columns(), q(K::Table), q(K::Kod)), {kod},
        readFailure);
    if (!query.next())
        return std::nullopt;
    return fromRow(query);
}

bool OperatorBook::shiftsOn() const
{
    return ShiftQuery::single(m_db, QStringLiteral("select count(*) from %1 where %2 = 1").arg(q(K::Table), q(K::Aktif)),
                              {}, readFailure)
               .toLongLong() > 0;
}

OperatorBook::Operator OperatorBook::required(const QString& ad) const
{
    const std::optional<Operator> found = find(ad);
    if (!found)
        throw KorvelantError(QStringLiteral("\"%1\" adında bir kasiyer yok.").arg(ad));
    return *found;
}

qint64 OperatorBook::add(const QString& ad, Role role, const QString& kisaAd, const QString& pin)
{
    const QString name = ad.trimmed();
    if (name.isEmpty() || name.size() > 50)
        throw KorvelantError(QStringLiteral("Kasiyerin adı 1 ile 50 harf arasında olmalı."));
    // A missing short name is cut from the name, "Başkasiyer Akşam" giving "Başkasiyer"; one that
    // was typed in and is longer than 10 is refused, not cut.
    const QString shortName = kisaAd.trimmed().isEmpty() ? name.left(10) : kisaAd.trimmed();
    if (shortName.size() > 10)
        throw KorvelantError(QStringLiteral("Kısa ad en çok 10 harf olabilir."));
    const QString hashed = PinHash::hash(pin); // before the write lock: it takes its time
    // Stays empty when the caller already has a transaction open; the commit is then the caller's.
    std::optional<Transaction> transaction;
    if (!m_db.inTransaction())
        transaction.emplace(m_db);
    // Taken before the two checks below: otherwise two counters could both find the name free, or
    // the book empty, and both insert.
    m_db.lockUntilCommit(0x4b617369); // one operator added at a time across counters
    if (find(name))
        throw KorvelantError(QStringLiteral("\"%1\" adında bir kasiyer zaten var.").arg(name));
    // Disabled operators count here, so a cashier can be added once any row exists.
    if (role != Role::Manager && operators().isEmpty())
        throw KorvelantError(QStringLiteral("İlk kasiyer bir Yönetici olmalı."));
    QSqlQuery query = ShiftQuery::run(
        m_db,
        QStringLiteral("insert into %1 (%2, %3, %4, %5, %6, %7) values (?, ?, ?, ?, 1, 0) returning %8")
            .arg(q(K::Table), q(K::Ad), q(K::KisaAd), q(K::Rol), q(K::Pin), q(K::Aktif), q(K::Hatali), q(K::Kod)),
        {name, shortName, roleName(role), hashed}, writeFailure);
    const qint64 kod = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    ShiftQuery::offer(m_db, K::Table, WriteHook::Kind::Insert, kod);
    m_db.announceChange(K::Table);
    if (transaction)
        transaction->commit();
    return kod;
}

// The new PIN also clears the wrong count and the lock, so a locked operator can sign in with it
// at once.
void OperatorBook::setPin(const QString& ad, const QString& pin)
{
    const Operator o = required(ad);
    const QString hashed = PinHash::hash(pin);
    std::optional<Transaction> transaction;
    if (!m_db.inTransaction())
        transaction.emplace(m_db);
    ShiftQuery::run(m_db,
                    QStringLiteral("update %1 set %2 = ?, %3 = 0, %4 = null where %5 = ?")
                        .arg(q(K::Table), q(K::Pin), q(K::Hatali), q(K::Kilit), q(K::Kod)),
                    {hashed, o.kod}, writeFailure);
    ShiftQuery::offer(m_db, K::Table, WriteHook::Kind::Update, o.kod);
    m_db.announceChange(K::Table);
    if (transaction)
        transaction->commit();
}

// The row stays with Aktif 0: signIn refuses the operator, but add still treats the name as taken.
void OperatorBook::disable(const QString& ad)
{
    const Operator o = required(ad);
    std::optional<Transaction> transaction;
    if (!m_db.inTransaction())
        transaction.emplace(m_db);
    ShiftQuery::run(m_db, QStringLiteral("update %1 set %2 = 0 where %3 = ?").arg(q(K::Table), q(K::Aktif), q(K::Kod)),
                    {o.kod}, writeFailure);
    ShiftQuery::offer(m_db, K::Table, WriteHook::Kind::Update, o.kod);
    m_db.announceChange(K::Table);
    if (transaction)
        transaction->commit();
}

// Refuses an inactive or locked operator first, then checks the PIN, then writes the outcome under
// a lock. Returns the operator on success and raises KorvelantError otherwise.
OperatorBook::Operator OperatorBook::signIn(qint64 kod, const QString& pin)
{
    std::optional<Operator> found = byKod(kod);
    if (!found || !found->aktif)
        throw KorvelantError(QStringLiteral("Bu kasiyer etkin değil."));
    const QDateTime now = m_clock.now();
    // Comes before the PIN check, so even the right PIN is refused while the lock runs. At exactly
    // lockedUntil a try is allowed again, which agrees with the <= in lockOver below.
    if (found->lockedUntil.isValid() && found->lockedUntil > now)
        throw KorvelantError(QStringLiteral("%1 kilitli; %2 sonra yeniden deneyin.")
                                 .arg(found->ad, Clock::timeText(found->lockedUntil)));
    const QString stored = ShiftQuery::single(m_db,
                                              QStringLiteral("select %1 from %2 where %3 = ?")
                                                  .arg(q(K::Pin), q(K::Table), q(K::Kod)),
                                              {kod}, readFailure)
                               .toString();
    // Compared before the transaction opens, so the database lock is not held meanwhile.
    const bool right = PinHash::verify(stored, pin);

    Transaction transaction(m_db);
    // The operator's Kod is added to the number add uses, so sign-ins of different operators do
    // not wait for each other.
    m_db.lockUntilCommit(0x4b617369 + kod);
    if (right) {
        // The count starts afresh; a record with nothing to reset is not written (nor chained).
        const QSqlQuery reset = ShiftQuery::run(
            m_db,
            QStringLiteral("update %1 set %2 = 0, %3 = null where %4 = ? and (%2 <> 0 or %3 is not null)")
                .arg(q(K::Table), q(K::Hatali), q(K::Kilit), q(K::Kod)),
            {kod}, writeFailure);
        if (reset.numRowsAffected() > 0)
            ShiftQuery::offer(m_db, K::Table, WriteHook::Kind::Update, kod);
        transaction.commit();
        // found was read before the reset, so its fields are brought in line with the row.
        found->wrongPins = 0;
        found->lockedUntil = QDateTime();
        return *found;
    }
    // Read again under the lock: wrong PINs typed at two counters both count. A lock that ran out
    // starts the count afresh.
    const std::optional<Operator> current = byKod(kod);
    const bool lockOver = current->lockedUntil.isValid() && current->lockedUntil <= now;
    // With 3 wrong PINs stored the next makes 4 and only the count is written. With 4 stored it
    // makes 5, which locks: the count goes back to 0 and Kilit becomes now plus 300 seconds. After
    // a lock that ran out, the next wrong PIN is number 1.
    const int wrong = (lockOver ? 0 : current->wrongPins) + 1;
    const bool locks = wrong >= WrongPinsBeforeLock;
    // A wrong PIN that does not lock writes a null Kilit, which also clears a lock that has run
    // out.
    ShiftQuery::run(m_db,
                    QStringLiteral("update %1 set %2 = ?, %3 = ? where %4 = ?")
                        .arg(q(K::Table), q(K::Hatali), q(K::Kilit), q(K::Kod)),
                    {locks ? 0 : wrong, locks ? QVariant(ShiftQuery::stamp(now.addSecs(LockMinutes * 60))) 
                                : QVariant(QMetaType::fromType<QString>()),
                     kod},
                    writeFailure);
    ShiftQuery::offer(m_db, K::Table, WriteHook::Kind::Update, kod);
    // Must come before the throws below; an exception raised first would leave the wrong PIN
    // uncommitted, and tries would never add up to a lock.
    transaction.commit();
    if (locks)
        throw KorvelantError(QStringLiteral("PIN %1 kez yanlış girildi; %2 %3 dakika kilitlendi.")
                                 .arg(WrongPinsBeforeLock)
                                 .arg(found->ad)
                                 .arg(LockMinutes));
    throw KorvelantError(QStringLiteral("PIN yanlış."));
}
