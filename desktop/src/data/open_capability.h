// Opening a capability page: the input fields of a capability built from the
// model's declaration and filled with the catalogue's worked example, the
// page record made the shown page, and the page filled with the values of a
// question reading. Computing is compute_jobs' business; drawing the page is
// the capability page's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/page.h"

namespace app {
class AppState;
}
namespace model {
struct Model;
}

namespace data {

// The form of a capability with its worked example; nothing when the
// built-in model declares no capability with that key. Forces the model and
// the catalogue; any thread.
std::optional<app::CapabilityForm> capability_inputs(std::string_view key);

// The unit of a quantity kind in the model's kinds map; empty when the map
// has no such kind.
std::string kind_unit(const model::Model& model, std::string_view kind);

// Makes the capability's page the shown page and, when `compute`, starts a
// computation of it. Nothing when the model id or the key names no
// capability of the built-in model. UI thread.
void open_capability(app::AppState& app, std::string_view model_id, std::string_view key, bool compute);

// Opens the capability after a question reading: the values read replace
// the worked example's, and it computes only when the reading allows it;
// otherwise the question note names what is missing. Without a stored
// reading, as open_capability with `compute` true. UI thread.
void open_question_result(app::AppState& app, std::string_view model_id, std::string_view key);

}  // namespace data
