#!/usr/bin/env bash
# Installs the Debian packages the browser build and its tests need:
# Debian's emscripten, Chromium (the tests drive it headless), fonttools (cuts
# the bundled fonts down) and Node with npm (puppeteer-core comes from npm).
# Does nothing when they are all present.
set -euo pipefail

PACKAGES=(
  emscripten cmake make python3 python3-fonttools
  chromium
  fonts-wqy-microhei fonts-dejavu-core
  nlohmann-json3-dev libglm-dev
  dpkg-dev
)

# Some machines bring their own Node; only a machine without one gets Debian's.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  PACKAGES+=(nodejs npm)
fi
source "$(dirname "$0")/../apt-install.sh"
apt_install "${PACKAGES[@]}"
