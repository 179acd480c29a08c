// Units: every symbol and prefix against the scales python3 computes from
// the units' definitions, the grammar's edge cases and messages, exponent
// texts and exact exponent arithmetic with its overflow refusals, and random
// unit texts that must each read or be refused with a message.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "test-support/python_oracle.h"
#include "units/units.h"

namespace units {
// Readable failures: 3/2 and [0 1 -1 0 0 0 0 0] x 0.27777 + 0.
void PrintTo(const Exponent& e, std::ostream* os) { *os << e.num() << "/" << e.den(); }
// GoogleTest finds a PrintTo by argument-dependent lookup, so these printers must stay in the
// namespace of the types they print. Moved into the tests' unnamed namespace, they would not be
// picked up when an assertion on a Unit or an Exponent fails.
void PrintTo(const Unit& u, std::ostream* os) {
  *os << "[";
  for (int i = 0; i < kDimCount; ++i) *os << (i ? " " : "") << u.dim[i].num() << "/" << u.dim[i].den();
  *os << "] x " << u.scale << " + " << u.offset;
}
}  // namespace units

namespace {

using units::Dims;
using units::Exponent;
using units::Unit;
using D8 = std::array<int, 8>;  // mass, length, time, current, temperature, amount, luminous, angle

// The expected angle scales are computed from this constant in double arithmetic and compared bit
// for bit, so a shorter literal would break the exact checks.
constexpr double kPi = 3.14159265358979323846;

// Copies by position, so the order written at D8 has to be the index order of Dims. Whole
// exponents are enough for the symbol tables; tests of fractional powers set their Dims directly
// with frac.
Dims dims(const D8& d) {
  Dims out;
  for (int i = 0; i < 8; ++i) out[i] = Exponent(d[i]);
  return out;
}

// Dereferences without a check, so the reduced n/d must be representable and d must not be zero.
// The tests of refused ratios call Exponent::ratio themselves for this reason.
Exponent frac(int64_t n, int64_t d) { return *Exponent::ratio(n, d); }

// A text that reads gives "<read>", which matches no message. A test expecting a refusal then
// fails with a visible reason instead of asking a successful result for its error.
std::string read_error(std::string_view text) {
  const auto r = units::parse_unit(text);
  return r.ok() ? std::string("<read>") : r.error();
}

// The scale stays 0.0 until table() has run, so tests must reach the rows through table() or
// table_row and not through kRows. A row marked prefixable must read with each entry of kPrefix in
// front, unless the joined text is itself a row.
struct Row {
  const char* symbol;
  D8 dim;
  const char* definition;  // the scale to SI, as python3 reads it exactly (see kScales)
  bool prefixable;
  double scale = 0.0;      // filled from python3's reading of the definition
};

// The whole symbol table, written out by hand; each scale as the unit is
// defined (the international inch and pound, standard gravity, the
// conventional millimetre of mercury, the mechanical horsepower), never as
// the digits the code holds.
Row kRows[] = {
    {"g", {1, 0, 0, 0, 0, 0, 0, 0}, "1/1000", true},
    {"kg", {1, 0, 0, 0, 0, 0, 0, 0}, "1", false},
    {"t", {1, 0, 0, 0, 0, 0, 0, 0}, "1000", false},
    {"m", {0, 1, 0, 0, 0, 0, 0, 0}, "1", true},
    {"ft", {0, 1, 0, 0, 0, 0, 0, 0}, "12 * inch", false},
    {"yd", {0, 1, 0, 0, 0, 0, 0, 0}, "3 * 12 * inch", false},
    {"mi", {0, 1, 0, 0, 0, 0, 0, 0}, "5280 * 12 * inch", false},
    {"L", {0, 3, 0, 0, 0, 0, 0, 0}, "(1/10)**3", true},
    {"s", {0, 0, 1, 0, 0, 0, 0, 0}, "1", true},
    {"min", {0, 0, 1, 0, 0, 0, 0, 0}, "60", false},
    {"h", {0, 0, 1, 0, 0, 0, 0, 0}, "60 * 60", false},
    {"hr", {0, 0, 1, 0, 0, 0, 0, 0}, "60 * 60", false},
    {"day", {0, 0, 1, 0, 0, 0, 0, 0}, "24 * 60 * 60", false},
    {"yr", {0, 0, 1, 0, 0, 0, 0, 0}, "365.25 * 24 * 60 * 60", false},
    {"Hz", {0, 0, -1, 0, 0, 0, 0, 0}, "1", true},
    {"mph", {0, 1, -1, 0, 0, 0, 0, 0}, "5280 * 12 * inch / (60 * 60)", false},
    {"A", {0, 0, 0, 1, 0, 0, 0, 0}, "1", true},
    {"K", {0, 0, 0, 0, 1, 0, 0, 0}, "1", true},
    {"mol", {0, 0, 0, 0, 0, 1, 0, 0}, "1", true},
    {"cd", {0, 0, 0, 0, 0, 0, 1, 0}, "1", false},
    {"rad", {0, 0, 0, 0, 0, 0, 0, 1}, "1", true},
    {"rpm", {0, 0, -1, 0, 0, 0, 0, 1}, "2 * pi / 60", false},
    {"N", {1, 1, -2, 0, 0, 0, 0, 0}, "1", true},
    {"J", {1, 2, -2, 0, 0, 0, 0, 0}, "1", true},
    {"Nm", {1, 2, -2, 0, 0, 0, 0, 0}, "1", false},
    {"Wh", {1, 2, -2, 0, 0, 0, 0, 0}, "60 * 60", true},
    {"eV", {1, 2, -2, 0, 0, 0, 0, 0}, "1.602176634e-19", true},
    {"cal", {1, 2, -2, 0, 0, 0, 0, 0}, "4.184", true},
    {"Cal", {1, 2, -2, 0, 0, 0, 0, 0}, "1000 * 4.184", false},
    {"W", {1, 2, -3, 0, 0, 0, 0, 0}, "1", true},
    {"VA", {1, 2, -3, 0, 0, 0, 0, 0}, "1", true},
    {"var", {1, 2, -3, 0, 0, 0, 0, 0}, "1", true},
    {"VAr", {1, 2, -3, 0, 0, 0, 0, 0}, "1", true},
    {"hp", {1, 2, -3, 0, 0, 0, 0, 0}, "550 * 12 * inch * pound * g0", false},
    {"Pa", {1, -1, -2, 0, 0, 0, 0, 0}, "1", true},
    {"bar", {1, -1, -2, 0, 0, 0, 0, 0}, "100000", true},
    {"atm", {1, -1, -2, 0, 0, 0, 0, 0}, "101325", false},
    {"mmHg", {1, -1, -2, 0, 0, 0, 0, 0}, "13595.1 * g0 / 1000", false},
    {"C", {0, 0, 1, 1, 0, 0, 0, 0}, "1", true},
    {"V", {1, 2, -3, -1, 0, 0, 0, 0}, "1", true},
    {"ohm", {1, 2, -3, -2, 0, 0, 0, 0}, "1", true},
    {"\u03A9", {1, 2, -3, -2, 0, 0, 0, 0}, "1", true},
    {"S", {-1, -2, 3, 2, 0, 0, 0, 0}, "1", true},
    {"mho", {-1, -2, 3, 2, 0, 0, 0, 0}, "1", false},
    {"F", {-1, -2, 4, 2, 0, 0, 0, 0}, "1", true},
    {"H", {1, 2, -2, -2, 0, 0, 0, 0}, "1", true},
    {"Wb", {1, 2, -2, -1, 0, 0, 0, 0}, "1", true},
    {"T", {1, 0, -2, -1, 0, 0, 0, 0}, "1", true},
    {"%", {0, 0, 0, 0, 0, 0, 0, 0}, "1/100", false},
    {"\u2030", {0, 0, 0, 0, 0, 0, 0, 0}, "1/1000", false},
};
// The array's size is deduced from its rows, so this stops a row from being dropped or added
// unnoticed; a new symbol needs the count changed too.
static_assert(std::size(kRows) == 50);

// python3 reads each definition with exact fractions (a float only where pi
// enters) and gives the double nearest to it.
const char* const kScaleScript = R"PY(
import sys, math, re
from fractions import Fraction
names = {'inch': Fraction('0.0254'), 'pound': Fraction('0.45359237'), 'g0': Fraction('9.80665'), 'pi': math.pi}
number = re.compile(r'(?<![\w.])\d+(\.\d+)?(e-?\d+)?')
for line in open(sys.argv[1]):
    exact = number.sub(lambda m: "Fraction('%s')" % m.group(0), line.strip())
    print(float(eval(exact, {'Fraction': Fraction}, names)).hex())
)PY";

