#pragma once

#include "takings/ApprovalGuard.h"

#include <QStringList>
#include <functional>
#include <optional>

class ApprovalDialog;
class Database;
class QWidget;

// The counter's side of a manager's approval: what a Kasiyer does that needs a Yönetici is asked
// for in "Yönetici Onayı" first, and done only once one approved it, with the approval standing
// for the writes it makes (the guard on the database records it in their transaction).
namespace Approval {

struct Request
{
    ApprovalGuard::Action action;
    QStringList details; // the amounts and values the manager approves, a line each
    // A settle for less: the fee the program computed and the amount taken, in Money units.
    std::optional<qint64> hesaplanan;
    std::optional<qint64> ucret;
    // Further actions the same approval stands for, when one step makes several guarded writes (a
    // settle that also stores a later start).
    QList<ApprovalGuard::Action> also;
};

// Whether doing the action now needs the dialog: the database has a guard, shifts are on and no
// active Yönetici is signed in at the counter.
bool needed(const Database& db);

// Runs work, asking a manager first when needed: the dialog is modal over parent, and refused or
// cancelled nothing runs. Without a guard, while shifts are off, or with a Yönetici signed in,
// work runs at once (the guard traces a Yönetici's own). Returns whether work ran; an error of
// work passes on. A wrong PIN counts toward that manager's lock.
bool run(QWidget* parent, Database& db, const Request& request, const std::function<void()>& work);

// The dialog while it is open (tests answer it), else nullptr.
ApprovalDialog* openDialog();

// The action as the dialog names it: "Satış silme bir Yöneticinin onayını ister."
QString question(ApprovalGuard::Action action);

} // namespace Approval
