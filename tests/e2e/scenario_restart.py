"""Open accounts across a restart: the program ends with two accounts open; at the next start both
are on the board, and the operator closes the second one from it."""

import os

import database
import fee
import operator_steps as steps
from database import money
from harness import check_equal

ROUNDING = 250_000
FIRST = {"Kullanici": "Ali Çelik", "Bilgisayar": "Köşe", "Secim": "Normal", "SecimUcret": money(1_500_000)}
SECOND = {"Kullanici": "Gül Şahin", "Bilgisayar": "Pencere", "Secim": "Öğrenci", "SecimUcret": money(1_000_000)}
CLOSED_AT = "2026-03-21 15:23:30"  # the second account, opened at 14:10, runs 1 h 13 min


def check_account(row, expected, what):
    for column, value in expected.items():
        check_equal(row[column], value, f"{what}: {column}")


def open_at(session, program, main, path, when, account, count):
    session.clock.set(when)
    steps.open_account(session, program, main, account["Kullanici"], account["Bilgisayar"], account["Secim"])
    found = steps.wait_rows(path, "Hesap", lambda rows: len(rows) == count, f"{account['Kullanici']} in Hesap")
    session.clock.check_reading(found[-1]["Basla"], f"the start time of {account['Kullanici']}")


def run(session):
    folder = steps.cafe_folder(session, "cafe")
    path = os.path.join(folder, database.DATABASE_NAME)
    database.set_settings(path, Unvan="Pırıl İnternet Kafe", Yetkili="Mert", Yuvarla=money(ROUNDING), Ses=1,
                          Adet=10)
    database.add_computers(path, ["Köşe", "Pencere"])
    database.add_tariffs(path, [("Normal", 1_500_000), ("Öğrenci", 1_000_000)])

    # First run: two accounts opened, then Alt+F4 with both open; no question is asked.
    session.clock.set("2026-03-21 14:05:00")
    program, main = steps.start(session, folder, expect_no_account_message=True)
    open_at(session, program, main, path, "2026-03-21 14:05:00", FIRST, 1)
    open_at(session, program, main, path, "2026-03-21 14:10:00", SECOND, 2)
    steps.exit_with_alt_f4(session, program, main)
    accounts = database.rows(path, "Hesap")
    check_equal(len(accounts), 2, "open accounts after the exit")
    check_account(accounts[0], FIRST, "first account after the exit")
    check_account(accounts[1], SECOND, "second account after the exit")

    # Second run: the board holds both; the second row is closed and settled.
    session.clock.set(CLOSED_AT)
    program, main = steps.start(session, folder, expect_no_account_message=False)
    steps.close_account(session, program, main, 2, "1200000", "F2")
    (report,) = steps.wait_rows(path, "Rapor", lambda found: len(found) == 1, "the settled account in Rapor")
    session.clock.check_reading(report["Bitir"], "the end time")
    closing = fee.closing_fee(1_000_000, accounts[1]["Basla"], report["Bitir"], ROUNDING)
    check_account(report, {
        "Kullanici": SECOND["Kullanici"], "Bilgisayar": SECOND["Bilgisayar"], "Secim": SECOND["Secim"],
        "Basla": accounts[1]["Basla"], "Ucret": money(closing), "Alinan": money(1_200_000),
        "Kalan": money(closing - 1_200_000), "Yonetici": "Mert",
    }, "the settled second account")
    check_equal(database.rows(path, "Hesap"), [accounts[0]], "the account still open")
    steps.exit_with_alt_f4(session, program, main)
    check_equal(database.rows(path, "Hesap"), [accounts[0]], "open accounts after the second exit")
