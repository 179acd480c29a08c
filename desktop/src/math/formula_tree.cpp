// The check of formula trees and the group node (see formula_tree.h).
#include "math/formula_tree.h"

#include <cmath>
#include <string_view>

namespace math {
namespace {

using Fault = std::optional<std::string>;

Fault text_fault(std::string_view tag) { return std::string(tag) + ": text"; }

// Both arity slips and tags nobody knows end here, since a wrong count makes a case `break` out of
// its switch. ["^", base] has one argument instead of two and reads "unknown node ^ with 1
// arguments".
Fault unknown_node(std::string_view tag, size_t n) {
  return "unknown node " + std::string(tag) + " with " + std::to_string(n) + " arguments";
}

// A number whose text gives no double, or gives an infinite one, is refused as well, so a space
// width can be used in arithmetic.
bool is_finite_number(const json::Value& v) {
  if (!v.is_number()) return false;
  std::optional<double> d = v.to_double();
  return d.has_value() && std::isfinite(*d);
}

// Declared ahead because check, check_each and check_one_char call each other; the recursion goes
// as deep as the tree is nested.
Fault check(const json::Value& node);

// Each of the nodes in order; the first fault ends the check.
Fault check_each(const std::vector<json::Value>& nodes) {
  for (const json::Value& item : nodes) {
    if (Fault f = check(item)) return f;
  }
  return std::nullopt;
}

// A node of one-character tag `tag` with arguments args[1..n].
Fault check_one_char(char tag, const std::vector<json::Value>& args) {
  // Counts the arguments without the tag. The subtraction cannot wrap, because check has already
  // refused an empty array.
  const size_t n = args.size() - 1;
  const std::string_view name(&tag, 1);
  switch (tag) {
    case 'L':
      if (n != 3) break;
      if (!args[1].is_string()) return text_fault(name);
      // Either limit of a big operator may be null and is then skipped. The argument itself must
      // still be there, as the count has to be exactly 3.
      if (!args[2].is_null()) {
        if (Fault f = check(args[2])) return f;
      }
      if (!args[3].is_null()) return check(args[3]);
      return std::nullopt;
    case '^':
    case '_':
      if (n != 2) break;
      if (Fault f = check(args[1])) return f;
      return check(args[2]);
    case 'a':
      if (n != 2) break;
      if (!args[1].is_string()) return text_fault(name);
      return check(args[2]);
    case 'd':
      if (n != 3) break;
      if (!args[1].is_string() || !args[2].is_string()) return text_fault(name);
      return check(args[3]);
    case 'f':
      // A third argument (0: no rule) is the layout's to read.
      if (n < 2) break;
      if (Fault f = check(args[1])) return f;
      return check(args[2]);
    case 'g':
      if (n < 1 || !args[1].is_array()) return std::string("g: row");
      // An empty list passes, so a group without nodes is well formed.
      return check_each(args[1].items());
    case 'i':
    case 'k':
    case 'n':
    case 'o':
    case 'p':
    case 'r':
    case 't':
      // Only the first argument is looked at; further ones are accepted unread.
      if (n < 1 || !args[1].is_string()) return text_fault(name);
      return std::nullopt;
    case 'q':
      if (n < 1) break;
      if (Fault f = check(args[1])) return f;
      if (n >= 2) return check(args[2]);
      return std::nullopt;
    case 's':
      if (n < 1 || !is_finite_number(args[1])) return std::string("s: em");
      return std::nullopt;
    case 'm':
      // A fourth argument, the alignment, passes here without a look at its type.
      if (n < 3) break;
      if (!args[1].is_array()) return std::string("m: rows");
      // Every cell of a row before the next row; the delimiters after all.
      for (const json::Value& row : args[1].items()) {
        if (!row.is_array()) return std::string("m: row");
        if (Fault f = check_each(row.items())) return f;
      }
      if (!args[2].is_string() || !args[3].is_string()) return text_fault(name);
      return std::nullopt;
    default:
      break;
  }
  return unknown_node(name, n);
}

Fault check(const json::Value& node) {
  // The order of the tests matters: items()[0] may be read only once the node is known to be an
  // array that is not empty. check_one_char relies on all three.
  if (!node.is_array() || node.items().empty() || !node.items()[0].is_string()) {
    return "not a node: " + json::write(node);
  }
  const std::vector<json::Value>& args = node.items();
  const std::string& tag = args[0].text();
  const size_t n = args.size() - 1;
  if (tag.size() == 1) return check_one_char(tag[0], args);
  // The one tag of two characters; all three of its arguments must be nodes, and null is not
  // accepted for either script.
  if (tag == "^_" && n == 3) {
    for (size_t k = 1; k <= 3; ++k) {
      if (Fault f = check(args[k])) return f;
    }
    return std::nullopt;
  }
  return unknown_node(tag, n);
}

}  // namespace

std::optional<std::string> check_formula(const json::Value& node) { return check(node); }

json::Value group_node(const std::vector<json::Value>& nodes) {
  return json::Value::array({json::Value::string("g"), json::Value::array(nodes)});
}

}  // namespace math
