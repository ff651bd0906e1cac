#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, and
# only those that are missing: nothing already installed is upgraded. As root
# it runs apt-get quietly, keeps the package manager's whole output in a log
# (build/setup-apt.log, or $DULCORA_BUILD_DIR/setup-apt.log) and prints one
# line; on failure it names the log and shows its last lines. Not as root it
# prints the exact command and fails.
set -euo pipefail

# One package a word; add new ones anywhere in the list.
packages=(
  g++ clang clang-14 libclang-rt-14-dev cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-wqy-microhei fontconfig
  xvfb xauth xdotool imagemagick time
  gettext desktop-file-utils appstream lintian dpkg-dev file openbox
  emscripten nodejs chromium-headless-shell chromium-common
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends --no-upgrade ${missing[*]}" >&2
  exit 1
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
logdir="${DULCORA_BUILD_DIR:-$root/build}"
mkdir -p "$logdir" 2>/dev/null || logdir="${TMPDIR:-/tmp}"
log="$logdir/setup-apt.log"
export DEBIAN_FRONTEND=noninteractive
: >"$log"

install() {
  apt-get install -y -q --no-install-recommends --no-upgrade "${missing[@]}" >>"$log" 2>&1
}

# Known package lists are tried first; they are fetched only when needed.
if ! install; then
  if ! { apt-get update -q >>"$log" 2>&1 && install; }; then
    echo "setup: installing ${missing[*]} failed; the package manager's output is in $log" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
fi
echo "setup: installed ${#missing[@]} missing package(s): ${missing[*]} (log: $log)"
