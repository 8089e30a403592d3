#!/usr/bin/env bash
# CPU used by the real program sitting idle for 10 seconds on a line where
# nothing arrives (target: under 1% of one core).
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
bin="$(cd "$build" && pwd)/corvane"
tmp=$(mktemp -d)
export TMUX_TMPDIR="$tmp"
session="corvane-idle-$$"
cleanup() { tmux kill-server 2>/dev/null || true; kill "${peer:-}" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT

mkdir -p "$tmp/run"
cp "$src/VERADA.LST" "$tmp/run/"
python3 "$src/tests/e2e/pty_peer.py" --name-file "$tmp/pty" --log "$tmp/sent" \
  --inbox "$tmp/inbox" --seconds 60 &
peer=$!
for i in $(seq 50); do [ -s "$tmp/pty" ] && break; sleep 0.1; done
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$tmp/run' && TERM=xterm-256color CORVANE_COM1=$(cat "$tmp/pty") '$bin' port 1 speed 9600"
sleep 6  # past the title banner
pid=$(pgrep -f "$bin port 1 speed 9600" | head -1)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
tmux send-keys -t "$session" M-x
awk -v b="$before" -v a="$after" -v hz="$hz" \
  'BEGIN { printf "idle CPU over 10 s: %.2f%% of one core (%d ticks at %d Hz)\n", (a - b) / hz / 10 * 100, a - b, hz }'
