#include "DialogFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The Motif window manager hints: flags, functions, decorations, input mode, status.
constexpr quint32 HintsFunctions = 1u << 0;
constexpr quint32 HintsDecorations = 1u << 1;
constexpr quint32 FunctionMove = 1u << 2;
constexpr quint32 FunctionClose = 1u << 5;
constexpr quint32 DecorationBorder = 1u << 1;
constexpr quint32 DecorationTitle = 1u << 3;
constexpr quint32 DecorationMenu = 1u << 4;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

void apply(QWidget* window, DialogFrame::Buttons buttons)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->windowHandle())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const bool close = buttons == DialogFrame::Buttons::Close;

    // A toolbar window gets neither a minimise nor a maximise button from openbox (nor from other
    // window managers that know the type); a window manager that does not falls back on the
    // dialog type.
    const std::array<xcb_atom_t, 2> types{atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                          atom(connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, quint32(types.size()), types.data());

    // Moved, never resized, minimised or maximised; closed from the title bar only with a close box.
    const xcb_atom_t motif = atom(connection, "_MOTIF_WM_HINTS");
    const std::array<quint32, 5> hints{
        HintsFunctions | HintsDecorations, FunctionMove | (close ? FunctionClose : 0u),
        DecorationBorder | DecorationTitle | (close ? DecorationMenu : 0u), 0u, 0u};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, quint32(hints.size()),
                        hints.data());
    xcb_flush(connection);
}

// The show event comes after the native window is made and before it is mapped.
class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget* window, DialogFrame::Buttons buttons) : QObject(window), m_buttons(buttons) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            apply(static_cast<QWidget*>(watched), m_buttons);
        return QObject::eventFilter(watched, event);
    }

private:
    DialogFrame::Buttons m_buttons;
};

} // namespace

void DialogFrame::keep(QWidget* window, Buttons buttons)
{
    window->installEventFilter(new FrameKeeper(window, buttons));
}
