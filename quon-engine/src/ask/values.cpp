// Units after numbers, lists in groups, and their agreement.
#include "ask/values.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "ask/words.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {
namespace {

constexpr int kMaxLooseDepth = 3;
constexpr int kMaxItemLevel = 2;

// A closing bracket may end a unit ("N/(m/s)"): the text is read there.
bool ends_unfinished(std::string_view s) {
  return s.ends_with("(") || s.ends_with("-") || s.ends_with("/") || s.ends_with("^");
}

// The characters that may go on a unit: / ^ * ( ) ° % ‰ - ² ³ ("N/(km/h)²").
bool unit_symbol(std::string_view s) {
  return one_of(s, {"/", "^", "*", "(", ")", "°", "%", "\u2030", "-", "\u00b2", "\u00b3"});
}

bool is_ascii_number_char(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U'e' || c == U'E';
}

bool slash_follows(const Tokens& t, size_t i) { return i + 1 < t.size() && t[i + 1].text == "/" && !t[i + 1].spaced; }

constexpr int kQuantityDigits = 12;

// A spreadsheet's cell ("E5", "B12", "AA7"): "0.12 in E5" is where the
// value stands, not inches.
bool is_cell_reference(std::string_view text) {
  size_t letters = 0;
  while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') ++letters;
  if (letters == 0 || letters > 3 || letters == text.size() || text.size() - letters > 5) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(letters), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the "in" at `i` after a number is the preposition: what follows
// it goes on as a phrase ("30 s in the queue", "2 in 5 drivers", "3 in
// service", the last by the field's words). Only an "in" that ends the
// value ("27 in, track 63 in") or stands before a plain noun ("a 74 in
// track") or an aside in brackets is the inch.
bool opens_phrase_after_in(const Tokens& tokens, size_t i) {
  if (i + 1 >= tokens.size()) return false;
  const QuestionToken& next = tokens[i + 1];
  if (next.kind == TokenKind::Number || next.kind == TokenKind::Group) return true;
  // An aside in brackets follows a unit ("track 72 in (old sheet)"), not a
  // preposition.
  if (next.kind != TokenKind::Word) return one_of(next.text, {"$", "£"});
  return is_rule_word(RuleWords::AfterIn, next.lower) || is_cell_reference(next.text);
}

// Whether the question writes a weight or a force in pounds after a number
// and no metric mass, force or length after any: a question in US units,
// where a "ton" is a short ton.
bool writes_pounds_only(const Tokens& tokens) {
  bool pounds = false;
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word || tokens[i - 1].kind != TokenKind::Number) continue;
    if (is_rule_word(RuleWords::MetricAfterNumber, tokens[i].lower)) return false;
    pounds = pounds || units::is_pound_word(tokens[i].lower);
  }
  return pounds;
}

std::optional<StatedUnit> stated(std::string text, size_t step, double factor, std::string written) {
  units::UnitResult r = units::parse_unit(text);
  if (!r.ok()) return std::nullopt;
  units::Unit u = r.value();
  u.scale *= factor;
  return StatedUnit{std::move(text), step, u, factor, std::move(written)};
}

void skip_space(std::string_view s, size_t& pos) {
  while (pos < s.size()) {
    size_t next = pos;
    if (!py::is_space(py::utf8_decode(s, next))) return;
    pos = next;
  }
}

// One bracketed list of the loose syntax at `pos`; `pos` ends past its "]".
std::optional<json::Value> parse_loose_list(std::string_view s, size_t& pos, int depth) {
  if (depth > kMaxLooseDepth || pos >= s.size() || s[pos] != '[') return std::nullopt;
  ++pos;
  json::Value list = json::Value::array();
  while (true) {
    skip_space(s, pos);
    if (pos >= s.size()) return std::nullopt;
    if (s[pos] == ']') {
      ++pos;
      return list;
    }
    if (s[pos] == '[') {
      auto inner = parse_loose_list(s, pos, depth + 1);
      if (!inner) return std::nullopt;
      list.push(std::move(*inner));
    } else {
      const size_t from = pos;
      while (pos < s.size() && is_ascii_number_char(static_cast<unsigned char>(s[pos]))) ++pos;
      const std::optional<double> x = num::read_decimal(s.substr(from, pos - from));
      if (!x || !std::isfinite(*x)) return std::nullopt;
      list.push(json::Value::number(*x));
    }
    if (list.items().size() > kMaxListItems) return std::nullopt;
    skip_space(s, pos);
    if (pos >= s.size()) return std::nullopt;
    if (s[pos] == ',') {
      ++pos;
    } else if (s[pos] != ']') {
      return std::nullopt;
    }
  }
}

}  // namespace

