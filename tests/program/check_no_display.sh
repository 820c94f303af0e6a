#!/usr/bin/env bash
# Starts the program where no display can be reached, in each way a session
# can lack one, and expects one line saying so and exit status 1; a failure
# that is not about the display keeps Qt's own message and abort.
#
#   check_no_display.sh PROGRAM
set -euo pipefail
program=$1
runtime=$(mktemp -d)
trap 'rmdir "$runtime"' EXIT
expected="$program: no display found; run it on a desktop, or on a virtual display: xvfb-run -a $program"

# A display number no X server on this machine listens on.
free=90
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

status=0
# Runs the program with nothing of a session's display but the assignments
# given, and compares its status and output with the expected ones.
check() {
    local name=$1 want_status=$2 want_output=$3
    shift 3
    local output got=0
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" "$@" timeout 30 "$program" 2>&1) || got=$?
    # The expected output is a glob pattern, left unquoted so that it matches as one.
    # shellcheck disable=SC2053
    if [ "$got" != "$want_status" ] || [[ $output != $want_output ]]; then
        echo "FAIL: $name: exit status $got, output:"
        echo "$output"
        status=1
    fi
}

check "no DISPLAY" 1 "$expected"
check "DISPLAY of no server" 1 "$expected" DISPLAY=":$free"
check "Wayland session, no compositor, no X" 1 "$expected" XDG_SESSION_TYPE=wayland
check "QT_QPA_PLATFORM=wayland, no compositor" 1 "$expected" QT_QPA_PLATFORM=wayland
check "QT_QPA_PLATFORM=xcb with an option" 1 "$expected" QT_QPA_PLATFORM=xcb:nograb
# Without a runtime folder no compositor can be found, and Qt would abort.
check "QT_QPA_PLATFORM=wayland, no XDG_RUNTIME_DIR" 1 "$expected" XDG_RUNTIME_DIR= QT_QPA_PLATFORM=wayland
# Qt's message comes with a list of the plugins found, and its abort is
# reported as 128 + SIGABRT.
check "unknown platform" 134 '*Could not find the Qt platform plugin "nowhere"*' QT_QPA_PLATFORM=nowhere
exit $status
