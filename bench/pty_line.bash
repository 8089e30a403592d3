# Sourced by the bench scripts: the real program in an 80x25 tmux pane on a
# pseudo-terminal line (tests/e2e/pty_peer.py) where nothing arrives unless
# a script drops bytes into $tmp/inbox. Everything goes when the script
# ends.

# bench_start_on_pty_line BUILD PEER_SECONDS: sets src, bin, tmp, session.
bench_start_on_pty_line() {
  local build=$1 seconds=$2 i
  src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  bin="$(cd "$build" && pwd)/corvane"
  tmp=$(mktemp -d)
  export TMUX_TMPDIR="$tmp"
  session="corvane-bench-$$"
  trap bench_cleanup EXIT
  mkdir -p "$tmp/run"
  cp "$src/VERADA.LST" "$tmp/run/"
  python3 "$src/tests/e2e/pty_peer.py" --name-file "$tmp/pty" --log "$tmp/sent" \
    --inbox "$tmp/inbox" --seconds "$seconds" &
  bench_peer=$!
  for i in $(seq 100); do [ -s "$tmp/pty" ] && break; sleep 0.1; done
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$tmp/run' && TERM=xterm-256color CORVANE_COM1=$(cat "$tmp/pty") '$bin' port 1 speed 9600"
}

# The program's process id, once it runs.
bench_program_pid() { pgrep -f "$bin port 1 speed 9600" | head -1; }

bench_cleanup() {
  tmux kill-server 2>/dev/null || true
  kill "${bench_peer:-}" 2>/dev/null || true
  rm -rf "$tmp"
}
