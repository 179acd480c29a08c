// Recognising and rewriting assignment lists and boolean formulas.
#include "figures/bool_texts.h"

#include <algorithm>

#include "text/utf8.h"

namespace figures {

namespace {

constexpr size_t kMaxTextBytes = 400;
constexpr size_t kMaxVariables = 6;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return is_letter(c) || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == ';'; }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Wider than is_blank: formulas may also hold vertical tabs and the Unicode spaces, which is why
// this takes a decoded code point and not a byte.
bool is_formula_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_symbol_operator(char32_t c) {
  switch (c) {
    case U'!': case U'&': case U'^': case U'|': case U'~':
    case U'\u00AC': case U'\u2192': case U'\u2194': case U'\u21D2': case U'\u21D4':
    case U'\u2227': case U'\u2228': case U'\u2295':
      return true;
    default:
      return false;
  }
}

}  // namespace

// Reads pairs of name, ':' or '=', and value word until the text ends; anything unexpected refuses
// the whole text. The spans cover the value word alone: "p = 1, q = 0" gives p the span 4 to 5 and
// q the span 11 to 12.
std::optional<std::vector<Assignment>> parse_assignments(std::string_view text) {
  if (text.empty() || text.size() > kMaxTextBytes) return std::nullopt;
  std::vector<Assignment> out;
  size_t i = 0;
  const size_t n = text.size();
  while (true) {
    while (i < n && is_separator(text[i])) ++i;
    if (i == n) break;
    if (!is_name_start(text[i])) return std::nullopt;
    const size_t name_start = i;
    while (i < n && is_name_char(text[i])) ++i;
    std::string name(text.substr(name_start, i - name_start));
    if (i == n) return std::nullopt;
    while (i < n && is_blank(text[i])) ++i;
    if (i == n || (text[i] != ':' && text[i] != '=')) return std::nullopt;
    ++i;
    while (i < n && is_blank(text[i])) ++i;
    const size_t value_start = i;
    while (i < n && (is_letter(text[i]) || is_digit(text[i]))) ++i;
    if (i == value_start) return std::nullopt;
    const std::string word = ascii_lower(text.substr(value_start, i - value_start));
    if (word != "0" && word != "1" && word != "f" && word != "t" && word != "true" && word != "false") {
      return std::nullopt;
    }
    if (out.size() >= kMaxVariables) return std::nullopt;
    for (const Assignment& a : out) {
      // Names are compared with their case, so p and P are two variables, while a second p refuses
      // the text.
      if (a.name == name) return std::nullopt;
    }
    out.push_back(Assignment{std::move(name), value_start, i});
  }
  // Reached by a text of separators alone.
  if (out.empty()) return std::nullopt;
  return out;
}

// The text must be the one the assignment was parsed from, since the span is only offsets into it.
// Every word other than 1, t and true counts as false.
bool assignment_truth(std::string_view text, const Assignment& a) {
  const std::string word = ascii_lower(text.substr(a.value_start, a.value_end - a.value_start));
  return word == "1" || word == "t" || word == "true";
}

