#!/usr/bin/env bash
# Writes the two tables docs/rules.md trains on, beside this script:
# xor.csv (exclusive-or) and enc.csv (the 8-3-8 encoder: eight rows, each
# with one of eight inputs on and the same one of eight goals on).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
printf 'x1,x2,xor\n0,0,0\n0,1,1\n1,0,1\n1,1,0\n' >xor.csv
{
  printf 'i1,i2,i3,i4,i5,i6,i7,i8,o1,o2,o3,o4,o5,o6,o7,o8\n'
  for i in 1 2 3 4 5 6 7 8; do
    row=$(for j in 1 2 3 4 5 6 7 8; do [ "$i" -eq "$j" ] && printf '1 ' || printf '0 '; done)
    row=$(printf '%s' "$row" | sed 's/ $//; s/ /,/g')
    printf '%s,%s\n' "$row" "$row"
  done
} >enc.csv
