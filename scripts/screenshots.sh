#!/usr/bin/env bash
# Pictures of the game's screens, drawn off-screen by the headless runner (no display needed):
#   scripts/screenshots.sh OUT_DIR
# writes level_rest.png, level_greeting.png, level_merge.png and menu_after_win.png into OUT_DIR
# (at DULCORA_WINDOW, 1080x1920 unless set), then the level screen at the window shapes players
# have as level_WxH.png, and the first customer coming in by the door as level_walking_in_WxH.png.
# Builds first when the runner is missing; DULCORA_BUILD_DIR picks the build folder.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
[ -x "$build/app/dulcora-sim" ] || "$root/scripts/build.sh"
sim="$(cd "$build" && pwd)/app/dulcora-sim"
mkdir -p "$1"
out="$(cd "$1" && pwd)"
size="${DULCORA_WINDOW:-1080x1920}"

# The tenth day of the campaign: ten cakes, enough for a merge and a queue.
level="0,0_120_0_0_0_0_120_0_0_0,0_0_2_0_60_0_120_0_0_0,0_-120_1_1_0_120_0_0_0_0,0_-60_3_2_0_0_180_0_0_0,0_300_0_3_120_60_0_0_0_0,0_180_2_3_0_0_120_0_0_0,0_60_1_4_0_120_60_0_0_0,0_240_3_4_120_0_0_0_0_0,0_120_0_5_0_0_120_0_0_0,0_0_2_5_60_60_0_0_0_0"
(cd "$out" && "$sim" --window "$size" --seed 7 --level "$level" "$root/tests/sim/screenshots_level.shots") | grep '^shot: '

# Tall, phone, landscape and very tall windows.
for shape in 720x1280 1080x1920 1920x1080 1080x2520; do
  tmp="$(mktemp -d)"
  (cd "$tmp" && "$sim" --window "$shape" --seed 7 --level "$level" "$root/tests/sim/screenshots_sizes.shots") >/dev/null
  mv "$tmp/level.png" "$out/level_$shape.png"
  mv "$tmp/level_walking_in.png" "$out/level_walking_in_$shape.png"
  rm -rf "$tmp"
  echo "shot: level_$shape.png"
  echo "shot: level_walking_in_$shape.png"
done

player="$(mktemp -d)"
trap 'rm -rf "$player"' EXIT
(cd "$out" && "$sim" --window "$size" --data-dir "$player" "$root/tests/sim/screenshots_menu.shots") | grep '^shot: '
