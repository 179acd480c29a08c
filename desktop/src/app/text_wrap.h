// The one line breaker of every text the window draws: labels, links,
// captions, messages, the value line of a result (several fonts on one
// line) and the About window. It breaks at spaces only, so a number, a
// unit, a symbol with its subscript or a web address stays whole; it keeps a
// number with the unit after it when the two fit a line; only a single word
// wider than the whole line is cut, between two characters. A line feed
// always ends a line. Knows nothing of the toolkit: the caller measures.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The width of a stretch of one run's bytes, as drawn in that run's font.
using MeasureRun = std::function<float(size_t run, std::string_view text)>;

// A stretch of one run on a line: its bytes [begin, end) and where it starts.
struct LinePiece {
  size_t run = 0;
  size_t begin = 0;
  size_t end = 0;
  float x = 0.0f;
};

struct WrappedLine {
  std::vector<LinePiece> pieces;  // without the spaces the line was broken at
  float width = 0.0f;
};

// Lays the runs out one after the other (a run's text continues the one
// before it; spaces belong to the run that holds them) in lines no wider
// than `width` where the text allows. Empty text gives no line.
std::vector<WrappedLine> wrap_runs(const std::vector<std::string_view>& runs, float width, const MeasureRun& measure);

// One text in one font: its lines, each a view into `text`.
std::vector<std::string_view> wrap_text(std::string_view text, float width,
                                        const std::function<float(std::string_view)>& measure);

// `text` as at most `width` wide: whole when it fits, else as much of it as
// fits followed by "…" (an ellipsis alone when not even one character fits).
std::string fit_with_ellipsis(std::string_view text, float width,
                              const std::function<float(std::string_view)>& measure);

}  // namespace app
