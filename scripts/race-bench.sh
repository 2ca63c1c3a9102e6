#!/usr/bin/env bash
# Whole-race benchmarks of a built game:
#  1. a headless race with the autopilot on each map, from the countdown to
#     the result: simulated seconds per wall second (from the --report JSON);
#  2. where Xvfb is installed, a race in an 800 x 480 window under software
#     OpenGL (Mesa llvmpipe) on 2 cores for each graphics quality: frames per
#     second and the worst frame (nc_bench's WindowedRace benchmarks), run
#     uncapped (no sync, no frame cap; the game itself keeps to 60).
#
# Usage: scripts/race-bench.sh [BUILD_DIR]   (default build/release)
# Environment: MAPS="0 1 2 3 4 5", LAPS=2, SEED=1, NC_BENCH_FRAMES=600.
# Benchmarks never fail the build: a run that cannot be made is reported and
# skipped.
set -uo pipefail

BUILD_DIR=${1:-build/release}
GAME="$BUILD_DIR/nitro-circuit"
BENCH="$BUILD_DIR/nc_bench"
MAPS=${MAPS:-0 1 2 3 4 5}
LAPS=${LAPS:-2}
SEED=${SEED:-1}

if [ ! -x "$GAME" ]; then
    echo "race-bench: $GAME not found; build first (make release)" >&2
    exit 0
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/nc-race-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A number field of the one-line report JSON.
field() {
    sed -n "s/.*\"$2\":\([-0-9.eE+]*\).*/\1/p" "$1"
}

echo "== Headless race, autopilot, $LAPS laps, seed $SEED (budget: 500 simulated s per wall s)"
printf '%-5s %-8s %12s %10s %14s\n' map result "simulated s" "wall s" "sim s/wall s"
total_sim=0
total_wall=0
for map in $MAPS; do
    report="$scratch/report-$map.json"
    "$GAME" --headless --autopilot --until-result --map "$map" --laps "$LAPS" --seed "$SEED" \
        --prefs "$scratch/prefs-$map.json" --report "$report" >/dev/null 2>"$scratch/log-$map.txt"
    status=$?
    sim=$(field "$report" simSeconds 2>/dev/null)
    wall=$(field "$report" wallSeconds 2>/dev/null)
    result=$(sed -n 's/.*"result":"\([A-Z]*\)".*/\1/p' "$report" 2>/dev/null)
    if [ -z "$sim" ] || [ -z "$wall" ]; then
        echo "map $map: no report (exit status $status); see the game's log:" >&2
        tail -n 5 "$scratch/log-$map.txt" >&2
        continue
    fi
    awk -v m="$map" -v r="$result" -v s="$sim" -v w="$wall" \
        'BEGIN { printf "%-5s %-8s %12.1f %10.3f %14.0f\n", m, r, s, w, (w > 0 ? s / w : 0) }'
    total_sim=$(awk -v a="$total_sim" -v b="$sim" 'BEGIN { print a + b }')
    total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { print a + b }')
done
awk -v s="$total_sim" -v w="$total_wall" \
    'BEGIN { if (w > 0) printf "%-5s %-8s %12.1f %10.3f %14.0f\n", "all", "", s, w, s / w }'

echo
echo "== Windowed race at 800 x 480, software OpenGL on 2 cores (budget: 60 fps on Simple)"
echo "   uncapped: no sync and no frame cap, so the figures show what the machine can do"
if [ ! -x "$BENCH" ]; then
    echo "skipped: $BENCH not built (NC_BUILD_BENCH=OFF?)"
    exit 0
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run not installed (apt-get install xvfb xauth)"
    exit 0
fi
pin=()
if command -v taskset >/dev/null 2>&1 && [ "$(nproc)" -ge 2 ]; then
    pin=(taskset -c 0,1)
fi
# Every quality on Tokyo, then Simple on every map.
windowed() {
    NC_BENCH_MAP=$1 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2 \
        xvfb-run -a -s "-screen 0 1024x768x24" "${pin[@]}" "$BENCH" --benchmark_filter="$2" \
        2>>"$scratch/windowed-log.txt" | sed "s/^WindowedRace\//WindowedRace\/map:$1\//"
}
windowed 0 '^WindowedRace' >"$scratch/windowed.txt"
status=$?
for map in $MAPS; do
    [ "$map" = 0 ] || windowed "$map" '^WindowedRace/quality:1/' >>"$scratch/windowed.txt"
done
printf '%-20s %8s %10s %9s %13s %7s\n' "map/quality" fps "worst ms" "p99 ms" "cpu ms/frame" frames
found=0
while read -r line; do
    case "$line" in
    WindowedRace/*) ;;
    *) continue ;;
    esac
    found=1
    name="map $(echo "$line" | sed -n 's/^WindowedRace\/map:\([0-9]\).*/\1/p') $(echo "$line" | awk '{ print $NF }')"
    if echo "$line" | grep -q "ERROR OCCURRED"; then
        echo "$line"
        continue
    fi
    get() { echo "$line" | sed -n "s/.*[[:space:]]$1=\([0-9.]*[kM]*\).*/\1/p"; }
    printf '%-20s %8s %10s %9s %13s %7s\n' "$name" "$(get fps)" "$(get worst_ms)" "$(get p99_ms)" "$(get cpu_ms)" \
        "$(get frames)"
done <"$scratch/windowed.txt"
if [ "$found" = 0 ]; then
    echo "no windowed results (exit status $status):"
    tail -n 5 "$scratch/windowed-log.txt"
fi
exit 0
