#!/usr/bin/env bash
# Checks the Authenticode signatures of a signed build against the
# certificate that made them: those of the .exe, the installer and the MSI,
# and, once the installer has put them into a fresh Wine prefix, those of
# the uninstaller and the installed .exe (with the licences beside it). A
# copy of each of the four with one byte changed must fail. The signing
# step must also take the certificate and key as one PKCS#12 file, and the
# key on a hardware token (SoftHSM's, through its PKCS#11 module), as
# certificate authorities issue code-signing keys now.
#
#   TILMORA_SIGN_KEY=... TILMORA_SIGN_PASS=... check_signatures.sh CERTIFICATE PREFIX EXE INSTALLER MSI
# with the key and passphrase the build was signed with.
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

openssl pkcs12 -export -in "$certificate" -inkey "$TILMORA_SIGN_KEY" -passin env:TILMORA_SIGN_PASS \
    -passout env:TILMORA_SIGN_PASS -out "$work/signer.p12"
osslsigncode remove-signature -in "$exe" -out "$work/pkcs12.exe" >/dev/null
TILMORA_SIGN_CERT=$work/signer.p12 TILMORA_SIGN_KEY='' "$(dirname "$0")/../../dist/windows/sign" "$work/pkcs12.exe" ||
    fail "could not sign with a PKCS#12 file"
expect_valid "$work/pkcs12.exe"

export SOFTHSM2_CONF=$work/softhsm2.conf
mkdir "$work/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\n' "$work/tokens" >"$SOFTHSM2_CONF"
openssl pkcs8 -topk8 -nocrypt -in "$TILMORA_SIGN_KEY" -passin env:TILMORA_SIGN_PASS -out "$work/token.key"
softhsm2-util --init-token --free --label tilmora --pin 4321 --so-pin 87654321 >/dev/null
softhsm2-util --import "$work/token.key" --token tilmora --label signer --id 01 --pin 4321 >/dev/null
cp "$work/pkcs12.exe" "$work/token.exe"
TILMORA_SIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so TILMORA_SIGN_KEY='pkcs11:token=tilmora;object=signer;type=private' \
    TILMORA_SIGN_PASS=4321 "$(dirname "$0")/../../dist/windows/sign" "$work/token.exe" ||
    fail "could not sign with the key on a token"
expect_valid "$work/token.exe"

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
[ $status -ne 0 ] || echo "the .exe, installer, uninstaller and MSI are signed; a changed byte fails each; a PKCS#12 file and a token sign too"
exit $status
