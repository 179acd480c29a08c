#!/usr/bin/env bash
# Configures and builds the sanitizer and fuzz build into build-fuzz/ (or
# FUZZ_BUILD_DIR): clang, AddressSanitizer and UndefinedBehaviorSanitizer on
# everything, libFuzzer coverage on the libraries and libFuzzer itself linked
# only into the fuzz targets. One build serves the tests under the sanitizers
# (scripts/test_sanitize.sh) and the fuzz runs (scripts/fuzz.sh). It builds
# the engine's and the model's tests and every fuzz target with what they
# need; not the application, its tests or the benchmarks.
#   scripts/build_sanitize.sh [TARGET...]     (those when none is named)
# Installs clang first when missing (scripts/setup.sh fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
  # -O1 with line tables: the sanitizers' reports name file and line, and the
  # build and the runs stay short enough for every CI run.
  cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    -DQUON_SANITIZE=ON -DQUON_FUZZ=ON -DQUON_BENCH=OFF
fi
if [ $# -eq 0 ]; then
  set -- quon-engine-tests transportation-tests
  while read -r name; do set -- "$@" "${name}_fuzz"; done < <(bash scripts/fuzz.sh --list)
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$FUZZ_BUILD_DIR" "${targets[@]}"
