#!/usr/bin/env bash
# Builds and starts the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
if [ -x "$build/app/dulcora" ]; then
  exec "$build/app/dulcora" "$@"
fi
echo "The windowed game is not built yet; starting the headless runner on day 1 instead."
exec "$build/app/dulcora-sim" --level "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0" "$@"
