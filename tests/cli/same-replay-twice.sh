#!/usr/bin/env bash
# same-replay-twice.sh BINARY ARGS...: two headless races with the same seed
# and options write the same replay file, byte for byte, and the game plays
# it back.
bin="$1"; shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for run in 1 2; do
  "$bin" "$@" --prefs "$dir/prefs$run.json" --save-replay "$dir/race$run.ncr" >/dev/null 2>&1 \
    || { echo "run $run failed"; exit 1; }
done
[ -s "$dir/race1.ncr" ] || { echo "no replay written"; exit 1; }
if ! cmp "$dir/race1.ncr" "$dir/race2.ncr"; then
  echo "replays differ: $(stat -c %s "$dir/race1.ncr") and $(stat -c %s "$dir/race2.ncr") bytes"
  exit 1
fi
# Headless, the replay plays to its end and the game exits.
"$bin" --headless --replay "$dir/race1.ncr" --prefs "$dir/prefs1.json" >/dev/null 2>&1 \
  || { echo "the replay does not play"; exit 1; }
