#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $DULCORA_ASAN_BUILD_DIR) and runs the whole suite there, with
# leak checking on. Any report fails the run.
#
# The one leak we accept is the font library's own start-up: fontconfig parses
# its configuration once and keeps it for the process. Its frames carry no
# frame pointers, so the suppression (scripts/lsan.supp) can only see where it
# was made with the slow unwinder; the tests that draw text (the SDL front end,
# and the runner) run with that, everything else with the fast
# unwinder and no suppression at all.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDULCORA_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# Test suites of the SDL front end, by name, as they are written in tests/platform.
suites="$(grep -ho '^TEST[_PF]*([A-Za-z0-9_]*' "$root"/tests/platform/*.cpp | sed 's/.*(//' | sort -u | paste -sd '|' -)"
drawing="(^|/)(${suites})[.]|^sim[.]"

common_asan="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
ASAN_OPTIONS="$common_asan" ctest --output-on-failure -j "$(nproc)" -E "$drawing"
ASAN_OPTIONS="$common_asan:fast_unwind_on_malloc=0" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  ctest --output-on-failure -j "$(nproc)" -R "$drawing"
