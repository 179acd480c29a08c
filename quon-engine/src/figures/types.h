// The records the figure planner and its builders pass between them: one
// quantity of a result, a reference to a plotted number, a builder's drawn
// body and a finished figure. How they are made is the other figure files'.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "json/json.h"

namespace figures {

// One quantity of a solution: its name, unit (may be empty), readable label
// (may be empty) and its JSON value as the solution holds it.
struct ResultQuantity {
  std::string name;
  std::string unit;
  std::string label;
  json::Value value;
};

// A whole result quantity (no entry), or entry `entry` (from 0) of a
// list-valued one.
struct ResultRef {
  std::string name;
  std::optional<size_t> entry;

  bool whole() const { return !entry.has_value(); }
  bool operator==(const ResultRef&) const = default;
};

// What a builder drew: the title and caption in plain text, the body as SVG
// elements already escaped, naming its clip path by kClipPlaceholder.
struct FigureBody {
  std::string title;
  std::string svg;
  std::string caption;
};

// One figure of the figure list.
struct Figure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;
};

}  // namespace figures
