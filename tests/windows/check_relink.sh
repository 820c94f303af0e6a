#!/usr/bin/env bash
# Unpacks the relink kit, links tilmora.exe again with its own command and
# the static Qt the build used, and expects the same bytes as the shipped
# .exe: signed the same way first when the build is signed (see
# dist/windows/sign), at the build's time.
#
#   SOURCE_DATE_EPOCH=... check_relink.sh KIT_ZIP QT_PREFIX EXE
set -euo pipefail
kit=$1 qt=$2 exe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$kit" -d "$work"
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
"$folder/link" "$qt" || { echo "FAIL: the kit's link command failed"; exit 1; }
if [ -n "${TILMORA_SIGN_CERT:-}" ]; then
    "$(dirname "$0")/../../dist/windows/sign" "$folder/tilmora.exe"
fi
if ! cmp "$folder/tilmora.exe" "$exe"; then
    echo "FAIL: the relinked tilmora.exe differs from $exe"
    exit 1
fi
echo "the relink kit links the same tilmora.exe ($(sha256sum <"$exe" | cut -c1-16))"
