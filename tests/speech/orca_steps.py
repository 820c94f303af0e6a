"""The steps of a speech test: each an action, then what Orca said and what
the synthesizer got since it began, checked against what the step expects.
"""

import re
import time

from orca_wait import NotInTime


class Lost(Exception):
    """A step whose awaited words never came: where the focus is and what
    the drill shows are no longer known, and every later step would wait its
    whole time for words that cannot come."""

    def __init__(self, failures):
        super().__init__(failures[-1])
        self.failures = failures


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
            raise Lost(self.failures)
        if not said_as_expected(said, expected, self.exact):
            self.failures.append(f"{name}: expected {list(expected)!r}, Orca said {said!r}")
        self._check_heard(name, heard)
        return heard

    def heard_after(self, name, action, last, quiet=None):
        """Runs action, waits until the synthesizer has got a text matching
        last, and checks what it got; for what Orca says in its own ways
        (a live region, an alert) with the words that matter the same. With
        quiet, the step lasts until the synthesizer has got nothing new for
        that many seconds, for a reading that goes on after last (a page
        read out as it loads). Returns the synthesizer's texts of the step."""
        start = self.log.mark()
        heard_start = self.heard_log.mark()
        began = self._act(action)
        try:
            self.heard_log.wait_for(last, heard_start)
            arrived = True
        except NotInTime:
            arrived = False
        heard = self.heard_log.heard(heard_start, quiet)
        self._report(name, began, self.log.speech(start), heard)
        if not arrived:
            self.failures.append(f"{name}: the synthesizer got {heard!r}, nothing matching {last!r}")
            raise Lost(self.failures)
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
