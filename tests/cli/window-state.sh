#!/usr/bin/env bash
# window-state.sh XVFB_RUN GAME DIR: full screen and the window's size are
# remembered between starts in the plain file beside the save, with no
# window manager on the display, and a damaged file is ignored.
set -u
xvfb="$1"; game="$2"; dir="$3/window-state"
rm -rf "$dir"
mkdir -p "$dir"

# WIDTHxHEIGHT of a PNG, from its header.
size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
run() {
    rm -f "$dir/shot.png"
    SDL_AUDIODRIVER=dummy "$xvfb" -a -s "-screen 0 1024x768x24" "$game" --scene MainMenu --frames 5 \
        --prefs "$dir/prefs.json" --screenshot "$dir/shot.png" "$@" >"$dir/log.txt" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "the game exited with $status"
        tail -n 5 "$dir/log.txt"
        exit 1
    fi
}
expect() {
    got=$(size "$dir/shot.png")
    if [ "$got" != "$1" ]; then
        echo "$2: the picture is $got, expected $1"
        exit 1
    fi
}

run --fullscreen
expect 1024x768 "with --fullscreen"
if ! grep -qx "fullscreen 1" "$dir/window.txt"; then
    echo "full screen was not remembered:"
    cat "$dir/window.txt"
    exit 1
fi
run
expect 1024x768 "the next start, remembered"
printf 'width 640\nheight 400\nfullscreen 0\n' >"$dir/window.txt"
run
expect 640x400 "a remembered window size"
printf 'width 640\nheight 4OO\nfull' >"$dir/window.txt"
run
expect 800x480 "a damaged file"
echo "window state remembered and a damaged file ignored"
