"""Start-up failures: no database in the working folder, or a database that lacks a column. Each
time an error box appears instead of the main window, Enter ends the program with exit code 0, and
no file in the folder has been created or changed."""

import os

import database
from harness import MAIN_TITLE, check, check_equal

# (folder, table, column dropped); no table means no database file at all.
CASES = [
    ("no-database", None, None),
    ("settings-without-Ses", "Ayarlar", "Ses"),
    ("report-without-Kalan", "Rapor", "Kalan"),
    ("computers-without-Cpu", "Bilgisayar", "Cpu"),
    ("tariffs-without-Ucret", "Ucretler", "Ucret"),
]


def run_case(session, name, table, column):
    folder = session.folder(name)
    session.install_program(folder)
    if table is not None:
        path = os.path.join(folder, database.DATABASE_NAME)
        session.run_db_tool("init", path)
        database.drop_column(path, table, column)
    before = database.fingerprint(folder)

    program = session.start_program(folder)
    box = session.message(program)
    check(session.windows(MAIN_TITLE, program) == [], f"{name}: the main window is shown beside the error")
    session.answer(box, program)
    code = program.wait_exit()
    check_equal(code, 0, f"{name}: exit code after the error")
    after = database.fingerprint(folder)
    check_equal(sorted(after), sorted(before), f"{name}: the files in the folder")
    for path in before:
        check(after[path] == before[path], f"{name}: {path} was changed")


def run(session):
    session.clock.set("2026-03-21 09:00:00")
    for name, table, column in CASES:
        run_case(session, name, table, column)
