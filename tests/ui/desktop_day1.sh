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
# cells are for a window size). Needs xvfb-run, xdotool and ImageMagick.
set -euo pipefail

readonly WIDTH=540 HEIGHT=960
readonly DEADLINE=20  # seconds for each wait below

fail() {
  echo "desktop_day1: $*" >&2
  exit 1
}

if [ "${1:-}" != "--inside" ]; then
  [ $# -eq 2 ] || fail "usage: $0 GAME SIM"
  for tool in xvfb-run xdotool import identify; do
    command -v "$tool" >/dev/null || fail "$tool is needed (scripts/setup.sh installs it)"
  done
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # The X server lives only as long as the inner run; the outer timeout ends a hung one.
  status=0
  timeout --kill-after=5 90 xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x1280x24" \
    "$0" --inside "$1" "$2" "$work" || status=$?
  exit "$status"
fi

game="$2"
sim="$3"
work="$4"
game_pid=""

stop_game() {
  [ -n "$game_pid" ] || return 0
  kill "$game_pid" 2>/dev/null || true
  for _ in $(seq 30); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}
trap stop_game EXIT

show_log() {
  echo "--- game output (last lines) ---" >&2
  tail -n 30 "$work/game.log" >&2 || true
  [ -f "$data/dulcora.log" ] && tail -n 30 "$data/dulcora.log" >&2 || true
}

# Polls a condition every tenth of a second until the deadline; the game must stay up meanwhile.
wait_for() {
  local what="$1"
  shift
  for _ in $(seq $((DEADLINE * 10))); do
    if "$@"; then return 0; fi
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then
      show_log
      fail "the game ended while waiting for $what"
    fi
    sleep 0.1
  done
  show_log
  fail "no $what within $DEADLINE s"
}

# Where the cells are drawn in a window of this size, on day 1 of a new player.
where="$(printf 'wait 1\nscreen\nwhere 1 1\nwhere 1 3\n' |
  "$sim" --data-dir "$work/sim" --window "${WIDTH}x${HEIGHT}" | grep -E '^(screen|where):')" ||
  fail "the runner could not tell where the cells are"
grep -qx 'screen: game' <<<"$where" || fail "the runner did not reach the level screen: $where"
read -r cake_x cake_y < <(sed -n 's/^where: //p' <<<"$where" | sed -n 1p)
read -r cell_x cell_y < <(sed -n 's/^where: //p' <<<"$where" | sed -n 2p)

data="$work/data"
SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window "${WIDTH}x${HEIGHT}" --seed 1 >"$work/game.log" 2>&1 &
game_pid=$!

find_window() { window="$(xdotool search --onlyvisible --name '^Dulcora$' 2>/dev/null | head -n1)" && [ -n "$window" ]; }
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

save="$data/dulcora_v2.txt"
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
