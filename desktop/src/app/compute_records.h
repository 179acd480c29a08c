// The records a computation hands to the window: the computed result with
// its value rows, and the figures drawn for it (rasters shared read-only
// between threads, textures owned by the UI thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

class Texture;

// One computed value; all texts.
struct ValueRow {
  std::string name;
  std::string meaning;
  std::string value;       // in significant digits
  std::string full_value;  // every digit, as the engine gave it
  std::string unit;        // empty for a quantity without unit
};

// One computed result as the capability page shows it. Only a solved result
// carries rows, text, assumptions and explanation.
struct ComputeResult {
  std::string outcome;
  std::string message;
  std::vector<ValueRow> rows;
  std::string text;  // the name-and-equation line
  std::vector<std::string> assumptions;
  std::optional<std::string> explanation;
  double elapsed_ms = 0.0;
  bool solved = false;
  // The required inputs left empty, by name, when a value is missing: the
  // page outlines their boxes.
  std::vector<std::string> missing;
};

// A raster of 1 to 4096 pixels a side: straight-alpha RGBA, row by row from
// the top. Immutable once made; shared by every copy of its figure.
struct FigureImage {
  std::vector<uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

// One figure ready for the window. `svg` is the planner's document as
// written, so that it can be drawn again for the other theme.
struct RenderedFigure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;
  std::shared_ptr<const FigureImage> image;  // none when it could not be drawn
};

// One figure of a capability page with its texture (present exactly when the
// figure has an image). Lives on the UI thread only.
struct ShownFigure {
  std::shared_ptr<const Texture> texture;
  RenderedFigure figure;
};

}  // namespace app