std::optional<double> finite_number(const json::Value& v) {
  if (!v.is_number()) return std::nullopt;
  const std::optional<double> x = v.to_double();
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

bool numbers_agree(double a, double b, double rel) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

// The unit `over` written after "per" at `per` ("hour", "second
// squared") under the unit read before it: the two as one rate, or nothing
// when what follows "per" is no unit of a dimension.
// A unit in brackets below "per", its power after them or not ("N per
// (m/s)²", "kN per (km/h)^2"): the unit it reads as and the tokens it
// spans, or nothing.
std::optional<std::pair<units::WrittenRead, size_t>> bracketed_below(const Tokens& tokens, size_t i) {
  if (i >= tokens.size() || tokens[i].text != "(") return std::nullopt;
  std::string joined;
  std::optional<std::pair<units::WrittenRead, size_t>> best;
  bool closed = false;
  for (size_t j = i; j < tokens.size() && j < i + kMaxUnitTokens; ++j) {
    if (j > i && tokens[j].spaced) break;
    joined += tokens[j].text;
    closed = closed || tokens[j].text == ")";
    if (!closed) continue;
    const units::WrittenResult r = units::read_written(joined);
    if (r.ok() && !is_dimensionless(r.value().unit)) best.emplace(r.value(), j - i + 1);
  }
  return best;
}

std::optional<StatedUnit> per_unit(const Tokens& tokens, size_t per, const StatedUnit& over) {
  size_t i = per + 1;
  if (const auto bracketed = bracketed_below(tokens, i)) {
    const units::WrittenRead& b = bracketed->first;
    std::string written = over.written + " per ";
    for (size_t k = i; k < i + bracketed->second; ++k) written += tokens[k].text;
    std::string under = b.text;
    for (const auto& [sign, power] : {std::pair<std::string_view, std::string_view>{"\u00b2", "^2"}, {"\u00b3", "^3"}}) {
      for (size_t at = under.find(sign); at != std::string::npos; at = under.find(sign, at)) under.replace(at, sign.size(), power);
    }
    if (under.front() != '(') under = "(" + under + ")";
    return stated(over.text + "/" + under, over.tokens + 1 + bracketed->second, over.factor / b.factor, std::move(written));
  }
  if (i >= tokens.size() || tokens[i].kind != TokenKind::Word) return std::nullopt;
  // "vehicles per lane mile", "per lane per km", "per lane-km": a density
  // of one lane, the lane said before the length.
  const size_t lane = tokens[i].lower != "lane" || i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word ? 0
                      : tokens[i + 1].lower == "per"                                                              ? 2
                                                                                                                   : 1;
  i += lane;
  const std::string own = lane == 0 && tokens[i].lower.starts_with("lane-") ? tokens[i].text.substr(5) : tokens[i].text;
  // A rate below the line written as one ("newtons per km/h"): read whole.
  const bool rate_below = i + 2 < tokens.size() && tokens[i + 1].text == "/" && !tokens[i + 1].spaced &&
                          tokens[i + 2].kind == TokenKind::Word && !tokens[i + 2].spaced &&
                          units::read_written(tokens[i].text + "/" + tokens[i + 2].text).ok();
  const std::string below_text = rate_below ? tokens[i].text + "/" + tokens[i + 2].text : own;
  const units::WrittenResult below = units::read_written(below_text);
  if (!below.ok() || is_dimensionless(below.value().unit)) return std::nullopt;
  if (rate_below) i += 2;
  // "per second squared", or the time said twice: "per second per second".
  const bool twice = !rate_below && i + 2 < tokens.size() && tokens[i + 1].lower == "per" &&
                     tokens[i + 2].kind == TokenKind::Word && units::read_written(tokens[i + 2].text).ok() &&
                     units::read_written(tokens[i + 2].text).value().text == below.value().text;
  // "per second square" as some write it.
  const bool squared = twice || (i + 1 < tokens.size() && one_of(tokens[i + 1].lower, {"squared", "square"}));
  // Units read from the left: only a compound unit below the line needs
  // its brackets ("mi/h/s" is a mile per hour per second).
  const std::string& under = below.value().text;
  const bool bracket = under.find_first_of("/*") != std::string::npos || (squared && under.find('^') != std::string::npos);
  const std::string text = over.text + "/" + (bracket ? "(" + under + ")" : under) + (squared ? "^2" : "");
  const double factor = over.factor / (squared ? below.value().factor * below.value().factor : below.value().factor);
  std::string written = over.written + " per " + below_text +
                        (twice ? " per " + tokens[i + 2].text : squared ? " " + tokens[i + 1].text : "");
  return stated(text, over.tokens + 2 + lane + (rate_below ? 2 : 0) + (twice ? 2 : squared ? 1 : 0), factor, std::move(written));
}

// A unit said as words ("newton", "seconds") with "squared" after it or not:
// its text with the power, its factor, and the tokens it spans; nothing
// when the word at `i` is no unit.
struct SpokenUnit {
  std::string text;
  double factor = 1.0;
  size_t tokens = 0;
};
std::optional<SpokenUnit> spoken_unit(const Tokens& tokens, size_t i) {
  if (i >= tokens.size() || tokens[i].kind != TokenKind::Word) return std::nullopt;
  const units::WrittenResult r = units::read_written(tokens[i].text);
  if (!r.ok() || is_dimensionless(r.value().unit) || r.value().text.find('/') != std::string::npos) return std::nullopt;
  const bool squared = i + 1 < tokens.size() && tokens[i + 1].lower == "squared";
  const std::string& u = r.value().text;
  const std::string part = squared && u.find_first_of("*^") != std::string::npos ? "(" + u + ")" : u;
  return SpokenUnit{part + (squared ? "^2" : ""), squared ? r.value().factor * r.value().factor : r.value().factor,
                    squared ? size_t{2} : size_t{1}};
}

// Two units or more said one after another from `first` and their
// product, with the rate "per" a unit after them makes: "newton seconds
// per metre", "newton seconds squared per metre squared". Nothing unless
// a "per" ends the product, or a "squared" (an inertia in "kilogram metres
// squared"): "5 m s" alone is no unit anyone says.
std::optional<StatedUnit> spoken_product(const Tokens& tokens, size_t first) {
  std::string text, written;
  double factor = 1.0;
  size_t at = first, count = 0;
  bool ends_squared = false;
  while (const std::optional<SpokenUnit> u = spoken_unit(tokens, at)) {
    if (count > 0 && !tokens[at].spaced) break;
    text += (count > 0 ? "*" : "") + u->text;
    factor *= u->factor;
    for (size_t k = at; k < at + u->tokens; ++k) written += (k > first ? " " : "") + tokens[k].text;
    at += u->tokens;
    ends_squared = u->tokens == 2;
    ++count;
  }
  const bool per = at < tokens.size() && tokens[at].lower == "per" && tokens[at].spaced;
  if (count >= 2 && !per && ends_squared) return stated(text, at - first, factor, written);
  if (count < 2 || !per) return std::nullopt;
  const std::optional<StatedUnit> over = stated(text, at - first, factor, written);
  if (!over) return std::nullopt;
  return per_unit(tokens, at, *over);
}

// The words that put a count over a unit: "per", "an", "a", "each",
// "every", and "by" as some write it.
namespace {
bool rate_word(std::string_view w) { return one_of(w, {"per", "an", "a", "each", "every", "by"}); }
}  // namespace

// A count over a time or a length, nothing else: "arrivals per hour" and
// "cars per km", never "trips per household".
bool counted_in(const units::Unit& u) {
  static const units::Dims per_time = units::parse_unit("1/s").value().dim, per_length = units::parse_unit("1/m").value().dim;
  return u.dim == per_time || u.dim == per_length;
}

bool counted_per(const Tokens& tokens, size_t number) {
  const StatedUnit count{"1", 1, units::parse_unit("1").value(), 1.0, ""};
  for (size_t k = number + 1; k < tokens.size() && k <= number + 3; ++k) {
    if (tokens[k].kind != TokenKind::Word) return false;
    if (!rate_word(tokens[k].lower)) continue;
    const std::optional<StatedUnit> rate = per_unit(tokens, k, count);
    return rate && counted_in(rate->unit);
  }
  return false;
}

namespace {
// A unit with its power raised after it ("m²", "s³"), one word.
// "m²", and "m2" as plain text writes it.
bool raised_power(std::string_view text) {
  if (text.ends_with("\u00b2") || text.ends_with("\u00b3")) return true;
  return text.size() >= 2 && (text.back() == '2' || text.back() == '3') &&
         std::isalpha(static_cast<unsigned char>(text[text.size() - 2])) != 0;
}

// A time or its square written as a unit ("s", "s²", "h").
bool time_power(std::string_view text) {
  static const units::Dims time = units::parse_unit("s").value().dim, time2 = units::parse_unit("s^2").value().dim;
  const units::WrittenResult r = units::read_written(text);
  return r.ok() && (r.value().unit.dim == time || r.value().unit.dim == time2);
}

// A unit over a rate in brackets written over again without them, the same
// unit: "N/(m/s)" as "N*s/m", "kN/(km/h)^2" as "kN*h^2/km^2", as every
// reader of a value's text takes it.
void without_brackets(StatedUnit& u) {
  const std::string& t = u.text;
  const size_t open = t.find("/(");
  const size_t slash = open == std::string::npos ? std::string::npos : t.find('/', open + 2);
  const size_t close = slash == std::string::npos ? std::string::npos : t.find(')', slash);
  if (close == std::string::npos || t.find('(', open + 2) != std::string::npos) return;
  const std::string rest = t.substr(close + 1);
  if (!rest.empty() && rest != "^2" && rest != "\u00b2") return;
  const std::string top = t.substr(0, open), over = t.substr(open + 2, slash - open - 2), under = t.substr(slash + 1, close - slash - 1);
  if (top.empty() || over.empty() || under.empty() || over.find_first_of("*/^") != std::string::npos ||
      under.find_first_of("*/^") != std::string::npos) {
    return;
  }
  const std::string text = top + "*" + under + rest + "/" + over + rest;
  const units::UnitResult r = units::parse_unit(text);
  if (!r.ok() || r.value().dim != u.unit.dim) return;
  u.text = text;
}
}  // namespace

// "doing a hundred k", "ninety k an hour": said after a number, "k" is
// kilometres an hour; kilometres where the words after it make it a
// length ("thirty k of road", "ten k at seventy"). A "k" that labels the
// next number or is named by "=" is a symbol ("50 k 30 veh/km").
std::optional<StatedUnit> spoken_k(const Tokens& tokens, size_t k) {
  const QuestionToken& t = tokens[k];
  if (t.kind != TokenKind::Word || t.text != "k" || !t.spaced) return std::nullopt;
  const QuestionToken* next = k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
  if (next != nullptr && (next->kind == TokenKind::Number || one_of(next->text, {"=", ":", "_", "("}))) return std::nullopt;
  if (next != nullptr && next->kind == TokenKind::Word && is_rule_word(RuleWords::LengthAfterK, next->lower)) {
    return stated("km", 1, 1.0, "k");
  }
  // "k an hour", "k per hour": the rate the words after it make.
  if (next != nullptr && rate_word(next->lower)) {
    if (std::optional<StatedUnit> rate = per_unit(tokens, k + 1, *stated("km", 1, 1.0, "k"))) return rate;
  }
  return stated("km/h", 1, 1.0, "k");
}

std::optional<StatedUnit> read_unit_after(const Tokens& tokens, size_t index) {
  if (index + 1 < tokens.size() && !opens_named_line(tokens, index + 1)) {
    if (std::optional<StatedUnit> k = spoken_k(tokens, index + 1)) return k;
  }
  std::optional<StatedUnit> best;
  std::string text;
  for (size_t step = 1; step <= kMaxUnitTokens; ++step) {
    const size_t i = index + step;
    if (i >= tokens.size()) break;
    const QuestionToken& t = tokens[i];
    if (opens_named_line(tokens, i)) break;
    // A number and its unit made one word ("a 38-tonne lorry", "5-minute
    // periods"): the hyphen belongs to the unit.
    if (step == 1 && t.text == "-" && !t.spaced && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
        !tokens[i + 1].spaced) {
      continue;
    }
    // Only the first token may stand apart, but for a unit written in
    // words ("per hour").
    if (step >= 2 && t.spaced && t.lower == "per" && best && best->tokens == step - 1) {
      // "80 km per hour", "10 feet per second squared": a rate in words.
      if (std::optional<StatedUnit> rate = per_unit(tokens, i, *best)) best = std::move(rate);
      break;
    }
    if (step == 2 && t.spaced && t.kind == TokenKind::Word && best && best->tokens == 1) {
      // "newton seconds per metre", "kN s squared per m squared": units
      // said one after another are their product.
      if (std::optional<StatedUnit> product = spoken_product(tokens, index + 1)) {
        best = std::move(product);
        break;
      }
    }
    if (step == 2 && t.spaced && rate_word(t.lower) && !best &&
        (is_counted_noun(tokens[i - 1].lower) || is_rule_word(RuleWords::RateCounts, tokens[i - 1].lower))) {
      // "18 arrivals per hour", "40 vehicles per km", "400 vehicles an
      // hour", "360 vehicles by hour", "3 times an hour": things counted in
      // a time or a length are a rate or a density.
      const StatedUnit count{"1", 1, units::parse_unit("1").value(), 1.0, tokens[i - 1].text};
      if (std::optional<StatedUnit> rate = per_unit(tokens, i, count); rate && counted_in(rate->unit)) best = std::move(rate);
      break;
    }
    if (step >= 2 && t.spaced) {
      // A product written with a space before a power ("kg m^2", "kg m²"),
      // or a time and a rate's slash after a force ("N s/m", "N s^2/m^2").
      // "m2" may also be a symbol that labels the next value ("400 kg m2 45
      // kg"): then it is no power.
      const bool labels_next =
          i + 1 < tokens.size() && (tokens[i + 1].kind == TokenKind::Number || one_of(tokens[i + 1].text, {"=", ":"}));
      const bool goes_on = (raised_power(t.text) && !labels_next && units::read_written(t.text).ok()) ||
                           (i + 1 < tokens.size() && !tokens[i + 1].spaced &&
                            (tokens[i + 1].text == "^" ||
                             (tokens[i + 1].text == "/" && i + 2 < tokens.size() && !tokens[i + 2].spaced &&
                              time_power(t.text) && units::read_written(t.text + "/" + tokens[i + 2].text).ok())));
      const bool product = t.kind == TokenKind::Word && best && best->tokens == step - 1 && goes_on;
      if (product) {
        text += "*";
      } else {
        if (t.kind != TokenKind::Word || !units::written_prefix(text + " " + t.text)) break;
        text += " ";
      }
    }
    if (t.kind == TokenKind::Group) break;
    if (t.kind == TokenKind::Symbol) {
      if (!unit_symbol(t.text)) break;
      // At the start only a percent, a per mille, a degree sign or a
      // rate's slash ("300/hr").
      if (step == 1 && !one_of(t.text, {"%", "\u2030", "°"}) && !(t.text == "/" && !t.spaced)) break;
    }
    // A rate or a density opens with its count: "60 1/h".
    const bool count = step == 1 && slash_follows(tokens, i) && t.text == "1";
    if (t.kind == TokenKind::Number && step == 1 && !count) break;
    text += t.text;
    if (count) continue;
    // A unit a message in capitals glues to its number ("3.4MS2", "1.5S",
    // "300NS/M") is read as such messages write it, never by the letter case
    // of the unit reader's symbols ("S" is no siemens, "MS2" no ms^2 there).
    if (const std::optional<std::string> caps = capital_unit(text)) {
      if (auto u = stated(*caps, step, 1.0, text)) {
        best = std::move(u);
        continue;
      }
    }
    if (units::is_ton(text)) {
      if (!writes_pounds_only(tokens)) break;
      best = stated(std::string(units::kShortTon.reads_as), step, units::kShortTon.factor, text);
      continue;
    }
    if (const UnitWord* w = units::find_written(text)) {
      if (text == "in" && opens_phrase_after_in(tokens, i)) break;
      if (auto u = stated(std::string(w->reads_as), step, w->factor, text)) best = std::move(u);
      continue;
    }
    if (ends_unfinished(text) || text.starts_with("/") || text.find(' ') != std::string::npos) continue;
    // As written, or in the one letter case that reads ("MPH", "KM/H").
    if (units::WrittenResult r = units::read_written(text); r.ok()) {
      best = StatedUnit{std::move(r.value().text), step, r.value().unit, r.value().factor, text};
    }
  }
  // "miles per hour per second", "veh/h per lane": a rate over a unit
  // again; what is no unit after "per" ("per lane") is left to the words.
  while (best) {
    const size_t per = index + best->tokens + 1;
    if (per >= tokens.size() || tokens[per].lower != "per" || !tokens[per].spaced) break;
    std::optional<StatedUnit> rate = per_unit(tokens, per, *best);
    if (!rate) break;
    best = std::move(rate);
  }
  if (best) without_brackets(*best);
  // "3.4 m/s^2^2": a power after a whole unit is part of no unit. The value
  // goes on as written, to be refused as the compute entry refuses it,
  // rather than read without the power.
  if (const size_t at = index + (best ? best->tokens : 0) + 1;
      best && at + 1 < tokens.size() && tokens[at].text == "^" && !tokens[at].spaced && !tokens[at + 1].spaced &&
      tokens[at + 1].kind == TokenKind::Number && !units::read_written(best->written + "^" + tokens[at + 1].text).ok()) {
    best->text = best->written + "^" + tokens[at + 1].text;
    best->factor = 1.0;
    best->tokens += 2;
  }
  return best;
}

std::optional<StatedUnit> unit_as(const StatedUnit& unit, const units::Dims& dims) {
  if (unit.unit.dim == dims) return unit;
  if (unit.written == units::kGravities) {
    std::optional<StatedUnit> g = stated("m/s^2", unit.tokens, units::kStandardGravity, unit.written);
    if (g && g->unit.dim == dims) return g;
    return std::nullopt;
  }
  // A pound in a unit is a force where the quantity has no room for a mass
  // ("250 lb/deg" for a cornering stiffness): the unit as written, read
  // again for the quantity, as the compute entry reads it.
  if (units::WrittenResult r = units::read_written(unit.written, &dims); r.ok() && r.value().unit.dim == dims) {
    return StatedUnit{std::move(r.value().text), unit.tokens, r.value().unit, r.value().factor, unit.written};
  }
  return std::nullopt;
}

std::optional<StatedUnit> si_unit_of(const units::Dims& dims) {
  static constexpr std::string_view kSymbols[units::kDimCount] = {"kg", "m", "s", "A", "K", "mol", "cd", "rad"};
  std::string up, down;
  for (int d = 0; d < units::kDimCount; ++d) {
    const units::Exponent e = dims[static_cast<size_t>(d)];
    if (e.is_zero()) continue;
    if (e.den() != 1) return std::nullopt;
    std::string& side = e.num() > 0 ? up : down;
    const int64_t power = e.num() > 0 ? e.num() : -e.num();
    side += (side.empty() ? "" : "*") + std::string(kSymbols[d]) + (power == 1 ? "" : "^" + std::to_string(power));
  }
  if (up.empty() && down.empty()) return std::nullopt;
  std::string text = up.empty() ? "1" : up;
  if (!down.empty()) text += "/" + (down.find('*') == std::string::npos ? down : "(" + down + ")");
  const units::UnitResult read = units::parse_unit(text);
  if (!read.ok()) return std::nullopt;
  return StatedUnit{text, 0, read.value(), 1.0, text};
}

bool says_si_units(const Tokens& t) {
  return std::any_of(t.begin(), t.end(), [](const QuestionToken& w) { return w.kind == TokenKind::Word && w.text == "SI"; });
}

std::string quantity_text(const QuestionToken& number, const StatedUnit& unit) {
  if (unit.factor == 1.0) return number.text + " " + unit.text;
  return num::float_repr(num::round_sig(number.value * unit.factor, kQuantityDigits)) + " " + unit.text;
}

std::vector<bool> unit_token_flags(const Tokens& t) {
  std::vector<bool> out(t.size(), false);
  for (size_t p = 0; p < t.size(); ++p) {
    // A list has its unit too: "[45, 52] km/h".
    if ((t[p].kind != TokenKind::Number && t[p].kind != TokenKind::Group) || out[p]) continue;
    if (const std::optional<StatedUnit> u = read_unit_after(t, p)) {
      for (size_t k = 1; k <= u->tokens && p + k < t.size(); ++k) out[p + k] = true;
    }
  }
  return out;
}

namespace {

std::optional<json::Value> read_group(std::string_view text) {
  std::string s(py::trim_space(text));
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    s.front() = '[';
    s.back() = ']';
  }
  std::optional<json::Value> v = json::parse(s, nullptr);
  if (!v) {
    size_t pos = 0;
    v = parse_loose_list(s, pos, 0);
    if (v && pos != s.size()) v.reset();
  }
  if (!v || !v->is_array() || v->items().size() > kMaxListItems) return std::nullopt;
  for (const json::Value& item : v->items()) {
    if (!is_numeric_item(item, 0)) return std::nullopt;
  }
  return v;
}

}  // namespace

