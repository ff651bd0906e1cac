#!/usr/bin/env bash
# Builds a Debian package of the game from its install:
#
#   scripts/package.sh [OUT_DIR]      (default build/package/)
#
# installs the build into a staging root under /usr (programs stripped, and
# in /usr/games as Debian keeps games),
# adds the package's changelog and control data, and writes
# OUT_DIR/dulcora_<version>_<arch>.deb; prints its path. Depends lists the
# Debian packages of the libraries the programs link, as dpkg-shlibdeps finds
# them, and SDL_image, which the game opens when it first reads or writes a
# picture file; a CJK font and fontconfig are recommended (the day label
# starts with "天").
# DULCORA_BUILD_DIR picks the build folder, DULCORA_MAINTAINER the
# maintainer written into the package.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DULCORA_BUILD_DIR:-$root/build}"
out="${1:-$build/package}"
maintainer="${DULCORA_MAINTAINER:-The Dulcora developers <dulcora@example.org>}"
for tool in dpkg-deb dpkg-shlibdeps gzip strip; do
  command -v "$tool" >/dev/null || { echo "package: $tool is needed (scripts/setup.sh installs it)" >&2; exit 2; }
done
[ -x "$build/app/dulcora" ] || "$root/scripts/build.sh"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || { echo "package: no project version in $build/CMakeCache.txt" >&2; exit 2; }
arch="$(dpkg --print-architecture)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
pkg="$stage/root"

DESTDIR="$pkg" cmake --install "$build" --prefix /usr --strip >"$stage/install.log" ||
  { cat "$stage/install.log" >&2; exit 1; }
# Debian keeps games' programs in /usr/games; the game still finds /usr/share beside it.
mkdir -p "$pkg/usr/games"
mv "$pkg"/usr/bin/* "$pkg/usr/games/"
rmdir "$pkg/usr/bin"
# What install's strip leaves that no one reads.
strip --remove-section=.comment --remove-section=.note "$pkg"/usr/games/*

# A native package's change log, in the Debian format, compressed as policy asks.
doc="$pkg/usr/share/doc/dulcora"
mkdir -p "$doc"
{
  echo "dulcora ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version: installs with its menu entry, icons, manual pages and"
  echo "    software-centre description; keyboard play; full screen."
  echo
  echo " -- $maintainer  $(date -R -u -d @"$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)")"
} >"$stage/changelog"
gzip -9n <"$stage/changelog" >"$doc/changelog.gz"

# Depends: the packages of the shared libraries the programs link.
mkdir -p "$stage/shlibs/debian"
printf 'Source: dulcora\n\nPackage: dulcora\nArchitecture: any\n' >"$stage/shlibs/debian/control"
depends="$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$pkg"/usr/games/* 2>"$stage/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p')" ||
  { cat "$stage/shlibdeps.log" >&2; exit 1; }
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; cat "$stage/shlibdeps.log" >&2; exit 1; }
# Opened when first needed, so dpkg-shlibdeps cannot see them: SDL_image (captures,
# shots and picture files) is needed; fontconfig only finds a font when none of the
# known font files is installed.
late_package() {
  local file
  file="$(/sbin/ldconfig -p | awk -v so="$1" '$1 == so { print $NF; exit }')"
  [ -n "$file" ] && dpkg -S "$(readlink -f "$file")" 2>/dev/null | head -n1 | cut -d: -f1
}
image_pkg="$(late_package libSDL2_image-2.0.so.0)"
[ -n "$image_pkg" ] || { echo "package: the package of libSDL2_image-2.0.so.0 is not installed" >&2; exit 1; }
depends="$depends, $image_pkg"
fontconfig_pkg="$(late_package libfontconfig.so.1)"
recommends="fonts-wqy-microhei | fonts-noto-cjk${fontconfig_pkg:+, $fontconfig_pkg}"

find "$pkg" -type d -exec chmod 0755 {} +
find "$pkg" -type f -exec chmod 0644 {} +
chmod 0755 "$pkg"/usr/games/*
mkdir -p "$pkg/DEBIAN"
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: dulcora
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
Depends: $depends
Recommends: $recommends
Section: games
Priority: optional
Description: cake-merging puzzle game
 Send cakes across a small board of plates: a cake travels to a free cell
 and shares slices with its neighbours, slices of one pie flowing together.
 Serve every customer a whole cake of the pie they ordered to finish the day.
 .
 The package holds the game (dulcora), a headless runner that plays scripted
 sessions without a display (dulcora-sim) and the level authors' tool
 (dulcora-level).
CONTROL
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$pkg/DEBIAN/md5sums"
chmod 0644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

mkdir -p "$out"
deb="$(cd "$out" && pwd)/dulcora_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
