#!/usr/bin/env bash
# expect-exit.sh CODE PATTERN COMMAND...: runs COMMAND and passes when it exits
# with CODE and its output (stdout and stderr) contains PATTERN (may be empty).
code="$1"; pattern="$2"; shift 2
out=$("$@" 2>&1)
status=$?
if [ "$status" -ne "$code" ]; then
  echo "expected exit $code, got $status from: $*"
  echo "$out" | tail -n 20
  exit 1
fi
if [ -n "$pattern" ] && ! grep -q -- "$pattern" <<<"$out"; then
  echo "output of $* lacks \"$pattern\":"
  echo "$out" | tail -n 20
  exit 1
fi
exit 0
