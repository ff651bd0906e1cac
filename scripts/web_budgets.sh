#!/usr/bin/env bash
# The browser build's budgets, measured side by side in one run (not tests):
# what the first and the second visit fetch over the wire, the first frame of
# the board, the pixels a frame fills while little moves, the page at rest, a
# transfer at 4x CPU throttling, a tap's way to the next frame, and a game
# frame in wasm against the same frame natively. Builds what it measures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
"$root/scripts/web.sh" build >/dev/null 2>&1 || { echo "web_budgets.sh: the page did not build (scripts/web.sh build says why)" >&2; exit 1; }
page="$build/web"
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" cmake --build "$build/wasm" --target dulcora-frame-cost >/dev/null
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target dulcora-frame-cost dulcora-level >/dev/null

# The built-in level with the most cakes (the later of equals), and the first move
# of its solver's win, which sets off a transfer.
busiest="$(grep -o '"0,[^"]*"' "$root/src/level/LevelTable.cpp" | tr -d '"' |
           awk -F, '{ print NF - 1, NR, $0 }' | sort -k1,1nr -k2,2nr | head -n 1 | cut -d' ' -f3)"
move="$("$build/app/dulcora-level" solve "$busiest" | grep -m 2 '^tap ' | cut -d' ' -f2,3 | tr '\n' ' ')"

echo "== the page in headless Chromium (software WebGL) as a 390x844 phone, served by web/tools/serve.mjs"
node "$root/web/tests/budgets.mjs" "$page" 5 "$busiest" "$move" "$root/tests/sim/win_day1.sim" | sed 's/^/  /'

echo "== a shown frame of the busy level: a game step and its draw list"
native="$("$build/bench/dulcora-frame-cost")"
wasm="$(node --no-experimental-fetch "$build/wasm/bench/dulcora-frame-cost.js")"
echo "  native: $native"
echo "  wasm:   $wasm"
n="$(sed -E 's/^frame: ([0-9.]+) ms.*/\1/' <<<"$native")"
w="$(sed -E 's/^frame: ([0-9.]+) ms.*/\1/' <<<"$wasm")"
awk -v n="$n" -v w="$w" 'BEGIN { r = w / n; printf "  wasm / native: %.2f, budget 1.5: %s\n", r, (r <= 1.5 ? "within" : "OVER") }'
