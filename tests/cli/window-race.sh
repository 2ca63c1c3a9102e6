#!/usr/bin/env bash
# window-race.sh XVFB_RUN GAME PNG_CHECK DIR: races in a real window with the
# autopilot, saves a screenshot, checks it, and expects a clean exit.
set -u
xvfb="$1"; game="$2"; check="$3"; dir="$4"
mkdir -p "$dir"
rm -f "$dir/race.png" "$dir/prefs.json"
SDL_AUDIODRIVER=dummy "$xvfb" -a -s "-screen 0 1024x768x24" \
  "$game" --map 2 --autopilot --frames 2000 --seed 4 --prefs "$dir/prefs.json" --screenshot "$dir/race.png"
status=$?
if [ "$status" -ne 0 ]; then
  echo "the game exited with $status"
  exit 1
fi
"$check" "$dir/race.png"
