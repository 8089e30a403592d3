#!/usr/bin/env bash
# Starts Corvane. Without arguments it starts the practice game server on
# a loopback port and connects to it over telnet; the server stops when
# Corvane ends. The practice game is a live one (other players talk,
# ports run short, output comes in pieces); CORVANE_PRACTICE_CALM=1 makes
# it calm, CORVANE_PRACTICE_SEED picks its seed.
set -euo pipefail
build=${1:-build}
shift || true
bin="$build/corvane"
if [ $# -gt 0 ]; then
  exec "$bin" "$@"
fi
server="$build/twsim_server"
if [ -x "$server" ]; then
  port=${CORVANE_PRACTICE_PORT:-2002}
  args=(--port "$port" --seed "${CORVANE_PRACTICE_SEED:-1}")
  if [ -n "${CORVANE_PRACTICE_CALM:-}" ]; then args+=(--calm); fi
  "$server" "${args[@]}" >/dev/null 2>&1 &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  sleep 0.3
  "$bin" telnet "127.0.0.1:$port"
else
  "$bin"
fi
