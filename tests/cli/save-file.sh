#!/usr/bin/env bash
# save-file.sh CASE GAME: one way the world can treat the save file, and what
# the real binary must do about it. Exit 0 passes, 77 skips, anything else fails.
set -u
case_name="$1"; game="$2"
dir=$(mktemp -d)
trap 'chmod -R u+rwx "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
prefs="$dir/prefs.json"
short_run=(--headless --scene MainMenu --frames 5 --seed 1)
race=(--headless --autopilot --until-result --map 4 --mode timetrial --duration 20 --seed 3 --report -)

fail() { echo "FAIL: $*"; [ -n "${out:-}" ] && echo "$out" | tail -n 20; exit 1; }
expect_status() { [ "$status" -eq "$1" ] || fail "expected exit $1, got $status"; }
expect_output() { grep -q -- "$1" <<<"$out" || fail "output lacks \"$1\""; }
run() { out=$("$@" 2>&1); status=$?; }

case "$case_name" in
second_game)
  # Two games on one save: the second is refused while the first runs.
  "$game" --headless --scene MainMenu --frames 100000000 --prefs "$prefs" >/dev/null 2>&1 &
  first=$!
  trap 'kill -9 "$first" 2>/dev/null; rm -rf "$dir"' EXIT
  # Wait until the first game holds its lock. Asked through /proc/locks: a check
  # that took the lock itself could be holding it just as the game tries, and
  # the game would rightly refuse to start.
  held() {
    local inode
    inode=$(stat -c %i "$prefs.lock" 2>/dev/null) || return 1
    grep -q "FLOCK .*:$inode " /proc/locks
  }
  until held; do
    kill -0 "$first" 2>/dev/null || fail "the first game ended early"
    sleep 0.05
  done
  run "$game" "${short_run[@]}" --prefs "$prefs"
  kill -9 "$first"; wait "$first" 2>/dev/null
  expect_status 4
  expect_output "is in use"
  # The lock died with the first game: the save is free again.
  run "$game" "${short_run[@]}" --prefs "$prefs"
  expect_status 0
  ;;
symlink)
  mkdir "$dir/real"
  ln -s real/save.json "$prefs"
  run "$game" "${race[@]}" --prefs "$prefs"
  expect_status 0
  [ -L "$prefs" ] || fail "the link was replaced by a file"
  [ -f "$dir/real/save.json" ] || fail "the link's target got no progress"
  grep -q '"isFirstTime": 0' "$dir/real/save.json" || fail "the target holds no saved progress"
  ;;
fifo)
  mkfifo "$prefs"
  run timeout 60 "$game" "${short_run[@]}" --prefs "$prefs"
  expect_status 2
  expect_output "FIFO, not a regular file"
  [ -p "$prefs" ] || fail "the FIFO was moved"
  ;;
dev_null)
  run "$game" "${short_run[@]}" --prefs /dev/null
  expect_status 2
  expect_output "device, not a regular file"
  [ -c /dev/null ] || fail "/dev/null is gone"
  [ ! -e /dev/null.lock ] || fail "a lock file was made in /dev"
  ;;
folder)
  mkdir "$prefs"
  run "$game" "${short_run[@]}" --prefs "$prefs"
  expect_status 2
  expect_output "folder, not a regular file"
  [ -d "$prefs" ] || fail "the folder was moved"
  [ -z "$(ls "$dir" | grep corrupt)" ] || fail "something was set aside"
  ;;
unreadable)
  "$game" "${short_run[@]}" --prefs "$prefs" >/dev/null 2>&1 || fail "could not make a save"
  before=$(sha256sum <"$prefs")
  chmod 000 "$prefs"
  as_player=()
  if [ "$(id -u)" -eq 0 ]; then
    # Root reads anything; be a player without rights to the file.
    command -v setpriv >/dev/null || { echo "as root this needs setpriv"; exit 77; }
    chmod 777 "$dir"
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  run "${as_player[@]}" "$game" "${short_run[@]}" --prefs "$prefs"
  expect_status 2
  expect_output "Permission denied"
  chmod 600 "$prefs"
  [ "$(sha256sum <"$prefs")" = "$before" ] || fail "the save was changed"
  [ -z "$(ls "$dir" | grep corrupt)" ] || fail "the save was set aside as corrupt"
  ;;
