"""Typing ahead while the disk holds the program: the keys of a close and of an open, typed while the
window thread waits on a sync, all reach the dialog they were typed for, and nothing else.

The program runs with a library that holds its syncs while a gate file exists. Each step closes the
gate, waits until the program is held in a sync (the settings save of a metering pass), types the
whole step at once, opens the gate and waits for the rows it must have written."""

import os

import database
import operator_steps as steps
from database import money
from harness import CLOSE_DIALOG_TITLE, OPEN_DIALOG_TITLE, WINDOW_TIMEOUT, check, check_equal, wait_until

ROUNDING = 250_000


def held(session, program, gate, step):
    """Closes the gate and waits until the program's window thread is held in a sync."""
    with open(gate, "w", encoding="ascii"):
        pass
    wait_until(lambda: os.path.exists(gate + ".waiting") or not program.running(), WINDOW_TIMEOUT,
               f"the program to wait on the disk before {step}")
    check(program.running(), f"the program ended before {step}\n{program.output()}")


def release(gate):
    os.unlink(gate)


def visible_titles(session, program):
    return sorted(session.titles(program).values())


def run(session):
    check(session.slow_sync != "", "the scenario needs the slow-sync library (--slow-sync)")
    folder = steps.cafe_folder(session, "cafe")
    path = os.path.join(folder, database.DATABASE_NAME)
    database.set_settings(path, Unvan="Pırıl İnternet Kafe", Yetkili="Mert", Yuvarla=money(ROUNDING), Ses=0,
                          Adet=10)
    database.add_computers(path, ["Köşe", "Pencere"])
    database.add_tariffs(path, [("Normal", 1_500_000), ("Öğrenci", 1_000_000)])
    gate = os.path.join(session.folder("disk"), "gate")

    session.clock.set("2026-03-21 14:05:00")
    program = session.start_program(folder, preload=[session.slow_sync],
                                    environment={"KORVELANT_SYNC_GATE": gate})
    main = session.wait_window(steps.MAIN_TITLE, program)
    session.answer(session.message(program), program)  # no account open yet
    steps.open_account(session, program, main, "Ali Çelik", "Köşe", "Normal")
    steps.open_account(session, program, main, "Gül Şahin", "Pencere", "Öğrenci")
    steps.wait_rows(path, "Hesap", lambda rows: len(rows) == 2, "the two open accounts")
    settings = os.path.join(folder, database.SETTINGS_NAME)
    wait_until(lambda: os.path.exists(settings), WINDOW_TIMEOUT, "a metering pass to save the settings")

    # Close: Enter on the first row, the amount, Enter, F2, all typed while the disk holds the program.
    steps.select_row(session, main, 1)
    held(session, program, gate, "the close")
    session.key("Return")
    session.type("3506691")
    session.key("Return", "F2")
    release(gate)
    (report,) = steps.wait_rows(path, "Rapor", lambda rows: len(rows) == 1, "the settled account in Rapor")
    check_equal(report["Kullanici"], "Ali Çelik", "the settled account")
    check_equal(report["Alinan"], money(3_506_691), "the amount received, as typed")
    check_equal(report["Kalan"], report["Ucret"] - money(3_506_691), "the remaining amount")
    wait_until(lambda: CLOSE_DIALOG_TITLE not in visible_titles(session, program), WINDOW_TIMEOUT,
               "the close dialog to go")
    (left,) = database.rows(path, "Hesap")
    check_equal((left["Kullanici"], left["Ucret"], left["Alinan"]), ("Gül Şahin", None, None),
                "the other account, untouched")

    # Open: F2, the name, the computer, the tariff and F2 again, typed while the disk holds it.
    session.activate(main)
    held(session, program, gate, "the open")
    session.key("F2")
    session.type("Zeynep Kaya")
    session.key("Return")
    session.type("Köşe")
    session.key("Return")
    session.type("Normal")
    session.key("Return", "F2")
    release(gate)
    accounts = steps.wait_rows(path, "Hesap", lambda rows: len(rows) == 2, "the new account in Hesap")
    check_equal([(row["Kullanici"], row["Bilgisayar"], row["Secim"]) for row in accounts],
                [("Gül Şahin", "Pencere", "Öğrenci"), ("Zeynep Kaya", "Köşe", "Normal")], "the open accounts")
    wait_until(lambda: OPEN_DIALOG_TITLE not in visible_titles(session, program), WINDOW_TIMEOUT,
               "the open dialog to go")
    check_equal(visible_titles(session, program), [steps.MAIN_TITLE], "the program's windows")
    steps.exit_with_alt_f4(session, program, main)
