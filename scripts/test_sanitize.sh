#!/usr/bin/env bash
# Builds the engine, the model, their tests and the fuzz targets under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/build_sanitize.sh)
# and runs the tests there, LeakSanitizer on. Any sanitizer report fails the
# test it happens in, and so the run. The normal build's tests are
# scripts/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build_sanitize.sh
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="$(nproc 2>/dev/null || echo 2)"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# Each folder's tests alone: the build holds no application tests to run.
status=0
for dir in quon-engine transportation; do
  ctest --test-dir "$FUZZ_BUILD_DIR/$dir" --output-on-failure -j "$JOBS" || status=1
done
exit "$status"
