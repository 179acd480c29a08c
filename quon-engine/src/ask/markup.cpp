#include "ask/markup.h"

#include <array>
#include <cctype>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ask/tokens.h"

namespace ask {

namespace {

bool markup_digit(char c) { return c >= '0' && c <= '9'; }
bool markup_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool markup_alnum(char c) { return markup_digit(c) || markup_letter(c); }

// Commands written out as text of their own.
struct Spelled {
  std::string_view command;
  std::string_view text;
};
constexpr auto kSpelled = std::to_array<Spelled>({
    {"times", " * "}, {"cdot", " * "}, {"div", " / "}, {"pm", " ± "}, {"approx", " ≈ "}, {"simeq", " ≈ "},
    {"sim", " ≈ "}, {"le", " <= "}, {"leq", " <= "}, {"leqslant", " <= "}, {"ge", " >= "}, {"geq", " >= "},
    {"geqslant", " >= "}, {"lt", " < "}, {"gt", " > "}, {"neq", " != "}, {"ne", " != "}, {"to", " to "},
    {"rightarrow", " to "}, {"longrightarrow", " to "}, {"Rightarrow", " so "}, {"circ", "°"}, {"degree", "°"},
    {"dots", "..."}, {"ldots", "..."}, {"cdots", "..."}, {"quad", " "}, {"qquad", " "}, {"enspace", " "},
    {"thinspace", " "}, {"left", ""}, {"right", ""}, {"big", ""}, {"Big", ""}, {"bigl", ""}, {"bigr", ""},
    {"displaystyle", ""},
});

// Commands whose one argument is what they show ("\mathrm{m/s}", "\bar{a}").
constexpr auto kShown = std::to_array<std::string_view>({
    "mathrm", "text",  "textrm", "mathit",   "mathbf",     "textbf", "textit", "emph",      "operatorname",
    "mbox",   "mathsf", "texttt", "boldsymbol", "bm",      "mathcal", "ensuremath", "bar", "hat",
    "overline", "tilde", "dot",   "ddot",       "vec",     "underline", "widehat", "widetilde", "unit",
});

// The units of the siunitx macros ("\kilo\metre\per\hour" is km/h).
constexpr auto kUnitMacros = std::to_array<Spelled>({
    {"kilo", "k"},    {"milli", "m"},   {"centi", "c"},  {"metre", "m"},    {"meter", "m"},
    {"second", "s"},  {"minute", "min"}, {"hour", "h"},  {"kilogram", "kg"}, {"gram", "g"},
    {"tonne", "t"},   {"newton", "N"},  {"watt", "W"},   {"hertz", "Hz"},   {"radian", "rad"},
    {"degree", "°"},  {"percent", "%"}, {"per", "/"},    {"squared", "^2"}, {"cubed", "^3"},
});

template <size_t N>
std::optional<std::string_view> spelled_in(const std::array<Spelled, N>& table, std::string_view command) {
  for (const Spelled& s : table) {
    if (s.command == command) return s.text;
  }
  return std::nullopt;
}

bool shown(std::string_view command) {
  for (const std::string_view s : kShown) {
    if (s == command) return true;
  }
  return false;
}

// The end of the braced group that opens at `open`, or npos.
size_t group_end(std::string_view s, size_t open) {
  if (open >= s.size() || s[open] != '{') return std::string_view::npos;
  int depth = 0;
  for (size_t k = open; k < s.size(); ++k) {
    if (s[k] == '\\' && k + 1 < s.size()) {
      ++k;
      continue;
    }
    if (s[k] == '{') ++depth;
    if (s[k] == '}' && --depth == 0) return k;
  }
  return std::string_view::npos;
}

size_t skip_spaces(std::string_view s, size_t k) {
  while (k < s.size() && s[k] == ' ') ++k;
  return k;
}

// A formula holds symbols, numbers and commands, never a run of prose: a
// word of four letters or more outside a command's braces ("$: train takes
// 40 min and costs $") is text between two amounts of money.
bool formula_body(std::string_view body) {
  const char first = body[0];
  if (!(markup_alnum(first) || first == '\\' || first == '-' || first == '+' || first == '(' || first == '{' ||
        first == '.' || first == '|' || first == '^')) {
    return false;
  }
  int depth = 0;
  for (size_t k = 0; k < body.size();) {
    const char c = body[k];
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    if (c == '\\') {
      ++k;
      while (k < body.size() && markup_letter(body[k])) ++k;
      continue;
    }
    if (markup_letter(c)) {
      size_t e = k;
      while (e < body.size() && markup_letter(body[e])) ++e;
      const bool subscript = k > 0 && (body[k - 1] == '_' || body[k - 1] == '^');
      if (e - k >= 4 && depth == 0 && !subscript) return false;
      k = e;
      continue;
    }
    ++k;
  }
  return true;
}

// A formula's dollar signs and the places where one opens: a sign before a
// number is money ("$5 toll", "costs $1.20") unless the pair around it holds
// a number and nothing else ("$27.8$ m/s").
std::vector<std::pair<size_t, size_t>> math_spans(std::string_view s) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '\\') {
      ++k;
      continue;
    }
    if (s[k] != '$') continue;
    const bool display = k + 1 < s.size() && s[k + 1] == '$';
    const size_t inner = k + (display ? 2 : 1);
    if (inner >= s.size() || s[inner] == ' ' || s[inner] == '\n') continue;
    size_t close = inner;
    while (close < s.size() && s[close] != '$' && s[close] != '\n') {
      if (s[close] == '\\') ++close;
      ++close;
    }
    if (close >= s.size() || s[close] != '$' || close == inner) continue;
    const std::string_view body = s.substr(inner, close - inner);
    if (!formula_body(body)) continue;
    if (markup_digit(body[0]) || body[0] == '.') {
      bool number = true, notation = false;
      for (const char c : body) {
        // "$44, 58, 61$ km/h": numbers listed in one formula are numbers.
        number = number && (markup_digit(c) || c == '.' || c == ',' || c == ' ');
        notation = notation || c == '\\' || c == '^' || c == '_' || c == '=' || c == '{';
      }
      const bool formula = number || (notation && body.back() != ' ');
      if (!formula || (close + 1 < s.size() && markup_digit(s[close + 1]))) continue;
    }
    const size_t end = close + (display && close + 1 < s.size() && s[close + 1] == '$' ? 2 : 1);
    out.emplace_back(k, end);
    k = end - 1;
  }
  return out;
}

