/*
 * Puts a modal dialog between a request and its work when the database's guard asks for approval.
 * The dialog's callback turns a manager's name, PIN and reason into a grant, and work then runs
 * inside guard scopes that carry it. While the dialog is open, a static pointer lets openDialog
 * find it.
 */
#include "Approval.h"

#include "ApprovalDialog.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "takings/ManagerApproval.h"
#include "takings/OperatorBook.h"

#include <QPointer>
#include <QWidget>

namespace Approval {

namespace {

// A QPointer turns null by itself when the dialog is destroyed, so openDialog does not return a
// dangling pointer.
QPointer<ApprovalDialog>& current()
{
    static QPointer<ApprovalDialog> dialog;
    return dialog;
}

// work inside a scope of each further action, the scopes ending in the order opposite to their start.
void runWithin(ApprovalGuard& guard, const QList<ApprovalGuard::Action>& actions, int from,
               const ApprovalGuard::Grant& grant, const std::function<void()>& work)
{
    if (from >= actions.size()) {
        work();
        return;
    }
    // Lives until the inner call returns, so it covers work. For actions A and B: A starts, B
    // starts, work runs, B ends, A ends.
    ApprovalGuard::Scope scope(guard, actions.at(from), grant);
    runWithin(guard, actions, from + 1, grant, work);
}

} // namespace

bool needed(const Database& db)
{
    const ApprovalGuard* guard = ApprovalGuard::of(db);
    return guard && guard->approvalNeeded();
}

ApprovalDialog* openDialog()
{
    return current().data();
}

QString question(ApprovalGuard::Action action)
{
    return QStringLiteral("%1 bir Yöneticinin onayını ister.").arg(ApprovalGuard::actionText(action));
}

bool run(QWidget* parent, Database& db, const Request& request, const std::function<void()>& work)
{
    ApprovalGuard* guard = ApprovalGuard::of(db);
    // Tests the same condition as needed, so a caller may call run without asking first.
    if (!guard || !guard->approvalNeeded()) {
        work();
        return true;
    }
    // Only active managers with a PIN are offered, since the dialog cannot be answered without
    // one.
    QStringList managers;
    for (const OperatorBook::Operator& o : OperatorBook(db, Clock::instance()).activeOperators()) {
        if (o.rol == OperatorBook::roleName(OperatorBook::Role::Manager) && o.hasPin)
            managers << o.ad;
    }
    // Raised before the dialog opens and before work has run.
    if (managers.isEmpty())
        throw KorvelantError(QStringLiteral("%1 Onay verebilecek, PIN'i olan etkin bir Yönetici yok; "
                                            "değişiklik yapılmadı.")
                                 .arg(question(request.action)));

    // Stays empty until a check succeeds. It is declared before the dialog because the callback
    // writes to it by reference.
    std::optional<ApprovalGuard::Grant> grant;
    ApprovalDialog dialog(
        managers, question(request.action), request.details,
        [&](const QString& manager, const QString& pin, const QString& reason) {
            // A KorvelantError becomes the text the dialog shows while it stays open for another
            // try; an empty text means approved.
            try {
                OperatorBook book(db, Clock::instance());
                grant = ApprovalGuard::Grant{ManagerApproval::approver(book, manager, pin), reason,
                                             request.hesaplanan, request.ucret};
            } catch (const KorvelantError& e) {
                return e.message();
            }
            return QString();
        },
        parent);
    current() = &dialog;
    const int answer = dialog.exec();
    current() = nullptr;
    // Back to the window it was asked over, as the window system does after a modal dialog.
    if (QWidget* opener = parent ? parent->window() : nullptr; opener && opener->isVisible())
        opener->activateWindow();
    // Both are required: a dialog cancelled after a refused PIN has no grant, and work must not
    // run without one.
    if (answer != QDialog::Accepted || !grant)
        return false;
    // The amounts belong to the action asked for, not to the further ones.
    const ApprovalGuard::Grant further{grant->manager, grant->neden, std::nullopt, std::nullopt};
    // The further scopes open first, so the scope of the requested action is the innermost around
    // work and ends first.
    runWithin(*guard, request.also, 0, further, [&] {
        ApprovalGuard::Scope scope(*guard, request.action, *grant);
        work();
    });
    return true;
}

} // namespace Approval
