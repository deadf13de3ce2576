#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the seven programs land in bin/, the
# examples with their READMEs in share/, and an installed program runs an
# installed example exactly as the snapshot of that example says.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for program in hiddenmap traintest gridspot parity2 unitfit5 unitfit10 clusternet; do
  [ -x "$prefix/bin/$program" ] || { echo "FAIL: bin/$program not installed"; status=1; }
  examples="$prefix/share/nnlab/examples/$program"
  [ -f "$examples/README.md" ] || { echo "FAIL: no README for the $program example"; status=1; }
  [ -f "$examples/nninputs.dat" ] || { echo "FAIL: no pattern files for the $program example"; status=1; }
done
[ -f "$prefix/share/doc/nnlab/README.md" ] || { echo "FAIL: the lab's README is not installed"; status=1; }

work="$prefix/run"
mkdir "$work"
cp "$prefix/share/nnlab/examples/parity2/"*.dat "$work/"
(cd "$work" && "$prefix/bin/parity2" </dev/null >"$prefix/out") || { echo "FAIL: installed parity2 failed"; status=1; }
cmp -s "$prefix/out" "$source/tests/snapshots/parity2/stdout" || { echo "FAIL: installed parity2 printed otherwise"; status=1; }
[ "$status" -eq 0 ] && echo "installed: 7 programs, 7 examples; parity2 runs from the installed copy"
exit "$status"
