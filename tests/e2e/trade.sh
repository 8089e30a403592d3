#!/usr/bin/env bash
# The trade macro end to end: the real program in tmux, over telnet to the
# practice game on loopback. The ship flies to the first trading pair of
# the seed-1 universe (Organics and Equipment between sectors 23 and 52),
# Alt-T is answered, the macro makes two round trips, Alt-Q stops it, Alt-X
# ends the program.
bin=$1 src=$2 build=$3
source "$src/tests/e2e/lib.bash"

start_practice_game "$build" --seed 1 --calm --classic

start_in_tmux "'$bin' telnet 127.0.0.1:$GAME_PORT"
wait_for "(?=Help)?" 20
start_trade_macro
wait_for "=== ALT T- Tradewars Paired Port Trading. ALT Q Quits. ===" 10

# Two round trips: the sector of the latest command prompt goes 23, 52,
# 23, 52, 23. The haggle's terms show in the status line on the way.
moves=0 last=23 terms=no
for ((i = 0; i < 900 && moves < 4; i++)); do
  screen=$(screen_text)
  grep -q "Factor\[" <<<"$screen" && terms=yes
  sector=$(grep -o ']:\[[0-9]*\] (?=Help)?' <<<"$screen" | tail -1 | tr -dc '0-9' || true)
  if [ -n "$sector" ] && [ "$sector" != "$last" ]; then
    moves=$((moves + 1))
    last=$sector
  fi
  sleep 0.1
done
[ "$moves" -ge 4 ] || fail "the macro made $moves moves"
[ "$terms" = yes ] || fail "the status line never showed the haggle's terms"
if grep -qF "We're not interested" <<<"$(screen_text)"; then fail "a port refused"; fi

keys M-q
wait_for "Exiting TRADE Macro" 30
wait_for "F1-Help" 10

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
echo "PASS"
