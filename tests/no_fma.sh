#!/usr/bin/env bash
# The lab's own code holds no fused multiply-add: every object file the
# build compiled (programs, tools, viewer, tests) disassembled and searched
# for FMA instructions, which would round a product and a sum once where
# the lab rounds twice. (The C library's exp has FMA variants of its own,
# chosen by the library; they live in the linked programs, not in these
# objects.)   BUILD_DIR
set -euo pipefail
build=$1

# The functions of an object file holding an FMA instruction, a line for
# each: every form, three-operand (vfmadd231ps, vfnmsub132sd,
# vfmaddsub213pd, vfmsubadd231ps, ...) and four-operand (vfmaddps, ...).
fused() {
  objdump -d --no-show-raw-insn "$1" |
    awk '/^[0-9a-f]+ <.*>:$/ { f = $2 } /\tv?fn?m(add|sub)(sub|add)?[0-9]*[ps][sd][ \t]/ { print f }'
}

# The search finds each form in an object made of one of each, or it
# would pass a build it cannot see into.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
forms=(vfmadd231ps vfmsub132sd vfnmadd213ss vfnmsub231pd vfmaddsub231ps vfmsubadd132pd)
four=(vfmaddps vfmsubsd vfnmaddss vfnmsubpd vfmaddsubps vfmsubaddpd)
{
  echo "every_form:"
  for m in "${forms[@]}"; do echo "$m %xmm0,%xmm1,%xmm2"; done
  for m in "${four[@]}"; do echo "$m %xmm3,%xmm2,%xmm1,%xmm0"; done
  echo "vmulps %ymm0,%ymm1,%ymm2"
  echo "vaddps %ymm0,%ymm1,%ymm2"
} >"$scratch/forms.s"
as "$scratch/forms.s" -o "$scratch/forms.o"
seen=$(fused "$scratch/forms.o" | wc -l)
want=$((${#forms[@]} + ${#four[@]}))
[ "$seen" -eq "$want" ] || { echo "the search sees $seen of the $want FMA forms" >&2; exit 1; }

mapfile -d '' objects < <(find "$build" -name '*.o' -print0)
[ "${#objects[@]}" -gt 0 ] || { echo "no object files under $build" >&2; exit 1; }
found=0
for o in "${objects[@]}"; do
  hits=$(fused "$o" | sort -u)
  if [ -n "$hits" ]; then
    echo "fused multiply-add in $o: $hits" >&2
    found=1
  fi
done
echo "${#objects[@]} object files, fused multiply-add in none: $([ $found = 0 ] && echo yes || echo no)"
exit $found
