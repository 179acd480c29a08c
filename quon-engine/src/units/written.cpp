// The written units of the trade, and the reading of a unit text as a user
// writes it.
#include "units/written.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "text/unicode.h"
#include "text/utf8.h"

namespace units {
namespace {

constexpr double kPound = 0.45359237;  // kg
constexpr double kKnot = 1.852;        // km/h: one nautical mile an hour
constexpr double kInch = 1.0 / 12.0;   // ft
constexpr double kPoundForce = 4.4482216152605;  // N: a pound of mass under standard gravity

// Vehicles counted in a rate, a density or a total are a count: "veh/h" is
// "1/h", a rate per lane is the lane's rate, and "veh·h" (vehicle-hours) is
// hours. An understeer gradient in "deg/g" is degrees per gravity of
// lateral acceleration, a ratio: an angle.
constexpr WrittenUnit kWrittenUnits[] = {
    {"percent", "%", 1.0},     {"per cent", "%", 1.0},     {"pct", "%", 1.0},
    {"per mille", "\u2030", 1.0}, {"per mil", "\u2030", 1.0}, {"permille", "\u2030", 1.0},
    {"sec", "s", 1.0},         {"secs", "s", 1.0},         {"second", "s", 1.0},
    {"seconds", "s", 1.0},     {"mins", "min", 1.0},       {"minute", "min", 1.0},
    {"minutes", "min", 1.0},   {"hrs", "h", 1.0},          {"hour", "h", 1.0},
    {"hours", "h", 1.0},       {"per hour", "1/h", 1.0},   {"per hr", "1/h", 1.0},
    {"per minute", "1/min", 1.0}, {"per second", "1/s", 1.0}, {"/h", "1/h", 1.0},
    {"an hour", "1/h", 1.0},   {"a minute", "1/min", 1.0}, {"a second", "1/s", 1.0},
    {"a day", "1/day", 1.0},
    {"/hr", "1/h", 1.0},       {"/min", "1/min", 1.0},     {"/s", "1/s", 1.0},
    {"veh/h", "1/h", 1.0},     {"veh/hr", "1/h", 1.0},     {"vph", "1/h", 1.0},
    {"vphpl", "1/h", 1.0},     {"veh/h/ln", "1/h", 1.0},   {"veh/h/lane", "1/h", 1.0},
    {"pc/h", "1/h", 1.0},      {"pcu/h", "1/h", 1.0},      {"pcph", "1/h", 1.0},
    {"pcphpl", "1/h", 1.0},    {"pc/h/ln", "1/h", 1.0},    {"veh/min", "1/min", 1.0},
    {"veh/s", "1/s", 1.0},     {"veh/day", "1/day", 1.0},  {"vpd", "1/day", 1.0},
    {"veh/km", "1/km", 1.0},   {"veh/km/lane", "1/km", 1.0}, {"veh/km/ln", "1/km", 1.0},
    {"pc/km", "1/km", 1.0},    {"pc/km/ln", "1/km", 1.0},  {"pcu/km", "1/km", 1.0},
    {"veh/mi", "1/mi", 1.0},   {"vpm", "1/mi", 1.0},       {"veh/mi/ln", "1/mi", 1.0},
    {"vpmpl", "1/mi", 1.0},    {"pc/mi", "1/mi", 1.0},     {"pc/mi/ln", "1/mi", 1.0},
    {"pcpmpl", "1/mi", 1.0},   {"veh*h", "h", 1.0},        {"veh*hr", "h", 1.0},
    {"veh-h", "h", 1.0},       {"veh-hr", "h", 1.0},       {"veh*min", "min", 1.0},
    {"veh*s", "s", 1.0},       {"veh-s", "s", 1.0},        {"ft/s2", "ft/s^2", 1.0},
    {"ft/sec2", "ft/s^2", 1.0}, {"ft/sec^2", "ft/s^2", 1.0}, {"ft/sec", "ft/s", 1.0},
    {"m/s2", "m/s^2", 1.0},    {"m/sec2", "m/s^2", 1.0},   {"m/sec^2", "m/s^2", 1.0},
    {"m/sec", "m/s", 1.0},     {"m2", "m^2", 1.0},         {"ft2", "ft^2", 1.0},
    {"kph", "km/h", 1.0},      {"kmh", "km/h", 1.0},       {"kmph", "km/h", 1.0},
    {"km/hr", "km/h", 1.0},    {"mi/h", "mi/h", 1.0},      {"mi/hr", "mi/h", 1.0},
    {"knots", "km/h", kKnot},  {"knot", "km/h", kKnot},    {"degrees", "deg", 1.0},
    {"degree", "deg", 1.0},    {"deg/g", "deg", 1.0},      {"trains/h", "1/h", 1.0},
    {"mile", "mi", 1.0},       {"miles", "mi", 1.0},       {"foot", "ft", 1.0},
    {"feet", "ft", 1.0},       {"metre", "m", 1.0},        {"metres", "m", 1.0},
    {"meter", "m", 1.0},       {"meters", "m", 1.0},       {"kilometre", "km", 1.0},
    {"kilometres", "km", 1.0}, {"kilometer", "km", 1.0},   {"kilometers", "km", 1.0},
    {"lb", "kg", kPound},       {"tonne", "t", 1.0},        {"tonnes", "t", 1.0},
    {"in", "ft", kInch},       {"inch", "ft", kInch},      {"inches", "ft", kInch},
    {"fps", "ft/s", 1.0},      {"buses/hr", "1/h", 1.0},   {"cars/h", "1/h", 1.0},
    {"cars/hr", "1/h", 1.0},   {"vehicles/hr", "1/h", 1.0}, {"veh/hour", "1/h", 1.0},
    {"trucks/h", "1/h", 1.0},  {"trucks/hr", "1/h", 1.0},  {"buses/h", "1/h", 1.0},
    {"veh/hr/ln", "1/h", 1.0}, {"veh/hr/lane", "1/h", 1.0}, {"veh/ln/h", "1/h", 1.0},
    {"vplph", "1/h", 1.0},     {"pc/hr", "1/h", 1.0},      {"pc/hr/ln", "1/h", 1.0},
    {"pcu/hr", "1/h", 1.0},    {"pcu/h/ln", "1/h", 1.0},   {"vehicles/hour", "1/h", 1.0},
    {"vehicles/day", "1/day", 1.0}, {"trains/hr", "1/h", 1.0}, {"passengers/h", "1/h", 1.0},
    {"veh/mile", "1/mi", 1.0}, {"veh/mi/lane", "1/mi", 1.0}, {"pcu/km/ln", "1/km", 1.0},
    {"cars/km", "1/km", 1.0},  {"cars/mi", "1/mi", 1.0},   {"km/hour", "km/h", 1.0},
    {"miles/hour", "mi/h", 1.0}, {"feet/second", "ft/s", 1.0}, {"ft/sec/sec", "ft/s^2", 1.0},
    {"lbf", "N", kPoundForce}, {"kip", "kN", kPoundForce}, {"kips", "kN", kPoundForce},
    {"lbs", "kg", kPound},     {"vehicles/h", "1/h", 1.0}, {"vehicles per hour", "1/h", 1.0},
    {"veh per hour", "1/h", 1.0}, {"cars per hour", "1/h", 1.0}, {"vehicles per minute", "1/min", 1.0},
    {kGravities, "m/s^2", kStandardGravity},
};

// Readings of a text in other letter cases are tried only this many ways.
constexpr size_t kMaxCaseReadings = 64;

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "·" and "⋅" written for a product, as the unit reader takes them.
std::string with_star(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const std::optional<char32_t> c = text::decode_utf8(s, i);
    if (c && (*c == 0x00B7 || *c == 0x22C5)) {
      out += '*';
    } else {
      out.append(s.substr(at, i - at));
    }
  }
  return out;
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A character of a symbol as the unit reader cuts them.
bool is_symbol_char(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == 0x00B0 || c == 0x00B5 || c == 0x03A9 ||
         c == 0x03BC;
}

// The length of the run at `from` of symbol characters (or of others, when
// `symbol` is false).
size_t run_length(std::string_view s, size_t from, bool symbol) {
  size_t i = from;
  while (i < s.size()) {
    size_t next = i;
    const std::optional<char32_t> c = text::decode_utf8(s, next);
    if ((c && is_symbol_char(*c)) != symbol) break;
    i = next;
  }
  return i - from;
}

bool same_unit(const Unit& a, const Unit& b) {
  return same_dims(a.dim, b.dim) && a.offset == b.offset && std::fabs(a.scale - b.scale) <= 1e-12 * std::fabs(a.scale);
}

struct CaseReading {
  std::string text;
  Unit unit;
};

// The readings of `text` with each of its symbols in any letter case that
// the unit reader knows, of `dims` when given; nothing when some symbol is
// none in any case or the ways are too many.
std::optional<std::vector<CaseReading>> case_readings(const std::string& text, const Dims* dims) {
  // The text as pieces: symbols, each with its spellings, and what lies
  // between them, kept as it is.
  std::vector<std::pair<std::string, std::span<const std::string>>> pieces;
  size_t ways = 1;
  for (size_t i = 0; i < text.size();) {
    const size_t symbol = run_length(text, i, true);
    if (symbol == 0) {
      const size_t other = std::max<size_t>(run_length(text, i, false), 1);
      pieces.emplace_back(text.substr(i, other), std::span<const std::string>());
      i += other;
      continue;
    }
    const std::span<const std::string> spellings = case_spellings(std::string_view(text).substr(i, symbol));
    if (spellings.empty()) return std::nullopt;
    ways *= spellings.size();
    if (ways > kMaxCaseReadings) return std::nullopt;
    pieces.emplace_back(std::string(), spellings);
    i += symbol;
  }
  std::vector<CaseReading> out;
  for (size_t way = 0; way < ways; ++way) {
    std::string spelled;
    size_t rest = way;
    for (const auto& [kept, spellings] : pieces) {
      if (spellings.empty()) {
        spelled += kept;
        continue;
      }
      spelled += spellings[rest % spellings.size()];
      rest /= spellings.size();
    }
    const UnitResult r = parse_unit(spelled);
    if (r.ok() && (dims == nullptr || same_dims(r.value().dim, *dims))) out.push_back({spelled, r.value()});
  }
  return out;
}

// A text that reads in no letter case as written, read in the one other
// case that reads (of `dims` when given). Without `dims`, the text in
// lower case chooses the dimensions when it reads ("KM/H" is km/h, not km
// per henry). Two readings of the same dimensions but other scales ("MM":
// mm or Mm, "MPA": MPa or mPa) are no reading: the spellings say which.
std::optional<WrittenResult> read_in_other_case(const std::string& text, const Dims* dims) {
  // One letter alone is read as written: "S" is the siemens, "M" nothing.
  if (std::count_if(text.begin(), text.end(), is_ascii_letter) < 2) return std::nullopt;
  const std::string starred = with_star(text);
  std::optional<std::vector<CaseReading>> readings = case_readings(starred, dims);
  if (!readings || readings->empty()) return std::nullopt;
  const std::string lower = ascii_lower(starred);
  const auto lowered = std::find_if(readings->begin(), readings->end(), [&](const CaseReading& r) { return r.text == lower; });
  const CaseReading& first = lowered != readings->end() ? *lowered : readings->front();
  std::vector<std::string> spellings{first.text};
  bool one_unit = true;
  for (const CaseReading& r : *readings) {
    if (&r == &first) continue;
    if (dims == nullptr && !same_dims(r.unit.dim, first.unit.dim)) {
      if (lowered != readings->end()) continue;
      one_unit = false;
    } else if (!same_unit(r.unit, first.unit)) {
      one_unit = false;
    }
    spellings.push_back(r.text);
  }
  if (!one_unit) {
    return WrittenResult(WrittenError{"unit " + text + " is read by its letter case", std::move(spellings)});
  }
  return WrittenResult(WrittenRead{first.unit, first.text, 1.0, false});
}

// A product written with a space ("N m", "rad s^2/m") as the unit reader
// writes it, "N*m"; spaces beside an operator go. The text itself when it
// has no space inside.
std::string spaces_as_products(std::string_view t) {
  std::string out;
  for (size_t i = 0; i < t.size();) {
    if (t[i] != ' ') {
      out += t[i++];
      continue;
    }
    while (i < t.size() && t[i] == ' ') ++i;
    const char before = out.empty() ? '*' : out.back();
    const char after = i < t.size() ? t[i] : '*';
    const bool joins = std::string_view("*/(^").find(before) == std::string_view::npos &&
                       std::string_view("*/)^").find(after) == std::string_view::npos;
    if (joins) out += '*';
  }
  return out;
}

WrittenRead from_row(const WrittenUnit& row) {
  WrittenRead out{parse_unit(row.reads_as).value(), std::string(row.reads_as), row.factor, false};
  out.unit.scale *= row.factor;
  return out;
}

}  // namespace

std::span<const WrittenUnit> written_units() { return kWrittenUnits; }

const Dims& acceleration_dims() {
  static const Dims dims = parse_unit("m/s^2").value().dim;
  return dims;
}

const WrittenUnit* find_written(std::string_view text) {
  // The table's rows by their text, made once: the first row of a text, as
  // written and (of three characters or more) in lower case. The row found
  // is the one a scan of the table in its order would find first.
  struct Rows {
    std::unordered_map<std::string_view, size_t> exact, folded;
    Rows() {
      for (size_t i = 0; i < std::size(kWrittenUnits); ++i) {
        const std::string_view w = kWrittenUnits[i].written;
        if (w == kGravities) continue;
        exact.emplace(w, i);
        if (w.size() >= 3) folded.emplace(w, i);
      }
    }
  };
  static const Rows rows;
  const std::string starred = with_star(text);
  size_t first = std::size(kWrittenUnits);
  if (const auto it = rows.exact.find(starred); it != rows.exact.end()) first = it->second;
  if (const auto it = rows.folded.find(ascii_lower(starred)); it != rows.folded.end()) first = std::min(first, it->second);
  return first < std::size(kWrittenUnits) ? &kWrittenUnits[first] : nullptr;
}

bool written_prefix(std::string_view text) {
  const std::string lower = ascii_lower(with_star(text));
  return std::any_of(std::begin(kWrittenUnits), std::end(kWrittenUnits),
                     [&](const WrittenUnit& w) { return w.written.size() >= lower.size() && w.written.starts_with(lower); });
}

WrittenResult read_written(std::string_view text, const Dims* dims) {
  const std::string_view t = py::trim_space(text);
  if (dims != nullptr && same_dims(*dims, acceleration_dims()) && (t == "g" || t == "G")) {
    return WrittenRead{Unit{acceleration_dims(), kStandardGravity, 0.0}, std::string(kGravities), 1.0, true};
  }
  // Most units are given as the reader writes them, in a unit of the
  // quantity; no row reads such a text otherwise (a test holds the table
  // to that).
  if (dims != nullptr) {
    if (const UnitResult r = parse_unit(t); r.ok() && same_dims(r.value().dim, *dims)) {
      return WrittenRead{r.value(), std::string(t), 1.0, false};
    }
  }
  if (const WrittenUnit* row = find_written(t)) return from_row(*row);
  UnitResult as_written = parse_unit(t);
  if (as_written.ok()) return WrittenRead{as_written.value(), std::string(t), 1.0, false};
  const std::string spaced = spaces_as_products(t);
  if (spaced != t) {
    if (UnitResult r = parse_unit(spaced); r.ok()) return WrittenRead{r.value(), spaced, 1.0, false};
  }
  if (std::optional<WrittenResult> folded = read_in_other_case(spaced, dims)) return std::move(*folded);
  return WrittenError{as_written.take_error(), {}};
}

}  // namespace units
