#!/usr/bin/env bash
# Start-up time and peak memory of the game against a bare SDL window, at
# 540x960 and at 1080x1920.
#
#   scripts/measure_startup.sh [RUNS]        (default 9 runs of each, at each size)
#
# The programs run on one private Xvfb screen, alternately: the game, the bare
# window through SDL's renderer (a GL texture on Xvfb: the bare window the
# targets were set against) and the bare window through its own framebuffer
# (display shared memory, as the game shows its frames). Start-up is the
# time from the program's own exec to its first frame that shows what it is for:
# the level board for the game (a new player's day 1, so the menu's 0.1 s wait
# is in it), the cleared window for the baseline. The clock is taken by the
# shell that then execs the program, so no launcher is counted. Each run then
# stays 2 s (DULCORA_STAY_AFTER_FIRST_FRAME) and ends; peak memory is the
# largest resident set size over the run (/usr/bin/time). The game starts as a
# new player each time, with a fresh data folder. Prints the medians and their
# ratios against each, and exits non-zero when a size misses a target against
# the renderer's bare window: start-up at most 1.2x its first frame plus 0.1 s,
# memory at most 1.15x. The budgets against the framebuffer's bare window (as
# the game shows its frames) are printed beside: start-up within 1.2x plus
# 0.1 s, memory at most 1.5x.
#
# The load average is printed at the start and at the end (the machine may be
# shared). DULCORA_MEMORY_MAPS=1 adds, at each size, what each mapping of the
# game and of the framebuffer's bare window holds resident (one run of each).
#
# When installed (apt-get install five-or-more sgt-puzzles), GNOME Five or
# More and sgt-samegame run alternately with the others, at their own window
# size: their start-up is the time from exec to their window showing on the
# screen (polled with xdotool every 5 ms, so a few ms late), their memory the
# peak resident set 2 s later. The last lines are a table of one size's
# medians beside theirs.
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

# Xvfb picks a free display number and writes it to fd 3; the screen holds the bigger window.
Xvfb -displayfd 3 -screen 0 1280x2048x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "measure_startup: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
# Both programs alike: no sound card search on a machine without one.
export SDL_AUDIODRIVER=dummy
export DULCORA_EXIT_AFTER_FIRST_FRAME=1 DULCORA_STAY_AFTER_FIRST_FRAME=2

# One run: prints "<milliseconds> <peak kB>". The inner shell reads the clock
# (microseconds) and execs the program at once.
measure() {
  local out ms kb
  out="$(timeout 30 /usr/bin/time -f "%M" -o "$work/mem" \
    bash -c 'DULCORA_LAUNCH_NS="${EPOCHREALTIME/./}000" exec "$@"' measure "$@" 2>/dev/null)" ||
    { echo "measure_startup: run failed: $*" >&2; exit 1; }
  ms="$(sed -n 's/.*first frame \([0-9.]*\) ms after start.*/\1/p' <<<"$out" | tail -n1)"
  kb="$(tail -n1 "$work/mem")"
  [ -n "$ms" ] && [ -n "$kb" ] || { echo "measure_startup: no figure from: $*" >&2; exit 1; }
  echo "$ms $kb"
}

# A peer: prints "<milliseconds to its window shown> <peak kB 2 s later>".
measure_peer() {
  local start now pid kb
  start="${EPOCHREALTIME/./}"
  HOME="$work/home" "$@" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 2000); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.005
  done
  now="${EPOCHREALTIME/./}"
  sleep 2
  # A peer that ended by itself (or never showed) is left out of this round.
  kb="$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$kb" ]; then
    echo "measure_startup: $1 ended before its memory was read; that run is left out" >&2
    return 0
  fi
  echo "$(( (now - start) / 1000 )) $kb"
}
peers=()
for p in /usr/games/five-or-more /usr/games/sgt-samegame; do
  [ -x "$p" ] && command -v xdotool >/dev/null && peers+=("$p")
done
mkdir -p "$work/home"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

status=0
table=""
# With DULCORA_MEMORY_MAPS=1, one more run of the game and of the framebuffer's bare
# window at each size: what each mapping holds resident 1.8 s after exec.
maps() {
  local pid
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep 1.8
  awk '/^[0-9a-f]+-[0-9a-f]+ / { path = ($NF == "(deleted)" ? $(NF - 1) : $NF); n = split(path, part, "/")
                                 name = (NF >= 6 ? part[n] : "[anonymous]") }
       /^Rss:/ { kb[name] += $2 }
       END { for (m in kb) print kb[m], m }' "/proc/$pid/smaps" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}
