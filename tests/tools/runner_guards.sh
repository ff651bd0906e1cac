#!/usr/bin/env bash
# The runner on a data folder another copy is playing on, and the inputs it
# refuses: a second runner says so in one line and ends (status 3); with
# --read-only it plays from what the folder holds and writes nothing there; a
# folder given as the script, an unusable --fps and a wait past a day of game
# time are each refused with a message; a file-size limit does not end it.
#
#   tests/tools/runner_guards.sh SIM WIN_DAY1_SCRIPT
set -uo pipefail
sim="$1"
win="$2"
dir="$(mktemp -d)"
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$dir"' EXIT
fail=0
level='0,0_0_1_0_60_0_0_0_0_0,0_0_0_1_0_60_0_0_0_0,0_0_3_5_0_0_60_0_0_0'

# The first runner wins day 1, then holds the folder while its script is still open.
mkfifo "$dir/script"
"$sim" --data-dir "$dir/data" "$dir/script" >"$dir/first.out" 2>&1 &
holder=$!
exec 3>"$dir/script"
cat "$win" >&3
for _ in $(seq 100); do grep -q '"call":"levelStart","level":2' "$dir/first.out" && break; sleep 0.1; done
grep -q '"call":"levelStart","level":2' "$dir/first.out" || { echo "the first runner did not win day 1"; fail=1; }
snapshot() { (cd "$dir/data" && for f in *; do printf '%s ' "$f"; cksum <"$f"; done); }
before="$(snapshot)"

"$sim" --data-dir "$dir/data" </dev/null >"$dir/second.out" 2>"$dir/second.err"
status=$?
[ "$status" = 3 ] || { echo "a second runner on the folder ended with $status, not 3"; fail=1; }
[ "$(wc -l <"$dir/second.err")" = 1 ] && grep -q 'is in use by another copy of the game' "$dir/second.err" ||
  { echo "a second runner should say so in one line:"; cat "$dir/second.err"; fail=1; }
[ -s "$dir/second.out" ] && { echo "a refused runner played:"; head -3 "$dir/second.out"; fail=1; }

# Read-only: day 2 as the folder says, won in memory, and not a byte written there.
printf 'wait 0.2\nstate\n' | "$sim" --data-dir "$dir/data" --read-only >"$dir/ro.out" 2>&1 ||
  { echo "the read-only runner failed:"; cat "$dir/ro.out"; fail=1; }
grep -q '"call":"levelStart","level":2' "$dir/ro.out" || { echo "read-only did not open day 2"; fail=1; }
[ "$(snapshot)" = "$before" ] || { echo "the read-only runner wrote into the folder"; fail=1; }
exec 3>&-
wait "$holder"
holder=""
[ "$(sed -n 6p "$dir/data/dulcora_v2.txt")" = 1 ] || { echo "the first runner's win is not on the file"; fail=1; }

# A file-size limit (1 KiB) is a failed write the game logs, not the end of it.
mkdir -p "$dir/small"
# (the output goes through a pipe, which the limit does not bound)
(ulimit -f 1; "$sim" --data-dir "$dir/small" "$win" 2>&1; echo "status $?") | cat >"$dir/small.out"
status="$(sed -n 's/^status //p' "$dir/small.out")"
[ "$status" = 0 ] || { echo "under a file-size limit the runner ended with $status"; tail -3 "$dir/small.out"; fail=1; }
grep -q '^log: events: cannot write .*File too large' "$dir/small.out" ||
  { echo "the refused write of the event record should be logged"; fail=1; }
grep -q '"call":"levelStart","level":2' "$dir/small.out" || { echo "the game did not play on"; fail=1; }

# Each refused with status 2 and a message naming what is wrong.
refused() {
  local want="$1"; shift
  "$@" </dev/null >"$dir/refused.out" 2>&1
  local s=$?
  if [ "$s" != 2 ] || ! grep -q -- "$want" "$dir/refused.out"; then
    echo "expected status 2 and \"$want\" from: ${*:2} (status $s):"; cat "$dir/refused.out"; fail=1
  fi
}
mkdir -p "$dir/folder"
refused 'is not a file' "$sim" --level "$level" "$dir/folder/"
for fps in nan inf -inf 0 0.5 1001 1e9; do
  refused 'expected frames per second from 1 to 1000' "$sim" --level "$level" --fps "$fps"
done
printf 'wait 86401\n' >"$dir/long.sim"
refused 'a day of game time' "$sim" --level "$level" --fps 1000 "$dir/long.sim"
printf 'wait 86400\nscreen\n' | "$sim" --level "$level" --fps 1 >"$dir/day.out" 2>&1 && grep -q '^screen: game' "$dir/day.out" ||
  { echo "a wait of one whole day should run"; cat "$dir/day.out"; fail=1; }
exit $fail
