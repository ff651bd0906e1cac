#!/usr/bin/env bash
# A new player's day 1 in the real game window, recorded with --record (and no
# --seed, so the record must carry the one the game drew), ended with Escape;
# the record then replays in dulcora-sim, from a fresh data folder with the
# options its first lines name, to the same save file.
#
#   tests/ui/desktop_record_day1.sh GAME SIM
#
# Needs Xvfb and xdotool.
set -euo pipefail

readonly WIDTH=540 HEIGHT=960
readonly DEADLINE=20

UI_NAME=desktop_record_day1 UI_TOOLS="xdotool" UI_TIMEOUT=100
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ui_start "$@"

# Where the two cells of day 1's move are drawn in a window of this size.
mapfile -t where < <(printf 'wait 0.2\nwhere 1 1\nwhere 2 4\n' |
  "$sim" --level '0,0_0_0_0_60_0_0_0_0_0' --window "${WIDTH}x${HEIGHT}" | sed -n 's/^where: //p')
[ "${#where[@]}" -eq 2 ] || fail "the runner did not tell where the cells are"

record="$work/day1.sim"
SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window "${WIDTH}x${HEIGHT}" --record "$record" >"$work/game.log" 2>&1 &
game_pid=$!
window=""
wait_for "game window" find_window
level_ready() { [ -f "$log" ] && grep -q '^order\.\.\.' "$log"; }
wait_for "level screen" level_ready
sleep 0.3
read -r fx fy <<<"${where[0]}"
read -r tx ty <<<"${where[1]}"
xdotool mousemove --window "$window" "$fx" "$fy" click 1
sleep 0.3
xdotool mousemove --window "$window" "$tx" "$ty" click 1
won() { [ -f "$save" ] && [ "$(sed -n 6p "$save")" = 1 ]; }
wait_for "the win of day 1 in the save file" won
sleep 3  # on to the menu
xdotool windowfocus --sync "$window" key --window "$window" Escape
ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for "the game to end on Escape" ended
wait "$game_pid" 2>/dev/null || true
game_pid=""

replay="$(sed -n 's/^#   dulcora-sim //p' "$record" | head -n 1)"
[[ "$replay" == *"--seed "[0-9]*" --window ${WIDTH}x${HEIGHT}"* ]] || fail "the record does not name its seed and window: $replay"
grep -q '^input down ' "$record" || fail "the record holds no click"
tail -n 1 "$record" | grep -qx 'state' || fail "the record was not finished when the game ended"
args="$(printf '%s' "$replay" | sed "s#--data-dir '[^']*'#--data-dir '$work/replayed'#; s# '[^']*day1.sim'\$##")"
eval "set -- $args"
"$sim" "$@" "$record" >"$work/replayed.out" 2>&1 || { cat "$work/replayed.out" >&2; fail "the record does not replay"; }
grep -q '"call":"levelComplete","level":1,' "$work/replayed.out" || fail "the replay did not win day 1"
cmp -s "$save" "$work/replayed/dulcora_v2.txt" || fail "the replay's save file differs from the game's"
grep -q '"screen":"_menu"' "$work/replayed.out" || fail "the replay did not end on the menu, as the game did"
echo "desktop_record_day1: day 1 recorded in the window and replayed by the runner to the same save file"
