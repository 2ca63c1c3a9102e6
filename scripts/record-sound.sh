#!/usr/bin/env bash
# Records the game's sound as a player hears it and prints its figures.
# The game runs in a real window under Xvfb at its own real-time pace; SDL's
# disk audio driver writes the mix (stereo float, 44.1 kHz) to a file instead
# of a speaker. Recorded: the main menu, then a race with the autopilot.
# For each it prints peak, RMS, clipped samples, the difference of left and
# right and how soon the sound repeats; then the music clips' own loop
# lengths. Exits 1 when a recording clipped or could not be made.
#
# Usage: scripts/record-sound.sh [BUILD_DIR] [OUT_DIR]  (default build/release, build/sound)
# Environment: MENU_SECONDS (default 100), RACE_SECONDS (default 100), MAP (default 0).
set -uo pipefail

BUILD_DIR=${1:-build/release}
OUT=${2:-build/sound}
GAME="$BUILD_DIR/nitro-circuit"
FIGURES="$BUILD_DIR/tests/sound_figures"
MENU_SECONDS=${MENU_SECONDS:-100}
RACE_SECONDS=${RACE_SECONDS:-100}
MAP=${MAP:-0}

for tool in "$GAME" "$FIGURES"; do
    if [ ! -x "$tool" ]; then
        echo "record-sound: $tool not found; build first (make release)" >&2
        exit 1
    fi
done
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "record-sound: xvfb-run not installed (apt-get install xvfb xauth)" >&2
    exit 1
fi
mkdir -p "$OUT"

# record NAME SECONDS ARGS...: runs the game for SECONDS of real time with the
# disk driver writing to OUT/NAME.raw.
record() {
    local name=$1 seconds=$2
    shift 2
    rm -f "$OUT/$name.raw" "$OUT/$name-prefs.json"
    echo "record-sound: $name, ${seconds} s" >&2
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/$name.raw" \
        timeout -s INT -k 10 "$((seconds + 1))" \
        xvfb-run -a -s "-screen 0 1024x768x24" \
        "$GAME" --seed 1 --prefs "$OUT/$name-prefs.json" "$@" >"$OUT/$name.log" 2>&1
    if ! grep -q 'SDL driver "disk"' "$OUT/$name.log"; then
        echo "record-sound: the game did not play through the disk driver; see $OUT/$name.log" >&2
        return 1
    fi
    # The first second is the window and the scene coming up.
    if [ ! -s "$OUT/$name.raw" ]; then
        echo "record-sound: nothing was recorded for $name" >&2
        return 1
    fi
}

status=0
record menu "$MENU_SECONDS" --scene MainMenu || status=1
record race "$RACE_SECONDS" --map "$MAP" --laps 50 --autopilot || status=1
if [ "$status" -ne 0 ]; then exit 1; fi
"$FIGURES" menu "$OUT/menu.raw" race "$OUT/race.raw" || status=1
"$FIGURES" --clips
exit $status
