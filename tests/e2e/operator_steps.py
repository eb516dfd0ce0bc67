"""What the operator does at the counter, as keystrokes."""

import os

import database
from harness import (CLOSE_DIALOG_TITLE, MAIN_TITLE, MESSAGE_TITLE, OPEN_DIALOG_TITLE, WINDOW_TIMEOUT, check,
                     wait_until)

NO_ACCOUNT_WAIT = 3.0  # seconds in which the first tick would have shown the no-account message


def cafe_folder(session, name):
    """A working folder with the program and a fresh database, but no settings file."""
    folder = session.folder(name)
    session.install_program(folder)
    session.run_db_tool("init", os.path.join(folder, database.DATABASE_NAME))
    return folder


def start(session, folder, expect_no_account_message):
    """Starts the program and waits for its main window; answers the no-account message."""
    program = session.start_program(folder)
    main = session.wait_window(MAIN_TITLE, program)
    if expect_no_account_message:
        box = session.message(program)
        session.answer(box, program)
    else:
        session.check_no_window(MESSAGE_TITLE, program, NO_ACCOUNT_WAIT)
    return program, main


def exit_with_alt_f4(session, program, main):
    session.key_in(main, "alt+F4")
    code = program.wait_exit()
    check(code == 0, f"the program ended with exit code {code}\n{program.output()}")


def open_account(session, program, main, customer, computer, tariff):
    """F2, the customer's name, the computer and the tariff by typing their names, F2."""
    session.key_in(main, "F2")
    dialog = session.wait_window(OPEN_DIALOG_TITLE, program)
    session.activate(dialog)
    session.type(customer)  # the name box has the focus
    session.key("Return")  # Enter moves on, to the computers
    session.type(computer)  # the pick list finds it as it is typed
    session.key("Return")
    session.type(tariff)  # the hourly rate follows each key
    session.key("Return")
    session.key("F2")
    session.wait_window_gone(dialog, OPEN_DIALOG_TITLE, program)


def select_row(session, main, row):
    """Moves the board's selection onto an account row with the arrow keys."""
    session.key_in(main, "Down", "Up", *["Down"] * (row - 1))


def close_account(session, program, main, row, received, finish_key):
    """Selects the row, Enter, types the amount received, Enter, then F3 (Kaydet) or F2 (Bitir)."""
    select_row(session, main, row)
    session.key("Return")
    dialog = session.wait_window(CLOSE_DIALOG_TITLE, program)
    session.activate(dialog)
    session.key("ctrl+a")  # the received amount has the focus; replace what it holds
    session.type(received)
    session.key("Return")
    session.key(finish_key)
    session.wait_window_gone(dialog, CLOSE_DIALOG_TITLE, program)


def wait_rows(path, table, predicate, what):
    """Polls the database until the rows of a table satisfy predicate; gives them."""
    def matching():
        found = database.rows(path, table)
        return (found,) if predicate(found) else None

    return wait_until(matching, WINDOW_TIMEOUT, what)[0]
