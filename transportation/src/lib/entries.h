// The engine's entries bound to the built-in model: each is the engine
// function of the same name applied to model::builtin_model(), so the
// application and the tools call them without naming a model.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// engine::compute_json on the built-in model.
std::string compute_json(std::string_view request_text);

}  // namespace engine

namespace ask {

// ask::search on the built-in model.
std::string search(std::string_view query, size_t limit);

}  // namespace ask
