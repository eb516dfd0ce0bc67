#pragma once

#include <QPixmap>

// The program's own pictures, drawn in code: the command glyphs (16 x 16, normal and disabled), the
// lamp of the notification-area icon (16 x 16), the logo (110 x 50), and the cup and the badge of
// the about box.
namespace Artwork {

enum class Glyph
{
    OpenAccount,
    CloseAccount,
    Report,
    Settings,
    Definitions,
    About,
    Exit
};

QPixmap glyph(Glyph which, bool enabled = true);
QPixmap lamp(bool lit);
QPixmap logo();
QPixmap cup();
QPixmap badge();

} // namespace Artwork
