#!/usr/bin/env bash
# Runs a command on the current display with a small window manager that
# frames its windows, as a desktop has: with-window-manager.sh WM COMMAND...
set -u
wm=$1
shift
"$wm" >/dev/null 2>&1 &
wm_pid=$!
trap 'kill $wm_pid 2>/dev/null; wait $wm_pid 2>/dev/null' EXIT
sleep 0.5
"$@"
