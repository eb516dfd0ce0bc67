"""A first start without a settings file: default caption and bounds, the no-account message once,
Alt+F4, and a settings file of 39 entries in Windows-1254."""

import os
import re

import database
import operator_steps as steps
from harness import MAIN_TITLE, MESSAGE_TITLE, ScenarioFailure, check, check_equal

NOW = "2026-03-21 14:05:00"

COLUMNS = [("No", 20), ("Kullanıcı", 60), ("Bilgisayar", 60), ("İşlem", 50), ("Başlangıç", 50), ("Saat", 50),
           ("Ücret Limit", 80), ("S.Limit", 20), ("D.Limit", 20), ("Saat", 20), ("Dakika", 20), ("Ücret", 80),
           ("Durum", 100), ("", 100)]


def expected_settings(newline, saat):
    lines = ["[Başlıklar]", "Başlık=Korvelant for Windows",
             "[Ayarlar]", "Top=10", "Left=10", "Height=395", "Width=585", "Kapanış=Evet", f"Saat={saat}",
             "Tarih=21.03.2026", "Yazan=Talundar", "Yapım=Vostrel", "MaxDurum=0",
             "[Kolonlar]"]
    for number, (caption, width) in enumerate(COLUMNS, start=1):
        lines += [f"Kol{number:02d}_Adi={caption}", f"Kol{number:02d}_Boy={width}"]
    return "".join(line + newline for line in lines).encode("windows-1254")


def run(session):
    folder = steps.cafe_folder(session, "cafe")
    session.clock.set(NOW)
    settings = os.path.join(folder, database.SETTINGS_NAME)
    check(not os.path.exists(settings), "a settings file before the first start")

    program = session.start_program(folder)
    main = session.wait_window(MAIN_TITLE, program)
    box = session.message(program)  # no account is open

    # The outer rectangle, frame included, is the default one.
    x, y, width, height = session.geometry(main)
    left, right, top, bottom = session.frame_extents(main)
    check_equal((x - left, y - top, width + left + right, height + top + bottom), (10, 10, 585, 395),
                "the main window's left, top, width and height")

    state = session.window_state(main)
    check(not state & {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_HIDDEN"},
          f"the main window opens in the normal state, not {sorted(state)}")

    session.answer(box, program)
    session.check_no_window(MESSAGE_TITLE, program, steps.NO_ACCOUNT_WAIT)  # once, not again
    check(os.path.exists(settings) is False, "the settings file was written while no pass completed")

    steps.exit_with_alt_f4(session, program, main)

    with open(settings, "rb") as f:
        written = f.read()
    saat = re.search(rb"\r\nSaat=([0-9:]*)\r\n", written)
    check(saat is not None, "the settings file has no Saat entry")
    session.clock.check_reading(saat.group(1).decode(), "the time stamped into the settings file")
    expected = expected_settings("\r\n", saat.group(1).decode())  # a new file has Windows line ends
    if written != expected:
        raise ScenarioFailure("the settings file differs\n--- expected\n"
                             + expected.decode("windows-1254") + "--- written\n"
                             + written.decode("windows-1254", "replace"))
    check_equal(written.count(b"="), 39, "entries in the settings file")
    check_equal(sorted(os.listdir(folder)),
                sorted(["Korvelant", database.DATABASE_NAME, database.SETTINGS_NAME, "Yedek"]),
                "the files in the working folder after the exit")
    # The day's first start leaves the day's backup.
    check_equal(os.listdir(os.path.join(folder, "Yedek")), ["Korvelant-2026-03-21.mdb"], "the backups")
