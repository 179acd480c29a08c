#!/usr/bin/env bash
# A question asked in a real window under Xvfb, at 1320 x 820 and
# 1920 x 1080, in both themes, read back from the frames the program
# reports and checked by drawn_text_check:
# - the result the question asks for leads the answer card, marked, in view
#   after Ask;
# - the card echoes the question that was read, not what is typed into the
#   ask box afterwards; Tab leaves the ask box, so a letter typed next
#   edits no question;
# - a capability opened from the search with Ctrl+K and Enter has the
#   keyboard in its first input: what is typed next goes into no search;
# - a question with a value the reader could not place opens its page with
#   the inputs that value may belong to empty, with the note.
# Every step waits for what it looks for. Screenshots go to OUT_DIR.
#   question_window_test.sh PROGRAM PROBE CHECKER OUT_DIR
# Exit 77 (skipped) without Xvfb.
set -uo pipefail

program="$(realpath "$1")"
probe="$(realpath "$2")"
checker="$(realpath "$3")"
out="$4"
here="$(dirname "$(realpath "$0")")"
mkdir -p "$out"
rm -f "$out"/*.runs
. "$here/window_probe_run.sh"

queue="mean number in queue at an M/M/1 booth with arrival rate 20 per hour and service rate 30 per hour"
cases=("dark 17161d 1320 820" "light eeecf3 1920 1080")
for c in "${cases[@]}"; do
  read -r theme panel w h <<<"$c"
  tag="$theme-$w"
  probe_run "the asked result, the echoed question and the keys, $tag" "$out/question-$tag.txt" 1940x1100 \
      --runs "$out/question-$tag.runs" \
      --wait "150,820,$panel" \
      --resize "$w,$h" \
      --click "500,22" --type "$queue" --key Return \
      --text "asked_in_view,What your question asks,340,40,$w,$h" \
      --contrast "answer" \
      --png "$out/asked-$tag.png" \
      --click "500,22" --key End --type "zz" \
      --wheel "$((w * 6 / 10)),$((h * 6 / 10)),-30" \
      --text "echo_kept,Your question: mean number in queue" \
      --key Tab --type "q" \
      --png "$out/echo-$tag.png" \
      --key ctrl+k --type "yellow" --key Return \
      --text "opened,Compute" \
      --type "9" \
      --no-text "search_kept,yellow9" \
      --png "$out/search-keys-$tag.png" \
      --click "500,22" --key ctrl+a --key BackSpace --type "A parking lot has 150 spaces and 90 cars arrive at noon" --key Return \
      --text "unplaced_note,could not place" \
      --contrast "unplaced" \
      --png "$out/unplaced-$tag.png" \
      -- --theme "$theme"
done

if ! "$checker" --absent "Your question: $queue""z" --absent "$queue""zzq" --absent "yellow9" "$out"/*.runs; then
  echo "FAIL: the recorded frames"
  status=1
fi
exit $status
