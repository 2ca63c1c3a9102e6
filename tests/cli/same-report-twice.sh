#!/usr/bin/env bash
# same-report-twice.sh BINARY ARGS...: the same seed and options give the same
# race report twice (wall time aside).
bin="$1"; shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for run in 1 2; do
  "$bin" "$@" --prefs "$dir/prefs$run.json" --report "$dir/report$run.json" >/dev/null 2>&1 || { echo "run $run failed"; exit 1; }
  sed -E 's/"wallSeconds":[0-9.e+-]+,?//' "$dir/report$run.json" > "$dir/clean$run.json"
done
if ! cmp -s "$dir/clean1.json" "$dir/clean2.json"; then
  echo "reports differ:"; cat "$dir/clean1.json"; echo; cat "$dir/clean2.json"
  exit 1
fi
grep -q '"result":"\(WIN\|LOSE\)"' "$dir/clean1.json" || { echo "no result:"; cat "$dir/clean1.json"; exit 1; }
