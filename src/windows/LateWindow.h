#pragma once

#include <functional>

// The windows the first frame does not show are made after it: right after the main window's
// first frame, or at the first use of any of them, whichever comes first. They are made all
// together and in their fixed order, by the one maker the program gives once the database is open.
//
// A window made late is a LateWindow<T> global instead of a T* global. Read as a pointer (or through
// ->) it runs the maker first when the windows are not made yet; existing() asks without making.
// Assigning a pointer sets it, as the maker does. Before the maker is given, and once the windows
// are destroyed, it reads as null.
namespace LateWindows {

// The maker; an empty one when the windows are destroyed. It is taken before it runs, so a window
// read while the windows are being made reads as it is.
void setMaker(std::function<void()> maker);
bool pending(); // a maker waits to run
// Runs the maker, once. A maker that fails gives itself back, so the next use tries again.
void make();

} // namespace LateWindows

template <typename Window> class LateWindow
{
public:
    LateWindow& operator=(Window* window)
    {
        m_window = window;
        return *this;
    }

    Window* get() const
    {
        if (!m_window)
            LateWindows::make();
        return m_window;
    }
    Window* existing() const { return m_window; }

    operator Window*() const { return get(); }
    Window* operator->() const { return get(); }

private:
    Window* m_window = nullptr;
};
