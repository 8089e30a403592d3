#!/usr/bin/env bash
# CRVN.CFG or VERADA.LST that is no file to read (a FIFO with no writer,
# /dev/zero): the start neither hangs nor spins. The optional configuration
# is refused with a message and the start goes on; the required directory
# ends the start with the reason. Either way the host terminal comes back
# as it was. A start waiting at its first menu ends on SIGTERM.
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

start_pty_line
run="$E2E_TMP/run"
cp "$run/VERADA.LST" "$E2E_TMP/VERADA.good"

# Runs the program in tmux with the terminal's settings noted before and
# after, so a terminal left raw is seen.
run_number=0
start_noting_tty() {
  rm -f "$E2E_TMP/exit" "$E2E_TMP/stty.before" "$E2E_TMP/stty.after"
  # A session of its own for each run: the last one may still be closing.
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null || true
  run_number=$((run_number + 1))
  E2E_SESSION="corvane-e2e-$$-$run_number"
  tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    "cd '$run' && stty -g > '$E2E_TMP/stty.before'; TERM=xterm-256color $*; echo \$? > '$E2E_TMP/exit'; stty -g > '$E2E_TMP/stty.after'; sleep 30"
}

terminal_restored() {
  local i
  for i in $(seq 50); do [ -s "$E2E_TMP/stty.after" ] && break; sleep 0.1; done
  cmp -s "$E2E_TMP/stty.before" "$E2E_TMP/stty.after" || fail "$1: the terminal was left changed"
}

corvane_pid() {
  local pane_pid
  pane_pid=$(tmux list-panes -t "$E2E_SESSION" -F '#{pane_pid}')
  pgrep -P "$pane_pid" -x corvane || true
}

reset_files() {
  rm -f "$run/CRVN.CFG" "$run/VERADA.LST"
  cp "$E2E_TMP/VERADA.good" "$run/VERADA.LST"
}

# The configuration: refused, said, and the program goes on and ends well.
for kind in fifo zero; do
  reset_files
  if [ $kind = fifo ]; then mkfifo "$run/CRVN.CFG"; else ln -s /dev/zero "$run/CRVN.CFG"; fi
  start_noting_tty "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600"
  wait_for "F1-Help" 15
  wait_for "CRVN.CFG: not a regular file; its settings are not used." 5
  keys M-x
  code=$(wait_for_exit 15)
  [ "$code" = 0 ] || fail "CRVN.CFG $kind: exit code $code"
  terminal_restored "CRVN.CFG $kind"
done

# The directory: the start ends with the reason, exit status 1.
for kind in fifo zero; do
  reset_files
  rm -f "$run/VERADA.LST"
  if [ $kind = fifo ]; then mkfifo "$run/VERADA.LST"; else ln -s /dev/zero "$run/VERADA.LST"; fi
  start_noting_tty "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600 2> '$E2E_TMP/stderr'"
  code=$(wait_for_exit 15)
  [ "$code" = 1 ] || fail "VERADA.LST $kind: exit code $code"
  grep -qF "VERADA.LST: not a regular file." "$E2E_TMP/stderr" ||
    fail "VERADA.LST $kind: no reason given: $(cat "$E2E_TMP/stderr")"
  terminal_restored "VERADA.LST $kind"
done

# SIGTERM while the start waits at the port menu (no port given, the
# configuration a FIFO): the program ends at once, the terminal restored.
reset_files
mkfifo "$run/CRVN.CFG"
start_noting_tty "'$bin'"
sleep 1
pid=$(corvane_pid)
[ -n "$pid" ] || fail "the program is not running at its first menu: $(screen_text | tail -3)"
kill -TERM "$pid"
code=$(wait_for_exit 10)
[ "$code" = 143 ] || fail "exit code $code after SIGTERM at the port menu"
terminal_restored "SIGTERM at the port menu"
echo "PASS"
