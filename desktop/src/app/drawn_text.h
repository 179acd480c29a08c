// What a frame drew, read back for the window's own tests: the lines of text
// (from the glyph quads of the draw data, whatever widget drew them) with the
// clip rectangle of each, and the cards and boxes the pages drew. When the
// environment variable OSTREL_DRAWN_TEXT is set, the window writes every
// frame that differs from the last one on standard output; nothing is kept
// or written otherwise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ImDrawData;

namespace app {

struct DrawnRun {
  std::string text;      // the characters, with a blank where the pen skipped one
  std::string window;    // the name of the window whose draw list holds it
  float x0, y0, x1, y1;  // the box of its glyphs
  float cx0, cy0, cx1, cy1;  // the clip rectangle it was drawn under
  float size;            // the font size it was drawn at
  float top;             // the top of its line, by the font (not the glyphs)
};

struct DrawnBox {
  std::string window;
  float x0, y0, x1, y1;
};

// Whether boxes are noted and frames reported (the environment variable, or
// a test's say).
bool drawn_text_enabled();
void set_drawn_text_enabled(bool on);

// A card or box of the current window, noted for this frame's report.
void note_box(float x0, float y0, float x1, float y1);

// The boxes noted since the last call.
std::vector<DrawnBox> take_boxes();

// The lines of text in the draw data, in drawing order. A line is a row of
// glyphs of one font that follow each other on one baseline.
std::vector<DrawnRun> drawn_runs(const ImDrawData& data);

// The report of one frame: "frame W H", then, when the frame knows where
// the pointer is, "pointer X Y" (so that a window test can wait until the
// program has drawn a frame with the pointer where it moved it), then one
// "box" line per box ("box", window, x0 y0 x1 y1) and one "text" line per
// run ("text", window, x0 y0 x1 y1, clip x0 y0 x1 y1, size and line top,
// the text; tab between fields), then "end".
std::string frame_report(float width, float height, const std::vector<DrawnBox>& boxes,
                         const std::vector<DrawnRun>& runs, const float* pointer = nullptr);

// The innermost card or box (of its window) that holds a run's start; null
// when none does.
const DrawnBox* card_of(const std::vector<DrawnBox>& boxes, const DrawnRun& run);

// What is wrong with a frame's layout, one sentence a fault:
// - a text run that reaches past its clip rectangle sideways (cut by its
//   panel or box);
// - a text run that reaches past the innermost card or box (of its window)
//   that holds its start;
// - a number broken across two lines of one text (a line that ends in a
//   digit, or a digit and a point, followed by a line that starts with one);
// - two cards side by side (same window, same top, neither in the other)
//   that end at different heights.
std::vector<std::string> layout_faults(const std::vector<DrawnBox>& boxes, const std::vector<DrawnRun>& runs);

// A report read back (frame_report's text; several frames give their last).
bool parse_report(std::string_view text, std::vector<DrawnBox>& boxes, std::vector<DrawnRun>& runs);

// Writes this frame's report on standard output when it differs from the
// last one written. Takes the noted boxes.
void report_frame(const ImDrawData& data);

}  // namespace app