printf "load average at the start: %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf "medians of %d runs each on Xvfb; start-up to the first frame of the board, memory 2 s later\n" "$runs"
printf "%-10s %-30s %14s %17s\n" "window" "" "start-up (ms)" "peak memory (MB)"
for size in 540x960 1080x1920; do
  # A warm-up of each fills the disk cache, so the first measured run is not the odd one out.
  measure "$baseline" --window "$size" >/dev/null
  measure "$baseline" --window "$size" --framebuffer >/dev/null
  measure "$game" --window "$size" --data-dir "$work/warm$size" >/dev/null
  : >"$work/baseline.txt"
  : >"$work/framebuffer.txt"
  : >"$work/game.txt"
  for peer in "${peers[@]}"; do : >"$work/$(basename "$peer").txt"; done
  for i in $(seq "$runs"); do
    measure "$baseline" --window "$size" >>"$work/baseline.txt"
    measure "$baseline" --window "$size" --framebuffer >>"$work/framebuffer.txt"
    measure "$game" --window "$size" --data-dir "$work/player$size-$i" >>"$work/game.txt"
    for peer in "${peers[@]}"; do measure_peer "$peer" >>"$work/$(basename "$peer").txt"; done
  done
  b_ms="$(cut -d' ' -f1 "$work/baseline.txt" | median)"
  b_kb="$(cut -d' ' -f2 "$work/baseline.txt" | median)"
  f_ms="$(cut -d' ' -f1 "$work/framebuffer.txt" | median)"
  f_kb="$(cut -d' ' -f2 "$work/framebuffer.txt" | median)"
  g_ms="$(cut -d' ' -f1 "$work/game.txt" | median)"
  g_kb="$(cut -d' ' -f2 "$work/game.txt" | median)"
  awk -v size="$size" -v bms="$b_ms" -v bkb="$b_kb" -v fms="$f_ms" -v fkb="$f_kb" -v gms="$g_ms" -v gkb="$g_kb" 'BEGIN {
    printf "%-10s %-30s %14.1f %17.1f\n", size, "bare window, renderer", bms, bkb / 1024
    printf "%-10s %-30s %14.1f %17.1f\n", size, "bare window, framebuffer", fms, fkb / 1024
    printf "%-10s %-30s %14.1f %17.1f\n", size, "dulcora", gms, gkb / 1024
    printf "%-10s %-30s %13.2fx %16.2fx\n", size, "ratio to the renderer", gms / bms, gkb / bkb
    printf "%-10s %-30s %13.2fx %16.2fx\n", size, "ratio to the framebuffer", gms / fms, gkb / fkb
    printf "%-10s %-30s %14.1f %16.2fx\n", size, "target (renderer)", 1.2 * bms + 100, 1.15
    printf "%-10s %-30s %14.1f %16.2fx\n", size, "target (framebuffer)", 1.2 * fms + 100, 1.5
    exit (gms <= 1.2 * bms + 100 && gkb / bkb <= 1.15) ? 0 : 1
  }' || status=1
  if [ "${DULCORA_MEMORY_MAPS:-0}" = 1 ]; then
    maps "$game" --window "$size" --data-dir "$work/maps$size" >"$work/game.maps"
    maps "$baseline" --window "$size" --framebuffer >"$work/bare.maps"
    echo "$size resident kB by mapping (dulcora, bare window), 40 kB and more:"
    awk 'FNR == NR { g[$2] = $1; next } { b[$2] = $1 }
         END { for (m in g) if (g[m] + b[m] >= 40) printf "  %7d %7d  %s\n", g[m], b[m], m
               for (m in b) if (!(m in g) && b[m] >= 40) printf "  %7d %7d  %s\n", 0, b[m], m }' \
      "$work/game.maps" "$work/bare.maps" | sort -rn
  fi
  cell() { [ -s "$1" ] && cut -d' ' -f"$2" "$1" | median || echo ""; }
  five="$work/five-or-more.txt"
  same="$work/sgt-samegame.txt"
  table+="$(awk -v size="$size" -v gms="$g_ms" -v gkb="$g_kb" -v fms="$f_ms" -v fkb="$f_kb" \
    -v ams="$(cell "$five" 1)" -v akb="$(cell "$five" 2)" -v sms="$(cell "$same" 1)" -v skb="$(cell "$same" 2)" 'BEGIN {
    printf "| at %s | Dulcora | bare window (framebuffer) | GNOME Five or More | sgt-samegame |\n", size
    printf "|---|---:|---:|---:|---:|\n"
    printf "| first drawing after exec | %.0f ms | %.0f ms | %s | %s |\n", gms, fms, ams == "" ? "-" : ams " ms", sms == "" ? "-" : sms " ms"
    printf "| memory 2 s after the board | %.1f MB | %.1f MB | %s | %s |\n", gkb / 1024, fkb / 1024,
      akb == "" ? "-" : sprintf("%.0f MB", akb / 1024), skb == "" ? "-" : sprintf("%.0f MB", skb / 1024)
  }')"$'\n'
done
[ ${#peers[@]} -gt 0 ] || echo "(GNOME Five or More and sgt-samegame are not installed: measured against the bare window only)"
echo
printf "%s" "$table"
printf "load average at the end: %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
