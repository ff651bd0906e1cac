#!/usr/bin/env bash
# The browser build's budgets, measured (not tests): what the page downloads
# (gzip, under 1 MB), the first frame after the start of loading on localhost
# (under 1 s), and a game frame in wasm against the same frame natively (within
# 1.5 times). Builds what it measures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
"$root/scripts/web.sh" build >/dev/null 2>&1 || { echo "web_budgets.sh: the page did not build (scripts/web.sh build says why)" >&2; exit 1; }
page="$build/web"
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" cmake --build "$build/wasm" --target dulcora-frame-cost >/dev/null
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target dulcora-frame-cost >/dev/null

echo "== download (gzip -9 of every file the page and its offline copy fetch)"
total=0
for f in index.html host.js dulcora.js dulcora.wasm manifest.webmanifest sw.js icon-192.png icon-512.png \
         icon-maskable-512.png; do
  size=$(gzip -9c "$page/$f" | wc -c)
  total=$((total + size))
  printf '  %-24s %8d bytes (%d raw)\n' "$f" "$size" "$(stat -c %s "$page/$f")"
done
printf '  %-24s %8d bytes, budget 1048576: %s\n' "total" "$total" "$([ "$total" -lt 1048576 ] && echo within || echo OVER)"

echo "== load and frames in headless Chromium (software WebGL), as a 390x844 phone at 2x"
node "$root/web/tests/budgets.mjs" "$page" 5 | sed 's/^/  /'

echo "== a shown frame of the busy level: a game step and its draw list"
native="$("$build/bench/dulcora-frame-cost")"
wasm="$(node --no-experimental-fetch "$build/wasm/bench/dulcora-frame-cost.js")"
echo "  native: $native"
echo "  wasm:   $wasm"
n="$(sed -E 's/^frame: ([0-9.]+) ms.*/\1/' <<<"$native")"
w="$(sed -E 's/^frame: ([0-9.]+) ms.*/\1/' <<<"$wasm")"
awk -v n="$n" -v w="$w" 'BEGIN { r = w / n; printf "  wasm / native: %.2f, budget 1.5: %s\n", r, (r <= 1.5 ? "within" : "OVER") }'
