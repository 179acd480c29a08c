// Stated values in a question: the unit written after a number, the list
// inside a bracketed group, and the comparisons that documented forms and
// the reader make on them (lists agree, units share a dimension). Which input
// a value belongs to is decided elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/tokens.h"
#include "json/json.h"
#include "units/units.h"
#include "units/written.h"

namespace ask {

struct StatedUnit {
  std::string text;     // the unit as the units reader reads it ("km/h", "°C"; "1/h" for "vph")
  size_t tokens = 0;    // how many tokens after the number it spans, 1 to 7
  units::Unit unit;     // of the unit as written: "lb" has the scale of a pound
  double factor = 1.0;  // a number in the written unit times this is one in `text`
  std::string written;  // the unit's tokens as written ("vph", "per hour")
};

// A unit as people write it, and how the units reader reads it: the
// engine's table of written units, which the compute entry reads too.
using UnitWord = units::WrittenUnit;

// Every row of the written units.
inline std::span<const UnitWord> unit_words() { return units::written_units(); }

// The stated unit as a quantity of the given dimensions: "g" after a number
// is grams for a mass and standard gravities for an acceleration. Nothing
// when the unit is of other dimensions.
std::optional<StatedUnit> unit_as(const StatedUnit& unit, const units::Dims& dims);

// "{number} {unit}", the value text of a number with its unit as the
// compute entry reads it; a unit written with a factor gives the number in
// the unit read (to 12 significant digits).
// The SI unit of a kind's dimensions, as the units reader reads it
// ("kg*m/s^2" of a force); nothing for a fractional power.
std::optional<StatedUnit> si_unit_of(const units::Dims& dims);

// Whether the question says its bare values are in SI units ("// SI
// units", "all in SI", "SI throughout").
bool says_si_units(const Tokens& t);

std::string quantity_text(const QuestionToken& number, const StatedUnit& unit);

inline constexpr size_t kMaxUnitTokens = 9;
inline constexpr size_t kMaxListItems = 2000;

// The longest run of at most nine tokens ("kN/(km/h)^2") after the Number at `index` whose
// joined text is a unit; only its first token may stand apart from the
// number.
std::optional<StatedUnit> read_unit_after(const Tokens& tokens, size_t index);
// "1.5 bumps a second", "about 40 each minute": the number at `number` is a
// count over a time or a length, said within three words after it.
bool counted_per(const Tokens& tokens, size_t number);

// For every token, whether it belongs to a unit written after a number
// ("km/h" after 100, "1/h" after 60): such tokens are no values, their
// words name no quantity and their "/" asks for no division.
std::vector<bool> unit_token_flags(const Tokens& tokens);

// The list of a Group token's text: a JSON list of numbers, rows of numbers
// or rows of rows; "(1, 2)" reads as "[1, 2]"; the loose syntax (no JSON
// needed) is read when the text is not JSON.
std::optional<json::Value> parse_group(std::string_view text);

// Whether a list item is a number, or a list acceptable at `level`.
bool is_numeric_item(const json::Value& item, int level);

// Equal lengths and items agreeing pairwise; numbers agree within a relative
// 1e-9.
bool lists_agree(const json::Value& a, const json::Value& b);

bool same_dimension(const units::Unit& a, const units::Unit& b);
bool is_dimensionless(const units::Unit& u);
// How many of a percent or a per mille make one (100, 1000); nothing for
// any other unit.
std::optional<double> parts_per_one(const StatedUnit& u);

// A JSON number that reads as a finite double.
std::optional<double> finite_number(const json::Value& v);
// A number of a list the question writes, as a JSON number. One beyond the
// double range keeps its written text, so that the list is refused as the
// same list written in brackets is, not taken for a list with a gap in it.
json::Value list_number(const QuestionToken& t);
// A number of a list written in another unit than the list's ("0.5 h" in
// "22 min, 25 min, 0.5 h"): its value times `scale`, into the list's unit,
// to the digits a value converted from one unit to another keeps.
json::Value list_number(const QuestionToken& t, double scale);

// Two numbers within `rel` of each other, relative to the larger magnitude
// (at least 1e-300); false unless both are finite.
bool numbers_agree(double a, double b, double rel);

}  // namespace ask
