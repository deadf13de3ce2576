#!/usr/bin/env bash
# Reads a table ./lab sweep printed (standard input) and prints, for each
# setting (the columns before "seed"), how many runs learned and the least,
# median and largest "learned" pass of those that did.
#   ./lab sweep xor2 --seeds 1-20 --rule sgd,rprop --until right | docs/data/range.sh
set -euo pipefail
awk '
  NR == 1 { for (i = 1; i <= NF; i++) { if ($i == "seed") s = i; if ($i == "learned") l = i } next }
  NF == 0 { exit }
  {
    key = ""; for (i = 1; i < s; i++) key = key (i > 1 ? " " : "") $i
    if (!(key in runs)) order[++n] = key
    runs[key]++
    if ($l != "-") { got[key]++; pass[key, got[key]] = $l + 0 }
  }
  END {
    for (k = 1; k <= n; k++) {
      key = order[k]; m = got[key] + 0
      for (i = 1; i <= m; i++) v[i] = pass[key, i]
      for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      med = m == 0 ? "-" : (m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2)
      printf "%s%slearned %d of %d", key, key == "" ? "" : ": ", m, runs[key]
      if (m) printf ", median %s, range %d to %d", med, v[1], v[m]
      printf "\n"
    }
  }'
