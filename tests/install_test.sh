#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the experiments land in bin/, the
# examples with their READMEs in share/, and an installed program runs an
# installed example exactly as the snapshot of that example says.
#   install_test.sh BUILD_DIR SOURCE_DIR EXPERIMENT...
set -euo pipefail
build=$1
source=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for program in "$@"; do
  [ -x "$prefix/bin/$program" ] || { echo "FAIL: bin/$program not installed"; status=1; }
  examples="$prefix/share/nnlab/examples/$program"
  [ -f "$examples/README.md" ] || { echo "FAIL: no README for the $program example"; status=1; }
  [ -f "$examples/nninputs.dat" ] || { echo "FAIL: no pattern files for the $program example"; status=1; }
done
[ -f "$prefix/share/doc/nnlab/README.md" ] || { echo "FAIL: the lab's README is not installed"; status=1; }
# Every page and picture the README links to is installed beside it.
for link in $(grep -oE '\]\(docs/[^)]*\)' "$prefix/share/doc/nnlab/README.md" | sed 's/^](//; s/)$//'); do
  [ -f "$prefix/share/doc/nnlab/$link" ] || { echo "FAIL: the installed README links to $link, which is not installed"; status=1; }
done
# The installed examples stand on their own: no result files (the tests keep
# those), and READMEs that speak of the installed programs, not the checkout.
if [ -n "$(find "$prefix/share/nnlab/examples" -name '*.out')" ]; then
  echo "FAIL: result files installed among the examples"; status=1
fi
# (What an experiment's README says of the lab's source tree, and the
# command it was made with there, is told as such.)
if awk '/source tree with$/ { made = 1; next }
        made == 1 && /^```/ { made = 2; next }
        made == 2 { if (/^```/) made = 0; next }
        /lab.s source tree/ { next }
        /\.\/lab|build\// { print FILENAME; found = 1; nextfile }
        END { exit !found }' "$prefix"/share/nnlab/examples/*/README.md; then
  echo "FAIL: these installed READMEs speak of the checkout"; status=1
fi

work="$prefix/run"
mkdir "$work"
cp "$prefix/share/nnlab/examples/parity2/"*.dat "$work/"
(cd "$work" && "$prefix/bin/parity2" </dev/null >"$prefix/out") || { echo "FAIL: installed parity2 failed"; status=1; }
cmp -s "$prefix/out" "$source/tests/snapshots/parity2/stdout" || { echo "FAIL: installed parity2 printed otherwise"; status=1; }
[ "$status" -eq 0 ] && echo "installed: $# programs, $# examples; parity2 runs from the installed copy"
exit "$status"
