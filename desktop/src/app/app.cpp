// App creation and warm-up.
#include "app/app.h"

#include <string_view>
#include <utility>

#include "app/compute_jobs.h"
#include "app/theme.h"
#include "data/open_capability.h"
#include "search/question_reading.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "lib/model_info.h"
#include "solver/engine_worker.h"

namespace app {

AppState::AppState() {
  auto [sender, receiver] = make_result_channel();
  result_sender = std::move(sender);
  result_receiver = std::move(receiver);
}

AppState::~AppState() = default;

bool system_prefers_dark() { return true; }

void warm_up_reader() {
  model::force_builtin_model();
  // Builds the capability search's shared index.
  (void)ask::search("energy", 1);
}

void warm_up_thread() { warm_up_reader(); }

std::unique_ptr<AppState> create_app(StartOptions options) {
  install_fonts();

  bool dark = system_prefers_dark();
  if (options.theme) {
    if (*options.theme == "dark") {
      dark = true;
    } else if (*options.theme == "light") {
      dark = false;
    }
  }
  apply_theme(dark);

  auto app = std::make_unique<AppState>();
  app->dark = dark;

  // Detached: nobody waits for it. If it cannot start, the first search does
  // the work itself. A failure inside it is caught at the thread's edge.
  engine::spawn_detached(&warm_up_thread);

  if (options.ask) {
    // --open is ignored when a question is asked.
    app->question_text = std::move(*options.ask);
    search::run_question(*app);
  } else if (options.open) {
    std::string_view open = *options.open;
    size_t slash = open.find('/');
    std::string_view model_part = open.substr(0, slash);
    std::string_view capability_part = slash == std::string_view::npos ? std::string_view{} : open.substr(slash + 1);
    if (model_part == model::BUILTIN.id) {
      if (capability_part.empty()) {
        app->page = ModelPage{std::string(model::BUILTIN.id)};
      } else {
        data::open_capability(*app, model_part, capability_part, true);
      }
    }
  }
  return app;
}

}  // namespace app
