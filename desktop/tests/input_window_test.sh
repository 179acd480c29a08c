#!/usr/bin/env bash
# The stopping-sight-distance page in a real window under Xvfb, once per
# theme. A value typed with its own unit in a box whose unit box holds
# another one: the speed box first gets a word, whose result heading shows
# in the theme's colour of a failure, then "100 km/h", whose heading shows
# in the colour of a solved result. Then an emptied required box: Enter
# answers that a value is missing and outlines that box in the colour of a
# failure. Each step waits for what it looks for.
#   input_window_test.sh PROGRAM PROBE OUT_DIR
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

program="$(realpath "$1")"
probe="$(realpath "$2")"
out="$3"
mkdir -p "$out"
. "$(dirname "$(realpath "$0")")/window_probe_run.sh"

# The boxes of the page at 1320 x 860: the speed v and the reaction time
# t_r, side by side in the first row of the inputs form.
speed_box="680,519"
reaction_box="1140,519"
# The central panel, where the result's heading shows (the page scrolls a
# long answer into view); the place of a short card under the form, which
# needs no scrolling; and the band around the reaction time's box where its
# outline is drawn.
result_area="340,48,1320,860"
short_card="340,700,1320,860"
reaction_outline="812,500,1168,540"

# A click past the end of a box's text puts the cursor at its end; so many
# BackSpaces erase the worked example's speed (17 characters), the word
# typed over it and the reaction time (3).
backspaces() {
  local n="$1"
  for ((k = 0; k < n; k++)); do printf '%s\n' --key BackSpace; done
}
mapfile -t erase_example_speed < <(backspaces 17)
mapfile -t erase_word < <(backspaces 4)
mapfile -t erase_example_reaction < <(backspaces 3)

# theme, panel fill, the colours of a solved result and of a failure
cases=(
  "light eeecf3 0e7a52 b43a2a"
  "dark 17161d 3dd69b ff8a7a"
)
for c in "${cases[@]}"; do
  read -r theme panel good bad <<<"$c"
  probe_run "a value with its own unit in the $theme theme" "$out/own-unit-$theme.txt" 1400x900 \
      --wait "150,820,$panel" \
      --find "first_answer,$result_area,$good" \
      --click "$speed_box" "${erase_example_speed[@]}" --type "fast" --key Return \
      --find "word_refused,$result_area,$bad" \
      --click "$speed_box" "${erase_word[@]}" --type "100 km/h" --key Return \
      --find "own_unit_answer,$result_area,$good" \
      --png "$out/own-unit-$theme.png" \
      -- --theme "$theme" --open transportation/transport_stopping_sight_distance
  probe_run "an empty required box in the $theme theme" "$out/missing-$theme.txt" 1400x900 \
      --wait "150,820,$panel" \
      --find "first_answer,$result_area,$good" \
      --click "$reaction_box" "${erase_example_reaction[@]}" --key Return \
      --find "missing_heading,$short_card,$bad" \
      --find "missing_outline,$reaction_outline,$bad" \
      --png "$out/missing-$theme.png" \
      -- --theme "$theme" --open transportation/transport_stopping_sight_distance
done
exit $status
