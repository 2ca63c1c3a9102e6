#!/usr/bin/env bash
# The layer check passes on the source tree and fails on an include that goes
# up (engine -> game) or a tie between game folders that nobody named.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check-layers.py"
python3 "$check" "$(dirname "$0")/../../src"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine/core" "$tree/i18n" "$tree/race"
for bad in 'engine/core/A.h:race/Game.h' 'i18n/B.h:race/Game.h' 'race/C.h:content/Content.h'; do
  file=${bad%%:*}
  printf '#include "%s"\n' "${bad#*:}" > "$tree/$file"
  if python3 "$check" "$tree" > "$tree/out"; then
    echo "the check let $file include ${bad#*:}" >&2
    exit 1
  fi
  grep -q "$file:1: includes ${bad#*:}" "$tree/out"
  rm "$tree/$file"
done
printf '#include "engine/core/Log.h"\n#include "vehicles/CarData.h"\n' > "$tree/race/D.h"
python3 "$check" "$tree"
echo "layers: ok"
