#pragma once

#include <QString>
#include <functional>

// The counter the report window stands at, as the program tells it when the window is made: whether
// shifts are on, and while they are, the drawer money is handed back from and why it cannot be now.
struct ReportCounter
{
    std::function<bool()> shiftsOn;
    // Empty while this counter's operator is signed in at its drawer's open shift; else the reason
    // no money may leave the drawer ("Önce vardiya açın (F9).").
    std::function<QString()> refusal;
    QString drawer;

    bool on() const { return shiftsOn && shiftsOn(); }
};
