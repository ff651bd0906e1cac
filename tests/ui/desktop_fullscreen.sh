#!/usr/bin/env bash
# Full screen and the remembered window, on a private X server of 1024x1280:
# F11 takes the game full screen and Alt+Enter brings the window back; the
# game quit full screen opens full screen again, and a window moved and
# resized there opens the next time at that size and place. All of it is kept
# in window.cfg in the data folder; the 12-line save file is left as it was.
# Needs xdotool, ImageMagick and openbox (the window manager that grants full screen).
#
#   tests/ui/desktop_fullscreen.sh GAME SIM
set -euo pipefail

UI_NAME=desktop_fullscreen UI_TOOLS="xdotool import identify openbox" UI_TIMEOUT=100
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ui_start "$@"
# Full screen is the window manager's to grant: a plain one runs on the private screen.
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
trap 'stop_game; kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true' EXIT
sleep 0.5
readonly SCREEN=1024x1280
settings="$data/window.cfg"

start_game() {
  SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --seed 1 "$@" >>"$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  wait_for "game window" find_window
  xdotool windowfocus --sync "$window"
}
quit_game() {
  xdotool key Escape
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "Esc did not end the game"
  wait "$game_pid" || { cat "$work/game.log" >&2; fail "the game ended with an error"; }
  game_pid=""
}
size_is() { xdotool getwindowgeometry "$window" | grep -q "Geometry: $1\$"; }
place_is() { xdotool getwindowgeometry "$window" | grep -q "Position: $1 "; }
not_blank() {
  import -window root "$work/shot.png" || fail "the screenshot could not be taken"
  [ "$(identify -format '%k' "$work/shot.png")" -gt 100 ] || fail "the screen is blank $1"
}

start_game
wait_for "a window of 540x960 on a first start" size_is 540x960
level_ready() { [ -f "$log" ] && grep -q '^order\.\.\.' "$log"; }
wait_for "level screen" level_ready
xdotool key F11
wait_for "full screen ($SCREEN) after F11" size_is "$SCREEN"
sleep 0.5
not_blank "in full screen"
xdotool key alt+Return
wait_for "the window back at 540x960 after Alt+Enter" size_is 540x960
xdotool key F11
wait_for "full screen again" size_is "$SCREEN"
quit_game
grep -qx 'fullscreen = 1' "$settings" || fail "window.cfg does not keep full screen: $(cat "$settings")"
grep -qx 'width = 540' "$settings" && grep -qx 'height = 960' "$settings" ||
  fail "window.cfg does not keep the window's own size under full screen: $(cat "$settings")"
[ "$(wc -l <"$save")" -eq 12 ] || fail "the save file does not have 12 lines"

# Back full screen; out of it, moved and resized, and quit.
start_game
wait_for "full screen kept from the last run" size_is "$SCREEN"
xdotool key F11
wait_for "the window after F11 in full screen" size_is 540x960
xdotool windowsize "$window" 600 900 windowmove "$window" 130 170
wait_for "the window resized" size_is 600x900
sleep 0.3
left_at="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*,[0-9]*\) .*/\1/p')"
quit_game
grep -qx 'fullscreen = 0' "$settings" || fail "window.cfg still says full screen: $(cat "$settings")"

start_game
wait_for "the window at the size it was left" size_is 600x900

wait_for "the window where it was left ($left_at)" place_is "$left_at"
sleep 0.5
not_blank "in the reopened window"
quit_game
# --window asks for a size of its own.
start_game --window 500x800
wait_for "the size --window asks for" size_is 500x800
quit_game
echo "desktop_fullscreen: F11 and Alt+Enter toggle full screen; size, place and full screen kept in window.cfg"
