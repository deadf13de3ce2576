#!/usr/bin/env bash
# The learning step's parity test built with clang: SOURCE. Configures the
# clang preset's build (build-clang/, kept between runs), builds the parity
# binary alone there and runs it.
set -euo pipefail
source=$1
cd "$source"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
{ cmake --preset clang && cmake --build build-clang --target nn_step_parity_clang; } >"$log" 2>&1 || {
  cat "$log"
  exit 1
}
rm -f "$log"  # exec ends the shell without its EXIT trap
exec build-clang/bin/nn_step_parity_clang