// A formula written out states a value when it is a number, with its sign,
// a unit or a percent after it, or a symbol set to one ("v_0 = 27.8",
// "-4%", "rho = 1.225 kg/m^3", "t = 0, 12, 30", "3.2 * 10^2"); or when it
// holds no digit at all ("R_min", "S < L").
bool states_value(std::string_view f) {
  std::string t;
  for (const char c : f) {
    if (c != ' ') t += c;
  }
  size_t k = 0;
  bool digits = false;
  for (const char c : t) digits = digits || markup_digit(c);
  if (!digits) return true;
  // the symbol and its relation
  if (k < t.size() && markup_letter(t[k])) {
    while (k < t.size() && (markup_alnum(t[k]) || t[k] == '_')) ++k;
    if (t.compare(k, 1, "=") == 0 || t.compare(k, 1, "<") == 0 || t.compare(k, 1, ">") == 0) {
      ++k;
      if (k < t.size() && t[k] == '=') ++k;
    } else if (t.compare(k, 3, "\xE2\x89\x88") == 0) {
      k += 3;
    } else {
      return false;
    }
  }
  if (k < t.size() && (t[k] == '-' || t[k] == '+')) ++k;
  if (k >= t.size() || !markup_digit(t[k])) return false;
  while (k < t.size() && (markup_digit(t[k]) || t[k] == '.' || t[k] == ',')) ++k;
  if (t.compare(k, 5, "*10^-") == 0) k += 5;
  else if (t.compare(k, 4, "*10^") == 0) k += 4;
  while (k < t.size() && markup_digit(t[k])) ++k;
  // what follows the number: a unit or a percent, no operator of a formula
  for (; k < t.size(); ++k) {
    const char c = t[k];
    if (c == '+' || c == '(' || c == ')' || c == '=' || c == '<' || c == '>' || c == '[' || c == ']') return false;
    if (c == '-' && k + 1 < t.size() && markup_letter(t[k + 1])) return false;
  }
  return true;
}

