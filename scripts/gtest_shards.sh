#!/usr/bin/env bash
# Runs test programs (GoogleTest) each as JOBS shards side by side, a shard
# one process for its share of the program's tests, in the program's own
# folder as ctest runs it; prints a line for each shard, and all of a failing
# shard's output. Exits non-zero when a shard fails.
#   scripts/gtest_shards.sh PROGRAM...
# A process of its own for each test, as ctest runs them, costs a tenth of a
# second of processor time to start (half a second under the sanitizers,
# with the leak check at its end), more than most tests take. A shard is
# bounded in time as a whole: a test that hangs fails the run rather than
# holding it.
set -euo pipefail
JOBS="$(nproc 2>/dev/null || echo 2)"
SHARD_SECONDS="${SHARD_SECONDS:-3000}"
if [ $# -eq 0 ]; then
  echo "usage: scripts/gtest_shards.sh PROGRAM..." >&2
  exit 2
fi
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
declare -A log_of=()
for program in "$@"; do
  if [ ! -x "$program" ]; then
    echo "gtest_shards: no test program $program; build it first" >&2
    exit 2
  fi
  for ((i = 0; i < JOBS; i++)); do
    log="$logs/$(basename "$program")-shard-$i.log"
    (cd "$(dirname "$program")" &&
      GTEST_TOTAL_SHARDS="$JOBS" GTEST_SHARD_INDEX="$i" timeout "$SHARD_SECONDS" "./$(basename "$program")" \
        --gtest_brief=1) >"$log" 2>&1 &
    log_of[$!]="$log"
  done
done
status=0
for pid in "${!log_of[@]}"; do
  log="${log_of[$pid]}"
  name="$(basename "$log" .log)"
  if wait "$pid"; then
    echo "$name: $(grep -E '^\[  PASSED  \]' "$log" | tail -n 1)"
  else
    echo "$name: FAILED; its output:" >&2
    cat "$log" >&2
    status=1
  fi
done
exit "$status"
