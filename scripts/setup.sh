#!/usr/bin/env bash
# Installs every Debian package Brodelle needs to build, test and run.
# Idempotent: when everything is present it returns after one dpkg query. On a distribution
# without apt and dpkg it names what to install (by Debian's names) and goes on: CMake then says
# what it still misses.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins libqt6printsupport6 fonts-dejavu-core
  libboost-context-dev
  libegl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri libglu1-mesa-dev
  libpng-dev libglib2.0-dev
  xvfb xauth xdotool imagemagick x11-apps x11-utils openbox
  weston qt6-wayland
  dbus
  gvfs gvfs-fuse gvfs-backends
  libcairo2-dev libpoppler-glib-dev libpoppler-cpp-dev libfontconfig-dev libfreetype-dev
  qpdf
  adwaita-icon-theme fonts-inter-variable qt6-svg-dev
  libplist-dev shared-mime-info desktop-file-utils libgdk-pixbuf2.0-bin libglib2.0-bin
  clang libclang-rt-dev lld
  fuse3 libfuse3-dev
)
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "setup.sh: no apt or dpkg here, so nothing is installed. Brodelle needs the equivalents of" \
       "these Debian packages: ${packages[*]}" >&2
  exit 0
fi
# Newer releases split packages out of the ones above: Adwaita 46 moved its full-colour icons
# (dialog-information among them) to a legacy theme that it inherits.
# The format and tidy checks run one version, Debian 12's, whose output they were settled with;
# a newer release (scripts/newer_qt.sh) builds and tests without them.
for p in adwaita-icon-theme-legacy clang-format-14 clang-tidy-14; do
  if [[ -n $(apt-cache policy "$p" 2>/dev/null) ]]; then packages+=("$p"); fi
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
