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

# The title the program gave its window.
pane_title() { tmux display-message -p -t "$E2E_SESSION" '#{pane_title}'; }

# wait_for TEXT SECONDS: until the screen shows TEXT.
wait_for() { wait_for_in screen_text "the screen" "$@"; }
# wait_for_title TEXT SECONDS: until the window title holds TEXT.
wait_for_title() { wait_for_in pane_title "the window title" "$@"; }

wait_for_in() {
  local source=$1 what=$2 text=$3 limit=${4:-15} i
  for ((i = 0; i < limit * 10; i++)); do
    if "$source" | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "$what never showed: $text (it shows: $("$source" | tail -3))"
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

# The later version's pages before the game: the server's menu (A), the
# version banner's [Pause], the question whether to show today's log (N).
pass_pregame() {
  wait_for "Selection (? for menu):" 20
  keys "A"
  wait_for "[Pause]" 10
  keys Space
  wait_for "Show today's log? (Y/N) [N]" 10
  keys "N"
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

# In the practice game of seed 1: flies to sector 23 and answers Alt-T's
# dialogue for the pair 23 (class 2) and 52 (class 1), 60 holds, all of
# both products. The macro is then running.
start_trade_macro() {
  keys "23" Enter
  wait_for "[23] (?=Help)?" 20
  keys M-t
  wait_for "Port 1:" 10
  keys "23" Enter
  wait_for "Port 1 Type:" 5
  keys "2" Enter
  wait_for "Port 2:" 5
  keys "52" Enter
  wait_for "Port 2 Type:" 5
  keys "1" Enter
  wait_for "Num. Products Traded = 2" 5
  wait_for "How many Holds to Trade with :" 5
  keys "60" Enter
  wait_for "How Many Holds For Organics:" 5
  keys -- -1 Enter
  wait_for "How Many Holds For Equipment:" 5
  keys -- -1 Enter
  # No run limits: the test stops the macro itself.
  wait_for "Stop after turns:" 5
  keys Enter
  wait_for "Stop at credits:" 5
  keys Enter
  wait_for "Stop if a trip earns under:" 5
  keys Enter
}
