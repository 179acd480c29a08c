// The network figure: the edges of an "edges" input (or of a result list of
// edges) drawn as a graph, nodes on an ellipse or at the coordinates a
// matrix input gives, weights on the lines, the nodes the answer names
// filled, the nodes the inputs name ringed and per-node values under them.
// It evaluates nothing.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/coerce.h"
#include "figures/builders.h"
#include "figures/plot_axes.h"
#include "figures/svg_document.h"
#include "figures/text.h"
#include "figures/text_width.h"
#include "num/text.h"
#include "text/unicode.h"

namespace figures {

namespace {

// A text's box in the figure, for keeping labels apart.
struct LabelBox {
  // The corners in SVG units, where y grows downwards, so y0 is the top and y1 the bottom.
  double x0, y0, x1, y1;
  // The comparisons are strict, so boxes that merely touch do not count as overlapping.
  bool overlaps(const LabelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

constexpr size_t kMaxEdges = 60;
constexpr size_t kMaxNodes = 32;
// With more edges than this the graph is still drawn, but without its weights; kMaxEdges and
// kMaxNodes rule out the whole figure instead.
constexpr size_t kMaxWeighted = 30;
constexpr size_t kMaxMarkingItems = 64;

bool contains(const std::vector<std::string>& list, const std::string& s) {
  for (const std::string& x : list) {
    if (x == s) return true;
  }
  return false;
}

// A node name that is a row index: digits, one leading "+" allowed.
std::optional<size_t> row_index(const std::string& name, size_t rows) {
  size_t i = !name.empty() && name[0] == '+' ? 1 : 0;
  // An empty name or a lone "+" has no digits and is no index.
  if (i >= name.size()) return std::nullopt;
  size_t value = 0;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(name[i] - '0');
    if (value >= rows) return std::nullopt;  // also keeps the value from overflowing
  }
  return value;
}

// A JSON string's text, or a JSON number that reads as a 64-bit integer in decimal.
std::optional<std::string> node_text(const json::Value& v) {
  if (v.is_string()) return v.text();
  if (v.is_number()) {
    // Integers are written in plain decimal so that a result such as 3 matches a node named "3";
    // other numbers cannot name a node.
    if (std::optional<int64_t> i = v.to_i64()) return std::to_string(*i);
  }
  return std::nullopt;
}

// Matches anywhere in the name, so "nearest_node" and "nodes" both count.
bool names_a_marker(const std::string& name) {
  for (const char* word : {"best", "most", "node", "nearest", "farthest"}) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Finds the edges first, since everything after depends on the node names taken from them.
// Coordinates, filled and ringed nodes and per-node values are then gathered by matching inputs
// and results against those names, and drawing comes last. The index of a node in the nodes list
// is shared by its position, its coordinates and its value, so that list must not be reordered
// after it is built.
std::optional<FigureBody> network_figure(const PlanContext& context) {
  std::vector<model::Edge> edges;
  std::string source;
  bool from_result = false;
  for (const auto& [name, value] : context.inputs) {
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr || d->type != "edges" || !d->spec) continue;
    coerce::Result<model::InputValue> r = coerce::coerce_input(*d->spec, value);
    // An edges input that cannot be read is passed over, and the search goes on with the next
    // input.
    if (!r.ok()) continue;
    const auto* list = std::get_if<std::vector<model::Edge>>(&r.value());
    if (list == nullptr) continue;
    if (!list->empty()) {
      edges = *list;
      source = name;
    }
    // The first edges input that can be read ends the search even when it is empty; the results
    // are then tried instead.
    break;
  }
  if (edges.empty()) {
    for (const ResultQuantity& q : context.quantities) {
      if (q.name.find("edge") == std::string::npos || !q.value.is_array()) continue;
      const std::vector<json::Value>& items = q.value.items();
      for (size_t i = 0; i < items.size() && i < kMaxEdges; ++i) {
        // One item that is not a list of at least two entries drops the whole figure rather than
        // drawing part of a graph.
        if (!items[i].is_array() || items[i].items().size() < 2) return std::nullopt;
        auto text = [](const json::Value& v) { return v.is_string() ? v.text() : json::write(v); };
        // The first two entries are the ends and further ones are not read, so edges from a result
        // carry no weight. Entries that are not strings become their JSON text: [1, 2] links "1"
        // and "2".
        edges.push_back(model::Edge{text(items[i].items()[0]), text(items[i].items()[1]), std::nullopt});
      }
      source = q.name;
      from_result = true;
    }
  }
  if (edges.empty() || edges.size() > kMaxEdges) return std::nullopt;

  // Nodes are kept in the order the edges first mention them: the edges B-A and A-C give B, A, C.
  std::vector<std::string> nodes;
  for (const model::Edge& e : edges) {
    if (!contains(nodes, e.from)) nodes.push_back(e.from);
    if (!contains(nodes, e.to)) nodes.push_back(e.to);
  }
  if (nodes.size() > kMaxNodes) return std::nullopt;
  const size_t n = nodes.size();
  // The search has no end test, so it may be called only with the name of an edge's end, which the
  // loop above has put in the list.
  auto node_of = [&nodes](const std::string& name) {
    size_t k = 0;
    while (nodes[k] != name) ++k;
    return k;
  };

  std::optional<std::vector<std::pair<double, double>>> coordinates;
  for (const auto& [name, value] : context.inputs) {
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr || d->type != "matrix" || !d->spec) continue;
    coerce::Result<model::InputValue> r = coerce::coerce_input(*d->spec, value);
    if (!r.ok()) continue;
    const auto* m = std::get_if<std::vector<std::vector<double>>>(&r.value());
    if (m == nullptr || m->empty()) continue;
    bool pairs = true;
    // Only a matrix of two columns can hold an x and a y for each node.
    for (const std::vector<double>& row : *m) pairs = pairs && row.size() == 2;
    if (!pairs) continue;
    std::vector<std::pair<double, double>> at;
    for (const std::string& node : nodes) {
      const std::optional<size_t> i = row_index(node, m->size());
      // Stopping at the first name that is not a valid row leaves the list short, and the size
      // test below then rejects this matrix. Positions are thus used for all nodes or for none.
      if (!i) break;
      at.emplace_back((*m)[*i][0], (*m)[*i][1]);
    }
    if (at.size() == n) coordinates = std::move(at);
  }

