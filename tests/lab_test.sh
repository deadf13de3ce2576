#!/usr/bin/env bash
# `./lab run` as a newcomer uses it, in a fresh copy of the tree (every file
# git tracks or would track, as a clone of this work would hold): it builds
# the programs alone, makes a working folder with the example's files, keeps
# the files a user edited there, runs in a folder of the user's own, and
# hands the arguments after the name to the program.
#   lab_test.sh SOURCE_DIR [full]   (full: also build the tests there)
set -euo pipefail
source=$1
command -v git >/dev/null && git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || {
  echo "not a git work tree: nothing to copy"; exit 0; }
fresh=$(mktemp -d)
trap 'rm -rf "$fresh" "${commands:-}"' EXIT
(cd "$source" && git ls-files -z -co --exclude-standard | xargs -0 cp --parents -t "$fresh")
cd "$fresh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A folder of the user's own that does not exist yet: made, with the
# example's pattern files, and only the programs are built.
./lab run parity2 mine --passes 3 </dev/null >out 2>err || fail "lab run parity2 mine: status $?"
[ "$(grep -c '^Inputs:' out)" -eq 12 ] || fail "--passes 3 did not reach parity2: $(grep -c '^Inputs:' out) report lines"
cmp -s mine/nninputs.dat examples/parity2/nninputs.dat || fail "mine/ did not get the example's files"
grep -q "a new folder with the example's pattern files" err || fail "the new folder was not told: $(cat err)"
! ls build/bin/nn_*_tests >/dev/null 2>&1 || fail "lab run built the tests"
[ ! -e build/bin/gridspot ] || fail "lab run parity2 built the other programs too"
grep -q 'no work to do' err && fail "build noise on standard error: $(cat err)"

# The user's edited goals are used, in that folder and in build/runs/NAME.
printf '1\n1\n1\n1\n' >mine/nnoutput.dat
./lab run parity2 mine --passes 1 </dev/null >out 2>err
[ "$(grep -c 'Goal: 1.00' out)" -eq 4 ] || fail "the edited nnoutput.dat in mine/ was not used"
grep -q "as they are" err || fail "the existing folder was not told: $(cat err)"
./lab run parity2 --passes 1 </dev/null >/dev/null 2>&1
printf '0\n0\n0\n0\n' >build/runs/parity2/nnoutput.dat
./lab run parity2 --passes 1 </dev/null >out 2>/dev/null
[ "$(grep -c 'Goal: 0.00' out)" -eq 4 ] || fail "lab run replaced the edited build/runs/parity2/nnoutput.dat"

# Arguments reach the program; a wrong name is a usage error.
./lab run parity2 --help >out 2>/dev/null || fail "lab run parity2 --help: status $?"
grep -q 'Usage: parity2' out || fail "--help did not reach parity2"
status=0
./lab run nosuch >/dev/null 2>err || status=$?
[ "$status" -eq 2 ] || fail "lab run nosuch: status $status, not 2"

# A build folder configured by hand with another generator is used as it
# is: ./lab keeps the generator it finds.
rm -rf build
cmake -S . -B build -G "Unix Makefiles" >/dev/null 2>&1 || fail "configuring with Unix Makefiles"
./lab run parity2 --passes 1 </dev/null >out 2>err || fail "lab run after a hand-made build folder: $(cat err)"
[ "$(grep -c '^Inputs:' out)" -eq 4 ] || fail "lab run after a hand-made build folder printed no run"

# ./lab new makes a working experiment in one command: exclusive-or with
# three hidden units from a four-row CSV file. It is built, has its
# snapshot, runs with ./lab run, and the generic tests take it in at once
# (where this is not the sanitizer build, which would take long for it).
printf 'x1,x2,xor\n0,0,0\n0,1,1\n1,0,1\n1,1,0\n' >"$fresh/xor.csv"
./lab new xor --shape 2-3-1 --data xor.csv --passes 5000 </dev/null >out 2>err || fail "lab new xor: $(cat err)"
for made in programs/xor.h programs/xor.cpp examples/xor/nninputs.dat examples/xor/nnoutput.dat examples/xor/README.md \
  tests/snapshots/xor/stdout build/bin/xor; do
  [ -e "$made" ] || fail "lab new xor did not make $made"
done
grep -q '^xor ' programs/experiments.txt || fail "lab new xor did not add its line to programs/experiments.txt"
if command -v clang-format >/dev/null; then
  clang-format --dry-run --Werror programs/xor.h programs/xor.cpp 2>/dev/null || fail "the files lab new wrote do not follow .clang-format"
fi
[ "$(cat examples/xor/nninputs.dat)" = "$(printf '0 0\n0 1\n1 0\n1 1')" ] || fail "examples/xor/nninputs.dat: $(cat examples/xor/nninputs.dat)"
./lab run xor </dev/null >out 2>err || fail "lab run xor: status $?: $(cat err)"
grep -q '^pass 4999  sse ' out || fail "lab run xor printed no last pass: $(tail -3 out)"
[ "$(grep -c '^row ' out)" -eq 4 ] || fail "lab run xor printed $(grep -c '^row ' out) rows of the last pass, not 4"
if [ "${2:-}" = full ]; then
  (cmake --build build --target nn_experiment_tests >build-tests.log 2>&1 &&
    build/bin/nn_experiment_tests --gtest_filter='*xor*:*Readme*' >tests.log 2>&1) || fail "the tests with xor: $(tail -5 tests.log build-tests.log 2>/dev/null)"
  grep -q 'PASSED' tests.log && [ "$(grep -c 'xor' tests.log)" -gt 10 ] || fail "the generic tests did not take xor in: $(tail -3 tests.log)"
  rm -f build-tests.log tests.log
fi
./lab remove xor >/dev/null 2>&1 || fail "lab remove xor"
rm -f xor.csv out err
[ ! -e programs/xor.h ] && [ ! -e examples/xor ] && ! grep -q '^xor ' programs/experiments.txt || fail "lab remove xor left files"

# The README's commands that run experiments or draw pictures leave the
# checkout as it was: every file they make lands under build/.
rm -f out err
commands=$(mktemp)
if git init -q . && git add -A && git -c user.name=t -c user.email=t@t commit -qm fresh; then
  # Commands in code blocks and in inline code, their comments cut off;
  # placeholders (NAME, DIR) fail, which is fine: only the tree is checked.
  { sed -n '/^```/,/^```/p' README.md | grep -E '^(\./lab (run|view)|echo|for s in) ' | sed 's/  *# .*$//'
    grep -oE '`(\./lab (run|view)|echo) [^`]*`' README.md | tr -d '`'; } >"$commands"
  while IFS= read -r command; do
    timeout 120 bash -c "$command" </dev/null >/dev/null 2>&1 || true
    left=$(git status --porcelain)
    [ -z "$left" ] || { fail "'$command' left files in the checkout: $left"; git clean -qfd; }
  done <"$commands"
  [ "$(wc -l <"$commands")" -ge 10 ] || fail "only $(wc -l <"$commands") README commands found"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "lab run and lab new: new and existing folders, edited files kept, arguments passed on, an experiment of one's own made, run and removed, the README's commands leave the tree clean"
