#!/usr/bin/env bash
# Sets up the machine, builds everything (the normal and the sanitizer
# build side by side) and runs every test: the normal build's tests and the
# self-test, then the engine's and the model's tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short run of
# every fuzz target: its whole seed corpus, then new inputs until FUZZ_RUNS
# inputs in all (default 5000) or FUZZ_SECONDS (default 20; 0 leaves the fuzz
# runs out), whichever comes first.
# Any failure, sanitizer report or fuzz finding makes it exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
FUZZ_RUNS="${FUZZ_RUNS:-5000}"
if ! [[ "$FUZZ_SECONDS" =~ ^[0-9]+$ ]]; then
  echo "test: FUZZ_SECONDS must be a whole number of seconds (got '$FUZZ_SECONDS')" >&2
  exit 2
fi
if ! [[ "$FUZZ_RUNS" =~ ^[1-9][0-9]*$ ]]; then
  echo "test: FUZZ_RUNS must be a whole number of inputs, at least 1 (got '$FUZZ_RUNS')" >&2
  exit 2
fi
# Each step's time, and the processor time its processes used: on a shared
# machine both grow with the others' load, the first far more, so neither
# stands for the step's time on an idle machine.
cpu_seconds() {
  local stat
  stat="$(</proc/$$/stat)"
  set -- ${stat##*) }
  echo $(((${14} + ${15}) / $(getconf CLK_TCK)))
}
step_start=$SECONDS
step_cpu="$(cpu_seconds)"
step_done() {
  local cpu
  cpu="$(cpu_seconds)"
  echo "== test: $1 took $((SECONDS - step_start)) s (processor time $((cpu - step_cpu)) s)"
  step_start=$SECONDS
  step_cpu="$cpu"
}

bash scripts/setup.sh
bash scripts/setup.sh fuzz
step_done "setup"
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="$(nproc 2>/dev/null || echo 2)"
# The normal build and the sanitizer build side by side, each with JOBS
# jobs: alone, each left a core idle for a third of its time, waiting on
# the one step the rest needed (a library, the model's package, a link),
# and the other fills that time.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$JOBS}"
sanitize_log="$(mktemp)"
bash scripts/build_sanitize.sh >"$sanitize_log" 2>&1 &
sanitize_pid=$!
build_status=0
bash scripts/build.sh || build_status=1
sanitize_status=0
wait "$sanitize_pid" || sanitize_status=1
echo "== the sanitizer build's output:"
cat "$sanitize_log"
rm -f "$sanitize_log"
if [ "$build_status" -ne 0 ] || [ "$sanitize_status" -ne 0 ]; then
  echo "test: a build failed (the normal build's exit: $build_status, the sanitizer build's: $sanitize_status)" >&2
  exit 1
fi
step_done "builds (the normal and the sanitizer build side by side)"
# The engine's and the model's test programs in shards (scripts/gtest_shards.sh),
# beside ctest with every other test, a process for each.
ctest_log="$(mktemp)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -LE shards >"$ctest_log" 2>&1 &
ctest_pid=$!
shards_status=0
bash scripts/gtest_shards.sh "$BUILD_DIR/quon-engine/quon-engine-tests" \
  "$BUILD_DIR/transportation/transportation-tests" || shards_status=1
ctest_status=0
wait "$ctest_pid" || ctest_status=1
cat "$ctest_log"
rm -f "$ctest_log"
if [ "$shards_status" -ne 0 ] || [ "$ctest_status" -ne 0 ]; then
  exit 1
fi
# The self-test needs no display; it must pass with every capability solved.
selftest_out="$("$BUILD_DIR/desktop/ostrel-transportation" --selftest)"
printf '%s\n' "$selftest_out"
if ! grep -q 'capabilities=77 solved=77 .*=> PASS$' <<<"$selftest_out"; then
  echo "the self-test did not pass with all 77 capabilities solved" >&2
  exit 1
fi
step_done "tests"

bash scripts/test_sanitize.sh
step_done "sanitizer tests"

if [ "$FUZZ_SECONDS" -gt 0 ]; then
  # A fast target is done with its runs in a few seconds, a slow one
  # stops at FUZZ_SECONDS; libFuzzer runs every seed of the corpus first in
  # both cases.
  bash scripts/fuzz.sh all "$FUZZ_SECONDS" -runs="$FUZZ_RUNS"
  step_done "fuzz runs"
fi