// The table with every scale filled in, python3 asked once per process.
std::span<const Row> table() {
  // A static local is initialised once, on the first call, so the tests share one run of python3
  // and later calls go straight to the filled rows.
  static const bool filled = [] {
    std::vector<std::string> definitions;
    for (const Row& r : kRows) definitions.push_back(r.definition);
    // One line of output is expected per definition, in the same order. The script wraps each
    // number in Fraction, so "12 * inch" is exactly 12 * 0.0254 = 0.3048 and is rounded once, when
    // it becomes a double.
    const std::vector<std::string> scales = testing_oracle::run_python(kScaleScript, definitions);
    // A missing interpreter or a script that stops early shows up as a wrong line count. Returning
    // before the loop keeps scales from being paired with the wrong rows.
    if (scales.size() != std::size(kRows)) return false;
    // The script prints hexadecimal floats, such as 0x1.0000000000000p+0 for 1, which strtod reads
    // back to the same bits. The exact comparisons in expect_unit depend on that.
    for (size_t i = 0; i < scales.size(); ++i) kRows[i].scale = std::strtod(scales[i].c_str(), nullptr);
    return true;
  }();
  // This runs on each call, not just the first, so each test that uses the table reports the
  // failure itself. It is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(filled) << "python3 did not read every unit's definition";
  return kRows;
}

// Symbols that take no prefix, kept apart from kRows because they may carry an offset. Their
// scales come from double arithmetic here and not from python3.
struct Special {
  const char* text;
  D8 dim;
  double scale;
  double offset;
};

