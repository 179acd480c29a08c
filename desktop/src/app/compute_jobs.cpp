// Starting computations and figure re-renders, and the two thread bodies.
#include "app/compute_jobs.h"

#include <utility>

#include "app/app_state.h"
#include "compute/compute_request.h"
#include "compute/figure_render.h"
#include "engine/worker.h"

namespace compute {

namespace {

// Figures are drawn at twice the document's size, for sharp pictures on
// any screen.
constexpr float kFigureScale = 2.0f;

}  // namespace

void start_compute(app::AppState& app) {
  app::CapabilityPage* page = app::capability_page(app.page);
  if (!page) return;
  app.request_counter += 1;
  page->busy = true;
  // A value typed with its unit is computed in that unit, and the form
  // shows it so.
  take_own_units(page->form);
  ComputeJob job;
  job.sender = app.result_sender;
  job.form = page->form;
  job.form.key = page->key;
  job.model = page->model;
  job.ui = app.repaint;
  job.request_id = app.request_counter;
  job.dark = app.dark;
  // A thread that cannot start is dropped without a word: the page stays
  // busy until a later request's result is taken.
  engine::spawn_detached([job = std::move(job)]() mutable { run_compute_job(std::move(job)); });
}

void run_compute_job(ComputeJob job) {
  app::Computed message;
  try {
    // Both calls on this one thread, in this order: the figure request finds
    // the solve in the thread's last-solution slot.
    Computation c = run_compute(*job.model, job.form);
    if (c.result.solved) message.figures = compute_figures(*job.model, c.request, job.dark, kFigureScale);
    message.result = std::move(c.result);
    message.request = std::move(c.request);
  } catch (...) {
    message = app::Computed{};
    message.result.outcome = "INTERNAL_ERROR";
    message.result.message = kStoppedMessage;
  }
  message.request_id = job.request_id;
  message.dark = job.dark;
  job.sender.send(std::move(message));
  if (job.ui) job.ui();
}

void rerender_figures_job(RerenderJob job) {
  render_images(job.figures, job.dark, kFigureScale);
  app::Rerendered message;
  message.figures = std::move(job.figures);
  message.request_id = job.request_id;
  message.dark = job.dark;
  job.sender.send(std::move(message));
  if (job.ui) job.ui();
}

void start_rerender(app::AppState& app) {
  app::CapabilityPage* page = app::capability_page(app.page);
  if (!page) return;
  RerenderJob job;
  job.sender = app.result_sender;
  for (const app::ShownFigure& shown : page->figures) job.figures.push_back(shown.figure);
  job.ui = app.repaint;
  job.request_id = app.request_counter;
  job.dark = app.dark;
  engine::spawn_detached([job = std::move(job)]() mutable { rerender_figures_job(std::move(job)); });
}

}  // namespace compute
