#!/usr/bin/env bash
# The pictures in docs/ are what `./lab pictures` makes from the programs as
# they are now, so the README never shows stale ones; each also renders.
#   pictures_test.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
source=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$source/docs/pictures.sh" "$bin" "$source/examples" "$fresh"
status=0
for made in "$fresh"/*.svg; do
  name=$(basename "$made")
  if ! cmp -s "$made" "$source/docs/$name"; then
    echo "FAIL: docs/$name is not what ./lab pictures makes now (run ./lab pictures)"; status=1
  fi
  rsvg-convert "$made" -o "$fresh/${name%.svg}.png" || { echo "FAIL: $name does not render"; status=1; }
done
[ "$(ls "$source"/docs/*.svg | wc -l)" -eq "$(ls "$fresh"/*.svg | wc -l)" ] || { echo "FAIL: docs/ holds other pictures"; status=1; }
[ "$status" -eq 0 ] && echo "pictures: $(ls "$fresh"/*.svg | wc -l) current, all render"
exit "$status"
