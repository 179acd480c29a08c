// Units as people write them: the one reader of a unit text for the compute
// entry, the form and the question reader. Beside the unit reader's own
// symbols it knows the written units of the trade ("vph", "veh/mi/ln",
// "kph", "knots", "sec", "ft/s2", "per hour"), a vehicle counted in a rate,
// a density or a total ("veh/h" is 1/h, "veh·h" is h), letter case where it
// cannot change a meaning ("MPH", "KM/H", "Km/h"; never "MM", which is mm
// or Mm), "g" as standard gravities where an acceleration is meant, the
// words of its table inside units ("lbf/deg", "slug-ft²", "pounds per
// inch", "lb per mph squared", "sq ft"), and a pound as the pound-force
// where the quantity has no room for a mass.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result/result.h"
#include "units/units.h"

namespace units {

// One written unit and how the unit reader reads it: "vph" is "1/h", "kph"
// is "km/h", "lb" is 0.45359237 "kg". A unit the reader knows as it is
// written needs no row.
struct WrittenUnit {
  std::string_view written;
  std::string_view reads_as;
  double factor;
};

inline constexpr double kStandardGravity = 9.80665;  // m/s^2
// The row of standard gravities: a mass unit to the reader, an acceleration
// only where the quantity is one.
inline constexpr std::string_view kGravities = "g";

// "ton": a short ton (2000 lb) to a US engineer, a long ton (2240 lb) on an
// old British sheet and a tonne to most others. No unit text reads it; the
// question reader takes it for a short ton only where the question writes
// its other weights and forces in pounds and nothing metric.
inline constexpr WrittenUnit kShortTon{"ton", "t", 0.90718474};
bool is_ton(std::string_view word);

// Words of the US customary units of weight and force ("lb", "pounds",
// "lbf", "kip", "slug"), in any letter case.
bool is_pound_word(std::string_view word);

// Every row of the table.
std::span<const WrittenUnit> written_units();

// The row of a written unit, as written or in any letter case for rows of
// three characters or more ("Seconds", "VPH"); "·" may stand for "*". Never
// the row of gravities, which only the quantity's kind can choose.
const WrittenUnit* find_written(std::string_view text);

// Whether some row begins with `text` in any letter case (a unit written in
// two words, "per hour", or a rate opened with a slash, "/hr").
bool written_prefix(std::string_view text);

// The symbols of the unit reader (its table's rows, their prefixed forms
// and the symbols handled apart) that are `symbol` but for the letter case
// of its ASCII letters, each as it reads: for "MM" the megametre "Mm" and
// the millimetre "mm"; none when no case of it is a symbol.
std::span<const std::string> case_spellings(std::string_view symbol);

// A unit text read for a quantity.
struct WrittenRead {
  Unit unit;            // of the unit as written: "lb" has the scale of a pound
  std::string text;     // as the unit reader reads it: "1/h" for "vph", "mph" for "MPH"
  double factor = 1.0;  // a number in the written unit times this is one in `text`
  bool gravities = false;
};

// Why a text is no unit: the reader's message, and, for a text that reads
// in more than one letter case, the spellings it could be ("mm", "Mm").
struct WrittenError {
  std::string message;
  std::vector<std::string> spellings;
};

using WrittenResult = result::Result<WrittenRead, WrittenError>;

// Reads `text` as a unit of a quantity of `dims`, or of any quantity when
// `dims` is null: the table's rows, then the unit reader, with a product
// written with a space ("N m", "rad s^2/m") as one, then another letter
// case when the text reads in no case as written and in exactly one way
// otherwise (of those of `dims` when given); "g" or "G" for an
// acceleration is standard gravities. The words of the table are read
// inside a unit too, joined by a hyphen, a space or "per", with "squared",
// "sq" and "cubic" for powers; a pound is a pound-force where the reading
// with a mass is not of `dims` and the one with a force is. A unit of other
// dimensions than `dims` is still given; the caller words that refusal.
WrittenResult read_written(std::string_view text, const Dims* dims = nullptr);

// The dimensions of an acceleration, where "g" is standard gravities.
const Dims& acceleration_dims();

}  // namespace units
