#!/usr/bin/env bash
# A new player's day 1 won in the real window by keys alone: the arrow keys
# walk the cursor to the cake on (1, 1), Return picks it, W, D and Up walk on
# to (2, 4), Space sends it; the win reaches the save file, and on the menu
# Tab reaches the next button and Return opens day 2. The pointer never moves.
# The game is recorded as it is played, and the runner replays the record,
# keys and all, to the same save file.
#
#   tests/ui/desktop_keys_day1.sh GAME SIM
set -euo pipefail

UI_NAME=desktop_keys_day1 UI_TOOLS="xdotool" UI_TIMEOUT=90
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ui_start "$@"

record="$work/keys.sim"
SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window "${WIDTH}x${HEIGHT}" --seed 1 --record "$record" >"$work/game.log" 2>&1 &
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
xdotool key Escape
ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for "the game to end on Escape" ended
wait "$game_pid" 2>/dev/null || true
game_pid=""

for k in Right Up Return Space Tab; do grep -qx "input key $k" "$record" || fail "the record holds no key $k"; done
# No press at all; the pointer only as the window appeared under it, before the first key.
if grep -q '^input \(down\|up\) ' "$record"; then fail "the record holds pointer presses: the keys alone should have played"; fi
if sed -n '/^input key /,$p' "$record" | grep -q '^input move '; then fail "the pointer moved while the keys played"; fi
replay="$(sed -n 's/^#   dulcora-sim //p' "$record" | head -n 1)"
args="$(printf '%s' "$replay" | sed "s#--data-dir '[^']*'#--data-dir '$work/replayed'#; s# '[^']*keys.sim'\$##")"
eval "set -- $args"
"$sim" "$@" "$record" >"$work/replayed.out" 2>&1 || { cat "$work/replayed.out" >&2; fail "the record does not replay"; }
grep -q '"call":"levelStart","level":2,' "$work/replayed.out" || fail "the replay did not reach day 2"
cmp -s "$save" "$work/replayed/dulcora_v2.txt" || fail "the replay's save file differs from the game's"
echo "desktop_keys_day1: day 1 won and day 2 opened by keys alone through the window; the record replays to the same save"
