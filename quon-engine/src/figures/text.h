// The texts every figure is worded from: an input's value as text, the short
// text and the one-line text of a result quantity, cutting a label to a
// length, the first-letter operations that let one name open a sentence or
// stand inside one, the display name of a plotted result, and the complex
// numbers of results ({"re": .., "im": ..}). Lengths count characters
// (Unicode scalar values). Nothing here fails; "nothing" is an ordinary
// answer the callers test.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/value.h"
#include "figures/types.h"

namespace figures {

// A JSON number whose text reads as a finite double; nothing otherwise.
std::optional<double> json_number(const json::Value& value);
// The number of characters of a UTF-8 text.
size_t char_count(std::string_view text);
// Whether a unit text names a unit: neither empty nor exactly "1".
bool shows_unit(std::string_view unit);

// A Text as it is, an Int in decimal, a Float as float_repr, a JSON boolean
// "true"/"false", a JSON string as it is; nothing for null, lists, objects.
std::optional<std::string> value_text(const engine::EngineValue& value);
// "yes"/"no" for a JSON boolean, a JSON string of 1 to 48 characters as it
// is; nothing otherwise.
std::optional<std::string> yes_no(const json::Value& value);
// The doubles of a list whose every item is a JSON number that reads as a
// finite double; nothing when one is not.
std::optional<std::vector<double>> numbers_of_list(const std::vector<json::Value>& items);
// "v = 12.35 m/s", "z = 1.5 - 2i", "P = [1, 2, 3, 4, ...]", "ok = yes".
std::optional<std::string> output_text(const ResultQuantity& quantity);

// The text when it has at most n characters; else its first n - 3 without
// white space at their end, and "...".
std::string truncate_label(std::string_view text, size_t n);
// The first character by its full upper-case mapping.
std::string capitalize_first(std::string_view text);
// The first character lowered when the first word is a capitalised word of
// at least two letters ("Speed of" -> "speed of"; "NASA", "pH", "X-ray" stay).
std::string decapitalize(std::string_view text);
// The text before its last " (" when it ends with ")".
std::string strip_parenthetical(std::string_view text);
// A description and the unit to show after it, so that a label ends in one
// unit, never two. A description that already ends in a unit in
// parentheses keeps it when it means the unit ("capacity (veh/h)" for 1/h,
// "braking distance (m)" for m) or names one of another kind (its own
// say); one of the same kind at another scale ("speed (km/h)" for m/s) is
// taken off and the unit comes in its place. Otherwise the description is
// whole and the unit is `unit` when it shows. Returns the description
// without the unit and the unit text, if any.
std::pair<std::string, std::optional<std::string>> label_and_unit(std::string_view description,
                                                                  std::string_view unit);
// The unit that a description names for a quantity whose kind has none:
// in parentheses at its end ("arrivals in each interval (veh)", the
// description kept whole), or in a phrase " in {unit}" ("speed on each road
// in km/h, in the same order", the description without the phrase). The
// description and the unit; nothing when it names none.
std::optional<std::pair<std::string, std::string>> unit_in_description(std::string_view description);
// "The trip matrix, as computed" / "The computed trip matrix".
std::string computed_caption(std::string_view text);
// The label (else the name) of the referenced quantity, capitalised and cut
// to 48, then ", entry {i+1}" and " ({unit})", the unit as label_and_unit
// says.
std::string result_label(const std::vector<ResultQuantity>& quantities, const ResultRef& ref);
// "P" or "P[3]".
std::string result_ref_name(const ResultRef& ref);
// "{choice}: {value}" or "{choice}: no answer", one per pair.
std::vector<std::string> choice_value_texts(const std::vector<std::pair<std::string, std::optional<double>>>& pairs);

// A finite JSON number as (x, 0), or an object with finite numbers "re" and
// "im"; nothing otherwise.
std::optional<std::pair<double, double>> complex_value(const json::Value& value);
// "1.5" when im is zero, else "1.5 - 2i" (4 significant digits).
std::string complex_text(double re, double im);

// The pieces of a text split at every ",", ";" and space, each trimmed of
// white space, empty ones dropped.
std::vector<std::string> split_pieces(std::string_view text);
// The parts with `sep` between them.
std::string join(const std::vector<std::string>& parts, std::string_view sep);

// The first quantity with exactly this name, or nullptr.
const ResultQuantity* find_quantity(const std::vector<ResultQuantity>& quantities, std::string_view name);

}  // namespace figures
