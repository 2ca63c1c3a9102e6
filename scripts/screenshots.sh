#!/usr/bin/env bash
# The screenshot gallery by which looks are judged: PNGs of a built game in an
# 800 x 480 window under Xvfb with software OpenGL (what the budgets assume).
#   races     every city at "Simple" and "Beautiful": during the countdown
#             flight and in the chase view a few seconds after the start;
#             the chase once more in white paint (the default is black)
#   menus     every menu scene in English and Chinese
#   showroom  several cars, each in several paints
#   speed     one race in Nevada caught every 4 s from the start, from a
#             crawl to flat out, so the pictures show how speed reads
#   contact   the moments around the player's first knock in Tokyo: the frame
#             is found by a headless run of the same race (the same seed and
#             frame time give the same race in a window and without)
# Every picture starts from a fresh profile, seed 1 and a fixed game time per
# frame, so the same build gives the same gallery. An index.html shows them
# all on one page.
#
# Usage: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]  (default build/release, build/screenshots)
# Environment: ONLY=races|menus|showroom|speed|contact to make one part.
set -uo pipefail

BUILD_DIR=${1:-build/release}
OUT=${2:-build/screenshots}
GAME="$BUILD_DIR/nitro-circuit"
ONLY=${ONLY:-}

if [ ! -x "$GAME" ]; then
    echo "screenshots: $GAME not found; build first (make release)" >&2
    exit 1
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "screenshots: xvfb-run not installed (apt-get install xvfb xauth)" >&2
    exit 1
fi

mkdir -p "$OUT"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/nc-screenshots.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

STEP=0.0333333 # 30 frames a game second
COUNTDOWN_FRAMES=75 # 2.5 s into the 7.5 s countdown flight
CHASE_FRAMES=330    # 3.5 s after the start
MENU_FRAMES=45
CITIES=(tokyo hanoi newyork nevada china paris)
MENUS=(Splash MainMenu CareerMod QuickRace Buy Showroom Setting Achievement)
SHOWROOM_CARS=(0 3 5 9)
SHOWROOM_PAINTS=(9 0 6 8) # black, white, red, blue
SPEED_MAP=3
SPEED_FRAMES=(270 390 510 630 750 870)
CONTACT_MAP=0
CONTACT_AFTER=(-1 1 4 7 13) # frames from the knock

made=0
failed=0
# shot NAME ARGS...: one picture, OUT/NAME.png.
shot() {
    local name=$1
    shift
    local log="$scratch/$name.log"
    rm -f "$scratch/prefs.json"
    if LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe xvfb-run -a -s "-screen 0 1024x768x24" \
        "$GAME" --prefs "$scratch/prefs.json" --seed 1 --step "$STEP" --screenshot "$OUT/$name.png" \
        "$@" >"$log" 2>&1 && [ -s "$OUT/$name.png" ]; then
        made=$((made + 1))
        echo "  $name.png"
    else
        failed=$((failed + 1))
        echo "  $name.png FAILED:" >&2
        tail -n 3 "$log" >&2
    fi
}

if [ -z "$ONLY" ] || [ "$ONLY" = races ]; then
    echo "== Races"
    for map in 0 1 2 3 4 5; do
        for quality in Simple Beautiful; do
            q=$(echo "$quality" | tr '[:upper:]' '[:lower:]')
            shot "race-$map-${CITIES[$map]}-$q-countdown" --map "$map" --quality "$quality" --autopilot \
                --frames "$COUNTDOWN_FRAMES"
            shot "race-$map-${CITIES[$map]}-$q-chase" --map "$map" --quality "$quality" --autopilot \
                --frames "$CHASE_FRAMES"
        done
        shot "race-$map-${CITIES[$map]}-simple-chase-white" --map "$map" --quality Simple --autopilot \
            --paint 0 --frames "$CHASE_FRAMES"
    done
fi

if [ -z "$ONLY" ] || [ "$ONLY" = menus ]; then
    echo "== Menus"
    for scene in "${MENUS[@]}"; do
        for lang in en zh; do
            shot "menu-$scene-$lang" --scene "$scene" --lang "$lang" --frames "$MENU_FRAMES"
        done
    done
fi

if [ -z "$ONLY" ] || [ "$ONLY" = showroom ]; then
    echo "== Showroom"
    for car in "${SHOWROOM_CARS[@]}"; do
        for paint in "${SHOWROOM_PAINTS[@]}"; do
            shot "showroom-car$car-paint$paint" --scene Showroom --car "$car" --paint "$paint" --lang en \
                --frames "$MENU_FRAMES"
        done
    done
fi

if [ -z "$ONLY" ] || [ "$ONLY" = speed ]; then
    echo "== Speed"
    for f in "${SPEED_FRAMES[@]}"; do
        shot "speed-$SPEED_MAP-${CITIES[$SPEED_MAP]}-frame$f" --map "$SPEED_MAP" --quality Simple --autopilot \
            --frames "$f"
    done
fi

if [ -z "$ONLY" ] || [ "$ONLY" = contact ]; then
    echo "== Contact"
    rm -f "$scratch/prefs.json"
    knock=$(NC_LOG=debug "$GAME" --headless --prefs "$scratch/prefs.json" --seed 1 --step "$STEP" \
        --map "$CONTACT_MAP" --autopilot --frames 3000 2>&1 | sed -n 's/.*Knock at .* in frame \([0-9]*\).*/\1/p' |
        head -n 1)
    if [ -z "$knock" ]; then
        failed=$((failed + 1))
        echo "  contact: no knock in the first 3000 frames" >&2
    else
        for d in "${CONTACT_AFTER[@]}"; do
            f=$((knock + d))
            shot "contact-$CONTACT_MAP-${CITIES[$CONTACT_MAP]}-knock$(printf '%+d' "$d")" --map "$CONTACT_MAP" \
                --quality Simple --autopilot --frames "$f"
        done
    fi
fi

{
    echo "<!doctype html><meta charset=utf-8><title>Nitro Circuit gallery</title>"
    echo "<style>body{background:#222;color:#ddd;font:14px sans-serif}figure{display:inline-block;margin:6px}"
    echo "img{width:400px;height:240px}</style>"
    for f in "$OUT"/*.png; do
        [ -e "$f" ] || continue
        b=$(basename "$f")
        echo "<figure><img src=\"$b\" alt=\"$b\"><figcaption>${b%.png}</figcaption></figure>"
    done
} >"$OUT/index.html"

echo "$made pictures in $OUT (index.html shows them all)"
[ "$failed" = 0 ] || {
    echo "$failed pictures failed" >&2
    exit 1
}
