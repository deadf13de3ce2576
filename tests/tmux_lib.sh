# What the tests at a real terminal share, sourced by them: a tmux server
# of their own (socket "$socket"), a work folder "$work" removed at the end,
# failures counted, and waiting for a state of the screen.
#   socket=NAME; source tmux_lib.sh
command -v tmux >/dev/null || { echo "tmux is needed (apt-get install tmux)"; exit 1; }
# The screen is read through pipes into grep -q, which may leave before the
# writer has written all: under pipefail the writer's broken pipe would
# count as the test failing.
set +o pipefail
work=$(mktemp -d)
tmx() { tmux -L "$socket" "$@"; }
cleanup() { tmx kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# wait_for TEST DESCRIPTION: polls TEST (a command) for up to 30 seconds.
wait_for() {
  local i
  for i in $(seq 600); do
    if eval "$1"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for $2"
  return 1
}

# run_in_pane COMMAND: types a shell command in pane t and waits for it to end.
run_in_pane() {
  rm -f "$work/done"
  tmx send-keys -t t "$1; touch $work/done" Enter
  wait_for "[ -e $work/done ]" "'$1' in the pane"
}
