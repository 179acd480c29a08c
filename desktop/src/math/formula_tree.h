// Formula trees (`FormulaNode`): the JSON form in which the catalogue gives a
// capability's formula and its conditions, the check every tree passes
// before it is laid out, and the one node the typesetter builds itself. The
// layout and painting of trees are not here.
//
// A node is a JSON array: a tag text, then its arguments.
//   "g" [nodes]                 group, laid out left to right
//   "i" "k" "n" "o" "p" "r" "t" text: identifier, bold symbol, number,
//                               operator, punctuation, upright text, prose
//   "s" number                  horizontal space in em
//   "_" "^" base, script        subscript, superscript
//   "^_" base, sub, sup         both scripts
//   "f" num, den [, 0]          fraction (0: no rule)
//   "q" radicand [, index]      radical
//   "L" op, lower|null, upper|null   big operator
//   "a" accent, base            accent
//   "d" open, close, content    delimited content
//   "m" rows, open, close [, alignment]   matrix
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace math {

// The first fault of a tree, depth first, as the message shown for it; none
// when the tree is well formed. The layout reads arguments by position and
// trusts this check, so it never sees a tree that failed.
std::optional<std::string> check_formula(const json::Value& node);

// ["g", [nodes...]]: a group of copies of the nodes, in order.
json::Value group_node(const std::vector<json::Value>& nodes);

}  // namespace math
