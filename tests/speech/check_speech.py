#!/usr/bin/env python3
"""What the Orca screen reader says while a student reads the rules, starts
the drill, answers and moves on through all twenty problems to the end, with
real key presses on a virtual X display, and what the speech synthesizer is
given to say.

    check_speech.py PROGRAM
    check_speech.py --decide-only

Orca's --replace ends every process of the same user named orca, so the
test runs in a user and PID namespace of its own, where it sees only what it
started. Where no such namespace can be had (a chroot, a container), it runs
without one if no other Orca of this user runs, and otherwise skips with exit
code 77. --decide-only prints which of these it would do, and the PID
namespace it would run in, and exits as it would without running anything.

Orca runs beside the program on its own X display, D-Bus session and
accessibility bus, and logs every utterance as a line "SPEECH OUTPUT: '...'".
Written to a file, that log comes in blocks, and the last one only once Orca
has ended; written to a pseudo-terminal, it comes line by line. So each step
waits until Orca has said what it should, then for a quiet spell, and checks
everything said since the step began: the expected utterances, in order, and
nothing else.

Orca hands its utterances to a speech-dispatcher of the test's own, in
Russian, which spells out signs and brackets by its Russian rules before a
synthesizer gets the text. Its only synthesizer appends every text it gets to
a file, so each step also checks the words a student hears: those that must
be there, in order, and the names of signs, which must never be; and the
twenty tasks heard must be the table's, each once.
"""

import json
import os
import pty
import re
import select
import shlex
import socket
import subprocess
import sys
import tempfile
import threading
import time
import tty

# Orca ends what it says with a full stop and may add the voice it used.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)\.?'\s*(\{.*\})?$")
# The tasks as Orca says them: digits, signs, brackets (in words, or as signs
# where the program fails to give them so), Cyrillic letters and a final " =".
TASK = r"[-\u2212+()0-9 \u0430-\u044f]+ ="
# Orca speaks within a fraction of a second of an event; a second and a half
# without a new utterance ends a step.
QUIET_SECONDS = 1.5
WAIT_SECONDS = 30
# The synthesizer gets a text within milliseconds of Orca's logging it.
HEARD_QUIET_SECONDS = 0.3
# What Orca says as it starts, in its own words, which are English here.
GREETING = r"Screen reader on\.?"

# What the synthesizer must get at a step, searched for in order in all it got
# there.
HEARD = {
    "rules": [r"\bПравила\b", r"Чтобы раскрыть скобки, нужно", r"\b1\.", r"опустить скобки",
              r"скобка открывается 2х минус 7 скобка закрывается равно 2х минус 7, "
              r"4 плюс скобка открывается минус 5 плюс х скобка закрывается равно 4 минус 5 плюс х",
              r"минус скобка открывается х минус 6 скобка закрывается равно минус х плюс 6"],
    "start": [r"\bВопрос 1\b"],
    "answer box": [r"\bОтвет\b", r"\bравно\b", r"Без пробелов", r"Буквы строчные", r"Порядок слагаемых сохранить"],
    "accept": [r"\bОшибка\b"],
    "accept again": [r"Ответ уже принят"],
    "end": [r"Всего ошибок 20\b", r"Опрос окончен"],
}
for position in range(2, 21):
    HEARD[f"next to {position}"] = [rf"\bОшибок {position - 1}\b", rf"\bВопрос {position}\b"]

# The twenty tasks as the synthesizer must get them, each once in a drill:
# as a teacher reads them aloud.
HEARD_TASKS = sorted([
    "5 минус скобка открывается 2х плюс 4 скобка закрывается равно",
    "скобка открывается минус 8х плюс 21 скобка закрывается равно",
    "7 плюс скобка открывается 2х минус 11 скобка закрывается равно",
    "минус скобка открывается 4х плюс 5 скобка закрывается равно",
    "минус 2 плюс скобка открывается 5х минус 9 скобка закрывается равно",
    "скобка открывается 4х минус 5 скобка закрывается равно",
    "минус 1 минус скобка открывается 8х плюс 3 скобка закрывается равно",
    "скобка открывается 4 минус 2х скобка закрывается плюс 8х равно",
    "1 плюс скобка открывается минус 9 плюс х скобка закрывается равно",
    "скобка открывается 3х плюс 2 скобка закрывается минус 3 равно",
    "скобка открывается х плюс 1 скобка закрывается минус 4х равно",
    "минус скобка открывается 56 минус 7х скобка закрывается равно",
    "8 минус скобка открывается 12 плюс 5х скобка закрывается равно",
    "минус 3 плюс скобка открывается х минус 22 скобка закрывается равно",
    "11 плюс скобка открывается минус 34 минус х скобка закрывается равно",
    "скобка открывается 8 минус х скобка закрывается минус 3 равно",
    "минус 6х минус скобка открывается минус 9 плюс х скобка закрывается равно",
    "минус скобка открывается 32 минус 3х скобка закрывается равно",
    "33 минус скобка открывается 1 плюс х скобка закрывается равно",
    "минус скобка открывается минус 6 плюс 3х скобка закрывается равно",
])

