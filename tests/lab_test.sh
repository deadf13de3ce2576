#!/usr/bin/env bash
# What a newcomer does with a fresh copy of the tree (every file git tracks
# or would track, as a clone of this work would hold): the README's first
# command, its example commands, and an experiment of one's own made and
# run. The lab's builds run in parallel here; the programs' own behaviour
# is the other tests' business.
#   lab_test.sh SOURCE_DIR
set -euo pipefail
source=$1
# shellcheck source=fresh_copy_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/fresh_copy_lib.sh"
# The checkout as it came, so what a command leaves in it shows.
git init -q . && git add -A && git -c user.name=t -c user.email=t@t commit -qm fresh

# The README's first command: parity2 alone is built (with nnrun, which
# makes its folder ready), its folder made with the example's files, and
# the run is the example's transcript.
./lab run parity2 </dev/null >out 2>err || fail "lab run parity2: status $?: $(cat err)"
cmp -s out tests/snapshots/parity2/stdout || fail "lab run parity2 did not print the example's transcript"
cmp -s build/runs/parity2/nninputs.dat examples/parity2/nninputs.dat || fail "build/runs/parity2 did not get the example's files"
grep -q "a new folder with the example's pattern files" err || fail "the new folder was not told: $(cat err)"
grep -q 'no work to do' err && fail "build noise on standard error: $(cat err)"
built=$(ls build/bin | tr '\n' ' ')
[ "$built" = "nnrun parity2 " ] || fail "lab run parity2 built more than parity2 and nnrun: $built"

# A pattern file edited in the run's folder is used, not replaced; a folder
# of one's own gets the example's files once; a wrong name is a usage error.
printf '0\n0\n0\n0\n' >build/runs/parity2/nnoutput.dat
./lab run parity2 --passes 1 </dev/null >out 2>err || fail "lab run parity2 --passes 1: status $?: $(cat err)"
[ "$(grep -c 'Goal: 0.00' out)" -eq 4 ] || fail "lab run replaced the edited build/runs/parity2/nnoutput.dat"
grep -q "as they are" err || fail "the existing folder was not told: $(cat err)"
./lab run parity2 mine --passes 1 </dev/null >/dev/null 2>&1 || fail "lab run parity2 mine: status $?"
cmp -s mine/nninputs.dat examples/parity2/nninputs.dat || fail "mine/ did not get the example's files"
printf '1\n1\n1\n1\n' >mine/nnoutput.dat
./lab run parity2 mine --passes 1 </dev/null >out 2>/dev/null || fail "lab run parity2 mine, again: status $?"
[ "$(grep -c 'Goal: 1.00' out)" -eq 4 ] || fail "the edited nnoutput.dat in mine/ was not used"
status=0
./lab run nosuch >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "lab run nosuch: status $status, not 2"
status=0
./lab run parity2 out --passes 1 </dev/null >/dev/null 2>err || status=$?
[ "$status" -eq 2 ] && [ "$(cat err)" = "lab: $fresh/out is not a folder" ] ||
  fail "lab run parity2 FILE: status $status: $(cat err)"
# A folder named with a trailing slash, or by a link to where no folder is
# yet, is made (where the link leads) and told as the folder itself; with
# no example files to start a new folder with, none is made.
ln -s made/here link
./lab run parity2 link --passes 1 </dev/null >/dev/null 2>err || fail "lab run parity2 LINK: status $?: $(cat err)"
[ -f made/here/nninputs.dat ] && grep -q "in $fresh/made/here, a new folder" err || fail "the link's folder: $(cat err)"
./lab run parity2 slash/ --passes 1 </dev/null >/dev/null 2>err || fail "lab run parity2 DIR/: status $?: $(cat err)"
grep -q "in $fresh/slash, a new folder" err || fail "the folder named DIR/ was told as: $(cat err)"
mv examples/parity2 parity2.example
status=0
./lab run parity2 bare --passes 1 </dev/null >/dev/null 2>err || status=$?
mv parity2.example examples/parity2
[ "$status" -eq 1 ] && [ ! -e bare ] && grep -q 'holds no pattern files' err ||
  fail "lab run with no example files: status $status: $(cat err)"
rm -rf mine out err made link slash

# The README's own experiment, made by its lines: ./lab new writes
# experiments/xor3 and nothing else of the checkout (its ./lab run is among
# the example commands below).
steps=$(grep -E '^(printf .*>xor\.csv|\./lab new xor3 )' README.md | sed 's/  *# .*$//')
[ "$(wc -l <<<"$steps")" -eq 2 ] || fail "the README no longer makes xor.csv and xor3 from it: $steps"
bash -c "$steps" </dev/null >out 2>err || fail "the README's lab new xor3: $(cat err)"
[ -f experiments/xor3/description.txt ] || fail "the README's lab new xor3 made no experiments/xor3"
rm -f xor.csv out err
[ -z "$(git status --porcelain)" ] || fail "the README's lab new xor3 left files in the checkout: $(git status --porcelain)"

# The README's commands that run experiments or draw pictures: those
# without a placeholder (NAME, DIR) work, and every file they make lands
# under build/. Commands of code blocks (a loop whole, to its `done`) and of
# inline code, their comments cut off.
commands=$(mktemp -d)
found=0
awk -v dir="$commands" '
  function emit(text) { sub(/  +# .*$/, "", text); f = sprintf("%s/%03d", dir, ++n); print text > f; close(f) }
  /^```/ { fenced = !fenced; next }
  fenced && loop != "" { loop = loop "\n" $0; if ($0 ~ /^done/) { emit(loop); loop = "" } next }
  fenced && /^for / { if ($0 ~ /; done/) emit($0); else loop = $0; next }
  fenced && /^(\.\/lab (run|view|sweep)|echo) / { emit($0); next }
  !fenced {
    line = $0
    while (match(line, /`(\.\/lab (run|view|sweep)|echo) [^`]*`/)) {
      emit(substr(line, RSTART + 1, RLENGTH - 2)); line = substr(line, RSTART + RLENGTH)
    }
  }' README.md
for file in "$commands"/*; do
  command=$(cat "$file")
  found=$((found + 1))
  status=0
  timeout 120 bash -c "$command" </dev/null >/dev/null 2>err || status=$?
  if [ "$status" -ne 0 ] && ! grep -qE '\b(NAME|DIR)\b' <<<"$command"; then
    fail "'$command' failed (status $status): $(head -3 err)"
  fi
  rm -f err
  left=$(git status --porcelain)
  [ -z "$left" ] || { fail "'$command' left files in the checkout: $left"; git clean -qfd; }
done
[ "$found" -ge 10 ] || fail "only $found README commands found"
rm -rf "$commands"

# A build folder configured by hand with another generator is used as it
# is: ./lab keeps the generator it finds.
rm -rf build
cmake -S . -B build -G "Unix Makefiles" >/dev/null 2>&1 || fail "configuring with Unix Makefiles"
./lab run parity2 --passes 1 </dev/null >out 2>err || fail "lab run after a hand-made build folder: $(cat err)"
[ "$(grep -c '^Inputs:' out)" -eq 4 ] || fail "lab run after a hand-made build folder printed no run"
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' build/CMakeCache.txt || fail "lab run changed the hand-made build's generator"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "a fresh copy: lab run parity2 built it alone and ran the example, edited files kept, xor3 made in experiments/ alone, the README's commands work and leave the tree clean"
