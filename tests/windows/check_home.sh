#!/usr/bin/env bash
# Fails when a file in the home folder is newer than the marker, outside the
# caches the Windows build writes by design: its Qt (.cache/tilmora) and
# npm's. The tests' Wine prefixes, menus, icons and font caches belong in
# their own folders.
#
#   check_home.sh MARKER HOME
set -euo pipefail
marker=$1 home=$2
cache=${XDG_CACHE_HOME:-$home/.cache}
mapfile -t written < <(find "$home" \( -path "$cache/tilmora" -o -path "$home/.npm" \) -prune -o \
    ! -type d -newer "$marker" -print 2>/dev/null)
if [ ${#written[@]} -gt 0 ]; then
    echo "FAIL: ${#written[@]} files written into $home:"
    printf '  %s\n' "${written[@]:0:20}"
    exit 1
fi
echo "nothing written into $home but the build's caches"
