"""The real program under a private X server, driven from the keyboard as the operator drives it.

A Session owns everything it starts: one Xvfb, one openbox, the programs it launches and a
temporary folder holding their homes and working folders. On leaving, it stops those processes by
their ids and removes the folder. Every wait is bounded.
"""

import glob
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Tool on PATH -> the Debian package that brings it.
REQUIRED_TOOLS = {
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "xdotool": "xdotool",
    "setxkbmap": "x11-xkb-utils",
    "xprop": "x11-utils",
    "xwininfo": "x11-utils",
}
OPTIONAL_TOOLS = {"import": "imagemagick"}  # screenshots of a failing scenario

FAKETIME_GLOB = "/usr/lib/*/faketime/libfaketime.so.1"

MAIN_TITLE = "Korvelant W32 Build 0.5"
MESSAGE_TITLE = "Korvelant Win32 Edition"
OPEN_DIALOG_TITLE = "Yeni Hesap"
CLOSE_DIALOG_TITLE = "Hesap Kapat"

WINDOW_TIMEOUT = 60.0  # seconds for a window to come or go, on a loaded machine too
EXIT_TIMEOUT = 60.0  # seconds for the program to end after it was asked to
POLL_INTERVAL = 0.05

# The X tools read typed text as UTF-8 whatever locale the program runs in.
TOOL_LOCALE = {"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"}

# openbox without key bindings, so every key reaches the program; a click still focuses.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
"""


class ScenarioFailure(AssertionError):
    """What the operator would have seen go wrong."""


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise ScenarioFailure(f"{what}: expected {expected!r}, got {actual!r}")


def wait_until(predicate, timeout, what):
    """Polls predicate until it gives a true value, which is returned; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise ScenarioFailure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def missing_tools():
    """The required tools that are not installed, as 'tool (package)'."""
    missing = [f"{tool} (Debian package {package})" for tool, package in REQUIRED_TOOLS.items()
               if shutil.which(tool) is None]
    if not glob.glob(FAKETIME_GLOB):
        missing.append("libfaketime.so.1 (Debian package faketime)")
    return missing


def title_regex(title):
    """An anchored POSIX extended regular expression matching exactly this window title."""
    return "^" + re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", title) + "$"


