#!/usr/bin/env bash
# Starts the program on its own virtual X display and compares what its main
# window shows: started plainly; with Qt's own command-line options, which
# must change nothing, since the program takes no command line; with a style
# named by the desktop, which the program's own style overrides; and with one
# of Qt's environment variables, which must still act.
#
#   check_arguments.sh PROGRAM WINDOW_SNAPSHOT
set -euo pipefail
if [ -z "${TILMORA_IN_XVFB:-}" ]; then
    # -noreset: a server resetting as one start's last client leaves refuses
    # the next one.
    TILMORA_IN_XVFB=1 exec xvfb-run -a -s "-noreset -screen 0 1600x1200x24" bash "$0" "$@"
fi
program=$1 snapshot=$2
unset QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '* { background: red; color: yellow; font-size: 30px; }\n' > "$work/red.qss"

# Starts COMMAND... and prints the snapshot of its window once two snapshots
# in a row agree: by then the window is painted.
snapshot_of() {
    "$@" &
    local pid=$! window now="" last=""
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || {
        echo "FAIL: no window shown within 30 s by: $*" >&2
        kill "$pid"
        return 1
    }
    for _ in $(seq 50); do
        sleep 0.2
        now=$("$snapshot" "$window")
        [ "$now" = "$last" ] && break
        last=$now
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$now"
}

status=0
plain=$(snapshot_of "$program")
echo "plain:   $plain"
options=$(snapshot_of "$program" -reverse -stylesheet "$work/red.qss" -qwindowgeometry 320x200+50+40 \
    -qwindowtitle Другое -style Windows)
echo "options: $options"
[ "$options" = "$plain" ] || { echo "FAIL: Qt's command-line options changed the window"; status=1; }

# The program paints with its own style, whatever style the desktop names.
styled=$(snapshot_of env QT_STYLE_OVERRIDE=Windows "$program")
echo "QT_STYLE_OVERRIDE=Windows: $styled"
[ "$styled" = "$plain" ] || { echo "FAIL: QT_STYLE_OVERRIDE=Windows changed the window"; status=1; }

scaled=$(snapshot_of env QT_SCALE_FACTOR=2 "$program")
echo "QT_SCALE_FACTOR=2: $scaled"
[ "${scaled%% *}" != "${plain%% *}" ] || { echo "FAIL: QT_SCALE_FACTOR=2 left the window's size as it was"; status=1; }
exit $status
