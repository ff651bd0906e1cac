#!/usr/bin/env bash
# Builds and runs every test; then the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer with leak checking, every fuzz target for a few
# seconds each ($DULCORA_FUZZ_SECONDS, default 10), and the browser build.
# DULCORA_SKIP_SANITIZERS=1 leaves out the sanitizer and fuzz runs (a quick local loop).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")

if [ "${DULCORA_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$root/scripts/sanitize.sh"
  "$root/scripts/fuzz.sh" "${DULCORA_FUZZ_SECONDS:-10}"
fi

# The browser build: the core's tests and runner scripts under node, and the
# page in headless Chromium. Set-up installs what it needs.
cd "$build"
missing=()
for tool in emcmake node chromium-headless-shell; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -eq 0 ]; then
  DULCORA_NATIVE_SIM="$build/app/dulcora-sim" "$root/scripts/web.sh" test
else
  echo "test.sh: SKIPPED the browser tests: ${missing[*]} not installed (scripts/setup.sh installs them)"
fi
