// The cards of a capability page: the header (caption, title, formula,
// purpose, conditions), the compute card (instruction, target chooser,
// inputs form, compute bar), the result card and the figures, with the pure
// layout rules they follow. The page body puts them in cards, in order, and
// acts on the requests they raise.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/palette.h"

namespace data {
struct CapData;
}

namespace app {

class AppState;
struct CapabilityPage;
struct CopyMark;
struct InputField;
struct ComputeResult;
struct ShownFigure;
struct ValueRow;

// What the compute card asks of the page body in one frame.
struct PageRequests {
  bool compute = false;
  bool reset = false;
};

// A section heading: the text in upper case, bold 11.5.
void heading_label(Rgba colour, std::string_view text);

void capability_header(std::string_view model_id, const data::CapData* cap, const std::string& title,
                       const std::string& topic, const Palette& palette);
// `focus_note` names the input whose value box takes the keyboard focus.
void capability_intro(CapabilityPage& page, const Palette& palette, const std::optional<std::string>& focus_note,
                      PageRequests& requests);

// `copied` is the page's mark of the last Copy click; `now` the clock's time.
// `asked`: the result a question asked for; its row leads, marked.
void result_section(const ComputeResult& result, const Palette& palette, CopyMark& copied, double now,
                    const std::optional<std::string>& asked = std::nullopt);
// The order the rows are shown in: the asked row first, the others as
// they came.
std::vector<size_t> row_order(const std::vector<ValueRow>& rows, const std::optional<std::string>& asked);
// The figures of the page, or the note that none is drawn.
void figures_section(const CapabilityPage& page, const Palette& palette);
void explanation_card(const std::string& explanation);

// After the cards are drawn: a reset restores the worked example and the
// initial target; either request then starts one computation.
void act_on_page_requests(AppState& app, CapabilityPage& page, PageRequests requests);

// ---- the rules, exposed for tests

// Input columns for an available width: floor(W / 330) within 1..3.
int input_columns(float width);

// The second label of an input cell: its meaning, what to type when the unit
// box would mislead, and what leaving it empty means; one of two inputs that
// stand for each other is labelled as such, not as optional.
std::string input_meaning(const InputField& field);
// Figure columns: 2 from a width of 900, else 1.
int figure_columns(float width);
// The result heading of an outcome code.
const char* heading_for(std::string_view outcome);
// "Computed in {} on this computer." 's time: two decimals below 1, one
// below 100, none otherwise; ties to even.
std::string time_text(double ms);
// At most 1500 characters, else the first 1500 and " …".
std::string shown_value(std::string_view value);
// The full value, and a blank and the unit when there is one.
std::string copy_text(const ValueRow& row);
// The display width of a figure raster in an available width.
float figure_display_width(float available, float raster_width);

}  // namespace app
