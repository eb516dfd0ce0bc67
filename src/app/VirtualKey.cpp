/*
 * Translates a Qt key and its modifiers to a Windows virtual-key code in steps, where the first
 * match wins. A key with the keypad modifier is tried in a table of its own, since the same Qt key
 * has another code there. What that table lacks goes on to the ranges of letters, digits and
 * function keys, and then to a switch for the rest. Nothing is kept between calls.
 */
#include "VirtualKey.h"

namespace VirtualKey {

namespace {

// Keys of the numeric keypad, which Qt reports with the keypad modifier.
int fromKeypad(int key)
{
    // The offset keeps the digit: Key_5 gives 0x60 + 5 = 0x65.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x60 + (key - Qt::Key_0); // VK_NUMPAD0..9
    switch (key) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    default:
        // Sends the caller on to the general codes, so the keypad's Enter still gives 0x0D.
        return -1;
    }
}

} // namespace

int fromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        // This must come before the general switch: Key_Plus is 0x6B on the keypad but 0xBB
        // elsewhere.
        const int code = fromKeypad(key);
        if (code >= 0)
            return code;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // VK_A..VK_Z share the ASCII codes
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    // Key_F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);

    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, though the physical key is the same.
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Clear:
        return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Print:
        return 0x2C;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Super_L:
    case Qt::Key_Meta:
        return 0x5B;
    case Qt::Key_Super_R:
        return 0x5C;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    // The letter and punctuation keys of the Turkish Q keyboard, by their place.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 0xBB;
    case Qt::Key_Comma:
        return 0xBC;
    // Qt names the character typed, so the plain and shifted characters of one key need a case
    // each.
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 0xBD;
    case Qt::Key_Period:
        return 0xBE;
    case Qt::Key_Asterisk:
    case Qt::Key_Question:
        return 0xDF; // the key right of 0 on the Turkish keyboard
    case Qt::Key_QuoteDbl:
    case Qt::Key_QuoteLeft:
        return 0xC0;
    // Qt has no named constant for this letter; its key value is the Unicode code point.
    case 0x15E: // Ş
    case Qt::Key_Semicolon:
        return 0xBA;
    case Qt::Key_Odiaeresis:
    case Qt::Key_Slash:
        return 0xBF;
    case 0x11E: // Ğ
    case Qt::Key_BracketLeft:
        return 0xDB;
    case Qt::Key_Ccedilla:
    case Qt::Key_Backslash:
        return 0xDC;
    case Qt::Key_Udiaeresis:
    case Qt::Key_BracketRight:
        return 0xDD;
    case 0x130: // İ
    case Qt::Key_Apostrophe:
        return 0xDE;
    case 0x131: // ı sits where I is on the US keyboard
        // The same code that Key_I gets from the letter range above.
        return 0x49;
    case Qt::Key_Less:
    case Qt::Key_Greater:
    case Qt::Key_Bar:
        return 0xE2;
    default:
        return 0;
    }
}

} // namespace VirtualKey
