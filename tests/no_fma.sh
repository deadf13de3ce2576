#!/usr/bin/env bash
# The lab's own code holds no fused multiply-add: every object file the
# build compiled (programs, tools, viewer, tests) disassembled and searched
# for FMA instructions, which would round a product and a sum once where
# the lab rounds twice. (The C library's exp has FMA variants of its own,
# chosen by the library; they live in the linked programs, not in these
# objects.)   BUILD_DIR
set -euo pipefail
build=$1
mapfile -d '' objects < <(find "$build" -name '*.o' -print0)
[ "${#objects[@]}" -gt 0 ] || { echo "no object files under $build" >&2; exit 1; }
found=0
for o in "${objects[@]}"; do
  hits=$(objdump -d --no-show-raw-insn "$o" | awk '/^[0-9a-f]+ <.*>:$/ { f = $2 } /\tv?fn?m(add|sub)[0-9]*[ps][sd]/ { print f }' | sort -u)
  if [ -n "$hits" ]; then
    echo "fused multiply-add in $o: $hits" >&2
    found=1
  fi
done
echo "${#objects[@]} object files, fused multiply-add in none: $([ $found = 0 ] && echo yes || echo no)"
exit $found
