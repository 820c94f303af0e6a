"""What Orca says and what the synthesizer is given, each read as it comes.

Orca's debug log, written to a file, comes in blocks, and the last one only
once Orca has ended; written to a pseudo-terminal, it comes line by line. So
a step waits until Orca has said what it should, then for a quiet spell, and
takes everything said since the step began.
"""

import os
import pty
import re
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
# What ends each text in the synthesizer's file: an ASCII record separator,
# since a text holds line breaks of its own (orca_start writes it as \036).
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
                   changed=self.changed, poll=lambda: quiet_until - time.monotonic())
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

    def heard(self, start, quiet=None):
        """Waits until the synthesizer has been given nothing new for quiet
        seconds (HEARD_QUIET_SECONDS unless given), WAIT_SECONDS at most;
        returns what it was given since start."""
        quiet = HEARD_QUIET_SECONDS if quiet is None else quiet
        try:
            wait_until(lambda: time.monotonic() >= self.last_arrival + quiet,
                       "the synthesizer to get nothing new", changed=self.changed,
                       poll=lambda: self.last_arrival + quiet - time.monotonic())
        except NotInTime:
            pass
        with self.changed:
            return self.texts[start:]
