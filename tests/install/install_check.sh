#!/usr/bin/env bash
# The game installed as a desktop game: `cmake --install` into a throw-away
# prefix (through DESTDIR) lays out the programs, the menu entry, the icon
# theme's icons, the software centre's description and the manual pages, and
# the menu entry and the description pass their validators; then the Debian
# package (scripts/package.sh) unpacked into a clean folder root runs from
# there: `dulcora --help`, and a headless `dulcora-sim` day won from start
# to save file; the installed programs find the Chinese catalogue beside
# them. lintian reports no error on the package; what it does report is
# printed.
#
#   tests/install/install_check.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fail() { echo "install_check: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli lintian dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/setup.sh installs it)"
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
id=org.dulcora.Dulcora

# 1. From the build, into PREFIX under DESTDIR.
prefix=/opt/dulcora-test
DESTDIR="$work/dest" cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
p="$work/dest$prefix"
expected=(bin/dulcora bin/dulcora-sim bin/dulcora-level
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  share/man/man6/dulcora.6.gz share/man/man6/dulcora-sim.6.gz share/man/man6/dulcora-level.6.gz
  share/dulcora/screenshots/level.png share/dulcora/screenshots/menu.png)
for size in 16 22 24 32 48 64 128 256 512; do expected+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
for f in "${expected[@]}"; do [ -s "$p/$f" ] || fail "the install has no $f"; done
for size in 16 48 512; do
  got="$(identify -format '%wx%h' "$p/share/icons/hicolor/${size}x$size/apps/$id.png")"
  [ "$got" = "${size}x$size" ] || fail "the ${size}px icon is $got"
done
grep -q '<path fill="#' "$p/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon draws nothing"
desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop-file-validate refused the menu entry"
grep -qx 'Categories=Game;LogicGame;' "$p/share/applications/$id.desktop" || fail "the menu entry is not in Game;LogicGame"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate refused the metainfo"; }
for page in dulcora dulcora-sim dulcora-level; do
  LC_ALL=C.UTF-8 man --warnings -l "$p/share/man/man6/$page.6.gz" >/dev/null 2>"$work/man.log"
  [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "the manual page of $page has warnings"; }
done

# Day 1 of a new player in the headless runner, to the save file's win.
day1() {
  local sim="$1" data="$2"
  printf 'wait 0.2\ntap 1 1\ntap 1 3\nwait 4\nscreen\n' | "$sim" --data-dir "$data" >"$work/day1.log" 2>&1 ||
    { cat "$work/day1.log"; fail "$sim did not run"; }
  [ "$(sed -n 6p "$data/dulcora_v2.txt")" = 1 ] || { cat "$work/day1.log"; fail "$sim did not win day 1"; }
}
day1 "$p/bin/dulcora-sim" "$work/player1"

# The catalogues are found from where the programs are.
chinese() {
  "$1" --lang zh_CN --help >"$work/zh.txt" 2>&1 || { cat "$work/zh.txt"; fail "$1 --lang zh_CN --help failed"; }
  grep -q '打印本帮助信息并退出' "$work/zh.txt" || { cat "$work/zh.txt"; fail "$1 found no Chinese catalogue"; }
}
[ -s "$p/share/locale/zh_CN/LC_MESSAGES/dulcora.mo" ] || fail "the install has no Chinese catalogue"
chinese "$p/bin/dulcora-level"

# 2. The Debian package, unpacked into a clean root.
deb="$(DULCORA_BUILD_DIR="$build" "$root/scripts/package.sh" "$work/package")" || fail "scripts/package.sh failed"
[ -f "$deb" ] || fail "scripts/package.sh wrote no package"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
dpkg-deb -x "$deb" "$work/root"
r="$work/root/usr"
[ -x "$r/games/dulcora" ] && [ -x "$r/games/dulcora-sim" ] && [ -x "$r/games/dulcora-level" ] ||
  fail "the package does not hold the three programs in /usr/games"
env -u DISPLAY -u WAYLAND_DISPLAY "$r/games/dulcora" --help >"$work/help.txt" || fail "dulcora --help failed from the package"
grep -q -- '--data-dir' "$work/help.txt" || fail "dulcora --help from the package lists no options"
day1 "$r/games/dulcora-sim" "$work/player2"
chinese "$r/games/dulcora"
"$r/games/dulcora-level" validate --campaign >/dev/null || fail "dulcora-level from the package did not run"

lintian "$deb" >"$work/lintian.txt" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.txt" || true
if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi
echo "install_check: installed, validated, packaged ($(basename "$deb")) and run from the package"
