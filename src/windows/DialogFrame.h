#pragma once

class QWidget;

// What the window manager draws on a dialog's title bar besides its caption. Qt passes its window
// flags on as Motif hints, and openbox takes none of them for the buttons: it gives every dialog a
// minimise and a maximise button. The window type is what it goes by, so the type is set too.
namespace DialogFrame {

enum class Buttons
{
    None,  // no button and no window menu; closing is left to the dialog's own commands
    Close, // the close box and the window menu
};

// Sets the X11 window type and the Motif hints of window each time it is about to be mapped, so a
// change of its window flags cannot undo them. Without an X11 display nothing is done.
void keep(QWidget* window, Buttons buttons);

} // namespace DialogFrame