class Writer {
 public:
  explicit Writer(std::string_view s) : s_(s) {}

  std::string run() {
    const std::vector<std::pair<size_t, size_t>> spans = math_spans(s_);
    size_t k = 0;
    for (const auto& [open, end] : spans) {
      text(k, open);
      size_t inner = open + 1, close = end - 1;
      if (s_[inner] == '$') ++inner;
      if (close > inner && s_[close - 1] == '$') --close;
      // "m/s$^2$", "N$\cdot$s/m": a power or a product typeset inside a
      // unit is part of it, written with no space around.
      const bool in_unit = open > 0 && (markup_letter(s_[open - 1]) || s_[open - 1] == ')') &&
                           (s_[inner] == '^' || s_.substr(inner, close - inner) == "\\cdot");
      if (in_unit) {
        out_ += s_[inner] == '^' ? "^" : "*";
        if (s_[inner] == '^') math(inner + 1, close);
        k = end;
        continue;
      }
      out_ += ' ';
      const size_t from = out_.size();
      math(inner, close);
      // "$(1 - ef)$", "$v = \sqrt{2g(f+G)d}$": a formula's numbers are no
      // values; it says nothing the reader takes.
      if (!states_value(std::string_view(out_).substr(from))) out_.resize(from);
      out_ += ' ';
      k = end;
    }
    text(k, s_.size());
    return std::move(out_);
  }

 private:
  // Text outside a formula: its commands are written out, its braces kept.
  void text(size_t from, size_t to) {
    for (size_t k = from; k < to;) {
      if (s_[k] == '\\') {
        k = command(k, to, false);
        continue;
      }
      // "27.8~m/s": a tie between a number and its unit; "~80 km/h" is
      // "about 80".
      if (s_[k] == '~' && after_number() && k + 1 < to && markup_letter(s_[k + 1])) {
        out_ += ' ';
        ++k;
        continue;
      }
      out_ += s_[k++];
    }
  }

  bool after_number() const {
    size_t n = out_.size();
    while (n > 0 && out_[n - 1] == ' ') --n;
    return n > 0 && markup_digit(out_[n - 1]);
  }

  // A formula: commands written out, braces and ties dropped.
  void math(size_t from, size_t to) {
    for (size_t k = from; k < to;) {
      const char c = s_[k];
      if (c == '\\') {
        k = command(k, to, true);
      } else if (c == '_' && k + 1 < to && s_[k + 1] == '{' && group_end(s_, k + 1) != std::string_view::npos &&
                 group_end(s_, k + 1) < to) {
        // "C_{\alpha f}": a subscript of several pieces is one symbol,
        // its pieces joined as code writes them ("C_alpha_f").
        const size_t end = group_end(s_, k + 1);
        out_ += '_';
        const size_t from = out_.size();
        math(k + 2, end);
        std::string sub = out_.substr(from);
        out_.resize(from);
        bool gap = false;
        for (const char x : sub) {
          if (x == ' ') {
            gap = out_.size() > from;
            continue;
          }
          if (gap) out_ += '_';
          gap = false;
          out_ += x;
        }
        k = end + 1;
      } else if (c == '{' || c == '}') {
        ++k;
      } else if (c == '~') {
        out_ += ' ';
        ++k;
      } else {
        out_ += c;
        ++k;
      }
    }
  }

