#!/usr/bin/env bash
# run.sh BUILD_DIR: the tests of a sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer, stopping at the first report), then a handful
# of headless races, each of which must end with a JSON report.
# The windowed tests under Xvfb are left out: Mesa's software renderer under
# AddressSanitizer is too slow for them.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
jobs="${JOBS:-4}"

(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 900 -E '^(e2e\.|engine_render_window(_managed)?_xvfb$)')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
races=(
  "--map 0 --laps 1 --seed 11"
  "--map 1 --mode timetrial --duration 25 --seed 12"
  "--map 2 --mode checkpoint --duration 60 --checkpoints 3 --seed 13"
  "--map 3 --laps 1 --opponents 0 --seed 14"
  "--map 5 --laps 1 --opponents 5 --car 0 --seed 15"
  "--level 7 --seed 16"
)
for args in "${races[@]}"; do
  # shellcheck disable=SC2086
  "$build/nitro-circuit" --headless --autopilot --until-result $args \
    --prefs "$work/prefs.json" --report "$work/report.json" >"$work/log.txt" 2>&1 || {
    echo "headless race failed: $args"; tail -n 40 "$work/log.txt"; exit 1; }
  grep -q '^{"result":"\(WIN\|LOSE\)".*"saved":true' "$work/report.json" || {
    echo "no race report from: $args"; cat "$work/report.json"; exit 1; }
  echo "race ok: $args"
done
