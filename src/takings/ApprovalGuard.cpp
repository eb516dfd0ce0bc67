/*
 * Stops guarded writes to the database unless a manager stands behind them, and journals the ones
 * that pass. written() works out which action a write amounts to and returns early when it is
 * none. It then looks for a manager, first in the innermost Scope opened for that action and then
 * in the operator signed in at the counter; with neither it throws. The open scopes form a chain
 * that starts at m_scope, so a caller opens its Scope before the write and keeps it until the
 * write is done. The helpers at the top turn records into values to compare and into text for the
 * journal.
 */
#include "ApprovalGuard.h"

#include "AccountChangeTrace.h"
#include "DeletionJournal.h"
#include "ManagerApproval.h"
#include "ShiftBook.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/TableSql.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

namespace H = Schema::Hesap;
namespace R = Schema::Rapor;
namespace M = Schema::KasaHareketi;

using Action = ApprovalGuard::Action;

// A stored record as the guard reads it: column name to value.
struct Row
{
    // The two lists run in parallel: values[i] belongs to names[i], so both must be appended to
    // together.
    QStringList names;
    QVariantList values;
    QVariant value(const QString& name) const
    {
        // A column the record lacks reads as an invalid QVariant, which same() and shown() treat
        // as null, so callers need not check for it first.
        const int at = names.indexOf(name);
        return at < 0 ? QVariant() : values.at(at);
    }
};

// Reads on the database's own connection, so inside an open transaction it sees what that
// transaction has written so far. Gives nullopt when no record has the key and throws when the
// query fails, so a failed read is not mistaken for an absent record.
std::optional<Row> readRow(Database& db, const TableDef& table, qint64 rowId)
{
    QSqlQuery read(db.connection());
    read.setForwardOnly(true);
    if (!read.prepare(QStringLiteral("select * from %1 where %2")
                          .arg(Schema::quotedName(table.name), TableSql::keyCondition(db, table))))
        throw KorvelantError(db.writeFailure(QStringLiteral("Onay için kayıt okunamadı"), read.lastError()));
    read.addBindValue(TableSql::keyValue(db, table, rowId));
    if (!read.exec())
        throw KorvelantError(db.writeFailure(QStringLiteral("Onay için kayıt okunamadı"), read.lastError()));
    if (!read.next())
        return std::nullopt;
    Row row;
    const QSqlRecord fields = read.record();
    for (int i = 0; i < fields.count(); ++i) {
        row.names << fields.fieldName(i);
        // An SQL null is stored as a bare QVariant, so isNull() tells it from a 0 or an empty
        // text.
        row.values << (read.isNull(i) ? QVariant() : read.value(i));
    }
    return row;
}

// Pairs values with columns by position, so the list must be in the table's column order. A
// surplus on either side is dropped: with ten columns and eight values, the last two columns later
// read as null.
Row rowOf(const TableDef& table, const QList<QVariant>& values)
{
    Row row;
    for (int i = 0; i < table.columns.size() && i < values.size(); ++i) {
        row.names << table.columns[i].name;
        row.values << values.at(i);
    }
    return row;
}

// Currency is recognised by the table's definition, because the value itself is read as a plain
// integer; dates are recognised by the value's own type.
QString shown(const TableDef& table, const QString& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("(boş)");
    const int index = table.indexOf(column);
    if (index >= 0 && table.columns[index].type == ColumnType::Currency)
        return Money::liraText(value.toLongLong());
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return value.toString();
}

// A record in one line: "Kod 5, Kullanici Ali, Ucret 25 TL"; the columns that say what it was.
QString summary(const TableDef& table, const Row& row)
{
    QStringList parts;
    for (const ColumnDef& column : table.columns) {
        const QVariant value = row.value(column.name);
        // Null and empty columns are left out, but a zero is not: its text is "0", which is not
        // empty.
        if (value.isValid() && !value.isNull() && !value.toString().isEmpty())
            parts << QStringLiteral("%1 %2").arg(column.name, shown(table, column.name, value));
    }
    return parts.join(QStringLiteral(", "));
}

