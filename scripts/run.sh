#!/usr/bin/env bash
# Starts Corvane. Without arguments it starts the practice game server on
# a free loopback port that the server picks itself, waits until the game
# reports the port it listens on, and connects Corvane to exactly that
# port over telnet; the server stops when Corvane ends. The game's own
# output goes to $build/practice-game.log (CORVANE_PRACTICE_LOG names
# another file). The practice game is a live one (other players talk,
# ports run short, output comes in pieces); CORVANE_PRACTICE_CALM=1 makes
# it calm, CORVANE_PRACTICE_SEED picks its seed, CORVANE_PRACTICE_SECTORS
# its size (100 to 20000), and CORVANE_PRACTICE_PORT a fixed port, which
# must be free. The game speaks as today's servers do (the later version,
# with the server's menu and pages before the game: A, any key, N);
# CORVANE_PRACTICE_CLASSIC=1 gives the classic words and shapes instead.
set -euo pipefail
build=${1:-build}
shift || true
bin="$build/corvane"
if [ $# -gt 0 ]; then
  exec "$bin" "$@"
fi
server="$build/twsim_server"
if [ ! -x "$server" ]; then
  exec "$bin"
fi

log=${CORVANE_PRACTICE_LOG:-$build/practice-game.log}
args=(--port "${CORVANE_PRACTICE_PORT:-0}" --seed "${CORVANE_PRACTICE_SEED:-1}")
if [ -n "${CORVANE_PRACTICE_SECTORS:-}" ]; then args+=(--sectors "$CORVANE_PRACTICE_SECTORS"); fi
if [ -n "${CORVANE_PRACTICE_CALM:-}" ]; then args+=(--calm); fi
if [ -n "${CORVANE_PRACTICE_CLASSIC:-}" ]; then args+=(--classic); fi
"$server" "${args[@]}" > "$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server prints the address it listens on once it does; a loaded
# machine may take a while, a server that failed (a fixed port taken)
# has ended and says why.
port=""
for ((tries = 0; tries < 1200; tries++)); do
  port=$(sed -n 's/^twsim_server: listening on 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p' "$log")
  [ -n "$port" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "The practice game did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "The practice game did not say where it listens within a minute; see $log" >&2
  exit 1
fi
"$bin" telnet "127.0.0.1:$port"
