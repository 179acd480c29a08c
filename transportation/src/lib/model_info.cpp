// Identity of the built-in model; the model record itself is built from the
// model's data package.
#include "model_info.h"

namespace model {
const char* model_id() { return "transportation"; }
}  // namespace model
