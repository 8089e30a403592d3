#!/usr/bin/env bash
# A dialing directory longer than the menu, end to end: boards imported
# from a phone book join 38 typed ones (the imported password goes only to
# the private PASSWORDS file, mode 0600), Alt-D's menu scrolls with PgDn,
# End and the arrows, and Enter on an entry past the first screenful
# connects to the practice game there.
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

run="$E2E_TMP/run"
{
  printf 'INIT\r\nDIAL;ATDT\r\n'
  for n in $(seq 2 39); do printf 'Board %s;555-%04d\r\n' "$n" "$n"; done
} > "$run/VERADA.LST"
cat > "$run/book.ini" <<BOOK
# brought from another terminal
[entry]
name=Far practice
address=127.0.0.1
port=$port
username=rex
password=e2e-Secret-77
method=TELNET
[entry]
name=Last board
address=555-0199
method=MODEM
BOOK
(cd "$run" && "$bin" import-directory book.ini > "$E2E_TMP/import.out" 2>&1) ||
  fail "import-directory: $(cat "$E2E_TMP/import.out")"
grep -qF "2 added to VERADA.LST." "$E2E_TMP/import.out" || fail "import said: $(cat "$E2E_TMP/import.out")"
grep -qF "e2e-Secret-77" "$run/VERADA.LST" "$E2E_TMP/import.out" && fail "the password was written out"
[ "$(stat -c %a "$run/PASSWORDS")" = "600" ] || fail "PASSWORDS is mode $(stat -c %a "$run/PASSWORDS")"
grep -qF "e2e-Secret-77" "$run/PASSWORDS" && fail "the password is in the clear"

start_in_tmux "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600"
wait_for "F1-Help" 15

keys M-d
wait_for " 1-20 of 41 " 10
if screen_text | grep -qF "Far practice"; then fail "entry 40 shows before the menu scrolls"; fi
keys PageDown
wait_for " 2-21 of 41 " 5
wait_for "21 Board 21" 5
keys End
wait_for " 22-41 of 41 " 5
wait_for "41 Last board" 5
wait_for "40 Far practice" 5
# Up once: the pointer is on entry 40; Enter alone dials it.
keys Up
wait_for "Far practice  telnet://127.0.0.1:$port" 5
keys Enter
pass_pregame
wait_for "(?=Help)?" 20

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
wait_for "for Far practice telnet://127.0.0.1:$port" 5
echo "PASS"