// Judges tokens one by one, not how they are arranged: parentheses are skipped without being
// matched, since the capability's own reading decides whether the formula makes sense. Operators
// are only counted, while variables are recorded with their positions for substitute_variables.
std::optional<FormulaScan> scan_bool_formula(std::string_view text) {
  if (text.size() > kMaxTextBytes) return std::nullopt;
  size_t operators = 0;
  FormulaScan scan;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '(' || c == ')') {
      ++i;
      continue;
    }
    if (is_name_start(c)) {
      const size_t start = i;
      while (i < n && is_name_char(text[i])) ++i;
      const std::string_view word = text.substr(start, i - start);
      const std::string lower = ascii_lower(word);
      static constexpr std::string_view kWordOperators[] = {"or",  "and",  "not",  "xor",    "iff",
                                                            "nor", "nand", "xnor", "implies"};
      if (std::find(std::begin(kWordOperators), std::end(kWordOperators), lower) != std::end(kWordOperators)) {
        ++operators;
      } else if (lower != "true" && lower != "false") {
        scan.occurrences.push_back(VariableOccurrence{start, i, std::string(word)});
      }
      continue;
    }
    if (c == '0' || c == '1') {
      ++i;
      // Only a lone 0 or 1 is a constant; "10", "1.5" and "1a" refuse the text.
      if (i < n && (text[i] == '.' || is_digit(text[i]) || is_letter(text[i]))) return std::nullopt;
      continue;
    }
    if (c == '-' || c == '=') {
      // These characters count only as the start of "->" or "=>". A lone '=' refuses the text,
      // which keeps "p = 1" from passing as a formula.
      if (i + 1 >= n || text[i + 1] != '>') return std::nullopt;
      i += 2;
      ++operators;
      continue;
    }
    if (c == '<') {
      if (text.substr(i, 3) != "<->" && text.substr(i, 3) != "<=>") return std::nullopt;
      i += 3;
      ++operators;
      continue;
    }
    size_t next = i;
    // Everything not matched above, ASCII or not, is decoded as one code point and must be a space
    // or an operator symbol. Malformed UTF-8 refuses the text.
    const std::optional<char32_t> cp = text::decode_utf8(text, next);
    if (!cp) return std::nullopt;
    if (is_formula_space(*cp)) {
      i = next;
      continue;
    }
    if (is_symbol_operator(*cp)) {
      i = next;
      ++operators;
      continue;
    }
    return std::nullopt;
  }
  for (const VariableOccurrence& o : scan.occurrences) scan.variables.push_back(o.name);
  // std::unique removes only neighbours that are equal, so the names are sorted first. "b or a or
  // b" gives the variables a and b but keeps three occurrences.
  std::sort(scan.variables.begin(), scan.variables.end());
  scan.variables.erase(std::unique(scan.variables.begin(), scan.variables.end()), scan.variables.end());
  // A bare "a" has no operator and "1 or 0" has no variable; both are refused, as is the empty
  // text.
  if (operators < 1 || scan.variables.empty() || scan.variables.size() > kMaxVariables) return std::nullopt;
  return scan;
}

// Copies the text between occurrences unchanged, so these must be in ascending order and come from
// a scan of this same text. With a true, b false and the pair "1" and "0", "(a or b)" becomes "(1
// or 0)".
std::string substitute_variables(std::string_view text, const std::vector<VariableOccurrence>& occurrences,
                                 const std::function<bool(std::string_view)>& truth, const ConstantPair& pair) {
  std::string out;
  size_t at = 0;
  for (const VariableOccurrence& o : occurrences) {
    out.append(text.substr(at, o.start - at));
    out += truth(o.name) ? pair.true_text : pair.false_text;
    at = o.end;
  }
  out.append(text.substr(at));
  return out;
}

namespace {

// Answers in the form of the word replaced: a digit for a digit, a letter for a letter, a full
// word for a full word. Capitals follow too, so TRUE can become FALSE and True can become False,
// while a mixed form such as tRUE gives lower case.
std::string replacement_word(std::string_view replaced, bool value) {
  const std::string lower = ascii_lower(replaced);
  // Digits must return here, because the case arithmetic further down holds for letters only.
  if (lower == "0" || lower == "1") return value ? "1" : "0";
  std::string base = lower == "f" || lower == "t" ? (value ? "t" : "f") : (value ? "true" : "false");
  const bool all_upper = std::all_of(replaced.begin(), replaced.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  if (all_upper) {
    for (char& c : base) c = static_cast<char>(c - 'a' + 'A');
  } else if (!replaced.empty() && replaced[0] >= 'A' && replaced[0] <= 'Z') {
    base[0] = static_cast<char>(base[0] - 'a' + 'A');
  }
  return base;
}

}  // namespace

// The cursor moves by offsets of the original text, so a replacement of another length does not
// shift the later spans: "p = True, q = 0" with false and true gives "p = False, q = 1".
std::string assignment_variant(std::string_view text, const std::vector<Assignment>& assignments,
                               const std::vector<bool>& truths) {
  std::string out;
  size_t at = 0;
  for (size_t k = 0; k < assignments.size(); ++k) {
    const Assignment& a = assignments[k];
    out.append(text.substr(at, a.value_start - at));
    // Assignments beyond the end of truths are written as false.
    const bool value = k < truths.size() && truths[k];
    out += replacement_word(text.substr(a.value_start, a.value_end - a.value_start), value);
    at = a.value_end;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace figures
