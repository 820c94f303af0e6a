#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what dpkg will see: its
# name, section and relations (the Qt libraries come from dpkg-shlibdeps,
# the fonts are listed by hand), that it holds exactly the files of the
# staged install, that its changelog and manual page are of the version being
# built, that the program is hardened and stripped as Debian builds its own,
# and that lintian finds no error and no warning in it.
#
#   check_package.sh CPACK BUILD_DIR OUTPUT_DIR STAGING_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 output=$3 staging=$4 version=$5

rm -rf "$output"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$output"
debs=("$output"/tilmora_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one tilmora_*.deb in $output"
    exit 1
fi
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

[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "Recommends is not qt6-wayland"
diff -u <(cd "$staging" && find . -type f -printf '%P\n' | sort) \
        <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) ||
    fail "the package's files are not the staged install's (- staged, + packaged)"

unpacked=$output/unpacked
dpkg-deb -x "$deb" "$unpacked"
changelog=$(zcat "$unpacked/usr/share/doc/tilmora/changelog.gz" | sed -n 1p)
[[ $changelog == "tilmora ($version) "* ]] || fail "changelog begins with '$changelog', the project is $version"
title=$(zcat "$unpacked/usr/share/man/man1/tilmora.1.gz" | grep '^\.TH')
[[ $title == *"\"tilmora $version\""* ]] || fail "manual page is headed '$title', the project is $version"

program=$unpacked/usr/bin/tilmora
dynamic=$(readelf -d "$program")
symbols=$(readelf --dyn-syms -W "$program")
sections=$(readelf -S -W "$program")
grep -q 'BIND_NOW' <<<"$dynamic" || fail "the program is not linked with -z now"
readelf -l -W "$program" | grep GNU_RELRO >/dev/null || fail "the program has no RELRO segment"
grep -q ' __stack_chk_fail' <<<"$symbols" || fail "the program is built without the stack protector"
grep -q ' __[a-z]*_chk@' <<<"$symbols" || fail "the program calls no fortified function"
for section in .symtab .debug_info .comment; do
    ! grep -q " \\$section " <<<"$sections" || fail "the program keeps its $section section"
done

lintian --pedantic --display-info --fail-on error,warning "$deb" || fail "lintian"

exit $status
