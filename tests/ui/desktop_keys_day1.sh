#!/usr/bin/env bash
# A new player's day 1 won in the real window by keys alone: the arrow keys
# walk the cursor to the cake on (1, 1), Return picks it, W, D and Up walk on
# to (2, 4), Space sends it; the win reaches the save file, and on the menu
# Tab reaches the next button and Return opens day 2. The pointer never moves.
#
#   tests/ui/desktop_keys_day1.sh GAME SIM
set -euo pipefail

UI_NAME=desktop_keys_day1 UI_TOOLS="xdotool" UI_TIMEOUT=90
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ui_start "$@"

SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window "${WIDTH}x${HEIGHT}" --seed 1 >"$work/game.log" 2>&1 &
game_pid=$!
window=""
wait_for "game window" find_window
level_ready() { [ -f "$log" ] && grep -q '^order\.\.\.' "$log"; }
wait_for "level screen" level_ready
xdotool windowfocus --sync "$window"
sleep 0.3

# One key at a time, each in a frame of its own.
keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.15
  done
}
keys Right Right Up Return d w Up Up space

won() { [ -f "$save" ] && [ "$(sed -n 6p "$save")" = "1" ]; }
wait_for "win in the save file (line 6)" won
[ "$(wc -l <"$save")" -eq 12 ] || fail "the save file does not have 12 lines"

# The menu comes two seconds after the win; its next button a second later.
day2() { grep -q '"call":"levelStart","level":2,' "$data/events.jsonl"; }
sleep 3.6
keys Tab Return
wait_for "day 2 opened by Tab and Return on the menu" day2
echo "desktop_keys_day1: day 1 won and day 2 opened by keys alone through the window"
