#!/usr/bin/env bash
# Builds Qt afresh by the commands of the relink kit's build.txt, in folders
# of other names than the cache's, links the kit with it and expects the
# shipped tilmora.exe, byte for byte, and Qt's libraries the same as those of
# the cache. Only the source's download differs from build.txt: apt reads
# Debian's deb-src lines from a setup of its own, which leaves the machine's
# sources as they are. A cold Qt build (about 4 min on 15 cores, half an hour
# on two), so it runs only when TILMORA_COLD_QT=1 asks; exits 77 otherwise.
#
#   SOURCE_DATE_EPOCH=... check_kit_qt.sh KIT_ZIP QT_PREFIX EXE
set -euo pipefail
kit=$1 qt_prefix=$2 exe=$3
[ "${TILMORA_COLD_QT:-}" = 1 ] || { echo "SKIP: a cold Qt build, which TILMORA_COLD_QT=1 asks for"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tilmora-kit-qt.XXXXXX)
trap '[ -n "${TILMORA_KEEP:-}" ] || rm -rf "$work"' EXIT
unzip -q "$kit" -d "$work/kit"
folder=$(find "$work/kit" -mindepth 1 -maxdepth 1 -type d)

# The commands: the indented lines after "WORK=", which this sets itself.
mapfile -t commands < <(tr -d '\r' <"$folder/build.txt" | sed -n '/^  WORK=/,/^$/p' | sed '1d; /^$/d; s/^  //')
[ ${#commands[@]} -ge 5 ] || { echo "FAIL: build.txt gives ${#commands[@]} commands"; exit 1; }
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d"
cat >"$work/apt/sources.list.d/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_options="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$work/apt/sources.list.d \
-o Dir::State::Lists=$work/apt/lists -o Dir::Cache=$work/apt/cache -o APT::Sandbox::User=$(id -un) -o Debug::NoLocking=true"
# shellcheck disable=SC2086 # the options are words
apt-get $apt_options update -qq
export WORK=$work/another-work QT=$work/another-qt
(
    cd "$folder"
    for command in "${commands[@]}"; do
        echo "+ $command"
        eval "${command//apt-get source/apt-get $apt_options source -qq}"
    done
) >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; echo "FAIL: build.txt's commands failed"; exit 1; }

status=0
while read -r library; do
    cmp -s "$qt_prefix/$library" "$QT/$library" || { echo "FAIL: $library differs from the cache's"; status=1; }
done < <(cd "$qt_prefix" && find lib plugins -type f \( -name '*.a' -o -name '*.obj' \) | LC_ALL=C sort)
"$here/check_relink.sh" "$kit" "$QT" "$exe" || status=1
[ $status -ne 0 ] || echo "Qt built again from build.txt: its libraries the cache's, and the kit links the same tilmora.exe"
exit $status
