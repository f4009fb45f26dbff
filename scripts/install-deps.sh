#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Nupe
# need, and only those that are missing. Safe to run again and again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libx11-dev libxext-dev libxss-dev libxrandr-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  fonts-ipafont-gothic
  xvfb xdotool x11-utils x11-xserver-utils imagemagick python3
  desktop-file-utils libxml2-utils librsvg2-bin dpkg-dev file groff-base
  clang libclang-rt-14-dev
  shellcheck clang-format  # the shellcheck test, scripts/format.sh
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  xscreensaver mate-screensaver dbus-daemon libglib2.0-bin procps xfwm4 openbox tint2
  xscreensaver-data xscreensaver-data-extra libxdamage1  # bench/saver_figures.py --pair
  libwayland-dev wayland-protocols libxkbcommon-dev  # the Wayland backend
  qt6-wayland  # the dialog and the message boxes on Wayland
  sway grim wtype swayidle xwayland  # the Wayland tests: a headless sway, its screenshots and keys
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" != 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