  // The argument that opens at `k` (a braced group, or one character), written
  // out; the position after it.
  size_t argument(size_t k, size_t to, bool in_math, bool units) {
    k = skip_spaces(s_, k);
    if (k >= to) return k;
    const size_t end = group_end(s_, k);
    if (end == std::string_view::npos || end >= to) {
      if (s_[k] == '\\') return command(k, to, in_math);
      out_ += s_[k];
      return k + 1;
    }
    if (units) {
      unit_group(k + 1, end);
    } else {
      math(k + 1, end);
    }
    return end + 1;
  }

  void unit_group(size_t from, size_t to) {
    for (size_t k = from; k < to;) {
      if (s_[k] == '\\') {
        size_t e = k + 1;
        while (e < to && markup_letter(s_[e])) ++e;
        const std::string_view name = s_.substr(k + 1, e - k - 1);
        if (const std::optional<std::string_view> u = spelled_in(kUnitMacros, name)) {
          out_ += *u;
          k = e;
          continue;
        }
        k = command(k, to, true);
        continue;
      }
      if (s_[k] != '{' && s_[k] != '}' && s_[k] != '~') out_ += s_[k] == '.' ? '*' : s_[k];
      ++k;
    }
  }

  // The command at `k` written out; the position after it and its arguments.
  size_t command(size_t k, size_t to, bool in_math) {
    if (k + 1 >= to) {
      ++k;
      return k;
    }
    const char next = s_[k + 1];
    if (!markup_letter(next)) {
      switch (next) {
        case ',': case ';': case ':': case ' ': out_ += ' '; break;
        case '!': break;
        case '\\': out_ += '\n'; break;
        case '{': out_ += '('; break;
        case '}': out_ += ')'; break;
        default: out_ += next;  // "\%", "\$", "\_", "\&", "\#"
      }
      return k + 2;
    }
    size_t e = k + 1;
    while (e < to && markup_letter(s_[e])) ++e;
    const std::string_view name = s_.substr(k + 1, e - k - 1);
    if (const std::optional<std::string_view> t = spelled_in(kSpelled, name)) {
      if (*t == "°" && !out_.empty() && out_.back() == '^') out_.pop_back();  // "12^\circ"
      out_ += *t;
      return e;
    }
    if (shown(name)) return argument(e, to, in_math, name == "unit");
    if (one_of(name, {"SI", "qty", "num", "si"})) {
      size_t p = skip_spaces(s_, e);
      if (p < to && s_[p] == '[') {  // options
        while (p < to && s_[p] != ']') ++p;
        p = p < to ? p + 1 : p;
      }
      if (name == "si") return argument(p, to, in_math, true);
      p = argument(p, to, in_math, false);
      if (name == "num") return p;
      out_ += ' ';
      return argument(p, to, in_math, true);
    }
    if (one_of(name, {"frac", "dfrac", "tfrac"})) {
      out_ += '(';
      size_t p = argument(e, to, in_math, false);
      out_ += ")/(";
      p = argument(p, to, in_math, false);
      out_ += ')';
      return p;
    }
    if (name == "sqrt") {
      out_ += "sqrt(";
      const size_t p = argument(e, to, in_math, false);
      out_ += ')';
      return p;
    }
    // Any other command is its name: "\mu" is mu, "\lambda" lambda.
    if (!out_.empty() && markup_alnum(out_.back())) out_ += ' ';
    out_ += name;
    if (e < to && markup_alnum(s_[e])) out_ += ' ';
    (void)in_math;
    return e;
  }

  std::string_view s_;
  std::string out_;
};

