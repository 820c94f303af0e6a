#!/usr/bin/env bash
# Checks the staged install: exactly the expected files, each icon as large as
# its folder says, the desktop entry and the metainfo passing their validators,
# the names they refer to actually installed, and the newest release in the
# metainfo being the version being built.
#
#   check_files.sh STAGING_DIR VERSION
set -euo pipefail
staging=$1 version=$2
id=ru.tilmora.Tilmora
usr=$staging/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
sizes=(48 64 128 256)

status=0
fail() { echo "FAIL: $*"; status=1; }

expected=(usr/bin/tilmora "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
    usr/share/man/man1/tilmora.1.gz usr/share/doc/tilmora/copyright usr/share/doc/tilmora/changelog.gz)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$staging" && find . -type f -printf '%P\n' | sort) ||
    fail "the installed files are not the expected ones (- expected, + installed)"

[ -x "$usr/bin/tilmora" ] || fail "bin/tilmora is not executable"
for size in "${sizes[@]}"; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    kind=$(file -b "$icon")
    [[ $kind == "PNG image data, $size x $size,"* ]] || fail "${size}x${size} icon is: $kind"
done

# desktop-file-validate exits with 0 on hints and warnings; any remark fails.
if ! remarks=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$remarks" ]; then
    echo "$remarks"
    fail "desktop-file-validate"
fi
# Validates every metainfo file of the tree and finds the desktop entry it
# launches; pedantic hints are shown but do not fail.
appstreamcli validate-tree --no-net --strict --pedantic "$usr" || fail "appstreamcli validate-tree"

icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon_name" = "$id" ] || fail "desktop entry names icon '$icon_name', installed as $id"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$usr/bin/$exec_name" ] || fail "desktop entry runs '$exec_name', which is not in bin/"
newest=$(grep -o -m 1 '<release version="[^"]*"' "$metainfo" | cut -d '"' -f 2)
[ "$newest" = "$version" ] || fail "newest release in the metainfo is '$newest', the project is $version"

exit $status
