#include "LateWindow.h"

#include <utility>

namespace {

std::function<void()>& maker()
{
    static std::function<void()> waiting;
    return waiting;
}

} // namespace

void LateWindows::setMaker(std::function<void()> make)
{
    maker() = std::move(make);
}

bool LateWindows::pending()
{
    return bool(maker());
}

void LateWindows::make()
{
    std::function<void()> make = std::exchange(maker(), nullptr);
    if (!make)
        return;
    try {
        make();
    } catch (...) {
        // The maker has put back what it made; the next use tries again.
        if (!maker())
            maker() = std::move(make);
        throw;
    }
}
