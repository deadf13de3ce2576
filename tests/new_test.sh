#!/usr/bin/env bash
# An experiment of one's own made, run, remade and taken away as a user
# does it, in a fresh copy of the tree: the run after a remake uses the new
# data and the old run folder is kept aside; a folder that does not fit is
# told; ./lab new stopped halfway leaves nothing; ./lab remove takes the
# built program away; a linear output's lines tell the root-mean-square
# error; ./lab predict gives the classes the test pass gives.
#   new_test.sh SOURCE_DIR
set -euo pipefail
source=$1
# shellcheck source=fresh_copy_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/fresh_copy_lib.sh"

# Three classes of points around three centres, 30 rows.
awk 'BEGIN { for (i = 0; i < 30; i++) { c = i % 3; printf "%.3f,%.3f,%s\n", c * 0.4 + (i % 7) * 0.02, 1 - c * 0.4 - (i % 5) * 0.03, substr("abc", c + 1, 1) } }' >blobs.csv

./lab new blobs --shape 2-4-3 --data blobs.csv --classes --test 6 --passes 300 </dev/null >out 2>err || fail "lab new blobs: $(cat err)"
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
grep -Eq 'note:|cannot open|warning' err && fail "the run after the remake was told of stale files: $(cat err)"

# A folder whose pattern files do not fit is told in one line; the run goes on.
./lab run blobs build/runs/blobs.before-1 --quiet </dev/null >out 2>err || true  # short tables: exit 1
[ "$(grep -c 'do not fit blobs' err)" -eq 1 ] || fail "the folder that does not fit was not told: $(cat err)"
grep -q '(nninputs.dat: 24 rows of 2, the example'"'"'s 21 rows of 2)' err || fail "the warning does not say what differs: $(cat err)"

# Stopped while it builds, ./lab new leaves no part of an experiment.
cp programs/experiments.txt list.before
set -m
./lab new halfway --shape 2-4-3 --data blobs.csv --classes </dev/null >out 2>err &
pid=$!
for _ in $(seq 200); do [ -e programs/halfway.h ] && break; sleep 0.05; done
kill -INT -- -"$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
set +m
[ "$status" -ne 0 ] || fail "lab new halfway was not stopped (status 0; the test came too late)"
for left in programs/halfway.h programs/halfway.cpp examples/halfway tests/snapshots/halfway; do
  [ ! -e "$left" ] || fail "the stopped lab new left $left"
done
cmp -s list.before programs/experiments.txt || fail "the stopped lab new changed programs/experiments.txt"
rm -f list.before

# A linear output: each pass line's rmse is the square root of its sse over the rows.
awk 'BEGIN { for (i = 0; i < 12; i++) printf "%d,%d\n", i, 3 * i + 5 }' >line.csv
./lab new line --shape 1-3-1 --data line.csv --output linear --scale --test 2 --passes 2000 </dev/null >out 2>err ||
  fail "lab new line: $(cat err)"
./lab run line </dev/null >out 2>err || fail "lab run line: $(cat err)"
awk '/^pass / { n++; e = sqrt($4 / 10); if (($6 - e) / e > 1e-3 || (e - $6) / e > 1e-3) bad++ }
     END { exit !(n == 9 && !bad) }' out || fail "the linear pass lines' rmse: $(grep '^pass' out | head -3)"
grep -Eq '^test: rmse [0-9.e+-]+, sse ' out || fail "the linear test line: $(tail -1 out)"
./lab run line --quiet </dev/null >out 2>err || fail "lab run line --quiet: $(cat err)"
grep -Eq '^training: 2000 passes, sse [0-9.e+-]+, rmse [0-9.e+-]+$' out && grep -Eq '^test: rmse [0-9.e+-]+, sse ' out ||
  fail "the linear --quiet summary: $(cat out)"

# ./lab predict on the test rows, as a CSV file, gives the classes the test
# pass gives (the inputs unscaled, so the test table's numbers are the CSV's);
# the network is saved in the folder the commands are typed in.
./lab run blobs --no-wait --save-net b.net </dev/null >/dev/null 2>err || fail "lab run blobs --save-net: $(cat err)"
./lab run blobs --no-wait --load-net b.net --passes 0 </dev/null >tried 2>err ||
  fail "the saved network tried: $(cat err)"
awk -F'\t' '$1 == "class" { print $3 }' examples/blobs/description.txt >names
sed -n 's/^row .*highest \([0-9]*\) .*/\1/p' tried | awk 'NR == FNR { n[NR - 1] = $0; next } { print n[$1] }' names - >want
awk 'NR == FNR { n[NR - 1] = $0; next } FILENAME ~ /nnintest/ { x[FNR] = $1 "," $2; next }
     { for (k = 1; k <= NF; k++) if ($k == 1) print x[FNR] "," n[k - 1] }' \
  names examples/blobs/nnintest.dat examples/blobs/nntestout.dat >tested.csv
./lab predict blobs --load-net b.net --data tested.csv --output predicted.csv </dev/null 2>err ||
  fail "lab predict: $(cat err)"
[ "$(head -1 predicted.csv)" = "column 1,column 2,class,a,b,c,goal,right" ] || fail "the predictions' header: $(head -1 predicted.csv)"
tail -n +2 predicted.csv | cut -d, -f3 >got
[ -s want ] && cmp -s want got || fail "lab predict's classes $(tr '\n' ' ' <got) are not the test pass's $(tr '\n' ' ' <want)"
right=$(sed -n 's/^test: right \([0-9]*\) of 9,.*/\1/p' tried)
[ "$(tail -1 err)" = "lab: right $right of 9" ] || fail "lab predict's score: $(tail -1 err), the test pass's $right"
rm -f b.net names want got tried tested.csv predicted.csv

# Watched at a terminal, the viewer's options go to nnview and the rest to the program.
if command -v script >/dev/null; then
  script -qec "./lab watch blobs --transcript t.txt --passes 2 </dev/null" /dev/null >/dev/null 2>&1 ||
    fail "lab watch blobs --transcript t.txt --passes 2: status $?"
  [ "$(grep -c '^pass ' t.txt 2>/dev/null)" -eq 2 ] ||
    fail "lab watch did not record the two passes' transcript with --transcript"
  rm -f t.txt
  # Its last screen tells the test's score, with or without a transcript of the user's.
  script -qec "./lab watch blobs --passes 2 </dev/null" /dev/null >screen 2>&1 || fail "lab watch blobs: status $?"
  grep -aq 'blobs ended with exit status 0; test: right [0-9]* of 9, sse ' screen ||
    fail "the watch's last screen did not tell the test's score"
  rm -f screen
fi

# ./lab remove takes the files and the built program away, and sets the run folder aside.
./lab remove blobs </dev/null >out 2>err || fail "lab remove blobs: $(cat err)"
[ ! -e build/bin/blobs ] || fail "lab remove left the built program"
[ ! -e build/runs/blobs ] && [ -d build/runs/blobs.before-2 ] || fail "lab remove did not set the run folder aside"
[ ! -e programs/blobs.h ] && ! grep -q '^blobs ' programs/experiments.txt || fail "lab remove left the experiment's files"
./lab remove line >/dev/null 2>&1 || fail "lab remove line"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "lab new: remade with new data and the old run folder kept aside, an unfit folder told, a stopped lab new undone, linear errors told, the experiment removed with its program"
