#!/usr/bin/env bash
# make web: the browser build in $1 (build/web): page, script, wasm, fonts,
# manifest, service worker. Offline once the Debian packages are in.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="$(mkdir -p "$1" && cd "$1" && pwd)"
JOBS="${JOBS:-4}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

bash "$ROOT/scripts/web/install-deps.sh"
PREFIX="$(JOBS="$JOBS" bash "$ROOT/scripts/web/build-libs.sh")"
CM="$OUT/../web-cmake"
emcmake cmake -S "$ROOT" -B "$CM" -DCMAKE_BUILD_TYPE=Release -DNC_WEB_PREFIX="$PREFIX" >/dev/null
cmake --build "$CM" -j "$JOBS" --target nitro-circuit nitro-circuit-node nc-web-icon

# Fonts: DejaVu Sans as it is, WenQuanYi cut to the characters the game writes.
FONTS="$CM/fonts"
mkdir -p "$FONTS"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$FONTS/"
/usr/bin/python3 "$ROOT/scripts/web/chinese-glyphs.py" "$ROOT/src" >"$CM/chinese.txt"
/usr/bin/python3 -m fontTools.subset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc --font-number=0 \
  --text-file="$CM/chinese.txt" --output-file="$FONTS/wqy-microhei.ttf" --no-hinting --desubroutinize \
  --layout-features='*' --name-IDs='*'

rm -rf "$OUT"
mkdir -p "$OUT"
cp "$CM/nitro-circuit.js" "$CM/nitro-circuit.wasm" "$OUT/"
cp -r "$FONTS" "$OUT/fonts"
cp "$ROOT/web/"*.html "$ROOT/web/"*.js "$ROOT/web/"*.css "$OUT/"
node --no-experimental-fetch "$CM/nc-web-icon.js" "$OUT"
node "$ROOT/web/tools/make-manifest.js" "$OUT"
echo "Built the browser build in $OUT"
