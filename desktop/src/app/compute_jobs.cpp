// Starting computations and the compute thread body. The request builder,
// the engine call and the figures join here when they are built: until
// then a computation answers at once that computing is not in this build,
// through the same channel, request numbers and repaint as a real one.
#include "app/compute_jobs.h"

#include <utility>

#include "app/app_state.h"
#include "solver/engine_worker.h"

namespace compute {

namespace {

struct Computation {
  app::ComputeResult result;
  std::string request;
};

Computation run_compute(const model::Model* /*model*/, const app::CapabilityForm& /*form*/) {
  Computation c;
  c.result.outcome = "INTERNAL_ERROR";
  c.result.message = "Computing is not part of this build yet.";
  return c;
}

}  // namespace

void start_compute(app::AppState& app) {
  app::CapabilityPage* page = app::capability_page(app.page);
  if (!page) return;
  app.request_counter += 1;
  page->busy = true;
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
    Computation c = run_compute(job.model, job.form);
    message.result = std::move(c.result);
    message.request = std::move(c.request);
    // A solved result gets its figures here (scale 2.0) once the figure
    // renderer is built.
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

}  // namespace compute
