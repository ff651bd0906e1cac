#!/usr/bin/env bash
# The game in a browser.
#   scripts/web.sh build          builds the page into build/web/ (or $DULCORA_BUILD_DIR/web)
#   scripts/web.sh serve [PORT]   builds it and serves it (default port 8080) with the address printed
#   scripts/web.sh test           builds it, runs the core's tests under node and the page's in headless Chromium
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
wasm="$build/wasm"
page="$build/web"
# Debian's emscripten finds its JavaScript parser among node's system modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "web.sh: $tool is missing; run scripts/setup.sh" >&2
      exit 1
    fi
  done
}

build_page() {
  need emcmake em++ node
  # Warnings are errors on CI, as in the native build.
  local werror="${DULCORA_WERROR:-$([ -n "${CI:-}" ] && echo ON || echo OFF)}"
  emcmake cmake -S "$root" -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDULCORA_WERROR="$werror" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$wasm" -j "$jobs" --target "$@"
  else
    cmake --build "$wasm" -j "$jobs"
  fi
  rm -rf "$page.new"
  mkdir -p "$page.new"
  cp "$wasm/src/web/dulcora.js" "$wasm/src/web/dulcora.wasm" "$page.new/"
  cp "$root/web/index.html" "$root/web/manifest.webmanifest" "$page.new/"
  # The page's scripts: every one in web/ but the game's link library and the worker (below).
  for script in "$root"/web/*.js; do
    case "$(basename "$script")" in library_dulcora.js | sw.js) ;; *) cp "$script" "$page.new/" ;; esac
  done
  # The page's own texts in each language, from the game's catalogue.
  node "$root/web/tools/texts.mjs" "$root/web" "$root/po" "$page.new/text.js" >/dev/null
  local icons="$wasm/icons"
  mkdir -p "$icons"
  for icon in 192:0:icon-192 512:0:icon-512 512:1:icon-maskable-512; do
    IFS=: read -r size maskable name <<<"$icon"
    node --no-experimental-fetch "$wasm/src/web/dulcora-icons.js" "$size" "$maskable" "$icons/$name.rgba"
    node "$root/web/tools/png.mjs" "$icons/$name.rgba" "$size" "$page.new/$name.png"
  done
  # Content-hashed names, the offline copy's list and version, precompressed files.
  cp "$root/web/sw.js" "$page.new/"
  node "$root/web/tools/finish.mjs" "$page.new" >/dev/null
  rm -rf "$page"
  mv "$page.new" "$page"
  echo "web.sh: the page is in $page"
}

case "${1:-}" in
  build)
    build_page dulcora-web dulcora-icons
    ;;
  serve)
    build_page dulcora-web dulcora-icons
    exec node "$root/web/tools/serve.mjs" "$page" "${2:-8080}"
    ;;
  test)
    need chromium-headless-shell
    build_page
    (cd "$wasm" && ctest --output-on-failure -j "$jobs")
    if [ -z "${DULCORA_NATIVE_SIM:-}" ] && [ -x "$build/app/dulcora-sim" ]; then
      export DULCORA_NATIVE_SIM="$build/app/dulcora-sim"  # the desktop build's runner, for the frame comparison
    fi
    node "$root/web/tests/browser_test.mjs" "$page" "$wasm"
    ;;
  *)
    sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
