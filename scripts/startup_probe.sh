#!/usr/bin/env bash
# Start-up probe: starts the program under Xvfb (software GL) several times,
# each in a fresh home and working directory, and as many times the smallest
# Dear ImGui program of the same window size (bench/bare_imgui.cpp: the
# toolkit's default font atlas, one small window, the floor any window here
# costs), the two alternating, so that both see the same load. Reports the
# medians of the time from start to the first frame drawn, of the processor
# time the process used until then (every thread's, which the machine's load
# hardly moves) and of the resident memory once the frames after the first
# have settled. Uses the
# build in BUILD_DIR (default build/, benchmarks on); builds nothing itself.
#   scripts/startup_probe.sh [STARTS]        (default 5, at least 5)
# The program turns the OpenGL driver's on-disk shader cache off (it writes
# no files), so the floor runs with it off too; otherwise the floor's later
# starts find their shaders compiled by the earlier ones (the driver may keep
# the cache outside the fresh home) and the comparison measures the cache.
# FLOOR_SHADER_CACHE=on leaves the floor the driver's cache, to see its worth.
# One line per start, then the bare program's medians, the program's, and
# last their comparison: "first frame N ms = R x bare, processor N ms = R x
# bare, RSS M MB = +D MB".
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
starts="${1:-5}"
if ! [[ "$starts" =~ ^[0-9]+$ ]] || [ "$starts" -lt 5 ]; then
  echo "startup_probe: the number of starts must be a whole number of at least 5 (got '$starts')" >&2
  exit 2
fi
program="$BUILD_DIR/desktop/ostrel-transportation"
bare="$BUILD_DIR/bench/bare_imgui"
probe="$BUILD_DIR/desktop/window_probe"
for f in "$program" "$bare" "$probe"; do
  if [ ! -x "$f" ]; then
    echo "startup_probe: $f is missing; build first (BUILD_DIR=$BUILD_DIR bash scripts/build.sh)" >&2
    exit 2
  fi
done
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "startup_probe: xvfb-run is not installed (apt-get install xvfb)" >&2
  exit 2
fi
program="$(realpath "$program")"
bare="$(realpath "$bare")"
probe="$(realpath "$probe")"

# One start: WHAT CLASS CACHE_OFF PROGRAM ARGS...; prints "MS CPU_MS KIB". The dark
# theme's central fill at the right edge of the central panel, beside its
# scroll bar where no card reaches, marks the first frame; the bare program
# clears to it.
start_once() {
  local what="$1" class="$2" shader_cache_off="$3"
  shift 3
  local work out
  work="$(mktemp -d)"
  out="$(env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work" \
    MESA_SHADER_CACHE_DISABLE="$shader_cache_off" LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1400x900x24" \
    "$probe" --cwd "$work" --class "$class" --timeout 30 --wait "1310,820,121117" -- "$@" 2>&1)" || {
    rm -rf "$work"
    echo "startup_probe: a start of the $what failed:" >&2
    echo "$out" >&2
    return 1
  }
  rm -rf "$work"
  printf '%s %s %s\n' "$(sed -n 's/^first_frame_ms=//p' <<<"$out")" "$(sed -n 's/^first_frame_cpu_ms=//p' <<<"$out")" \
    "$(sed -n 's/^rss_settled_kib=//p' <<<"$out")"
}

mb() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }

floor_cache_off=true
[ "${FLOOR_SHADER_CACHE:-off}" = on ] && floor_cache_off=false

app_ms=() app_cpu=() app_kib=() bare_ms=() bare_cpu=() bare_kib=()
for ((i = 1; i <= starts; ++i)); do
  # Which of the two goes first alternates too.
  for turn in 1 2; do
    if (( (i + turn) % 2 == 0 )); then
      read -r ms cpu kib < <(start_once "bare program" ostrel-bare "$floor_cache_off" "$bare" ostrel-bare) || exit 1
      bare_ms+=("$ms") bare_cpu+=("$cpu") bare_kib+=("$kib")
      printf 'start %d, bare ImGui: first frame %.0f ms, processor %.0f ms, RSS %s MB\n' "$i" "$ms" "$cpu" "$(mb "$kib")"
    else
      read -r ms cpu kib < <(start_once program ostrel-transportation true "$program" --theme dark) || exit 1
      app_ms+=("$ms") app_cpu+=("$cpu") app_kib+=("$kib")
      printf 'start %d, program:    first frame %.0f ms, processor %.0f ms, RSS %s MB\n' "$i" "$ms" "$cpu" "$(mb "$kib")"
    fi
  done
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m}'; }
b_ms="$(median "${bare_ms[@]}")" b_cpu="$(median "${bare_cpu[@]}")" b_kib="$(median "${bare_kib[@]}")"
a_ms="$(median "${app_ms[@]}")" a_cpu="$(median "${app_cpu[@]}")" a_kib="$(median "${app_kib[@]}")"
printf 'bare ImGui: first frame %.0f ms, processor %.0f ms, RSS %s MB\n' "$b_ms" "$b_cpu" "$(mb "$b_kib")"
printf 'program:    first frame %.0f ms, processor %.0f ms, RSS %s MB\n' "$a_ms" "$a_cpu" "$(mb "$a_kib")"
awk -v am="$a_ms" -v bm="$b_ms" -v ac="$a_cpu" -v bc="$b_cpu" -v ak="$a_kib" -v bk="$b_kib" \
  'BEGIN {printf "first frame %.0f ms = %.2f x bare, processor %.0f ms = %.2f x bare, RSS %.0f MB = %+.0f MB\n",
          am, am / bm, ac, ac / bc, ak / 1024, (ak - bk) / 1024}'
