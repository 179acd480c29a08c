// Computation jobs: what one compute thread takes with it, the start of a
// computation on the UI thread, and the thread body that answers on the
// result channel and asks the window for a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "app/page.h"
#include "app/result_channel.h"

namespace app {
class AppState;
}

namespace compute {

struct ComputeJob {
  app::ResultSender sender;
  app::CapabilityForm form;  // a deep copy: edits on the page do not reach it
  const model::BuiltinModel* model = &model::BUILTIN;
  void (*ui)() = nullptr;  // the window's repaint request
  uint64_t request_id = 0;
  bool dark = false;
};

struct RerenderJob {
  app::ResultSender sender;
  std::vector<app::RenderedFigure> figures;  // copies; images shared
  void (*ui)() = nullptr;
  uint64_t request_id = 0;  // the current request, not raised
  bool dark = false;        // the new theme
};

// On a capability page: raises the request counter, marks the page busy and
// starts a detached worker with a copy of the form. Elsewhere: nothing.
void start_compute(app::AppState& app);

// The body of a compute thread: compute, send one Computed message, ask for
// a repaint. A failure escaping the computation becomes INTERNAL_ERROR.
void run_compute_job(ComputeJob job);

// The body of a figure re-render thread: each figure drawn again for the
// new theme, then one Rerendered message and a repaint. Not guarded: a
// failure ends the thread without a message.
void rerender_figures_job(RerenderJob job);

// Starts a re-render thread for the figures of the open capability page,
// under the current request number; nothing when no page is open.
void start_rerender(app::AppState& app);

// The message text of a computation that stopped on a failure.
inline constexpr const char* kStoppedMessage = "This computation stopped unexpectedly. Try other inputs.";

}  // namespace compute
