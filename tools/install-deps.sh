#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-translations-l10n fonts-ipafont
  googletest libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils libxml2-dev perl python3
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool openbox
  dbus-daemon at-spi2-core python3-pyatspi
  dpkg-dev file desktop-file-utils appstream lintian man-db groff-base debootstrap
  emscripten chromium
)
# Node and npm may come from another source than Debian (whose npm conflicts
# with such a nodejs): ask for Debian's only where the commands are missing.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
