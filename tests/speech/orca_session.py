"""Orca beside a program under test: a virtual X display, a private D-Bus
session and accessibility bus, a speech-dispatcher of the test's own whose
only synthesizer writes down what it is given, and Orca logging every
utterance; the steps of a test, each checked against what Orca said and
what the synthesizer got; and how a test decides whether it may run at all.

Orca's --replace ends every process of the same user named orca, and waits
until each has gone, so a test runs in a user and PID namespace of its own,
where it sees only what it started. Where no such namespace can be had (a
chroot, a container), it runs without one if no other Orca of this user
runs, one test at a time (a lock file keeps a second waiting, as its Orca
would end the first's), and otherwise skips with exit code 77; so it does
where Orca is not installed. Run with --decide-only, a test prints which of
these it would do, and the PID namespace it would run in, and exits as it
would without running anything.

Orca's debug log, written to a file, comes in blocks, and the last one only
once Orca has ended; written to a pseudo-terminal, it comes line by line. So
each step waits until Orca has said what it should, then for a quiet spell,
and checks everything said since the step began.
"""

import fcntl
import json
import os
import pty
import re
import select
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import tty

from orca_wait import WAIT_SECONDS, NotInTime, wait_until

# Orca ends what it says with a full stop and may add the voice it used.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)\.?'\s*(\{.*\})?$")
# Orca speaks within a fraction of a second of an event; a second and a half
# without a new utterance ends a step.
QUIET_SECONDS = 1.5
# The synthesizer gets a text within milliseconds of Orca's logging it.
HEARD_QUIET_SECONDS = 0.3
# What Orca says as it starts, in its own words, which are English here.
GREETING = r"Screen reader on\.?"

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
        """Waits until Orca has logged a line containing text; raises
        NotInTime if it does not."""
        wait_until(lambda: any(text in line for line in self.lines), f"Orca to log {text!r}",
                   changed=self.changed)

    def speech(self, start=0):
        return [m.group(1).strip() for line in self.lines[start:] if (m := SPOKEN.search(line))]

    def wait_for(self, start, pattern):
        """Waits until Orca has said something matching pattern since start,
        then until it has been quiet for a while, as long again at most;
        returns what it said. Raises NotInTime if it says nothing matching."""
        wanted = re.compile(pattern)
        longest = time.monotonic() + 2 * WAIT_SECONDS
        wait_until(lambda: any(wanted.fullmatch(s) for s in self.speech(start)),
                   f"Orca to say something matching {pattern!r}", changed=self.changed)
        with self.changed:
            said = self.speech(start)
        quiet_until = time.monotonic() + QUIET_SECONDS

        def quiet():
            nonlocal said, quiet_until
            if (now_said := self.speech(start)) != said:
                said = now_said
                quiet_until = time.monotonic() + QUIET_SECONDS
            return quiet_until <= time.monotonic() or quiet_until >= longest

        # quiet() itself gives up at longest; the deadline is never reached.
        wait_until(quiet, "Orca to be quiet", seconds=longest - time.monotonic() + QUIET_SECONDS,
                   changed=self.changed)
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

    def wait_for(self, pattern, start=0):
        """Waits until the synthesizer has been given a text matching
        pattern, since start; raises NotInTime if it is not."""
        wanted = re.compile(pattern)
        wait_until(lambda: any(wanted.fullmatch(text) for text in self.texts[start:]),
                   f"the synthesizer to get a text matching {pattern!r}", changed=self.changed)

    def heard(self, start):
        """Waits until the synthesizer has been given nothing new for a
        while, WAIT_SECONDS at most; returns what it was given since start."""
        try:
            wait_until(lambda: time.monotonic() >= self.last_arrival + HEARD_QUIET_SECONDS,
                       "the synthesizer to get nothing new", changed=self.changed)
        except NotInTime:
            pass
        with self.changed:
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

    def answered():
        if server.poll() is not None:
            return "ended"
        with socket.socket(socket.AF_UNIX) as client:
            try:
                client.connect(path)
                return "connected"
            except OSError:
                return None

    try:
        if wait_until(answered, f"speech-dispatcher to take a connection on {path}") == "connected":
            return server, []
    except NotInTime:
        pass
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
    """Xvfb on the first free display, which it tells on a pipe once it
    takes connections; returns it and the display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end], env=environment, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""

    def told():
        nonlocal number
        if not select.select([read_end], [], [], 0)[0]:
            return None
        if not (chunk := os.read(read_end, 16)):
            return "ended"
        number += chunk
        return "told" if number.endswith(b"\n") else None

    try:
        if wait_until(told, "Xvfb to tell its display number") != "told":
            sys.exit("FAIL: Xvfb did not start")
    except NotInTime:
        sys.exit("FAIL: Xvfb did not start")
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


def start_screen_reader(home, log, heard_log, children):
    """The display, the buses, speech-dispatcher and Orca, each added to
    children as it starts; returns the environment a program under test is
    started in, and the failures, if any, that stopped it there."""
    environment = isolated_environment(home)
    display, environment["DISPLAY"] = start_display(environment)
    children.append(display)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    children.append(bus)
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    speech_dispatcher, errors = start_speech_dispatcher(environment, home, heard_log.path)
    if speech_dispatcher is None:
        return environment, ["speech-dispatcher did not start: " + " / ".join(errors)]
    children.append(speech_dispatcher)

    settings = os.path.join(home, "orca")
    os.mkdir(settings)
    write_orca_settings(settings)
    children.append(subprocess.Popen(
        ["orca", "--replace", "-u", settings, "--debug-file", log.path],
        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    try:
        log.wait_for_line("ORCA: Starting registry")
    except NotInTime:
        return environment, ["Orca did not start"]
    # The synthesizer gets Orca's greeting a little after Orca has logged
    # it: the first step begins once it has.
    try:
        heard_log.wait_for(GREETING)
    except NotInTime:
        return environment, [f"Orca's greeting did not reach the synthesizer, which got {heard_log.heard(0)!r}"]
    return environment, []


class Steps:
    """The steps of a test and the failures found in them. heard maps a
    step's name to what the synthesizer must get there, searched for in order
    in all it got; once, to what it must get there exactly once; unheard are
    words it must never get. With exact, Orca must say what a step expects
    and nothing else; without, what it expects in that order, among whatever
    else it says. A step's action comes at least pace seconds after the last
    one's, as a student's presses do."""

    def __init__(self, log, heard_log, heard, unheard, exact=True, once=None, pace=2.0):
        self.log = log
        self.pace = pace
        self.last_action = 0.0
        self.heard_log = heard_log
        self.heard = heard
        self.once = once or {}
        self.unheard = unheard
        self.exact = exact
        self.failures = []

    def said_after(self, name, action, *expected):
        """Runs action, waits until Orca has said the last of expected, and
        checks what it said and what the synthesizer got; returns the
        synthesizer's texts of the step."""
        start = self.log.mark()
        heard_start = self.heard_log.mark()
        began = self._act(action)
        try:
            said = self.log.wait_for(start, expected[-1])
        except NotInTime:
            said = None
        heard = self.heard_log.heard(heard_start)
        self._report(name, began, said or [], heard)
        if said is None:
            self.failures.append(
                f"{name}: nothing matching {expected[-1]!r} was said; Orca said {self.log.speech(start)!r}")
            return heard
        if not said_as_expected(said, expected, self.exact):
            self.failures.append(f"{name}: expected {list(expected)!r}, Orca said {said!r}")
        self._check_heard(name, heard)
        return heard

    def heard_after(self, name, action, last):
        """Runs action, waits until the synthesizer has got a text matching
        last, and checks what it got; for what Orca says in its own ways
        (a live region, an alert) with the words that matter the same.
        Returns the synthesizer's texts of the step."""
        start = self.log.mark()
        heard_start = self.heard_log.mark()
        began = self._act(action)
        try:
            self.heard_log.wait_for(last, heard_start)
            arrived = True
        except NotInTime:
            arrived = False
        heard = self.heard_log.heard(heard_start)
        self._report(name, began, self.log.speech(start), heard)
        if not arrived:
            self.failures.append(f"{name}: the synthesizer got {heard!r}, nothing matching {last!r}")
            return heard
        self._check_heard(name, heard)
        return heard

    def _act(self, action):
        """Runs action no sooner than pace seconds after the last one; returns
        when it began."""
        time.sleep(max(0.0, self.last_action + self.pace - time.monotonic()))
        self.last_action = time.monotonic()
        action()
        return self.last_action

    def _report(self, name, began, said, heard):
        print(f"{name} ({time.monotonic() - began:.1f} s):")
        for utterance in said:
            print(f"    {utterance!r}")
        for text in heard:
            print(f"    heard: {text!r}")

    def _check_heard(self, name, heard):
        if (missing := heard_in_order(heard, self.heard.get(name, []))) is not None:
            self.failures.append(f"{name}: the synthesizer got {heard!r}, with nothing matching {missing!r}")
        if found := heard_any_of(heard, self.unheard):
            self.failures.append(f"{name}: the synthesizer got {heard!r}, with {found!r}")
        for pattern in self.once.get(name, []):
            if (times := sum(1 for text in heard if re.search(pattern, text))) != 1:
                self.failures.append(f"{name}: the synthesizer got {pattern!r} {times} times, not once: {heard!r}")


