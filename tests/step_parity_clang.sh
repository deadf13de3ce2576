#!/usr/bin/env bash
# The learning step built with clang: SOURCE [BIN]. Configures the clang
# preset's build (build-clang/, kept between runs), builds the parity
# binary and the engine there, runs the parity test and, given BIN (this
# build's programs), compares the clang engine's runs with BIN's
# (tools/compare_builds.sh: every learning rule and unit type, byte for
# byte).
set -euo pipefail
source=$1
bin=${2:-}
cd "$source"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
{ cmake --preset clang && cmake --build build-clang --target nn_step_parity_clang nnengine; } >"$log" 2>&1 || {
  cat "$log"
  exit 1
}
rm -f "$log"
build-clang/bin/nn_step_parity_clang
[ -z "$bin" ] || tools/compare_builds.sh "$bin" build-clang/bin 0