disk_full)
  # A file-size limit fails every save the way a full disk does.
  run bash -c 'ulimit -f 4; exec "$@"' - "$game" "${race[@]}" --prefs "$prefs"
  expect_status 5
  expect_output '"saved":false'
  expect_output "could not be saved"
  [ -z "$(ls "$dir" | grep tmp)" ] || fail "a temporary file was left: $(ls "$dir")"
  ;;
saved_report)
  run "$game" "${race[@]}" --prefs "$prefs"
  expect_status 0
  expect_output '"saved":true'
  ;;
stale_temp)
  "$game" "${short_run[@]}" --prefs "$prefs" >/dev/null 2>&1 || fail "could not make a save"
  head -c 100000 /dev/zero >"$prefs.tmp-nc5e1f00c0ffee0042"
  # A save the player keeps under a name like a temporary file's is not one.
  cp "$prefs" "$prefs.tmp-backup"
  run "$game" "${short_run[@]}" --prefs "$prefs"
  expect_status 0
  [ ! -e "$prefs.tmp-nc5e1f00c0ffee0042" ] || fail "the dead writer's temporary file is still there"
  cmp -s "$prefs" "$prefs.tmp-backup" || fail "the player's own copy was removed or changed"
  ;;
deep_save)
  # Valid JSON nested 100000 deep: set aside like any damaged save, and the game starts.
  repeat() { head -c 100000 /dev/zero | tr '\0' "$1"; }
  { printf '{"format": 1, "text": {"x": '; repeat '['; repeat ']'; printf '}, "int": {}}'; } >"$prefs"
  before=$(sha256sum <"$prefs")
  for attempt in 1 2; do
    run "$game" "${short_run[@]}" --prefs "$prefs"
    expect_status 0
  done
  aside=$(ls "$dir" | grep corrupt)
  [ "$(echo "$aside" | wc -l)" -eq 1 ] && [ -n "$aside" ] || fail "expected one file set aside: $(ls "$dir")"
  [ "$(sha256sum <"$dir/$aside")" = "$before" ] || fail "the file set aside was changed"
  grep -q '"isFirstTime": 0' "$prefs" || fail "no fresh save took its place"
  ;;
damaged_marker)
  # A save with progress whose first-run marker is damaged keeps the progress.
  run "$game" "${race[@]}" --prefs "$prefs"
  expect_status 0
  cash=$(grep -o '"cash":[0-9-]*' <<<"$out" | head -n 1 | cut -d: -f2)
  [ "${cash:-0}" -gt 0 ] || fail "the first race earned nothing to keep"
  sed -i 's/"isFirstTime": 0/"isFirstTime": true/' "$prefs"
  grep -q '"isFirstTime": true' "$prefs" || fail "could not damage the marker"
  run "$game" "${race[@]}" --prefs "$prefs"
  expect_status 0
  again=$(grep -o '"cash":[0-9-]*' <<<"$out" | head -n 1 | cut -d: -f2)
  [ "${again:-0}" -gt "$cash" ] || fail "cash went from $cash to $again: the progress was reset"
  grep -q '"isFirstTime": 0' "$prefs" || fail "the marker was not set again"
  ;;
no_home)
  # HOME unset and no passwd entry for the user: refused unless --prefs is given.
  [ "$(id -u)" -eq 0 ] || { echo "needs root to become a user without a passwd entry"; exit 77; }
  command -v setpriv >/dev/null || { echo "needs setpriv"; exit 77; }
  uid=54321
  while getent passwd "$uid" >/dev/null; do uid=$((uid + 1)); done
  chmod 777 "$dir"
  nobody=(env -u HOME -u XDG_DATA_HOME setpriv --reuid="$uid" --regid="$uid" --clear-groups)
  run bash -c 'cd "$1" && shift && exec "$@"' - "$dir" "${nobody[@]}" "$game" "${short_run[@]}"
  expect_status 2
  expect_output "no home folder"
  [ ! -e "$dir/nitro-circuit" ] || fail "progress went to the working folder"
  run "${nobody[@]}" "$game" "${short_run[@]}" --prefs "$prefs"
  expect_status 0
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
exit 0
