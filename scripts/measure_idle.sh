#!/usr/bin/env bash
# CPU of the desktop game at rest and in motion, against the bare SDL window
# and (when installed) two peers, side by side on one private Xvfb screen at
# 1080x1920 (or the WxH given):
#
#   scripts/measure_idle.sh [WxH] [SECONDS]       (default 1080x1920, 20 s)
#
#   idle, day 25   the busiest built-in level at rest, its customer settled,
#                  with the sound on and with no sound device at all (what
#                  switching music and effects off leaves: nothing of the sound runs)
#   idle, day 1    a new player's first day at rest: the tutorial hand blinks
#   pulse          day 25 with a plate picked: it pulses, nothing else moves
#   travel         day 25, a cake sent back and forth across the board
#   bare window    dulcora-baseline through its framebuffer, shown once and
#                  left (idle), and copying in and showing a full-window
#                  picture every frame (ms per picture)
#   peers          GNOME Five or More and sgt-samegame at rest, at their own
#                  window size, when installed (apt-get install five-or-more
#                  sgt-puzzles); left out otherwise
#
# Whole-process CPU (user + system) from /proc, over SECONDS after 12 s of
# settling; frames a second from the game's own count of frames shown, less
# those shown by the same moment of a run left at rest; gaps are frames shown
# more than 25 ms after the one before while the picture moved. The X
# server's own work is not counted for anyone. Budgets: idle with the sound at
# most 0.5 % of a core; day 1 at most 1 % and 4 frames a second; the pulse at
# most 4 %; a travel at most 1.5 ms of CPU a frame and no gap.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
size="${1:-1080x1920}"
secs="${2:-20}"
game="$build/app/dulcora"
baseline="$build/app/dulcora-baseline"
sim="$build/app/dulcora-sim"
for tool in Xvfb xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "measure_idle: $tool is needed (scripts/setup.sh installs it)" >&2; exit 2; }
done
for prog in "$game" "$baseline" "$sim"; do
  [ -x "$prog" ] || { echo "measure_idle: $prog is not built (scripts/build.sh)" >&2; exit 2; }
done
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "measure_idle: WxH expected, got $size" >&2; exit 2; }
[[ "$secs" =~ ^[1-9][0-9]*$ ]] || { echo "measure_idle: SECONDS must be a whole number above 0" >&2; exit 2; }
w="${size%x*}"
h="${size#*x}"
settle=12

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "$((w + 64))x$((h + 64))x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "measure_idle: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
hz="$(getconf CLK_TCK)"

