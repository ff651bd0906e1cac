#!/usr/bin/env bash
# Every level of the built-in table is won in the real game along the solver's
# line: "campaign: N of N levels won", whatever N the table holds.
#
#   tests/tools/campaign_winnable.sh LEVEL
set -uo pipefail
out="$("$1" campaign --max-states 300000 2>&1)"
status=$?
if [ "$status" = 0 ] && grep -qE '^campaign: ([0-9]+) of \1 levels won' <<<"$out"; then
  grep '^campaign: ' <<<"$out"
  exit 0
fi
echo "exit status $status; not every level was won:"
echo "$out"
exit 1
