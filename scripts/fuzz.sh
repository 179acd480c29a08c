#!/usr/bin/env bash
# Builds one fuzz target with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/build_sanitize.sh, into build-fuzz/ or
# FUZZ_BUILD_DIR) and runs it for SECONDS from its seed corpus; with "all",
# every target, FUZZ_JOBS (default 2) at a time. Exits non-zero on a finding:
# a crash, a sanitizer report, a leak, an input slower than the per-input
# timeout or one that needs more memory than the limit.
#   scripts/fuzz.sh NAME SECONDS [-libfuzzer_flag=value...]
#   scripts/fuzz.sh all SECONDS [-libfuzzer_flag=value...]
#   scripts/fuzz.sh --list        (the targets' names, one a line)
# The run works on a scratch copy of fuzz/corpus/NAME, so the inputs it finds
# never land in the repository; fuzz/NAME.dict is used when present. A finding
# is kept under FUZZ_BUILD_DIR/findings/NAME/DATE-TIME/ and printed in base64, so that a
# CI log alone is enough to reproduce it:
#   build-fuzz/fuzz/NAME_fuzz FILE
# Flags given after SECONDS go to libFuzzer after the defaults and so win.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
FUZZ_JOBS="${FUZZ_JOBS:-2}"

# The targets are those fuzz/CMakeLists.txt declares.
mapfile -t known < <(sed -n 's/^quon_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)

usage() {
  echo "usage: scripts/fuzz.sh NAME SECONDS [-libfuzzer_flag=value...]" >&2
  echo "       scripts/fuzz.sh all SECONDS [-libfuzzer_flag=value...]" >&2
  echo "       scripts/fuzz.sh --list" >&2
  echo "the targets: ${known[*]}" >&2
  exit 2
}

if [ "${1:-}" = --list ] && [ $# -eq 1 ]; then
  printf '%s\n' "${known[@]}"
  exit 0
fi
[ $# -ge 2 ] || usage
name="$1"
seconds="$2"
shift 2
extra=("$@")
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz: SECONDS must be a whole number of at least 1 (got '$seconds')" >&2
  exit 2
fi
for flag in "${extra[@]}"; do
  if [[ "$flag" != -* ]]; then
    echo "fuzz: '$flag' is not a libFuzzer flag; flags after SECONDS look like -name=value" >&2
    exit 2
  fi
done
if ! [[ "$FUZZ_JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: FUZZ_JOBS must be a whole number of at least 1 (got '$FUZZ_JOBS')" >&2
  exit 2
fi
if [ "$name" = all ]; then
  names=("${known[@]}")
else
  found=0
  for k in "${known[@]}"; do [ "$k" = "$name" ] && found=1; done
  if [ "$found" -eq 0 ]; then
    echo "fuzz: unknown target '$name'; the targets are: ${known[*]} (or all)" >&2
    exit 2
  fi
  names=("$name")
fi

build_targets=()
for n in "${names[@]}"; do build_targets+=("${n}_fuzz"); done
bash scripts/build_sanitize.sh "${build_targets[@]}"

export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The longest input worth trying is the one the target itself still takes:
# each target returns early past a size ("if (size > N) return 0").
max_len_of() {
  local n
  n="$(grep -oE 'size > [0-9]+' "fuzz/$1_fuzz.cpp" | head -n 1 | grep -oE '[0-9]+' || true)"
  echo "${n:-4096}"
}

# run_one NAME: one run, its output in $scratch/NAME.log; prints one line.
run_one() {
  local n="$1"
  local corpus="$scratch/$n-corpus" findings
  findings="$FUZZ_BUILD_DIR/findings/$n/$(date +%Y%m%d-%H%M%S)"
  mkdir -p "$corpus" "$findings"
  cp -R "fuzz/corpus/$n/." "$corpus/"
  local flags=(
    -max_total_time="$seconds"
    -timeout=20            # seconds for one input: well past any the targets take
    -rss_limit_mb=2048
    -max_len="$(max_len_of "$n")"
    -artifact_prefix="$findings/"
    -print_final_stats=1
  )
  [ -f "fuzz/$n.dict" ] && flags+=(-dict="fuzz/$n.dict")
  local rc=0 started=$SECONDS
  "$FUZZ_BUILD_DIR/fuzz/${n}_fuzz" "${flags[@]}" "${extra[@]}" "$corpus" >"$scratch/$n.log" 2>&1 || rc=$?
  local runs cov
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$n.log" | tail -n 1)"
  cov="$(sed -n 's/^#[0-9].* cov: \([0-9]*\) .*/\1/p' "$scratch/$n.log" | tail -n 1)"
  rmdir "$findings" 2>/dev/null || true
  if [ "$rc" -eq 0 ]; then
    echo "fuzz $n: $((SECONDS - started)) s, ${runs:-?} inputs, cov ${cov:-?}, no finding"
    return 0
  fi
  {
    echo "fuzz $n: FINDING (exit $rc); the end of its output:"
    tail -n 80 "$scratch/$n.log"
    for f in "$findings"/*; do
      [ -f "$f" ] || continue
      echo "fuzz $n: the input, kept as $f (base64 below); run it again with"
      echo "  $FUZZ_BUILD_DIR/fuzz/${n}_fuzz $f"
      base64 "$f"
    done
  } >&2
  return 1
}

# Up to FUZZ_JOBS runs at once; every run ends before the verdict.
failed=()
declare -A pid_name=()
for n in "${names[@]}"; do
  while [ "${#pid_name[@]}" -ge "$FUZZ_JOBS" ]; do
    done_pid=""
    wait -n -p done_pid "${!pid_name[@]}" || failed+=("${pid_name[$done_pid]}")
    unset "pid_name[$done_pid]"
  done
  run_one "$n" &
  pid_name[$!]="$n"
done
while [ "${#pid_name[@]}" -gt 0 ]; do
  done_pid=""
  wait -n -p done_pid "${!pid_name[@]}" || failed+=("${pid_name[$done_pid]}")
  unset "pid_name[$done_pid]"
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