# Words the synthesizer must never get: the names of the signs it reads out
# where it is given a hyphen for a minus, a bracket or a colon.
UNHEARD = ["дефис", "левая", "правая", "круглая", "двоеточие"]

# Speech-dispatcher with one module, which runs a shell command for every text
# it is to say. Its language is Russian, and so are the symbol rules it spells
# the text by; the rule files are those of the machine's speechd.conf. Audio
# goes to ALSA's null device, as a module that opens no sound device fails.
SPEECHD_CONF = """\
LogLevel 3
LogDir "{log_dir}"
DefaultLanguage "ru"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "heard" "sd_generic" "{module_conf}"
DefaultModule heard
LanguageDefaultModule "ru" "heard"
DisableAutoSpawn
"""
# The command appends each text, ended by an ASCII record separator, since a
# text holds line breaks of its own. Speech-dispatcher marks where sentences
# end and the module hands the synthesizer one sentence at a time, so an
# utterance of two sentences comes as two texts. A module without a voice
# does not start, and one without its language's character set recodes
# Cyrillic to question marks.
HEARD_CONF = r"""
GenericExecuteSynth "printf '%s\\036' \'$DATA\' >>{heard_file}"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "ru" "MALE1" "heard"
DefaultVoice "heard"
"""
HEARD_END = b"\x1e"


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


class HeardLog:
    """The texts the synthesizer has been given, read as they come."""

    def __init__(self, path):
        self.path = path
        self.texts = []
        self.last_arrival = time.monotonic()
        self.changed = threading.Condition()
        self.stopping = threading.Event()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        pending = b""
        offset = 0
        while not self.stopping.wait(0.05):
            try:
                with open(self.path, "rb") as file:
                    file.seek(offset)
                    chunk = file.read()
            except FileNotFoundError:
                continue
            offset += len(chunk)
            pending += chunk
            *complete, pending = pending.split(HEARD_END)
            if complete:
                with self.changed:
                    # The text breaks its lines after sentences; a synthesizer
                    # reads a line break as a space.
                    self.texts.extend(" ".join(text.decode("utf-8", "replace").split()) for text in complete)
                    self.last_arrival = time.monotonic()
                    self.changed.notify_all()

    def stop(self):
        self.stopping.set()
        self.reader.join(5)

    def mark(self):
        with self.changed:
            return len(self.texts)

    def wait_for(self, pattern):
        """Waits until the synthesizer has been given a text matching
        pattern."""
        wanted = re.compile(pattern)
        deadline = time.monotonic() + WAIT_SECONDS
        with self.changed:
            while not any(wanted.fullmatch(text) for text in self.texts):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.changed.wait(left)
        return True

    def heard(self, start):
        """Waits until the synthesizer has been given nothing new for a
        while; returns what it was given since start."""
        deadline = time.monotonic() + WAIT_SECONDS
        with self.changed:
            while (left := self.last_arrival + HEARD_QUIET_SECONDS - time.monotonic()) > 0 \
                    and time.monotonic() < deadline:
                self.changed.wait(left)
            return self.texts[start:]


def heard_in_order(heard, patterns):
    """The first of patterns that is not found in heard after the ones before
    it, or None."""
    text = "\n".join(heard)
    position = 0
    for pattern in patterns:
        found = re.compile(pattern).search(text, position)
        if not found:
            return pattern
        position = found.end()
    return None


def heard_any_of(heard, words):
    """The words of words that heard has."""
    return [word for word in words if any(re.search(rf"\b{re.escape(word)}\b", text) for text in heard)]


