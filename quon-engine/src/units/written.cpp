// The written units of the trade, and the reading of a unit text as a user
// writes it.
#include "units/written.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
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
constexpr double kLongTon = 2240 * kPound / 1000;   // t
constexpr double kSlug = kPoundForce / 0.3048;    // kg: the mass a pound-force moves at 1 ft/s^2

// Vehicles counted in a rate, a density or a total are a count: "vph" is
// "1/h" (a count over a time or a length written with its noun, "veh/h",
// is read apart, whatever is counted), and "veh·h" (vehicle-hours) is
// hours. An understeer gradient in "deg/g" is degrees per gravity of
// lateral acceleration, a ratio: an angle.
constexpr WrittenUnit kWrittenUnits[] = {
    {"percent", "%", 1.0}, {"per cent", "%", 1.0}, {"pct", "%", 1.0},
    {"per mille", "\u2030", 1.0}, {"per mil", "\u2030", 1.0}, {"permille", "\u2030", 1.0},
    {"sec", "s", 1.0}, {"secs", "s", 1.0}, {"second", "s", 1.0},
    {"seconds", "s", 1.0}, {"mins", "min", 1.0}, {"minute", "min", 1.0},
    {"minutes", "min", 1.0}, {"hrs", "h", 1.0}, {"hour", "h", 1.0},
    {"hours", "h", 1.0}, {"per hour", "1/h", 1.0}, {"per hr", "1/h", 1.0},
    {"per minute", "1/min", 1.0}, {"per second", "1/s", 1.0}, {"/h", "1/h", 1.0},
    {"an hour", "1/h", 1.0}, {"a minute", "1/min", 1.0}, {"a second", "1/s", 1.0},
    {"a day", "1/day", 1.0}, {"/hr", "1/h", 1.0}, {"/min", "1/min", 1.0},
    {"/s", "1/s", 1.0}, {"vph", "1/h", 1.0}, {"vphpl", "1/h", 1.0},
    {"pcph", "1/h", 1.0}, {"pcphpl", "1/h", 1.0}, {"vpd", "1/day", 1.0},
    {"vpm", "1/mi", 1.0}, {"vpmpl", "1/mi", 1.0}, {"pcpmpl", "1/mi", 1.0},
    {"veh*h", "h", 1.0}, {"veh*hr", "h", 1.0}, {"veh-h", "h", 1.0},
    {"veh-hr", "h", 1.0}, {"veh*min", "min", 1.0}, {"veh*s", "s", 1.0},
    {"veh-s", "s", 1.0}, {"ft/s2", "ft/s^2", 1.0}, {"ft/sec2", "ft/s^2", 1.0},
    {"ft/sec^2", "ft/s^2", 1.0}, {"ft/sec", "ft/s", 1.0}, {"m/s2", "m/s^2", 1.0},
    {"m/sec2", "m/s^2", 1.0}, {"m/sec^2", "m/s^2", 1.0}, {"m/sec", "m/s", 1.0},
    {"m2", "m^2", 1.0}, {"ft2", "ft^2", 1.0}, {"kph", "km/h", 1.0},
    {"kmh", "km/h", 1.0}, {"kmph", "km/h", 1.0}, {"km/hr", "km/h", 1.0},
    {"mi/h", "mi/h", 1.0}, {"mi/hr", "mi/h", 1.0}, {"knots", "km/h", kKnot},
    {"knot", "km/h", kKnot}, {"degrees", "deg", 1.0}, {"degree", "deg", 1.0},
    {"deg/g", "deg", 1.0}, {"mile", "mi", 1.0}, {"miles", "mi", 1.0},
    {"foot", "ft", 1.0}, {"feet", "ft", 1.0}, {"yard", "yd", 1.0}, {"yards", "yd", 1.0}, {"metre", "m", 1.0},
    {"metres", "m", 1.0}, {"meter", "m", 1.0}, {"meters", "m", 1.0},
    {"kilometre", "km", 1.0}, {"kilometres", "km", 1.0}, {"kilometer", "km", 1.0},
    {"kilometers", "km", 1.0}, {"millimetre", "mm", 1.0}, {"millimetres", "mm", 1.0},
    {"millimeter", "mm", 1.0}, {"millimeters", "mm", 1.0}, {"centimetre", "cm", 1.0},
    {"centimetres", "cm", 1.0}, {"centimeter", "cm", 1.0}, {"centimeters", "cm", 1.0},
    {"hertz", "Hz", 1.0}, {"kgm2", "kg*m^2", 1.0}, {"kgm^2", "kg*m^2", 1.0}, {"radian", "rad", 1.0}, {"radians", "rad", 1.0}, {"lb", "kg", kPound}, {"tonne", "t", 1.0},
    {"tonnes", "t", 1.0}, {"in", "ft", kInch}, {"inch", "ft", kInch},
    {"inches", "ft", kInch}, {"fps", "ft/s", 1.0}, {"veh/ln/h", "1/h", 1.0},
    {"vplph", "1/h", 1.0}, {"vphg", "1/h", 1.0}, {"vphgpl", "1/h", 1.0},
    {"km/hour", "km/h", 1.0}, {"miles/hour", "mi/h", 1.0}, {"feet/second", "ft/s", 1.0},
    {"ft/sec/sec", "ft/s^2", 1.0}, {"lbf", "N", kPoundForce}, {"kip", "kN", kPoundForce},
    {"kips", "kN", kPoundForce}, {"lbs", "kg", kPound}, {"pound", "kg", kPound},
    {"pounds", "kg", kPound}, {"slug", "kg", kSlug}, {"slugs", "kg", kSlug},
    {"horsepower", "hp", 1.0}, {"sq ft", "ft^2", 1.0}, {"square feet", "ft^2", 1.0},
    {"square foot", "ft^2", 1.0}, {"sq in", "ft^2", kInch * kInch}, {"square inches", "ft^2", kInch * kInch},
    {"sq m", "m^2", 1.0}, {"square metres", "m^2", 1.0}, {"square meters", "m^2", 1.0},
    {"ha", "m^2", 1.0e4}, {"hectare", "m^2", 1.0e4}, {"hectares", "m^2", 1.0e4},
    {"cycles per second", "Hz", 1.0}, {"cycle per second", "Hz", 1.0}, {"cycles/s", "Hz", 1.0},
    {"cycles/sec", "Hz", 1.0}, {"short ton", "t", kShortTon.factor}, {"short tons", "t", kShortTon.factor},
    {"long ton", "t", kLongTon}, {"long tons", "t", kLongTon}, {"metric ton", "t", 1.0},
    {"metric tons", "t", 1.0}, {"kilo", "kg", 1.0}, {"kilos", "kg", 1.0},
    {"kilogram", "kg", 1.0}, {"kilograms", "kg", 1.0}, {"kilogramme", "kg", 1.0},
    {"kilogrammes", "kg", 1.0}, {"newton", "N", 1.0}, {"newtons", "N", 1.0},
    {"Ns/m", "N*s/m", 1.0}, {"kNs/m", "kN*s/m", 1.0}, {"Ns2/m2", "N*s^2/m^2", 1.0}, {"Ns^2/m^2", "N*s^2/m^2", 1.0},
    {"kilonewton", "kN", 1.0}, {"kilonewtons", "kN", 1.0}, {"kilowatt", "kW", 1.0},
    // Other fields' units, read so that a value in one is known for what it
    // is: no input of this trade takes it.
    {"volt", "V", 1.0}, {"volts", "V", 1.0}, {"kilovolt", "kV", 1.0}, {"kilovolts", "kV", 1.0},
    {"ohms", "ohm", 1.0}, {"amp", "A", 1.0}, {"amps", "A", 1.0}, {"ampere", "A", 1.0}, {"amperes", "A", 1.0},
    {"cubic metre", "m^3", 1.0}, {"cubic metres", "m^3", 1.0}, {"cubic meter", "m^3", 1.0}, {"cubic meters", "m^3", 1.0},
    {"cubic foot", "ft^3", 1.0}, {"cubic feet", "ft^3", 1.0}, {"litre", "L", 1.0}, {"litres", "L", 1.0},
    {"liter", "L", 1.0}, {"liters", "L", 1.0}, {"psi", "kPa", 6.894757293168}, {"pci", "kN/m^3", 271.4471375263}, {"pascal", "Pa", 1.0}, {"pascals", "Pa", 1.0},
    {"kilowatts", "kW", 1.0}, {"per mile", "1/mi", 1.0}, {"per km", "1/km", 1.0},
    {"per kilometre", "1/km", 1.0}, {"per kilometer", "1/km", 1.0}, {"a mile", "1/mi", 1.0},
    {"a kilometre", "1/km", 1.0}, {"a kilometer", "1/km", 1.0},
    {"per lane-mile", "1/mi", 1.0}, {"per lane mile", "1/mi", 1.0}, {"per lane-km", "1/km", 1.0}, {"per lane km", "1/km", 1.0}, {kGravities, "m/s^2", kStandardGravity},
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

// The words a pound is written with. A pound is a mass, but where the
// quantity's kind has no room for a mass (a force, a spring rate, a
// cornering stiffness, a torque) the pound-force an engineer means by it.
bool is_pound(std::string_view word) {
  const std::string lower = ascii_lower(word);
  return lower == "lb" || lower == "lbs" || lower == "pound" || lower == "pounds";
}

bool one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  const std::string lower = ascii_lower(word);
  return std::find(words.begin(), words.end(), lower) != words.end();
}

