// Texts that hold truth values: an assignment list ("p = 1, q = 0") or a
// boolean formula ("(a and b) or not c"). The figures never evaluate them;
// they recognise the two kinds, list their variables and rewrite them with
// other truth values, so that the capability's own reading decides every
// value. Positions are byte offsets into the UTF-8 text, ends exclusive;
// letters and digits are ASCII.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// One variable of an assignment list and the span of its value word.
struct Assignment {
  std::string name;
  size_t value_start = 0;
  size_t value_end = 0;
};

struct VariableOccurrence {
  size_t start = 0;
  size_t end = 0;
  std::string name;
};

// A recognised formula: its distinct variables sorted by bytes (1 to 6) and
// every occurrence in text order.
struct FormulaScan {
  std::vector<std::string> variables;
  std::vector<VariableOccurrence> occurrences;
};

// The texts that stand for true and false in a rewritten formula.
struct ConstantPair {
  std::string true_text;
  std::string false_text;
};

// 1 to 6 distinct assignments of 0/1/f/t/true/false (any case) in at most
// 400 bytes; nothing when the text is not such a list.
std::optional<std::vector<Assignment>> parse_assignments(std::string_view text);
// The truth of an assignment's value word.
bool assignment_truth(std::string_view text, const Assignment& a);
// A formula of at least one operator over 1 to 6 variables in at most 400
// bytes; nothing when the text is not one.
std::optional<FormulaScan> scan_bool_formula(std::string_view text);

// The formula with each variable occurrence replaced by the pair's text for
// its truth.
std::string substitute_variables(std::string_view text, const std::vector<VariableOccurrence>& occurrences,
                                 const std::function<bool(std::string_view)>& truth, const ConstantPair& pair);
// The assignment list with each value word replaced by a word for truths[i],
// in the style of the word it replaces ("T" -> "F", "True" -> "False").
std::string assignment_variant(std::string_view text, const std::vector<Assignment>& assignments,
                               const std::vector<bool>& truths);

}  // namespace figures
