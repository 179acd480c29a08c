// The self-test's checks: the workers that compute every worked example and
// draw its figures, the question check and the formula check on the main
// thread, and the run that ties them to the report (selftest_report.cpp).
#include "selftest/selftest.h"

#include <imgui.h>
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>

#include "app/entry.h"
#include "app/theme.h"
#include "compute/compute_request.h"
#include "compute/figure_render.h"
#include "data/builtin_data.h"
#include "data/open_capability.h"
#include "engine/worker.h"
#include "lib/model_info.h"
#include "math/formula_fonts.h"
#include "math/formula_layout.h"
#include "math/formula_tree.h"
#include "search/question_reading.h"

namespace selftest {

namespace {

using Clock = std::chrono::steady_clock;

// Clock is steady, so a change of the system time during the run does not distort the durations.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The pointer leads into the models index itself; nullptr means that the index does not list this
// id.
const data::IndexModel* index_entry(std::string_view id) {
  for (const data::IndexModel& m : data::models_index()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// One capability: computed, and its figures drawn when solved.
void check_capability(const model::BuiltinModel& model, const std::string& id, const std::string& label,
                      ModelReport& report, bool verbose) {
  std::optional<app::CapabilityForm> form;
  compute::Computation done;
  std::vector<app::RenderedFigure> figures;
  try {
    form = data::capability_inputs(id);
    if (form) {
      done = compute::run_compute(model, *form);
      // Figures are drawn only for a solved result. They sit inside the same guard as the
      // computation, so a throw while drawing also lists the capability as crashed.
      if (done.result.solved) figures = compute::compute_figures(model, done.request, false, 1.0f);
    }
  } catch (const std::exception& e) {
    if (verbose) std::fprintf(stderr, "%s: %s\n", label.c_str(), e.what());
    report.crashed.push_back(label);
    return;
  } catch (...) {
    report.crashed.push_back(label);
    return;
  }
  if (!form) {
    report.not_answered.push_back(label + ": not in the model's data");
    return;
  }
  const app::ComputeResult& result = done.result;
  if (!result.solved) {
    report.not_answered.push_back(label + ": " + result.outcome + " " + result.message);
    return;
  }
  // The counts start only after the guard and the early returns, so a capability ends up as
  // crashed, not answered or solved, and in just one of them.
  ++report.solved;
  if (result.explanation) ++report.explained;
  if (!figures.empty()) ++report.caps_with_figures;
  for (const app::RenderedFigure& f : figures) {
    ++report.figures;
    // A figure without an image still counts in `figures` and is listed by its slug as well.
    if (!f.image) report.figures_not_drawn.push_back(label + "#" + f.slug);
  }
}

ModelReport check_one_model(uint64_t index, const model::BuiltinModel& model, bool verbose) {
  ModelReport report;
  report.index = index;
  report.model_id = std::string(model.id);
  const data::IndexModel* entry = index_entry(model.id);
  // A built-in model missing from the index still gets a report, with in_index false. run_selftest
  // compares the number of reports with the number of models, so returning none would look like a
  // dead worker.
  if (entry == nullptr) {
    report.in_index = false;
    return report;
  }
  Clock::time_point model_start = Clock::now();
  for (const data::IndexTopic& topic : entry->topics) {
    for (const data::CapTriple& cap : topic.caps) {
      ++report.caps;
      std::string label = report.model_id + "/" + cap.id;
      Clock::time_point start = Clock::now();
      check_capability(model, cap.id, label, report, verbose);
      double ms = ms_since(start);
      // Strictly greater, so the first of equally slow capabilities keeps the place.
      if (ms > report.slowest_ms) {
        report.slowest_ms = ms;
        report.slowest = label;
      }
    }
  }
  report.total_ms = ms_since(model_start);
  return report;
}

std::string shortest(float v) {
  char buf[32];
  // to_chars without a precision writes the shortest text that reads back as the same float, so
  // 15.5f gives "15.5".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

AskCounts question_check(const data::IndexModel* entry, const data::ModelCatalogue* catalogue) {
  AskCounts ask;
  if (entry == nullptr || catalogue == nullptr) return ask;
  for (const auto& [id, cap] : catalogue->caps) {
    // Capabilities without an example question are left out of the count, so the other figures are
    // measured against real questions only.
    if (cap.question.empty()) continue;
    ++ask.example_questions;
    search::QuestionAnswer answer = search::read_question(cap.question);
    const auto* read = std::get_if<app::QuestionResult>(&answer);
    if (read == nullptr) continue;
    // A hit is the capability's own when both model and key match. The init-capture gives the
    // structured binding `id` a name that the lambda can use.
    auto own = [&, &key = id](const app::SearchHit& h) { return h.model_id == entry->id && h.key == key; };
    if (own(read->hit)) {
      ++ask.read_as_own_capability;
      ++ask.own_in_top6;
    } else if (std::any_of(read->alternatives.begin(), read->alternatives.end(), own)) {
      ++ask.own_in_top6;
    }
  }
  return ask;
}

MathCounts formula_check(std::string_view model_id, const data::ModelCatalogue* catalogue) {
  MathCounts m;
  if (catalogue == nullptr) return m;
  // A toolkit context of its own, with no window: its atlas holds the app's
  // fonts, and one empty frame makes them current.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  app::install_fonts();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // leaves no settings file behind
  // The atlas must be built, and the display size and time step set, before NewFrame, which
  // asserts on them.
  io.Fonts->Build();
  io.DisplaySize = ImVec2(1280.0f, 800.0f);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  ImGui::EndFrame();
  const math::ToolkitFonts fonts;
  for (const auto& [id, cap] : catalogue->caps) {
    std::string where = std::string(model_id) + "/" + id;
    // A capability with only `eq` pieces counts as a formula but cannot be typeset here, so
    // `formulas` may exceed `typeset` plus the failures.
    if (!cap.eq.empty() || cap.math) ++m.formulas;
    if (cap.math) {
      auto answer = check_formula(fonts, *cap.math, 21.0f);
      if (std::holds_alternative<BoxSize>(answer)) {
        ++m.typeset;
      } else {
        m.failures.push_back(where + ": " + std::get<std::string>(answer));
      }
    }
    // Counts every condition, while the loop below visits only the trees, so a condition shown as
    // plain text adds to this number alone.
    m.conditions += cap.conditions.size();
    for (const std::optional<json::Value>& tree : cap.cond_math) {
      if (!tree) continue;
      auto answer = check_formula(fonts, *tree, 15.5f);
      if (std::holds_alternative<BoxSize>(answer)) {
        ++m.conditions_with_typeset_math;
      } else {
        m.failures.push_back(where + " (condition): " + std::get<std::string>(answer));
      }
    }
  }
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);
  return m;
}

// The processors this process may run on (a taskset limits them), else
// those the system has; 0 when neither is known.
unsigned processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Process id 0 means the calling thread. The count follows its affinity mask, so a run limited
  // to two processors gives 2 on a larger machine.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace

void check_model(WorkShared& shared) {
  std::span<const model::BuiltinModel* const> models = data::builtin_models();
  for (;;) {
    // The atomic step hands each index to one worker only, so no two compute the same model.
    // Workers that finish early go on to the next index, and each stops once its index is past the
    // end.
    uint64_t index = shared.counter.fetch_add(1);
    if (index >= models.size()) return;
    const model::BuiltinModel& model = *models[index];
    if (shared.verbose) std::fprintf(stderr, "start %.*s\n", static_cast<int>(model.id.size()), model.id.data());
    ModelReport report = check_one_model(index, model, shared.verbose);
    // The lock is taken only for the push, after the model has been computed, so workers do not
    // wait for each other's work. Reports arrive in the order they finish.
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.results.push_back(std::move(report));
  }
}

std::variant<BoxSize, std::string> check_formula(const math::FontSet& fonts, const json::Value& node, float size) {
  // Must come before the layout, which reads arguments by position and needs a tree that has
  // passed this check.
  if (std::optional<std::string> error = math::check_formula(node)) return *error;
  const math::FormulaContext cx{fonts, 0, 0};
  math::FormulaBox box = math::layout_node(cx, node, math::FormulaStyle{size, size, true});
  // An empty group is well formed as a tree but would have nothing to show; a width of zero is
  // therefore reported as a failure, along with any size that is not finite.
  if (!std::isfinite(box.width) || !std::isfinite(box.ascent) || !std::isfinite(box.descent) || !(box.width > 0.0f)) {
    return "empty or not finite: " + shortest(box.width) + " x " + shortest(box.ascent) + "+" +
           shortest(box.descent);
  }
  return BoxSize{box.width, box.ascent, box.descent};
}

unsigned worker_count(unsigned processors) {
  // With an unknown processor count two workers run; otherwise one for each processor, up to 8, so
  // 4 gives 4 and 16 gives 8.
  if (processors == 0) return 2;
  return std::min(processors, 8u);
}

int run_selftest() {
  Clock::time_point start = Clock::now();
  std::span<const model::BuiltinModel* const> models = data::builtin_models();
  RunFacts facts;
  facts.title = app::product_title();
  facts.models = models.size();
  std::printf("%s 1.2.0 self-test: %llu models\n", facts.title.c_str(),
              static_cast<unsigned long long>(facts.models));
  std::fflush(stdout);

  // Declared outside the block of the workers, which hold it by reference, so it outlives them.
  // After the joins it is read without the lock.
  WorkShared shared;
  shared.verbose = std::getenv("OSTREL_SELFTEST_VERBOSE") != nullptr;
  facts.threads = worker_count(processors());
  {
    std::vector<engine::WorkerThread> workers(facts.threads);
    for (engine::WorkerThread& w : workers) {
      std::string why;
      if (!w.start([&shared] { check_model(shared); }, &why)) {
        std::fprintf(stderr, "a self-test thread starts: %s\n", why.c_str());
        // The started ones finish their work when the vector is destroyed.
        for (engine::WorkerThread& other : workers) {
          if (other.joinable()) other.join();
        }
        return 1;
      }
    }
    for (engine::WorkerThread& w : workers) w.join();
  }
  // A worker that died outside its per-capability guard left a model
  // without a report.
  if (shared.results.size() != models.size()) {
    std::fputs("a scoped thread panicked\n", stderr);
    return 1;
  }
  facts.reports = std::move(shared.results);
  // Puts the reports back into model order, so the printed report does not depend on which worker
  // finished first.
  std::stable_sort(facts.reports.begin(), facts.reports.end(),
                   [](const ModelReport& a, const ModelReport& b) { return a.index < b.index; });

  // The question and formula checks cover the first model only. They run on this thread after the
  // workers have ended, as formula_check switches the toolkit's current context.
  if (!models.empty()) {
    std::string_view id = models.front()->id;
    const data::ModelCatalogue* catalogue = data::catalogue(id);
    facts.ask = question_check(index_entry(id), catalogue);
    facts.math = formula_check(id, catalogue);
  }
  facts.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  Report report = format_report(facts);
  // The first line went out before the checks, so a slow run shows life.
  std::string_view text = report.text;
  // Drops the title line that is already printed. If the text has no line break, find gives npos,
  // adding 1 wraps it to 0, and nothing is removed.
  text.remove_prefix(std::min(text.size(), text.find('\n') + 1));
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return report.pass ? 0 : 1;
}

}  // namespace selftest