// "2.5 * 10^3", "2.5 x 10^{-3}", "2.5×10^3": a number in scientific notation,
// written as "2.5e3".
std::string powers_of_ten(std::string s) {
  size_t from = 0;
  for (size_t at = s.find("10^", from); at != std::string::npos; at = s.find("10^", from)) {
    from = at + 3;
    if (at > 0 && markup_digit(s[at - 1])) continue;
    size_t q = at;
    while (q > 0 && s[q - 1] == ' ') --q;
    size_t op = q;
    if (op >= 1 && (s[op - 1] == '*' || s[op - 1] == 'x')) {
      op -= 1;
    } else if (op >= 2 && (s.compare(op - 2, 2, "\xC3\x97") == 0 || s.compare(op - 2, 2, "\xC2\xB7") == 0)) {
      op -= 2;
    } else {
      continue;
    }
    if (s[op] == 'x' && op > 0 && s[op - 1] != ' ' && !markup_digit(s[op - 1])) continue;  // a word ending in x
    size_t m = op;
    while (m > 0 && s[m - 1] == ' ') --m;
    if (m == 0 || !markup_digit(s[m - 1])) continue;
    size_t e = at + 3;
    const bool braced = e < s.size() && s[e] == '{';
    if (braced) ++e;
    const size_t exp_from = e;
    if (e < s.size() && (s[e] == '-' || s[e] == '+')) ++e;
    const size_t digits = e;
    while (e < s.size() && markup_digit(s[e])) ++e;
    if (e == digits) continue;
    const std::string exponent = s.substr(exp_from, e - exp_from);
    if (braced) {
      if (e >= s.size() || s[e] != '}') continue;
      ++e;
    }
    s.replace(m, e - m, "e" + exponent);
    from = m;
  }
  return s;
}

// "1.8×10⁴", "1.2×10⁻²": an exponent in superscript digits after a ten is
// written "10^4", so that it reads as one typed with a caret.
std::string superscript_powers(std::string s) {
  // The superscripts as UTF-8 and the characters they stand for.
  static constexpr std::pair<std::string_view, char> kSup[] = {
      {"\xE2\x81\xB0", '0'}, {"\xC2\xB9", '1'},     {"\xC2\xB2", '2'},     {"\xC2\xB3", '3'},
      {"\xE2\x81\xB4", '4'}, {"\xE2\x81\xB5", '5'}, {"\xE2\x81\xB6", '6'}, {"\xE2\x81\xB7", '7'},
      {"\xE2\x81\xB8", '8'}, {"\xE2\x81\xB9", '9'}, {"\xE2\x81\xBB", '-'}, {"\xE2\x81\xBA", '+'},
  };
  auto sup_at = [&](size_t k) -> std::pair<size_t, char> {
    for (const auto& [text, c] : kSup) {
      if (s.compare(k, text.size(), text) == 0) return {text.size(), c};
    }
    return {0, 0};
  };
  std::string out;
  out.reserve(s.size());
  for (size_t k = 0; k < s.size();) {
    const bool ten = k >= 2 && s[k - 2] == '1' && s[k - 1] == '0' && (k == 2 || !markup_digit(s[k - 3]));
    if (ten && sup_at(k).first > 0) {
      out += '^';
      while (k < s.size()) {
        const auto [size, c] = sup_at(k);
        if (size == 0) break;
        out += c;
        k += size;
      }
      continue;
    }
    out += s[k++];
  }
  return out;
}

