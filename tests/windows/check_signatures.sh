#!/usr/bin/env bash
# Checks the Authenticode signatures of a signed build against the
# certificate that made them: those of the .exe, the installer and the MSI,
# and, once the installer has put them into a fresh Wine prefix, those of
# the uninstaller and the installed .exe (with the licences beside it). A
# copy of each of the four with one byte changed must fail.
#
#   check_signatures.sh CERTIFICATE PREFIX EXE INSTALLER MSI
set -euo pipefail
# Wine adds nothing to the desktop's menus, whoever calls this.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
certificate=$1 prefix=$2 exe=$3 installer=$4 msi=$5
dir="$prefix/drive_c/Program Files/Tilmora"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

verify() { osslsigncode verify -CAfile "$certificate" -in "$1" >"$work/verify.log" 2>&1; }
expect_valid() {
    { verify "$1" && grep -q '^Signature verification: ok' "$work/verify.log"; } ||
        fail "the signature of $1 does not verify: $(tail -n 5 "$work/verify.log")"
}
# The byte in the middle, which the signature covers in all four.
expect_broken_by_one_byte() {
    local copy
    copy=$work/changed-${1##*/}
    cp "$1" "$copy"
    local middle=$(( $(stat -c %s "$copy") / 2 ))
    python3 -c 'import sys
with open(sys.argv[1], "r+b") as file:
    file.seek(int(sys.argv[2]))
    byte = file.read(1)[0]
    file.seek(int(sys.argv[2]))
    file.write(bytes([byte ^ 1]))' "$copy" "$middle"
    cmp -s "$1" "$copy" && fail "could not change byte $middle of a copy of $1"
    ! verify "$copy" || fail "$1 with byte $middle changed still verifies"
}

for file in "$exe" "$installer" "$msi"; do
    expect_valid "$file"
    expect_broken_by_one_byte "$file"
done

WINEPREFIX=$prefix wine "$installer" /S || fail "the installer ended with status $?"
WINEPREFIX=$prefix wineserver -w
if [ -f "$dir/uninstall.exe" ]; then
    expect_valid "$dir/uninstall.exe"
    expect_broken_by_one_byte "$dir/uninstall.exe"
else
    fail "the installer left no $dir/uninstall.exe"
fi
cmp -s "$exe" "$dir/tilmora.exe" || fail "the installed tilmora.exe is not the signed one"
diff -r "$(dirname "$exe")/licenses" "$dir/licenses" >/dev/null || fail "the installer's licences differ from the package's"
[ $status -ne 0 ] || echo "the .exe, installer, uninstaller and MSI are signed; a changed byte fails each"
exit $status