const WrittenUnit& pound_force_row() {
  static const WrittenUnit& row = *find_written("lbf");
  return row;
}

// A row of one word ("lb", "inch", "hours", "kip") read as one symbol
// inside a compound unit.
const WrittenUnit* word_row(std::string_view word, bool pound_force) {
  if (pound_force && is_pound(word)) return &pound_force_row();
  const WrittenUnit* row = find_written(word);
  if (row == nullptr || !std::all_of(row->written.begin(), row->written.end(), is_ascii_letter)) return nullptr;
  return row;
}

class WordSymbols final : public MoreSymbols {
 public:
  explicit WordSymbols(bool pound_force) : pound_force_(pound_force) {}
  std::optional<Unit> find(std::string_view symbol) const override {
    const WrittenUnit* row = word_row(symbol, pound_force_);
    if (row == nullptr) return std::nullopt;
    return from_row(*row).unit;
  }

 private:
  bool pound_force_;
};

// A unit written with the words of the table inside it ("lbf/deg",
// "slug-ft²", "lb per mph squared", "sq ft"), in the unit reader's grammar twice:
// with the words as they are written, and with each spelled as the reader
// reads it ("N/deg", "kg*ft^2").
struct Compound {
  std::string written;
  std::string read;
  std::string metric;  // `read` with its feet, inches, miles and mph in metric units
  bool pound = false;
  bool pound_family = false;  // a pound, pound-force, kip or slug was read as kg, N or kN
};

