#!/usr/bin/env bash
# CPU of the desktop game against a bare SDL window, side by side on one
# private Xvfb screen at 1080x1920 (or the WxH given):
#
#   scripts/measure_idle.sh [WxH] [SECONDS]       (default 1080x1920, 20 s)
#
#   idle, level   the busiest built-in level (day 25) at rest, its customer
#                 settled, for SECONDS
#   idle, menu    the menu after day 1 was won through the window, for SECONDS
#   idle, bare    dulcora-baseline shown once and left, through SDL's renderer
#                 and through the window's framebuffer
#   frame         CPU per shown frame: the busiest level with a plate picked
#                 (its pulse redraws every frame) for SECONDS, against the bare
#                 window copying in and showing a full-window picture every
#                 frame, both ways
# Whole-process CPU (user + system) from /proc and /usr/bin/time; the X
# server's own work is not counted for either. Targets: idle at most 2 % of a
# core; a frame at most 1.5x the bare window's full-window picture.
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

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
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
row() { printf "%-44s %10s\n" "$1" "$2"; }

busiest="$(grep -o '"0,[^"]*"' "$root/src/level/LevelTable.cpp" | sed -n 25p | tr -d '"')"
[ -n "$busiest" ] || { echo "measure_idle: day 25 not found in the level table" >&2; exit 2; }

echo "dulcora CPU on Xvfb at $size, $secs s each (percent of one core)"
# The bare window, idle both ways.
for mode in "" --framebuffer; do
  "$baseline" --window "$size" $mode >/dev/null 2>&1 &
  p=$!
  pids+=("$p")
  sleep 2
  row "idle, bare window ${mode:-(renderer)}" "$(share "$p" "$secs")"
  ends "$p"
done

# The busiest level at rest: the customer walks in, greets and settles.
"$game" --level "$busiest" --window "$size" --seed 1 --data-dir "$work/rest" >/dev/null 2>&1 &
p=$!
pids+=("$p")
sleep 12
row "idle, level at rest (day 25)" "$(share "$p" "$secs")"
ends "$p"

# The menu after a win: day 1 played through the window as a player would.
read -r cx cy < <(where day1 1 1 --data-dir "$work/sim1")
read -r tx ty < <(where day1 1 3 --data-dir "$work/sim2")
"$game" --window "$size" --seed 1 --data-dir "$work/player" >/dev/null 2>&1 &
p=$!
pids+=("$p")
win="$(window_of "$p")"
[ -n "$win" ] || { echo "measure_idle: the game window did not show" >&2; exit 1; }
for _ in $(seq 100); do grep -q '^order\.\.\.' "$work/player/dulcora.log" 2>/dev/null && break; sleep 0.1; done
sleep 0.5
xdotool mousemove --window "$win" "$cx" "$cy" click 1
sleep 0.3
xdotool mousemove --window "$win" "$tx" "$ty" click 1
# The win, two seconds on the level, the menu's bar and burst, then stillness.
sleep 10
row "idle, menu after the win of day 1" "$(share "$p" "$secs")"
ends "$p"

# A shown frame: a picked plate pulses, so every frame is drawn and shown.
read -r px py < <(where busy 0 0 --level "$busiest")
"$game" --level "$busiest" --window "$size" --seed 1 --data-dir "$work/frames" >/dev/null 2>&1 &
p=$!
pids+=("$p")
win="$(window_of "$p")"
sleep 2
xdotool mousemove --window "$win" "$px" "$py" click 1
sleep "$secs"
used="$(ticks "$p")"  # the whole run's CPU, start-up included
ends "$p"
frames="$(sed -n 's/^window: \([0-9]*\) frames shown.*/\1/p' "$work/frames/dulcora.log" | tail -n1)"
[ -n "$frames" ] && [ "$frames" -gt 0 ] || { echo "measure_idle: the game did not say how many frames it showed" >&2; exit 1; }
g_ms="$(awk -v t="$used" -v hz="$hz" -v f="$frames" 'BEGIN { printf "%.2f", 1000 * t / hz / f }')"
row "frame, day 25 with a plate pulsing (ms)" "$g_ms"
for mode in --framebuffer ""; do
  /usr/bin/time -f "%U %S" -o "$work/base.time" "$baseline" --window "$size" --picture --frames 600 $mode >/dev/null 2>&1
  b_ms="$(awk '{ printf "%.2f", 1000 * ($1 + $2) / 600 }' "$work/base.time")"
  row "frame, bare window picture ${mode:-(renderer)} (ms)" "$b_ms"
  row "  ratio" "$(awk -v g="$g_ms" -v b="$b_ms" 'BEGIN { printf "%.2fx", g / b }')"
done
echo "($frames frames shown by the game, whole runs counted, start-up included)"
