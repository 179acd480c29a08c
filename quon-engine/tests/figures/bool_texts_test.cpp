// Assignment lists and boolean formulas: what is recognised, the variables
// found, and the rewritten texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/bool_texts.h"

namespace {

// "p=1 q=0" for a list, "-" for none.
std::string assignments(const std::string& text) {
  // A refused text comes back as an empty optional and reads "-", so a refusal cannot be confused
  // with a list.
  std::optional<std::vector<figures::Assignment>> list = figures::parse_assignments(text);
  if (!list) return "-";
  std::string out;
  for (const figures::Assignment& a : *list) {
    if (!out.empty()) out += ' ';
    // The truth is read from the text and the entry together, so both calls get the same string.
    out += a.name + "=" + (figures::assignment_truth(text, a) ? "1" : "0");
  }
  return out;
}

// The refused rows cover a name given twice, a seventh variable, a value word outside the accepted
// ones, a missing value, a full stop as separator, a vertical tab as space and a name starting
// with a digit. In "p=1_q=0" the value ends after one digit and the underscore begins the next
// name.
TEST(AssignmentList, Recognised) {
  struct Case {
    std::string text;
    std::string read;
  } cases[] = {
      {"p=1, q=0", "p=1 q=0"},
      {"p : TRUE ; q = f", "p=1 q=0"},
      {"p=1_q=0", "p=1 _q=0"},
      {"a=t b=F c=True d=false e=0 f=1", "a=1 b=0 c=1 d=0 e=0 f=1"},
      {"p=1 p=0", "-"},
      {"a=1 b=1 c=1 d=1 e=1 f=1 g=1", "-"},
      {"p = yes", "-"},
      {"p =", "-"},
      {"p", "-"},
      {", ;", "-"},
      {"", "-"},
      {"p=1.q=0", "-"},
      {"p\v=1", "-"},
      {"1p=1", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(assignments(c.text), c.read) << c.text;
  // 3 + 397 characters make exactly 400, the longest text still read; one more space is refused,
  // so trailing spaces count towards the limit.
  std::string long_text = "p=1";
  long_text += std::string(397, ' ');
  EXPECT_EQ(assignments(long_text), "p=1");
  EXPECT_EQ(assignments(long_text + " "), "-");
}

// "a,b|3" (variables and the occurrence count) or "-".
std::string formula(const std::string& text) {
  std::optional<figures::FormulaScan> scan = figures::scan_bool_formula(text);
  if (!scan) return "-";
  std::string out;
  // The names come sorted, not in order of appearance: "t xor f" reads "f,t", and "A" comes before
  // "a".
  for (const std::string& v : scan->variables) out += (out.empty() ? "" : ",") + v;
  return out + "|" + std::to_string(scan->occurrences.size());
}

// The second number counts places, not names, and leaves constants out: "(x or y) and not x" has
// two variables at three places, "a and 1" one at one. A lone variable, or constants without a
// variable, is no formula.
TEST(BoolFormula, Recognised) {
  struct Case {
    std::string text;
    std::string scan;
  } cases[] = {
      {"a & b", "a,b|2"},
      {"(x or y) and not x", "x,y|3"},
      {"A and a", "A,a|2"},
      {"p -> q", "p,q|2"},     {"p => q", "p,q|2"},   {"p <-> q", "p,q|2"},  {"p <=> q", "p,q|2"},
      {"p - q", "-"},          {"p = q", "-"},        {"p < q", "-"},        {"a + b", "-"},
      {"a and 1", "a|1"},      {"a and true", "a|1"}, {"a and 2", "-"},      {"a and 10", "-"},
      {"a and 1.0", "-"},      {"a and 1a", "-"},     {"true and false", "-"}, {"a b c", "-"},
      {"\u00aca \u2228 b", "a,b|2"},
      {"a\u00a0and\u00a0b", "a,b|2"},
      {"t xor f", "f,t|2"},
      {"ab or a", "a,ab|2"},
      {"a | b | c | d | e | f", "a,b,c,d,e,f|6"},
      {"a | b | c | d | e | f | g", "-"},
      {"a", "-"},
      {"a > b", "-"},
      {"\u00e9 or a", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(formula(c.text), c.scan) << c.text;
  // 3 + 398 characters are 401, one over the limit.
  EXPECT_EQ(formula("a|b" + std::string(398, ' ')), "-");
}

TEST(BoolFormula, Substitution) {
  const std::string text = "a & (b | a)";
  std::optional<figures::FormulaScan> scan = figures::scan_bool_formula(text);
  ASSERT_TRUE(scan);
  auto truth = [](std::string_view name) { return name == "a"; };
  EXPECT_EQ(figures::substitute_variables(text, scan->occurrences, truth, {"1", "0"}), "1 & (0 | 1)");
  // These words are longer than the names they replace, so a replacement that shifted the later
  // places would spoil the text here, while "1" and "0" would hide it.
  EXPECT_EQ(figures::substitute_variables(text, scan->occurrences, truth, {"true", "false"}),
            "true & (false | true)");
}

// The truths follow the order of the list. Each value word is swapped within its own style, T to
// F, True to False and 1 to 0, and the names, spaces and separators stay as typed.
TEST(AssignmentList, RewrittenInTheStyleOfEachWord) {
  struct Case {
    std::string text;
    std::vector<bool> truths;
    std::string variant;
  } cases[] = {
      {"P=T, q=0", {false, true}, "P=F, q=1"},
      {"p = 1, Q: True; r=f", {false, false, true}, "p = 0, Q: False; r=t"},
      {"a=TRUE b=false", {false, true}, "a=FALSE b=true"},
  };
  for (const Case& c : cases) {
    std::optional<std::vector<figures::Assignment>> list = figures::parse_assignments(c.text);
    ASSERT_TRUE(list) << c.text;
    EXPECT_EQ(figures::assignment_variant(c.text, *list, c.truths), c.variant);
  }
}

}  // namespace
