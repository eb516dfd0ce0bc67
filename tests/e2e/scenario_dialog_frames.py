"""The frames openbox draws around the two account dialogs: "Yeni Hesap" with no button to
minimise or maximise it, "Hesap Kapat" with its close box and window menu only, while the main
window keeps all of its buttons. Each dialog still takes the keys as it opens."""

import os

import database
import operator_steps as steps
from harness import CLOSE_DIALOG_TITLE, OPEN_DIALOG_TITLE, WINDOW_TIMEOUT, check, check_equal, wait_until

CUSTOMER = "Işıl"

# _MOTIF_WM_HINTS: flags, functions, decorations.
FUNCTIONS, DECORATIONS = 1, 2
FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 8, 16, 32
DECOR_MENU, DECOR_MINIMIZE, DECOR_MAXIMIZE = 16, 32, 64

WINDOW_BUTTONS = {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                  "_NET_WM_ACTION_FULLSCREEN"}


def wait_active(session, window, what):
    wait_until(lambda: session.active_window() == window, WINDOW_TIMEOUT, f"{what} to take the keys as it opens")


def check_frame(session, window, what, close_box):
    types = session.atoms(window, "_NET_WM_WINDOW_TYPE")
    check(types[:1] != ["_NET_WM_WINDOW_TYPE_NORMAL"] and "_NET_WM_WINDOW_TYPE_DIALOG" in types,
          f"{what}: window types {types}")
    # What the window manager itself allows, as it says on the window.
    allowed = set(session.atoms(window, "_NET_WM_ALLOWED_ACTIONS"))
    check(allowed, f"{what}: the window manager set no allowed actions")
    check_equal(sorted(allowed & WINDOW_BUTTONS), [], f"{what}: actions the window manager allows")
    check("_NET_WM_ACTION_MOVE" in allowed, f"{what}: cannot be moved")
    check("_NET_WM_ACTION_RESIZE" not in allowed, f"{what}: can be resized")
    hints = session.cardinals(window, "_MOTIF_WM_HINTS")
    check(len(hints) >= 3, f"{what}: no Motif hints ({hints})")
    flags, functions, decorations = hints[:3]
    check(flags & FUNCTIONS and flags & DECORATIONS, f"{what}: Motif flags {flags:#x}")
    check_equal(functions & (FUNC_MINIMIZE | FUNC_MAXIMIZE), 0, f"{what}: Motif functions to minimise or maximise")
    check_equal(decorations & (DECOR_MINIMIZE | DECOR_MAXIMIZE), 0, f"{what}: Motif minimise and maximise buttons")
    check_equal(bool(functions & FUNC_CLOSE), close_box, f"{what}: closed from the title bar")
    check_equal(bool(decorations & DECOR_MENU), close_box, f"{what}: window menu")


def run(session):
    folder = steps.cafe_folder(session, "cafe")
    path = os.path.join(folder, database.DATABASE_NAME)
    database.set_settings(path, Unvan="Pırıl İnternet Kafe", Yetkili="Ayşe", Adet=10)
    session.clock.set("2026-03-21 14:05:00")
    program, main = steps.start(session, folder, expect_no_account_message=True)

    session.key_in(main, "F2")
    opening = session.wait_window(OPEN_DIALOG_TITLE, program)
    wait_active(session, opening, OPEN_DIALOG_TITLE)
    check_frame(session, opening, OPEN_DIALOG_TITLE, close_box=False)
    session.screenshot("open-dialog")
    session.type(CUSTOMER)
    session.key("F2")
    session.wait_window_gone(opening, OPEN_DIALOG_TITLE, program)
    steps.wait_rows(path, "Hesap", lambda found: len(found) == 1 and found[0]["Kullanici"] == CUSTOMER,
                    "the account typed into the open dialog")

    steps.select_row(session, main, 1)
    session.key("Return")
    closing = session.wait_window(CLOSE_DIALOG_TITLE, program)
    wait_active(session, closing, CLOSE_DIALOG_TITLE)
    check_frame(session, closing, CLOSE_DIALOG_TITLE, close_box=True)
    session.screenshot("close-dialog")
    session.key("alt+x")
    session.wait_window_gone(closing, CLOSE_DIALOG_TITLE, program)

    # The main window is a window as ever: minimised and maximised from its title bar.
    allowed = set(session.atoms(main, "_NET_WM_ALLOWED_ACTIONS"))
    check({"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"} <= allowed,
          f"the main window lost its buttons: {sorted(allowed)}")
    steps.exit_with_alt_f4(session, program, main)
