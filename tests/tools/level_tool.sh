#!/usr/bin/env bash
# dulcora-level as an author meets it: a code written by hand is validated, shown
# as text and as a picture, solved, and the printed script replayed in dulcora-sim
# to a won level; a small code that cannot be won is reported unwinnable after an
# exhaustive search; bad usage and bad codes get their exit statuses.
#
#   tests/tools/level_tool.sh LEVEL SIM
set -uo pipefail
tool="$1"
sim="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail=0

# run WANT_STATUS ARGS...: output in $dir/out
run() {
  local want="$1"
  shift
  "$tool" "$@" >"$dir/out" 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "dulcora-level $*: exit status $got, expected $want"
    sed 's/^/  | /' "$dir/out"
    fail=1
  fi
}

has() {
  if ! grep -qF -- "$1" "$dir/out"; then
    echo "missing: $1"
    sed 's/^/  | /' "$dir/out"
    fail=1
  fi
}

# Written by hand: 120 of type 0 and 60 of type 1 on (0, 0), 240 of type 0 on
# (2, 0), 300 of type 1 on (0, 2).
code='0,0_0_0_0_120_60_0_0_0_0,0_60_2_0_240_0_0_0_0_0,0_0_0_2_0_300_0_0_0_0'

run 0 --help
has "validate"
has "campaign"

run 0 validate "$code"
has "valid: 3 cakes, 2 orders on a 4x6 board"

# Every breach is named with its token and field, not only the first.
run 1 validate '0,0_0_9_0_250_0_0_0_0_0,0_0_1_1_x_0_0_0_0_0,0_0_1_1_120_0_0_0_0_0,'
has 'token 1 "0_0_9_0_250_0_0_0_0_0" field x: column 9 is off the board (0 to 3)'
has 'token 1 "0_0_9_0_250_0_0_0_0_0" field degrees of pie type 0: 250 is not a multiple of 60 from 0 to 360'
has 'token 2 "0_0_1_1_x_0_0_0_0_0" field degrees of pie type 0: "x" is not a whole number'
has 'token 3 "0_0_1_1_120_0_0_0_0_0" field x, y: cell (1, 1) already holds the cake of token 2'
has 'token 4 "": empty token (a "," at the end of the code)'
has 'pie type 0 totals 120 degrees, not a multiple of 360'
run 1 validate '0,0_0_0_0_240_240_0_0_0_0'
has 'field degrees of pie types 0 to 5: the plate holds 480 degrees, more than 360'
# A number the game refuses (two signs) is no number to the check either.
run 1 validate '0,0_0_+-0_0_360_0_0_0_0_0'
has 'token 1 "0_0_+-0_0_360_0_0_0_0_0" field x: "+-0" is not a whole number'
# A bigger board takes what a 4 x 6 one refuses.
run 1 validate '0,0_0_5_7_360_0_0_0_0_0'
run 0 validate '0,0_0_5_7_360_0_0_0_0_0' --size 6x8

run 0 validate --campaign
# However many levels the table holds: the tool counts them.
if ! grep -qE '^valid: all [0-9]+ built-in levels keep the rules and match their summary$' "$dir/out"; then
  echo "missing: valid: all N built-in levels keep the rules and match their summary"
  sed 's/^/  | /' "$dir/out"
  fail=1
fi

run 2 validate
run 2 frobnicate
run 2 solve
run 2 validate "$code" --size 4by6

run 0 show "$code"
has "y=2  [11111.]"
has "y=0  [001...]     ..     [0000..]"
has "orders: 1 of pie type 0, 1 of pie type 1 (2 in all"
run 1 show '0,0_0_0_0_250_0_0_0_0_0'

