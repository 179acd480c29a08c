// The bound entries: one-line calls of the engine's entries on the built-in
// model.
#include "lib/entries.h"

#include "ask/entry.h"
#include "ask/index.h"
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

namespace {

// The built-in model never changes once loaded, so its index is found in the
// cache once rather than for every search and question (a look-up
// fingerprints the whole model). Held, like the model, past the end of the
// process's static life: detached worker threads may still read it.
const ReaderIndex& builtin_reader_index() {
  static const std::shared_ptr<const ReaderIndex>* held =
      new std::shared_ptr<const ReaderIndex>(reader_index(model::builtin_model()));
  return **held;
}

}  // namespace

std::string search(std::string_view query, size_t limit) { return search_index(builtin_reader_index(), query, limit); }

json::Value ask(std::string_view question) { return ask(model::builtin_model(), builtin_reader_index(), question); }

}  // namespace ask
