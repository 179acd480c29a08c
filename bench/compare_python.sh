#!/usr/bin/env bash
# Runs the compute entry and the braking formula benchmarks and their python3
# side on one pinned core, one after the other in the same run, and prints
# each C++ median, the python3 median and how many times faster C++ is.
# Uses the build in BUILD_DIR (default build/).
#   bench/compare_python.sh [CORE]        (default: the last core)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
core="${1:-$(($(nproc) - 1))}"
for b in compute_bench runtime_ops_bench; do
  if [ ! -x "$BUILD_DIR/bench/$b" ]; then
    echo "compare_python: $BUILD_DIR/bench/$b is missing; build first (BUILD_DIR=$BUILD_DIR bash scripts/build.sh)" >&2
    exit 2
  fi
done
pin=(taskset -c "$core")

# The median real time in ns of one Google Benchmark, over 7 repetitions.
cpp_median() {
  "${pin[@]}" "$BUILD_DIR/bench/$1" --benchmark_filter="^$2\$" --benchmark_repetitions=7 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, -v n="\"$2_median\"" '$1 == n {print $3}'
}
py="$("${pin[@]}" python3 bench/python/compute_side.py)"
py_median() { awk -v n="$1" '$2 == n {print $3}' <<<"$py"; }

report() {
  local what="$1" cpp="$2" python="$3"
  awk -v w="$what" -v c="$cpp" -v p="$python" \
    'BEGIN {printf "%-16s C++ %9.1f ns  python3 %9.1f ns  %5.1f times faster\n", w, c, p, p / c}'
}
report "compute entry" "$(cpp_median compute_bench BM_ComputeJson)" "$(py_median compute_json)"
report "braking formula" "$(cpp_median runtime_ops_bench BM_BrakingDistanceFormula)" "$(py_median braking_formula)"
