#pragma once

#include "OperatorBook.h"
#include "store/WriteHook.h"

#include <QString>
#include <functional>
#include <optional>

class Database;

// A counter's guard on its database while shifts are on: what can take money out of the books, or
// change what a fee is computed from, is done by a Yönetici at the counter or with one's approval.
// A guarded write without either is refused, and nothing changes. Each guarded write that goes
// through leaves an approval record in the journal (ManagerApproval, `Tablo` "Onay") in its own
// transaction: the manager who approved, who asked, the reason, the values before and after. A
// Yönetici's own write is traced the same way, with the manager as both.
class ApprovalGuard : public WriteHook
{
public:
    enum class Action
    {
        DeleteSale,      // a settled sale deleted in the report
        DeleteAccount,   // an open account deleted other than by settling it
        ChangeAccount,   // an open account's start moved later, or its tariff price changed
        SettleShort,     // an account settled for less than its fee, or with its fee changed
        Refund,          // money handed back for a settled sale
        SaveSettings,    // the settings record stored
        ChangeComputers, // the computers defined
        ChangeTariffs    // the tariffs defined
    };
    // What the journal calls it: "Satış silme", "Açık hesap silme" ...
    static QString actionText(Action action);

    using OperatorSource = std::function<std::optional<OperatorBook::Operator>()>;
    // on: whether shifts are on; signedIn: the operator signed in at the counter, if any.
    ApprovalGuard(std::function<bool()> on, OperatorSource signedIn);

    // The guard on db, or nullptr when the counter has none (a tool, a test without shifts).
    static ApprovalGuard* of(const Database& db);

    bool on() const { return m_on(); }
    // Whether a guarded action needs a manager's approval now: shifts are on and no active
    // Yönetici is signed in at the counter.
    bool approvalNeeded() const;
    // The active Yönetici signed in at the counter, if any.
    std::optional<OperatorBook::Operator> signedInManager() const;

    struct Grant
    {
        OperatorBook::Operator manager;
        QString neden;
        // Filled by the caller when it knows them better than the write does (a settle for less).
        std::optional<qint64> hesaplanan;
        std::optional<qint64> ucret;
    };

    // While a Scope lives, the guard lets writes of its action through under the grant's manager.
    class Scope
    {
    public:
        Scope(ApprovalGuard& guard, Action action, Grant grant);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // Whether a write recorded the approval.
        bool used() const { return m_used; }

    private:
        friend class ApprovalGuard;
        ApprovalGuard& m_guard;
        Action m_action;
        Grant m_grant;
        Scope* m_outer;
        bool m_used = false;
    };

    // The refusal of a guarded write made without approval.
    static QString refusalText(Action action);

    // Whether a change of an open account, its Hesap values before and after in the table's column
    // order, is one the guard stops: its start moved later (or no longer readable), or its tariff
    // price changed. The windows ask before they store such a change.
    static bool guardedAccountChange(const TableDef& hesap, const QList<QVariant>& before,
                                     const QList<QVariant>& after);

    bool watches(const TableDef& table, Kind kind) const override;
    void written(Database& db, const Write& write) override;

private:
    Scope* grantFor(Action action) const;

    std::function<bool()> m_on;
    OperatorSource m_signedIn;
    Scope* m_scope = nullptr;
};
