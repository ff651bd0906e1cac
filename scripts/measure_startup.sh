#!/usr/bin/env bash
# Start-up time and peak memory of the game against a bare SDL window.
#
#   scripts/measure_startup.sh [RUNS]        (default 9 runs of each)
#
# Both programs run on one private Xvfb screen, alternately, each until its
# first frame is shown (DULCORA_EXIT_AFTER_FIRST_FRAME=1). Start-up is the
# time from just before the launch to that frame; peak memory is the largest
# resident set size (/usr/bin/time). The game starts as a new player each
# time, with a fresh data folder. Prints the medians and their ratios, and
# exits non-zero when the game is over 1.5x the start-up or 1.3x the memory.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
runs="${1:-9}"
game="$build/app/dulcora"
baseline="$build/app/dulcora-baseline"

for tool in Xvfb /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "measure_startup: $tool is needed (scripts/setup.sh installs it)" >&2; exit 2; }
done
for prog in "$game" "$baseline"; do
  [ -x "$prog" ] || { echo "measure_startup: $prog is not built (scripts/build.sh)" >&2; exit 2; }
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "measure_startup: RUNS must be a whole number above 0" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "measure_startup: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
# Sound opens after the first frame; keep the device search out of the way all the same.
export SDL_AUDIODRIVER=dummy

# One run: prints "<milliseconds> <peak kB>".
measure() {
  local out ms kb
  out="$(DULCORA_EXIT_AFTER_FIRST_FRAME=1 DULCORA_LAUNCH_NS="$(date +%s%N)" \
    timeout 20 /usr/bin/time -f "%M" -o "$work/mem" "$@" 2>/dev/null)" || { echo "measure_startup: run failed: $*" >&2; exit 1; }
  ms="$(sed -n 's/.*first frame \([0-9.]*\) ms after start.*/\1/p' <<<"$out" | tail -n1)"
  kb="$(tail -n1 "$work/mem")"
  [ -n "$ms" ] && [ -n "$kb" ] || { echo "measure_startup: no figure from: $*" >&2; exit 1; }
  echo "$ms $kb"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A warm-up of each fills the disk cache, so the first measured run is not the odd one out.
measure "$baseline" >/dev/null
measure "$game" --data-dir "$work/warm" >/dev/null

: >"$work/baseline.txt"
: >"$work/game.txt"
for i in $(seq "$runs"); do
  measure "$baseline" >>"$work/baseline.txt"
  measure "$game" --data-dir "$work/player$i" >>"$work/game.txt"
done

b_ms="$(cut -d' ' -f1 "$work/baseline.txt" | median)"
b_kb="$(cut -d' ' -f2 "$work/baseline.txt" | median)"
g_ms="$(cut -d' ' -f1 "$work/game.txt" | median)"
g_kb="$(cut -d' ' -f2 "$work/game.txt" | median)"

awk -v runs="$runs" -v bms="$b_ms" -v bkb="$b_kb" -v gms="$g_ms" -v gkb="$g_kb" 'BEGIN {
  rt = gms / bms; rm = gkb / bkb
  printf "medians of %d runs each, first frame on Xvfb\n", runs
  printf "%-18s %16s %18s\n", "", "start-up (ms)", "peak memory (MB)"
  printf "%-18s %16.1f %18.1f\n", "dulcora-baseline", bms, bkb / 1024
  printf "%-18s %16.1f %18.1f\n", "dulcora", gms, gkb / 1024
  printf "%-18s %15.2fx %17.2fx\n", "ratio", rt, rm
  printf "%-18s %15.2fx %17.2fx\n", "target", 1.5, 1.3
  exit (rt <= 1.5 && rm <= 1.3) ? 0 : 1
}'
