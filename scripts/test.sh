#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the normal
# build's tests and the self-test, then the engine's and the model's tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of
# every fuzz target (FUZZ_SECONDS each, default 20; 0 leaves them out).
# Any failure, sanitizer report or fuzz finding makes it exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
if ! [[ "$FUZZ_SECONDS" =~ ^[0-9]+$ ]]; then
  echo "test: FUZZ_SECONDS must be a whole number of seconds (got '$FUZZ_SECONDS')" >&2
  exit 2
fi
step_start=$SECONDS
step_done() {
  echo "== test: $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

bash scripts/setup.sh
step_done "setup"
bash scripts/build.sh
step_done "build"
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
step_done "tests"

bash scripts/setup.sh fuzz
step_done "sanitizer setup"
bash scripts/build_sanitize.sh
step_done "sanitizer build"
bash scripts/test_sanitize.sh
step_done "sanitizer tests"

if [ "$FUZZ_SECONDS" -gt 0 ]; then
  bash scripts/fuzz.sh all "$FUZZ_SECONDS"
  step_done "fuzz runs"
fi
