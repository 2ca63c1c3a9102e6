#!/usr/bin/env bash
# The browser build's figures in make bench, when there is a browser build
# (make web): download size, first frame, race frame rate, wasm against native.
# A benchmark: it reports and never fails the build.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WEB="${1:-build/web}"
NATIVE="${2:-build/release/nitro-circuit}"
if [ ! -f "$WEB/index.html" ]; then
  echo "web bench: no browser build in $WEB; run make web for the browser figures"
  exit 0
fi
if [ ! -d "$ROOT/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$ROOT/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts) || exit 0
fi
node "$ROOT/bench/web/bench.js" "$(cd "$WEB" && pwd)" "$(realpath "$NATIVE" 2>/dev/null || echo "$NATIVE")" || true
