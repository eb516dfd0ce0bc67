"""A clean end on a signal, and one program per database.

SIGTERM while the settings window holds typed, unsaved text: the text is in the database, the
settings file is written and the exit code is 0. SIGINT while a message box is up ends as cleanly,
and SIGHUP under the error box of a start without a database ends it without a file made.
A second program started on the same database says so in an error box and ends without changing a
file, and a first program killed outright leaves no lock behind."""

import os
import signal

import database
import operator_steps as steps
from harness import MAIN_TITLE, check, check_equal

SETTINGS_TITLE = "Ayarlar"


def signal_ends_cleanly(session, program, number, what):
    os.kill(program.pid, number)
    code = program.wait_exit()
    check_equal(code, 0, f"exit code after {what}")


def run(session):
    folder = steps.cafe_folder(session, "cafe")
    path = os.path.join(folder, database.DATABASE_NAME)
    settings = os.path.join(folder, database.SETTINGS_NAME)
    session.clock.set("2026-03-21 10:00:00")

    # SIGHUP under the error box of a start that failed.
    empty = session.folder("bos")
    session.install_program(empty)
    before = database.fingerprint(empty)
    program = session.start_program(empty)
    session.message(program)
    signal_ends_cleanly(session, program, signal.SIGHUP, "SIGHUP under the start-up error box")
    check_equal(database.fingerprint(empty), before, "the files after the failed start")

    # SIGINT while the no-account message box is up, before any pass wrote the settings file.
    program = session.start_program(folder)
    session.wait_window(MAIN_TITLE, program)
    session.message(program)
    signal_ends_cleanly(session, program, signal.SIGINT, "SIGINT under a message box")
    check(os.path.exists(settings), "the settings file was not written by the exit")

    # SIGTERM with text typed into the settings window and never saved.
    os.remove(settings)
    program, main = steps.start(session, folder, expect_no_account_message=True)
    session.key_in(main, "F7")
    window = session.wait_window(SETTINGS_TITLE, program)
    session.activate(window)
    session.key("ctrl+a")  # the title box has the focus
    session.type("Gece Kafesi Çağrı")
    signal_ends_cleanly(session, program, signal.SIGTERM, "SIGTERM")
    check_equal(database.rows(path, "Ayarlar")[0]["Unvan"], "Gece Kafesi Çağrı", "the title typed before SIGTERM")
    check(os.path.exists(settings), "the settings file was not written by the exit on SIGTERM")

    # A second program on the same database: an error box, then it ends, touching nothing.
    first, main = steps.start(session, folder, expect_no_account_message=True)
    second_folder = os.path.join(folder, "ikinci")
    before = database.fingerprint(folder)
    second = session.start_program(folder)
    box = session.message(second)
    check(session.windows(MAIN_TITLE, second) == [], "the second program shows its main window")
    session.answer(box, second)
    check_equal(second.wait_exit(), 0, "exit code of the second program")
    check(not os.path.exists(second_folder), "the second program made a folder")
    check_equal(database.fingerprint(folder), before, "the files after the second program")
    check(first.running(), "the first program ended with the second")

    # Killed outright, the first program leaves no lock: the next start runs as usual.
    first.process.kill()
    first.process.wait(timeout=10)
    program, main = steps.start(session, folder, expect_no_account_message=True)
    steps.exit_with_alt_f4(session, program, main)
