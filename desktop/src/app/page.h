// The page of the central panel and the capability page record with its form:
// what a capability page holds from its opening until it is replaced.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/compute_records.h"

#include "lib/model_info.h"

namespace data {
struct CapData;
}

namespace app {

// Where a box's value came from, on a page opened from a question.
inline constexpr std::string_view kFromQuestion = "from your question";
inline constexpr std::string_view kFromExample = "worked example";

// One input of a capability page.
struct InputField {
  std::string name;
  std::string meaning;
  std::string si_unit;  // unit of the input's quantity kind; "1" dimensionless; empty when unknown
  std::string kind;     // declared type name; "number" when none is declared
  std::vector<std::string> choices;
  std::string value;  // as the user edits it
  std::string unit;
  std::string example_value;  // the worked example, restored by Reset
  std::string example_unit;
  bool required = false;
  // The optional input that may stand in for this one, and the two names in
  // the form's order ("f or a"); one of the two is needed. Empty for most
  // inputs.
  std::string alternative;
  std::string either;
  // What to type when the unit box would mislead ("type e.g. 600 1/h");
  // empty when it shows the unit people type.
  std::string hint;
  // Where the shown value came from when the page was opened from a
  // question ("from your question", "worked example"), with that value: the
  // mark stands while the box still holds it. Empty otherwise.
  std::string source;
  std::string source_value;
  // A value the question states but the reader could not place may belong
  // here: the box stays empty, outlined, with a note, until it is filled.
  bool unplaced_home = false;
};

// The value row whose Copy was clicked last and when (clock seconds).
struct CopyMark {
  size_t row = static_cast<size_t>(-1);
  double at = 0.0;
};

// The form of a capability page; copied whole into every compute job.
struct CapabilityForm {
  std::string key;
  std::vector<InputField> inputs;
  std::optional<std::string> target;
  std::optional<std::string> initial_target;
  std::string model_id;
  bool choose_target = false;
};

// The payload of a capability page. The model and the catalogue record live
// for the whole process, so they are plain pointers.
struct CapabilityPage {
  std::string key;
  std::string title;
  std::string topic;
  CapabilityForm form;
  std::vector<ShownFigure> figures;
  std::optional<ComputeResult> result;
  std::optional<std::string> result_request;
  const model::BuiltinModel* model = &model::BUILTIN;
  const data::CapData* cap_data = nullptr;
  bool figures_dark = false;
  bool busy = false;
  // The user asked for this computation (Compute, Enter, Reset): its answer
  // is brought into view once it is shown.
  bool reveal_answer = false;
  CopyMark copied;
  // The result the question asked for, on a page opened from it: its row
  // leads the answer card.
  std::optional<std::string> asked;
};

struct Home {};
struct ModelPage {
  std::string model_id;
};

// The page shown: Home, a model's page or an owned capability page. Replacing
// it releases the capability page with its figures and textures.
using Page = std::variant<Home, ModelPage, std::unique_ptr<CapabilityPage>>;

// The open capability page, or nullptr.
inline CapabilityPage* capability_page(Page& page) {
  auto* p = std::get_if<std::unique_ptr<CapabilityPage>>(&page);
  return p ? p->get() : nullptr;
}
inline const CapabilityPage* capability_page(const Page& page) {
  auto* p = std::get_if<std::unique_ptr<CapabilityPage>>(&page);
  return p ? p->get() : nullptr;
}

}  // namespace app
