"""Orca beside a program under test, run as a speech test runs it: decided
and isolated as orca_isolation describes, started as orca_start does, its
utterances and the synthesizer's texts read as orca_logs reads them, the
steps checked as orca_steps checks them, every wait through orca_wait.

Run with --decide-only, a test prints whether it would run in a namespace of
its own, without one, or skip, and the PID namespace it would run in, and
exits as it would without running anything. Where Orca is not installed, a
test skips with exit code 77.
"""

import os
import shutil
import sys
import tempfile

from orca_isolation import SKIP, UNSHARE, decide, hold_orca_lock, namespace_refusal, other_orcas
from orca_logs import HeardLog, OrcaLog
from orca_start import stop
from orca_steps import Lost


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
        except Lost as lost:
            failures = [*lost.failures, "the steps after it were not run"]
        finally:
            for child in reversed(children):
                stop(child)
            os.close(log.slave)
            log.reader.join(5)
            heard_log.stop()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0
