#!/usr/bin/env bash
# Runs one runner script and checks its output.
#   #> args: ...        options for dulcora-sim (a data folder is made when it has --data-dir @DIR)
#   #> expect: TEXT     this text appears in the output, in the order of the expect lines
#   #> absent: TEXT     this text never appears
#   #> exit: N          the exit status (0 when not given)
set -uo pipefail
sim="$1"
script="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args="$(sed -n 's/^#> args: //p' "$script" | head -n 1)"
args="${args//@DIR/$dir}"
want_exit="$(sed -n 's/^#> exit: //p' "$script" | head -n 1)"
want_exit="${want_exit:-0}"
# shellcheck disable=SC2086
eval "set -- $args"
"$sim" "$@" "$script" >"$dir/out.txt" 2>&1
status=$?
fail=0
if [ "$status" != "$want_exit" ]; then
  echo "exit status $status, expected $want_exit"
  fail=1
fi
# Expected texts must appear in order (two may share a line).
pos=1
while IFS= read -r want; do
  line=$(tail -n +"$pos" "$dir/out.txt" | grep -nF -m 1 -- "$want" | cut -d: -f1)
  if [ -z "$line" ]; then
    echo "missing (in order): $want"
    fail=1
  else
    pos=$((pos + line - 1))
  fi
done < <(sed -n 's/^#> expect: //p' "$script")
while IFS= read -r no; do
  if grep -qF -- "$no" "$dir/out.txt"; then
    echo "unexpected: $no"
    fail=1
  fi
done < <(sed -n 's/^#> absent: //p' "$script")
if [ "$fail" != 0 ]; then
  echo "---- output of $script"
  cat "$dir/out.txt"
  exit 1
fi
exit 0
