#!/usr/bin/env bash
# Starts the program on its own virtual X display under locales of several
# character sets and finds its main window by its title as X11 tools do, by
# WM_NAME (xdotool search --name): without a UTF-8 locale, as in a fresh
# minimal Debian, the title must still reach the display as Cyrillic text.
#
#   check_window_name.sh PROGRAM
set -euo pipefail
if [ -z "${TILMORA_IN_XVFB:-}" ]; then
    TILMORA_IN_XVFB=1 exec "$(dirname "$0")/../support/on_virtual_display.sh" bash "$0" "$@"
fi
program=$1
unset QT_QPA_PLATFORM

# found LOCALE_SETTING...: starts the program with only those locale
# variables set and says whether its window is found by its name.
found() {
    env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES "$@" "$program" 2>/dev/null &
    local pid=$! window named
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || {
        echo "FAIL: no window shown within 30 s with: ${*:-no locale}"
        kill "$pid"
        return 1
    }
    named=$(xdotool search --name '^Тилмора$' || true)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    if ! grep -qx "$window" <<<"$named"; then
        echo "FAIL: the window is not found by its name with ${*:-no locale}: WM_NAME is not the title"
        return 1
    fi
    echo "found by its name with ${*:-no locale}"
}

status=0
found || status=1
found LANG=C || status=1
found LC_ALL=POSIX LANG=ru_RU.UTF-8 || status=1
found LANG=C.UTF-8 || status=1
exit $status
