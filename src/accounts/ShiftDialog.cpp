/*
 * Gives a dialog its keyboard handling: walkInputs sets the order of the inputs and puts this
 * dialog's event filter on them, and the filter sends their key presses to FormKeyDown. Showing
 * and hiding the dialog gives it the keyboard through KeyboardOwner and takes it back.
 */
#include "ShiftDialog.h"

#include "AccountDialogKeys.h"
#include "windows/KeyboardOwner.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>

void ShiftDialog::walkInputs(const QList<QWidget*>& inputs)
{
    m_tabOrder = inputs;
    AccountDialogKeys::chainTabOrder(m_tabOrder);
    for (QWidget* input : m_tabOrder)
        input->installEventFilter(this);
}

// Accepting a key marks it as handled, so the input doesn't act on Enter or F2 as well. Other keys
// are left unaccepted and reach the input for typing.
void ShiftDialog::FormKeyDown(QKeyEvent* event)
{
    if (AccountDialogKeys::isEnter(event)) {
        AccountDialogKeys::focusNext(m_tabOrder, focusWidget());
        event->accept();
    } else if (event->key() == Qt::Key_F2) {
        event->accept();
        SpeedButton1Click();
    }
}

bool ShiftDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (AccountDialogKeys::takenByHandler(event, [this](QKeyEvent* key) { FormKeyDown(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ShiftDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeyboardOwner::instance().give(this, true);
}

// The keyboard is taken back before the opener is activated, and an opener that is itself hidden
// is left alone.
void ShiftDialog::hideEvent(QHideEvent* event)
{
    KeyboardOwner::instance().takeBack(this);
    QDialog::hideEvent(event);
    // Back to the window it was opened over, as the window system does after a modal dialog.
    if (QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr; opener && opener->isVisible())
        opener->activateWindow();
}
