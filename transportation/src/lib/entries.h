// The engine's entries bound to the built-in model: each is the engine
// function of the same name applied to model::builtin_model(), so the
// application and the tools call them without naming a model.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json.h"

namespace engine {

// engine::compute_json on the built-in model.
std::string compute_json(std::string_view request_text);

}  // namespace engine

namespace figures {

// figures::figures_json on the built-in model.
std::string figures_json(std::string_view request_text);

}  // namespace figures

namespace ask {

// ask::search on the built-in model.
std::string search(std::string_view query, size_t limit);

// ask::ask on the built-in model: the reader's answer to a question.
json::Value ask(std::string_view question);

}  // namespace ask
