// The bound entries: one-line calls of the engine's entries on the built-in
// model.
#include "lib/entries.h"

#include "lib/builtin_model.h"
#include "solver/engine.h"

namespace engine {

std::string compute_json(std::string_view request_text) { return compute_json(model::builtin_model(), request_text); }

}  // namespace engine
