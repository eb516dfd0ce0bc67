// The main window's account commands: Open account and Close account.
#include "app/TForm1.h"

#include "board/Sounds.h"

void TForm1::SpeedButton1Click() {}

void TForm1::SpeedButton2Click()
{
    Sounds::instance().defaultBeep();
}