def said_as_expected(said, expected, exact):
    """Whether the utterances said match the patterns expected: one for one,
    or with exact false, in order among others."""
    if exact:
        return len(said) == len(expected) and all(re.fullmatch(e, s) for e, s in zip(expected, said))
    remaining = iter(said)
    return all(any(re.fullmatch(pattern, utterance) for utterance in remaining) for pattern in expected)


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
    exactly orca, as Orca finds them with pgrep -u UID -x orca. An ended one
    that nobody has reaped counts too: where no init reaps orphans (a
    container started without one), it stays listed for good, and Orca would
    wait on it forever."""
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


# Held by every test that runs Orca, or a stand-in for it, outside a
# namespace of its own, for as long as it does.
LOCK_FILE = os.path.join(tempfile.gettempdir(), f"tilmora-orca-{os.getuid()}.lock")


_held = []


def hold_orca_lock():
    """Waits until no other test of this user runs an Orca outside a
    namespace, then keeps them waiting until this process ends."""
    lock = open(LOCK_FILE, "a")
    fcntl.flock(lock, fcntl.LOCK_EX)
    _held.append(lock)


def decide(refusal, orcas):
    """How the test runs, "isolated", "unisolated" or "skip", and why."""
    if refusal is None:
        return "isolated", "in a user and PID namespace of its own"
    if orcas:
        return "skip", (f"no user and PID namespace of its own here ({refusal}), and Orca's --replace "
                        f"would end this user's Orca already running (PID {', '.join(map(str, orcas))})")
    return "unisolated", (f"no user and PID namespace of its own here ({refusal}), and no other Orca "
                          f"of this user runs: the test runs without one")


def main(run):
    """Runs run(home, log, heard_log, children), which returns its
    failures, isolated as above; returns the exit code."""
    decide_only = sys.argv[1:] == ["--decide-only"]
    if not decide_only and not shutil.which("orca"):
        print("SKIP: Orca is not installed")
        return SKIP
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
        hold_orca_lock()
        # Another test may have run meanwhile: its Orca must have gone.
        if running := other_orcas():
            print(f"SKIP: an Orca of this user runs here already (PID {', '.join(map(str, running))})")
            return SKIP
    log = OrcaLog()
    children = []
    with tempfile.TemporaryDirectory(prefix="tilmora-speech-", ignore_cleanup_errors=True) as home:
        heard_log = HeardLog(os.path.join(home, "heard"))
        try:
            failures = run(home, log, heard_log, children)
        finally:
            for child in reversed(children):
                stop(child)
            os.close(log.slave)
            log.reader.join(5)
            heard_log.stop()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0
