#!/usr/bin/env bash
# A figure's text as the window shows it, under Xvfb at 1320 x 860 in the
# light theme: the train running time page scrolled to its figures, where
# each figure is drawn at less than half its raster's size; the summary
# line above the first plot keeps the underscore of v_peak. The screenshot
# waits, after the scroll, for the first figure's title to be near the top
# of the page (the scroll has brought the figures up: nothing above the
# figure is left in its column) and for its caption, and so the plot
# between them, to be whole in view.
#   figure_window_test.sh PROGRAM PROBE OUT_DIR
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

program="$(realpath "$1")"
probe="$(realpath "$2")"
out="$3"
here="$(dirname "$(realpath "$0")")"
mkdir -p "$out"
. "$here/window_probe_run.sh"

probe_run "the train running time page's figures" "$out/figure-underscore.txt" 1940x1200 \
    --runs "$out/figure-underscore.runs" \
    --wait "150,820,eeecf3" \
    --resize "1320,860" \
    --text "answer,Answer" \
    --wheel "800,500,15" \
    --text "figure_title,Running time stop to stop as maximum,340,40,1320,200" \
    --text "figure_caption,as v_max runs,340,40,1320,860" \
    --png "$out/figure-underscore.png" \
    -- --theme light --open transportation/transport_train_running_time
# The first figure's column: right of the side panel, the left half of the page.
if ! python3 "$here/figure_underscore_check.py" "$out/figure-underscore.png" 340 830; then
  echo "FAIL: the summary line in $out/figure-underscore.png lost its underscore"
  status=1
fi
exit $status
