#!/usr/bin/env bash
# Installs the program silently into a Wine prefix, checks what the installer
# left (the program, its licences as the package has them, its uninstaller,
# the Start-menu entry, the entry in the list of installed programs), starts the installed program, waits for its
# window, closes it the way a window's close button does and expects exit
# status 0; then uninstalls silently and checks that nothing is left.
# Runs on an X display; WINEPREFIX names a fresh prefix.
#
#   check_installer.sh PREFIX INSTALLER CLOSE_WINDOW
set -euo pipefail
# Wine adds nothing to the desktop's menus, whoever calls this.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
prefix=$1 installer=$2 close_window=$3
dir="$prefix/drive_c/Program Files/Tilmora"
link="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Тилмора.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilmora'
fail() { echo "FAIL: $*"; exit 1; }

wine "$installer" /S || fail "the installer ended with status $?"
wineserver -w
[ -f "$dir/tilmora.exe" ] || fail "no $dir/tilmora.exe"
[ -f "$dir/uninstall.exe" ] || fail "no $dir/uninstall.exe"
diff -r "$(dirname "$installer")/licenses" "$dir/licenses" >/dev/null || fail "$dir/licenses differs from the package's licences"
[ -f "$link" ] || fail "no Start-menu entry $link"
wine reg query "$key" >/dev/null 2>&1 || fail "no uninstall entry $key"
# reg prints Cyrillic as question marks; Wine's registry file, written once
# the server has ended, keeps each character as a \x escape.
entry=$(awk -v key='[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tilmora]' \
    'index($0, key) == 1 {on = 1; next} on && /^$/ {exit} on' "$prefix/system.reg")
grep -qF '"DisplayName"="\x422\x438\x43b\x43c\x43e\x440\x430"' <<<"$entry" \
    || fail "the uninstall entry is not named Тилмора: $entry"
grep -qF '"UninstallString"="\"C:\\Program Files\\Tilmora\\uninstall.exe\""' <<<"$entry" \
    || fail "the uninstall entry names no uninstaller: $entry"

timeout 60 wine 'C:\Program Files\Tilmora\tilmora.exe' &
pid=$!
# Searched for again and again rather than with --sync, whose search ends
# with an X error when a window it looks at goes away meanwhile, as Wine's
# do while the program starts.
window=
for ((tries = 0; tries < 90 && ${#window} == 0; tries++)); do
    window=$(xdotool search --onlyvisible --name '^Тилмора$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || sleep 0.5
done
if [ -z "$window" ]; then
    kill "$pid" 2>/dev/null || true
    fail "no window titled Тилмора was shown within 45 s"
fi
"$close_window" "$window" || fail "could not close the window"
status=0
wait "$pid" || status=$?
case $status in
    0) ;;
    124) fail "the program was still running 60 s after start" ;;
    *) fail "the program ended with exit status $status" ;;
esac

# The uninstaller copies itself away and runs from there: wait for the copy.
wine 'C:\Program Files\Tilmora\uninstall.exe' /S || fail "the uninstaller ended with status $?"
wineserver -w
[ ! -e "$dir" ] || fail "$dir is left after uninstalling: $(ls -A "$dir")"
[ ! -e "$link" ] || fail "the Start-menu entry is left after uninstalling"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is left after uninstalling"
echo "installed, started, closed and uninstalled"