  std::vector<std::string> filled;
  std::optional<std::pair<std::string, std::vector<std::string>>> values;
  for (const ResultQuantity& q : context.quantities) {
    if (q.value.is_array()) {
      const std::vector<json::Value>& items = q.value.items();
      if (items.empty() || items.size() > kMaxMarkingItems) continue;
      std::vector<std::optional<std::string>> texts;
      bool all_names = true;
      for (const json::Value& item : items) {
        texts.push_back(node_text(item));
        all_names = all_names && texts.back() && contains(nodes, *texts.back());
      }
      // A list with one entry for each node is taken as values to write under the nodes, in the
      // order of the nodes list. The first such list of numbers wins. If all its entries are node
      // names it is left out, as it could be an ordering of the nodes.
      if (items.size() == n && !values && !all_names) {
        if (std::optional<std::vector<double>> xs = numbers_of_list(items)) {
          std::vector<std::string> shown;
          for (double x : *xs) shown.push_back(num::format_sig(x, 3));
          values.emplace(q.name, std::move(shown));
          continue;
        }
      }
      // A list that names fewer entries than there are nodes picks some of them out, so those are
      // filled. Its length is counted with repeats, and a repeated name is filled once.
      if (all_names && items.size() < n) {
        for (const std::optional<std::string>& t : texts) {
          if (!contains(filled, *t)) filled.push_back(*t);
        }
      }
      continue;
    }
    std::optional<std::string> t;
    if (q.value.is_string()) {
      t = q.value.text();
    } else if (q.value.is_number()) {
      t = node_text(q.value);
    }
    // A single value also needs a telling result name, because an ordinary number can equal a
    // node's name by chance: a count of 3 in a graph with a node "3" should not fill it.
    if (t && contains(nodes, *t) && names_a_marker(q.name)) filled.push_back(*t);
  }

  std::vector<std::string> ringed;
  for (const auto& [name, value] : context.inputs) {
    if (name == source) continue;
    const FigureInput* d = find_description(context.descriptions, name);
    if (d == nullptr) continue;
    const std::string text = value_text(value).value_or("");
    std::vector<std::string> pieces;
    if (d->type == "text" || d->type == "integer" || d->type == "vector") {
      pieces = split_pieces(text);
    } else if (d->type == "number") {
      pieces.emplace_back(py::trim_space(text));
    } else {
      continue;
    }
    // Every piece must be a node and there must be fewer pieces than nodes; otherwise the input is
    // ignored as a whole, so a text that mentions one node among other words rings nothing.
    bool all_nodes = pieces.size() < n;
    for (const std::string& p : pieces) all_nodes = all_nodes && contains(nodes, p);
    if (!all_nodes) continue;
    for (const std::string& p : pieces) {
      if (!contains(ringed, p)) ringed.push_back(p);
    }
  }

  std::vector<std::pair<double, double>> at(n);
  if (coordinates) {
    // Starting from opposite infinities lets the first point set all four bounds.
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const auto& [x, y] : *coordinates) {
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
      ymin = std::min(ymin, y);
      ymax = std::max(ymax, y);
    }
    const auto [xs, ys] = same_scale_plane(xmin, xmax, ymin, ymax);
    for (size_t k = 0; k < n; ++k) at[k] = {xs.map((*coordinates)[k].first), ys.map((*coordinates)[k].second)};
  } else {
    for (size_t k = 0; k < n; ++k) {
      // The quarter turn taken off puts the first node at the top, (300, 56), and the rest follow
      // clockwise because y grows downwards. With four nodes the second is at (436.25, 165).
      const double t = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n) - std::numbers::pi / 2;
      at[k] = {300 + 136.25 * std::cos(t), 165 + 109 * std::sin(t)};
    }
  }
  // Up to 16 nodes get the larger circle; from 17 on they shrink so that neighbours keep apart.
  const double r = n < 17 ? 13 : 9;

