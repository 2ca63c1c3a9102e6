#!/usr/bin/env bash
# window-state.sh XVFB_RUN GAME DIR: full screen and the window's size are
# remembered between starts in the plain file beside the save, with no
# window manager on the display, and a damaged file, or something that is no
# file at all, is ignored.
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
    SDL_AUDIODRIVER=dummy timeout 120 "$xvfb" -a -s "-screen 0 1024x768x24" "$game" --scene MainMenu --frames 5 \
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
# No wait on a FIFO and no endless read from a device: the start goes on at once.
rm -f "$dir/window.txt"
mkfifo "$dir/window.txt"
run
expect 800x480 "a FIFO at the window file"
rm -f "$dir/window.txt"
ln -s /dev/zero "$dir/window.txt"
run
expect 800x480 "a link to /dev/zero at the window file"
echo "window state remembered; a damaged file, a FIFO and a device ignored"
