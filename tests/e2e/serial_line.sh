#!/usr/bin/env bash
# The real program on a pseudo-terminal line: banner, status line, received
# text, typed keys reaching the far end, Alt-X with exit code 0.
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

start_pty_line

start_in_tmux "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600"
wait_for "Corvane" 10
wait_for "F1-Help  F2-Open  F3-Close  F4-Save  F5-CIM     PgUp-Upload  PgDn-DnLoad" 15

printf 'Hello from the board\r\n\033[1;33mYellow words\033[0m' > "$E2E_TMP/inbox/1.tmp"
mv "$E2E_TMP/inbox/1.tmp" "$E2E_TMP/inbox/1"
wait_for "Hello from the board" 10
wait_for "Yellow words" 10

keys "abc" Enter
for i in $(seq 50); do grep -q "abc" "$E2E_TMP/sent" 2>/dev/null && break; sleep 0.1; done
grep -q $'abc\r' "$E2E_TMP/sent" || fail "typed keys did not reach the line: $(od -c "$E2E_TMP/sent" | head)"

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
echo "PASS"
