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

OPENED = "2026-03-21 14:05:00"
SAVED = "2026-03-21 15:12:30"  # 1 h 7 min: the fee has a fraction to cut
SETTLED = "2026-03-21 15:36:45"  # 1 h 31 min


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

    folder = steps.cafe_folder(session, "cafe")
    path = os.path.join(folder, database.DATABASE_NAME)
    fixture(path)
    session.clock.set(OPENED)
    program, main = steps.start(session, folder, expect_no_account_message=True)

    steps.open_account(session, program, main, CUSTOMER, "Pencere", "Öğrenci")
    (account,) = steps.wait_rows(path, "Hesap", lambda found: len(found) == 1, "the new account in Hesap")
    check_fields(account, {
        "Tarih": "2026-03-21", "Kullanici": CUSTOMER, "Bilgisayar": "Pencere", "Secim": "Öğrenci",
        "SecimUcret": money(RATE), "Yonetici": MANAGER, "Ucret": None, "Alinan": None, "Kalan": None,
        "Bitir": None, "Ucret2": None, "UcretLim": None, "SaatLim": None, "DakLim": None,
    }, "the opened account")
    session.clock.check_reading(account["Basla"], "the start time")
    start = account["Basla"]

    # Close, take 1,400,000, Kaydet: the account stays open with its fee and change.
    session.clock.set(SAVED)
    steps.close_account(session, program, main, 1, "1400000", "F3")
    (account,) = steps.wait_rows(path, "Hesap", lambda found: len(found) == 1 and found[0]["Ucret"] is not None,
                                 "the saved fee in Hesap")
    session.clock.check_reading(account["Bitir"], "the end time of the first close")
    saved_fee = fee.closing_fee(RATE, start, account["Bitir"], ROUNDING)
    check_fields(account, {
        "Kullanici": CUSTOMER, "Basla": start, "Ucret": money(saved_fee), "Alinan": money(1_400_000),
        "Kalan": money(saved_fee - 1_400_000), "Yonetici": MANAGER,
    }, "the saved account")
    check(database.rows(path, "Rapor") == [], "Kaydet settled the account")

    # Close again later, take 1,800,000, Bitir: the account moves to Rapor with the new fee.
    session.clock.set(SETTLED)
    steps.close_account(session, program, main, 1, "1800000", "F2")
    (report,) = steps.wait_rows(path, "Rapor", lambda found: len(found) == 1, "the settled account in Rapor")
    check_equal(database.rows(path, "Hesap"), [], "open accounts after Bitir")
    session.clock.check_reading(report["Bitir"], "the end time of the settled account")
    settled_fee = fee.closing_fee(RATE, start, report["Bitir"], ROUNDING)
    check(settled_fee > saved_fee, "the second close did not price the account afresh")
    check_fields(report, {
        "Tarih": "2026-03-21", "Kullanici": CUSTOMER, "Bilgisayar": "Pencere", "Secim": "Öğrenci",
        "Basla": start, "Ucret": money(settled_fee), "Alinan": money(1_800_000),
        "Kalan": money(settled_fee - 1_800_000), "Yonetici": MANAGER, "SecimUcret": None, "Ucret2": None,
        "UcretLim": None, "SaatLim": None, "DakLim": None,
    }, "the settled account")
    check(isinstance(report["Kod"], int), "Rapor: Kod is assigned")

    # The board is empty again: the message comes back, then Alt+F4.
    box = session.message(program)
    session.answer(box, program)
    steps.exit_with_alt_f4(session, program, main)