// A customary length or speed the unit reader reads, in the metric unit
// that stands beside a pound read as a kilogram or a newton; the symbol
// itself when it is neither.
std::string metric_symbol(std::string_view read) {
  static constexpr std::pair<std::string_view, std::string_view> kMetric[] = {
      {"ft", "m"}, {"in", "m"}, {"yd", "m"}, {"mi", "km"}, {"mph", "(m/s)"}, {"mi/h", "(m/s)"},
      {"ft/s", "(m/s)"}, {"fps", "(m/s)"}, {"ft^2", "m^2"}, {"(ft^2)", "(m^2)"}};
  for (const auto& [us, si] : kMetric) {
    if (read == us) return std::string(si);
  }
  return std::string(read);
}

// Nothing when a word of the text is no unit or the text needs none of
// this (the unit reader reads it as it is).
std::optional<Compound> as_compound(std::string_view text, bool pound_force) {
  Compound out;
  bool changed = false;
  bool operand = false;  // the last thing written ends a factor: a product may follow
  bool gap = false;         // white space or a hyphen since then
  bool after_word = false;  // the last thing written is a symbol: a digit is its power
  std::string power;        // of "sq", "cubic": for the next symbol
  auto append = [&](std::string_view both) {
    out.written += both;
    out.read += both;
    out.metric += both;
  };
  for (size_t i = 0; i < text.size();) {
    const size_t symbol = run_length(text, i, true);
    if (symbol == 0) {
      const size_t at = i;
      const bool word_before = after_word;
      after_word = false;
      const std::optional<char32_t> c = text::decode_utf8(text, i);
      if (c && py::is_space(*c)) {
        gap = true;
      } else if (c && *c == U'-' && operand && i < text.size() && run_length(text, i, true) > 0) {
        gap = true;
      } else if (c && (*c == 0x00B7 || *c == 0x22C5 || *c == 0x00D7)) {
        append("*");
        operand = gap = false;
        changed = true;
      } else {
        const std::string_view piece = text.substr(at, i - at);
        // A power written right after its symbol: "ft2", "s2".
        if (word_before && !gap && piece[0] >= '0' && piece[0] <= '9') {
          append("^");
          changed = true;
        }
        append(piece);
        operand = piece == ")" || piece == "\u00b2" || piece == "\u00b3" || (piece[0] >= '0' && piece[0] <= '9');
        gap = false;
      }
      continue;
    }
    const std::string_view word = text.substr(i, symbol);
    i += symbol;
    const std::string lower = ascii_lower(word);
    after_word = false;
    if (lower == "per") {
      append(operand ? "/" : "1/");
      operand = gap = false;
      changed = true;
      continue;
    }
    if (lower == "squared" || lower == "cubed") {
      if (!operand) return std::nullopt;
      append(lower == "squared" ? "^2" : "^3");
      gap = false;
      changed = true;
      continue;
    }
    if (lower == "sq" || lower == "square" || lower == "cu" || lower == "cubic") {
      power = lower == "sq" || lower == "square" ? "^2" : "^3";
      continue;
    }
    if (operand) {
      if (!gap) return std::nullopt;
      append("*");
      changed = true;
    }
    if (parse_unit(word).ok()) {
      out.written += word;
      out.read += word;
      out.metric += metric_symbol(word);
    } else if (const WrittenUnit* row = word_row(word, pound_force)) {
      out.written += word;
      // A rate read from one word keeps its brackets wherever another
      // piece could bind to it first: never at the head of the unit
      // ("kph/s" is km/h/s) unless a power follows.
      const bool powered = i < text.size() && (text[i] == '^' || (text[i] >= '0' && text[i] <= '9') ||
                                               text.substr(i).starts_with("\u00b2") || text.substr(i).starts_with("\u00b3"));
      const bool whole = row->reads_as.find_first_of("/*^") == std::string_view::npos ||
                         (out.read.empty() && power.empty() && !powered);
      const std::string piece = whole ? std::string(row->reads_as) : "(" + std::string(row->reads_as) + ")";
      out.read += piece;
      out.metric += metric_symbol(piece);
      out.pound = out.pound || is_pound(word);
      out.pound_family = out.pound_family || is_pound_word(word);
      changed = true;
    } else {
      return std::nullopt;
    }
    after_word = power.empty();
    if (!power.empty()) {
      append(power);
      power.clear();
      changed = true;
    }
    operand = true;
    gap = false;
  }
  if (!changed || !power.empty()) return std::nullopt;
  return out;
}

