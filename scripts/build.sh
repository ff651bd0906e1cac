#!/usr/bin/env bash
# Configures and builds everything into build/ (or $DULCORA_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
# Warnings are errors on CI (CI=true), and wherever DULCORA_WERROR=ON asks for it.
werror="${DULCORA_WERROR:-$([ -n "${CI:-}" ] && echo ON || echo OFF)}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDULCORA_WERROR="$werror" >/dev/null
cmake --build "$build" -j "$(nproc)"
