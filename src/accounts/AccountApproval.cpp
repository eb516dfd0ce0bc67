/*
 * Compares the stored and the pending values of an account being edited and turns what the
 * approval guard would stop into a request for a manager. pendingChange and settle only read the
 * record and describe what needs approval, while putBackUnapproved writes stored values back into
 * it. All of them take their values from the record's edit state, so they have to run before the
 * record is posted. The decision about what is guarded stays with ApprovalGuard, so the dialogs
 * and the write check follow one rule.
 */
#include "AccountApproval.h"

#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/ColumnCodec.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "takings/ApprovalGuard.h"

#include <QList>
#include <QVariant>

namespace AccountApproval {

namespace {

namespace H = Schema::Hesap;
using Action = ApprovalGuard::Action;

// Both lists hold one value for each column, in the dataset's column order, so an index from the
// table definition fits either.
struct Values
{
    QList<QVariant> read;
    QList<QVariant> pending;
};

// The current account's values as stored and as pending; nullopt unless a stored account is being
// changed.
std::optional<Values> valuesOf(const Dataset& hesap)
{
    // An account being inserted has no stored values to compare with, and a record number below 1
    // means no current record.
    if (hesap.state() != Dataset::State::Edit || hesap.recNo() < 1)
        return std::nullopt;
    Values values;
    for (int column = 0; column < hesap.columnCount(); ++column) {
        // recNo counts from 1, the rows of readValueAt from 0.
        values.read << hesap.readValueAt(hesap.recNo() - 1, column);
        values.pending << hesap.currentValue(column);
    }
    return values;
}

// Shows a value as its column's codec writes it for editing, and a null as "(boş)", so a change
// from or to an empty value stays visible in the request.
QString text(const Dataset& hesap, const QString& column, const QVariant& stored)
{
    const ColumnDef& def = hesap.table().column(column);
    return stored.isNull() ? QStringLiteral("(boş)") : ColumnCodec::of(def).editText(def, stored);
}

// "Başla: 14:05:00 → 15:05:00" for each of the columns a guarded change is made of that changed.
QStringList changeLines(const Dataset& hesap, const Values& values)
{
    static const QList<std::pair<QString, QString>> shown{{H::Tarih, QStringLiteral("Tarih")},
                                                          {H::Basla, QStringLiteral("Başla")},
                                                          {H::Secim, QStringLiteral("Seçim")},
                                                          {H::SecimUcret, QStringLiteral("Saat ücreti")}};
    QStringList lines;
    for (const auto& [column, label] : shown) {
        const int at = hesap.table().indexOf(column);
        const QVariant& was = values.read.at(at);
        const QVariant& is = values.pending.at(at);
        if (was == is)
            continue;
        // All three texts go in with one arg call, so a percent sign inside a value isn't taken
        // for a placeholder.
        lines << QStringLiteral("%1: %2 → %3").arg(label, text(hesap, column, was), text(hesap, column, is));
    }
    return lines;
}

bool guarded(const Dataset& hesap, const QList<QVariant>& read, const QList<QVariant>& pending)
{
    return ApprovalGuard::guardedAccountChange(hesap.table(), read, pending);
}

// A null amount counts as 0, so an account with nothing entered as received is short of any total
// above 0.
qint64 moneyOf(Dataset& hesap, const QString& column)
{
    const Field field = hesap.field(column);
    return field.isNull() ? 0 : field.asMoney();
}

} // namespace

std::optional<Approval::Request> pendingChange(Dataset& hesap)
{
    const std::optional<Values> values = valuesOf(hesap);
    if (!values || !guarded(hesap, values->read, values->pending))
        return std::nullopt;
    // A change alone carries no amounts and no second action; settle fills those in.
    return Approval::Request{
        Action::ChangeAccount, changeLines(hesap, *values), std::nullopt, std::nullopt, {}};
}

// Enough money isn't sufficient by itself, since the fee must also equal total. With total 50000,
// fee 50000 and received 40000 the request lists the total and the received amount; with fee and
// received both 60000 it is still asked for, and lists the fee as well. If both conditions hold,
// what remains is the pending change, or nullopt.
std::optional<Approval::Request> settle(Dataset& hesap, qint64 total)
{
    std::optional<Approval::Request> change = pendingChange(hesap);
    const qint64 fee = moneyOf(hesap, H::Ucret);
    const qint64 received = moneyOf(hesap, H::Alinan);
    if (received >= total && fee == total)
        return change;
    Approval::Request request{Action::SettleShort, {}, total, received, {}};
    request.details << QStringLiteral("Hesaplanan: %1").arg(Money::liraText(total));
    if (fee != total)
        request.details << QStringLiteral("Ücret: %1").arg(Money::liraText(fee));
    request.details << QStringLiteral("Alınan: %1").arg(Money::liraText(received));
    // One approval covers both: the change's lines join the details and its action goes into also,
    // next to SettleShort.
    if (change) {
        request.details << change->details;
        request.also << Action::ChangeAccount;
    }
    return request;
}

// Works out the result on a copy first and touches the record only at the end. False means the
// record was left as it was: nothing guarded is pending, no approval is needed, or that couldn't
// be read.
bool putBackUnapproved(Dataset& hesap)
{
    const std::optional<Values> values = valuesOf(hesap);
    if (!values || !guarded(hesap, values->read, values->pending))
        return false;
    try {
        if (!Approval::needed(hesap.database()))
            return false;
    } catch (const KorvelantError&) {
        // Unreadable (the connection lost): nothing can be stored now either; the record stays.
        return false;
    }
    auto putBack = [&](QList<QVariant>& into, const QStringList& columns) {
        for (const QString& column : columns) {
            const int at = hesap.table().indexOf(column);
            into[at] = values->read.at(at);
        }
    };
    // The tariff first; the start goes back too only when it alone is still a guarded change.
    QList<QVariant> kept = values->pending;
    // With the tariff back, the guard is asked again about the copy. If the start passes on its
    // own, the pending start is kept; otherwise date and time go back together, so the start is
    // never half old and half new.
    putBack(kept, {H::Secim, H::SecimUcret});
    if (guarded(hesap, values->read, kept))
        putBack(kept, {H::Tarih, H::Basla});
    for (int column = 0; column < kept.size(); ++column) {
        // Only columns that differ are set, so the other pending values aren't written again.
        if (kept.at(column) != values->pending.at(column))
            hesap.setCurrentValue(column, kept.at(column));
    }
    return true;
}

} // namespace AccountApproval
