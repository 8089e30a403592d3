# Helpers for the end-to-end tests: the real program in a tmux session.
set -euo pipefail

E2E_SESSION="corvane-e2e-$$"
E2E_TMP=$(mktemp -d)
export TMUX_TMPDIR="$E2E_TMP"

e2e_cleanup() {
  tmux kill-server 2>/dev/null || true
  [ -n "${E2E_PEER_PID:-}" ] && kill "$E2E_PEER_PID" 2>/dev/null || true
  [ -n "${E2E_SERVER_PID:-}" ] && kill "$E2E_SERVER_PID" 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tmux capture-pane -p -t "$E2E_SESSION" 1>&2 2>/dev/null || true
  exit 1
}

# Starts a command in an 80x25 tmux pane (E2E_ROWS other rows); its exit
# code lands in $E2E_TMP/exit.
start_in_tmux() {
  tmux new-session -d -s "$E2E_SESSION" -x 80 -y "${E2E_ROWS:-25}" \
    "cd '$E2E_TMP/run' && TERM=xterm-256color $*; echo \$? > '$E2E_TMP/exit'; sleep 30"
}

screen_text() { tmux capture-pane -p -t "$E2E_SESSION"; }

# wait_for TEXT SECONDS: until the screen shows TEXT.
wait_for() {
  local text=$1 limit=${2:-15} i
  for ((i = 0; i < limit * 10; i++)); do
    if screen_text | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $text"
}

wait_for_exit() {
  local limit=${1:-15} i
  for ((i = 0; i < limit * 10; i++)); do
    [ -s "$E2E_TMP/exit" ] && { cat "$E2E_TMP/exit"; return 0; }
    sleep 0.1
  done
  fail "the program did not end"
}

keys() { tmux send-keys -t "$E2E_SESSION" "$@"; }

# The title the program gave its window.
pane_title() { tmux display-message -p -t "$E2E_SESSION" '#{pane_title}'; }

# Starts the practice game server (its words after the build directory) on
# a free loopback port, and a run directory with a small VERADA.LST; sets
# GAME_PORT to the port it reports.
start_practice_game() {
  local build=$1 i
  shift
  local server="$build/twsim_server"
  [ -x "$server" ] || fail "no practice game server at $server"
  mkdir -p "$E2E_TMP/run"
  printf 'INIT\nDIAL;ATDT\nBoard;555\n' > "$E2E_TMP/run/VERADA.LST"
  "$server" --port 0 "$@" > "$E2E_TMP/server.out" 2>&1 &
  E2E_SERVER_PID=$!
  for i in $(seq 200); do grep -q "listening on" "$E2E_TMP/server.out" 2>/dev/null && break; sleep 0.1; done
  GAME_PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$E2E_TMP/server.out")
  [ -n "$GAME_PORT" ] || fail "the practice game did not start: $(cat "$E2E_TMP/server.out")"
}

# A run directory with a small VERADA.LST and a pty peer for COM1; sets
# PTY_SLAVE to the device the program should open.
start_pty_line() {
  mkdir -p "$E2E_TMP/run"
  printf 'INIT\nDIAL;ATDT\nBoard;555\n' > "$E2E_TMP/run/VERADA.LST"
  python3 "$src/tests/e2e/pty_peer.py" --name-file "$E2E_TMP/pty" --log "$E2E_TMP/sent" \
    --inbox "$E2E_TMP/inbox" --seconds 90 &
  E2E_PEER_PID=$!
  local i
  for i in $(seq 50); do [ -s "$E2E_TMP/pty" ] && break; sleep 0.1; done
  PTY_SLAVE=$(cat "$E2E_TMP/pty")
}
