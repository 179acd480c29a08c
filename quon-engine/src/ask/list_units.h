// The unit a list of numbers is written in, wherever the writer puts it:
// after its last number ("30, 35 and 41 mph", read with the list), after
// each number ("30 mph, 35 mph, 41 mph"), or before the list ("spot speeds
// (mph): 38, 42, ...", "speeds, km/h: 84, 93, ..."). A list whose unit is
// written but cannot be read is a doubt. Internal to the reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ask/reading_state.h"

namespace ask {

// A run of three numbers or more from `p`, each with a unit after it, the
// units of one kind, and parted by commas and a last "and"; its numbers'
// positions and the first number's unit, or no positions. A number in
// another unit of the kind ("0.5 h" after "22 min, 25 min") is converted
// into the first's, as a single value in that unit would be.
struct UnitRun {
  std::vector<size_t> numbers;
  std::vector<double> scales;  // each number's factor into `unit`
  std::optional<StatedUnit> unit;
  size_t end = 0;  // the last token of the run (its last unit's)
};
UnitRun unit_run(const ReadingState& s, size_t p);

// The unit a token in square brackets names ("[veh/h]", "[in mph]"), or
// nothing: such a token is no list.
std::optional<StatedUnit> bracket_unit(const QuestionToken& t);

// The unit written right before the list that starts at `p`, with the
// positions of its tokens; nothing when none is written there.
struct UnitBefore {
  std::optional<StatedUnit> unit;
  std::vector<size_t> tokens;
  std::string written;  // as written, when it does not read as a unit
};
UnitBefore unit_before_list(const ReadingState& s, size_t p);

// The word right after the list's last number at `last` when it looks
// like a unit the reader does not know ("52, 61, 48 furlongs"): no word of
// the model, of the field or of the question's own language.
std::optional<std::string> unread_unit_after(const ReadingState& s, size_t last);

// Gives each list of the reading the unit written before it when none is
// written after it, and notes a list whose unit cannot be read.
void read_list_units(ReadingState& s);

// Notes a unit written in brackets that no value took while a list of its
// kind, in another unit, was read in its input's own unit ("Density (veh/mi) / speed (mph):
// 15/60, 30/50, ..."): the list may be in the bracket's unit.
void doubt_unused_heading_units(ReadingState& s);

// Notes a point read beside rows of data ("a new zone") whose numbers lie
// orders of magnitude beyond every row's: the two are most likely in
// different scales ("population (thousands)" beside "9,000 people"), and
// which is meant is the writer's to say.
void doubt_point_beyond_rows(ReadingState& s);

}  // namespace ask
