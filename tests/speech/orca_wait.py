"""The one way the speech tests wait: poll until a condition holds or a
deadline passes."""

import time

# How long anything the tests wait for may take: Orca's start, an utterance,
# a text reaching the synthesizer, a window, a process.
WAIT_SECONDS = 30
# How often a condition is looked at again when nothing tells of a change.
POLL_SECONDS = 0.05


class NotInTime(TimeoutError):
    """What was awaited did not come before the deadline; last is what the
    condition gave the last time it was asked."""

    def __init__(self, what, seconds, last):
        super().__init__(f"waited {seconds:g} s for {what}, in vain")
        self.what = what
        self.last = last


def wait_until(condition, what, seconds=WAIT_SECONDS, changed=None, poll=POLL_SECONDS):
    """Asks condition() until it gives a true value, and returns that value;
    raises NotInTime, saying what was awaited, once seconds have passed
    without one. With changed, a threading.Condition its owner notifies
    when what condition() reads changes, condition() is asked with its lock
    held and again as soon as it is notified. Either way it is asked again
    after poll seconds at the latest, as a condition may come true with time
    alone; poll may be a function giving them, for one that knows when (a
    quiet spell ends), and 0 for one that waits a little itself (a select()
    on a pipe)."""

    def pause(left):
        return max(0.0, min(left, poll() if callable(poll) else poll))

    deadline = time.monotonic() + seconds
    if changed is None:
        while not (value := condition()):
            if (left := deadline - time.monotonic()) <= 0:
                raise NotInTime(what, seconds, value)
            time.sleep(pause(left))
        return value
    with changed:
        while not (value := condition()):
            if (left := deadline - time.monotonic()) <= 0:
                raise NotInTime(what, seconds, value)
            changed.wait(pause(left))
        return value
