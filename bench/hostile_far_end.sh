#!/usr/bin/env bash
# The real program against hostile telnet servers on loopback: memory
# under a negotiation flood that never reads (30 s), and how long Alt-X
# and SIGTERM take to end it during an ANSI flood, in tmux and on a
# pseudo-terminal of the script's own.
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/corvane"
[ -x "$bin" ] || { echo "no $bin"; exit 0; }
for mode in "rss 30" altx altx-pty term-pty; do
  # shellcheck disable=SC2086
  python3 "$here/hostile_far_end.py" "$bin" $mode
done
