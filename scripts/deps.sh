#!/usr/bin/env bash
# Installs what building, running and testing need (Debian bookworm). Run as root, or it
# uses sudo; does nothing when everything is there already.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev libgl-dev libxcb1-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev time
  pybind11-dev python3-dev python3-numpy python3-pil python3-pytest
  xvfb xauth openbox xdotool xclip x11-utils x11-apps xterm imagemagick fonts-dejavu-core fonts-dejavu-extra xfonts-base
  python3-gi gir1.2-gtk-3.0 python3-tk
  librsvg2-bin desktop-file-utils appstream bash-completion man-db dpkg-dev lintian
  # the headless Wayland desktop of scripts/wayland-session.sh and the portal tests
  sway xwayland xdg-desktop-portal xdg-desktop-portal-wlr grim pipewire dbus libglib2.0-bin
  python3-gi util-linux x11-xkb-utils xkb-data x11-xserver-utils qt6-wayland
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
