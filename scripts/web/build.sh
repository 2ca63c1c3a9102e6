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

# Fonts, cut down at build time: DejaVu Sans to the Latin alphabets,
# punctuation and symbols (and whatever else the sources write), WenQuanYi
# to the characters of the game's Chinese texts.
FONTS="$CM/fonts"
mkdir -p "$FONTS"
/usr/bin/python3 "$ROOT/scripts/web/chinese-glyphs.py" "$ROOT/src" >"$CM/glyphs.txt"
subset() {
  /usr/bin/python3 -m fontTools.subset "$1" --output-file="$2" --text-file="$CM/glyphs.txt" \
    --layout-features='*' --name-IDs='*' --notdef-outline "${@:3}" 2>/dev/null
}
LATIN="U+0020-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-218F,U+2190-21FF,U+2200-22FF,U+2300-23FF,U+25A0-25FF,U+2600-26FF,U+2700-27BF"
for face in DejaVuSans DejaVuSans-Bold; do
  subset "/usr/share/fonts/truetype/dejavu/$face.ttf" "$FONTS/$face.ttf" --unicodes="$LATIN"
done
subset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$FONTS/wqy-microhei.ttf" --font-number=0 --no-hinting \
  --desubroutinize

rm -rf "$OUT"
mkdir -p "$OUT"
cp "$CM/nitro-circuit.js" "$CM/nitro-circuit.wasm" "$OUT/"
cp -r "$FONTS" "$OUT/fonts"
cp "$ROOT/web/"*.html "$ROOT/web/"*.js "$ROOT/web/"*.css "$OUT/"
node --no-experimental-fetch "$CM/nc-web-icon.js" "$OUT"
node "$ROOT/web/tools/make-manifest.js" "$OUT"
echo "Built the browser build in $OUT"
