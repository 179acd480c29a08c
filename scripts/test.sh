#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
# The self-test needs no display; it must pass with every capability solved.
selftest_out="$("$BUILD_DIR/desktop/ostrel-transportation" --selftest)"
printf '%s\n' "$selftest_out"
if ! grep -q 'capabilities=77 solved=77 .*=> PASS$' <<<"$selftest_out"; then
  echo "the self-test did not pass with all 77 capabilities solved" >&2
  exit 1
fi
