#pragma once

// What the windows ask of the main window, which owns the board and its metering timer: hold the
// metering while one of them works on the accounts, go on metering afterwards, and take the
// accounts again after one was stored or settled.
class MeteringControl
{
public:
    virtual ~MeteringControl() = default;
    virtual void holdMetering() = 0;
    virtual void resumeMetering() = 0;
    virtual void accountsChanged() = 0;
    // An open account's product lines changed while a dialog holds its pending values: the board's
    // fees take the lines now, without reading the accounts again.
    virtual void productLinesChanged() {}
    // The board's account rows, which a new account must fit into.
    virtual int boardRowCount() const = 0;
    // Whether money may be taken at this counter now (a shift of its own open); a settle that is
    // refused anyway asks nobody for an approval first.
    virtual bool takesMoneyNow() const { return true; }
};