// "88.4 ± 0.5 km/h", "0.71 (±0.03)", "6.2 m/s² +/- 0.1 m/s²": the
// uncertainty of a measured value is no value of its own; the value is read
// with the unit written after either.
std::string without_uncertainties(std::string s) {
  // How long a bracket's remark on how an uncertainty was had may run.
  constexpr size_t kUncertaintyRemark = 32;
  static constexpr std::string_view kMarks[] = {"\xC2\xB1", "+/-", "+-"};
  for (size_t from = 0;;) {
    size_t at = std::string::npos, mark = 0;
    for (const std::string_view m : kMarks) {
      const size_t f = s.find(m, from);
      if (f < at) {
        at = f;
        mark = m.size();
      }
    }
    if (at == std::string::npos) return s;
    from = at + mark;
    size_t b = at;
    while (b > 0 && s[b - 1] == ' ') --b;
    const bool bracketed = b > 0 && s[b - 1] == '(';
    size_t e = at + mark;
    while (e < s.size() && s[e] == ' ') ++e;
    const size_t digits = e;
    // A point or a comma belongs to the number only between its digits:
    // "30 s +/- 5, safety margin" goes on after the 5.
    while (e < s.size() && (markup_digit(s[e]) || ((s[e] == '.' || s[e] == ',') && e + 1 < s.size() && markup_digit(s[e + 1])))) ++e;
    if (e == digits || !markup_digit(s[digits])) continue;
    // A bracket that opens with the uncertainty goes whole, its unit and
    // how it was had included: "(±0.03)", "(+/- 1.2 over 5 seeds)".
    if (bracketed) {
      const size_t close = s.find(')', e);
      if (close == std::string::npos || close - e > kUncertaintyRemark || s.find('(', e) < close) continue;
      size_t open = b - 1;
      while (open > 0 && s[open - 1] == ' ') --open;
      s.erase(open, close + 1 - open);
      from = open;
      continue;
    }
    // "(surveyed, ±0.5 m)", "(mean of 30 cars; ±0.04 m)": the uncertainty as
    // a bracket's last remark, after a comma, goes with its unit and the
    // comma, up to the bracket's close.
    if (b > 0 && (s[b - 1] == ',' || s[b - 1] == ';')) {
      const size_t close = s.find(')', e);
      const size_t open = s.rfind('(', b);
      const size_t closed_before = s.rfind(')', b);
      if (close == std::string::npos || close - e > 12 || open == std::string::npos ||
          (closed_before != std::string::npos && closed_before > open) || s.find_first_of("(,;", e) < close) {
        continue;
      }
      size_t cut = b - 1;
      while (cut > 0 && s[cut - 1] == ' ') --cut;
      s.erase(cut, close - cut);
      from = cut;
      continue;
    }
    // Only after a value or its unit: "tolerance ±0.5 m" keeps its number.
    if (b == 0 || !(markup_digit(s[b - 1]) || markup_letter(s[b - 1]) || s[b - 1] == '%' ||
                    static_cast<unsigned char>(s[b - 1]) >= 0x80)) {
      continue;
    }
    // The word before the mark: the value ("88.4", "6.2m/s2") or its unit
    // after a space ("m/s2"), which may be written again after the
    // uncertainty.
    size_t w = b;
    while (w > 0 && s[w - 1] != ' ') --w;
    size_t u = w;
    if (markup_digit(s[w])) {
      while (u < b && (markup_digit(s[u]) || s[u] == '.' || s[u] == ',')) ++u;
    } else {
      size_t v = w;
      while (v > 0 && s[v - 1] == ' ') --v;
      if (v == 0 || !markup_digit(s[v - 1])) continue;
    }
    if (e < s.size() && s[e] == '%') ++e;
    const std::string unit = s.substr(u, b - u);
    size_t after = e;
    while (after < s.size() && s[after] == ' ') ++after;
    const size_t unit_end = after + unit.size();
    if (!unit.empty() && s.compare(after, unit.size(), unit) == 0 && (unit_end >= s.size() || !markup_alnum(s[unit_end]))) {
      e = unit_end;
    }
    s.erase(b, e - b);
    from = b;
  }
}

// "[12]" after a word or a value: a citation, no value. A list ("[84, 93]")
// and a bracket after "=" or ":" stay.
std::string drop_citations(std::string s) {
  std::string out;
  out.reserve(s.size());
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '[' && k > 0 && s[k - 1] == ' ') {
      size_t e = k + 1;
      while (e < s.size() && markup_digit(s[e])) ++e;
      size_t before = out.size();
      while (before > 0 && out[before - 1] == ' ') --before;
      const bool after_word = before > 0 && (markup_alnum(out[before - 1]) || out[before - 1] == ')' ||
                                             out[before - 1] == '.' || static_cast<unsigned char>(out[before - 1]) >= 0x80);
      const bool closes = e < s.size() && s[e] == ']' && e > k + 1 && e - k - 1 <= 3;
      const bool alone = e + 1 >= s.size() || !markup_alnum(s[e + 1]);
      if (after_word && closes && alone) {
        k = e;
        continue;
      }
    }
    out += s[k];
  }
  return out;
}

