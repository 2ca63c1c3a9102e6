#!/usr/bin/env bash
# make test-web: puppeteer-core from the lock file (it never fetches a
# browser), then the browser tests against Debian's Chromium.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$(cd "$1" && pwd)"
shift
cd "$ROOT/tests/web"
export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --ignore-scripts
fi
node run.js "$BUILD" "$@"
