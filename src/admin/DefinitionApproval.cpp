#include "DefinitionApproval.h"

#include "RecordLines.h"
#include "store/Dataset.h"
#include "windows/Approval.h"

#include <QPointer>
#include <QWidget>

namespace DefinitionApproval {

namespace {

QStringList details(const Dataset& dataset, WriteHook::Kind kind)
{
    switch (kind) {
    case WriteHook::Kind::Insert:
        return QStringList{QStringLiteral("Yeni kayıt:")} + RecordLines::changes(dataset);
    case WriteHook::Kind::Update: {
        // Which record, as the manager knows it: a change names only its changed columns.
        const QString name = RecordLines::name(dataset);
        const QString head =
            name.isEmpty() ? QStringLiteral("Değişen:") : QStringLiteral("Değişen: %1").arg(name);
        return QStringList{head} + RecordLines::changes(dataset);
    }
    default:
        return QStringList{QStringLiteral("Silinecek kayıt:")} + RecordLines::values(dataset);
    }
}

} // namespace

void guard(QWidget* window, Dataset& dataset, ApprovalGuard::Action action)
{
    QPointer<QWidget> parent(window);
    dataset.setWriteGate([parent, &dataset, action](WriteHook::Kind kind,
                                                    const std::function<void()>& write) {
        if (!Approval::needed(dataset.database())) {
            write();
            return;
        }
        // A record put into edit and stored as it was changes nothing, and asks nobody.
        if (kind == WriteHook::Kind::Update && RecordLines::changes(dataset).isEmpty()) {
            dataset.cancel();
            return;
        }
        bool started = false;
        bool done = false;
        try {
            done = Approval::run(parent, dataset.database(), {action, details(dataset, kind), {}, {}}, [&] {
                started = true;
                write();
            });
        } catch (...) {
            // Nobody could approve: the record is as stored again. A write that failed keeps what
            // was typed pending, as a failed write always does.
            if (!started && dataset.isEditing())
                dataset.cancel();
            throw;
        }
        if (!done && dataset.isEditing())
            dataset.cancel();
    });
}

} // namespace DefinitionApproval
