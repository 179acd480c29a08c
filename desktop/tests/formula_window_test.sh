#!/usr/bin/env bash
# The braking page in a real window under Xvfb, once per theme: waits for
# the first frame, saves a screenshot and looks in it for the typeset
# formula (its two fraction rules with ink above and below them) in the
# theme's text colour.
#   formula_window_test.sh PROGRAM PROBE OUT_DIR
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

program="$(realpath "$1")"
probe="$(realpath "$2")"
out="$3"
here="$(dirname "$(realpath "$0")")"
mkdir -p "$out"
. "$here/window_probe_run.sh"

# theme, central panel fill, text colour
cases=(
  "dark 121117 e8e6ef"
  "light f5f4f8 1d1b26"
)
for c in "${cases[@]}"; do
  read -r theme background text <<<"$c"
  shot="$out/braking-$theme.png"
  rm -f "$shot"
  probe_run "$theme theme" "$out/braking-$theme.txt" 1400x900 \
      --wait "1310,820,$background" \
      --png "$shot" \
      -- --theme "$theme" --open transportation/transport_braking_distance
  if [ ! -f "$shot" ]; then
    echo "FAIL: $theme theme: no screenshot"
    status=1
    continue
  fi
  if ! python3 "$here/formula_window_check.py" "$shot" "$text"; then
    echo "FAIL: $theme theme: no typeset formula in $shot"
    status=1
  fi
done
exit $status
