#!/usr/bin/env bash
# Experiments of one's own made, run, remade and taken away as a user does
# it, in a fresh copy of the tree that git tracks: ./lab new writes only
# experiments/NAME (the checkout stays clean) and the engine runs it; a
# remake sets the old run folder aside and the run after it uses the new
# data; two ./lab new of one name at once make it once; ./lab list tells
# every experiment; ./lab predict gives the classes the test pass gives;
# ./lab remove takes it away. Experiments the earlier ./lab new made (the
# fixture tests/fixtures/earlier, as it left them) are converted on their
# first use and run as they ran, their records kept.
#   new_test.sh SOURCE_DIR
set -euo pipefail
source=$1
# shellcheck source=fresh_copy_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/fresh_copy_lib.sh"
# The checkout as it came, so what a command leaves in it shows.
git init -q . && git add -A && git -c user.name=t -c user.email=t@t commit -qm fresh
# (the test's own files at the top are not the checkout's)
printf '%s\n' '*.csv' out out1 out2 err err1 err2 names want got tried b.net >>.git/info/exclude
clean() { [ -z "$(git status --porcelain)" ] || fail "$1 left the checkout changed: $(git status --porcelain | head -5)"; }

# Three classes of points around three centres, 30 rows.
awk 'BEGIN { for (i = 0; i < 30; i++) { c = i % 3; printf "%.3f,%.3f,%s\n", c * 0.4 + (i % 7) * 0.02, 1 - c * 0.4 - (i % 5) * 0.03, substr("abc", c + 1, 1) } }' >blobs.csv

./lab new blobs --shape 2-4-3 --data blobs.csv --classes --test 6 --passes 300 </dev/null >out 2>err || fail "lab new blobs: $(cat err)"
[ "$(cat out)" = "lab: made blobs, a 2-4-3 network: 24 training and 6 test rows" ] || fail "lab new blobs said: $(cat out)"
[ -f experiments/blobs/description.txt ] && [ ! -e programs/blobs.h ] || fail "lab new blobs did not make experiments/blobs alone"
clean "lab new blobs"
built=$(ls build/bin)
[ "$built" = nnnew ] || fail "lab new built more than nnnew: $built"
./lab run blobs --quiet </dev/null >out 2>err || fail "lab run blobs: $(cat err)"
grep -q '^test: right [0-9]* of 6,' out || fail "the first run did not test 6 rows: $(cat out)"

# Remade with other options: the old run folder is set aside, the new data used.
./lab new blobs --force --shape 2-5-3 --data blobs.csv --classes --test 9 --passes 300 </dev/null >out 2>err ||
  fail "lab new blobs --force: $(cat err)"
grep -qx 'lab: moved the old run folder build/runs/blobs aside to build/runs/blobs.before-1' err ||
  fail "the old run folder was not told set aside: $(cat err)"
[ "$(grep -c . build/runs/blobs.before-1/nnintest.dat)" -eq 6 ] || fail "the old run folder was not kept as it was"
./lab run blobs --quiet </dev/null >out 2>err || fail "lab run blobs after --force: $(cat err)"
grep -q '^test: right [0-9]* of 9,' out || fail "the run after the remake did not use the new test rows: $(cat out)"

# Two ./lab new of one name at once: one makes it, the other is refused in one line.
./lab new twin --like parity2 </dev/null >out1 2>err1 & first=$!
./lab new twin --like parity2 --passes 5 </dev/null >out2 2>err2 & second=$!
status1=0 status2=0
wait "$first" || status1=$?
wait "$second" || status2=$?
[ "$((status1 + status2))" -eq 2 ] && [ "$((status1 * status2))" -eq 0 ] ||
  fail "two lab new twin at once: statuses $status1 and $status2"
[ "$(cat err1 err2 | grep -c '^lab: an experiment .twin. exists')" -eq 1 ] || fail "the second lab new twin: $(cat err1 err2)"
[ -z "$(ls -A experiments | grep '^\.')" ] || fail "lab new left in experiments/: $(ls -A experiments)"
rm -f out1 out2 err1 err2

# ./lab list: the programs, the shipped examples with a description, the experiments made.
./lab list </dev/null >out 2>err || fail "lab list: $(cat err)"
grep -Eq '^parity2 +2-2-1 +programs/parity2.cpp +program$' out && grep -Eq '^blobs +2-5-3 +experiments/blobs +engine$' out &&
  grep -Eq '^twin +2-2-1 +experiments/twin +engine$' out || fail "lab list: $(cat out)"

# ./lab predict on the test rows, as a CSV file, gives the classes the test
# pass gives (the inputs unscaled, so the test table's numbers are the CSV's);
# the network is saved in the folder the commands are typed in.
./lab run blobs --no-wait --save-net b.net </dev/null >/dev/null 2>err || fail "lab run blobs --save-net: $(cat err)"
./lab run blobs --no-wait --load-net b.net --passes 0 </dev/null >tried 2>err || fail "the saved network tried: $(cat err)"
awk -F'\t' '$1 == "class" { print $3 }' experiments/blobs/description.txt >names
sed -n 's/^row .*highest \([0-9]*\) .*/\1/p' tried | awk 'NR == FNR { n[NR - 1] = $0; next } { print n[$1] }' names - >want
awk 'NR == FNR { n[NR - 1] = $0; next } FILENAME ~ /nnintest/ { x[FNR] = $1 "," $2; next }
     { for (k = 1; k <= NF; k++) if ($k == 1) print x[FNR] "," n[k - 1] }' \
  names experiments/blobs/nnintest.dat experiments/blobs/nntestout.dat >tested.csv