ticks() {
  if [ ! -r "/proc/$1/stat" ]; then
    # The program ended by itself: say so, and where the game's logs end.
    echo "measure_idle: process $1 ended before it was measured" >&2
    for log in "$work"/*/dulcora.log; do [ -s "$log" ] && { echo "== $log" >&2; tail -n 5 "$log" >&2; }; done
    exit 1
  fi
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
# CPU share of one core used by process $1 over the next $2 seconds.
share() {
  local t0 t1
  t0="$(ticks "$1")"
  sleep "$2"
  t1="$(ticks "$1")"
  awk -v d="$((t1 - t0))" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / (s * hz) }'
}
window_of() {
  local id=""
  for _ in $(seq 100); do
    id="$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1)" && [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
where() { printf 'wait 1\nwhere %s %s\n' "$2" "$3" | "$sim" "${@:4}" --window "$size" | sed -n 's/^where: //p' | tail -n1; }
ends() { kill "$1"; wait "$1" 2>/dev/null || true; }
# The game's own line at its end: "window: N frames shown in M game steps; G gaps over 25 ms ..."
shown() { sed -n 's/^window: \([0-9]*\) frames shown.*/\1/p' "$1/dulcora.log" | tail -n1; }
gaps() { sed -n 's/^window: .* game steps; \([0-9]*\) gaps.*(longest \([0-9]*\) ms).*/\1 \2/p' "$1/dulcora.log" | tail -n1; }
rate() { awk -v a="$1" -v b="$2" -v s="$secs" 'BEGIN { printf "%.1f", (a - b) / s }'; }
start_game() {  # DIR ARGS...: the game in the background, its pid in $p
  "$game" --window "$size" --seed 1 --data-dir "$1" "${@:2}" >/dev/null 2>&1 &
  p=$!
  pids+=("$p")
}

busiest="$(grep -o '"0,[^"]*"' "$root/src/level/LevelTable.cpp" | sed -n 25p | tr -d '"')"
[ -n "$busiest" ] || { echo "measure_idle: day 25 not found in the level table" >&2; exit 2; }
echo "CPU on Xvfb at $size, $secs s each after $settle s of settling (percent of one core)"

# The bare window, idle.
"$baseline" --window "$size" --framebuffer >/dev/null 2>&1 &
p=$!
pids+=("$p")
sleep 2
bare_idle="$(share "$p" "$secs")"
ends "$p"
echo "bare window idle: $bare_idle %"

# Day 25 at rest, with the sound and without a device.
start_game "$work/rest" --level "$busiest"
sleep "$settle"
rest_on="$(share "$p" "$secs")"
ends "$p"
rest_frames="$(shown "$work/rest")"
SDL_AUDIODRIVER=no_such_driver start_game "$work/quiet" --level "$busiest"
sleep "$settle"
rest_off="$(share "$p" "$secs")"
ends "$p"
echo "day 25 at rest: $rest_on % with the sound, $rest_off % without"

# A new player's day 1: the tutorial hand blinks. Frames counted against a run stopped after settling.
start_game "$work/day1a"
sleep "$settle"
ends "$p"
start_game "$work/day1"
sleep "$settle"
day1="$(share "$p" "$secs")"
ends "$p"
day1_rate="$(rate "$(shown "$work/day1")" "$(shown "$work/day1a")")"
echo "day 1 at rest: $day1 %, $day1_rate frames/s"

# Day 25 with a plate picked: it pulses.
read -r px py < <(where busy 0 0 --level "$busiest")
start_game "$work/pulse" --level "$busiest"
win="$(window_of "$p")"
[ -n "$win" ] || { echo "measure_idle: the game window did not show" >&2; exit 1; }
sleep "$settle"
xdotool mousemove --window "$win" "$px" "$py" click 1
pulse="$(share "$p" "$secs")"
ends "$p"
pulse_rate="$(rate "$(shown "$work/pulse")" "$rest_frames")"
echo "pulse: $pulse %, $pulse_rate frames/s"

# Day 25, the cake of (0, 0) sent to (1, 5), then back and forth between (1, 5) and (1, 0).
read -r ax ay < <(where busy 0 0 --level "$busiest")
read -r bx by < <(where busy 1 5 --level "$busiest")
read -r cx cy < <(where busy 1 0 --level "$busiest")
start_game "$work/travel" --level "$busiest"
win="$(window_of "$p")"
sleep "$settle"
t0="$(ticks "$p")"
from=("$ax $ay" "$bx $by" "$cx $cy")
to=("$bx $by" "$cx $cy" "$bx $by")
end=$((SECONDS + secs))
i=0
while [ "$SECONDS" -lt "$end" ]; do
  read -r fx fy <<<"${from[$i]}"
  read -r gx gy <<<"${to[$i]}"
  xdotool mousemove --window "$win" "$fx" "$fy" click 1
  sleep 0.2
  xdotool mousemove --window "$win" "$gx" "$gy" click 1
  sleep 1.6
  i=$(( i == 2 ? 1 : i + 1 ))
done
t1="$(ticks "$p")"
ends "$p"
travel="$(awk -v d="$((t1 - t0))" -v s="$secs" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / (s * hz) }')"
travel_frames=$(( $(shown "$work/travel") - rest_frames ))
travel_rate="$(rate "$(shown "$work/travel")" "$rest_frames")"
travel_ms="$(awk -v d="$((t1 - t0))" -v hz="$hz" -v f="$travel_frames" 'BEGIN { printf "%.2f", (f > 0) ? 1000 * d / hz / f : 0 }')"
read -r travel_gaps travel_longest < <(gaps "$work/travel")
echo "travel: $travel %, $travel_rate frames/s, $travel_ms ms a frame, $travel_gaps gaps over 25 ms (longest $travel_longest ms)"

/usr/bin/time -f "%U %S" -o "$work/base.time" "$baseline" --window "$size" --picture --frames 600 --framebuffer >/dev/null 2>&1
bare_ms="$(awk '{ printf "%.2f", 1000 * ($1 + $2) / 600 }' "$work/base.time")"
echo "bare window, a full picture a frame: $bare_ms ms"

# The peers at rest, each at its own window size.
peer() {  # NAME COMMAND...: idle CPU, or blank when not installed
  [ -x "$2" ] || { echo ""; return; }
  HOME="$work/home-$1" "${@:2}" >/dev/null 2>&1 &
  local q=$!
  pids+=("$q")
  sleep "$settle"
  share "$q" "$secs"
  ends "$q"
}
mkdir -p "$work/home-five" "$work/home-same"
five="$(peer five /usr/games/five-or-more)"
same="$(peer same /usr/games/sgt-samegame)"
[ -n "$five" ] && echo "GNOME Five or More at rest: $five %" || echo "GNOME Five or More: not installed, left out"
[ -n "$same" ] && echo "sgt-samegame at rest: $same %" || echo "sgt-samegame: not installed, left out"

pc() { [ -n "$1" ] && echo "$1 %" || echo "-"; }
echo
echo "| at $w x $h | Dulcora | bare window (framebuffer) | GNOME Five or More | sgt-samegame |"
echo "|---|---:|---:|---:|---:|"
echo "| idle, day 25 at rest (sound on / no sound device) | $rest_on % / $rest_off % | $bare_idle % | $(pc "$five") | $(pc "$same") |"
echo "| idle, day 1 at rest (the tutorial hand blinks) | $day1 %, $day1_rate frames/s | | | |"
echo "| a selected plate pulsing, nothing else moving | $pulse % at $pulse_rate frames/s | | | |"
echo "| a cake travelling | $travel % at $travel_rate frames/s, $travel_ms ms a frame, $travel_gaps gaps over 25 ms | $bare_ms ms per full picture | | |"