// Order matters: Generator::factor draws from the first four entries to avoid offset units, so
// entries with an offset must stay after them.
constexpr Special kSpecial[] = {
    {"1", {0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},
    {"\u00B0", {0, 0, 0, 0, 0, 0, 0, 1}, kPi / 180, 0},
    {"deg", {0, 0, 0, 0, 0, 0, 0, 1}, kPi / 180, 0},
    {"rev", {0, 0, 0, 0, 0, 0, 0, 1}, 2 * kPi, 0},
    {"\u00B0C", {0, 0, 0, 0, 1, 0, 0, 0}, 1, 273.15},
    {"degC", {0, 0, 0, 0, 1, 0, 0, 0}, 1, 273.15},
};

struct PrefixRow {
  const char* text;
  double factor;
};

// The micro prefix has three spellings: the letter u, U+00B5 and U+03BC. The last two look alike
// but differ in bytes, so each needs its own row.
constexpr PrefixRow kPrefix[] = {
    {"G", 1e9}, {"M", 1e6}, {"k", 1000}, {"c", 0.01}, {"m", 0.001}, {"u", 1e-6},
    {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
};

// Compares whole byte strings with case, so "cal" and "Cal" are different rows. The pointer refers
// to the static array and stays valid; null means there is no such row.
const Row* table_row(std::string_view s) {
  for (const Row& r : table())
    if (s == r.symbol) return &r;
  return nullptr;
}

// "1" is skipped because it is a number in the grammar and not a symbol that a letter lookup
// should find.
const Special* special_row(std::string_view s) {
  for (const Special& r : kSpecial)
    if (s == r.text && s != "1") return &r;
  return nullptr;
}

// Compares scales with exact equality, so callers must spell the expected value with operations
// that round the same way as the reading does. The ASSERT leaves this helper alone on a refusal,
// before value() is used, and the caller's loop goes on to its next text.
void expect_unit(std::string_view text, const D8& d, double scale, double offset = 0.0) {
  SCOPED_TRACE(std::string(text));
  const auto r = units::parse_unit(text);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().dim, dims(d));
  EXPECT_EQ(r.value().scale, scale);
  EXPECT_EQ(r.value().offset, offset);
}

// ---------------------------------------------------------------------------
// The table, the special symbols and the prefixes

TEST(UnitsTable, EverySymbolReadsAlone) {
  for (const Row& r : table()) expect_unit(r.symbol, r.dim, r.scale);
}

// The two literals at the end check the angle scales without going through kPi, so a wrong
// constant shared by the table and the loop would still be noticed.
TEST(UnitsTable, EverySpecialSymbolReadsAlone) {
  for (const Special& s : kSpecial) expect_unit(s.text, s.dim, s.scale, s.offset);
  EXPECT_EQ(units::parse_unit("deg").value().scale, 0.017453292519943295);
  EXPECT_EQ(units::parse_unit("rev").value().scale, 6.283185307179586);
}

// Joins each prefix to each symbol and derives the expected outcome from the rows. The branches
// are tried in order of precedence, and each combination is checked by just one of them.
TEST(UnitsTable, EveryPrefixOnEverySymbol) {
  for (const PrefixRow& p : kPrefix) {
    for (const Row& r : table()) {
      const std::string text = std::string(p.text) + r.symbol;
      // This has to come before the prefixable test: "ft" would otherwise be taken as the prefix f
      // on "t", a row that takes no prefix, and be expected to fail.
      if (const Row* own = table_row(text)) {  // "kg", "ft": the whole symbol wins
        expect_unit(text, own->dim, own->scale);
      } else if (std::string_view(r.symbol) == "%" || std::string_view(r.symbol) == "\u2030") {
        // "%" and "\u2030" are tokens of their own: the prefix is read alone first.
        EXPECT_EQ(read_error(text), table_row(p.text) ? "not a unit: " + text
                                                      : "unknown unit: " + std::string(p.text));
      } else if (r.prefixable) {
        // The product is formed from the same two doubles as in the reading, one multiplication
        // and one rounding, so exact equality is a fair demand.
        expect_unit(text, r.dim, p.factor * r.scale);
      } else {
        EXPECT_EQ(read_error(text), "unknown unit: " + text);
      }
    }
    for (const Special& s : kSpecial) {
      const std::string text = std::string(p.text) + s.text;
      // A digit does not join the letters before it into one symbol, as the refusal of "m2" shows,
      // so the message below would not fit a prefix followed by "1".
      if (std::string_view(s.text) == "1") continue;
      // The message names the prefix and the symbol together, as in "unknown unit: mdeg", though
      // both parts are known separately.
      EXPECT_EQ(read_error(text), "unknown unit: " + text);
    }
  }
}

// Plain decimal expectations, independent of python3 and of the table's own products. For example
// kWh is 1000 * 3600 = 3.6e6, and mg is 0.001 * 0.001, which has to land exactly on the double
// written 1e-6.
TEST(UnitsTable, NamedScales) {
  expect_unit("kWh", {1, 2, -2, 0, 0, 0, 0, 0}, 3.6e6);
  expect_unit("kcal", {1, 2, -2, 0, 0, 0, 0, 0}, 4184);
  expect_unit("kg", {1, 0, 0, 0, 0, 0, 0, 0}, 1);
  expect_unit("mg", {1, 0, 0, 0, 0, 0, 0, 0}, 1e-6);
  expect_unit("\u00B5m", {0, 1, 0, 0, 0, 0, 0, 0}, 1e-6);
  expect_unit("\u03BCm", {0, 1, 0, 0, 0, 0, 0, 0}, 1e-6);
  expect_unit("um", {0, 1, 0, 0, 0, 0, 0, 0}, 1e-6);
  expect_unit("k\u03A9", {1, 2, -3, -2, 0, 0, 0, 0}, 1000);
  expect_unit("mm", {0, 1, 0, 0, 0, 0, 0, 0}, 0.001);
  expect_unit("mL", {0, 3, 0, 0, 0, 0, 0, 0}, 1e-6);
  expect_unit("rpm", {0, 0, -1, 0, 0, 0, 0, 1}, 2 * kPi / 60);
}

// Every text of one to three ASCII letters is a table row, a special symbol,
// a prefix on a prefixable row, or unknown: the table holds no row beyond
// the hand list above and misses none.
TEST(UnitsTable, EveryShortLetterTextFollowsTheLookupOrder) {
  // 52 letters give 52 + 2704 + 140608 = 143364 texts, enough to meet an unlisted symbol or prefix
  // of up to three letters.
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c) letters += c;
  std::vector<std::string> texts;
  for (char a : letters) {
    texts.emplace_back(1, a);
    for (char b : letters) {
      texts.push_back(std::string{a, b});
      for (char c : letters) texts.push_back(std::string{a, b, c});
    }
  }
  int mismatches = 0;
  for (const std::string& t : texts) {
    // Stays empty when no rule matches, and the text must then be refused as an unknown unit.
    std::optional<Unit> want;
    if (const Row* r = table_row(t)) {
      want = Unit{dims(r->dim), r->scale, 0.0};
    } else if (const Special* s = special_row(t)) {
      want = Unit{dims(s->dim), s->scale, s->offset};
    } else if (t.size() >= 2) {
      // Prefixes are tried last and need at least one letter after them, so "k" alone is unknown.
      // "GHz" becomes 1e9 times the row for "Hz", while "kft" finds the row "ft" but is refused
      // because that row takes no prefix.
      for (const PrefixRow& p : kPrefix) {
        const Row* r = table_row(t.substr(1));
        if (t.substr(0, 1) == p.text && r && r->prefixable) want = Unit{dims(r->dim), p.factor * r->scale, 0.0};
      }
    }
    const auto got = units::parse_unit(t);
    // A text that reads must match in dimensions, scale and offset at once; one that does not must
    // give the exact message with the whole text.
    const bool same = want ? (got.ok() && got.value() == *want)
                           : (!got.ok() && got.error() == "unknown unit: " + t);
    // The count goes up for each mismatch, but just the first ten are printed, so one broken rule
    // does not flood the log with thousands of texts.
    if (!same && ++mismatches <= 10) ADD_FAILURE() << t;
  }
  EXPECT_EQ(mismatches, 0);
}

// ---------------------------------------------------------------------------
// The grammar

TEST(UnitsGrammar, ReadsExpressions) {
  struct Case {
    const char* text;
    D8 dim;
    double scale;
  };
  // Operators group from the left: "m/s*s" is (m/s)*s, giving time -1 + 1 = 0 and leaving plain
  // length, where m/(s*s) would give time -2. A denominator of several factors therefore needs
  // parentheses, as in "J/(mol*K)".
  const Case cases[] = {
      {"km/h", {0, 1, -1, 0, 0, 0, 0, 0}, 0.2777777777777778},
      {"m/s\u00B2", {0, 1, -2, 0, 0, 0, 0, 0}, 1},
      {"m/s^2", {0, 1, -2, 0, 0, 0, 0, 0}, 1},
      {"kg\u00B7m\u00B2/s\u00B2", {1, 2, -2, 0, 0, 0, 0, 0}, 1},
      {"kg\u22C5m^2/s^2", {1, 2, -2, 0, 0, 0, 0, 0}, 1},
      {"kg*m**2/s**2", {1, 2, -2, 0, 0, 0, 0, 0}, 1},
      {"m\u00B3", {0, 3, 0, 0, 0, 0, 0, 0}, 1},
      {"m^\u22121", {0, -1, 0, 0, 0, 0, 0, 0}, 1},
      {"m**-1", {0, -1, 0, 0, 0, 0, 0, 0}, 1},
      {"N*m", {1, 2, -2, 0, 0, 0, 0, 0}, 1},
      {"kg*m^2/s", {1, 2, -1, 0, 0, 0, 0, 0}, 1},
      {"J/(mol*K)", {1, 2, -2, 0, -1, -1, 0, 0}, 1},
      {"C^2/(N*m^2)", {-1, -3, 4, 2, 0, 0, 0, 0}, 1},
      {"1/h", {0, 0, -1, 0, 0, 0, 0, 0}, 1.0 / 3600},
      {"1", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"1^2", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"1/1", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"%", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01},
      {"%^2", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01 * 0.01},
      {"\u2030", {0, 0, 0, 0, 0, 0, 0, 0}, 0.001},
      {"m/\u2030", {0, 1, 0, 0, 0, 0, 0, 0}, 1000},
      {"ft^2", {0, 2, 0, 0, 0, 0, 0, 0}, 0.09290304},
      {"m^-1", {0, -1, 0, 0, 0, 0, 0, 0}, 1},
      {"m^(-1)", {0, -1, 0, 0, 0, 0, 0, 0}, 1},
      {"m^0", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"m/s/s", {0, 1, -2, 0, 0, 0, 0, 0}, 1},
      {"m/s*s", {0, 1, 0, 0, 0, 0, 0, 0}, 1},
      {"  km / h  ", {0, 1, -1, 0, 0, 0, 0, 0}, 0.2777777777777778},
      {"\u3000km\u00A0/\th\u2028", {0, 1, -1, 0, 0, 0, 0, 0}, 0.2777777777777778},
      {"m ^2", {0, 2, 0, 0, 0, 0, 0, 0}, 1},
      {"(m)", {0, 1, 0, 0, 0, 0, 0, 0}, 1},
      {"((m/s))^2", {0, 2, -2, 0, 0, 0, 0, 0}, 1},
      {"(m^2)^(1/2)", {0, 1, 0, 0, 0, 0, 0, 0}, 1},
      {"1 / ( h )", {0, 0, -1, 0, 0, 0, 0, 0}, 1.0 / 3600},
      {"rad/s", {0, 0, -1, 0, 0, 0, 0, 1}, 1},
      {"km^2", {0, 2, 0, 0, 0, 0, 0, 0}, 1e6},
      {"h^-1", {0, 0, -1, 0, 0, 0, 0, 0}, std::pow(3600.0, -1.0)},
      {"\u00B0/s", {0, 0, -1, 0, 0, 0, 0, 1}, 0.017453292519943295},
  };
  // The scales are compared exactly, so "1/h" expects a division and "h^-1" expects std::pow. The
  // two routes are not bound to agree in the last bit, and swapping them could fail.
  for (const Case& c : cases) expect_unit(c.text, c.dim, c.scale);
}

