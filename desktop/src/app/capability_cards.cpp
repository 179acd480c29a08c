// The header and compute cards of a capability page.
#include "app/capability_cards.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "app/page.h"
#include "app/ui_kit.h"
#include "compute/compute_request.h"
#include "data/builtin_data.h"
#include "data/records.h"
#include "json/json.h"
#include "math/formula_paint.h"
#include "math/formula_tree.h"
#include "text/unicode.h"

namespace app {

namespace {

// Draws the header and the compute card of a capability page in ImGui's immediate mode. Widgets
// write edits straight into the page's form, while Compute, Reset and Enter in a text box only
// raise flags in PageRequests, which the caller acts on. capability_intro draws the instruction
// and the target chooser, lays the remaining inputs out in rows of one to three columns and ends
// with the compute bar. Each input_cell picks a choice list or a text box by the field's kind, and
// marks an empty text box that the last result reported missing.
ImVec4 vec4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

// Deeper than the light accent the theme tables give, so that the white
// label reads at 6:1 in both themes.
constexpr Rgba kComputeFill{184, 36, 90, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr const char* kChoose = "\xE2\x80\x94 choose \xE2\x80\x94";
constexpr const char* kDefault = "\xE2\x80\x94 default \xE2\x80\x94";
constexpr const char* kUnplacedNote = "Your question states a value the reader could not place: it may belong here.";

// ImGui adds its item spacing after the dummy, so the visible gap is larger than `h`.
void space(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

// A unit of "1" counts as no unit; such a field's value box takes the whole width of the cell.
bool has_unit_box(const InputField& f) { return !f.si_unit.empty() && f.si_unit != "1"; }

bool enter_pressed() { return ImGui::IsKeyPressed(GLFW_KEY_ENTER, true) || ImGui::IsKeyPressed(GLFW_KEY_KP_ENTER, true); }


std::string choice_entry(const InputField& f) { return f.name + " \xE2\x80\x94 " + f.meaning; }

void target_chooser(CapabilityPage& page) {
  {
    ScopedFont f(FontFamily::Bold, text_style(TextStyle::Body).size);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Find");
  }
  ImGui::SameLine();
  // Stays empty until a target is chosen, and shows the bare name if no input carries it.
  std::string closed;
  if (page.form.target) {
    closed = *page.form.target;
    for (const InputField& f : page.form.inputs) {
      if (f.name == *page.form.target) closed = choice_entry(f);
    }
  }
  ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f));
  // The "##" keeps the label off the screen, and the key gives each capability's chooser an id of
  // its own.
  std::string id = "##find-" + page.key;
  if (ImGui::BeginCombo(id.c_str(), closed.c_str())) {
    for (size_t i = 0; i < page.form.inputs.size(); ++i) {
      const InputField& f = page.form.inputs[i];
      bool selected = page.form.target && *page.form.target == f.name;
      // The index keeps two entries with the same text from sharing an id.
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(choice_entry(f).c_str(), selected) && !selected) page.form.target = f.name;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

void choice_list(InputField& field, size_t position, float width) {
  ImGui::SetNextItemWidth(width);
  std::string id = "##choice-" + std::to_string(position) + "-" + field.name;
  // An empty value shows a placeholder: "choose" when the field is required, "default" when it may
  // be left out.
  const char* closed = !field.value.empty() ? field.value.c_str() : field.required ? kChoose : kDefault;
  if (ImGui::BeginCombo(id.c_str(), closed)) {
    // Only an optional field can be emptied again; for a required one the test stops early and
    // this entry is not drawn.
    if (!field.required && ImGui::Selectable(kDefault, field.value.empty())) field.value.clear();
    static const std::vector<std::string> kBooleans = {"true", "false"};
    const std::vector<std::string>& entries = field.kind == "boolean" ? kBooleans : field.choices;
    for (size_t i = 0; i < entries.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(entries[i].c_str(), field.value == entries[i])) field.value = entries[i];
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

}  // namespace

// The notes follow the meaning in a fixed order. An optional field with meaning "speed", hint
// "positive" and no unit note reads "speed (positive) (optional)". A field with `either` set
// returns before the last step, so it is not called optional even when it is not required.
std::string input_meaning(const InputField& field) {
  std::string out = field.meaning;
  if (!field.hint.empty()) out += " (" + field.hint + ")";
  if (const std::string note = compute::unit_note(field); !note.empty()) out += " (" + note + ")";
  if (!field.either.empty()) return out + " (give " + field.either + ")";
  return field.required ? out : out + " (optional)";
}

namespace {

// `room` holds the text of a hint built here, so the caller must keep it alive and unchanged while
// it uses the returned pointer. The format examples for vectors and matrices win over a named
// alternative.
const char* empty_hint(const InputField& field, std::string& room) {
  if (field.kind == "vector") return "e.g. 1, 2, 3";
  if (field.kind == "matrix") return "e.g. [[1, 2], [3, 4]]";
  if (!field.alternative.empty()) {
    room = "or give " + field.alternative;
    return room.c_str();
  }
  return !field.required ? "leave empty for the default" : "";
}

void input_cell(InputField& field, size_t position, const Palette& palette,
                const std::optional<std::string>& focus_note, bool missing, PageRequests& requests) {
  // Every cell uses the same "##value" and "##unit" labels, so this id tells them apart. It is the
  // index in the form, not the place on screen, so a cell keeps its id when the choice of target
  // moves it.
  ImGui::PushID(static_cast<int>(position));
  {
    ScopedFont mono(TextStyle::Monospace);
    ImGui::PushStyleColor(ImGuiCol_Text, vec4(palette.accent));
    ImGui::TextUnformatted(field.name.c_str());
    ImGui::PopStyleColor();
  }
  ImGui::SameLine();
  {
    ScopedFont small(TextStyle::Small);
    std::string meaning = input_meaning(field);
    // The source is named only while the value is still the one it supplied; an edit drops the
    // note, and typing the old value again brings it back.
    if (!field.source.empty() && field.value == field.source_value) meaning += " \xC2\xB7 " + field.source;
    label(meaning, palette.muted);
  }
  const bool unit_box = has_unit_box(field);
  const float u = unit_box ? 96.0f : 0.0f;
  // With 300 available, a cell with a unit box gives the value 300 - 96 - 8 = 196 and one without
  // gives it 292; it does not go below 60.
  const float width = std::max(ImGui::GetContentRegionAvail().x - u - 8.0f, 60.0f);
  if (field.kind == "boolean" || field.kind == "choice") {
    choice_list(field, position, width);
  } else {
    std::string room;
    const char* hint = empty_hint(field, room);
    // Applies to the next widget submitted, so it must stay ahead of the text box. Choice lists do
    // not take part in `focus_note`.
    if (focus_note && *focus_note == field.name) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    ImGui::InputTextWithHint("##value", hint, &field.value);
    // A required box the last computation found empty, or one a value of
    // the question may belong to, until it is filled.
    const bool empty = py::trim_space(field.value).empty();
    // `missing` stays set until the result changes, so the test for emptiness is what removes the
    // outline as soon as something is typed. Blanks alone count as empty.
    if ((missing || field.unplaced_home) && empty) {
      // The rectangle is that of the last item, so it is read before any other widget is drawn.
      const ImVec2 lo = ImGui::GetItemRectMin();
      const ImVec2 hi = ImGui::GetItemRectMax();
      ImGui::GetWindowDrawList()->AddRect(ImVec2(lo.x - 2.0f, lo.y - 2.0f), ImVec2(hi.x + 2.0f, hi.y + 2.0f),
                                          ImGui::GetColorU32(vec4(palette.bad)), ImGui::GetStyle().FrameRounding + 2.0f,
                                          0, 2.0f);
    }
    // Leaving the box by Tab or a click also deactivates it; only together with Enter does that
    // ask for a computation.
    if (ImGui::IsItemDeactivated() && enter_pressed()) requests.compute = true;
  }
  if (unit_box) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(u - 12.0f);
    ImGui::InputText("##unit", &field.unit);
    if (ImGui::IsItemHovered()) {
      std::string tip = "Unit (any unit of the same kind, e.g. " + field.si_unit + ")";
      // The text goes through "%s" so that a percent sign in a unit is not taken as a format.
      ImGui::SetTooltip("%s", tip.c_str());
    }
    if (ImGui::IsItemDeactivated() && enter_pressed()) requests.compute = true;
  }
  // Outside the branch above, so a choice list, which gets no outline, still shows the note.
  if (field.unplaced_home && py::trim_space(field.value).empty()) {
    ScopedFont small(TextStyle::Small);
    label(kUnplacedNote, palette.bad);
  }
  ImGui::PopID();
}

// Only raises flags and never clears them, so a request made by Enter in a cell earlier in the
// frame survives.
void compute_bar(bool busy, PageRequests& requests, Rgba muted) {
  ImGui::BeginDisabled(busy);
  ImGui::PushStyleColor(ImGuiCol_Button, vec4(kComputeFill));
  // The same fill for hovered and pressed replaces the theme's colours for those states, so the
  // label keeps its contrast.
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, vec4(kComputeFill));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, vec4(kComputeFill));
  ImGui::PushStyleColor(ImGuiCol_Text, vec4(kWhite));
  bool compute;
  {
    ScopedFont bold(FontFamily::Bold, text_style(TextStyle::Button).size);
    ImVec2 text = ImGui::CalcTextSize("Compute");
    ImVec2 pad = ImGui::GetStyle().FramePadding;
    compute = ImGui::Button("Compute", ImVec2(std::max(110.0f, text.x + 2 * pad.x), std::max(30.0f, text.y + 2 * pad.y)));
  }
  // The count must match the four colours pushed above.
  ImGui::PopStyleColor(4);
  ImGui::EndDisabled();
  // A disabled item does not normally report hovering; the flag keeps the tooltip while a
  // computation runs.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", "Enter");
  if (compute) requests.compute = true;
  ImGui::SameLine();
  // Drawn after the disabled block has ended, so Reset can be pressed while the page is busy.
  if (ImGui::Button("Reset", ImVec2(std::max(80.0f, ImGui::CalcTextSize("Reset").x + 2 * ImGui::GetStyle().FramePadding.x),
                                    30.0f))) {
    requests.reset = true;
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Back to the worked example");
  if (busy) {
    ImGui::SameLine();
    spinner(ImGui::GetFrameHeight(), muted);
  }
  ImGui::SameLine();
  ScopedFont small(TextStyle::Small);
  ImGui::AlignTextToFramePadding();
  label("Runs on this computer, offline.", muted);
}

// What the form asks of the user, and where its values came from.
const char* instruction(const CapabilityForm& form) {
  bool question = false, example = false;
  for (const InputField& f : form.inputs) {
    question = question || f.source == kFromQuestion;
    example = example || f.source == kFromExample;
  }
  // Tested first: a form with a target to choose gets this text wherever its values came from.
  if (form.choose_target) {
    return "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute.";
  }
  if (question && example) {
    return "Filled in from your question and, where it gave no value, from a worked example (each box says which). "
           "Check them, then press Compute.";
  }
  if (question) return "Filled in from your question (any unit of the right kind), then press Compute.";
  // Also the answer when no input names either source.
  return "Fill in the inputs (prefilled with a worked example), then press Compute.";
}

}  // namespace

// A width of 700 gives 2 columns; 200 would give 0 and is raised to 1, and 1400 would give 4 and
// is cut to 3.
int input_columns(float width) { return std::clamp(static_cast<int>(std::floor(width / 330.0f)), 1, 3); }

void heading_label(Rgba colour, std::string_view text) { label(py::to_upper(text), colour, FontFamily::Bold, 11.5f); }

void capability_header(std::string_view model_id, const data::CapData* cap, const std::string& title,
                       const std::string& topic, const Palette& palette) {
  // The id itself is shown when the index has no entry for the model.
  std::string display(model_id);
  if (const data::IndexModel* entry = data::find_index_model(data::models_index(), model_id)) display = entry->display;
  label(py::to_upper(display + " \xC2\xB7 " + topic), palette.muted, FontFamily::Bold, 11.5f);
  label(title, palette.text, FontFamily::Bold, 24.0f);
  // Without capability data the header ends after the caption and the title.
  if (!cap) return;
  if (!cap->eq.empty() || cap->math) {
    space(4.0f);
    CardStyle box{palette.inset, palette.border, 1.0f, 14.0f, 10.0f, 8.0f, false};
    Card card(box);
    math::formula_label(*cap, packed(palette.text));
  }
  if (!cap->purpose.empty()) {
    space(4.0f);
    label(cap->purpose, palette.text);
  }
  if (!cap->conditions.empty()) {
    space(4.0f);
    heading_label(palette.muted, "Holds when");
    // `cond_math` may be shorter than `conditions` or hold gaps; both cases pass a null tree along
    // with the text.
    for (size_t k = 0; k < cap->conditions.size(); ++k) {
      // A condition whose tree fails the check is shown as its text.
      const json::Value* tree = k < cap->cond_math.size() && cap->cond_math[k] ? &*cap->cond_math[k] : nullptr;
      if (tree && math::check_formula(*tree)) tree = nullptr;
      math::condition_label(packed(palette.text), packed(palette.accent), tree, cap->conditions[k]);
    }
  }
}

void capability_intro(CapabilityPage& page, const Palette& palette, const std::optional<std::string>& focus_note,
                      PageRequests& requests) {
  label("Compute", palette.text, FontFamily::Bold, 17.0f);
  {
    ScopedFont small(TextStyle::Small);
    label(instruction(page.form), palette.muted);
  }
  space(6.0f);
  if (page.form.choose_target) {
    target_chooser(page);
    space(4.0f);
  }
  // Holds indices into the form, not copies, so the cells edit the fields themselves. The target
  // is left out because it is what the computation finds. Built after the chooser, so a new choice
  // takes effect in the same frame.
  std::vector<size_t> shown;
  for (size_t i = 0; i < page.form.inputs.size(); ++i) {
    if (!page.form.target || page.form.inputs[i].name != *page.form.target) shown.push_back(i);
  }
  const float available = ImGui::GetContentRegionAvail().x;
  const int n = input_columns(available);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // The gaps lie only between columns: a width of 1000 with a gap of 8 gives 3 columns of (1000 -
  // 16) / 3 = 328.
  const float column_w = (available - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
  const float left = ImGui::GetCursorScreenPos().x;
  for (size_t start = 0; start < shown.size(); start += static_cast<size_t>(n)) {
    float row_y = ImGui::GetCursorScreenPos().y;
    float bottom = row_y;
    // The second test ends a last row that has fewer inputs than columns.
    for (int c = 0; c < n && start + static_cast<size_t>(c) < shown.size(); ++c) {
      float x = left + static_cast<float>(c) * (column_w + gap);
      ImGui::SetCursorScreenPos(ImVec2(x, row_y));
      // The group turns the whole cell into one item, so its rectangle below gives the full
      // height, notes included.
      ImGui::BeginGroup();
      {
        ScopedColumn column(x, column_w);
        size_t i = shown[start + static_cast<size_t>(c)];
        const InputField& field = page.form.inputs[i];
        // While a computation runs the earlier result's gaps are not marked.
        const bool missing = page.result && !page.busy &&
                             std::find(page.result->missing.begin(), page.result->missing.end(), field.name) !=
                                 page.result->missing.end();
        input_cell(page.form.inputs[i], i, palette, focus_note, missing, requests);
      }
      ImGui::EndGroup();
      bottom = std::max(bottom, ImGui::GetItemRectMax().y);
    }
    // The next row starts below the tallest cell, not below the last one drawn.
    ImGui::SetCursorScreenPos(ImVec2(left, bottom));
    // An item has to follow a moved cursor for ImGui to count the new position in the size of the
    // content.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    space(4.0f);
  }
  space(6.0f);
  compute_bar(page.busy, requests, palette.muted);
}

}  // namespace app
