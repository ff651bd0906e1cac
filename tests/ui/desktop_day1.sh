#!/usr/bin/env bash
# A new player's day 1 in the real game window, on a private X server: the
# game starts with a fresh data folder, the pointer clicks the cake on (1, 1)
# and then the cell (1, 3), and the win must reach the save file (lines 6 and
# 8 read "1") and the service records; a screenshot of the screen must show
# the game, not an empty frame.
#
#   tests/ui/desktop_day1.sh GAME SIM
#
# GAME is build/app/dulcora, SIM build/app/dulcora-sim (it tells where the
# cells are for a window size). Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail

readonly WIDTH=540 HEIGHT=960
readonly DEADLINE=20  # seconds for each wait below

UI_NAME=desktop_day1 UI_TOOLS="xdotool import identify" UI_TIMEOUT=90
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ui_start "$@"

# Where the cells are drawn in a window of this size, on day 1 of a new player.
where="$(printf 'wait 1\nscreen\nwhere 1 1\nwhere 1 3\n' |
  "$sim" --data-dir "$work/sim" --window "${WIDTH}x${HEIGHT}" | grep -E '^(screen|where):')" ||
  fail "the runner could not tell where the cells are"
grep -qx 'screen: game' <<<"$where" || fail "the runner did not reach the level screen: $where"
read -r cake_x cake_y < <(sed -n 's/^where: //p' <<<"$where" | sed -n 1p)
read -r cell_x cell_y < <(sed -n 's/^where: //p' <<<"$where" | sed -n 2p)

SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window "${WIDTH}x${HEIGHT}" --seed 1 >"$work/game.log" 2>&1 &
game_pid=$!

window=""
wait_for "game window" find_window
geometry="$(xdotool getwindowgeometry "$window")"
grep -q "Geometry: ${WIDTH}x${HEIGHT}" <<<"$geometry" || fail "the window is not ${WIDTH}x${HEIGHT}: $geometry"

# The menu opens day 1 by itself; the level set-up announces its first order
# in the diagnostic log, which is kept in the data folder.
level_ready() { [ -f "$data/dulcora.log" ] && grep -q '^order\.\.\.' "$data/dulcora.log"; }
wait_for "level screen" level_ready
sleep 0.3

xdotool mousemove --window "$window" "$cake_x" "$cake_y" click 1
sleep 0.3
xdotool mousemove --window "$window" "$cell_x" "$cell_y" click 1

won() { [ -f "$save" ] && [ "$(sed -n 6p "$save")" = "1" ]; }
wait_for "win in the save file (line 6)" won
[ "$(sed -n 8p "$save")" = "1" ] || fail "save file line 8 reads \"$(sed -n 8p "$save")\", not 1"
[ "$(wc -l <"$save")" -eq 12 ] || fail "the save file does not have 12 lines"
grep -q '"call":"levelComplete","level":1,' "$data/events.jsonl" || fail "no level completion of level 1 was recorded"

shot="$work/screen.png"
import -window root "$shot" || fail "the screenshot could not be taken"
colours="$(identify -format '%k' "$shot")"
spread="$(identify -format '%[fx:int(1000*standard_deviation)]' "$shot")"
[ "$colours" -gt 100 ] && [ "$spread" -gt 20 ] ||
  fail "the screenshot is blank ($colours colours, spread $spread/1000)"

# Without --verbose the terminal stays quiet: the log went to the file only.
if grep -q '^log: ' "$work/game.log"; then show_log; fail "diagnostic lines reached the terminal without --verbose"; fi

if [ -n "${DULCORA_UI_SHOT:-}" ]; then cp "$shot" "$DULCORA_UI_SHOT"; fi
echo "desktop_day1: day 1 won through the window; save lines 6 and 8 read 1; screenshot has $colours colours"
