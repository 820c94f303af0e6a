#!/usr/bin/env bash
# Runs COMMAND... on the X display in DISPLAY under Openbox, a window manager
# that frames windows with a title bar, started for it and ended after. The
# command starts once Openbox keeps desktops: it has taken the display.
#
#   with_window_manager.sh COMMAND...
set -euo pipefail
openbox --sm-disable &
manager=$!
trap 'kill "$manager"' EXIT
for _ in $(seq 100); do
    xdotool get_desktop >/dev/null 2>&1 && break
    sleep 0.1
done
"$@"
