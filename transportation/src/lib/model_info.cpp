// The built-in model's descriptor: its id, the accessor of its record and
// its catalogue text.
#include "lib/model_info.h"

#include "lib/builtin_model.h"
#include "lib/model_data.h"

namespace model {

namespace {
constexpr const char* kId = "transportation";

std::string_view catalogue_text() { return {builtin_catalogue_json(), builtin_catalogue_size()}; }
}  // namespace

const BuiltinModel BUILTIN{kId, &builtin_model, &catalogue_text};

const char* model_id() { return kId; }

}  // namespace model
