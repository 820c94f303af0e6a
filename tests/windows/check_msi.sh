#!/usr/bin/env bash
# Deploys the MSI as an administrator's script would, in a fresh Wine prefix:
# installs it silently and checks what it left (the program and its
# licences, the Start-menu entry, the entry in the list of installed
# programs with its fields); removes it with "msiexec /x file.msi"; installs
# it again and has another build of the same version replace it (as a
# signed one an unsigned one); upgrades it to a newer version, which must
# leave one entry;
# has an older version refused; removes the newer one by its product code;
# and checks that nothing is left. The newer and older MSIs are made from
# the same files by make-msi.
#
#   check_msi.sh PREFIX MSI
# MSI lies in the folder scripts/build-windows packs, beside tilmora.exe and
# licenses/.
set -euo pipefail
# Wine adds nothing to the desktop's menus, whoever calls this.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
prefix=$1 msi=$2
export WINEPREFIX=$prefix
stage=$(dirname "$msi")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$prefix/drive_c/Program Files/Tilmora"
# Windows puts the shortcut of a per-machine MSI into the Start menu of all
# users; Wine's msiexec into the user's own, whatever ALLUSERS says.
link="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Тилмора.lnk"
# The keys of the list of installed programs, as Wine's registry file names them.
# shellcheck disable=SC1003 # the backslashes are the file's own
uninstall='[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\'
status=0
fail() { echo "FAIL: $*"; status=1; }

product_code() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t\([^\r]*\).*/\1/p'; }
version=$(msiinfo export "$msi" Property | sed -n 's/^ProductVersion\t\([^\r]*\).*/\1/p')
code=$(product_code "$msi")
IFS=. read -r major minor patch <<<"$version"
newer_version=$major.$minor.$((patch + 1))
SOURCE_DATE_EPOCH=0 dist/windows/make-msi "$newer_version" "$stage" "$work/newer.msi" >/dev/null
SOURCE_DATE_EPOCH=0 dist/windows/make-msi 0.0.1 "$stage" "$work/older.msi" >/dev/null
newer_code=$(product_code "$work/newer.msi")
[ "$newer_code" != "$code" ] || fail "versions $version and $newer_version share the product code $code"

msiexec() {
    wine msiexec "$@"
    local result=$?
    wineserver -w
    return $result
}
# The entries of the list of installed programs, from Wine's registry file,
# written once the server has ended: a key per line, with its values after
# it, Cyrillic as \x escapes.
entries() { key=$uninstall awk 'index($0, ENVIRON["key"]) == 1 { print; on = 1; next } /^\[/ { on = 0 } on' "$prefix/system.reg"; }
entry() { entries | key="$uninstall$1]" awk 'index($0, ENVIRON["key"]) == 1 { on = 1; next } /^\[/ { on = 0 } on'; }
named_tilmora() { entries | grep -c -F '"DisplayName"="\x422\x438\x43b\x43c\x43e\x440\x430"' || true; }

expect_installed() {
    local code=$1 version=$2 fields
    [ -f "$dir/tilmora.exe" ] || fail "no $dir/tilmora.exe"
    diff -r "$stage/licenses" "$dir/licenses" >/dev/null || fail "$dir/licenses differs from the package's licences"
    [ -f "$link" ] || fail "no Start-menu entry $link"
    fields=$(entry "$code")
    [ -n "$fields" ] || { fail "no entry $code in the list of installed programs"; return; }
    local size
    size=$(find "$stage/tilmora.exe" "$stage/licenses" -type f -printf '%s\n' | awk '{ b += $1 } END { print int((b + 1023) / 1024) }')
    local wanted=(
        '"DisplayName"="\x422\x438\x43b\x43c\x43e\x440\x430"'
        "\"DisplayVersion\"=\"$version\""
        '"Publisher"="Tilmora"'
        '"InstallLocation"="C:\\Program Files\\Tilmora\\"'
        "\"EstimatedSize\"=dword:$(printf '%08x' "$size")"
        '"NoModify"=dword:00000001'
    )
    for field in "${wanted[@]}"; do
        grep -qF "$field" <<<"$fields" || fail "the entry of $version lacks $field: $fields"
    done
    [ "$(named_tilmora)" = 1 ] || fail "$(named_tilmora) entries named Тилмора, expected 1"
}
expect_removed() {
    [ ! -e "$dir" ] || fail "$dir is left after $1: $(ls -A "$dir")"
    [ ! -e "$link" ] || fail "the Start-menu entry is left after $1"
    [ "$(named_tilmora)" = 0 ] || fail "an entry named Тилмора is left after $1"
}

msiexec /i "$msi" /qn || fail "msiexec /i ended with status $?"
expect_installed "$code" "$version"
msiexec /x "$msi" /qn || fail "msiexec /x file ended with status $?"
expect_removed "msiexec /x file"

# Another build of the same version: its own product code, and the files
# it brings replace those installed, under one entry.
mkdir "$work/rebuilt"
cp -r "$stage/tilmora.exe" "$stage/licenses" "$work/rebuilt/"
printf 'rebuilt\n' >>"$work/rebuilt/tilmora.exe"
SOURCE_DATE_EPOCH=0 dist/windows/make-msi "$version" "$work/rebuilt" "$work/rebuilt.msi" >/dev/null
rebuilt_code=$(product_code "$work/rebuilt.msi")
[ "$rebuilt_code" != "$code" ] || fail "two builds of $version with other files share the product code $code"
msiexec /i "$msi" /qn || fail "msiexec /i ended with status $? the second time"
msiexec /i "$work/rebuilt.msi" /qn || fail "the other build of $version ended with status $?"
cmp -s "$dir/tilmora.exe" "$work/rebuilt/tilmora.exe" || fail "the other build of $version left the first one's tilmora.exe"
[ -n "$(entry "$rebuilt_code")" ] || fail "no entry $rebuilt_code after the other build of $version"
[ -z "$(entry "$code")" ] || fail "the entry $code is left after the other build of $version"
[ "$(named_tilmora)" = 1 ] || fail "$(named_tilmora) entries named Тилмора after the other build of $version"
msiexec /x "$rebuilt_code" /qn || fail "msiexec /x $rebuilt_code ended with status $?"
expect_removed "msiexec /x $rebuilt_code"

msiexec /i "$msi" /qn || fail "msiexec /i ended with status $? the third time"
msiexec /i "$work/newer.msi" /qn || fail "the upgrade to $newer_version ended with status $?"
expect_installed "$newer_code" "$newer_version"
[ -z "$(entry "$code")" ] || fail "the entry of $version is left after the upgrade"

# Refused by its launch condition with Windows Installer's "fatal error",
# 1603, of which a Unix exit status keeps the low byte; the newer version is
# left as it was. Its reason, which a silent installation does not show,
# is the Russian one.
result=0
msiexec /i "$work/older.msi" /qn || result=$?
[ $result = $((1603 % 256)) ] || fail "installing version 0.0.1 over $newer_version ended with status $result, not 1603"
expect_installed "$newer_code" "$newer_version"
msiinfo export "$work/older.msi" LaunchCondition | grep >/dev/null $'^NOT WIX_DOWNGRADE_DETECTED\tУже установлена более новая версия Тилморы\\.' ||
    fail "the refusal to downgrade gives no Russian reason: $(msiinfo export "$work/older.msi" LaunchCondition)"

msiexec /x "$newer_code" /qn || fail "msiexec /x $newer_code ended with status $?"
expect_removed "msiexec /x $newer_code"
[ $status -ne 0 ] || echo "installed, removed, replaced by another build, upgraded, downgrade refused, removed by product code"
exit $status
