#!/usr/bin/env bash
# Capture file 1 on a real run: F2 and a file name, game text with colour
# sequences arriving on a pseudo-terminal line, then SIGTERM. The exit
# chain must leave every received byte in the file, in order, and nothing
# else.
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

start_pty_line

start_in_tmux "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600"
wait_for "F1-Help" 15

keys F2
wait_for "Name for Disk Buffer File?" 10
keys "CAP.TXT" Enter

# More than one 12,000-byte block, so that part of it is on disk and part
# still in memory when the signal comes.
python3 - "$E2E_TMP/expected" <<'PY'
import sys
out = bytearray()
for n in range(400):
    out += b"\x1b[1;3%dm" % (n % 8) + b"Sector %04d : warps to %d, %d, %d" % (n, n + 1, n + 2, n + 3)
    out += b"\x1b[0m  port class %d\r\n" % (n % 9)
out += b"END-OF-CAPTURE-DATA\r\n"
open(sys.argv[1], "wb").write(out)
PY
cp "$E2E_TMP/expected" "$E2E_TMP/inbox/1.tmp"
mv "$E2E_TMP/inbox/1.tmp" "$E2E_TMP/inbox/1"
wait_for "END-OF-CAPTURE-DATA" 20

pane_pid=$(tmux list-panes -t "$E2E_SESSION" -F '#{pane_pid}')
corvane_pid=$(pgrep -P "$pane_pid" -x corvane || true)
[ -n "$corvane_pid" ] || fail "cannot find the program's process"
kill -TERM "$corvane_pid"
code=$(wait_for_exit 15)
[ "$code" = "143" ] || fail "exit code $code after SIGTERM"

cap="$E2E_TMP/run/CAP.TXT"
[ -f "$cap" ] || fail "no capture file"
if ! cmp -s "$E2E_TMP/expected" "$cap"; then
  fail "capture file differs: $(stat -c %s "$cap") bytes, expected $(stat -c %s "$E2E_TMP/expected"); $(cmp "$E2E_TMP/expected" "$cap" 2>&1 | head -1)"
fi
echo "PASS"
