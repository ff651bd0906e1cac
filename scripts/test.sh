#!/usr/bin/env bash
# Builds and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)"

# The browser build: the core's tests and runner scripts under node, and the
# page in headless Chromium. Set-up installs what it needs.
missing=()
for tool in emcmake node chromium-headless-shell; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -eq 0 ]; then
  DULCORA_NATIVE_SIM="$build/app/dulcora-sim" "$root/scripts/web.sh" test
else
  echo "test.sh: SKIPPED the browser tests: ${missing[*]} not installed (scripts/setup.sh installs them)"
fi
