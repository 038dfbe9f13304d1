#!/usr/bin/env bash
# Installs every Debian package Velmora needs to build, test and run. Idempotent: when all is
# there it prints nothing and touches nothing.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webchannel-dev qt6-multimedia-dev
  qt6-image-formats-plugins
  # the locator's map page: Leaflet, copied into the program's resources at build time
  libjs-leaflet
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libvips-dev libvips-tools libexiv2-dev libturbojpeg0-dev libjpeg62-turbo-dev libjpeg-turbo-progs libraw-dev
  libgtest-dev libssl-dev libimage-exiftool-perl imagemagick
  xvfb xauth fonts-dejavu-core fonts-liberation2
  # the fun frame print test reads its PDF back with pdftoppm
  poppler-utils
  # make package (CPack runs dpkg-shlibdeps, which needs file) and its check (metainfo, pages)
  dpkg-dev file appstream groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js comes with the machine; Debian's older nodejs would replace it, so only fill a gap.
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
