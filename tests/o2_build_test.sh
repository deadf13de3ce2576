#!/usr/bin/env bash
# The experiments built as a distribution builds them (the o2 preset, -O2,
# in build-o2/, kept between runs) against BIN, this build's programs:
# tools/compare_builds.sh over the examples and a few random data sets,
# every transcript, full-precision curve and saved network the same.
#   tests/o2_build_test.sh BIN SOURCE
set -euo pipefail
bin=$1
source=$2
cd "$source"
mapfile -t programs < <(grep -o '^[a-z][a-z0-9]*' programs/experiments.txt)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
{ cmake --preset o2 && cmake --build --preset o2 --target "${programs[@]}" nnengine; } >"$log" 2>&1 || {
  cat "$log"
  exit 1
}
tools/compare_builds.sh "$bin" build-o2/bin 3
# The engine unoptimised (-O0, the o0 preset's build-o0/) too: every rule
# and unit type, byte for byte.
{ cmake --preset o0 && cmake --build build-o0 --target nnengine; } >"$log" 2>&1 || {
  cat "$log"
  exit 1
}
rm -f "$log"  # exec ends the shell without its EXIT trap
exec tools/compare_builds.sh "$bin" build-o0/bin 0
