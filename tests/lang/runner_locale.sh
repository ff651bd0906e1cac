#!/usr/bin/env bash
# The runner and the level tool speak English unless asked, whatever the
# machine's locale: a script prints byte for byte the same under a Chinese
# locale as under C, and only --lang zh_CN turns the hint's line Chinese.
#
#   tests/lang/runner_locale.sh SIM LEVEL_TOOL SCRIPT
set -euo pipefail
sim="$(readlink -f "$1")"
tool="$(readlink -f "$2")"
script="$(readlink -f "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "runner_locale: $*" >&2; exit 1; }
code='0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0'
chinese=(env LANGUAGE=zh_CN LC_ALL=zh_CN.UTF-8 LC_MESSAGES=zh_CN.UTF-8 LANG=zh_CN.UTF-8)
plain=(env -u LANGUAGE -u LC_MESSAGES LC_ALL=C LANG=C)

run() { (cd "$work" && "$@" 2>&1); }
run "${plain[@]}" "$sim" --level "$code" "$script" >"$work/c.txt"
run "${chinese[@]}" "$sim" --level "$code" "$script" >"$work/zh-locale.txt"
cmp -s "$work/c.txt" "$work/zh-locale.txt" || { diff "$work/c.txt" "$work/zh-locale.txt" >&2; fail "a Chinese locale changed what the runner prints"; }
grep -q '^log: hint: move the cake on (1, 1) to ' "$work/c.txt" || fail "no English hint line: $(cat "$work/c.txt")"

run "${plain[@]}" "$sim" --lang zh_CN --level "$code" "$script" >"$work/zh.txt"
grep -q '^log: hint: 把 (1, 1) 上的蛋糕移到 ' "$work/zh.txt" || fail "--lang zh_CN gave no Chinese hint line: $(grep hint "$work/zh.txt")"

for lang in zh_CN en; do
  run "${chinese[@]}" "$tool" --help >"$work/help-locale.txt"
  run "${plain[@]}" "$tool" --help >"$work/help-c.txt"
  cmp -s "$work/help-c.txt" "$work/help-locale.txt" || fail "a Chinese locale changed the level tool's help"
  run "${plain[@]}" "$tool" --lang "$lang" --help >"$work/help-$lang.txt"
done
grep -q '打印本帮助信息并退出' "$work/help-zh_CN.txt" || fail "--lang zh_CN gave no Chinese help"
cmp -s "$work/help-en.txt" "$work/help-c.txt" || fail "--lang en is not the help as written"
if run "${plain[@]}" "$sim" --lang fr --level "$code" "$script" >"$work/fr.txt"; then fail "--lang fr was taken"; fi
grep -q 'the game speaks en and zh_CN, not "fr"' "$work/fr.txt" || fail "--lang fr: $(cat "$work/fr.txt")"
echo "runner_locale: English under any locale; Chinese only with --lang zh_CN"
