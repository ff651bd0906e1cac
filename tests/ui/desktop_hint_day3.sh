#!/usr/bin/env bash
# Day 3 in the real game window, on a private X server: days 1 and 2 are won
# through the runner into a data folder, the game opens day 3 from it, and key H
# is pressed again and again, each hinted move clicked as soon as the board is
# still, until the save file counts three wins. So the hint shows on day 3 and
# every move it gives is part of a win.
#
#   tests/ui/desktop_hint_day3.sh GAME SIM
#
# Needs Xvfb and xdotool.
set -euo pipefail

readonly WIDTH=540 HEIGHT=960
readonly DEADLINE=20

UI_NAME=desktop_hint_day3 UI_TOOLS="xdotool" UI_TIMEOUT=100
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ui_start "$@"

# Days 1 and 2 won by the runner, into the folder the game then starts from.
printf 'wait 0.2\ntap 1 1\ntap 2 4\nwait 8\nbutton next\nwait 0.2\ntap 1 1\ntap 3 1\nwait 0.5\ntap 0 4\ntap 3 2\nwait 8\n' |
  "$sim" --data-dir "$data" --window "${WIDTH}x${HEIGHT}" >"$work/sim.log" 2>&1 || fail "the runner could not play days 1 and 2"
[ "$(sed -n 6p "$save")" = 2 ] || fail "the runner did not win days 1 and 2"
rm -f "$log"

# Where every cell is drawn in a window of this size.
script=""
for y in 0 1 2 3 4 5; do for x in 0 1 2 3; do script+="where $x $y"$'\n'; done; done
mapfile -t where < <(printf 'wait 0.2\n%s' "$script" |
  "$sim" --level '0,0_0_0_0_60_0_0_0_0_0' --window "${WIDTH}x${HEIGHT}" | sed -n 's/^where: //p')
[ "${#where[@]}" -eq 24 ] || fail "the runner did not tell where the cells are"
pixel() { echo "${where[$(($1 + $2 * 4))]}"; }

SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window "${WIDTH}x${HEIGHT}" --seed 3 >"$work/game.log" 2>&1 &
game_pid=$!
window=""
wait_for "game window" find_window
level_ready() { [ -f "$log" ] && grep -q '^order\.\.\.' "$log"; }
wait_for "level screen" level_ready
sleep 0.3

hints() {
  local n=0
  [ -f "$log" ] && n="$(grep -c '^hint: ' "$log")" || true
  echo "${n:-0}"
}
moves=0
won() { [ "$(sed -n 6p "$save")" = 3 ]; }
for _ in $(seq 40); do
  won && break
  before="$(hints)"
  xdotool windowfocus --sync "$window" key --window "$window" h
  # After the win a key H is not taken any more: the win may land just before it.
  more_hints() { [ "$(hints)" -gt "$before" ] || won; }
  wait_for "hint line" more_hints
  [ "$(hints)" -gt "$before" ] || break
  line="$(grep '^hint: ' "$log" | tail -n 1)"
  if [[ "$line" =~ ^hint:\ move\ the\ cake\ on\ \(([0-9]),\ ([0-9])\)\ to\ \(([0-9]),\ ([0-9])\) ]]; then
    read -r fx fy < <(pixel "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
    read -r tx ty < <(pixel "${BASH_REMATCH[3]}" "${BASH_REMATCH[4]}")
    xdotool mousemove --window "$window" "$fx" "$fy" click 1
    sleep 0.3
    xdotool mousemove --window "$window" "$tx" "$ty" click 1
    moves=$((moves + 1))
    sleep 0.5
  elif [[ "$line" == *"not settled"* || "$line" == *"on its way"* ]]; then
    sleep 0.5
  else
    show_log
    fail "the hint gave no move: $line"
  fi
done
wait_for "the win of day 3 in the save file" won
[ "$moves" -ge 1 ] || fail "no hinted move was played"
echo "desktop_hint_day3: day 3 won in the window along $moves hinted moves"
