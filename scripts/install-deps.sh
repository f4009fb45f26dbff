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
  x11-common  # /usr/share/X11/rgb.txt: the X11 colour names built into the program
  xvfb xdotool x11-utils x11-xserver-utils imagemagick python3
  desktop-file-utils libxml2-utils librsvg2-bin dpkg-dev file groff-base
  lintian  # the Debian package's checks
  clang libclang-rt-14-dev
  shellcheck clang-format  # the shellcheck test, scripts/format.sh
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  xscreensaver mate-screensaver dbus-daemon libglib2.0-bin procps xfwm4 openbox tint2
  xscreensaver-data xscreensaver-data-extra libxdamage1  # bench/saver_figures.py --pair
  libwayland-dev wayland-protocols libxkbcommon-dev  # the Wayland backend
  qt6-wayland  # the dialog and the message boxes on Wayland
  sway grim wtype swayidle xwayland  # the Wayland tests: a headless sway, its screenshots and keys
  g++-mingw-w64-i686-posix nsis  # the 32-bit nupe.scr, the Windows installer
  wine32:i386  # Wine's 32-bit side, which runs the (32-bit) installer; Debian's i386 architecture
  xserver-xephyr  # the Windows saver on two monitors: Xephyr's Xinerama screens, which Wine lists
  locales  # localedef's sources: the tests make ja_JP.UTF-8 and en_US.UTF-8 for themselves
)
# wine32 comes from Debian's i386 architecture, which dpkg must know first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding Debian's i386 architecture (for wine32)"
  if [ "$(id -u)" = 0 ]; then dpkg --add-architecture i386; else sudo dpkg --add-architecture i386; fi
fi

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
