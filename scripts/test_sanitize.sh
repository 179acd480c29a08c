#!/usr/bin/env bash
# Builds the engine, the model, their tests and the fuzz targets under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/build_sanitize.sh)
# and runs the tests there, LeakSanitizer on. Any sanitizer report fails the
# shard it happens in, and so the run. The normal build's tests are
# scripts/test.sh's; they run each test in a process of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build_sanitize.sh
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="$(nproc 2>/dev/null || echo 2)"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# The test programs in shards (scripts/gtest_shards.sh), not a process for
# each test: under the sanitizers that process's start and leak check took
# half the run. LeakSanitizer checks each shard at its end.
status=0
bash scripts/gtest_shards.sh "$FUZZ_BUILD_DIR/quon-engine/quon-engine-tests" \
  "$FUZZ_BUILD_DIR/transportation/transportation-tests" || status=1
# The folders' tests that are not the programs' own.
for dir in quon-engine transportation; do
  ctest --test-dir "$FUZZ_BUILD_DIR/$dir" --output-on-failure -j "$JOBS" -LE shards --no-tests=ignore || status=1
done
exit "$status"