  std::string svg;
  marked_value_text(svg, context.marked_text);
  const bool weights_shown = edges.size() <= kMaxWeighted;
  // Set when a weight is really written, so the caption does not mention weights that are absent
  // or left out for lack of room.
  bool weighted = false;
  // Each weight sits on its line where it covers no weight placed before:
  // two links that cross share their midpoint, so the second one's weight
  // moves along its own line.
  std::vector<LabelBox> placed;
  // The lines go in before the circles, which then cover the line ends.
  for (const model::Edge& e : edges) {
    const auto [x1, y1] = at[node_of(e.from)];
    const auto [x2, y2] = at[node_of(e.to)];
    svg += R"(<line class="quonp-k" x1=")" + one_decimal(x1) + R"(" y1=")" + one_decimal(y1) + R"(" x2=")" +
           one_decimal(x2) + R"(" y2=")" + one_decimal(y2) + R"("/>)";
    if (weights_shown && e.weight) {
      weighted = true;
      const std::string text = num::format_sig(*e.weight, 4);
      const double w = text_width(text, 13, Face::Mono);
      LabelBox box{};
      // Tries the midpoint first, then places further along the line to either side. If none is
      // clear, the box of the last try, 0.58, is kept, so a weight is written even when it has to
      // overlap.
      for (double t : {0.5, 0.35, 0.65, 0.25, 0.75, 0.42, 0.58}) {
        const double cx = x1 + (x2 - x1) * t + 4, baseline = y1 + (y2 - y1) * t - 4;
        // The box reaches 11 above the baseline and 3 below it, with 1 to spare on each side. The
        // text is later placed from the box alone: its middle gives x, and y1 - 3 gives the
        // baseline back.
        box = LabelBox{cx - w / 2 - 1, baseline - 11, cx + w / 2 + 1, baseline + 3};
        bool clear = true;
        for (const LabelBox& b : placed) clear = clear && !box.overlaps(b);
        if (clear) break;
      }
      placed.push_back(box);
      svg += R"(<text class="quonp-vt" x=")" + one_decimal((box.x0 + box.x1) / 2) + R"(" y=")" +
             one_decimal(box.y1 - 3) + R"(" text-anchor="middle">)" + escape_xml(text) + "</text>";
    }
  }
  for (size_t k = 0; k < n; ++k) {
    const std::string x = one_decimal(at[k].first);
    const std::string y = one_decimal(at[k].second);
    if (contains(ringed, nodes[k])) {
      // The ring is 5 wider than the node's own circle, so a node can be ringed and filled at
      // once.
      svg += R"(<circle class="quonp-k" cx=")" + x + R"(" cy=")" + y + R"(" r=")" + one_decimal(r + 5) + R"("/>)";
    }
    svg += R"(<circle class=")" + std::string(contains(filled, nodes[k]) ? "quonp-na" : "quonp-n") + R"(" cx=")" + x +
           R"(" cy=")" + y + R"(" r=")" + plain_number(r) + R"("/><text class="quonp-nt" x=")" + x + R"(" y=")" +
           one_decimal(at[k].second + 4.5) + R"(" text-anchor="middle">)" + escape_xml(truncate_label(nodes[k], 4)) +
           "</text>";
    if (values) {
      // Index k is valid because the list was accepted only with exactly n entries.
      svg += R"(<text class="quonp-vt" x=")" + x + R"(" y=")" + one_decimal(at[k].second + r + 15) +
             R"(" text-anchor="middle">)" + escape_xml(values->second[k]) + "</text>";
    }
  }

  FigureBody body;
  body.svg = std::move(svg);
  // An input that is itself called a network is not "the network of network".
  const std::string drawn = source.find("network") != std::string::npos ? "The " + source : "The network of " + source;
  body.title = from_result ? "The computed " + source + " as a graph"
                           : drawn + " (" + std::to_string(n) + " nodes, " + std::to_string(edges.size()) + " edges)";
  // Assembled from what was really drawn: the sentences on filled nodes, ringed nodes and values
  // appear only when there are some.
  std::string caption = "The " + std::to_string(edges.size()) + " edges as given" +
                        (weighted ? " (weights written on them)" : "") + ", drawn " +
                        (coordinates ? "at the given coordinates" : "with the nodes on a circle") + ".";
  if (!filled.empty()) caption += " Filled: nodes named by the answer (" + join(filled, ", ") + ").";
  if (!ringed.empty()) caption += " Ringed: nodes named in the inputs (" + join(ringed, ", ") + ").";
  if (values) caption += " Under each node: its " + values->first + ".";
  body.caption = std::move(caption);
  return body;
}

}  // namespace figures
