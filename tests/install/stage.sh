#!/usr/bin/env bash
# Installs the build into an empty staging folder with the prefix a package
# uses, so the other install tests look at exactly what would land in /usr.
#
#   stage.sh CMAKE BUILD_DIR STAGING_DIR
set -euo pipefail
cmake=$1 build=$2 staging=$3

rm -rf "$staging"
DESTDIR=$staging "$cmake" --install "$build" --prefix /usr
