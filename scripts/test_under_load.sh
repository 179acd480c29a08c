#!/usr/bin/env bash
# Runs the test suite three times in a row while every processor is kept
# busy with other work (three busy loops per processor), and stops at the
# first run that fails. A test whose result depends on the machine's speed
# or load shows up here before it fails on a slow CI machine.
#   scripts/test_under_load.sh            the normal build's tests and the self-test
#   scripts/test_under_load.sh sanitize   the engine's and the model's tests
#                                         under the sanitizers (scripts/test_sanitize.sh)
# RUNS (default 3) sets the number of runs. Builds first, without the load.
# Prints each run's time and the load average; exit status 0 when every run
# passed.
set -euo pipefail
cd "$(dirname "$0")/.."

suite="${1:-normal}"
case "$suite" in
  normal | sanitize) ;;
  *)
    echo "test_under_load: unknown argument '$suite'; give nothing for the test suite or 'sanitize' for the sanitizer suite" >&2
    exit 2
    ;;
esac
RUNS="${RUNS:-3}"
if ! [[ "$RUNS" =~ ^[1-9][0-9]*$ ]]; then
  echo "test_under_load: RUNS must be a whole number of runs, 1 or more (got '$RUNS')" >&2
  exit 2
fi
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="$(nproc 2>/dev/null || echo 2)"

if [ "$suite" = sanitize ]; then
  bash scripts/build_sanitize.sh
else
  bash scripts/setup.sh
  bash scripts/build.sh
fi

# The load: busy loops, each ended by its own id when the script ends.
busy=()
stop_load() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap stop_load EXIT
for _ in $(seq $((JOBS * 3))); do
  bash -c 'while :; do :; done' &
  busy+=("$!")
done
echo "== test_under_load: ${#busy[@]} busy loops on $JOBS processors"

run_suite() {
  if [ "$suite" = sanitize ]; then
    bash scripts/test_sanitize.sh
    return
  fi
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
  local out
  out="$("$BUILD_DIR/desktop/ostrel-transportation" --selftest)"
  printf '%s\n' "$out" | tail -n 1
  grep -q 'capabilities=77 solved=77 .*=> PASS$' <<<"$out"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
total_start=$SECONDS
for run in $(seq "$RUNS"); do
  start=$SECONDS
  echo "== test_under_load: run $run of $RUNS ($suite), load average $(load)"
  if ! run_suite >"/tmp/test_under_load.$$.log" 2>&1; then
    tail -n 60 "/tmp/test_under_load.$$.log"
    echo "== test_under_load: run $run FAILED after $((SECONDS - start)) s (load average $(load)); the whole log: /tmp/test_under_load.$$.log" >&2
    exit 1
  fi
  grep -E '^(100% tests passed|[0-9]+% tests passed)|SUMMARY' "/tmp/test_under_load.$$.log" || true
  echo "== test_under_load: run $run passed in $((SECONDS - start)) s, load average $(load)"
done
rm -f "/tmp/test_under_load.$$.log"
echo "== test_under_load: $RUNS runs of the $suite suite passed in $((SECONDS - total_start)) s"
