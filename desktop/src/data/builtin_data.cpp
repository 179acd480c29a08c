// The once-guarded storage of the built-in models index and catalogues.
// Records are allocated once and deliberately never freed: detached worker
// threads may still read them while the process exits.
#include "data/builtin_data.h"

#include <mutex>

#include "data/index_text.h"
#include "data/record_reader.h"
#include "lib/builtin_model.h"
#include "lib/model_info.h"
#include "text/debug_quote.h"

namespace data {

namespace {

const model::BuiltinModel* const kBuiltinModels[] = {&model::BUILTIN};

struct IndexSlot {
  std::once_flag guard;
  const std::vector<IndexModel>* record = nullptr;
};
IndexSlot INDEX;

struct CatalogueCell {
  std::once_flag guard;
  const ModelCatalogue* record = nullptr;
};

// One cell per built-in model, created by the first lookup that finds a
// model.
struct CatalogueList {
  std::once_flag guard;
  CatalogueCell* cells = nullptr;
};
CatalogueList CATALOGUES;

bool is_builtin_model(std::string_view id) {
  for (const model::BuiltinModel* m : kBuiltinModels)
    if (m->id == id) return true;
  return false;
}

}  // namespace

std::span<const model::BuiltinModel* const> builtin_models() { return kBuiltinModels; }

std::string index_fatal_message(std::string_view reader_error) {
  return "the bundled index is valid: " + text::debug_quoted(reader_error);
}

std::vector<IndexModel> parse_models_index(std::string_view text) {
  ReadResult<std::vector<IndexModel>> read = read_models_index(text);
  if (!read.ok()) throw model::FatalLoadError(index_fatal_message(read.error()));
  std::vector<IndexModel> kept;
  for (IndexModel& entry : read.value())
    if (is_builtin_model(entry.id)) kept.push_back(std::move(entry));
  return kept;
}

ModelCatalogue parse_catalogue(std::string_view text) {
  ReadResult<ModelCatalogue> read = read_catalogue(text);
  if (!read.ok()) return ModelCatalogue{};
  return read.take();
}

const std::vector<IndexModel>& models_index() {
  // An exception leaves the guard open, so the next caller builds again.
  std::call_once(INDEX.guard, [] {
    INDEX.record = new std::vector<IndexModel>(
        parse_models_index(std::string_view(builtin_index_json(), builtin_index_size())));
  });
  return *INDEX.record;
}

const ModelCatalogue* catalogue(std::string_view model_id) {
  size_t position = 0;
  while (position < std::size(kBuiltinModels) && kBuiltinModels[position]->id != model_id) ++position;
  if (position == std::size(kBuiltinModels)) return nullptr;
  std::call_once(CATALOGUES.guard, [] { CATALOGUES.cells = new CatalogueCell[std::size(kBuiltinModels)]; });
  CatalogueCell& cell = CATALOGUES.cells[position];
  std::call_once(cell.guard, [&] {
    const model::BuiltinModel* m = kBuiltinModels[position];
    cell.record = new ModelCatalogue(parse_catalogue(m->catalogue()));
  });
  return cell.record;
}

}  // namespace data
