// The bound entries: one-line calls of the engine's entries on the built-in
// model.
#include "lib/entries.h"

#include "ask/entry.h"
#include "ask/search.h"
#include "engine/compute.h"
#include "figures/entry.h"
#include "lib/builtin_model.h"

namespace engine {

std::string compute_json(std::string_view request_text) { return compute_json(model::builtin_model(), request_text); }

}  // namespace engine

namespace figures {

std::string figures_json(std::string_view request_text) { return figures_json(model::builtin_model(), request_text); }

}  // namespace figures

namespace ask {

std::string search(std::string_view query, size_t limit) { return search(model::builtin_model(), query, limit); }

json::Value ask(std::string_view question) { return ask(model::builtin_model(), question); }

}  // namespace ask