def start_speech_dispatcher(environment, home, heard_file):
    """Speech-dispatcher on the socket Orca's client finds in the private
    runtime folder, once it takes a connection, and the errors it logged."""
    folder = os.path.join(environment["XDG_CONFIG_HOME"], "speech-dispatcher")
    log_dir = os.path.join(home, "speech-dispatcher-log")
    os.mkdir(folder)
    os.mkdir(log_dir)
    module_conf = os.path.join(folder, "heard.conf")
    with open(module_conf, "w") as file:
        file.write(HEARD_CONF.format(heard_file=shlex.quote(heard_file)))
    with open(os.path.join(folder, "speechd.conf"), "w") as file:
        file.write(SPEECHD_CONF.format(log_dir=log_dir, module_conf=module_conf))
    server = subprocess.Popen(
        ["speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method", "unix_socket",
         "--socket-path", "default"],
        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(environment["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    deadline = time.monotonic() + WAIT_SECONDS
    while server.poll() is None and time.monotonic() < deadline:
        with socket.socket(socket.AF_UNIX) as client:
            try:
                client.connect(path)
                return server, []
            except OSError:
                time.sleep(0.05)
    stop(server)
    try:
        with open(os.path.join(log_dir, "speech-dispatcher.log"), errors="replace") as file:
            return None, [line.strip() for line in file if "rror" in line]
    except FileNotFoundError:
        return None, ["no log"]


def write_orca_settings(folder):
    """Orca's settings: Russian voices, since Orca otherwise takes the
    language of the test's C locale, which is English; Orca's own words and
    everything else as Orca has them by default."""
    voice = {"family": {"lang": "ru"}}
    settings = {
        "general": {},
        "pronunciations": {},
        "keybindings": {},
        "profiles": {"default": {
            "profile": ["Default", "default"],
            "voices": {
                "default": voice,
                "uppercase": dict(voice, **{"average-pitch": 7.0}),
                "hyperlink": voice,
                "system": voice,
            },
        }},
    }
    with open(os.path.join(folder, "user-settings.conf"), "w") as file:
        json.dump(settings, file, indent=4)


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


def run(program, home, log, heard_log, children):
    """Starts everything, drives the drill and returns the failures."""
    environment = isolated_environment(home)
    display, environment["DISPLAY"] = start_display(environment)
    children.append(display)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    children.append(bus)
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    speech_dispatcher, errors = start_speech_dispatcher(environment, home, heard_log.path)
    if speech_dispatcher is None:
        return ["speech-dispatcher did not start: " + " / ".join(errors)]
    children.append(speech_dispatcher)

    settings = os.path.join(home, "orca")
    os.mkdir(settings)
    write_orca_settings(settings)
    children.append(subprocess.Popen(
        ["orca", "--replace", "-u", settings, "--debug-file", log.path],
        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    if not log.wait_for_line("ORCA: Starting registry"):
        return ["Orca did not start"]
    # The synthesizer gets Orca's greeting a little after Orca has logged
    # it: the first step begins once it has.
    if not heard_log.wait_for(GREETING):
        return [f"Orca's greeting did not reach the synthesizer, which got {heard_log.heard(0)!r}"]

    failures = []

    heard_tasks = []

    def said_after(name, action, *expected):
        """Runs action, waits until Orca has said the last of expected,
        and checks that it said exactly expected, in that order, and that
        the synthesizer got what HEARD asks of the step and none of UNHEARD.
        A task the synthesizer got goes to heard_tasks."""
        start = log.mark()
        heard_start = heard_log.mark()
        began = time.monotonic()
        action()
        said = log.wait_for(start, expected[-1])
        heard = heard_log.heard(heard_start)
        print(f"{name} ({time.monotonic() - began:.1f} s):")
        for utterance in said or []:
            print(f"    {utterance!r}")
        for text in heard:
            print(f"    heard: {text!r}")
        if said is None:
            failures.append(f"{name}: nothing matching {expected[-1]!r} was said; Orca said {log.speech(start)!r}")
            return
        if len(said) != len(expected) or not all(re.fullmatch(e, s) for e, s in zip(expected, said)):
            failures.append(f"{name}: expected {list(expected)!r}, Orca said {said!r}")
        if (missing := heard_in_order(heard, HEARD.get(name, []))) is not None:
            failures.append(f"{name}: the synthesizer got {heard!r}, with nothing matching {missing!r}")
        if found := heard_any_of(heard, UNHEARD):
            failures.append(f"{name}: the synthesizer got {heard!r}, with {found!r}")
        for before, text in zip(heard, heard[1:]):
            if re.fullmatch(r"Вопрос \d+\.", before):
                heard_tasks.append(text)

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

    def focus_main_window():
        window = xdotool(environment, "search", "--onlyvisible", "--name", "^Тилмора$").split()[0]
        xdotool(environment, "windowfocus", "--sync", window)

    def rules_open():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Правила$"], env=environment,
                               stdout=subprocess.PIPE, text=True, timeout=WAIT_SECONDS)
        return bool(found.stdout.split())

    said_after("launch", launch, r"Тилмора frame", r"Правила push button")
    # The rules may be read before the start: the whole rule is read out as
    # they open, and Escape closes them.
    said_after("rules", key("space"), r"space", r"Правила dialog Чтобы раскрыть скобки, нужно\. .*")
    said_after("close rules", key("Escape"), r"escape")
    if rules_open():
        failures.append("close rules: the rules window is still open")
    # Without a window manager nothing gives the focus back.
    said_after("focus back", focus_main_window, r"Тилмора frame", r"Правила push button")
    tab_to(r"Начало push button")
    said_after("start", key("space"), r"space", rf"Вопрос 1\. {TASK}")
    tab_to(r"Ещё пример push button")
    tab_to(r"Выход push button")
    # The answer box tells the task again, and how to write the answer.
    said_after("answer box", key("Tab"), r"tab", r"Ответ text",
               rf"{TASK}\. Без пробелов\. Буквы строчные\. Порядок слагаемых сохранить")
    said_after("type a wrong answer", lambda: xdotool(environment, "type", "0"), r"0")
    tab_to(r"Принять ответ push button")
    said_after("accept", key("space"), r"space", r"Ошибка")
    said_after("accept again", key("space"), r"space", r"Ответ уже принят")
    tab_to(r"Правила push button")
    tab_to(r"Начало push button")
    tab_to(r"Ещё пример push button")
    for position in range(2, 21):
        said_after(f"next to {position}", key("space"), r"space",
                   rf"Ошибок {position - 1}\. Вопрос {position}\. {TASK}")
    said_after("end", key("space"), r"space", r"Всего ошибок 20", r"alert Тилмора", r"Опрос окончен",
               r"OK push button")
    said_after("end notice closed", key("space"), r"space")
    said_after("focus back", focus_main_window, r"Тилмора frame", r"Ещё пример push button")
    if sorted(heard_tasks) != HEARD_TASKS:
        failures.append(f"the tasks: the synthesizer got {sorted(set(heard_tasks) - set(HEARD_TASKS))!r} "
                        f"and not {sorted(set(HEARD_TASKS) - set(heard_tasks))!r}")
    tab_to(r"Выход push button")
    xdotool(environment, "key", "space")
    try:
        children[-1].wait(WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        failures.append("exit: the program did not end")
    return failures


# CTest's SKIP_RETURN_CODE for the test.
SKIP = 77
UNSHARE = ["unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc", "--kill-child"]


def namespace_refusal():
    """Why a user and PID namespace of the test's own cannot be had here, or
    None if it can; found by trying, since a container or a chroot refuses it
    however the kernel is configured."""
    try:
        tried = subprocess.run([*UNSHARE, "true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, timeout=WAIT_SECONDS)
    except (OSError, subprocess.TimeoutExpired) as error:
        return f"unshare: {error}"
    if tried.returncode == 0:
        return None
    lines = tried.stderr.strip().splitlines()
    return lines[-1] if lines else f"unshare exited with {tried.returncode}"


def other_orcas():
    """The processes Orca's --replace would end: those of this user named
    exactly orca, as Orca finds them with pgrep -u UID -x orca."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as file:
                name = file.read().rstrip("\n")
            with open(f"/proc/{entry}/status") as file:
                uid = next(int(line.split()[2]) for line in file if line.startswith("Uid:"))
        except (OSError, StopIteration, ValueError, IndexError):
            continue
        if name == "orca" and uid == os.getuid():
            found.append(int(entry))
    return sorted(found)


def decide(refusal, orcas):
    """How the test runs, "isolated", "unisolated" or "skip", and why."""
    if refusal is None:
        return "isolated", "in a user and PID namespace of its own"
    if orcas:
        return "skip", (f"no user and PID namespace of its own here ({refusal}), and Orca's --replace "
                        f"would end this user's Orca already running (PID {', '.join(map(str, orcas))})")
    return "unisolated", (f"no user and PID namespace of its own here ({refusal}), and no other Orca "
                          f"of this user runs: the test runs without one")


def main():
    decide_only = sys.argv[1:] == ["--decide-only"]
    if os.environ.get("TILMORA_SPEECH_ISOLATED") == "1":
        mode, why = decide(None, [])
    else:
        mode, why = decide(namespace_refusal(), other_orcas())
        if mode == "isolated":
            # In a namespace of its own the test sees, and Orca ends, only
            # the processes it started, all of which go with it.
            os.environ["TILMORA_SPEECH_ISOLATED"] = "1"
            os.execvp("unshare", [*UNSHARE, sys.executable, *sys.argv])
    if decide_only:
        print(f"{mode}: {why}")
        print("PID namespace", os.readlink("/proc/self/ns/pid"))
        return SKIP if mode == "skip" else 0
    if mode == "skip":
        print("SKIP:", why)
        return SKIP
    if mode == "unisolated":
        print(why)
    log = OrcaLog()
    children = []
    with tempfile.TemporaryDirectory(prefix="tilmora-speech-", ignore_cleanup_errors=True) as home:
        heard_log = HeardLog(os.path.join(home, "heard"))
        try:
            failures = run(sys.argv[1], home, log, heard_log, children)
        finally:
            for child in reversed(children):
                stop(child)
            os.close(log.slave)
            log.reader.join(5)
            heard_log.stop()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
