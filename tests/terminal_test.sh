#!/usr/bin/env bash
# Key waits at a real terminal, under tmux: a program waits at its first key
# wait, one key press (no Enter, not echoed) moves it on, and however it
# ends (all its keys, Ctrl-C, SIGTERM, SIGHUP) `stty -a` in that terminal
# shows the settings it had before, and the shell sees the usual status.
#   terminal_test.sh BIN_DIR EXAMPLES_DIR
set -euo pipefail
bin=$1
examples=$2
socket="nnlab-terminal-$$"
# shellcheck source=tmux_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
cp "$examples"/unitfit5/*.dat "$work/"

# The pid of the program running in the pane's shell, if any.
program_pid() { pgrep -P "$(tmx display-message -p '#{pane_pid}')" -x unitfit5 || true; }
# True when the program sleeps reading its standard input: a key wait.
at_wait() {
  local pid
  pid=$(program_pid)
  [ -n "$pid" ] && [ "$(cut -d' ' -f1-2 "/proc/$pid/syscall" 2>/dev/null)" = "0 0x0" ]
}
traces() { tmx capture-pane -p -S -200 | grep -c '^Input:' || true; }

# dash, unlike bash, does not put back terminal settings a program left
# behind, so what the test sees is the program's own doing.
tmx new-session -d -s t -x 160 -y 60 -c "$work" "env PS1='$ ' ENV= dash -i"
run_in_pane "stty -a > $work/before"

for ending in keys ctrl-c TERM HUP; do
  run_in_pane "clear"
  tmx clear-history -t t
  tmx send-keys -t t "$bin/unitfit5" Enter
  # The screen is checked for the state awaited, never after a set time:
  # tmux may show the lines a moment after the program wrote them.
  wait_for '[ "$(traces)" -ge 5 ] && at_wait' "the first key wait ($ending)" || continue
  sleep 0.1
  [ "$(traces)" -eq 5 ] || fail "$ending: $(traces) trace lines before the first wait, not 5"

  # One key, no Enter: the program goes on to its second wait; the key (a
  # character no trace line, prompt or path holds) is not echoed.
  tmx send-keys -t t -l "#"
  wait_for '[ "$(traces)" -eq 10 ] && at_wait' "the second key wait ($ending)" || continue
  tmx capture-pane -p | grep -q '#' && fail "$ending: the key was echoed"

  case $ending in
    keys) tmx send-keys -t t -l "abcdefghi"; expected=0 ;;  # typed ahead: the 9 waits left
    ctrl-c) tmx send-keys -t t C-c; expected=130 ;;
    TERM) kill -TERM "$(program_pid)"; expected=143 ;;
    HUP) kill -HUP "$(program_pid)"; expected=129 ;;
  esac
  wait_for '[ -z "$(program_pid)" ]' "the end of the program ($ending)" || continue
  # A list after a command that a signal ended is dropped by the shell, so
  # its status is asked for on a line of its own.
  run_in_pane "echo status=\$? > $work/status"
  [ "$(cat "$work/status")" = "status=$expected" ] || fail "$ending: $(cat "$work/status"), not status=$expected"
  run_in_pane "stty -a > $work/after"
  cmp -s "$work/before" "$work/after" || { fail "$ending: terminal settings changed"; diff "$work/before" "$work/after" || true; }
done

# One key press is one wait, even a key that sends an escape sequence (an
# arrow, a function key) or a character of several bytes. While it waits,
# the terminal (never standard output) shows where the run stands; after the
# key, nothing of that text is left on the screen.
progress() { tmx capture-pane -p | grep -c -- '-- press a key: .* --' || true; }
run_in_pane "clear"
tmx clear-history -t t
tmx send-keys -t t "$bin/unitfit5; echo status=\$? > $work/status" Enter
if wait_for at_wait "the first key wait (progress)"; then
  wait_for "tmx capture-pane -p | grep -q -- '-- press a key: pass 0 of 10 (wait 1 of 10) --'" "the progress text at the first wait"
  step=1
  for key in Up F5 Escape "é" PageDown; do
    step=$((step + 1))
    if [ "$key" = "é" ]; then tmx send-keys -t t -l "$key"; else tmx send-keys -t t "$key"; fi
    wait_for "[ \"\$(traces)\" -eq $((step * 5)) ] && at_wait" "wait $step after the key $key" || break
    sleep 0.2  # were the key several waits, the next would pass by now
    [ "$(traces)" -eq $((step * 5)) ] || fail "the key $key passed more than one wait"
    wait_for "tmx capture-pane -p | grep -q -- '-- press a key: pass $((step - 1)) of 10 (wait $step of 10) --'" \
      "the progress text of wait $step after $key"
    [ "$(progress)" -eq 1 ] || fail "after $key: $(progress) progress texts on the screen, not 1"
  done
  tmx send-keys -t t -l "abcde"
  wait_for "[ -e $work/status ] && grep -q status $work/status" "the end of the run (progress)"
  [ "$(progress)" -eq 0 ] || fail "a progress text is left on the screen"
fi
rm -f "$work/status"

# With standard output a file, the progress text still shows at the
# terminal and none of it reaches the file.
run_in_pane "clear"
tmx send-keys -t t "$bin/unitfit5 --passes 2 > $work/out; echo status=\$? > $work/status" Enter
if wait_for at_wait "the first key wait (output to a file)"; then
  wait_for "tmx capture-pane -p | grep -q -- '-- press a key: pass 0 of 2 (wait 1 of 2) --'" "the progress text with output to a file"
  tmx send-keys -t t -l "xy"
  wait_for "[ -e $work/status ] && grep -q status $work/status" "the end of the run (output to a file)"
  grep -q -- 'key' "$work/out" && fail "progress text reached standard output"
  [ "$(grep -c '^Input:' "$work/out")" -eq 10 ] || fail "the transcript in the file is not 10 trace lines"
fi
rm -f "$work/status"

# With standard output a pipe, whose reader writes to the same screen at
# any moment, no progress text is shown: the transcript on the screen is
# the transcript alone.
run_in_pane "clear"
tmx clear-history -t t
tmx send-keys -t t "$bin/unitfit5 --passes 2 | cat; echo status=\$? > $work/status" Enter
if wait_for '[ "$(traces)" -ge 5 ] && at_wait' "the first key wait (output through a pipe)"; then
  sleep 0.2
  [ "$(progress)" -eq 0 ] || fail "a progress text is shown with output through a pipe"
  tmx send-keys -t t -l "xy"
  wait_for "[ -e $work/status ] && grep -q status $work/status" "the end of the run (output through a pipe)"
  [ "$(traces)" -eq 10 ] || fail "through a pipe: $(traces) trace lines on the screen, not 10"
  tmx capture-pane -p | grep -q -- '--Input' && fail "a progress text is mixed into the transcript on the screen"
  [ "$(progress)" -eq 0 ] || fail "a progress text is left on the screen (output through a pipe)"
fi
rm -f "$work/status"

# --no-wait: the run ends with no key pressed, every trace line shown, and
# the terminal's settings were never touched.
run_in_pane "clear"
tmx clear-history -t t
run_in_pane "$bin/unitfit5 --no-wait; echo status=\$? > $work/status"
[ "$(cat "$work/status")" = "status=0" ] || fail "--no-wait: $(cat "$work/status"), not status=0"
[ "$(traces)" -eq 50 ] || fail "--no-wait: $(traces) trace lines, not 50"
run_in_pane "stty -a > $work/after"
cmp -s "$work/before" "$work/after" || fail "--no-wait: terminal settings changed"

# nnview paints in colour at a terminal, and not with NO_COLOR set.
net="$work/net"
(cd "$work" && "$bin/unitfit5" --no-wait --save-net "$net" >/dev/null)
run_in_pane "clear"
tmx clear-history -t t
run_in_pane "$bin/nnview net $net"
tmx capture-pane -e -p | grep -q $'\033\\[3[12]m' || fail "nnview drew no colour at a terminal"
run_in_pane "clear"
tmx clear-history -t t
run_in_pane "NO_COLOR=1 $bin/nnview net $net"
tmx capture-pane -p | grep -q 'Hinton' || fail "nnview drew nothing with NO_COLOR"
tmx capture-pane -e -p | grep -q $'\033\\[3[12]m' && fail "nnview drew colour with NO_COLOR set"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "terminal key waits: all endings leave the terminal as it was; --no-wait never waits"
