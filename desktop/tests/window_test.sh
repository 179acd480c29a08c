#!/usr/bin/env bash
# Runs the program in a real window under Xvfb, once per theme: waits for
# the first frame, checks the colours of the top bar, the side panel and the
# central panel, saves a screenshot, clicks the theme switch and checks the
# other theme's colours, opens the About window and saves a screenshot of
# it, closes the window and checks that the program wrote no file into its
# working directory. Prints the time to the first frame and the resident
# memory after it. Then, once per theme, opens the braking capability from
# the command line, waits for its result heading in the theme's colour of a
# solved result, scrolls down and waits for a figure's marker colour, with
# screenshots of both.
#   window_test.sh PROGRAM PROBE OUT_DIR
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

program="$(realpath "$1")"
probe="$(realpath "$2")"
out="$3"
mkdir -p "$out"
# The window opens at the screen's top left: 1320 x 860 on 1400 x 900.
screen=1400x900
. "$(dirname "$(realpath "$0")")/window_probe_run.sh"

# theme, its panel and central fills, the other theme's panel and central fills
cases=(
  "dark 17161d 121117 eeecf3 f5f4f8"
  "light eeecf3 f5f4f8 17161d 121117"
)
# The theme switch and "About" at the right end of the top bar.
theme_switch="1205,22"
about="1277,22"
for c in "${cases[@]}"; do
  read -r theme panel background other_panel other_background <<<"$c"
  probe_run "$theme theme" "$out/window-$theme.txt" "$screen" \
      --wait "1310,820,$background" \
      --expect "top_bar,700,6,$panel" \
      --expect "side_panel,150,820,$panel" \
      --expect "central_panel,1310,820,$background" \
      --expect "outside,1380,880,000000" \
      --png "$out/window-$theme.png" \
      --click "$theme_switch" \
      --expect "switched_top_bar,700,6,$other_panel" \
      --expect "switched_side_panel,150,820,$other_panel" \
      --expect "switched_central_panel,1310,820,$other_background" \
      --click "$about" \
      --png "$out/window-$theme-about.png" \
      -- --theme "$theme"
done

# theme, panel fill, the heading colour of a solved result
open_cases=(
  "light eeecf3 0e7a52"
  "dark 17161d 3dd69b"
)
for c in "${open_cases[@]}"; do
  read -r theme panel good <<<"$c"
  probe_run "the braking capability in the $theme theme" "$out/capability-$theme.txt" "$screen" \
      --wait "150,820,$panel" \
      --find "answer_heading,340,48,1320,860,$good" \
      --png "$out/capability-$theme.png" \
      --wheel "800,500,12" \
      --find "figure_marker,340,300,1320,860,18a874" \
      --png "$out/capability-$theme-figures.png" \
      -- --open transportation/transport_braking_distance --theme "$theme"
done
# theme, panel fill, the colours of a solved result and of a failure
input_cases=(
  "dark 17161d 3dd69b ff8a7a"
  "light eeecf3 0e7a52 b43a2a"
)
search_box="150,62"
ask_box="500,22"
for c in "${input_cases[@]}"; do
  read -r theme panel good bad <<<"$c"
  probe_run "a search walked with the keys in the $theme theme" "$out/search-$theme.txt" "$screen" \
      --wait "150,820,$panel" \
      --click "$search_box" --type "braking" --png "$out/search-$theme-results.png" \
      --key Down --key Down --key Return \
      --wheel "800,500,8" \
      --find "answer_heading,340,48,1320,860,$good" \
      --png "$out/search-$theme-opened.png" \
      -- --theme "$theme"
  probe_run "the braking question asked in the $theme theme" "$out/ask-$theme.txt" "$screen" \
      --wait "150,820,$panel" \
      --click "$ask_box" --type "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2." \
      --key Return \
      --find "answer_heading,340,48,1320,860,$good" \
      --png "$out/ask-$theme.png" \
      -- --theme "$theme"
  probe_run "a question not read in the $theme theme" "$out/not-read-$theme.txt" "$screen" \
      --wait "150,820,$panel" \
      --click "$ask_box" --type "How heavy is a pumpkin?" --key Return \
      --find "not_read_message,340,48,1320,400,$bad" \
      --png "$out/not-read-$theme.png" \
      -- --theme "$theme"
done
exit $status
