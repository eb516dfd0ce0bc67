#pragma once

#include <QList>
#include <functional>

class QEvent;
class QKeyEvent;
class QMenu;
class QObject;
class QWidget;

// What the two account dialogs share for their inputs: Enter moving on as Tab does, and the
// dialog's popup menu on every input.
namespace AccountDialogKeys {

bool isEnter(const QKeyEvent* event);

// Qt's tab chain in the given order.
void chainTabOrder(const QList<QWidget*>& inputs);

// Moves the focus from the input holding it to the next one that is a tab stop, wrapping from the
// last to the first.
void focusNext(const QList<QWidget*>& inputs, QWidget* focused);

// The menu pops up on a right-click in the input, and the input's key presses pass through
// filter's eventFilter first.
void attachPopup(QWidget* input, QMenu* menu, QObject* filter);

// For a dialog's eventFilter: runs the dialog's key-press handler on a key press and tells whether
// it took the key. A key it leaves alone goes on exactly as it came.
bool takenByHandler(QEvent* event, const std::function<void(QKeyEvent*)>& handler);

} // namespace AccountDialogKeys
