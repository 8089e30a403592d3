#!/usr/bin/env bash
# The practice game as a directory entry, end to end: Corvane starts on a
# serial line, Alt-D connects to the practice game's telnet entry, the game
# ends the connection (Q, Y), the terminal says so in one line, Alt-D from
# the same entry connects again, and the exit banner names that entry.
bin=$1 src=$2 build=$3
source "$src/tests/e2e/lib.bash"

server="$build/twsim_server"
[ -x "$server" ] || fail "no practice game server at $server"
start_pty_line
"$server" --port 0 --seed 1 > "$E2E_TMP/server.out" 2>&1 &
E2E_SERVER_PID=$!
for i in $(seq 50); do grep -q "listening on" "$E2E_TMP/server.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$E2E_TMP/server.out")
[ -n "$port" ] || fail "the practice game did not start: $(cat "$E2E_TMP/server.out")"
printf 'INIT\nDIAL;ATDT\nPractice game;telnet://127.0.0.1:%s\n' "$port" > "$E2E_TMP/run/VERADA.LST"

start_in_tmux "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600"
wait_for "F1-Help" 15

# Alt-D: the directory shows the entry with its dotted address whole.
keys M-d
wait_for "Practice game" 10
wait_for "telnet://127.0.0.1:$port" 5
keys "2" Enter
pass_pregame
wait_for "(?=Help)?" 20
# The game echoes what is typed, so the terminal does not: one D.
keys "D"
wait_for "<Re-Display>" 10
if grep -qF "(?=Help)? DD" <<<"$(screen_text)"; then fail "the typed key was shown twice"; fi

# The game ends the connection.
keys "Q"
wait_for "leave the game" 10
keys "Y"
wait_for "Connection lost on 127.0.0.1:$port: the host hung up. Alt-D redials." 15

# Alt-D from the same entry connects again.
keys M-c
keys M-d
wait_for "Practice game" 10
keys "2" Enter
pass_pregame
wait_for "(?=Help)?" 20
if grep -qF "Connection lost" <<<"$(screen_text)"; then fail "the new connection was taken for lost"; fi

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
wait_for "Corvane v1.00 for Practice game telnet://127.0.0.1:$port" 5
echo "PASS"
