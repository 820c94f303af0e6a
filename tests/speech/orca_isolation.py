"""Whether a speech test may run here, and how.

Orca's --replace ends every process of the same user named orca, and waits
until each has gone, so a test runs in a user and PID namespace of its own,
where it sees only what it started. Where no such namespace can be had (a
chroot, a container), it runs without one if no other Orca of this user
runs, one test at a time (a lock file keeps a second waiting, as its Orca
would end the first's), and otherwise skips with exit code 77.
"""

import fcntl
import os
import subprocess
import tempfile

from orca_wait import WAIT_SECONDS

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