# Solved, and the script it prints wins in the runner.
run 0 solve "$code" --seed 4
has "(fewest moves: proven)"
has "replayed in the game to a win"
has "states/s"
has "dulcora-sim --level '$code' --seed 4 SCRIPT"
cp "$dir/out" "$dir/win.sim"
if ! "$sim" --level "$code" --seed 4 "$dir/win.sim" >"$dir/replay" 2>&1; then
  echo "the printed script does not run in dulcora-sim"
  fail=1
fi
if ! grep -qF '"levelFinished":true' "$dir/replay"; then
  echo "the printed script does not win the level in dulcora-sim:"
  sed 's/^/  | /' "$dir/replay"
  fail=1
fi

run 0 solve "$code" --json
has '"won": true'
has '"fewestProven": true'
has '"statesPerSecond"'

# Two plates of 360 degrees holding types 0 and 3: neither can ever take a slice.
run 1 solve '0,0_0_0_0_180_0_0_180_0_0,0_0_3_5_180_0_0_180_0_0'
has "unwinnable"
has "exhaustive"
# Level 3 needs three moves: within two there is none, and that is proven.
run 1 solve '0,0_0_0_4_120_0_0_0_0_0,0_0_1_1_180_0_0_0_0_0,0_0_3_3_300_0_0_0_0_0,0_0_2_5_120_0_0_0_0_0' --max-moves 2
has "no win within 2 moves; the search was exhaustive up to that bound"
# With too little room the answer says it is not exhaustive.
run 1 solve '0,0_0_0_4_120_0_0_0_0_0,0_0_1_1_180_0_0_0_0_0,0_0_3_3_300_0_0_0_0_0,0_0_2_5_120_0_0_0_0_0' --max-moves 2 --max-states 50
has "NOT exhaustive"
# Day 24 with room for fifty million states but 16 MiB of memory: the search
# gives up at the budget and says so, instead of running out of memory.
day24='0,0_-120_0_0_120_0_0_0_0_60,0_-60_2_0_0_180_0_0_0_0,0_300_1_1_0_0_120_0_60_0,0_180_3_1_0_0_0_0_0_120,0_60_0_2_0_0_0_0_120_0,0_240_2_2_60_0_60_0_0_0,0_120_1_3_0_120_0_0_0_60,0_0_3_3_60_0_0_0_120_0,0_-120_0_4_0_0_120_0_0_0,0_-60_2_4_0_60_0_0_0_60,0_300_1_5_120_0_0_0_60_0,0_180_3_5_0_0_60_0_0_60'
"$tool" solve "$day24" --max-states 50000000 --max-memory 16 >"$dir/out" 2>&1
has "gave up at the budget of 16 MiB of memory"
run 2 solve "$day24" --max-memory 8
run 1 solve '0,0_0_0_0_250_0_0_0_0_0'
run 1 solve '0,0_0_0_0_120_0_0_0_0_0'
has "nothing to win"

run 0 deal --cells 0_0,2_0,1_1,3_1 --types 0,1 --count 2 --seed 7
dealt="$(head -n 1 "$dir/out")"
run 0 validate "$dealt"
run 0 deal --cells 0_0,2_0,1_1,3_1 --types 0,1 --count 2 --seed 7
has "$dealt"
# Five cakes' worth of one type cannot fit on two plates: refused, not looped.
run 2 deal --cells 0_0,1_1 --types 3 --count 5
has "could never finish"
run 2 deal --cells 0_0,0_0 --types 1 --count 1
run 2 deal --cells 9_9 --types 1 --count 1
run 2 deal --cells 0_0 --types 6 --count 1

if "$tool" render "$code" -o "$dir/board.png" --window 270x480 >"$dir/out" 2>&1; then
  if [ "$(head -c 4 "$dir/board.png" | od -An -c | tr -d ' ')" != "211PNG" ]; then
    echo "render wrote no PNG"
    fail=1
  fi
elif ! grep -qF "no SDL front end" "$dir/out"; then
  echo "render failed:"
  sed 's/^/  | /' "$dir/out"
  fail=1
fi
run 2 render "$code"

exit "$fail"
