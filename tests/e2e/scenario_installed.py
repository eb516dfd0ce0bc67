"""The installed package, started as the desktop menu starts it: the launcher makes ~/Korvelant with a
new database and the alarm sound on the first start, and the settings file goes to the user's
configuration folder; the second start runs on the same folder and settings, and changes nothing in
the folder on its own."""

import os

import database
import operator_steps as steps
from harness import MAIN_TITLE, check, check_equal

SECOND_CAPTION = "Kasa Bir"


def insert_caption(path, caption):
    """A Caption entered by hand in the settings file's Başlıklar section."""
    with open(path, "rb") as f:
        text = f.read().decode("windows-1254")
    header = "[Başlıklar]\r\n"
    check(header in text, f"no Başlıklar section in {path}")
    text = text.replace(header, header + f"Caption={caption}\r\n", 1)
    with open(path, "wb") as f:
        f.write(text.encode("windows-1254"))


def run(session):
    bindir = os.path.dirname(session.program)
    launcher = os.path.join(bindir, "korvelant")
    shared_sound = os.path.join(os.path.dirname(bindir), "share", "korvelant", "Alarm1.wav")
    work = os.path.join(session.home, "Korvelant")
    db = os.path.join(work, database.DATABASE_NAME)
    sound = os.path.join(work, "Alarm1.wav")
    settings = os.path.join(session.xdg["XDG_CONFIG_HOME"], "Korvelant", database.SETTINGS_NAME)
    beside = os.path.join(bindir, database.SETTINGS_NAME)
    check(os.path.isfile(shared_sound), f"the package installed no {shared_sound}")
    check(not os.path.exists(beside), f"{beside} is there before the first start")

    # First start: the folder is made, with a database that korvelant-db finds whole.
    program = session.start_launcher(launcher)
    main = session.wait_window(MAIN_TITLE, program)
    session.answer(session.message(program), program)  # a new database has no open account
    check(os.path.isfile(db), f"the first start made no {db}")
    with open(sound, "rb") as copied, open(shared_sound, "rb") as original:
        check(copied.read() == original.read(), "the alarm sound in the work folder is not the package's")
    session.run_db_tool("check", db)
    session.screenshot("first-start")
    steps.exit_with_alt_f4(session, program, main)

    check(os.path.isfile(settings), f"the exit wrote no settings file at {settings}")
    with open(settings, "rb") as f:
        check_equal(f.read().count(b"="), 39, "entries in the settings file")
    check(not os.path.exists(beside), f"the program wrote {beside}")
    check(not os.path.exists(os.path.join(work, database.SETTINGS_NAME)), "a settings file in the work folder")
    check(not [name for name in os.listdir(session.home) if name.startswith(".Korvelant")],
          "the launcher left its temporary folder in the home")

    # Marks the second start must find: a caption entered by hand, a computer and a tariff. The alarm
    # sound goes away, and the launcher must not bring it back.
    insert_caption(settings, SECOND_CAPTION)
    database.add_computers(db, ["PC1"])
    database.add_tariffs(db, [("Normal", 60)])
    os.remove(sound)
    inode = os.stat(db).st_ino

    program = session.start_launcher(launcher)
    main = session.wait_window(SECOND_CAPTION, program)
    session.answer(session.message(program), program)
    steps.open_account(session, program, main, "Deniz", "PC1", "Normal")
    steps.wait_rows(db, "Hesap", lambda rows: len(rows) == 1, "the account opened at the second start")
    session.screenshot("second-start")
    steps.exit_with_alt_f4(session, program, main)

    check_equal(os.stat(db).st_ino, inode, "the database file of the second start (inode)")
    accounts = database.rows(db, "Hesap")
    check_equal([(row["Kullanici"], row["Bilgisayar"]) for row in accounts], [("Deniz", "PC1")],
                "the open accounts in ~/Korvelant after the second start")
    check(not os.path.exists(sound), "the second start brought the alarm sound back into the work folder")
    with open(settings, "rb") as f:
        check(f"Caption={SECOND_CAPTION}".encode("windows-1254") in f.read(),
              "the hand-entered caption left the settings file")
    check(not os.path.exists(beside), f"the program wrote {beside}")
