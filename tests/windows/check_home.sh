#!/usr/bin/env bash
# Fails when the Windows steps wrote a file into the home folder they ran
# with, which starts empty: Wine's prefixes, menus, icons and font caches
# belong in folders of their own, and the build's Qt in the cache.
#
#   check_home.sh HOME
set -euo pipefail
home=$1
mapfile -t written < <(find "$home" ! -type d -print)
if [ ${#written[@]} -gt 0 ]; then
    echo "FAIL: ${#written[@]} files written into $home:"
    printf '  %s\n' "${written[@]:0:20}"
    exit 1
fi
echo "nothing written into $home"
