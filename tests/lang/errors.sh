#!/usr/bin/env bash
# The three programs' own errors, CLI11's and the runner's script errors come
# from the catalogue: each case fails the same way (same exit status) in English
# and in Chinese, with its English text under --lang en and its Chinese one
# under --lang zh_CN.
#
#   tests/lang/errors.sh GAME SIM LEVEL_TOOL
set -uo pipefail
game="$(readlink -f "$1")"
sim="$(readlink -f "$2")"
tool="$(readlink -f "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
code='0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0'
echo 'tap 9 9' >"$work/off-board.sim"
printf 'wait 0.1\ntap 1\n' >"$work/arguments.sim"
# No display for the game, whatever the machine has.
plain=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u LANGUAGE LC_ALL=C LANG=C)
# The data folder is held as a running copy of the game holds it.
held=(flock "$work/data")

# program | arguments (word-split) | English text | Chinese text
cases=(
  "sim|--bogus|The following argument was not expected: --bogus|不认识这个参数：--bogus"
  "sim|--cursor 9 --level 0|--cursor: Value 9 not in range 0 to 8|--cursor：值 9 不在 0 到 8 的范围内"
  "sim|--seed abc --level 0|Could not convert: --seed = abc|无法读取：--seed = abc"
  "sim|--fps 0 --level 0|--fps: expected frames per second from 1 to 1000, got 0|应为每秒 1 到 1000 帧"
  "sim|--window 3x3 --level 0|expected WxH with sizes from 16 to 8192, got \"3x3\"|宽x高"
  "sim||give --level CODE or --data-dir DIR|--level"
  "sim|--data-dir $work/data $work|the script \"$work\" is not a file|脚本 \"$work\" 不是文件"
  "sim|--data-dir $work/data $work/none|cannot read script \"$work/none\"|\"$work/none\""
  "sim|--level $code $work/off-board.sim|off-board.sim:1: cell (9, 9) is not on the board|off-board.sim:1: 格子 (9, 9) 不在棋盘上"
  "sim|--level $code $work/arguments.sim|arguments.sim:2: \"tap\" takes 2 arguments|arguments.sim:2: \"tap\" 需要 2 个参数"
  "held-sim|--data-dir $work/data|is in use by another copy of the game; give --read-only to play on it without saving|正被另一个游戏副本使用；加上 --read-only"
  "held-game|--data-dir $work/data|is in use by another copy of the game; close it first, or give another --data-dir|正被另一个游戏副本使用；请先关闭它"
  "game|--data-dir $work/data|no display to open the game window on (no X11 or Wayland display was found).|没有可以打开游戏窗口的显示（没有找到 X11 或 Wayland 显示）。"
  "game|--data-dir $work/data --window 10x10|expected WxH with sizes from 64 to 8192|宽x高"
  "level||A subcommand is required|必须给出一个子命令"
  "level|show|CODE is required|必须给出 CODE"
  "level|deal --cells 0_0 --types 0,1 --count 5|5 deals of 360 degrees cannot fit on 1 plate with 2 pie types|5 份 360 度的切块无法放进 1 个盘子（只有 2 种派"
  "level|deal --cells 9_9 --types 0 --count 1|9_9 is off the board (x 0 to 3, y 0 to 5)|9_9 不在棋盘上（x 为 0 到 3，y 为 0 到 5）"
  "level|deal --cells 0_0 --types 7 --count 1|\"7\" is not a pie type from 0 to 5|\"7\" 不是 0 到 5 之间的派种类"
)
fail=0
for c in "${cases[@]}"; do
  IFS='|' read -r program args english chinese <<<"$c"
  case "$program" in
    sim) cmd=("$sim") ;;
    game) cmd=("$game") ;;
    level) cmd=("$tool") ;;
    held-sim) cmd=("${held[@]}" "$sim") ;;
    held-game) cmd=("${held[@]}" "$game") ;;
  esac
  # shellcheck disable=SC2206
  words=($args)
  for lang in en zh_CN; do
    (cd "$work" && "${plain[@]}" "${cmd[@]}" --lang "$lang" "${words[@]}" </dev/null >"$work/$lang.txt" 2>&1)
    echo $? >"$work/$lang.status"
  done
  want_en="$english" want_zh="$chinese"
  if ! grep -qF -- "$want_en" "$work/en.txt"; then
    echo "errors: $program $args: no \"$want_en\" in English: $(cat "$work/en.txt")"; fail=1
  fi
  if ! grep -qF -- "$want_zh" "$work/zh_CN.txt"; then
    echo "errors: $program $args: no \"$want_zh\" in Chinese: $(cat "$work/zh_CN.txt")"; fail=1
  fi
  if [ "$(cat "$work/en.status")" = 0 ] || ! cmp -s "$work/en.status" "$work/zh_CN.status"; then
    echo "errors: $program $args: exit $(cat "$work/en.status") in English, $(cat "$work/zh_CN.status") in Chinese"; fail=1
  fi
done
[ "$fail" = 0 ] && echo "errors: ${#cases[@]} errors in English and in Chinese"
exit "$fail"
