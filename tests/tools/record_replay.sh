#!/usr/bin/env bash
# A recorded game replays to the same end: a new player's day 1, day 2 with a
# restart, recorded through the runner's driver (the path the desktop game's
# --record takes), then replayed from a fresh data folder with the options the
# record names. The end state, the save file and the service records must match.
#
#   tests/tools/record_replay.sh SIM PLAY_SCRIPT
set -uo pipefail
sim="$1"
play="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail=0

"$sim" --data-dir "$dir/played" --seed 3 --record "$dir/record.sim" "$play" >"$dir/played.out" 2>&1 || {
  echo "playing failed:"; cat "$dir/played.out"; exit 1; }
for want in '"call":"levelComplete","level":1' '"call":"levelRestart","level":2' '"call":"levelComplete","level":2'; do
  grep -qF "$want" "$dir/played.out" || { echo "the game played is not the one meant: no $want"; fail=1; }
done

# The record's own replay line, with a fresh data folder in place of the played one.
replay="$(sed -n 's/^#   dulcora-sim //p' "$dir/record.sim" | head -n 1)"
case "$replay" in
  *"--seed 3 --window 1080x1920"*) ;;
  *) echo "the record does not name its seed and window: $replay"; fail=1 ;;
esac
mkdir -p "$dir/replayed"
args="$(printf '%s' "$replay" | sed "s#--data-dir '[^']*'#--data-dir '$dir/replayed'#; s#'[^']*record.sim'\$##")"
eval "set -- $args"
"$sim" "$@" "$dir/record.sim" >"$dir/replayed.out" 2>&1 || { echo "the replay failed:"; cat "$dir/replayed.out"; exit 1; }

if ! cmp -s <(grep '^state: ' "$dir/played.out" | tail -n 1) <(grep '^state: ' "$dir/replayed.out" | tail -n 1); then
  echo "the replay ends in another state"
  diff <(grep '^state: ' "$dir/played.out" | tail -n 1 | tr ',' '\n') \
       <(grep '^state: ' "$dir/replayed.out" | tail -n 1 | tr ',' '\n') | head -20
  fail=1
fi
cmp -s "$dir/played/dulcora_v2.txt" "$dir/replayed/dulcora_v2.txt" || { echo "the save files differ"; fail=1; }
cmp -s "$dir/played/events.jsonl" "$dir/replayed/events.jsonl" || { echo "the service records differ"; fail=1; }
[ "$(sed -n 6p "$dir/replayed/dulcora_v2.txt")" = 2 ] || { echo "the replay did not win two days"; fail=1; }
exit "$fail"
