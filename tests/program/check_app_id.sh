#!/usr/bin/env bash
# Starts the program on a Wayland compositor of its own that has no screen
# (Weston's headless backend) and expects the app id of its window to name
# its desktop entry: by that the desktop finds the program's name and icon.
# The id is read from the requests the program sends, as Wayland's client
# library logs them.
#
#   check_app_id.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
program=$1
expected=$(basename "$2" .desktop)
runtime=$(mktemp -d)
compositor="" client=""
cleanup() {
    [ -n "$client" ] && kill "$client" 2>/dev/null
    [ -n "$compositor" ] && kill "$compositor" 2>/dev/null
    wait
    rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-check --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
    [ -S "$runtime/wayland-check" ] && break
    sleep 0.1
done
[ -S "$runtime/wayland-check" ] || { echo "FAIL: Weston did not start:"; cat "$runtime/weston.log"; exit 1; }

env -u DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-check QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client "$program" 2>"$runtime/program.log" &
client=$!
for _ in $(seq 100); do
    grep -q 'set_app_id(' "$runtime/program.log" && break
    sleep 0.1
done
app_id=$(grep -o 'set_app_id("[^"]*")' "$runtime/program.log" | head -n 1 | sed 's/^set_app_id("\(.*\)")$/\1/') || true
echo "app id: ${app_id:-none}"
[ "$app_id" = "$expected" ] || { echo "FAIL: the window's app id is not $expected"; exit 1; }
