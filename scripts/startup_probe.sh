#!/usr/bin/env bash
# Start-up probe: starts the program under Xvfb (software GL) several times,
# each in a fresh home and working directory, and reports the median time from
# start to the first frame drawn and the median resident memory once the
# frames after the first have settled. Uses the build in BUILD_DIR (default
# build/); does not build anything itself.
#   scripts/startup_probe.sh [STARTS]        (default 5, at least 5)
# One line per start, then the last line: "first frame N ms, RSS M MB".
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
starts="${1:-5}"
if ! [[ "$starts" =~ ^[0-9]+$ ]] || [ "$starts" -lt 5 ]; then
  echo "startup_probe: the number of starts must be a whole number of at least 5 (got '$starts')" >&2
  exit 2
fi
program="$BUILD_DIR/desktop/ostrel-transportation"
probe="$BUILD_DIR/desktop/window_probe"
for f in "$program" "$probe"; do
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
probe="$(realpath "$probe")"

# The central panel's fill in the dark theme marks the first frame.
frames=()
rss=()
for ((i = 1; i <= starts; ++i)); do
  work="$(mktemp -d)"
  out="$(env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work" \
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1400x900x24" \
    "$probe" --cwd "$work" --timeout 30 --wait "1200,820,121117" -- "$program" --theme dark 2>&1)" || {
    rm -rf "$work"
    echo "startup_probe: start $i failed:" >&2
    echo "$out" >&2
    exit 1
  }
  rm -rf "$work"
  ms="$(sed -n 's/^first_frame_ms=//p' <<<"$out")"
  kib="$(sed -n 's/^rss_settled_kib=//p' <<<"$out")"
  printf 'start %d: first frame %.0f ms, RSS %.0f MB\n' "$i" "$ms" "$(awk -v k="$kib" 'BEGIN {print k / 1024}')"
  frames+=("$ms")
  rss+=("$kib")
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m}'; }
frame_ms="$(median "${frames[@]}")"
rss_kib="$(median "${rss[@]}")"
printf 'first frame %.0f ms, RSS %.0f MB\n' "$frame_ms" "$(awk -v k="$rss_kib" 'BEGIN {print k / 1024}')"
