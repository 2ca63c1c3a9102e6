#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Does nothing when they are all present.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config git
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libgl-dev
  libbullet-dev librecast-dev
  libssl-dev openssl
  # The browser build's AES (mbedtls), tested here against the same known answers.
  libmbedtls-dev
  nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev fontconfig libpng-dev
  fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth
  # A small window manager: the window tests also run under one.
  openbox
  # make test-sanitize: the AddressSanitizer and UndefinedBehaviorSanitizer
  # run-time libraries of the compiler.
  libasan8 libubsan1
  # The save-file tests: flock, setpriv.
  util-linux
  # The include-direction check and the sound figures.
  python3
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
