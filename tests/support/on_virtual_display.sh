#!/usr/bin/env bash
# Runs COMMAND... on an X display of its own, a virtual one that ends with it.
#
#   on_virtual_display.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND...
#
# Not xvfb-run -a: tests start side by side, and xvfb-run picks its display
# number by looking for a free one before its server takes it, so two of them
# can pick the same, and one test then runs on the other's server. Xvfb
# chooses a free number itself and says which once it listens (-displayfd).
# And the server does not reset when its last client leaves (-noreset): a
# probe that connects and leaves, such as xdotool waiting for a window
# manager, would otherwise leave the next client meeting a resetting server
# that refuses it.
set -euo pipefail
screen=1280x1024x24
if [ "${1:-}" = --screen ]; then
    screen=$2
    shift 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" 3>"$work/display" 2>"$work/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
number=
read -r number <"$work/display" || true
if [ -z "$number" ]; then
    cat "$work/server.log" >&2
    echo "on_virtual_display.sh: Xvfb did not start" >&2
    exit 1
fi
status=0
DISPLAY=:$number "$@" || status=$?
exit $status
