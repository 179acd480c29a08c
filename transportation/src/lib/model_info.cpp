// The built-in model's descriptor: its id and the accessor of its record.
#include "lib/model_info.h"

#include "lib/builtin_model.h"

namespace model {

namespace {
constexpr const char* kId = "transportation";
}

const BuiltinModel BUILTIN{kId, &builtin_model};

const char* model_id() { return kId; }

}  // namespace model
