// The program's names and its window options (the command line is read in
// command_line.cpp).
#include "app/entry.h"

#include "app/icon.h"
#include "app_version.h"
#include "data/builtin_data.h"
#include "lib/model_info.h"

namespace app {

// Looked up by the built-in model's id on each call, so the window title and the version line take
// the same name and the same fallback.
std::string product_title() {
  const data::IndexModel* entry = data::find_index_model(data::models_index(), model::BUILTIN.id);
  return entry ? "Ostrel " + entry->display : "Ostrel";
}

std::string app_id() { return std::string("ostrel-") + model::model_id(); }

std::string version_line() {
  return product_title() + " " + kAppVersion + " (model " + std::string(model::BUILTIN.id) + ")\n";
}

// Built on app_id rather than the product title, so asking for usage does not need the models
// index.
std::string usage_line() {
  return "usage: " + app_id() +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version\n";
}

WindowOptions window_options() {
  WindowOptions options;
  // This reads the models index if nothing has done so before.
  options.title = product_title();
  options.app_id = app_id();
  options.width = 1320;
  options.height = 860;
  options.min_width = 760;
  options.min_height = 520;
  options.icon = program_icon();
  return options;
}

}  // namespace app