// Joins the day in Tarih with the clock time in Basla, which is text. A time held in Tarih is
// dropped. The forms are tried in turn, so "09:05:00", "9:05:00" and "9:05" all give five past
// nine. When either half cannot be read the result is invalid, and guardedChange() relies on that.
QDateTime startOf(const Row& row)
{
    const QVariant tarih = row.value(H::Tarih);
    const QDate day = tarih.metaType().id() == QMetaType::QDateTime ? tarih.toDateTime().date() : tarih.toDate();
    const QString basla = row.value(H::Basla).toString().trimmed();
    QTime time = QTime::fromString(basla, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(basla, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(basla, QStringLiteral("H:mm"));
    return day.isValid() && time.isValid() ? QDateTime(day, time) : QDateTime();
}

// Compares as text, so the number 25 and the text "25" count as the same. Two nulls are the same;
// a null and a value are not.
bool same(const QVariant& a, const QVariant& b)
{
    if (a.isNull() != b.isNull())
        return false;
    return a.isNull() || a.toString() == b.toString();
}

// Whether an account's change needs a manager: its start moved later (or no longer readable), or
// its tariff price changed.
bool guardedChange(const Row& before, const Row& after)
{
    // The test has no direction: a tariff price raised or lowered is guarded alike, even when the
    // start is untouched.
    if (!same(before.value(H::SecimUcret), after.value(H::SecimUcret)))
        return true;
    // Without this return, an account whose stored start cannot be read would be guarded on every
    // change, even of another column, because of the validity test below.
    if (same(before.value(H::Tarih), after.value(H::Tarih)) && same(before.value(H::Basla), after.value(H::Basla)))
        return false;
    const QDateTime was = startOf(before);
    const QDateTime is = startOf(after);
    // From 10:00 to 11:00 is guarded, from 10:00 to 09:00 is not. A rewrite of the same moment,
    // "9:05" to "09:05:00", passes as well. If either side is unreadable the direction is unknown,
    // so the change is guarded.
    return !was.isValid() || !is.isValid() || is > was;
}

// The columns of a change, "Basla 10:00:00 → 11:00:00", before and after apart.
std::pair<QString, QString> changedColumns(const TableDef& table, const Row& before, const Row& after)
{
    // Each changed column goes into both lists, so the two texts name the same columns in the same
    // order, and both are empty when nothing differs.
    QStringList was;
    QStringList is;
    for (const ColumnDef& column : table.columns) {
        const QVariant a = before.value(column.name);
        const QVariant b = after.value(column.name);
        if (same(a, b))
            continue;
        was << QStringLiteral("%1 %2").arg(column.name, shown(table, column.name, a));
        is << QStringLiteral("%1 %2").arg(column.name, shown(table, column.name, b));
    }
    return {was.join(QStringLiteral(", ")), is.join(QStringLiteral(", "))};
}

} // namespace

QString ApprovalGuard::actionText(Action action)
{
    // These texts are also stored in the journal as islem, so rewording one makes new records
    // differ from old ones. There is no default label, which lets a compiler warn when a new
    // Action is not handled here.
    switch (action) {
    case Action::DeleteSale:
        return QStringLiteral("Satış silme");
    case Action::DeleteAccount:
        return QStringLiteral("Açık hesap silme");
    case Action::ChangeAccount:
        return QStringLiteral("Açık hesabı değiştirme");
    case Action::SettleShort:
        return QStringLiteral("Eksik ücretle kapatma");
    case Action::Refund:
        return QStringLiteral("İade");
    case Action::SaveSettings:
        return QStringLiteral("Ayarları kaydetme");
    case Action::ChangeComputers:
        return QStringLiteral("Bilgisayar değişikliği");
    case Action::ChangeTariffs:
        return QStringLiteral("Tarife değişikliği");
    }
    return {};
}

QString ApprovalGuard::refusalText(Action action)
{
    return QStringLiteral("%1 bir Yöneticinin onayını ister; değişiklik yapılmadı.").arg(actionText(action));
}

// Runs the same test written() applies to an account update, so a window that asks first gets the
// answer the guard will act on. It does not look at whether shifts are on.
bool ApprovalGuard::guardedAccountChange(const TableDef& hesap, const QList<QVariant>& before,
                                         const QList<QVariant>& after)
{
    return guardedChange(rowOf(hesap, before), rowOf(hesap, after));
}

// Both functions are kept and called again at each check, so a sign-in or a switch of shifts takes
// effect at once. on must be callable; signedIn may be empty, which counts as nobody signed in.
ApprovalGuard::ApprovalGuard(std::function<bool()> on, OperatorSource signedIn)
    : m_on(std::move(on)), m_signedIn(std::move(signedIn))
{
}

ApprovalGuard* ApprovalGuard::of(const Database& db)
{
    return db.writeHook<ApprovalGuard>();
}

std::optional<OperatorBook::Operator> ApprovalGuard::signedInManager() const
{
    const std::optional<OperatorBook::Operator> signedIn = m_signedIn ? m_signedIn() : std::nullopt;
    // An operator who is inactive or has another role counts as no manager here, though written()
    // still names that operator as the cashier.
    if (!signedIn || !signedIn->aktif || signedIn->rol != OperatorBook::roleName(OperatorBook::Role::Manager))
        return std::nullopt;
    return signedIn;
}

bool ApprovalGuard::approvalNeeded() const
{
    return on() && !signedInManager();
}

// Puts this scope at the head of the guard's chain and remembers the previous head in m_outer. The
// guard holds this object's address, so the guard must outlive the scope.
ApprovalGuard::Scope::Scope(ApprovalGuard& guard, Action action, Grant grant)
    : m_guard(guard), m_action(action), m_grant(std::move(grant)), m_outer(guard.m_scope)
{
    guard.m_scope = this;
}

ApprovalGuard::Scope::~Scope()
{
    // Puts back the head seen at construction, so scopes must end in the reverse order of their
    // opening, as local variables do. An inner scope that outlived its outer one would put back a
    // dangling pointer.
    m_guard.m_scope = m_outer;
}

ApprovalGuard::Scope* ApprovalGuard::grantFor(Action action) const
{
    // Searches from the innermost scope outwards: a Refund scope inside a DeleteSale scope leaves
    // both actions granted, and of two scopes for the same action the inner one wins.
    for (Scope* scope = m_scope; scope; scope = scope->m_outer) {
        if (scope->m_action == action)
            return scope;
    }
    return nullptr;
}

bool ApprovalGuard::watches(const TableDef& table, Kind kind) const
{
    // Keep this in step with the branches of written(). Inserting an open account is not watched,
    // while an insert into Rapor is, because that is how a settle appears.
    const QString& name = table.name;
    if (name == R::Table)
        return kind == Kind::Delete || kind == Kind::Insert;
    if (name == H::Table)
        return kind == Kind::Delete || kind == Kind::Update || kind == Kind::Discard;
    if (name == M::Table)
        return kind == Kind::Insert;
    if (name == Schema::Ayarlar::Table)
        return kind == Kind::Update;
    if (name == Schema::Bilgisayar::Table || name == Schema::Ucretler::Table)
        return kind == Kind::Insert || kind == Kind::Update || kind == Kind::Delete;
    return false;
}

void ApprovalGuard::written(Database& db, const Write& write)
{
    const TableDef& table = write.table;
    // Each branch below either returns, when the write needs no approval, or sets action along
    // with the details it knows best. Texts and keys left empty are filled in after the branches.
    std::optional<Action> action;
    QString once;
    QString sonra;
    std::optional<qint64> hesaplanan;
    std::optional<qint64> ucret;
    std::optional<qint64> tutar;
    QVariant anahtar;
    const bool changed = write.before && write.after;

    if (table.name == R::Table && write.kind == Kind::Delete) {
        action = Action::DeleteSale;
    } else if (table.name == H::Table && write.kind == Kind::Delete) {
        action = Action::DeleteAccount;
    } else if (table.name == H::Table && write.kind == Kind::Discard) {
        // A walk-in sale given up: its lines are gone before this is offered, so whether it held
        // products (money that could have been taken) is the counter's to tell, by asking for
        // the deletion's approval; one given up empty is no sale and asks nothing.
        if (!grantFor(Action::DeleteAccount))
            return;
        action = Action::DeleteAccount;
    } else if (table.name == H::Table && write.kind == Kind::Update) {
        // A change that guardedChange() lets through, such as a start moved earlier, ends here
        // with no approval and no approval record.
        if (!changed || !guardedChange(rowOf(table, *write.before), rowOf(table, *write.after)))
            return;
        action = Action::ChangeAccount;
    } else if (table.name == R::Table && write.kind == Kind::Insert) {
        // A settle: guarded when less was taken than its fee, or when a grant came with it (the fee
        // was changed in the close dialog).
        if (!on())
            return;
        const std::optional<Row> row = readRow(db, table, write.rowId);
        if (!row)
            return;
        const qint64 fee = row->value(R::Ucret).toLongLong();
        const qint64 taken = row->value(R::Alinan).toLongLong();
        // With a fee of 40 and 40 taken, the write passes unrecorded unless a SettleShort scope is
        // open; with 30 taken, it needs approval either way.
        if (taken >= fee && !grantFor(Action::SettleShort))
            return;
        action = Action::SettleShort;
        // These come from the stored record; figures carried by the grant replace them further
        // down.
        hesaplanan = fee;
        ucret = taken;
        anahtar = row->value(R::Kod);
        once = QStringLiteral("Ücret %1 TL").arg(Money::amountText(fee, Money::turkish()));
        sonra = QStringLiteral("Alınan %1 TL").arg(Money::amountText(taken, Money::turkish()));
    } else if (table.name == M::Table && write.kind == Kind::Insert) {
        if (!on())
            return;
        const std::optional<Row> row = readRow(db, table, write.rowId);
        // Other kinds of cash movement share this table and need no manager.
        if (!row || row->value(M::Tur).toString() != ShiftBook::refundKind())
            return;
        action = Action::Refund;
        // The sign is turned for the journal: a stored movement of -25 is recorded as a refund of
        // 25.
        tutar = -row->value(M::Tutar).toLongLong();
        // The key is that of the sale refunded, not of the cash movement, so the approval leads
        // back to the sale.
        anahtar = row->value(M::Rapor);
        sonra = QStringLiteral("İade %1 TL, satış Kod %2: %3")
                    .arg(Money::amountText(*tutar, Money::turkish()), row->value(M::Rapor).toString(),
                         row->value(M::Aciklama).toString());
    } else if (table.name == Schema::Ayarlar::Table) {
        if (!changed)
            return;
        const auto [was, is] = changedColumns(table, rowOf(table, *write.before), rowOf(table, *write.after));
        // Storing the settings with no column changed needs no approval.
        if (was.isEmpty() && is.isEmpty())
            return;
        action = Action::SaveSettings;
        once = was;
        sonra = is;
    } else if (table.name == Schema::Bilgisayar::Table || table.name == Schema::Ucretler::Table) {
        const bool tariff = table.name == Schema::Ucretler::Table;
        action = tariff ? Action::ChangeTariffs : Action::ChangeComputers;
        if (changed) {
            // Named as it was stored: a tariff by its name, a computer by its own.
            const Row before = rowOf(table, *write.before);
            const QString name =
                before.value(tariff ? Schema::Ucretler::Secim : Schema::Bilgisayar::Bilgisayar).toString();
            const auto [was, is] = changedColumns(table, before, rowOf(table, *write.after));
            const QString prefix = name.isEmpty() ? QString() : name + QStringLiteral(": ");
            // Both texts start with the old name: for a record renamed from A to B, each begins
            // with "A: ", so the two can be matched.
            once = prefix + was;
            sonra = prefix + is;
        }
    }
    // Several branches have not asked on() themselves; with shifts off, their writes pass here
    // without a record.
    if (!action || !on())
        return;

    const bool removed = write.kind == Kind::Delete || write.kind == Kind::Discard;
    // A write that has no text yet is described by its whole record, a removed one in once and an
    // inserted one in sonra. Settles and refunds have already set sonra and skip this.
    if ((removed || write.kind == Kind::Insert) && once.isEmpty() && sonra.isEmpty()) {
        if (const std::optional<Row> row = readRow(db, table, write.rowId)) {
            (removed ? once : sonra) = summary(table, *row);
            if (!anahtar.isValid())
                anahtar = row->value(QStringLiteral("Kod"));
        }
    } else if (changed && !anahtar.isValid()) {
        // A key set by a branch above is kept. A table without a Kod column leaves it invalid.
        anahtar = rowOf(table, *write.after).value(QStringLiteral("Kod"));
    }
    // Both sets of values can be dereferenced here, because ChangeAccount is set only after the
    // changed test.
    if (*action == Action::ChangeAccount) {
        const auto [was, is] = changedColumns(table, rowOf(table, *write.before), rowOf(table, *write.after));
        once = was;
        sonra = is;
    }

    const std::optional<OperatorBook::Operator> signedIn = m_signedIn ? m_signedIn() : std::nullopt;
    Scope* scope = grantFor(*action);
    std::optional<OperatorBook::Operator> manager;
    QString neden;
    // A scope goes before the signed-in manager, so when another manager approved, that one is
    // recorded, together with the reason given. A manager's own write without a scope has an empty
    // reason.
    if (scope) {
        manager = scope->m_grant.manager;
        neden = scope->m_grant.neden;
        if (scope->m_grant.hesaplanan)
            hesaplanan = scope->m_grant.hesaplanan;
        if (scope->m_grant.ucret)
            ucret = scope->m_grant.ucret;
    } else if (const std::optional<OperatorBook::Operator> own = signedInManager()) {
        manager = own;
    } else {
        // This throw is the refusal. It comes before the journal call, so a refused write leaves
        // no approval record.
        throw KorvelantError(refusalText(*action));
    }

    ManagerApproval::Action record;
    record.islem = actionText(*action);
    record.tablo = table.name;
    record.anahtar = anahtar;
    // The cashier is whoever is signed in, whatever the role, and may differ from the manager. The
    // code is set only when someone is signed in.
    record.kasiyer = signedIn ? signedIn->kisaAd : DeletionJournal::inCharge(db);
    if (signedIn)
        record.kasiyerKod = signedIn->kod;
    record.neden = neden;
    record.once = once;
    record.sonra = sonra;
    record.hesaplanan = hesaplanan;
    record.ucret = ucret;
    record.tutar = tutar;
    ManagerApproval::record(db, *manager, record);
    // Set only after the record was made, so used() stays false if recording throws. The grant is
    // not used up: further writes of its action under the same scope pass too, each with its own
    // record.
    if (scope)
        scope->m_used = true;
}
