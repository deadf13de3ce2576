#!/usr/bin/env bash
# The learning step's parity test built with clang: CLANGXX SOURCE BUILD.
# Configures BUILD (kept between runs) with clang, builds the parity binary
# alone and runs it.
set -euo pipefail
clangxx=$1 source=$2 build=$3
cmake -S "$source" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=Release >"$build.log" 2>&1 ||
  { cat "$build.log"; exit 1; }
cmake --build "$build" --target nn_step_parity_clang >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
exec "$build/bin/nn_step_parity_clang"