class FakeClock:
    """The wall clock the program sees, through libfaketime reading a file at every clock read.

    set() makes the clock read the given local time at once; from there it runs on with the real
    clock, as a stopped clock keeps the toolkit from mapping its windows now and then. Timers run on
    the real monotonic clock throughout.
    """

    def __init__(self, folder):
        self.path = os.path.join(folder, "faketime")
        self.library = sorted(glob.glob(FAKETIME_GLOB))[0]
        self._set_at = None  # (the time set, as epoch seconds; real epoch seconds when it was set)
        self.set_offset(0.0)

    def set(self, when):
        """when: 'yyyy-MM-dd HH:mm:ss', local time in the program's time zone."""
        check(re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", when) is not None, f"bad time {when!r}")
        target = time.mktime(time.strptime(when, "%Y-%m-%d %H:%M:%S"))
        real = time.time()
        self.set_offset(target - real)
        self._set_at = (target, real)

    def set_offset(self, seconds):
        temporary = self.path + ".new"
        with open(temporary, "w", encoding="ascii") as f:
            f.write(f"{seconds:+.3f}s\n")
        os.replace(temporary, self.path)  # the program never reads half a file

    def now(self):
        """Epoch seconds on the program's clock."""
        check(self._set_at is not None, "the clock was never set")
        target, real = self._set_at
        return target + (time.time() - real)

    def check_reading(self, text, what):
        """A HH:MM:SS the program read from its clock since the last set()."""
        check(isinstance(text, str) and re.fullmatch(r"\d\d:\d\d:\d\d", text) is not None,
              f"{what}: {text!r} is no HH:MM:SS time")
        target, _ = self._set_at
        day = time.localtime(target)
        hours, minutes, seconds = (int(part) for part in text.split(":"))
        read = time.mktime((day.tm_year, day.tm_mon, day.tm_mday, hours, minutes, seconds, 0, 0, -1))
        check(target - 1 <= read <= self.now() + 1,
              f"{what}: {text} is not between {time.strftime('%H:%M:%S', day)} and now")

    def environment(self):
        return {
            "LD_PRELOAD": self.library,
            "FAKETIME_TIMESTAMP_FILE": self.path,
            "FAKETIME_NO_CACHE": "1",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        }


class Program:
    """One run of the program, from its own folder."""

    def __init__(self, session, folder, process, log):
        self.session = session
        self.log = log
        self.folder = folder
        self.process = process
        self.pid = process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure(f"the program did not end within {timeout:g} s") from None

    def output(self):
        """What the program wrote to stdout and stderr so far."""
        with open(self.log, "rb") as f:
            return f.read().decode("utf-8", "replace")


class Session:
    def __init__(self, name, program, db_tool, artifacts):
        self.name = name
        self.program = os.path.abspath(program)
        self.db_tool = os.path.abspath(db_tool)
        self.artifacts = artifacts
        self.root = None
        self.display = None
        self._xvfb = None
        self._openbox = None
        self._started = []  # every process of ours still to be stopped, newest last
        self._screenshots = 0
        self.clock = None
        self._as_user = []  # the setpriv prefix when programs run as another user
        self.slow_sync = ""  # the library that slows the program's syncs, when given

    # ----- lifetime

    def __enter__(self):
        missing = missing_tools()
        if missing:
            packages = " ".join(sorted(set(REQUIRED_TOOLS.values()) | {"faketime"}))
            raise ScenarioFailure("the end-to-end tests need a display server and its tools; missing: "
                                  + ", ".join(missing) + f"; install them with: apt-get install {packages}")
        check(os.access(self.program, os.X_OK), f"no program at {self.program}")
        check(os.access(self.db_tool, os.X_OK), f"no database tool at {self.db_tool}")
        self.root = tempfile.mkdtemp(prefix=f"korvelant-e2e-{self.name}-")
        try:
            self._make_home()
            self.clock = FakeClock(self.root)
            self._start_display()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, kind, value, traceback):
        if kind is not None and self.display is not None:
            path = self.screenshot("failure")
            if path:
                print(f"screenshot of the failure: {path}", file=sys.stderr)
        if kind is not None and self.root is not None:
            for log in sorted(glob.glob(os.path.join(self.root, "logs", "program-*.log"))):
                print(f"--- {os.path.basename(log)}\n{self._read_log(os.path.basename(log)[:-4])}", file=sys.stderr)
        for process in reversed(self._started):
            self._stop(process)
        self._started.clear()
        if self.root is not None:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None
        return False

    def _stop(self, process):
        if process.poll() is not None:
            return
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=5)

    def _make_home(self):
        self.home = os.path.join(self.root, "home")
        self.xdg = {
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
        }
        for path in self.xdg.values():
            os.makedirs(path, mode=0o700, exist_ok=True)
        os.makedirs(os.path.join(self.root, "logs"))
        self.openbox_rc = os.path.join(self.xdg["XDG_CONFIG_HOME"], "openbox", "rc.xml")
        os.makedirs(os.path.dirname(self.openbox_rc))
        with open(self.openbox_rc, "w", encoding="utf-8") as f:
            f.write(OPENBOX_RC)

    def log_path(self, name):
        return os.path.join(self.root, "logs", f"{name}.log")

    def environment(self, extra=None):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("FAKETIME", "XDG_", "QT_QPA", "DBUS_SESSION", "WAYLAND"))
               and key not in ("LD_PRELOAD", "DISPLAY", "XAUTHORITY", "SESSION_MANAGER")}
        env.update(self.xdg)
        env["HOME"] = self.home
        if self.display is not None:
            env["DISPLAY"] = self.display
        env.update(extra or {})
        return env

    def _spawn(self, args, name, cwd=None, extra_env=None, pass_fds=()):
        log = open(self.log_path(name), "wb")
        try:
            process = subprocess.Popen(args, cwd=cwd or self.root, env=self.environment(extra_env),
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                       pass_fds=pass_fds)
        finally:
            log.close()
        self._started.append(process)
        return process

    def _start_display(self):
        reader, writer = os.pipe()
        try:
            self._xvfb = self._spawn(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"], "xvfb", pass_fds=(writer,))
            os.close(writer)
            writer = None
            number = b""
            deadline = time.monotonic() + WINDOW_TIMEOUT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                check(left > 0 and self._xvfb.poll() is None, "Xvfb did not start: " + self._read_log("xvfb"))
                ready, _, _ = select.select([reader], [], [], left)
                if ready:
                    chunk = os.read(reader, 16)
                    check(chunk != b"", "Xvfb did not start: " + self._read_log("xvfb"))
                    number += chunk
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)
        self.display = ":" + number.decode().strip()

        self._openbox = self._spawn(["openbox", "--sm-disable", "--config-file", self.openbox_rc], "openbox")
        wait_until(lambda: "window id" in self._tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], ok=None),
                   WINDOW_TIMEOUT, "openbox to manage the screen")
        self._tool(["setxkbmap", "tr"])

    def _read_log(self, name):
        try:
            with open(self.log_path(name), "rb") as f:
                return f.read().decode("utf-8", "replace").strip()[-2000:]
        except OSError:
            return ""

    def _tool(self, args, ok=(0,), timeout=WINDOW_TIMEOUT):
        """Runs an X tool against our display and gives its output; ok=None accepts any exit code."""
        try:
            result = subprocess.run(args, env=self.environment(TOOL_LOCALE), stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure(f"{' '.join(args)} did not finish within {timeout:g} s") from None
        if ok is not None and result.returncode not in ok:
            raise ScenarioFailure(f"{' '.join(args)} failed ({result.returncode}): "
                                  + result.stderr.decode("utf-8", "replace").strip())
        return result.stdout.decode("utf-8", "replace")

    def run_as(self, uid, gid):
        """Programs and the database tool started from here on run as this user, who gets the home.

        The display server and the window manager stay with the caller.
        """
        for base, folders, files in os.walk(self.home):
            for name in [base] + [os.path.join(base, entry) for entry in folders + files]:
                os.lchown(name, uid, gid)
        os.chown(self.xdg["XDG_RUNTIME_DIR"], uid, gid)
        os.chmod(self.root, 0o711)  # the user passes through to the home, and sees nothing else
        self._as_user = ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", "--"]

    # ----- folders and the program

    def folder(self, name):
        """A new empty folder inside the session."""
        path = os.path.join(self.root, name)
        os.makedirs(path)
        return path

    def install_program(self, folder):
        """Copies the executable into folder, so its settings file lands there."""
        target = os.path.join(folder, "Korvelant")
        shutil.copy2(self.program, target)
        return target

    def start_program(self, folder, preload=(), environment=None):
        """Starts the copy of the executable in folder, with folder as its working directory; preload
        adds libraries to the program's LD_PRELOAD, environment further variables."""
        executable = os.path.join(folder, "Korvelant")
        check(os.access(executable, os.X_OK), f"no program installed in {folder}")
        extra = self.clock.environment()
        extra["LD_PRELOAD"] = ":".join([extra["LD_PRELOAD"], *preload])
        extra.update(environment or {})
        extra["QT_QPA_PLATFORM"] = "xcb"
        name = f"program-{len(self._started)}"
        process = self._spawn(self._as_user + [executable], name, cwd=folder, extra_env=extra)
        return Program(self, folder, process, self.log_path(name))

    def start_launcher(self, launcher):
        """Starts an installed launcher from the home folder, as the desktop menu does.

        The launcher ends by becoming the program, so the process is the program's.
        """
        check(os.access(launcher, os.X_OK), f"no launcher at {launcher}")
        name = f"program-{len(self._started)}"
        process = self._spawn(self._as_user + [launcher], name, cwd=self.home, extra_env={"QT_QPA_PLATFORM": "xcb"})
        return Program(self, self.home, process, self.log_path(name))

    def run_db_tool(self, *args):
        result = subprocess.run(self._as_user + [self.db_tool, *args], env=self.environment(),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        if result.returncode != 0:
            raise ScenarioFailure(f"korvelant-db {' '.join(args)} failed ({result.returncode}): "
                                  + (result.stderr + result.stdout).decode("utf-8", "replace").strip())
        return result.stdout.decode("utf-8", "replace")

    # ----- windows

    def titles(self, program):
        """The visible windows of program: id -> the title the window manager shows."""
        out = self._tool(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid)], ok=None)
        result = {}
        for window in out.split():
            # _NET_WM_NAME first, as the title bar shows it; a window gone meanwhile gives nothing.
            name = self._tool(["xdotool", "getwindowname", window], ok=None)
            if name:
                result[window] = name.rstrip("\n")
        return result

    def windows(self, title, program):
        """Ids of the visible windows of program whose title is exactly title."""
        return [window for window, name in self.titles(program).items() if name == title]

    def wait_window(self, title, program, timeout=WINDOW_TIMEOUT):
        """Waits for a visible window of program with exactly this title and gives its id."""
        deadline = time.monotonic() + timeout
        while True:
            if not program.running():
                raise ScenarioFailure(f"the program ended (exit code {program.process.returncode}) "
                                      f"before a window {title!r} appeared\n{program.output()}")
            found = self.windows(title, program)
            if found:
                return found[0]
            if time.monotonic() >= deadline:
                shown = sorted(self.titles(program).values())
                raise ScenarioFailure(f"no window {title!r} within {timeout:g} s; the program shows {shown!r}")
            time.sleep(POLL_INTERVAL)

    def wait_window_gone(self, window, title, program, timeout=WINDOW_TIMEOUT):
        wait_until(lambda: not program.running() or window not in self.windows(title, program), timeout,
                   f"the window {title!r} to close")

    def check_no_window(self, title, program, seconds):
        """Fails when a window with this title shows up within the next few seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.windows(title, program)
            check(not found, f"an unexpected window {title!r} appeared")
            time.sleep(POLL_INTERVAL * 4)

    def activate(self, window):
        self._tool(["xdotool", "windowactivate", "--sync", window])
        wait_until(lambda: self.active_window() == window, WINDOW_TIMEOUT, f"window {window} to be active")

    def active_window(self):
        return self._tool(["xdotool", "getactivewindow"], ok=None).strip()

    def geometry(self, window):
        """The client area of a window on the screen: x, y, width, height.

        Read with xwininfo: this xdotool counts the frame offset twice for a reparented window.
        """
        out = self._tool(["xwininfo", "-id", window])
        values = {}
        for line in out.splitlines():
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
        return tuple(int(values[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                                      "Height"))

    def window_state(self, window):
        """The window manager's state atoms of a window, such as _NET_WM_STATE_MAXIMIZED_VERT."""
        out = self._tool(["xprop", "-id", window, "_NET_WM_STATE"], ok=None).partition("=")[2]
        return {atom.strip() for atom in out.split(",") if atom.strip()}

    def atoms(self, window, name):
        """The atoms of a window property such as _NET_WM_ALLOWED_ACTIONS, in their order."""
        out = self._tool(["xprop", "-id", window, name], ok=None).partition("=")[2]
        return [atom.strip() for atom in out.split(",") if atom.strip()]

    def cardinals(self, window, name):
        """The numbers of a window property such as _MOTIF_WM_HINTS; none when it is not set."""
        out = self._tool(["xprop", "-id", window, name], ok=None).partition("=")[2]
        return [int(part.strip(), 0) for part in out.split(",") if part.strip()]

    def frame_extents(self, window):
        """The window manager's frame around a window: left, right, top, bottom."""
        out = wait_until(lambda: self._tool(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], ok=None)
                         .partition("=")[2].strip(), WINDOW_TIMEOUT, "the frame extents")
        return tuple(int(part) for part in out.split(","))

    # ----- keyboard

    def key(self, *keys):
        """Presses keys one after the other (xdotool names: F2, Return, alt+F4, ctrl+a)."""
        self._tool(["xdotool", "key", "--delay", "60", *keys])

    def type(self, text):
        """Types text as keystrokes on the Turkish layout."""
        self._tool(["xdotool", "type", "--delay", "60", "--", text], timeout=60)

    def key_in(self, window, *keys):
        self.activate(window)
        self.key(*keys)

    # ----- message boxes

    def message(self, program, timeout=WINDOW_TIMEOUT):
        """Waits for the program's message box and gives its window id."""
        return self.wait_window(MESSAGE_TITLE, program, timeout)

    def answer(self, window, program, key="Return"):
        """Answers a message box with a key and waits until it has gone."""
        self.key_in(window, key)
        self.wait_window_gone(window, MESSAGE_TITLE, program)

    # ----- evidence

    def screenshot(self, label):
        if shutil.which("import") is None or self.display is None or not self.artifacts:
            return None
        os.makedirs(self.artifacts, exist_ok=True)
        self._screenshots += 1
        path = os.path.join(self.artifacts, f"{self.name}-{self._screenshots:02d}-{label}.png")
        try:
            subprocess.run(["import", "-window", "root", path], env=self.environment(),
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=15)
        except subprocess.TimeoutExpired:
            return None
        return path


def install_termination_handler():
    """Turns SIGTERM into an exception, so a stopped run still cleans up after itself."""

    def handler(number, frame):
        raise ScenarioFailure(f"stopped by signal {number}")

    signal.signal(signal.SIGTERM, handler)
