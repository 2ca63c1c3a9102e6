#!/usr/bin/env bash
# window-menu.sh XVFB_RUN GAME PNG_CHECK DIR: starts the game as a player
# does (no options), lets the title hand over to the main menu, saves a
# screenshot, checks it, and expects a clean exit.
set -u
xvfb="$1"; game="$2"; check="$3"; dir="$4"
mkdir -p "$dir"
rm -f "$dir/menu.png" "$dir/menu-prefs.json"
SDL_AUDIODRIVER=dummy "$xvfb" -a -s "-screen 0 1024x768x24" \
  "$game" --frames 600 --prefs "$dir/menu-prefs.json" --screenshot "$dir/menu.png"
status=$?
if [ "$status" -ne 0 ]; then
  echo "the game exited with $status"
  exit 1
fi
"$check" --menu "$dir/menu.png"
