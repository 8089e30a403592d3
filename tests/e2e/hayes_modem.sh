#!/usr/bin/env bash
# A Hayes modem emulated on a pseudo-terminal, which has no modem-status
# lines: the carrier is what the modem says. The init string goes out at
# start-up, Alt-D redials past BUSY (the counter shows the second attempt)
# to CONNECT 9600, the board's text shows, and the modem's NO CARRIER is
# told in one line.
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

mkdir -p "$E2E_TMP/run"
printf 'INIT;ATZ\nDIAL;ATDT\nNight Owl BBS;555-0142\n' > "$E2E_TMP/run/VERADA.LST"
python3 "$src/tests/e2e/pty_peer.py" --name-file "$E2E_TMP/pty" --log "$E2E_TMP/sent" \
  --inbox "$E2E_TMP/inbox" --modem --answers "BUSY,CONNECT 9600" --delay 1.5 --seconds 90 &
E2E_PEER_PID=$!
for i in $(seq 50); do [ -s "$E2E_TMP/pty" ] && break; sleep 0.1; done
pty=$(cat "$E2E_TMP/pty")

start_in_tmux "CORVANE_COM1=$pty '$bin' port 1 speed 9600"
wait_for "F1-Help" 15
grep -q $'ATZ\r' "$E2E_TMP/sent" || fail "no init string at start-up: $(od -c "$E2E_TMP/sent" | head)"

keys M-d
wait_for "Night Owl BBS" 10
keys "2" Enter
wait_for "Corvane Redial-ESC exits" 10
wait_for "Repeat #  =   2" 20
# The window closes once the modem connects; the board then speaks.
for i in $(seq 100); do grep -qF "Corvane Redial" <<<"$(screen_text)" || break; sleep 0.1; done
dials=$(tr '\r' '\n' < "$E2E_TMP/sent" | grep -c 'ATDT 555-0142' || true)
[ "$dials" = "2" ] || fail "expected two dials, the modem heard $dials: $(od -c "$E2E_TMP/sent" | head -20)"
printf 'Welcome to Night Owl BBS\r\n' > "$E2E_TMP/inbox/1.tmp"
mv "$E2E_TMP/inbox/1.tmp" "$E2E_TMP/inbox/1"
wait_for "Welcome to Night Owl BBS" 10

printf '\r\nNO CARRIER\r\n' > "$E2E_TMP/inbox/2.tmp"
mv "$E2E_TMP/inbox/2.tmp" "$E2E_TMP/inbox/2"
wait_for "Connection lost on $pty: the modem said NO CARRIER. Alt-D redials." 10

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
wait_for "Corvane v1.00 for Night Owl BBS 555-0142" 5
echo "PASS"
