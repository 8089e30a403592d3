#!/usr/bin/env bash
# make run's start-up (scripts/run.sh): the practice game takes a free
# port of its own and Corvane connects to the port the game reports, never
# to another program listening on a port that is taken; a fixed port that
# is taken stops the start with the game's reason. The game speaks the
# later version (its pages before the game answered) unless
# CORVANE_PRACTICE_CLASSIC is set.
bin=$1 src=$2 build=$3
source "$src/tests/e2e/lib.bash"

mkdir -p "$E2E_TMP/run"
printf 'INIT\nDIAL;ATDT\nBoard;555\n' > "$E2E_TMP/run/VERADA.LST"

# Another program on a port: it notes any connection.
python3 - "$E2E_TMP/decoy" <<'PY' &
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(4)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(s.getsockname()[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
s.settimeout(90)
try:
    s.accept()
    open(sys.argv[1] + ".hit", "w").write("connected")
except OSError:
    pass
PY
E2E_PEER_PID=$!
for i in $(seq 100); do [ -s "$E2E_TMP/decoy" ] && break; sleep 0.1; done
taken=$(cat "$E2E_TMP/decoy")
[ -n "$taken" ] || fail "the decoy did not start"

run="bash '$src/scripts/run.sh' '$build'"
log="$E2E_TMP/practice-game.log"

# A fixed port that is taken: no Corvane, the game's reason shown.
start_in_tmux "CORVANE_PRACTICE_PORT=$taken CORVANE_PRACTICE_LOG='$log' $run"
wait_for "The practice game did not start" 30
code=$(wait_for_exit 15)
[ "$code" != "0" ] || fail "a taken port ended with exit code 0"
[ -e "$E2E_TMP/decoy.hit" ] && fail "Corvane connected to the program on the taken port"
tmux kill-server 2>/dev/null || true
rm -f "$E2E_TMP/exit"

# The default: a port of the game's own, reported in the log.
start_in_tmux "CORVANE_PRACTICE_CALM=1 CORVANE_PRACTICE_LOG='$log' $run"
pass_pregame
wait_for "(?=Help)? :" 30
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")
[ -n "$port" ] || fail "the game's log does not say its port: $(cat "$log")"
[ "$port" != "$taken" ] || fail "the game reports the taken port"
[ -e "$E2E_TMP/decoy.hit" ] && fail "Corvane connected to the program on port $taken"
wait_for "F1-Help" 5
keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
for i in $(seq 50); do grep -q "stopped" "$log" && break; sleep 0.1; done
grep -q "twsim_server: stopped" "$log" || fail "the game did not stop with Corvane: $(cat "$log")"
tmux kill-server 2>/dev/null || true
rm -f "$E2E_TMP/exit"

# CORVANE_PRACTICE_CLASSIC=1: the classic forms, straight into the game.
start_in_tmux "CORVANE_PRACTICE_CLASSIC=1 CORVANE_PRACTICE_CALM=1 CORVANE_PRACTICE_SECTORS=20000 CORVANE_PRACTICE_LOG='$log' $run"
wait_for "(?=Help)?" 60
grep -q "20000 sectors), calm game, classic version" "$log" || fail "the game was not started classic: $(cat "$log")"
if grep -qF "Selection (? for menu)" <<<"$(screen_text)"; then fail "the classic game showed the server menu"; fi
keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
echo "PASS"
