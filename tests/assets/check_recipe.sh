#!/usr/bin/env bash
# Paints the pictures afresh and compares them with the committed ones byte
# for byte: every committed picture must come from the recipe, unchanged.
#
#   check_recipe.sh PAINT_ASSETS ASSETS_DIR
set -euo pipefail
paint_assets=$1
assets=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT

"$paint_assets" "$fresh"

failed=0
for committed in "$assets"/*.jpg "$assets"/*.png; do
    name=$(basename "$committed")
    if [ ! -e "$fresh/$name" ]; then
        echo "$name: committed, but the recipe does not make it"
        failed=1
    elif ! cmp -s "$committed" "$fresh/$name"; then
        echo "$name: the recipe makes it differently"
        failed=1
    fi
done
for made in "$fresh"/*; do
    name=$(basename "$made")
    if [ ! -e "$assets/$name" ]; then
        echo "$name: made by the recipe, but not committed"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "every picture is the recipe's, byte for byte"
exit "$failed"
