#!/usr/bin/env bash
# output-files.sh CASE GAME: the files a run writes at its end (--report,
# --save-replay, --screenshot) against the save and against failing writes,
# with the real binary. Exit 0 passes, 77 skips, anything else fails.
set -u
case_name="$1"; game="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefs="$dir/prefs.json"
short_run=(--headless --scene MainMenu --frames 5 --seed 1)
race=(--headless --autopilot --until-result --map 4 --mode timetrial --duration 20 --seed 3)

fail() { echo "FAIL: $*"; [ -n "${out:-}" ] && echo "$out" | tail -n 20; exit 1; }
expect_status() { [ "$status" -eq "$1" ] || fail "expected exit $1, got $status"; }
expect_output() { grep -q -- "$1" <<<"$out" || fail "output lacks \"$1\""; }
run() { out=$("$@" 2>&1); status=$?; }
# Fingerprint of every file in the test folder (links as links).
fingerprint() { (cd "$dir" && find . -print0 | sort -z | xargs -0 -n1 sh -c \
  'if [ -L "$0" ]; then echo "$0 -> $(readlink "$0")"; elif [ -f "$0" ]; then sha256sum "$0"; else echo "$0"; fi'); }
make_save() { "$game" "${short_run[@]}" --prefs "$1" >/dev/null 2>&1 || fail "could not make a save at $1"; }

# Every output option aimed at TARGET is refused before the run, with the save
# (given as SAVE) and everything beside it left as they were.
expect_refused() {
  local save="$1" target="$2" option before
  for option in --report --save-replay --screenshot; do
    before=$(fingerprint)
    if [ "$option" = --screenshot ]; then
      # The refusal comes before any window: no display is needed to see it.
      run env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$game" --scene MainMenu --frames 5 \
        --prefs "$save" "$option" "$target"
    else
      run "$game" "${short_run[@]}" --prefs "$save" "$option" "$target"
    fi
    [ "$status" -eq 2 ] || fail "$option $target: expected exit 2, got $status"
    grep -q -- "would write over" <<<"$out" || fail "$option $target: no clear refusal"
    [ "$(fingerprint)" = "$before" ] || fail "$option $target: files changed: $(ls -la "$dir")"
  done
}

case "$case_name" in
over_save)
  make_save "$prefs"
  mkdir "$dir/sub"
  ln -s prefs.json "$dir/link-to-save"
  ln "$prefs" "$dir/hard-link-to-save"
  ln -s prefs.json.ghost-4.ncr "$dir/link-to-a-ghost"
  echo ghost >"$dir/ghost-2.ncr"
  for target in "$prefs" "$dir/sub/../prefs.json" "$dir/not-yet/../prefs.json.ghost-2.ncr" "$dir/./prefs.json" \
    "$dir/link-to-save" \
    "$dir/hard-link-to-save" "$prefs.lock" "$prefs.ghost-3.ncr" "$dir/link-to-a-ghost" "$dir/ghost-2.ncr" \
    "$dir/ghost-17.ncr" "$dir/window.txt" "$prefs.tmp-k9Xq2w" "$prefs.corrupt-1"; do
    expect_refused "$prefs" "$target"
  done
  # The same names from inside the folder, and a save given by a relative path.
  cd "$dir" || fail "cd"
  expect_refused "$prefs" prefs.json
  expect_refused prefs.json ./sub/../window.txt
  # Names that only start alike are free to use.
  for target in "$dir/prefs.jsonx" "$dir/prefs.json-report" "$dir/ghost-x.ncr" "$dir/report.json"; do
    run "$game" "${short_run[@]}" --prefs "$prefs" --report "$target"
    expect_status 0
    grep -q '"frames":5' "$target" || fail "no report in $target"
  done
  ;;
over_linked_save)
  # The save is a link: its target and the files beside the target are the save's too.
  mkdir "$dir/real"
  ln -s real/save.json "$prefs"
  make_save "$prefs"
  for target in "$dir/real/save.json" "$dir/real/save.json.lock" "$dir/real/window.txt" "$prefs" \
    "$dir/window.txt"; do
    expect_refused "$prefs" "$target"
  done
  ;;
race_over_save)
  # A whole race, then its replay aimed at the save it just saved to.
  run "$game" "${race[@]}" --prefs "$prefs" --save-replay "$prefs"
  expect_status 2
  expect_output "--save-replay .* would write over the save file"
  [ ! -e "$prefs" ] || grep -q '"isFirstTime"' "$prefs" || fail "the save holds no progress"
  [ -z "$(ls "$dir" | grep corrupt)" ] || fail "the save was set aside as corrupt"
  ;;
career_sim_over_save)
  # The simulator's own save given with --prefs, and the player's save (the
  # default one), which the simulator never plays on.
  run timeout 120 "$game" --career-sim --prefs "$dir/sim.json" --report "$dir/sim.json"
  expect_status 2
  expect_output "would write over the save file"
  mkdir -p "$dir/xdg/nitro-circuit"
  echo '{"kept": 1}' >"$dir/xdg/nitro-circuit/prefs.json"
  run env XDG_DATA_HOME="$dir/xdg" timeout 120 "$game" --career-sim --report "$dir/xdg/nitro-circuit/prefs.json"
  expect_status 2
  expect_output "would write over the save file"
  [ "$(cat "$dir/xdg/nitro-circuit/prefs.json")" = '{"kept": 1}' ] || fail "the player's save was changed"
  ;;
report_not_written)
  # A full device, standard output full and standard output closed.
  run "$game" "${short_run[@]}" --prefs "$prefs" --report /dev/full
  expect_status 1
  expect_output "the report was not written: .*No space left on device"
  out=$("$game" "${short_run[@]}" --prefs "$prefs" --report - 2>&1 >/dev/full); status=$?
  expect_status 1
  expect_output "cannot write to standard output: No space left on device"
  out=$("$game" "${short_run[@]}" --prefs "$prefs" --report - 2>&1 >&-); status=$?
  expect_status 1
  expect_output "cannot write to standard output: it is closed"
  # Nothing meant for standard output went into a file opened in its place.
  ! grep -q '"frames"' "$prefs" "$prefs.lock" 2>/dev/null || fail "the report went into the save's files"
  run "$game" "${short_run[@]}" --prefs "$prefs" --report -
  expect_status 0
  ;;
replay_not_written)
  # A device of our own that fails every write as a full disk does.
  mknod "$dir/full" c 1 7 2>/dev/null || { echo "cannot make a device node here"; exit 77; }
  run "$game" "${race[@]}" --prefs "$prefs" --save-replay "$dir/full"
  expect_status 1
  expect_output "cannot write the replay to $dir/full: it is a device"
  [ -c "$dir/full" ] || fail "the device was replaced"
  ;;
screenshot_not_written)
  command -v xvfb-run >/dev/null || { echo "needs xvfb-run"; exit 77; }
  mknod "$dir/full" c 1 7 2>/dev/null || { echo "cannot make a device node here"; exit 77; }
  run env SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 640x480x24" "$game" --scene MainMenu --frames 30 \
    --seed 1 --prefs "$prefs" --screenshot "$dir/full"
  expect_status 1
  expect_output "Cannot write PNG $dir/full: .*No space left on device"
  [ -c "$dir/full" ] || fail "the device was removed"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
exit 0
