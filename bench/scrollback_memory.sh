#!/usr/bin/env bash
# Memory of the real program with a full scrollback: 6,000 coloured lines
# arrive on a line where nothing else happens (more than the 5,000 kept),
# the scrollback view is opened and searched, then the resident set and
# its peak are read (target: under 16 MB).
set -euo pipefail
build=${1:-build}
source "$(dirname "$0")/pty_line.bash"
bench_start_on_pty_line "$build" 120
for i in $(seq 150); do tmux capture-pane -p -t "$session" | grep -qF "F1-Help" && break; sleep 0.1; done
pid=$(bench_program_pid)
rss() { awk -v k="$1" '$1 == k ":" { print $2 }' "/proc/$pid/status"; }
before=$(rss VmRSS)

python3 - "$tmp/inbox" <<'PY'
import os, sys
lines = []
for i in range(1, 6001):
    colour = 31 + i % 7
    lines.append("\x1b[1;%dmSector %5d\x1b[0m : warps to %d, %d and %d; port class %d, density %d\r\n"
                 % (colour, i, i + 1, i + 7, i + 13, i % 9, i * 37 % 10000))
data = "".join(lines).encode()
with open(os.path.join(sys.argv[1], "1.tmp"), "wb") as f:
    f.write(data)
os.rename(os.path.join(sys.argv[1], "1.tmp"), os.path.join(sys.argv[1], "1"))
PY
for i in $(seq 600); do tmux capture-pane -p -t "$session" | grep -qF "Sector  6000" && break; sleep 0.1; done
tmux send-keys -t "$session" M-b
sleep 0.5
tmux send-keys -t "$session" "/" "sector  1234" Enter
for i in $(seq 100); do tmux capture-pane -p -t "$session" | grep -qF "Sector  1234" && break; sleep 0.1; done
held=$(tmux capture-pane -p -t "$session" | grep -o "Scrollback [0-9-]* of [0-9]*" || echo "the bar did not show")
after=$(rss VmRSS)
peak=$(rss VmHWM)
tmux send-keys -t "$session" Escape
sleep 0.3
tmux send-keys -t "$session" M-x
echo "scrollback memory: resident ${before} kB at start, ${after} kB with 6,000 lines received and the view searched, peak ${peak} kB ($held)"
