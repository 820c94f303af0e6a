#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what dpkg will see: its
# name, section and dependencies (the Qt libraries come from dpkg-shlibdeps,
# the fonts are listed by hand), and that it holds exactly the files of the
# staged install.
#
#   check_package.sh CPACK BUILD_DIR OUTPUT_DIR STAGING_DIR
set -euo pipefail
cpack=$1 build=$2 output=$3 staging=$4

rm -rf "$output"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$output"
debs=("$output"/tilmora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one tilmora_*.deb in $output"; exit 1; }
deb=${debs[0]}
dpkg-deb --info "$deb"

status=0
fail() { echo "FAIL: $*"; status=1; }

[ "$(dpkg-deb -f "$deb" Package)" = tilmora ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 fonts-liberation2; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package"
done

diff -u <(cd "$staging" && find . -type f -printf '%P\n' | sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) ||
    fail "the package's files are not the staged install's (- staged, + packaged)"

exit $status
