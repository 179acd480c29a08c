// The built-in model record and its once-guard. The record is allocated once
// and deliberately never freed: detached worker threads may still read it
// while the process exits, so no destructor may ever run on it.
#include "lib/builtin_model.h"

#include <mutex>

#include "lib/model_data.h"
#include "model/pack.h"
#include "procedures/dispatch.h"
#include "text/debug_quote.h"

namespace model {

namespace {

// model::BUILTIN_MODEL: filled once under its guard, then only read.
struct BuiltinModelSlot {
  std::once_flag guard;
  const model::Model* record = nullptr;
};
BuiltinModelSlot BUILTIN_MODEL;

// The initialiser, run only under the guard. The dispatcher is set before
// the guard completes, so no reader sees the record without it.
void load_builtin_model() {
  model::Model record = build_record(std::string_view(builtin_package_json(), builtin_package_size()));
  BUILTIN_MODEL.record = new model::Model(std::move(record));
}

}  // namespace

std::string fatal_load_message(std::string_view reader_error) {
  return "the bundled model data is valid: " + text::debug_quoted(reader_error);
}

model::Model build_record(std::string_view package_text) {
  pack::LoadResult loaded = pack::load(package_text);
  // A panic, not an exit: on a worker it is caught at the thread's edge and
  // the request fails; the once-guard is left open, so a later request runs
  // the initialiser again. Uncaught on the main thread it ends the program
  // with this message.
  if (!loaded.ok()) throw FatalLoadError(fatal_load_message(loaded.error()));
  model::Model record = loaded.take();
  record.native = &procedures::dispatch;
  return record;
}

void force_builtin_model() { std::call_once(BUILTIN_MODEL.guard, load_builtin_model); }

const model::Model& builtin_model() {
  force_builtin_model();
  return *BUILTIN_MODEL.record;
}

}  // namespace model
