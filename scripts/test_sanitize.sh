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

# Each test program runs as JOBS shards side by side, a shard one process
# for its share of the tests. Under the sanitizers a process costs about
# half a second of processor time to start and to check for leaks at its
# end, more than most tests take, so a process for each test (as ctest
# runs them) spent half the run there. LeakSanitizer checks each shard at
# its end. A shard is bounded in time as a whole: a test that hangs fails
# the run rather than holding it.
programs=("$FUZZ_BUILD_DIR/quon-engine/quon-engine-tests" "$FUZZ_BUILD_DIR/transportation/transportation-tests")
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
declare -A log_of=()
for program in "${programs[@]}"; do
  for ((i = 0; i < JOBS; i++)); do
    log="$logs/$(basename "$program")-shard-$i.log"
    (cd "$(dirname "$program")" &&
      GTEST_TOTAL_SHARDS="$JOBS" GTEST_SHARD_INDEX="$i" timeout 3000 "./$(basename "$program")" --gtest_brief=1) \
      >"$log" 2>&1 &
    log_of[$!]="$log"
  done
done
status=0
for pid in "${!log_of[@]}"; do
  log="${log_of[$pid]}"
  name="$(basename "$log" .log)"
  if wait "$pid"; then
    echo "sanitizer tests $name: $(grep -E '^\[  PASSED  \]' "$log" | tail -n 1)"
  else
    echo "sanitizer tests $name: FAILED; its output:" >&2
    cat "$log" >&2
    status=1
  fi
done
# The folders' tests that are not the programs' own.
for dir in quon-engine transportation; do
  ctest --test-dir "$FUZZ_BUILD_DIR/$dir" --output-on-failure -j "$JOBS" -LE gtest --no-tests=ignore || status=1
done
exit "$status"