// A compound read with its pounds as masses, or with `pound_force` as
// forces.
std::optional<WrittenRead> compound_read(std::string_view text, bool pound_force) {
  const std::optional<Compound> c = as_compound(text, pound_force);
  if (!c) return std::nullopt;
  const UnitResult written = parse_unit(c->written, WordSymbols(pound_force));
  // A pound read as a kilogram or a newton beside a foot or a mile would
  // show a value in a unit of neither system ("N/ft" for "lb/in"): such a
  // unit is shown all in metric units.
  std::string shown = c->read;
  if (c->pound_family && c->metric != c->read && parse_unit(c->metric).ok()) shown = c->metric;
  // A torque is written with the force first, a force per speed as the
  // trade writes it in SI ("N*s/m", "N*s^2/m^2").
  if (shown == "m*N") shown = "N*m";
  for (const auto& [per_speed, si] : {std::pair<std::string_view, std::string_view>{"/(m/s)^2", "*s^2/m^2"},
                                      {"/(m/s)\u00b2", "*s\u00b2/m\u00b2"}, {"/(m/s)", "*s/m"}}) {
    if (const size_t at = shown.find(per_speed); at != std::string::npos && at + per_speed.size() == shown.size()) {
      shown.replace(at, per_speed.size(), si);
      break;
    }
  }
  const UnitResult read = parse_unit(shown);
  if (!written.ok() || !read.ok() || written.value().offset != 0.0) return std::nullopt;
  return WrittenRead{written.value(), std::move(shown), written.value().scale / read.value().scale, false};
}

