#!/usr/bin/env python3
"""What the Orca screen reader says while a student starts the drill, answers
and moves on, with real key presses on a virtual X display.

    check_speech.py PROGRAM

Orca runs beside the program on its own X display, D-Bus session and
accessibility bus, with speech off, and logs every utterance as a line
"SPEECH OUTPUT: '...'". Written to a file, that log comes in blocks, and
the last one only once Orca has ended; written to a pseudo-terminal, it comes
line by line. So each step waits until Orca has said what it should, then for
a quiet spell, and checks everything said since the step began: the expected
utterances, in order, and nothing else.
"""

import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import threading
import time
import tty

# Orca ends what it says with a full stop and may add the voice it used.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)\.?'\s*(\{.*\})?$")
# The tasks are the drill's expressions: digits, signs, brackets, the
# Cyrillic letter and a final " =".
TASK = r"[-+()0-9 \u0445]+ ="
# Orca speaks within a fraction of a second of an event; a second and a half
# without a new utterance ends a step.
QUIET_SECONDS = 1.5
WAIT_SECONDS = 30


class OrcaLog:
    """Orca's debug log, read as Orca writes it."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.changed:
                self.lines.extend(line.decode("utf-8", "replace").rstrip("\r") for line in complete)
                self.changed.notify_all()

    def mark(self):
        with self.changed:
            return len(self.lines)

    def wait_for_line(self, text):
        """Waits until Orca has logged a line containing text."""
        deadline = time.monotonic() + WAIT_SECONDS
        with self.changed:
            while not any(text in line for line in self.lines):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.changed.wait(left)
        return True

    def speech(self, start=0):
        return [m.group(1).strip() for line in self.lines[start:] if (m := SPOKEN.search(line))]

    def wait_for(self, start, pattern):
        """Waits until Orca has said something matching pattern since start,
        then until it has been quiet for a while; returns what it said."""
        wanted = re.compile(pattern)
        deadline = time.monotonic() + WAIT_SECONDS
        with self.changed:
            while not any(wanted.fullmatch(s) for s in self.speech(start)):
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)
            said = self.speech(start)
            quiet_until = time.monotonic() + QUIET_SECONDS
            while (left := quiet_until - time.monotonic()) > 0 and quiet_until < deadline + WAIT_SECONDS:
                self.changed.wait(left)
                if self.speech(start) != said:
                    said = self.speech(start)
                    quiet_until = time.monotonic() + QUIET_SECONDS
            return said


def start_display(environment):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end], env=environment, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], WAIT_SECONDS)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            sys.exit("FAIL: Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def xdotool(environment, *arguments):
    return subprocess.run(["xdotool", *arguments], env=environment, check=True,
                          stdout=subprocess.PIPE, text=True, timeout=WAIT_SECONDS).stdout


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def isolated_environment(home):
    """Nothing of the machine's desktop: a home, settings and buses of our own."""
    environment = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_RUNTIME_DIR": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "GSETTINGS_BACKEND": "memory",
        # xdotool matches window names as text of the locale.
        "LC_ALL": "C.UTF-8",
    }
    for folder in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        os.mkdir(environment[folder])
    return environment


def run(program, home, log, children):
    """Starts everything, drives the drill and returns the failures."""
    environment = isolated_environment(home)
    display, environment["DISPLAY"] = start_display(environment)
    children.append(display)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    children.append(bus)
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    settings = os.path.join(home, "orca")
    os.mkdir(settings)
    children.append(subprocess.Popen(
        ["orca", "--replace", "-d", "speech", "-u", settings, "--debug-file", log.path],
        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    if not log.wait_for_line("ORCA: Starting registry"):
        return ["Orca did not start"]

    failures = []

    def said_after(name, action, *expected):
        """Runs action, waits until Orca has said the last of expected,
        and checks that it said exactly expected, in that order."""
        start = log.mark()
        began = time.monotonic()
        action()
        said = log.wait_for(start, expected[-1])
        print(f"{name} ({time.monotonic() - began:.1f} s):")
        for utterance in said or []:
            print(f"    {utterance!r}")
        if said is None:
            failures.append(f"{name}: nothing matching {expected[-1]!r} was said")
        elif len(said) != len(expected) or not all(re.fullmatch(e, s) for e, s in zip(expected, said)):
            failures.append(f"{name}: expected {list(expected)!r}")

    # Without a window manager the window is given the keyboard focus by hand.
    def launch():
        children.append(subprocess.Popen([program], env=dict(
            environment, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")))
        window = xdotool(environment, "search", "--sync", "--onlyvisible", "--name", "^Тилмора$").split()[0]
        xdotool(environment, "windowfocus", "--sync", window)

    def key(name):
        return lambda: xdotool(environment, "key", name)

    def tab_to(spoken):
        said_after("Tab", key("Tab"), r"tab", spoken)

    said_after("launch", launch, r"Тилмора frame", r"Правила push button")
    tab_to(r"Начало push button")
    said_after("start", key("space"), r"space", rf"Вопрос 1\. {TASK}")
    tab_to(r"Ещё пример push button")
    tab_to(r"Выход push button")
    tab_to(r"Ответ text")
    said_after("type a wrong answer", lambda: xdotool(environment, "type", "0"), r"0")
    tab_to(r"Принять ответ push button")
    said_after("accept", key("space"), r"space", r"Ошибка")
    said_after("accept again", key("space"), r"space")
    tab_to(r"Правила push button")
    tab_to(r"Начало push button")
    tab_to(r"Ещё пример push button")
    said_after("next", key("space"), r"space", rf"Ошибок: 1\. Вопрос 2\. {TASK}")
    said_after("next, unanswered", key("space"), r"space", rf"Ошибок: 2\. Вопрос 3\. {TASK}")
    tab_to(r"Выход push button")
    xdotool(environment, "key", "space")
    try:
        children[-1].wait(WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        failures.append("exit: the program did not end")
    return failures


def main():
    # Orca ends every other Orca of the same user as it starts, and the
    # user's own screen reader must not go for a test. In a namespace of its
    # own the test sees, and ends, only the processes it started, all of
    # which go with it.
    if os.environ.get("TILMORA_SPEECH_ISOLATED") != "1":
        os.environ["TILMORA_SPEECH_ISOLATED"] = "1"
        os.execvp("unshare", ["unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc",
                              "--kill-child", sys.executable, *sys.argv])
    log = OrcaLog()
    children = []
    with tempfile.TemporaryDirectory(prefix="tilmora-speech-", ignore_cleanup_errors=True) as home:
        try:
            failures = run(sys.argv[1], home, log, children)
        finally:
            for child in reversed(children):
                stop(child)
            os.close(log.slave)
            log.reader.join(5)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
