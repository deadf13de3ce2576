#!/usr/bin/env bash
# Runs two builds of the lab side by side over many settings and data sets
# and reports any difference in standard output, standard error, exit status
# or the files written: a change meant to make the lab faster must leave
# every byte as it was. One difference is told apart from the others: a
# NaN printed "-nan" by the older build and "nan" by the newer (every NaN
# is printed "nan" now, whatever its sign bit), found by comparing the
# texts field by field with "-nan" read as "nan" (its padding changes with
# it). Such runs are counted, and not reported as differences. A network
# saved by the newer build in version 2 of the format is compared with the
# older one's version 1 without the lines version 2 adds.
#   tools/compare_builds.sh OLD_BIN_DIR NEW_BIN_DIR [RANDOM_SETS]
# With KEEP=DIR in the environment, each data set that gives a difference
# is copied into DIR.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
sets=${3:-20}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t programs < <(grep -o '^[a-z][a-z0-9]*' "$top/programs/experiments.txt")
runs=0
differences=0
nan_only=0

# same_but_nan A B: A and B are the same text but for NaNs that A prints
# "-nan" where B prints "nan", field by field.
same_but_nan() {
  cmp -s <(sed -E 's/[[:space:]]*-?nan/ nan/g' "$1" | tr -s ' \t\n' '\n\n\n') \
    <(sed -E 's/[[:space:]]*-?nan/ nan/g' "$2" | tr -s ' \t\n' '\n\n\n')
}

# same_files_but_nan DIR_A DIR_B: the same files, each the same but for NaNs.
same_files_but_nan() {
  local f
  [ "$(cd "$1" && find . -type f | sort)" = "$(cd "$2" && find . -type f | sort)" ] || return 1
  while IFS= read -r f; do
    cmp -s "$1/$f" "$2/$f" || same_but_nan "$1/$f" "$2/$f" || return 1
  done < <(cd "$1" && find . -type f)
}

# compare NAME DIR ARGS...: one run of each build in copies of DIR.
compare() {
  local name=$1 dir=$2
  shift 2
  rm -rf "$work/a" "$work/b"
  cp -r "$dir" "$work/a"
  cp -r "$dir" "$work/b"
  local sa=0 sb=0
  (cd "$work/a" && "$old/$name" "$@" </dev/null >../a.out 2>../a.err) || sa=$?
  (cd "$work/b" && "$new/$name" "$@" </dev/null >../b.out 2>../b.err) || sb=$?
  runs=$((runs + 1))
  # A saved network of version 2 (the newer build) holds the lines of
  # version 1 and two more, for --load-net: compared as version 1.
  if [ -f "$work/a/n.net" ] && [ -f "$work/b/n.net" ] && [ "$(head -1 "$work/a/n.net")" = "nnlab-network 1" ] &&
    [ "$(head -1 "$work/b/n.net")" = "nnlab-network 2" ]; then
    sed -i -e '1s/ 2$/ 1/' -e '/^trained /d' -e '/^generator /d' "$work/b/n.net"
  fi
  if [ "$sa" != "$sb" ] || ! cmp -s "$work/a.out" "$work/b.out" || ! cmp -s "$work/a.err" "$work/b.err" ||
    ! diff -r -q "$work/a" "$work/b" >/dev/null; then
    if [ "$sa" = "$sb" ] && same_but_nan "$work/a.out" "$work/b.out" && same_but_nan "$work/a.err" "$work/b.err" &&
      same_files_but_nan "$work/a" "$work/b"; then
      nan_only=$((nan_only + 1))
      return
    fi
    differences=$((differences + 1))
    echo "DIFFERENT: $name $* (in $dir)"
    if [ -n "${KEEP:-}" ]; then  # KEEP=DIR keeps the data sets that differ
      mkdir -p "$KEEP"
      cp -r "$dir" "$KEEP/$name-$differences"
    fi
  fi
}

# Programs one of the builds does not have are not compared.
present=()
for p in "${programs[@]}"; do
  if [ -x "$old/$p" ] && [ -x "$new/$p" ]; then present+=("$p"); else echo "compare_builds: $p is not in both builds: not compared"; fi
