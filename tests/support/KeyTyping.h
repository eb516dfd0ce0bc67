#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types into a widget with one key event carrying text per character, as a keyboard does;
// QTest::keyClicks cannot type Turkish letters.
namespace KeyTyping {

inline int keyFor(QChar c)
{
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
        return c.toUpper().unicode(); // Qt's key codes of printable ASCII are the characters
    return Qt::Key_unknown;
}

inline void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        pressKey(widget, keyFor(c), Qt::NoModifier, QString(c));
}

} // namespace KeyTyping
