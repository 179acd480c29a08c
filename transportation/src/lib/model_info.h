#pragma once

namespace model {
// The id of the built-in model.
const char* model_id();
}  // namespace model
