// App creation and warm-up.
#include "app/app.h"

#include <cstdio>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "app/compute_jobs.h"
#include "app/theme.h"
#include "data/open_capability.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "lib/model_info.h"
#include "model/record.h"
#include "search/question_reading.h"

namespace app {

// Sets up the application at start and warms up the model data in the background. create_app
// installs the fonts, settles the theme, then builds the state and applies either the question or
// the open target. read_open_option only classifies the option's text; create_app acts on the
// answer and prints any complaint, and the app is returned either way. The warm-up runs apart from
// this: start_warm_up keeps its flag and its thread in the state, so it needs a finished AppState.
AppState::AppState() {
  auto [sender, receiver] = make_result_channel();
  result_sender = std::move(sender);
  result_receiver = std::move(receiver);
}

AppState::~AppState() = default;

bool system_prefers_dark() { return true; }

// Both calls are made for what they leave built; the search result itself is thrown away.
void warm_up_reader() {
  model::force_builtin_model();
  // Builds the capability search's shared index.
  (void)ask::search("energy", 1);
}

void warm_up_thread() { warm_up_reader(); }

void start_warm_up(AppState& app) {
  if (app.warm_up_started) return;
  // Set before the thread is tried, so a start that fails is not tried again.
  app.warm_up_started = true;
  // The app joins it when it goes. If it cannot start, the first search does
  // the work itself; a failure inside it only leaves that work to the search.
  try {
    // The lambda captures nothing, so the worker holds no reference to the state.
    app.warm_up = std::jthread([] {
      // An exception that left the thread's function would end the process; the outer catch sees
      // only a failure to create the thread.
      try {
        warm_up_thread();
      } catch (...) {
      }
    });
  } catch (const std::system_error&) {
  }
}

namespace {

// A capability every reader of the console can try.
constexpr std::string_view kExampleKey = "transport_braking_distance";

std::string what_open_accepts() {
  const std::string model_id(model::BUILTIN.id);
  return "give a capability key such as " + std::string(kExampleKey) + ", alone or as " + model_id + "/" +
         std::string(kExampleKey) + ", or " + model_id + " for the model page; the window opens on the home page\n";
}

bool is_capability(std::string_view key) {
  return !key.empty() && model::builtin_model().find_procedure(key) != nullptr;
}

}  // namespace

OpenTarget read_open_option(std::string_view open) {
  const std::string_view model_id = model::BUILTIN.id;
  // Splits at the first slash: "a/b/c" gives the model part "a" and the key "b/c".
  const size_t slash = open.find('/');
  OpenTarget target;
  if (slash == std::string_view::npos) {
    // The model id is compared first, so reading the model data is put off until the text has to
    // be a key.
    if (open == model_id) {
      target.kind = OpenTarget::Kind::ModelPage;
    } else if (is_capability(open)) {
      target.kind = OpenTarget::Kind::Capability;
      target.key = std::string(open);
    } else {
      target.complaint = "--open: '" + std::string(open) + "' is neither the model " + std::string(model_id) +
                         " nor one of its capabilities; " + what_open_accepts();
    }
    return target;
  }
  const std::string_view model_part = open.substr(0, slash), key = open.substr(slash + 1);
  if (model_part != model_id) {
    target.complaint = "--open: there is no model '" + std::string(model_part) + "' here, only " +
                       std::string(model_id) + "; " + what_open_accepts();
  } else if (key.empty()) {
    // The model id with a trailing slash opens the same page as the id alone.
    target.kind = OpenTarget::Kind::ModelPage;
  } else if (is_capability(key)) {
    target.kind = OpenTarget::Kind::Capability;
    target.key = std::string(key);
  } else {
    target.complaint = "--open: the model " + std::string(model_id) + " has no capability '" + std::string(key) +
                       "'; " + what_open_accepts();
  }
  return target;
}

std::string theme_complaint(std::string_view theme) {
  if (theme == "dark" || theme == "light") return "";
  return "--theme: '" + std::string(theme) + "' is not a theme; give dark or light; the window opens in the " +
         (system_prefers_dark() ? "dark" : "light") + " theme\n";
}

std::unique_ptr<AppState> create_app(StartOptions options) {
  install_fonts();

  bool dark = system_prefers_dark();
  if (options.theme) {
    if (*options.theme == "dark") {
      dark = true;
    } else if (*options.theme == "light") {
      dark = false;
    } else {
      // The complaint changes nothing else: `dark` keeps the system's preference set above.
      std::fputs(theme_complaint(*options.theme).c_str(), stderr);
    }
  }
  apply_theme(dark);

  auto app = std::make_unique<AppState>();
  app->dark = dark;

  if (options.ask) {
    // --open is ignored when a question is asked.
    app->question_text = std::move(*options.ask);
    // Gets only the state, so the question's text has to be moved into it first.
    search::run_question(*app);
  } else if (options.open) {
    OpenTarget target = read_open_option(*options.open);
    switch (target.kind) {
      case OpenTarget::Kind::ModelPage: app->page = ModelPage{std::string(model::BUILTIN.id)}; break;
      case OpenTarget::Kind::Capability: data::open_capability(*app, model::BUILTIN.id, target.key, true); break;
      case OpenTarget::Kind::Nothing: std::fputs(target.complaint.c_str(), stderr); break;
    }
  }
  return app;
}

}  // namespace app