// The compound reading for a quantity of `dims`: its pounds are forces
// only where the reading with masses is of other dimensions and the one
// with forces is of `dims`.
std::optional<WrittenRead> read_compound(std::string_view text, const Dims* dims) {
  std::optional<WrittenRead> as_mass = compound_read(text, false);
  if (!as_mass || dims == nullptr || same_dims(as_mass->unit.dim, *dims)) return as_mass;
  std::optional<WrittenRead> as_force = compound_read(text, true);
  if (as_force && same_dims(as_force->unit.dim, *dims)) return as_force;
  return as_mass;
}

}  // namespace

std::span<const WrittenUnit> written_units() { return kWrittenUnits; }

bool is_ton(std::string_view word) { return one_of(word, {"ton", "tons"}); }

bool is_pound_word(std::string_view word) {
  return is_pound(word) || one_of(word, {"lbf", "kip", "kips", "slug", "slugs"});
}

const Dims& acceleration_dims() {
  static const Dims dims = parse_unit("m/s^2").value().dim;
  return dims;
}

namespace {

// "pcu/hour", "trucks per minute", "vehicle/hr/lane", "cars/mile": a count
// of whatever is counted over a time or a length is a rate or a density of
// that count, as "veh/h" is. Trips are not among them: "trips per day" is
// how a zone's trip total is written.
constexpr std::string_view kCountedNouns[] = {
    "veh", "vehs", "vehicle", "vehicles", "car", "cars", "truck", "trucks", "lorry", "lorries", "hgv", "hgvs",
    "bus", "buses", "coach", "coaches", "train", "trains", "tram", "trams", "pc", "pcs", "pcu", "pcus", "pce",
    "passenger", "passengers", "pax", "person", "persons", "people", "ped", "peds", "pedestrian", "pedestrians",
    "customer", "customers", "user", "users", "arrival", "arrivals", "departure", "departures",
    "aircraft", "vessel", "vessels", "ship", "ships", "cyclist", "cyclists", "bike", "bikes", "unit", "units",
    // German counts of motor vehicles, cars and lorries, as written in much of Europe ("1 800 Kfz/h")
    "kfz", "pkw", "lkw"};
constexpr WrittenUnit kCountedRates[] = {
    {"h", "1/h", 1.0},      {"hr", "1/h", 1.0},    {"hrs", "1/h", 1.0},    {"hour", "1/h", 1.0},
    {"min", "1/min", 1.0},  {"mins", "1/min", 1.0}, {"minute", "1/min", 1.0}, {"s", "1/s", 1.0},
    {"sec", "1/s", 1.0},    {"second", "1/s", 1.0}, {"day", "1/day", 1.0},  {"km", "1/km", 1.0},
    {"kilometre", "1/km", 1.0}, {"kilometer", "1/km", 1.0}, {"mi", "1/mi", 1.0}, {"mile", "1/mi", 1.0}};
// A rate per lane is the lane's rate.
constexpr std::string_view kLaneTails[] = {"/ln", "/lane", " per lane", "/l"};

// The text after a counted noun and its "/" or " per ", in lower case.
std::optional<std::string> after_counted_noun(std::string_view text) {
  // Most texts the question reader tries are no rate: a slash or a "per"
  // comes first.
  if (text.find('/') == std::string_view::npos && text.find(' ') == std::string_view::npos) return std::nullopt;
  const std::string lower = ascii_lower(text);
  if (lower.find('/') == std::string::npos && lower.find(" per ") == std::string::npos) return std::nullopt;
  for (const std::string_view noun : kCountedNouns) {
    if (!std::string_view(lower).starts_with(noun)) continue;
    const std::string_view rest = std::string_view(lower).substr(noun.size());
    if (rest.starts_with("/")) return std::string(rest.substr(1));
    if (rest.starts_with(" per ")) return std::string(rest.substr(5));
  }
  return std::nullopt;
}

const WrittenUnit* counted_rate(std::string_view text) {
  std::optional<std::string> rest = after_counted_noun(text);
  if (!rest) return nullptr;
  for (const std::string_view tail : kLaneTails) {
    if (rest->size() > tail.size() && std::string_view(*rest).ends_with(tail)) {
      rest->resize(rest->size() - tail.size());
      break;
    }
  }
  for (const WrittenUnit& r : kCountedRates) {
    if (r.written == *rest) return &r;
  }
  return nullptr;
}

// "vehicles per", "pcu per hou": the start of a counted rate.
bool counted_prefix(std::string_view text) {
  constexpr std::string_view kPer = " per";
  if (text.size() > kPer.size() && ascii_lower(text.substr(text.size() - kPer.size())) == kPer) {
    const std::string noun = ascii_lower(text.substr(0, text.size() - kPer.size()));
    if (std::find(std::begin(kCountedNouns), std::end(kCountedNouns), noun) != std::end(kCountedNouns)) return true;
  }
  const std::optional<std::string> rest = after_counted_noun(text);
  if (!rest) return false;
  const std::string_view r = *rest;
  return std::any_of(std::begin(kCountedRates), std::end(kCountedRates), [&](const WrittenUnit& rate) {
    if (rate.written.starts_with(r)) return true;
    if (!r.starts_with(rate.written)) return false;
    const std::string_view more = r.substr(rate.written.size());
    return std::any_of(std::begin(kLaneTails), std::end(kLaneTails), [&](std::string_view tail) { return tail.starts_with(more); });
  });
}

}  // namespace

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
  return first < std::size(kWrittenUnits) ? &kWrittenUnits[first] : counted_rate(text);
}

