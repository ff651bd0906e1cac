#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $DULCORA_ASAN_BUILD_DIR) and runs the whole suite there, with
# leak checking on. Any report fails the run.
#
# The leaks we accept are libraries' own start-up: fontconfig parses
# its configuration once and keeps it for the process, libdbus its read buffer.
# Their frames carry no frame pointers, so the suppression (scripts/lsan.supp) can only see where an
# allocation was made with the slow unwinder. So the suite runs first with the
# fast unwinder and no suppression at all; the tests that fail then (those that
# draw text, and any real fault) run again with the slow unwinder and the
# suppression, and only what still fails fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/setup.sh"
# -O1 with line tables: half the build time of -O2 -g, and reports still name file and line.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DDULCORA_SANITIZE=ON >/dev/null
common_asan="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
# The build itself runs the runner (the install's screenshots), which draws text:
# it gets the slow unwinder and the font library's suppression from the start.
ASAN_OPTIONS="$common_asan:fast_unwind_on_malloc=0" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  cmake --build "$build" -j "$(nproc)"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
if ASAN_OPTIONS="$common_asan" ctest -j "$(nproc)" >"$build/sanitize-first-pass.log" 2>&1; then
  tail -n 3 "$build/sanitize-first-pass.log"
  exit 0
fi
again="$(grep -cE '^\s+[0-9]+ - ' "$build/sanitize-first-pass.log" || true)"
echo "sanitize: $again tests again with the slow unwinder and the font library's suppression:"
sed -n 's/^\s*[0-9]* - \([^ ]*\).*/  \1/p' "$build/sanitize-first-pass.log"
ASAN_OPTIONS="$common_asan:fast_unwind_on_malloc=0" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  ctest --output-on-failure -j "$(nproc)" --rerun-failed