json::Value list_number(const QuestionToken& t) {
  if (!std::isfinite(t.value)) {
    if (std::optional<json::Value> written = json::parse(t.text, nullptr); written && written->is_number()) {
      return std::move(*written);
    }
  }
  return json::Value::number(t.value);
}

json::Value list_number(const QuestionToken& t, double scale) {
  if (scale == 1.0 || !std::isfinite(t.value)) return list_number(t);
  return json::Value::number(num::round_sig(t.value * scale, kQuantityDigits));
}

std::optional<json::Value> parse_group(std::string_view text) {
  // The reader asks for the lists of one question again for every
  // capability it reads the question as, and in several phases of each: a
  // list is read once, and the last few readings are kept for the thread.
  struct Kept {
    std::string text;
    std::optional<json::Value> list;
  };
  constexpr size_t kKept = 4;
  thread_local std::array<Kept, kKept> kept;
  thread_local size_t next = 0;
  for (const Kept& k : kept) {
    if (!k.text.empty() && k.text == text) return k.list;
  }
  std::optional<json::Value> list = read_group(text);
  kept[next] = Kept{std::string(text), list};
  next = (next + 1) % kKept;
  return list;
}

bool is_numeric_item(const json::Value& item, int level) {
  if (item.is_number()) return true;
  if (!item.is_array() || level + 1 > kMaxItemLevel || item.items().size() > kMaxListItems) return false;
  return std::all_of(item.items().begin(), item.items().end(),
                     [&](const json::Value& x) { return is_numeric_item(x, level + 1); });
}

bool lists_agree(const json::Value& a, const json::Value& b) {
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i) {
      if (!lists_agree(a.items()[i], b.items()[i])) return false;
    }
    return true;
  }
  const auto x = finite_number(a), y = finite_number(b);
  return x && y && numbers_agree(*x, *y, 1e-9);
}

bool same_dimension(const units::Unit& a, const units::Unit& b) { return a.dim == b.dim; }

std::optional<double> parts_per_one(const StatedUnit& u) {
  if (u.text == "%") return 100.0;
  if (u.text == "\u2030") return 1000.0;
  return std::nullopt;
}

bool is_dimensionless(const units::Unit& u) {
  return std::all_of(u.dim.begin(), u.dim.end(), [](const units::Exponent& e) { return e == units::Exponent(); });
}

}  // namespace ask
