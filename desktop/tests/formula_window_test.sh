#!/usr/bin/env bash
# The braking page in a real window under Xvfb, once per theme: waits for
# the first frame, saves a screenshot and looks in it for the typeset
# formula (its two fraction rules with ink above and below them) in the
# theme's text colour.
#   formula_window_test.sh PROGRAM PROBE OUT_DIR
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed"
  exit 77
fi
program="$(realpath "$1")"
probe="$(realpath "$2")"
out="$3"
check="$(dirname "$(realpath "$0")")/formula_window_check.py"
mkdir -p "$out"

# theme, central panel fill, text colour
cases=(
  "dark 121117 e8e6ef"
  "light f5f4f8 1d1b26"
)
status=0
for c in "${cases[@]}"; do
  read -r theme background text <<<"$c"
  work="$(mktemp -d)"
  shot="$out/braking-$theme.png"
  rm -f "$shot"
  env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work" \
  xvfb-run -a -s "-screen 0 1400x900x24" \
    "$probe" --cwd "$work" --timeout 120 \
      --wait "1310,820,$background" \
      --png "$shot" \
      -- "$program" --theme "$theme" --open transportation/transport_braking_distance >"$out/braking-$theme.txt" 2>&1
  rc=$?
  rm -rf "$work"
  if [ $rc -ne 0 ] || [ ! -f "$shot" ]; then
    cat "$out/braking-$theme.txt"
    echo "FAIL: $theme theme (probe exit $rc)"
    status=1
    continue
  fi
  if ! python3 "$check" "$shot" "$text"; then
    echo "FAIL: $theme theme: no typeset formula in $shot"
    status=1
  fi
done
exit $status