./lab predict blobs --load-net b.net --data tested.csv --output predicted.csv </dev/null 2>err ||
  fail "lab predict: $(cat err)"
[ "$(head -1 predicted.csv)" = "column 1,column 2,class,a,b,c,goal,right" ] || fail "the predictions' header: $(head -1 predicted.csv)"
tail -n +2 predicted.csv | cut -d, -f3 >got
[ -s want ] && cmp -s want got || fail "lab predict's classes $(tr '\n' ' ' <got) are not the test pass's $(tr '\n' ' ' <want)"
right=$(sed -n 's/^test: right \([0-9]*\) of 9,.*/\1/p' tried)
[ "$(tail -1 err)" = "lab: right $right of 9" ] || fail "lab predict's score: $(tail -1 err), the test pass's $right"
rm -f b.net names want got tried tested.csv predicted.csv

# ./lab remove takes the folder away and sets the run folder aside.
./lab remove blobs </dev/null >out 2>err || fail "lab remove blobs: $(cat err)"
[ ! -e experiments/blobs ] && [ ! -e build/runs/blobs ] && [ -d build/runs/blobs.before-2 ] ||
  fail "lab remove did not take blobs away and set its run folder aside"
./lab remove twin >/dev/null 2>&1 || fail "lab remove twin"
clean "lab remove"

# Two experiments the earlier ./lab new made, as it left them (untracked
# files, a line in the list, a snapshot, a run folder with the pattern files
# and a record): each is converted on its first use (here lab run, lab
# list, and lab remove), told in a line, and runs as its compiled program
# ran. The lab's own are not.
earlier=tests/fixtures/earlier
cp "$earlier"/programs/* programs/
cp -r "$earlier"/examples/* examples/
cat "$earlier/experiments.txt" >>programs/experiments.txt
mkdir -p tests/snapshots/oldblobs build/runs/oldblobs
echo transcript >tests/snapshots/oldblobs/stdout
cp examples/oldblobs/*.dat build/runs/oldblobs/
echo 'pass	sse' >build/runs/oldblobs/curve.tsv
./lab run oldblobs </dev/null >out 2>err || fail "lab run oldblobs, made by the earlier lab new: $(cat err)"
[ "$(grep -c '^lab: converted oldblobs, made by the earlier ./lab new, to experiments/oldblobs' err)" -eq 1 ] ||
  fail "the conversion of oldblobs was told as: $(cat err)"
cmp -s out "$earlier/oldblobs.stdout" || fail "oldblobs, converted, does not run as its program ran: $(head -3 out)"
[ "$(cat build/runs/oldblobs/curve.tsv)" = 'pass	sse' ] || fail "the conversion did not keep build/runs/oldblobs"
./lab list </dev/null >out 2>err || fail "lab list with an earlier experiment: $(cat err)"
[ "$(cat err)" = "lab: converted oldline, made by the earlier ./lab new, to experiments/oldline, which the engine runs (its files in programs/ and examples/ taken away)" ] ||
  fail "lab list told the conversion of oldline as: $(cat err)"
grep -Eq '^oldblobs +2-4-3 +experiments/oldblobs +engine$' out && grep -Eq '^oldline +1-3-1 +experiments/oldline +engine$' out ||
  fail "lab list after converting: $(cat out)"
grep -Eq '^iris +4-8-3 +examples/iris +engine$' out || fail "lab list lost iris: $(cat out)"
clean "converting the earlier experiments"
./lab run oldline </dev/null >out 2>err || fail "lab run oldline: $(cat err)"
cmp -s out "$earlier/oldline.stdout" || fail "oldline, converted, does not run as its program ran: $(head -3 out)"
./lab list </dev/null >/dev/null 2>err && [ ! -s err ] || fail "lab list converted again: $(cat err)"
# Made again as the earlier ./lab new made it, but without its line in the
# list (as the README's update takes it out, to pull): converted by lab
# remove, then removed.
rm -r experiments/oldline
cp "$earlier"/programs/oldline.* programs/
cp -r "$earlier"/examples/oldline examples/
./lab remove oldline </dev/null >out 2>err || fail "lab remove oldline: $(cat err)"
grep -q '^lab: converted oldline, made by the earlier ./lab new' err && [ "$(cat out)" = "lab: removed oldline" ] &&
  [ ! -e experiments/oldline ] || fail "lab remove oldline: $(cat out err)"
clean "lab remove oldline"

rm -f blobs.csv out err
if [ "$failures" -ne 0 ]; then exit 1; fi
echo "lab new: made, run by the engine, remade with the old run folder kept aside, made once of two at once, listed, predicted, removed; earlier experiments converted and run as they ran"