done
programs=("${present[@]}")

# Data sets: the shipped examples, then random tables of several kinds.
for p in "${programs[@]}"; do
  mkdir -p "$work/data/$p/example"
  cp "$top/examples/$p"/*.dat "$work/data/$p/example/"
  for s in $(seq "$sets"); do
    d="$work/data/$p/random$s"
    mkdir -p "$d"
    for f in nninputs.dat nnoutput.dat nnintest.dat nntestout.dat; do
      # Values of every size and sign, now and then text, a number too
      # large, an infinity or a nan of either sign, and files of every length.
      awk -v seed="$s$f" -v n=$((RANDOM % 2000)) 'BEGIN { srand(seed); for (i = 0; i < n; i++) {
          r = rand(); v = (r < 0.5) ? int(rand() * 3) : (r < 0.8) ? rand() * 2 - 1 : (r < 0.97) ? (rand() - 0.5) * 10 ^ int(rand() * 12 - 4) : 0;
          q = rand();
          if (q < 0.001) printf "x "; else if (q < 0.002) printf "1e39 "; else if (q < 0.003) printf "-inf ";
          else if (q < 0.004) printf "nan "; else if (q < 0.005) printf "-nan "; else printf "%.6g ", v;
          if (i % 7 == 6) printf "\n" } }' >"$d/$f"
    done
  done
done

for p in "${programs[@]}"; do
  for d in "$work/data/$p"/*; do
    compare "$p" "$d"
    compare "$p" "$d" --passes 3 --seed 7 --curve c.tsv --save-net n.net
  done
  d="$work/data/$p/example"
  for args in "--rate 0.01" "--rate 1.5" "--rate 3e-3 --passes 50" "--seed 0" "--seed 65535" "--seed 12345" \
              "--passes 1" "--passes 9" "--passes 10" "--passes 31" "--rate 100" "--rate 1e-30"; do
    # shellcheck disable=SC2086
    compare "$p" "$d" $args --curve c.tsv --save-net n.net
  done
done
# The engine, where both builds have it: the shipped experiments it runs,
# with every learning rule and unit type.
if [ -x "$old/nnengine" ] && [ -x "$new/nnengine" ]; then
  for e in iris digits; do
    d="$work/data/engine-$e"
    mkdir -p "$d"
    cp "$top/examples/$e"/*.dat "$d/"
    wider=4-16-3
    [ "$e" = digits ] && wider=64-32-10
    for args in "" "--rule rprop" "--rule quickprop" "--rule adam" "--rule adam --batch 10" "--batch 0 --rate 2" \
                "--decay 0.001" "--momentum 0.9" "--activation tanh --output softmax --init fan-in" \
                "--activation relu --init fan-in --rate 0.05" "--output linear" "--validate 20 --patience 5" \
                "--until 30 --shape $wider"; do
      # shellcheck disable=SC2086
      compare nnengine "$d" "$top/examples/$e" $args --passes 12 --curve c.tsv --save-net n.net
    done
  done
fi

# The engine's experiments of sequences, as their error traces are
# measured: every seed from 1 to 10 on the default schedule, and the word
# classes' states.
if [ -x "$old/nnengine" ] && [ -x "$new/nnengine" ]; then
  for e in txor letters words sentences; do
    d="$work/data/engine-$e"
    mkdir -p "$d"
    cp "$top/examples/$e"/*.dat "$d/"
    if [ "$e" = sentences ]; then
      compare nnengine "$d" "$top/examples/$e" --passes 10 --quiet --states s.tsv --error-trace t.tsv
      continue
    fi
    for seed in 1 2 3 4 5 6 7 8 9 10; do
      compare nnengine "$d" "$top/examples/$e" --seed "$seed" --quiet --error-trace t.tsv
    done
  done
fi

echo "compare_builds: $runs runs, $differences differences, $nan_only more that differ only in a NaN's sign ('-nan' now 'nan')"
[ "$differences" -eq 0 ]