TEST(UnitsGrammar, FractionalPowers) {
  struct Case {
    const char* text;
    Exponent length;
    double scale;
  };
  // The length exponent must come out reduced whichever way it is written: 0.5 is 5/10 and 2/4 is
  // 1/2. In "(m^(1/3))^3" the thirds multiply back to a whole 1, which rounded floating exponents
  // could not promise.
  const Case cases[] = {
      {"m^(1/2)", frac(1, 2), 1},
      {"m^0.5", frac(1, 2), 1},
      {"m^( -1 / 2 )", frac(-1, 2), 1},
      {"m^(\u00A01\u00A0/\u00A02\u00A0)", frac(1, 2), 1},
      {"m^1.5", frac(3, 2), 1},
      {"m^(2/4)", frac(1, 2), 1},
      {"km^(1/3)", frac(1, 3), std::pow(1000.0, 1.0 / 3.0)},
      {"ft^-0.25", frac(-1, 4), std::pow(0.3048, -0.25)},
      {"(m^(1/3))^3", Exponent(1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = units::parse_unit(c.text);
    ASSERT_TRUE(r.ok()) << r.error();
    // Starts with each dimension at zero and sets just the length, so a power that leaked into
    // another dimension would fail the comparison.
    Dims want{};
    want[units::Length] = c.length;
    EXPECT_EQ(r.value().dim, want);
    EXPECT_EQ(r.value().scale, c.scale);
  }
}

TEST(UnitsGrammar, SameDimsAgreesWithComparingEachExponent) {
  // Pairs reached by different roads: fractions made by powers, products
  // and exponent texts, and near misses in every place.
  struct Case {
    const char* a;
    const char* b;
  } cases[] = {
      {"m", "m"},           {"m^(1/2)*m^(1/2)", "m"}, {"m^0.5", "m^(1/2)"},  {"m^(2/4)", "m^(1/2)"},
      {"km/h", "m/s"},      {"N", "kg*m/s^2"},        {"J/(mol*K)", "Pa*m^3/(mol*K)"},
      {"m", "s"},           {"m^(1/3)", "m^(1/2)"},    {"m^-1", "1/m"},       {"rad", "1"},
      {"rpm", "Hz"},        {"cd", "1"},              {"A", "C/s"},          {"mol", "K"},
      {"kg", "g"},          {"m^(-1/2)", "m^(1/2)"},  {"degC", "K"},         {"%", "1"},
  };
  for (const Case& c : cases) {
    const auto a = units::parse_unit(c.a);
    const auto b = units::parse_unit(c.b);
    ASSERT_TRUE(a.ok() && b.ok()) << c.a << " " << c.b;
    // The table does not say which pairs are equal; operator== decides, and same_dims must give
    // the same answer for matches and near misses alike.
    EXPECT_EQ(units::same_dims(a.value().dim, b.value().dim), a.value().dim == b.value().dim) << c.a << " " << c.b;
  }
  // Fixed answers are needed as well, because the loop would pass if both comparisons were wrong
  // in the same way. The second case differs in the last dimension alone, which a comparison that
  // stopped early would miss.
  EXPECT_TRUE(units::same_dims(dims({0, 1, -1, 0, 0, 0, 0, 0}), units::parse_unit("km/h").value().dim));
  EXPECT_FALSE(units::same_dims(dims({0, 1, -1, 0, 0, 0, 0, 1}), units::parse_unit("km/h").value().dim));
  EXPECT_TRUE(units::same_dims(Dims{}, dims({0, 0, 0, 0, 0, 0, 0, 0})));
}

TEST(UnitsGrammar, OffsetUnits) {
  expect_unit("\u00B0C", {0, 0, 0, 0, 1, 0, 0, 0}, 1, 273.15);
  expect_unit("degC", {0, 0, 0, 0, 1, 0, 0, 0}, 1, 273.15);
  // Parentheses by themselves do not count as combining, so the offset survives them. "(degC)*1"
  // does combine and is refused, even though multiplying by 1 changes nothing.
  expect_unit("(degC)", {0, 0, 0, 0, 1, 0, 0, 0}, 1, 273.15);
  expect_unit(" ((\u00B0C)) ", {0, 0, 0, 0, 1, 0, 0, 0}, 1, 273.15);
  // Products and powers of other units carry no offset.
  expect_unit("K*s/s", {0, 0, 0, 0, 1, 0, 0, 0}, 1, 0);
}

// rpm has time -1 and angle 1, while Hz and 1/s have time -1 and angle 0. Keeping them distinct
// prevents a factor of 2 pi from being lost by treating turns and cycles as the same quantity.
TEST(UnitsGrammar, AngleIsADimension) {
  const auto rpm = units::parse_unit("rpm");
  const auto hz = units::parse_unit("Hz");
  const auto per_s = units::parse_unit("1/s");
  ASSERT_TRUE(rpm.ok() && hz.ok() && per_s.ok());
  EXPECT_NE(rpm.value().dim, hz.value().dim);
  EXPECT_NE(rpm.value().dim, per_s.value().dim);
  EXPECT_EQ(hz.value().dim, per_s.value().dim);
  EXPECT_NE(units::parse_unit("rad").value().dim, units::parse_unit("1").value().dim);
}

// Every message, exactly, with the text it names.
TEST(UnitsGrammar, Messages) {
  struct Case {
    std::string text;
    std::string message;
  };
  // "not a unit" quotes the text as given, outer spaces included, while "unknown unit" names just
  // the symbol. When several faults meet, the order of reading decides: "(m*xyz" reports xyz
  // before the missing parenthesis, and "degC*xyz" reports it before the offset.
  const Case cases[] = {
      // empty or oversized
      {"", "empty or oversized unit"},
      {"   ", "empty or oversized unit"},
      {"\u3000\t\u00A0", "empty or oversized unit"},
      {std::string(61, 'x'), "empty or oversized unit"},
      {"  " + std::string(61, 'x') + "  ", "empty or oversized unit"},
      {std::string(61, '('), "empty or oversized unit"},
      // 60 characters after "²" becomes "^2": 59 + 2 = 61.
      {"m" + [] { std::string s; for (int i = 0; i < 29; ++i) s += "*m"; return s; }() + "\u00B2",
       "empty or oversized unit"},
      // not a unit: characters and tokens
      {"N m", "not a unit: N m"},
      {"10/h", "not a unit: 10/h"},
      {"10 m", "not a unit: 10 m"},
      {"m2", "not a unit: m2"},
      {"2m", "not a unit: 2m"},
      {"11", "not a unit: 11"},
      {"1.5", "not a unit: 1.5"},
      {"1_", "not a unit: 1_"},
      {"1a", "not a unit: 1a"},
      {"1\u00B5", "not a unit: 1\u00B5"},
      {"1 m", "not a unit: 1 m"},
      {"m_s", "not a unit: m_s"},
      {"m-s", "not a unit: m-s"},
      {"m.s", "not a unit: m.s"},
      {"m\u207B\u00B9", "not a unit: m\u207B\u00B9"},
      {"m\u00B9", "not a unit: m\u00B9"},
      {"\u2126", "not a unit: \u2126"},
      {"m\u200B", "not a unit: m\u200B"},
      {"m\xff", "not a unit: m\xff"},
      {"k\xC3", "not a unit: k\xC3"},
      {"  m/s) ", "not a unit:   m/s) "},
      {"m\u00B7/s", "not a unit: m\u00B7/s"},
      // not a unit: power tokens
      {"m^+2", "not a unit: m^+2"},
      {"m^ 2", "not a unit: m^ 2"},
      {"m^.5", "not a unit: m^.5"},
      {"m^1.", "not a unit: m^1."},
      {"m^", "not a unit: m^"},
      {"m^-", "not a unit: m^-"},
      {"m^(1.5)", "not a unit: m^(1.5)"},
      {"m^(- 1)", "not a unit: m^(- 1)"},
      {"m^(1/)", "not a unit: m^(1/)"},
      {"m^(1", "not a unit: m^(1"},
      {"m^()", "not a unit: m^()"},
      {"m***2", "not a unit: m***2"},
      {"m^1/2", "not a unit: m^1/2"},
      {"m^2^3", "not a unit: m^2^3"},
      {"m^(1/0)", "not a unit: m^(1/0)"},
      {"m^99999999999999999999", "not a unit: m^99999999999999999999"},
      {"m^0.0000000000000000001", "not a unit: m^0.0000000000000000001"},
      // not a unit: the grammar
      {"/s", "not a unit: /s"},
      {"m*", "not a unit: m*"},
      {"m/", "not a unit: m/"},
      {"m//s", "not a unit: m//s"},
      {"m/s)", "not a unit: m/s)"},
      {")", "not a unit: )"},
      {"()", "not a unit: ()"},
      {"(", "not a unit: ("},
      {"^2", "not a unit: ^2"},
      {"*", "not a unit: *"},
      {"m (s)", "not a unit: m (s)"},
      // unknown unit
      {"kCal", "unknown unit: kCal"},
      {"kt", "unknown unit: kt"},
      {"kmh", "unknown unit: kmh"},
      {"kph", "unknown unit: kph"},
      {"veh", "unknown unit: veh"},
      {"k", "unknown unit: k"},
      {"mdeg", "unknown unit: mdeg"},
      {"k\u00B0C", "unknown unit: k\u00B0C"},
      {"krev", "unknown unit: krev"},
      {"\u00B0F", "unknown unit: \u00B0F"},
      {"Tm", "unknown unit: Tm"},
      {"dm", "unknown unit: dm"},
      {"k%", "unknown unit: k"},
      {"m/xyz", "unknown unit: xyz"},
      {"xyz*degC", "unknown unit: xyz"},
      {"degC*xyz", "unknown unit: xyz"},
      {"(m*xyz", "unknown unit: xyz"},
      {"\u00B5\u00B5m", "unknown unit: \u00B5\u00B5m"},
      {std::string(60, 'x'), "unknown unit: " + std::string(60, 'x')},
      // unbalanced parenthesis
      {"(m/s", "unbalanced parenthesis"},
      {"(m", "unbalanced parenthesis"},
      {"((m)", "unbalanced parenthesis"},
      {"(m s)", "unbalanced parenthesis"},
      // offsets
      {"degC^2", "an offset unit cannot be raised to a power"},
      {"degC^1", "an offset unit cannot be raised to a power"},
      {"\u00B0C\u00B2", "an offset unit cannot be raised to a power"},
      {"(degC)^-1", "an offset unit cannot be raised to a power"},
      {"degC/s", "an offset unit cannot be combined with another unit"},
      {"m*\u00B0C", "an offset unit cannot be combined with another unit"},
      {"(degC)*1", "an offset unit cannot be combined with another unit"},
      {"1/(degC)", "an offset unit cannot be combined with another unit"},
      {"degC/degC", "an offset unit cannot be combined with another unit"},
      // The right factor is read before the offset check.
      {"degC/", "not a unit: degC/"},
      {"degC^(1/0)", "not a unit: degC^(1/0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

TEST(UnitsGrammar, LengthLimitCountsNormalisedCharacters) {
  std::string ms = "mm";
  for (int i = 0; i < 28; ++i) ms += "*m";  // 58 characters
  // 61 as given, 60 once "**2" is read as "^2".
  ASSERT_TRUE(units::parse_unit(ms + "**2").ok());
  // The power binds to the last m alone. The length is 1 for mm, 27 for the other plain factors
  // and 2 for the squared one, 30 in all, and mm alone contributes a scale.
  EXPECT_EQ(units::parse_unit(ms + "**2").value().dim[units::Length], Exponent(30));
  EXPECT_EQ(units::parse_unit(ms + "**2").value().scale, 0.001);
  // One more character makes 61 after normalising. The size is checked before the grammar, so the
  // dangling "*" is not what gets reported.
  EXPECT_EQ(read_error(ms + "**2*"), "empty or oversized unit");
  // Each µ is one character of two bytes.
  const std::string mu60 = [] { std::string s; for (int i = 0; i < 59; ++i) s += "\u00B5"; return s + "m"; }();
  // This text is 60 characters but 59 * 2 + 1 = 119 bytes. Getting as far as the symbol lookup
  // proves that the limit counts characters; a byte count would have refused it as oversized.
  EXPECT_EQ(read_error(mu60), "unknown unit: " + mu60);
  EXPECT_EQ(read_error("\u00B5" + mu60), "empty or oversized unit");
  // White space at the ends does not count.
  EXPECT_TRUE(units::parse_unit("\u3000  " + ms + "^2 \t ").ok());
  // Deepest nesting the limit allows.
  EXPECT_TRUE(units::parse_unit(std::string(29, '(') + "m" + std::string(29, ')')).ok());
}

// ---------------------------------------------------------------------------
// Exponent overflow and absurd scales are refused, never wrapped.

TEST(UnitsGrammar, ExtremeExponentsAreCheckedNotWrapped) {
  const Exponent max(INT64_MAX);
  const Exponent min(INT64_MIN);
  // A refusal becomes an empty optional, which compares unequal to an Exponent, so a text that
  // should read but is refused fails its line without touching value().
  auto length_of = [](std::string_view text) -> std::optional<Exponent> {
    const auto r = units::parse_unit(text);
    if (!r.ok()) return std::nullopt;
    return r.value().dim[units::Length];
  };
  EXPECT_EQ(length_of("m^9223372036854775807"), max);
  // The magnitude 2^63 does not fit a positive int64_t, so reading the digits first and negating
  // afterwards would wrongly refuse this lowest value.
  EXPECT_EQ(length_of("m^-9223372036854775808"), min);
  EXPECT_EQ(length_of("m^9223372036854775807/m"), Exponent(INT64_MAX - 1));
  EXPECT_EQ(length_of("m^-9223372036854775808*m"), Exponent(INT64_MIN + 1));
  // Both denominators sit at the top of the range, yet the sum reduces to 0. The check has to be
  // made on the reduced result and not on the product of the denominators.
  EXPECT_EQ(length_of("m^(1/9223372036854775807)*m^(-1/9223372036854775807)"), Exponent(0));
  // Halving an exponent of 1/2^62 needs the denominator 2^63, one too large. Among the scales,
  // km^103 is 1e309, above the largest double, and fm^21 is 1e-315, below the smallest normal one.
  // "km^400/km^399" would come to 1000, but its left side is already infinite, so each step has to
  // be checked and not just the end result.
  const char* refused[] = {
      "m^9223372036854775807*m",
      "m^-9223372036854775808/m",
      "(m^-9223372036854775808)^-1",
      "(m^9223372036854775807)^2",
      "(m^(1/4611686018427387904))^(1/2)",
      "m^(1/9223372036854775807)*m^(1/9223372036854775806)",
      "m^9223372036854775808",
      // Scales beyond the range of doubles.
      "km^103",
      "fm^21",
      "km^400/km^399",
      "(km^60)^6",
      "km^9223372036854775807",
  };
  for (const char* t : refused) EXPECT_EQ(read_error(t), std::string("not a unit: ") + t);
  // Large but finite scales read.
  EXPECT_EQ(units::parse_unit("km^102").value().scale, std::pow(1000.0, 102.0));
  // The scale is 1e-300, still a normal double, so the refusal of fm^21 is a limit of range and
  // not of the size of the power.
  EXPECT_TRUE(units::parse_unit("fm^20").ok());
}

// ---------------------------------------------------------------------------
// Exponent texts and arithmetic

TEST(UnitsExponent, ParsesTexts) {
  // This reader takes more forms than a power inside a unit does: "+4" and ".5" read here, while
  // the grammar refuses "m^+2" and "m^.5". Changing one to match the other would break one of the
  // two tests.
  struct Case {
    const char* text;
    std::optional<std::pair<int64_t, int64_t>> want;
  };
  using P = std::pair<int64_t, int64_t>;
  // A decimal becomes its digits over a power of ten and is then reduced: -1.25 is -125/100, so
  // -5/4. The digits must fit 64 bits before reducing, so 922337203685477580.7 reads as
  // INT64_MAX/10 while the same number ending in .8 is refused. Nineteen decimals fail because
  // 10^19 exceeds INT64_MAX.
  const Case cases[] = {
      {"3", P{3, 1}},
      {" -2 ", P{-2, 1}},
      {"2/4", P{1, 2}},
      {"1/0", std::nullopt},
      {"1.5/2", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+4", P{4, 1}},
      {"-0", P{0, 1}},
      {"0/5", P{0, 1}},
      {"0/-5", P{0, 1}},
      {"1/-2", P{-1, 2}},
      {"-6/-4", P{3, 2}},
      {" 1 / 2 ", P{1, 2}},
      {"\u00A01\u3000/\t2\u2029", P{1, 2}},
      {"1/2/3", std::nullopt},
      {"/2", std::nullopt},
      {"1/", std::nullopt},
      {"-/2", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"\u0661", std::nullopt},  // an Arabic-Indic digit
      {"0.5", P{1, 2}},
      {"-1.25", P{-5, 4}},
      {".5", P{1, 2}},
      {"5.", P{5, 1}},
      {"-.5", P{-1, 2}},
      {"+1.5", P{3, 2}},
      {"--1.5", P{-3, 2}},
      {"1.2.3", std::nullopt},
      {"1.5e2", std::nullopt},
      {".", std::nullopt},
      {"1.000000000000000001", P{1000000000000000001, 1000000000000000000}},
      {"0.0000000000000000001", std::nullopt},  // 19 decimals
      {"9223372036854775807", P{INT64_MAX, 1}},
      {"-9223372036854775808", P{INT64_MIN, 1}},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"9223372036854775807/9223372036854775807", P{1, 1}},
      {"-9223372036854775808/2", P{-4611686018427387904, 1}},
      {"1/-9223372036854775808", std::nullopt},
      {"-9223372036854775808/-1", std::nullopt},
      {"-9223372036854775808/-9223372036854775808", P{1, 1}},
      {"922337203685477580.7", P{9223372036854775807, 10}},
      {"922337203685477580.8", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = units::parse_exponent(c.text);
    // Stops the test if one side is refused and the other not, so the lines below never
    // dereference an empty result.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    // Numerator and denominator are checked separately, so an unreduced 2/4 cannot pass for 1/2.
    EXPECT_EQ(got->num(), c.want->first);
    EXPECT_EQ(got->den(), c.want->second);
    EXPECT_TRUE(got->is_canonical());
  }
}

TEST(UnitsExponent, ArithmeticIsExactAndChecked) {
  // The operations give an empty result on overflow, and that compares unequal to an Exponent, so
  // a wrong refusal fails here as surely as a wrong sum. Here 1/2 + 1/3 is 3/6 + 2/6 = 5/6.
  EXPECT_EQ(units::add(frac(1, 2), frac(1, 3)), frac(5, 6));
  EXPECT_EQ(units::sub(frac(1, 2), frac(1, 2)), Exponent(0));
  EXPECT_EQ(units::mul(frac(2, 3), frac(3, 2)), Exponent(1));
  EXPECT_EQ(units::mul(frac(-2, 3), Exponent(-3)), Exponent(2));
  // Intermediate products beyond 64 bits whose reduced result fits.
  const Exponent big = frac(1, INT64_MAX);
  // With M for INT64_MAX, cross-multiplying gives 2M over M * M, about 2^126 before it reduces to
  // 2/M. The arithmetic therefore needs wider intermediates than 64 bits.
  EXPECT_EQ(units::add(big, big), frac(2, INT64_MAX));
  EXPECT_EQ(units::mul(Exponent(INT64_MAX), big), Exponent(1));
  // Subtraction cannot be done by negating the right side and adding, because -INT64_MIN does not
  // exist in 64 bits although the difference, 0, does.
  EXPECT_EQ(units::sub(Exponent(INT64_MIN), Exponent(INT64_MIN)), Exponent(0));
  EXPECT_EQ(units::add(Exponent(INT64_MIN), Exponent(INT64_MAX)), Exponent(-1));
  // Results beyond 64 bits.
  EXPECT_FALSE(units::add(Exponent(INT64_MAX), Exponent(1)));
  EXPECT_FALSE(units::sub(Exponent(INT64_MIN), Exponent(1)));
  EXPECT_FALSE(units::mul(Exponent(INT64_MIN), Exponent(-1)));
  EXPECT_FALSE(units::mul(Exponent(INT64_MAX), Exponent(2)));
  // Neighbouring integers share no factor, so the common denominator INT64_MAX * (INT64_MAX - 1)
  // cannot be reduced into range and the sum must be refused.
  EXPECT_FALSE(units::add(frac(1, INT64_MAX), frac(1, INT64_MAX - 1)));
  EXPECT_FALSE(units::mul(frac(1, INT64_MAX), frac(1, 2)));
  // Construction.
  EXPECT_EQ(frac(4, -6), frac(-2, 3));
  // The sign is carried by the numerator and the denominator stays positive, so -4/-6 is stored as
  // 2/3. Zero likewise has the single form 0/1.
  EXPECT_EQ(frac(-4, -6).num(), 2);
  EXPECT_EQ(frac(0, -7).den(), 1);
  EXPECT_FALSE(Exponent::ratio(1, 0));
  // The positive denominator would have to be 2^63, which does not fit. INT64_MIN over itself and
  // 2 over INT64_MIN do work, because common factors are removed before the sign is moved: the
  // latter becomes -1/2^62.
  EXPECT_FALSE(Exponent::ratio(1, INT64_MIN));
  EXPECT_FALSE(Exponent::ratio(INT64_MIN, -1));
  EXPECT_EQ(Exponent::ratio(INT64_MIN, INT64_MIN), Exponent(1));
  EXPECT_EQ(Exponent::ratio(2, INT64_MIN), frac(-1, 4611686018427387904));
  EXPECT_EQ(Exponent(), Exponent(0));
  EXPECT_EQ(frac(3, 4).value(), 0.75);
}

// ---------------------------------------------------------------------------
// Random texts

// A random valid unit text with the Unit it must read as, built the way the
// reading combines its parts: left to right, powers on single factors.
struct Generated {
  std::string text;
  Unit unit;
  bool sane = true;  // every scale along the way is a normal double
};

// The lower bound rejects zero, negative and subnormal scales, and isfinite rejects infinity and
// NaN. It mirrors the range in which a unit is expected to read.
bool sane_scale(double s) { return std::isfinite(s) && s >= DBL_MIN; }

// Builds a text and its expected Unit side by side. expression and factor call each other for
// parentheses, and all choices come from one engine, so a seed fixes the whole sequence for a
// given standard library.
class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}

  // n must be at least 1; with 0 the upper bound n - 1 would wrap to the largest size_t.
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  std::mt19937_64& rng() { return rng_; }

  // Joins one to three factors and folds each into the result as soon as it is made, which matches
  // the left-to-right grouping of the grammar.
  Generated expression(int depth) {
    Generated g = factor(depth);
    const size_t more = below(3);
    for (size_t i = 0; i < more; ++i) {
      const bool times = below(2) == 0;
      Generated r = factor(depth);
      static const char* const kTimes[] = {"*", " * ", "\u00B7", "\u22C5"};
      g.text += times ? kTimes[below(4)] : (below(2) ? "/" : " / ");
      g.text += r.text;
      // The results are dereferenced unchecked. That holds because the table's exponents, the
      // powers and the nesting depth are all small, so no sum comes near 64 bits; much larger
      // powers in factor would need a check here.
      for (int d = 0; d < 8; ++d)
        g.unit.dim[d] = *(times ? units::add(g.unit.dim[d], r.unit.dim[d]) : units::sub(g.unit.dim[d], r.unit.dim[d]));
      g.unit.scale = times ? g.unit.scale * r.unit.scale : g.unit.scale / r.unit.scale;
      // Once false this stays false, even if a later factor brings the scale back into range,
      // because the reading refuses at the step that left it.
      g.sane = g.sane && r.sane && sane_scale(g.unit.scale);
    }
    return g;
  }

 private:
  Generated factor(int depth) {
    Generated g;
    // From depth 2 on, the last two choices are cut off, so no further parentheses are opened and
    // the recursion ends.
    const size_t pick = below(depth < 2 ? 10 : 8);
    if (pick < 4) {
      const Row& r = table()[below(table().size())];
      g = {r.symbol, Unit{dims(r.dim), r.scale, 0.0}};
    } else if (pick < 6) {
      const Row* r;
      do r = &table()[below(table().size())];
      while (!r->prefixable);
      const PrefixRow& p = kPrefix[below(std::size(kPrefix))];
      const std::string text = std::string(p.text) + r->symbol;
      // A row of its own takes precedence, as in the reading: k on "g" must give the row "kg" and
      // not a scale computed from the prefix.
      if (const Row* own = table_row(text))
        g = {text, Unit{dims(own->dim), own->scale, 0.0}};
      else
        g = {text, Unit{dims(r->dim), p.factor * r->scale, 0.0}};
    } else if (pick < 7) {
      const Special& s = kSpecial[below(4)];  // no offset units
      g = {s.text, Unit{dims(s.dim), s.scale, 0.0}};
    } else if (pick < 8) {
      g = {below(2) ? "1" : "%", Unit{dims({}), 1.0, 0.0}};
      if (g.text == "%") g.unit.scale = 0.01;
    } else {
      Generated inner = expression(depth + 1);
      g = {"(" + inner.text + ")", inner.unit, inner.sane};
    }
    // At most one power is added to a factor, because a chain such as "m^2^3" is refused. A second
    // power can still apply through parentheses.
    if (below(3) == 0) {
      struct Power {
        const char* text;
        int64_t num, den;
      };
      // The numbers repeat what the text says and must be kept in step with it. The spaced and
      // typographic forms are there so that valid variants of the notation are exercised too.
      static const Power kPowers[] = {{"^2", 2, 1},       {"\u00B2", 2, 1},     {"\u00B3", 3, 1},
                                      {"**2", 2, 1},      {"^-1", -1, 1},       {"^\u22122", -2, 1},
                                      {"^(1/2)", 1, 2},   {"^( -3 / 4 )", -3, 4}, {"^0.5", 1, 2},
                                      {"^1.25", 5, 4},    {" ^3", 3, 1},        {"^(-2)", -2, 1}};
      const Power& p = kPowers[below(std::size(kPowers))];
      g.text += p.text;
      const Exponent e = frac(p.num, p.den);
      for (auto& d : g.unit.dim) d = *units::mul(d, e);
      // The exponent is divided in double before pow, while the dimensions use the exact fraction.
      // The remaining rounding is what the tolerance in the property test allows for.
      g.unit.scale = std::pow(g.unit.scale, static_cast<double>(p.num) / static_cast<double>(p.den));
      g.sane = g.sane && sane_scale(g.unit.scale);
    }
    return g;
  }

  std::mt19937_64 rng_;
};

// Pieces of unit texts, and a random byte among them.
std::string random_piece(Generator& gen) {
  static const char* const kPieces[] = {
      "^", "*", "/", "(", ")", ".", "-", " ", "  ", "\t", "**", "^(", "^-", "_",
      "0", "1", "2", "3", "5", "9", "\u00B5", "\u00B0", "\u00B2", "\u00B3", "\u00B7",
      "\u22C5", "\u2212", "\u03A9", "\u03BC", "\u207B", "\u00A0", "\u3000", "C", "deg", "rev", "x", "e",
  };
  // One draw covers the fixed pieces, the symbols, the prefixes and four extra slots for a random
  // byte. The steps below subtract the size of each group to turn the draw into an index in the
  // next.
  const size_t pick = gen.below(std::size(kPieces) + table().size() + std::size(kPrefix) + 4);
  if (pick < std::size(kPieces)) return kPieces[pick];
  size_t k = pick - std::size(kPieces);
  if (k < table().size()) return table()[k].symbol;
  k -= table().size();
  if (k < std::size(kPrefix)) return kPrefix[k].text;
  // The byte may be half of a UTF-8 sequence or no part of one, so malformed text reaches the
  // reader as well.
  return std::string(1, static_cast<char>(gen.below(256)));
}

// "not a unit" must quote the complete text, but an unknown symbol is just a part of it, so there
// it is enough that the message names something.
bool acceptable_failure(const std::string& text, const std::string& message) {
  if (message == "empty or oversized unit" || message == "unbalanced parenthesis" ||
      message == "an offset unit cannot be combined with another unit" ||
      message == "an offset unit cannot be raised to a power")
    return true;
  if (message == "not a unit: " + text) return true;
  const std::string unknown = "unknown unit: ";
  return message.size() > unknown.size() && message.compare(0, unknown.size(), unknown) == 0;
}

// States what must hold for a unit read from arbitrary text: reduced exponents, a normal positive
// scale, and an offset of zero unless the unit is exactly the Celsius one, with scale 1 and
// temperature 1.
bool acceptable_unit(const Unit& u) {
  for (const Exponent& e : u.dim)
    if (!e.is_canonical()) return false;
  if (!std::isfinite(u.scale) || u.scale < DBL_MIN) return false;
  if (u.offset == 0.0) return true;
  return u.offset == 273.15 && u.scale == 1.0 && u.dim == dims({0, 0, 0, 0, 1, 0, 0, 0});
}

TEST(UnitsProperty, RandomTextsReadOrAreRefused) {
  // The fixed seed makes a failure repeatable from run to run.
  Generator gen(0x756e697473ULL);
  int bad = 0;
  int read = 0;
  int matched = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    std::optional<Generated> valid;
    // Mode 0 alone fills valid; the other three modes have no known answer and are held just to
    // the general rules of acceptable_unit and acceptable_failure.
    const size_t mode = gen.below(4);
    if (mode == 0) {
      // A valid expression, read against its known value when it fits.
      valid = gen.expression(0);
      text = valid->text;
    } else if (mode == 1) {
      // A valid expression with a few random edits.
      text = gen.expression(0).text;
      const size_t edits = 1 + gen.below(3);
      for (size_t e = 0; e < edits; ++e) {
        // The position may equal the size, which allows an insertion at the very end; erasing
        // needs a character there, so that case falls through to the insertion.
        const size_t at = gen.below(text.size() + 1);
        if (gen.below(2) && at < text.size())
          text.erase(at, 1 + gen.below(3));
        else
          text.insert(at, random_piece(gen));
      }
    } else {
      // Pieces up to 60 characters or up to 200.
      const size_t target = gen.below(mode == 2 ? 61 : 201);
      while (text.size() < target) text += random_piece(gen);
      // The last piece may overshoot the target. Cutting by bytes can split a multi-byte
      // character, which is one more malformed input worth trying.
      if (text.size() > 200) text.resize(200);
    }
    const auto r = units::parse_unit(text);
    if (r.ok()) {
      ++read;
      if (!acceptable_unit(r.value()) && ++bad <= 10) ADD_FAILURE() << "odd unit for: " << text;
    } else if (!acceptable_failure(text, r.error()) && ++bad <= 10) {
      ADD_FAILURE() << "odd message for: " << text << " -> " << r.error();
    }
    // The generator does not limit its length, so an oversized refusal says nothing about the
    // expected value and is left out of this comparison.
    if (valid && !(!r.ok() && r.error() == "empty or oversized unit")) {
      // Within the length limit the text reads as built (the scale up to
      // rounding, though both sides multiply in the same order), or is
      // refused when a scale along the way leaves the range of doubles.
      const Unit& want = valid->unit;
      // Such a text is well formed, so the refusal has to be for the scale and must quote the text
      // in full.
      if (!valid->sane) {
        if (r.ok() || r.error() != "not a unit: " + text)
          if (++bad <= 10) ADD_FAILURE() << text << " should be refused";
      } else if (!r.ok()) {
        if (++bad <= 10) ADD_FAILURE() << text << " -> " << r.error();
      } else if (r.value().dim != want.dim || r.value().offset != 0.0 ||
                 std::fabs(r.value().scale / want.scale - 1) > 1e-12) {
        if (++bad <= 10) ADD_FAILURE() << text << " read wrongly";
      } else {
        ++matched;
      }
    }
  }
  EXPECT_EQ(bad, 0);
  // The generator does reach the reading paths.
  EXPECT_GT(read, 10000);
  // About a quarter of the 100000 texts come from mode 0. Without these floors the test would pass
  // with bad at 0 even if the generated texts were all oversized and nothing was ever compared.
  EXPECT_GT(matched, 10000);
}

}  // namespace
