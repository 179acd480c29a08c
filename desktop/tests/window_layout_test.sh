#!/usr/bin/env bash
# What the window shows, in a real window under Xvfb at 1320 x 860 and
# 1920 x 1080 in both themes, read back from the frames the program reports
# (its drawn text runs and cards) and from the screen's pixels:
# - no text reaches out of its card or is cut by its panel, no number is
#   broken across lines, cards of one row end together, in every frame drawn
#   (the home page, scrolled; the About window; a question not read; the
#   braking page with its explanation; the fastest-route page with its
#   figures);
# - Home shows the home page from its top; Escape closes About; a question's
#   card goes when a page is opened from the search; the page keeps its
#   place when it stops scrolling (the window made taller);
# - after Compute an answer below the window's edge is brought into view;
# - a question not read on a scrolled page shows its card in view on the
#   home page, and Escape dismisses it; a question read in part keeps the
#   worked example's other values and loses its note once solved;
# - every text of the top bar, the navigator and the search results, the
#   home page, the question cards, the result and figure cards stands out
#   from what is behind it by 4.5:1, measured on the screen's pixels;
# - no title or caption names a unit twice;
# - the network figure's node names stand out from their discs (4.5:1), once
#   its heading and its caption, and so the figure between them, are in view.
# Every step waits for what it looks for. Screenshots go to OUT_DIR. With a
# THEME and a WIDTH, only that theme at that size: the four run as tests of
# their own, side by side.
#   window_layout_test.sh PROGRAM PROBE CHECKER OUT_DIR [THEME WIDTH]
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

program="$(realpath "$1")"
probe="$(realpath "$2")"
checker="$(realpath "$3")"
out="$4"
only_theme="${5:-}"
only_width="${6:-}"
here="$(dirname "$(realpath "$0")")"
mkdir -p "$out"
rm -f "$out"/*.runs
. "$here/window_probe_run.sh"

# probe_run_recorded WHAT NAME PROBE-ARGS... -- PROGRAM-ARGS...: the frames
# go to OUT_DIR/NAME.runs, the probe's lines to OUT_DIR/NAME.txt; on a
# screen tall enough for the window made taller than any page.
probe_run_recorded() {
  local what="$1" name="$2"
  shift 2
  probe_run "$what" "$out/$name.txt" 1940x3000 --runs "$out/$name.runs" "$@"
}

# theme, side panel fill
themes=("dark 17161d" "light eeecf3")
sizes=("1320 860" "1920 1080")
for t in "${themes[@]}"; do
  read -r theme panel <<<"$t"
  [ -z "$only_theme" ] || [ "$theme" = "$only_theme" ] || continue
  for s in "${sizes[@]}"; do
    read -r w h <<<"$s"
    [ -z "$only_width" ] || [ "$w" = "$only_width" ] || continue
    cx=$((w * 6 / 10))
    cy=$((h * 6 / 10))
    tag="$theme-$w"
    probe_run_recorded "the home page, About, a question not read and the braking page, $tag" "pages-$tag" \
        --wait "150,820,$panel" \
        --resize "$w,$h" \
        --text "home,Vehicle performance" \
        --contrast "home" \
        --png "$out/home-$tag.png" \
        --wheel "$cx,$cy,10" \
        --png "$out/home-$tag-scrolled.png" \
        --click "40,22" \
        --text "home_top,Transportation,340,40,$w,220" \
        --resize "$w,2900" \
        --text "tall,ENGINEERING" \
        --resize "$w,$h" \
        --text "back,ENGINEERING" \
        --text "about_button,About,$((w - 90)),0,$w,45" \
        --click "$((w - 43)),22" \
        --text "about,Everything is computed" \
        --png "$out/about-$tag.png" \
        --key Escape \
        --no-text "about_closed,Everything is computed" \
        --click "500,22" --type "How heavy is a pumpkin?" --key Return \
        --text "not_read,Not read" \
        --contrast "not_read" \
        --png "$out/not-read-$tag.png" \
        --click "150,62" --type "braking" --key Return \
        --no-text "not_read_gone,Not read" \
        --text "answer,Answer" \
        --contrast "search_results" \
        --png "$out/braking-$tag.png" \
        --wheel "$cx,$cy,8" \
        --text "explained,What this means" \
        --contrast "explained" \
        --png "$out/braking-$tag-scrolled.png" \
        --click "150,62" --key Escape \
        --text "navigator,Braking and stopping" \
        --contrast "navigator" \
        --png "$out/navigator-$tag.png" \
        --click "500,22" --key Return \
        --text "refused_in_view,Not read,340,40,$w,$h" \
        --text "refused_home,ENGINEERING" \
        --contrast "refused" \
        --png "$out/refused-$tag.png" \
        --key Escape \
        --no-text "refused_dismissed,Not read" \
        --click "500,22" --key ctrl+a --type "Braking distance with speed = 100 km/h." --key Return \
        --text "read_in_part,could not be read completely" \
        --text "example_kept,kept from the worked example" \
        --contrast "read_in_part" \
        --png "$out/read-in-part-$tag.png" \
        --key Return \
        --text "solved_from_form,Computed in" \
        --no-text "note_cleared,could not be read completely" \
        --contrast "solved_from_form" \
        --png "$out/read-in-part-$tag-computed.png" \
        -- --theme "$theme"
    probe_run_recorded "the fastest-route page and its figures, $tag" "route-$tag" \
        --wait "150,820,$panel" \
        --resize "$w,$h" \
        --text "answer,Answer" \
        --wheel "$cx,$cy,15" \
        --text "network,The network of roads,340,40,$w,$h" \
        --text "network_caption,edges as given,340,40,$w,$h" \
        --contrast "figure_cards" \
        --png "$out/route-$tag-figures.png" \
        -- --theme "$theme" --open transportation/transport_fastest_route
    probe_run_recorded "an answer brought into view after Compute, $tag" "compute-$tag" \
        --wait "150,820,$panel" \
        --resize "$w,$h" \
        --text "title,Theoretical stopping distance" \
        --key Return \
        --text "answer_in_view,Computed in,340,40,$w,$h" \
        --contrast "result_card" \
        --png "$out/compute-$tag.png" \
        -- --theme "$theme" --open transportation/transport_braking_with_air_resistance
    if ! python3 "$here/window_node_contrast.py" "$out/route-$tag-figures.png" "$w" "$h"; then
      echo "FAIL: the network figure's node names in $out/route-$tag-figures.png"
      status=1
    fi
  done
done

if ! "$checker" --absent "(m) (m)" --absent "(min) (min)" --same-x ENGINEERING --no-point-end "What this means" \
    "$out"/*.runs; then
  echo "FAIL: the recorded frames"
  status=1
fi
exit $status
