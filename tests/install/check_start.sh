#!/usr/bin/env bash
# Starts the installed program on its own virtual X display, waits for the
# main window to be shown, closes it the way a window manager's close button
# does and expects the program to end by itself with exit status 0.
#
#   check_start.sh STAGING_DIR CLOSE_WINDOW
set -euo pipefail
# xdotool matches window names as text of the locale, and the title is
# Cyrillic: under the C locale no window would ever match.
export LC_ALL=C.UTF-8
if [ -z "${TILMORA_IN_XVFB:-}" ]; then
    TILMORA_IN_XVFB=1 exec "$(dirname "$0")/../support/on_virtual_display.sh" bash "$0" "$@"
fi
program=$1/usr/bin/tilmora close_window=$2

# The other tests use the offscreen platform; this one needs the X display.
unset QT_QPA_PLATFORM
timeout 60 "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Тилмора$' | head -n 1) || {
    echo "FAIL: no window titled Тилмора was shown within 30 s"
    exit 1
}
"$close_window" "$window"

status=0
wait "$pid" || status=$?
trap - EXIT
case $status in
    0) ;;
    124) echo "FAIL: the program was still running 60 s after start"; exit 1 ;;
    *) echo "FAIL: the program ended with exit status $status"; exit 1 ;;
esac
