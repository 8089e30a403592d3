#!/usr/bin/env bash
# An 80x24 host terminal, against the practice game over telnet: the
# game's rows all show, the status labels and the trade macro's terms go to
# the window's title, the input line shows over the top row while it is
# typed into, and at 25 rows the status line is back on the screen.
bin=$1 src=$2 build=$3
source "$src/tests/e2e/lib.bash"

top_row() { screen_text | head -1; }

start_practice_game "$build" --seed 1 --calm --classic
E2E_ROWS=24 start_in_tmux "'$bin' telnet 127.0.0.1:$GAME_PORT"
wait_for "(?=Help)?" 20
wait_for_title "Corvane: F1-Help  F2-Open  F3-Close  F4-Save  F5-CIM     PgUp-Upload  PgDn-DnLoad" 10
[ "$(screen_text | wc -l)" -eq 24 ] || fail "the pane is not 24 rows"
if top_row | grep -qF "F1-Help"; then fail "the labels cover the game's top row"; fi

# The trade macro: its terms are in the title while the haggle shows on
# the screen.
start_trade_macro
seen=no
for ((i = 0; i < 600; i++)); do
  if pane_title | grep -qF "Factor[" && screen_text | grep -qE "Your offer \[|We'll (buy|sell) them for"; then
    seen=yes
    break
  fi
  sleep 0.1
done
[ "$seen" = yes ] || fail "never the terms in the title with the haggle on the screen (title: $(pane_title))"
if screen_text | grep -qF "Factor["; then fail "the terms were drawn over the game"; fi
keys M-q
wait_for "Exiting TRADE Macro" 30
wait_for_title "Corvane: F1-Help" 10

# The input line is seen over the top row while it is typed into.
keys M-i
wait_for "INPUT LINE Activated" 5
keys "hello there"
for ((i = 0; i < 50; i++)); do top_row | grep -qF "hello there" && break; sleep 0.1; done
top_row | grep -qF "hello there" || fail "the input line is not on the top row: $(top_row)"
keys Escape
for ((i = 0; i < 50; i++)); do top_row | grep -qF "hello there" || break; sleep 0.1; done
if top_row | grep -qF "hello there"; then fail "the input line stayed over the game"; fi
keys M-i
wait_for "INPUT LINE Off" 5

# 25 rows: the status line is on the screen again.
tmux resize-window -t "$E2E_SESSION" -y 25
for ((i = 0; i < 100; i++)); do top_row | grep -qF "F1-Help" && break; sleep 0.1; done
top_row | grep -qF "F1-Help" || fail "at 25 rows the labels are not on the top row: $(top_row)"

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
echo "PASS"
