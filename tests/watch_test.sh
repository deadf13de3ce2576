#!/usr/bin/env bash
# nnview watch at a real terminal, under tmux: during a run long enough to
# watch, the screen shows a curve and a Hinton diagram and the pass count
# grows (and the map of parity2's two inputs); after the end, the final picture and the program's exit status;
# after Ctrl-C, both have ended and the terminal's settings are as before.
# Standard output not a terminal: one line and exit 2. Through nnrun, the
# files named are taken from the folder the command was typed in.
#   watch_test.sh BIN_DIR EXAMPLES_DIR
set -euo pipefail
bin=$(realpath "$1")
examples=$(realpath "$2")
socket="nnlab-watch-$$"
# shellcheck source=tmux_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
cp "$examples"/parity2/*.dat "$work/"

screen() { tmx capture-pane -p; }
# The pass the screen shows, as a plain number (0 before the first).
pass_shown() { screen | grep -o '^pass [0-9,]* of' | head -1 | tr -dc '0-9' || true; }

err=$(cd "$work" && "$bin/nnview" watch -- parity2 2>&1 >/dev/null) && status=0 || status=$?
[ "$status" -eq 2 ] || fail "watch with standard output a file: exit $status, not 2"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && [[ "$err" == "nnview: watch: standard output is not a terminal"* ]] ||
  fail "watch with standard output a file said: $err"

tmx new-session -d -s t -x 120 -y 70 -c "$work" "env PS1='$ ' ENV= dash -i"
run_in_pane "stty -a > $work/before"

# A long run: the pass count grows while the curve and the diagram show.
run_in_pane "clear"
tmx send-keys -t t "$bin/nnview watch -- parity2 --passes 10000000; echo status=\$? > $work/status" Enter
wait_for 'screen | grep -q "sse against pass" && screen | grep -q "Hinton diagram" && [ -n "$(pass_shown)" ]' \
  "the curve and the diagram" || true
first=$(pass_shown)
wait_for '[ "$(pass_shown)" -gt "${first:-0}" ] || [ -e "$work/status" ]' "the pass count to grow" || true
[ -e "$work/status" ] && fail "the run ended before the pass count was seen to grow (from ${first:-nothing})"
wait_for "[ -e $work/status ]" "the end of the run" || true
[ "$(cat "$work/status" 2>/dev/null)" = "status=0" ] || fail "watch ended with $(cat "$work/status" 2>/dev/null)"
screen | grep -q "parity2 ended with exit status 0" || fail "no exit status under the final picture"
screen | grep -q "pass 10,000,000 of 10,000,000" || fail "the final picture is not of the last pass: $(pass_shown)"
screen | grep -q "x: the first input" || fail "no map of the two-input network beside the curve"

# Ctrl-C ends both, the terminal as it was.
rm -f "$work/status"
run_in_pane "clear"
tmx send-keys -t t "$bin/nnview watch -- parity2 --passes 10000000; echo status=\$? > $work/status" Enter
wait_for 'screen | grep -q "sse against pass"' "the watch to start" || true
tmx send-keys -t t C-c
wait_for "[ -e $work/status ]" "the end after Ctrl-C" || true
[ "$(cat "$work/status" 2>/dev/null)" = "status=130" ] || fail "after Ctrl-C: $(cat "$work/status" 2>/dev/null)"
pgrep -x parity2 -P "$(tmx display-message -p '#{pane_pid}')" >/dev/null && fail "parity2 still runs after Ctrl-C"
run_in_pane "stty -a > $work/after"
cmp -s "$work/before" "$work/after" || fail "the terminal's settings changed"

# Watched from a folder of one's own, as ./lab watch runs it (through
# nnrun): the transcript and the curve named there land there, the
# transcript the program's own.
mkdir -p "$work/top/build" "$work/here"
ln -s "$bin" "$work/top/build/bin"
ln -s "$examples" "$work/top/examples"
rm -f "$work/status"
run_in_pane "clear; cd $work/here"
tmx send-keys -t t "$bin/nnrun watch $work/top parity2 --passes 20 --transcript t.txt --curve=c.tsv; echo status=\$? > $work/status" Enter
wait_for "[ -e $work/status ]" "the end of the watch from a folder of one's own" || true
[ "$(cat "$work/status" 2>/dev/null)" = "status=0" ] || fail "the watch through nnrun ended with $(cat "$work/status" 2>/dev/null)"
runs="$work/top/build/runs/parity2"
[ -s "$work/here/c.tsv" ] && [ ! -e "$runs/c.tsv" ] && [ ! -e "$runs/t.txt" ] ||
  fail "the watch's records did not land in the folder it was typed in: $(ls "$work/here" "$runs" | tr '\n' ' ')"
(cd "$runs" && "$bin/parity2" --passes 20 --no-wait </dev/null >"$work/own.txt" 2>/dev/null) || true
cmp -s "$work/own.txt" "$work/here/t.txt" || fail "the transcript in the folder typed in is not the program's own"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "watch: the curve, the diagram and a growing pass count; the exit status; Ctrl-C leaves the terminal as it was"
