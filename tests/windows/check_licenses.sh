#!/usr/bin/env bash
# Checks the licences the Windows packages carry: the folder names Qt's
# licence and the compiler runtime's, says which Qt source and configure
# line were used, and lists files that are there, with one for every
# library the static link takes in; its README states what the licences of
# libjpeg and FreeType ask to be stated, names this version's relink kit and
# leaves the reverse engineering LGPL-3 allows unrestricted; the zip and the
# MSI carry that same folder beside the same tilmora.exe (the installer's is
# compared by check_installer.sh).
#
#   check_licenses.sh BUILD_DIR ZIP MSI
# The packages lie in the folder of tilmora.exe and licenses/.
set -euo pipefail
build=$1 zip=$2 msi=$3
package=$(dirname "$zip")
licenses=$package/licenses
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

for file in README.txt LGPL-3.0-only.txt GPL-3.0-only.txt build.txt gcc-runtime.txt mingw-w64-runtime.txt; do
    [ -s "$licenses/$file" ] || fail "no $file in the licences"
done
qt_debian_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
grep -qF "qt6-base $qt_debian_version" "$licenses/build.txt" || fail "build.txt names no qt6-base $qt_debian_version"
grep -qE '/configure -prefix [^ ]+ -release -static .* -- ' "$licenses/build.txt" || fail "build.txt gives no configure line"

# The statements, each on its lines; the kit's name with this version.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
readme=$(tr -d '\r' <"$licenses/README.txt" | tr -s ' \n' '  ')
for statement in "This software is based in part on the work of the Independent JPEG Group." \
    "Portions of this software are copyright © 2022 The FreeType Project (www.freetype.org). All rights reserved." \
    "The relink kit of this version, tilmora-$version-relink-kit.zip," \
    "The program's terms do not restrict modifying the portions of Qt it contains, for your own use, nor reverse engineering the program to debug such modifications."; do
    [[ $readme == *"$statement"* ]] || fail "README.txt does not state: $statement"
done

# The index lists each part's file, and each file of a part is listed.
mapped=$(sed -n 's/^  \([^ ]*\.txt\) .*/\1/p' "$licenses/README.txt" | tr -d '\r' | sort)
for file in $mapped; do
    [ -s "$licenses/$file" ] || fail "README.txt lists $file, which is missing"
done
for file in $(cd "$licenses" && ls); do
    case $file in README.txt | LGPL-3.0-only.txt | GPL-3.0-only.txt | build.txt | gcc-runtime.txt | mingw-w64-runtime.txt) continue ;; esac
    grep -qxF "$file" <<<"$mapped" || fail "$file is in the licences but not in README.txt"
done

# Qt's bundled libraries that the link takes in, by the licence file of each.
declare -A licence_of=([Freetype]=freetype [Harfbuzz]=harfbuzz-ng [Libpng]=libpng [Libjpeg]=libjpeg
    [Pcre2]=pcre2 [ZLIB]=zlib)
mapfile -t bundled < <(ninja -C "$build" -t commands tilmora | tail -n 1 |
    grep -o 'libQt6Bundled[A-Za-z0-9]*\.a' | sed 's/^libQt6Bundled//; s/\.a$//' | sort -u)
[ ${#bundled[@]} -gt 0 ] || fail "the link takes in none of Qt's bundled libraries, which cannot be"
for library in "${bundled[@]}"; do
    if [ -z "${licence_of[$library]:-}" ]; then
        fail "the link takes in Qt's bundled $library, whose licence file is not known here"
    elif ! grep -qxF "${licence_of[$library]}.txt" <<<"$mapped"; then
        fail "the link takes in Qt's bundled $library, but the licences lack ${licence_of[$library]}.txt"
    fi
done

mkdir "$work/zip" "$work/msi"
unzip -q "$zip" -d "$work/zip"
diff -r "$licenses" "$work/zip/licenses" >/dev/null || fail "the zip's licences differ from the package's"
cmp -s "$package/tilmora.exe" "$work/zip/tilmora.exe" || fail "the zip's tilmora.exe differs from the package's"
msiextract -C "$work/msi" "$msi" >/dev/null
installed=$work/msi/Tilmora
diff -r "$licenses" "$installed/licenses" >/dev/null || fail "the MSI's licences differ from the package's"
cmp -s "$package/tilmora.exe" "$installed/tilmora.exe" || fail "the MSI's tilmora.exe differs from the package's"
[ $status -ne 0 ] || echo "licences of Qt, $(wc -w <<<"$mapped") parts and the runtime, in the zip and the MSI"
exit $status
