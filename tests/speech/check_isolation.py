#!/usr/bin/env python3
"""How the speech test decides to run, without running Orca: in a namespace
of its own where one can be had; where none can, without one if no other
Orca of this user runs, and otherwise not at all, skipped.

    check_isolation.py

Each case runs check_speech.py --decide-only in a user and PID namespace of
the case's own, so that the Orca it sees is only the case's stand-in: a copy
of sleep named orca, which is all Orca's --replace looks for. Setting
max_user_namespaces to 0 there refuses every further user namespace, as a
container does. Where no namespace can be had at all, the refusal is the
machine's own: the refused cases run as they are, and the allowed one skips.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from orca_isolation import SKIP, UNSHARE, hold_orca_lock, namespace_refusal, other_orcas
from orca_wait import WAIT_SECONDS

SPEECH_TEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_speech.py")

# Refuses user namespaces when asked, starts the stand-in Orca when given
# one and waits until it bears the name, tells its own PID namespace, then
# asks the speech test what it would do.
CASE = r"""
if [ "$REFUSE" = 1 ]; then echo 0 > /proc/sys/user/max_user_namespaces || exit 3; fi
if [ -n "$ORCA" ]; then
    "$ORCA" 600 & orca=$!
    until [ "$(cat /proc/$orca/comm 2>/dev/null)" = orca ]; do sleep 0.01; done
fi
echo "case: PID namespace $(readlink /proc/self/ns/pid)"
"$PYTHON" "$SPEECH_TEST" --decide-only
status=$?
# Reaped here: where no init reaps orphans, an ended stand-in left to one
# would stay listed as an orca for good.
if [ -n "$ORCA" ]; then kill "$orca"; wait "$orca" 2>/dev/null; fi
exit $status
"""

# name, whether the namespace is refused, whether another Orca runs, and
# what the speech test must do: run isolated, run unisolated, or skip.
CASES = [
    ("namespace allowed, another Orca running", False, True, "isolated"),
    ("namespace refused, no other Orca", True, False, "unisolated"),
    ("namespace refused, another Orca running", True, True, "skip"),
]


def check(name, refused, orca, expected, fake_orca, outer):
    """The failure of a case, or None; a skipped case says why."""
    if outer is not None and not refused:
        return f"skip: {name}: the machine refuses the namespace ({outer})"
    if outer is not None and not orca and (running := other_orcas()):
        return f"skip: {name}: an Orca of this user runs here already (PID {running})"
    environment = dict(os.environ, PYTHON=sys.executable, SPEECH_TEST=SPEECH_TEST,
                       REFUSE="1" if refused and outer is None else "0", ORCA=fake_orca if orca else "")
    environment.pop("TILMORA_SPEECH_ISOLATED", None)
    wrapper = [] if outer is not None else UNSHARE
    done = subprocess.run([*wrapper, "sh", "-c", CASE], env=environment, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=WAIT_SECONDS)
    print(f"{name}:")
    for line in done.stdout.splitlines():
        print("    " + line)
    lines = done.stdout.splitlines()
    if len(lines) != 3 or not lines[0].startswith("case: PID namespace "):
        return f"{name}: unexpected output, exit code {done.returncode}"
    mode = lines[1].split(":")[0]
    own_namespace = lines[2].split()[-1] != lines[0].split()[-1]
    code = SKIP if expected == "skip" else 0
    if mode != expected or done.returncode != code:
        return f"{name}: expected {expected} with exit code {code}, got {mode} with {done.returncode}"
    if own_namespace != (expected == "isolated"):
        return f"{name}: ran {'in a' if own_namespace else 'without a'} PID namespace of its own"
    return None


def main():
    outer = namespace_refusal()
    # Without a namespace of its own, a case's stand-in Orca is one that
    # another speech test's Orca would end, and which would make it skip.
    if outer is not None:
        hold_orca_lock()
    with tempfile.TemporaryDirectory(prefix="tilmora-isolation-") as folder:
        fake_orca = os.path.join(folder, "orca")
        shutil.copy(shutil.which("sleep"), fake_orca)
        results = [check(*case, fake_orca, outer) for case in CASES]
    failures = [r for r in results if r and not r.startswith("skip: ")]
    for result in results:
        if result:
            print(result if result.startswith("skip: ") else "FAIL: " + result)
    if failures:
        return 1
    return SKIP if all(results) else 0


if __name__ == "__main__":
    sys.exit(main())
