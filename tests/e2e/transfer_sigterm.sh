#!/usr/bin/env bash
# SIGTERM in the middle of an XMODEM download from lrzsz's sx on a
# pseudo-terminal line: the program ends at once through its exit chain
# (exit code 143), the host terminal is given back sane, and the blocks
# received so far are in the file, whole.
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

mkdir -p "$E2E_TMP/run"
printf 'INIT\nDIAL;ATDT\nBoard;555\n' > "$E2E_TMP/run/VERADA.LST"
head -c 30000000 /dev/urandom > "$E2E_TMP/BIG.DAT"

# sx on the master side of a pty whose slave is the program's COM1.
python3 - "$E2E_TMP" <<'PY' &
import os, pty, sys, time, tty
tmp = sys.argv[1]
master, slave = pty.openpty()
tty.setraw(slave)
with open(tmp + "/pty.tmp", "w") as f:
    f.write(os.ttyname(slave))
os.rename(tmp + "/pty.tmp", tmp + "/pty")
pid = os.fork()
if pid == 0:
    os.dup2(master, 0)
    os.dup2(master, 1)
    devnull = os.open("/dev/null", os.O_WRONLY)
    os.dup2(devnull, 2)
    os.execvp("sx", ["sx", "-q", tmp + "/BIG.DAT"])
deadline = time.time() + 100
while time.time() < deadline:
    done, _ = os.waitpid(pid, os.WNOHANG)
    if done:
        break
    time.sleep(0.1)
else:
    os.kill(pid, 9)
PY
E2E_PEER_PID=$!
for i in $(seq 50); do [ -s "$E2E_TMP/pty" ] && break; sleep 0.1; done
slave=$(cat "$E2E_TMP/pty")

tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
  "cd '$E2E_TMP/run' && TERM=xterm-256color CORVANE_COM1=$slave '$bin' port 1 speed 57600; echo \$? > '$E2E_TMP/exit'; stty -a > '$E2E_TMP/stty'; sleep 30"
wait_for "PgDn-DnLoad" 15
keys PgDn
wait_for "XModem" 10
keys Enter
wait_for "Enter a filename" 10
keys "IN.BIN" Enter

got="$E2E_TMP/run/IN.BIN"
for i in $(seq 300); do
  [ -f "$got" ] && [ "$(stat -c %s "$got")" -gt 200000 ] && break
  sleep 0.1
done
[ "$(stat -c %s "$got" 2>/dev/null || echo 0)" -gt 200000 ] || fail "the download did not get going"

pane_pid=$(tmux list-panes -t "$E2E_SESSION" -F '#{pane_pid}')
corvane_pid=$(pgrep -P "$pane_pid" -x corvane || true)
[ -n "$corvane_pid" ] || fail "cannot find the program's process"
start=$(date +%s%N)
kill -TERM "$corvane_pid"
code=$(wait_for_exit 10)
took_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$code" = "143" ] || fail "exit code $code after SIGTERM"
echo "SIGTERM to exit: ${took_ms} ms"
# Generous for a loaded machine; the figure printed above is the measure.
[ "$took_ms" -lt 5000 ] || fail "the exit took ${took_ms} ms"

for i in $(seq 30); do [ -s "$E2E_TMP/stty" ] && break; sleep 0.1; done
grep -qw -- "-icanon" "$E2E_TMP/stty" && fail "the terminal was left raw: $(cat "$E2E_TMP/stty")"
grep -qw "icanon" "$E2E_TMP/stty" || fail "no terminal settings read"
grep -qw "echo" "$E2E_TMP/stty" || fail "echo left off"

size=$(stat -c %s "$got")
[ $((size % 128)) -eq 0 ] || fail "a partial block in the file ($size bytes)"
[ "$size" -lt 30000000 ] || fail "the whole file arrived: not interrupted"
cmp -s -n "$size" "$got" "$E2E_TMP/BIG.DAT" || fail "the file is not the start of what was sent"
echo "PASS ($size bytes kept)"
