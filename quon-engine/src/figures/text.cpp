// The figure text helpers: values as text, result quantities in one line,
// labels cut and capitalised, complex numbers of results.
#include "figures/text.h"

#include <cctype>
#include <cmath>

#include "num/text.h"
#include "text/unicode.h"
#include "units/units.h"

namespace figures {

// Turns engine values, JSON results and descriptions with units into the short texts that figures
// show. Numbers from JSON pass through json_number, which numbers_of_list, complex_value and
// output_text rely on to turn away non-finite ones. Labels go through label_and_unit, which parses
// the units it finds with described_unit and settles which one is shown; result_label then adds
// the entry and the capital. The functions share no state and need no order of calls, and a
// missing answer is an empty optional or a null pointer.
std::optional<double> json_number(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  std::optional<double> d = value.to_double();
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

size_t char_count(std::string_view text) { return py::utf8_index(text, text.size()); }

bool shows_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

std::optional<std::string> value_text(const engine::EngineValue& value) {
  switch (engine::engine_tag(value)) {
    case engine::EngineTag::Text:
      return std::get<std::string>(value);
    case engine::EngineTag::Int:
      return std::to_string(std::get<int64_t>(value));
    case engine::EngineTag::Float:
      return num::float_repr(std::get<double>(value));
    case engine::EngineTag::Json: {
      const json::Value& j = std::get<json::Value>(value);
      if (j.is_bool()) return std::string(j.as_bool() ? "true" : "false");
      if (j.is_string()) return j.text();
      // A JSON number ends here too, so only booleans and strings have a text in this branch.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> yes_no(const json::Value& value) {
  if (value.is_bool()) return std::string(value.as_bool() ? "yes" : "no");
  if (value.is_string()) {
    const size_t n = char_count(value.text());
    if (n >= 1 && n <= 48) return value.text();
  }
  return std::nullopt;
}

std::optional<std::vector<double>> numbers_of_list(const std::vector<json::Value>& items) {
  std::vector<double> out;
  out.reserve(items.size());
  for (const json::Value& item : items) {
    std::optional<double> d = json_number(item);
    // One unreadable item discards the whole list, so a caller never gets a shortened one whose
    // positions have shifted.
    if (!d) return std::nullopt;
    out.push_back(*d);
  }
  return out;
}

std::optional<std::string> output_text(const ResultQuantity& q) {
  const std::string unit = shows_unit(q.unit) ? " " + q.unit : std::string();
  // The plain number must be tried before complex_value, which also accepts it, as (x, 0), and
  // whose branch writes no unit.
  if (std::optional<double> x = json_number(q.value)) return q.name + " = " + num::format_sig(*x, 4) + unit;
  if (std::optional<std::pair<double, double>> z = complex_value(q.value)) {
    return q.name + " = " + complex_text(z->first, z->second);
  }
  // An empty list, or one of more than 400 items, falls through to yes_no, which has no text for
  // arrays, so the quantity gets no line at all.
  if (q.value.is_array() && !q.value.items().empty() && q.value.items().size() <= 400) {
    if (std::optional<std::vector<double>> xs = numbers_of_list(q.value.items())) {
      std::string list;
      for (size_t i = 0; i < xs->size() && i < 4; ++i) {
        if (i > 0) list += ", ";
        list += num::format_sig((*xs)[i], 4);
      }
      // Four items are shown in full; the dots appear from the fifth on.
      if (xs->size() >= 5) list += ", ...";
      return q.name + " = [" + list + "]" + unit;
    }
  }
  if (std::optional<std::string> t = yes_no(q.value)) return q.name + " = " + *t;
  return std::nullopt;
}

std::string truncate_label(std::string_view text, size_t n) {
  if (char_count(text) <= n) return std::string(text);
  // The dots count towards the length: n = 10 keeps 7 characters. The test stops the unsigned
  // subtraction from wrapping when n is below 3.
  const size_t keep = n >= 3 ? n - 3 : 0;
  std::string_view head = text.substr(0, py::utf8_offset(text, keep));
  while (!head.empty()) {
    const size_t prev = py::utf8_prev(head, head.size());
    // Decoding moves its position argument on, so it works on a copy; prev must stay at the start
    // of the last character for the cut below.
    size_t at = prev;
    if (!py::is_space(py::utf8_decode(head, at))) break;
    head = head.substr(0, prev);
  }
  return std::string(head) + "...";
}

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return std::string();
  const size_t first = py::utf8_next(text, 0);
  // The first character is replaced through a new string, because its upper-case form can take a
  // different number of bytes.
  return py::to_upper(text.substr(0, first)) + std::string(text.substr(first));
}

std::string decapitalize(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    if (!py::is_space(py::utf8_decode(text, next))) break;
    i = next;
  }
  size_t letters = 0;
  bool capitalised = true;
  while (i < text.size()) {
    const char32_t c = py::utf8_decode(text, i);
    if (py::is_space(c)) break;
    // The first character must be upper case and each later one lower case, so any other sign in
    // the word blocks the change: "X-ray" fails at its hyphen, and "Speed, mean" stays as it is
    // because of the comma.
    if (letters == 0 ? !py::is_uppercase(c) : !py::is_lowercase(c)) capitalised = false;
    ++letters;
  }
  // The minimum of two keeps single-letter words, such as a symbol "V" opening a label, in upper
  // case.
  if (letters < 2 || !capitalised) return std::string(text);
  const size_t first = py::utf8_next(text, 0);
  return py::to_lower(text.substr(0, first)) + std::string(text.substr(first));
}

std::string strip_parenthetical(std::string_view text) {
  // Only the last parenthesis goes: "flow (net) (m)" becomes "flow (net)". A text that is just
  // "(m)" has no space before it and stays.
  const size_t at = text.rfind(" (");
  if (at == std::string_view::npos || text.empty() || text.back() != ')') return std::string(text);
  return std::string(text.substr(0, at));
}

namespace {

// A unit read from a description's parentheses; "veh", a count, reads as 1
// ("veh/h" is 1/h), and a space between two units multiplies them
// ("rad s^2/m").
std::optional<units::Unit> described_unit(std::string_view text) {
  std::string t(text);
  for (char& c : t) {
    if (c == ' ') c = '*';
  }
  for (size_t at = t.find("veh"); at != std::string::npos; at = t.find("veh", at + 1)) {
    // Only a whole word is replaced: "veh/h" becomes "1/h", while "vehicle" stays because a letter
    // follows. The casts are needed because isalpha is undefined for negative char values.
    const bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(t[at - 1]));
    const bool ends = at + 3 == t.size() || !std::isalpha(static_cast<unsigned char>(t[at + 3]));
    if (starts && ends) t.replace(at, 3, "1");
  }
  units::UnitResult u = units::parse_unit(t);
  if (!u.ok()) return std::nullopt;
  return u.value();
}

}  // namespace

std::optional<std::pair<std::string, std::string>> unit_in_description(std::string_view description) {
  const size_t open = description.rfind(" (");
  // The search result is tested first because a match proves the description is not empty, which
  // back() requires.
  if (open != std::string_view::npos && description.back() == ')') {
    const std::string_view inside = description.substr(open + 2, description.size() - open - 3);
    if (!inside.empty() && described_unit(inside)) return std::make_pair(std::string(description), std::string(inside));
  }
  // Each " in " is tried in turn until the word after it parses as a unit, so an ordinary phrase
  // earlier in the text does not end the search.
  for (size_t at = description.find(" in "); at != std::string_view::npos; at = description.find(" in ", at + 1)) {
    const size_t start = at + 4;
    size_t end = start;
    while (end < description.size() && description[end] != ' ' && description[end] != ',' && description[end] != ';') {
      ++end;
    }
    const std::string_view word = description.substr(start, end - start);
    // A word of letters (and the signs of a unit) that reads as one; "in
    // each", "in (0, 1]" and "in a" name none.
    if (word.size() < 1 || word == "a" || !std::isalpha(static_cast<unsigned char>(word[0]))) continue;
    if (!described_unit(word)) continue;
    return std::make_pair(std::string(description.substr(0, at)) + std::string(description.substr(end)), std::string(word));
  }
  return std::nullopt;
}

std::pair<std::string, std::optional<std::string>> label_and_unit(std::string_view description,
                                                                  std::string_view unit) {
  const std::optional<std::string> shown = shows_unit(unit) ? std::optional<std::string>(unit) : std::nullopt;
  const size_t at = description.rfind(" (");
  if (at == std::string_view::npos || description.empty() || description.back() != ')') {
    // The unit written inside the description ("speed (km/h), positive
    // downstream") is taken out, so that the label names it once, at its end.
    if (shown) {
      const std::string written = " (" + *shown + ")";
      const size_t inner = description.find(written);
      if (inner != std::string_view::npos) {
        return {std::string(description.substr(0, inner)) + std::string(description.substr(inner + written.size())),
                shown};
      }
    }
    return {std::string(description), shown};
  }
  const std::string_view inside = description.substr(at + 2, description.size() - at - 3);
  const std::string base(description.substr(0, at));
  // Identical texts are settled without parsing, so this also works for a unit that the parser
  // does not know.
  if (shown && inside == *shown) return {base, std::string(inside)};
  const std::optional<units::Unit> said = described_unit(inside);
  // Parentheses that hold no unit, such as a remark, belong to the label; the quantity's own unit
  // then follows them.
  if (!said) return {std::string(description), shown};
  const std::optional<units::Unit> own = shown ? described_unit(*shown) : std::nullopt;
  // A unit of another kind, or one with nothing to compare it to, stays in the description, and no
  // second unit is returned.
  if (!own || !units::same_dims(said->dim, own->dim)) return {std::string(description), std::nullopt};
  // Scales are compared with a relative tolerance to absorb rounding, and offsets exactly, so
  // units with the same step but another zero stay apart. "capacity (veh/h)" for 1/h matches and
  // keeps "veh/h"; "speed (km/h)" for m/s differs in scale and gives "speed" with "m/s".
  const bool same = std::fabs(said->scale - own->scale) <= 1e-12 * std::fabs(own->scale) && said->offset == own->offset;
  return {base, same ? std::string(inside) : *shown};
}

std::string computed_caption(std::string_view text) {
  const std::string t = truncate_label(text, 70);
  // A text that already opens with the article, in either case, takes the suffix form; otherwise
  // the caption would read "The computed the ...". The cut to 70 comes earlier, so the added words
  // are not counted in it.
  if (py::to_lower(t).rfind("the ", 0) == 0) return capitalize_first(t) + ", as computed";
  return "The computed " + decapitalize(t);
}

const ResultQuantity* find_quantity(const std::vector<ResultQuantity>& quantities, std::string_view name) {
  for (const ResultQuantity& q : quantities) {
    // With duplicate names the first wins. The pointer refers into the caller's vector and lasts
    // only while that vector is left unchanged.
    if (q.name == name) return &q;
  }
  return nullptr;
}

std::string result_label(const std::vector<ResultQuantity>& quantities, const ResultRef& ref) {
  const std::string entry = ref.entry ? ", entry " + std::to_string(*ref.entry + 1) : std::string();
  const ResultQuantity* q = find_quantity(quantities, ref.name);
  const std::string& shown = q != nullptr && !q->label.empty() ? q->label : ref.name;
  const auto [label, unit] = label_and_unit(shown, q != nullptr ? std::string_view(q->unit) : std::string_view());
  // The entry goes between label and unit, so that the unit stays last: "Pressure, entry 3 (Pa)"
  // for the zero-based entry 2.
  return capitalize_first(label) + entry + (unit ? " (" + *unit + ")" : std::string());
}

std::string result_ref_name(const ResultRef& ref) {
  if (!ref.entry) return ref.name;
  return ref.name + "[" + std::to_string(*ref.entry + 1) + "]";
}

std::vector<std::string> choice_value_texts(const std::vector<std::pair<std::string, std::optional<double>>>& pairs) {
  std::vector<std::string> out;
  out.reserve(pairs.size());
  for (const auto& [choice, value] : pairs) {
    out.push_back(choice + ": " + (value ? num::format_sig(*value, 4) : std::string("no answer")));
  }
  return out;
}

std::optional<std::pair<double, double>> complex_value(const json::Value& value) {
  // A real number passes as a complex one with a zero imaginary part, so callers can handle both
  // alike.
  if (std::optional<double> x = json_number(value)) return std::make_pair(*x, 0.0);
  if (!value.is_object()) return std::nullopt;
  const json::Value* re = value.find("re");
  const json::Value* im = value.find("im");
  if (re == nullptr || im == nullptr) return std::nullopt;
  std::optional<double> r = json_number(*re);
  std::optional<double> i = json_number(*im);
  if (!r || !i) return std::nullopt;
  return std::make_pair(*r, *i);
}

std::string complex_text(double re, double im) {
  // Negative zero also equals 0.0, so neither zero prints an imaginary part. Below, the sign is
  // written as the operator and the magnitude without it, which avoids "1.5 + -2i".
  if (im == 0.0) return num::format_sig(re, 4);
  return num::format_sig(re, 4) + (im < 0 ? " - " : " + ") + num::format_sig(std::fabs(im), 4) + "i";
}

std::vector<std::string> split_pieces(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The index runs one past the last character, so the end of the text acts as a separator and
  // closes the final piece. Tabs and line breaks do not split; they are only trimmed from the ends
  // of a piece.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ';' && text[i] != ' ') continue;
    const std::string_view piece = py::trim_space(text.substr(start, i - start));
    if (!piece.empty()) pieces.emplace_back(piece);
    start = i + 1;
  }
  return pieces;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace figures
