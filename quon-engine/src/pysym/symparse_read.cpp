// The expression text reader's entry: the limits on the raw text, the
// normalisation that turns a formula as people write it into Python's
// expression syntax, and the stages after it in turn (tokens, parse, weight,
// evaluation), each failure a one-line message.
//
// Normalisation steps, in order: single characters (^, the Unicode minus,
// middle dot, multiplication sign, pi, superscripts two and three, theta,
// braces and square brackets); function powers, sin^2(x) to (sin(x))**2;
// runs of the variable letters split into products (xy to x*y); a "*" after
// a digit and after a closing parenthesis where a factor follows.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "pysym/symparse.h"
#include "runtime/pyre.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "text/unicode.h"

namespace symparse {

namespace {

constexpr size_t kMaxChars = 300;
// Trees of this weight or more are refused.
constexpr uint64_t kMaxWeight = 160;
// Function powers rewritten in one text.
constexpr int kMaxFunctionPowers = 4;

const char* const kMissing = "the expression is missing or too long";

// The fixed patterns are the reader's own texts: one that does not compile
// is a fault of this program, not of the user's text.
pyre::PatternRef fixed_pattern(std::string_view text) {
  py::PyResult<pyre::PatternRef> p = pyre::compile(text);
  if (!p.ok()) throw std::logic_error("a fixed pattern");
  return p.take();
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, start)) {
    out.append(s, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  if (start == 0) return;
  out.append(s, start, std::string::npos);
  s = std::move(out);
}

void replace_characters(std::string& s) {
  static const std::pair<std::string_view, std::string_view> kReplacements[] = {
      {"^", "**"},          {"\u2212", "-"},   {"\u00B7", "*"},     {"\u00D7", "*"}, {"\u03C0", "pi"},
      {"\u00B2", "**2"},    {"\u00B3", "**3"}, {"\u03B8", "theta"}, {"{", "("},      {"}", ")"},
      {"[", "("},           {"]", ")"},
  };
  for (const auto& [from, to] : kReplacements) replace_all(s, from, to);
}

std::string function_power_pattern() {
  std::vector<std::string_view> names(function_names().begin(), function_names().end());
  std::stable_sort(names.begin(), names.end(),
                   [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  std::string alternatives;
  for (std::string_view n : names) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += n;
  }
  return "\\b(" + alternatives + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
}

// sin**2(x) to (sin(x))**2, at most four times; a search that fails or an
// argument that never closes ends the rewrite with the text as it stands.
void rewrite_function_powers(std::string& s) {
  static thread_local const std::string pattern_text = function_power_pattern();
  const pyre::PatternRef pattern = fixed_pattern(pattern_text);
  for (int round = 0; round < kMaxFunctionPowers; ++round) {
    py::PyResult<py::Value> found = pyre::search(*pattern, "search", py::Value::from_str(std::string_view(s)), 0);
    if (!found.ok() || !found.value().is(py::Tag::Match)) return;
    const std::vector<py::Span>& spans = pyre::as_match(found.value())->spans;
    const size_t start = static_cast<size_t>(spans[0].first);
    const size_t open = static_cast<size_t>(spans[0].second) - 1;
    const std::string name = s.substr(spans[1].first, spans[1].second - spans[1].first);
    const std::string digits = s.substr(spans[2].first, spans[2].second - spans[2].first);
    int64_t count = 0;
    size_t close = std::string::npos;
    for (size_t k = open; k < s.size(); ++k) {
      if (s[k] == '(') ++count;
      if (s[k] == ')') --count;
      if (count == 0) {
        close = k;
        break;
      }
    }
    if (close == std::string::npos) return;
    s = s.substr(0, start) + "(" + name + s.substr(open, close - open + 1) + ")**" + digits + s.substr(close + 1);
  }
}

bool variable_letters(std::string_view w) {
  return std::all_of(w.begin(), w.end(), [](char c) { return std::string_view("xyzte").find(c) != std::string_view::npos; });
}

std::string split_word(std::string_view w, bool paren) {
  const std::string star = paren ? "*" : "";
  if (w == "x" || w == "y" || w == "z" || w == "t" || w == "e" || w == "pi") return std::string(w) + star;
  const auto names = function_names();
  if (std::find(names.begin(), names.end(), w) != names.end()) return std::string(w);
  if (variable_letters(w)) {
    std::string out;
    for (char c : w) {
      if (!out.empty()) out += '*';
      out += c;
    }
    return out + star;
  }
  return std::string(w);
}

// Runs of variable letters become products: xy to x*y, x( to x*(.
void split_letter_runs(std::string& s) {
  const pyre::PatternRef words = fixed_pattern("[A-Za-z_]+");
  py::PyResult<std::vector<pyre::Captures>> all = pyre::captures_all(*words, s);
  if (!all.ok()) return;
  std::string out;
  size_t prev = 0;
  for (const pyre::Captures& c : all.value()) {
    const size_t a = static_cast<size_t>(c[0].first), b = static_cast<size_t>(c[0].second);
    out.append(s, prev, a - prev);
    out += split_word(std::string_view(s).substr(a, b - a), b < s.size() && s[b] == '(');
    prev = b;
  }
  out.append(s, prev, std::string::npos);
  s = std::move(out);
}

std::string normalise(std::string s) {
  replace_characters(s);
  rewrite_function_powers(s);
  split_letter_runs(s);
  s = fixed_sub("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", s);
  return fixed_sub("\\)\\s*([A-Za-z0-9(])", ")*\\1", s);
}

}  // namespace

std::string fixed_sub(std::string_view pattern, std::string_view replacement, std::string_view subject) {
  const pyre::PatternRef p = fixed_pattern(pattern);
  py::PyResult<py::Value> r = pyre::sub(*p, py::Value::from_str(replacement), py::Value::from_str(subject));
  if (!r.ok() || !r.value().is(py::Tag::Str)) return std::string(subject);
  return r.value().str();
}

ReadResult read_expression(std::string_view text) {
  const std::string_view trimmed = py::trim_space(text);
  if (trimmed.empty() || py::utf8_length(text) > kMaxChars) return std::string(kMissing);
  const std::string cannot_read = py::fmt1("cannot read the expression {}", py::str_repr(text));

  std::optional<std::vector<Token>> tokens = tokenize(normalise(std::string(trimmed)));
  if (!tokens) return cannot_read;
  std::optional<NodePtr> tree = parse_tokens(*tokens);
  if (!tree) return cannot_read;
  if ((*tree)->weight() >= kMaxWeight) return std::string("the expression is too complex");

  ReadResult e = evaluate(**tree, text);
  if (e.ok() && sym::Expr::is_undefined(e.value())) return std::string("the expression is undefined");
  return e;
}

}  // namespace symparse
