#!/usr/bin/env bash
# A far end that sends a lone ESC and goes quiet: Alt-X still ends the
# program at once, without the ten seconds or more that the ESC waits for
# what follows it (its glyph is never shown: the program ended first).
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

start_pty_line

start_in_tmux "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600"
wait_for "F1-Help  F2-Open  F3-Close  F4-Save  F5-CIM     PgUp-Upload  PgDn-DnLoad" 15

printf 'Before the quiet\r\n\033' > "$E2E_TMP/inbox/1.tmp"
mv "$E2E_TMP/inbox/1.tmp" "$E2E_TMP/inbox/1"
wait_for "Before the quiet" 10

keys M-x
code=$(wait_for_exit 5)
[ "$code" = "0" ] || fail "exit code $code"
echo "PASS"