// "5 ft 3 in", "5 feet 9 inches": a length in feet and inches is written
// as its inches alone, one value in one unit.
std::string feet_and_inches(std::string s) {
  static const std::regex both(R"(\b(\d+)\s*(?:ft|feet|foot)\s+(\d+(?:\.\d+)?)\s*(in|inch|inches)\b)");
  std::string out;
  auto from = s.cbegin();
  for (std::sregex_iterator m(s.begin(), s.end(), both), end; m != end; ++m) {
    out.append(from, (*m)[0].first);
    const double inches = std::stod((*m)[1].str()) * 12.0 + std::stod((*m)[2].str());
    std::string number = std::to_string(inches);
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    out += number + " in";
    from = (*m)[0].second;
  }
  out.append(from, s.cend());
  return out;
}

// "R = 22 + 0.4v + 0.007v² kN, v in km/h", "R(V) = (6.5 + 0.14 V +
// 0.0013 V^2) kN, V in km/h": a resistance written as a formula in the
// speed is written out as its three coefficients, each in the force's unit
// per the speed's, so that each reads as a value of its own. Where the
// text gives no unit of the speed, the coefficients have none, and the
// formula stays as written for the reader to ask about.
std::string resistance_formula(std::string s) {
  static const std::regex formula(
      R"(\b[Rr](?:\s*\(\s*[vV]\s*\))?\s*=\s*\(?\s*(\d+(?:\.\d+)?)\s*\+\s*(\d+(?:\.\d+)?)\s*(?:\*|·|×)?\s*[vV]\s*\+\s*)"
      R"((\d+(?:\.\d+)?)\s*(?:\*|·|×)?\s*[vV]\s*(?:²|\^\s*2)\s*\)?\s*(kN|N)\b)");
  static const std::regex speed(R"(\b[vV]\s+(?:is\s+)?in\s+(km/h|m/s|mph)\b)");
  std::smatch f, v;
  if (!std::regex_search(s, f, formula) || !std::regex_search(s, v, speed)) return s;
  const std::string per = v[1] == "km/h" ? "h/km" : v[1] == "m/s" ? "s/m" : "h/mi";
  const std::string per2 = v[1] == "km/h" ? "h^2/km^2" : v[1] == "m/s" ? "s^2/m^2" : "h^2/mi^2";
  const std::string force = f[4].str();
  const std::string written = "A = " + f[1].str() + " " + force + ", B = " + f[2].str() + " " + force + " " + per +
                              ", C = " + f[3].str() + " " + force + " " + per2;
  return f.prefix().str() + written + f.suffix().str();
}

}  // namespace

std::string plain_markup(std::string_view raw) {
  const std::string coded = raw.find('\\') != std::string_view::npos ? without_written_codes(raw) : std::string(raw);
  const std::string_view question = coded;
  const bool tex = question.find('\\') != std::string_view::npos || question.find('$') != std::string_view::npos;
  std::string out = tex ? Writer(question).run() : std::string(question);
  out = without_uncertainties(superscript_powers(std::move(out)));
  if (out.find("10^") != std::string::npos) out = powers_of_ten(std::move(out));
  if (out.find('=') != std::string::npos && out.find('+') != std::string::npos) out = resistance_formula(std::move(out));
  if (out.find("ft") != std::string::npos || out.find("feet") != std::string::npos) out = feet_and_inches(std::move(out));
  // Only a typeset text cites by number: elsewhere "capacity [110]" is a value.
  if (tex && out != question && out.find('[') != std::string::npos) out = drop_citations(std::move(out));
  return out;
}

}  // namespace ask
