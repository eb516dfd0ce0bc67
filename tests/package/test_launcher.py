#!/usr/bin/env python3
"""The menu's launcher on its own, in a temporary tree laid out like /usr: bin/ with the launcher, the
real korvelant-db and a stand-in for the program that notes where it was started; share/korvelant/
with the alarm sound. Each case gives a home and checks what the launcher left there.

    test_launcher.py LAUNCHER KORVELANT_DB
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import database  # noqa: E402

STAND_IN = """#!/bin/sh
pwd > "$HOME/started-in"
echo "${LANG:-}|${LC_ALL:-}" > "$HOME/locale"
"""
FAILING_TOOL = """#!/bin/sh
echo "korvelant-db: yazılamadı" >&2
exit 1
"""
SOUND = b"RIFF-alarm"


def executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def tree(base, launcher, db_tool, sound=True, tool_fails=False):
    bin_dir = os.path.join(base, "usr", "bin")
    share = os.path.join(base, "usr", "share", "korvelant")
    os.makedirs(bin_dir)
    os.makedirs(share)
    shutil.copy2(launcher, os.path.join(bin_dir, "korvelant"))
    if tool_fails:
        executable(os.path.join(bin_dir, "korvelant-db"), FAILING_TOOL)
    else:
        os.symlink(os.path.abspath(db_tool), os.path.join(bin_dir, "korvelant-db"))
    executable(os.path.join(bin_dir, "Korvelant"), STAND_IN)
    if sound:
        with open(os.path.join(share, "Alarm1.wav"), "wb") as f:
            f.write(SOUND)
    return os.path.join(bin_dir, "korvelant")


def run(launcher, home, prefix=(), locale=None):
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8"}
    if locale is not None:
        env.pop("LANG")
        env.update(locale)
    return subprocess.run([*prefix, launcher], env=env, cwd="/", capture_output=True, text=True, timeout=60)


def started_in(home):
    path = os.path.join(home, "started-in")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read().strip()


def leftovers(home):
    return [name for name in os.listdir(home) if name.startswith(".Korvelant")]


def case_first_start(base, launcher, db_tool, check_db):
    home = os.path.join(base, "home")
    os.makedirs(home)
    result = run(tree(base, launcher, db_tool), home)
    work = os.path.join(home, "Korvelant")
    assert result.returncode == 0, result.stderr
    assert started_in(home) == work, f"the program started in {started_in(home)!r}"
    # The operator is told the folder that stays, never the one it was made in.
    created = os.path.join(work, "Korvelant.mdb")
    assert result.stdout.splitlines() == [f"Oluşturuldu: {created}"], result.stdout
    assert ".Korvelant-yeni" not in result.stdout + result.stderr, result.stdout + result.stderr
    assert sorted(os.listdir(work)) == ["Alarm1.wav", "Korvelant.mdb"], os.listdir(work)
    with open(os.path.join(work, "Alarm1.wav"), "rb") as f:
        assert f.read() == SOUND, "the alarm sound is not the shared one"
    checked = subprocess.run([check_db, "check", os.path.join(work, "Korvelant.mdb")], capture_output=True,
                             text=True, timeout=60)
    assert checked.returncode == 0, checked.stderr
    assert leftovers(home) == [], leftovers(home)


def case_folder_there(base, launcher, db_tool, check_db):
    home = os.path.join(base, "home")
    work = os.path.join(home, "Korvelant")
    os.makedirs(work)
    with open(os.path.join(work, "Korvelant.mdb"), "wb") as f:
        f.write(b"the cafe's own data")
    before = database.fingerprint(work)
    result = run(tree(base, launcher, db_tool), home)
    assert result.returncode == 0, result.stderr
    assert started_in(home) == work, f"the program started in {started_in(home)!r}"
    assert database.fingerprint(work) == before, "the launcher changed the work folder"


def case_no_sound(base, launcher, db_tool, check_db):
    home = os.path.join(base, "home")
    os.makedirs(home)
    result = run(tree(base, launcher, db_tool, sound=False), home)
    work = os.path.join(home, "Korvelant")
    assert result.returncode == 0, result.stderr
    assert "Alarm1.wav" in result.stderr, f"no word of the missing sound: {result.stderr!r}"
    assert sorted(os.listdir(work)) == ["Korvelant.mdb"], os.listdir(work)
    assert started_in(home) == work


def case_init_fails(base, launcher, db_tool, check_db):
    home = os.path.join(base, "home")
    os.makedirs(home)
    result = run(tree(base, launcher, db_tool, tool_fails=True), home)
    assert result.returncode != 0, "a failed init was reported as success"
    assert not os.path.exists(os.path.join(home, "Korvelant")), "a half-made work folder was left"
    assert leftovers(home) == [], leftovers(home)
    assert started_in(home) is None, "the program started without a database"


def case_work_is_a_file(base, launcher, db_tool, check_db):
    home = os.path.join(base, "home")
    os.makedirs(home)
    work = os.path.join(home, "Korvelant")
    with open(work, "w", encoding="utf-8") as f:
        f.write("not a folder")
    result = run(tree(base, launcher, db_tool), home)
    assert result.returncode != 0
    assert "Korvelant" in result.stderr and result.stderr.strip(), result.stderr
    with open(work, encoding="utf-8") as f:
        assert f.read() == "not a folder", "the launcher touched the file in the way"
    assert started_in(home) is None


def case_home_not_writable(base, launcher, db_tool, check_db):
    home = os.path.join(base, "home")
    os.makedirs(home)
    launcher_path = tree(base, launcher, db_tool)
    os.chmod(base, 0o755)
    os.chmod(home, 0o555)
    # Root writes into any folder, so as root the launcher runs as an unprivileged user.
    prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if os.geteuid() == 0 else []
    try:
        result = run(launcher_path, home, prefix)
    finally:
        os.chmod(home, 0o755)
    assert result.returncode != 0, "an unwritable home was reported as success"
    assert "çalışma klasörü oluşturulamadı" in result.stderr, result.stderr
    assert os.listdir(home) == [], os.listdir(home)


def case_locale(base, launcher, db_tool, check_db):
    launcher_path = tree(base, launcher, db_tool)
    home = os.path.join(base, "home")
    for given, expected in [({}, "tr_TR.UTF-8|"), ({"LANG": "C.UTF-8"}, "tr_TR.UTF-8|"),
                            ({"LC_ALL": "POSIX"}, "tr_TR.UTF-8|"), ({"LANG": "de_DE.UTF-8"}, "de_DE.UTF-8|"),
                            ({"LANG": "tr_TR.UTF-8"}, "tr_TR.UTF-8|")]:
        os.makedirs(home, exist_ok=True)
        result = run(launcher_path, home, locale=given)
        assert result.returncode == 0, result.stderr
        with open(os.path.join(home, "locale"), encoding="utf-8") as f:
            seen = f.read().strip()
        assert seen == expected, f"with {given} the program started with {seen!r}"


CASES = [case_first_start, case_folder_there, case_no_sound, case_init_fails, case_work_is_a_file,
         case_home_not_writable, case_locale]


def main():
    launcher, db_tool = sys.argv[1], sys.argv[2]
    failed = 0
    for case in CASES:
        base = tempfile.mkdtemp(prefix="korvelant-launcher-")
        try:
            case(base, launcher, db_tool, db_tool)
            print(f"PASS {case.__name__}")
        except AssertionError as error:
            failed += 1
            print(f"FAIL {case.__name__}: {error}")
        finally:
            shutil.rmtree(base, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
