/*
 * Steers the keys and right-clicks of a dialog's inputs. attachPopup puts the dialog's event
 * filter on each input, the filter passes events to takenByHandler, and the handler run there can
 * use isEnter and focusNext to move on. chainTabOrder and focusNext need the same list for Enter
 * and Tab to walk alike.
 */
#include "AccountDialogKeys.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace AccountDialogKeys {

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void chainTabOrder(const QList<QWidget*>& inputs)
{
    for (int i = 1; i < inputs.size(); ++i)
        QWidget::setTabOrder(inputs.at(i - 1), inputs.at(i));
}

void focusNext(const QList<QWidget*>& inputs, QWidget* focused)
{
    // Stays -1 when the focus is in none of the inputs, and the search then starts at the first.
    int from = -1;
    for (int i = 0; i < inputs.size() && from < 0; ++i) {
        if (focused && (inputs.at(i) == focused || inputs.at(i)->isAncestorOf(focused)))
            from = i;
    }
    for (int step = 1; step <= inputs.size(); ++step) {
        // With three inputs and the focus in the last, (2 + 1 + 3) % 3 gives 0, the first.
        QWidget* candidate = inputs.at((from + step + inputs.size()) % inputs.size());
        if (candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void attachPopup(QWidget* input, QMenu* menu, QObject* filter)
{
    QList<QWidget*> targets{input};
    // An editable combo box's inner line edit receives keys and clicks itself.
    if (auto* pick = qobject_cast<QComboBox*>(input); pick && pick->lineEdit())
        targets.append(pick->lineEdit());
    for (QWidget* target : targets) {
        target->installEventFilter(filter);
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(target, &QWidget::customContextMenuRequested, menu,
                         [target, menu](const QPoint& at) { menu->popup(target->mapToGlobal(at)); });
    }
}

bool takenByHandler(QEvent* event, const std::function<void(QKeyEvent*)>& handler)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // An ignored Tab would travel on to the dialog and move the focus a second time, so the event
    // keeps its own state unless the handler takes it.
    const bool accepted = key->isAccepted();
    // Cleared first, so that an accepted state afterwards can only come from the handler.
    key->ignore();
    handler(key);
    if (key->isAccepted())
        return true;
    key->setAccepted(accepted);
    return false;
}

} // namespace AccountDialogKeys
