#!/usr/bin/env bash
# The scrollback end to end: lines that left the window come back with
# Alt-B and PgUp, "/" finds one, and what arrives while the view is open
# shows once ESC has left it.
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

start_pty_line
send_line_text() {
  printf '%b' "$1" > "$E2E_TMP/inbox/$2.tmp"
  mv "$E2E_TMP/inbox/$2.tmp" "$E2E_TMP/inbox/$2"
}

start_in_tmux "CORVANE_COM1=$PTY_SLAVE '$bin' port 1 speed 9600"
wait_for "F1-Help" 15

text=""
for i in $(seq -f %03g 1 80); do
  if [ "$i" = "010" ]; then text+="\033[1;33mSector 4242 has a port\033[0m\r\n"; else text+="scroll line $i\r\n"; fi
done
send_line_text "$text" 1
wait_for "scroll line 080" 20
if screen_text | grep -qF "scroll line 012"; then fail "line 12 should have left the window"; fi

keys M-b
wait_for "Scrollback 35-57 of 57" 20
keys PPage
wait_for "scroll line 012" 10
if screen_text | grep -qF "scroll line 080"; then fail "the view should cover the live lines"; fi

keys "/" "SECTOR 4242" Enter
wait_for "Sector 4242 has a port" 10

# Arrives while the view is open: received, but not shown until it closes.
send_line_text "Arrived while viewing\r\n" 2
for i in $(seq 100); do [ -e "$E2E_TMP/inbox/2" ] || break; sleep 0.1; done
sleep 1
if screen_text | grep -qF "Arrived while viewing"; then fail "the view let live text through"; fi
wait_for "Sector 4242 has a port" 2

keys Escape
wait_for "Arrived while viewing" 10
wait_for "scroll line 080" 5
wait_for "F1-Help" 5
if screen_text | grep -qF "Sector 4242"; then fail "the view did not go away"; fi

# The keys work as before: typed text reaches the line again.
keys "after" Enter
for i in $(seq 50); do grep -q "after" "$E2E_TMP/sent" 2>/dev/null && break; sleep 0.1; done
grep -q $'after\r' "$E2E_TMP/sent" || fail "typed keys did not reach the line after the view"

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
echo "PASS"