bool written_prefix(std::string_view text) {
  const std::string lower = ascii_lower(with_star(text));
  return std::any_of(std::begin(kWrittenUnits), std::end(kWrittenUnits),
                     [&](const WrittenUnit& w) { return w.written.size() >= lower.size() && w.written.starts_with(lower); }) ||
         counted_prefix(text);
}

WrittenResult read_written(std::string_view text, const Dims* dims) {
  const std::string_view t = py::trim_space(text);
  if (dims != nullptr && same_dims(*dims, acceleration_dims()) && (t == "g" || t == "G")) {
    return WrittenRead{Unit{acceleration_dims(), kStandardGravity, 0.0}, std::string(kGravities), 1.0, true};
  }
  // Most units are given as the reader writes them, in a unit of the
  // quantity; no row reads such a text otherwise (a test holds the table
  // to that).
  const WrittenUnit* row = find_written(t);
  if (dims != nullptr) {
    if (const UnitResult r = parse_unit(t); r.ok() && same_dims(r.value().dim, *dims)) {
      return WrittenRead{r.value(), std::string(t), 1.0, false};
    }
    if (row != nullptr) {
      if (WrittenRead read = from_row(*row); same_dims(read.unit.dim, *dims)) return read;
    }
    // The words of the table inside a unit, and a pound where only a
    // pound-force fits the quantity ("lb/in" for a spring rate).
    if (std::optional<WrittenRead> compound = read_compound(t, dims); compound && same_dims(compound->unit.dim, *dims)) {
      return std::move(*compound);
    }
  }
  if (row != nullptr) return from_row(*row);
  UnitResult as_written = parse_unit(t);
  if (as_written.ok()) return WrittenRead{as_written.value(), std::string(t), 1.0, false};
  const std::string spaced = spaces_as_products(t);
  if (spaced != t) {
    if (UnitResult r = parse_unit(spaced); r.ok()) return WrittenRead{r.value(), spaced, 1.0, false};
  }
  if (std::optional<WrittenRead> compound = read_compound(t, nullptr)) return std::move(*compound);
  if (std::optional<WrittenResult> folded = read_in_other_case(spaced, dims)) return std::move(*folded);
  return WrittenError{as_written.take_error(), {}};
}

}  // namespace units
