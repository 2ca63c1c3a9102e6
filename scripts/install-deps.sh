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

source "$(dirname "$0")/apt-install.sh"
apt_install "${PACKAGES[@]}"
