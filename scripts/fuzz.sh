#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# The seed corpora in fuzz/corpus/ are read, never written: new inputs go to a
# scratch folder that is removed afterwards. A crash leaves its input in
# $DULCORA_FUZZ_BUILD_DIR/crashes/ and fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-10}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(level_code save_file runner_script runner_commands settings_file device_id)
cxx="${DULCORA_FUZZ_CXX:-clang++-14}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DDULCORA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/crashes"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  log="$scratch/$t.log"
  # Commands, not bytes: long scripts from the start, so short runs still play deep.
  extra=()
  [ "$t" = runner_commands ] && extra=(-len_control=0)
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 "${extra[@]}" \
      -artifact_prefix="$build/crashes/$t-" "$scratch/$t" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)"
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no fault"
  else
    echo "fuzz $t: FAULT (input kept in $build/crashes/)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
