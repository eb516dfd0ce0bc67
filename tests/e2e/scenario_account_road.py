"""The road of one account at a faked time: opened with F2, closed and saved with Kaydet, closed
again and settled with Bitir; the Hesap and Rapor rows carry the fee of the fee rule."""

import os

import database
import fee
import operator_steps as steps
from database import money
from harness import check, check_equal

RATE = 1_000_000  # Öğrenci, per hour
ROUNDING = 250_000
CUSTOMER = "Şükrü Öztürk"
MANAGER = "Ayşe"

OPENED = ("2026-03-21 14:05:00", "14:05:00")
SAVED = ("2026-03-21 15:12:30", "15:12:30")
SETTLED = ("2026-03-21 15:36:45", "15:36:45")


def fixture(path):
    database.set_settings(path, Unvan="Pırıl İnternet Kafe", Yetkili=MANAGER, Yuvarla=money(ROUNDING), Ses=1,
                          Adet=10)
    database.add_computers(path, ["Köşe", "Pencere"])
    database.add_tariffs(path, [("Normal", 1_500_000), ("Öğrenci", RATE)])


def check_fields(row, expected, what):
    for column, value in expected.items():
        check_equal(row[column], value, f"{what}: {column}")


def run(session):
    # The rule itself, on the worked figures: 1 h 15 min at 1,500,000 with a step of 250,000.
    check_equal(fee.closing_fee(1_500_000, "14:05:00", "15:20:30", 250_000), 2_125_000, "the fee rule")

    session.clock.set(OPENED[0])
    folder = steps.cafe_folder(session, "cafe")
    path = os.path.join(folder, database.DATABASE_NAME)
    fixture(path)
    program, main = steps.start(session, folder, expect_no_account_message=True)

    steps.open_account(session, program, main, CUSTOMER, "Pencere", "Öğrenci")
    (account,) = steps.wait_rows(path, "Hesap", lambda found: len(found) == 1, "the new account in Hesap")
    check_fields(account, {
        "Tarih": "2026-03-21", "Kullanici": CUSTOMER, "Bilgisayar": "Pencere", "Secim": "Öğrenci",
        "SecimUcret": money(RATE), "Basla": OPENED[1], "Yonetici": MANAGER, "Ucret": None, "Alinan": None,
        "Kalan": None, "Bitir": None, "Ucret2": None, "UcretLim": None, "SaatLim": None, "DakLim": None,
    }, "the opened account")

    # Close, take 1,400,000, Kaydet: the account stays open with its fee and change.
    session.clock.set(SAVED[0])
    saved_fee = fee.closing_fee(RATE, OPENED[1], SAVED[1], ROUNDING)
    steps.close_account(session, program, main, 1, "1400000", "F3")
    (account,) = steps.wait_rows(path, "Hesap", lambda found: len(found) == 1 and found[0]["Ucret"] is not None,
                                 "the saved fee in Hesap")
    check_fields(account, {
        "Kullanici": CUSTOMER, "Basla": OPENED[1], "Bitir": SAVED[1], "Ucret": money(saved_fee),
        "Alinan": money(1_400_000), "Kalan": money(saved_fee - 1_400_000), "Yonetici": MANAGER,
    }, "the saved account")
    check(database.rows(path, "Rapor") == [], "Kaydet settled the account")

    # Close again later, take 1,800,000, Bitir: the account moves to Rapor.
    session.clock.set(SETTLED[0])
    settled_fee = fee.closing_fee(RATE, OPENED[1], SETTLED[1], ROUNDING)
    steps.close_account(session, program, main, 1, "1800000", "F2")
    (report,) = steps.wait_rows(path, "Rapor", lambda found: len(found) == 1, "the settled account in Rapor")
    check_equal(database.rows(path, "Hesap"), [], "open accounts after Bitir")
    check_fields(report, {
        "Tarih": "2026-03-21", "Kullanici": CUSTOMER, "Bilgisayar": "Pencere", "Secim": "Öğrenci", "Basla": OPENED[1],
        "Bitir": SETTLED[1], "Ucret": money(settled_fee), "Alinan": money(1_800_000),
        "Kalan": money(settled_fee - 1_800_000), "Yonetici": MANAGER, "SecimUcret": None, "Ucret2": None,
        "UcretLim": None, "SaatLim": None, "DakLim": None,
    }, "the settled account")
    check(isinstance(report["Kod"], int), "Rapor: Kod is assigned")

    # The board is empty again: the message comes back once, then Alt+F4.
    box = session.message(program)
    session.answer(box, program)
    steps.exit_with_alt_f4(session, program, main)
