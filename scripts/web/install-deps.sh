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

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
# Some machines bring their own Node; only a machine without one gets Debian's.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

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
