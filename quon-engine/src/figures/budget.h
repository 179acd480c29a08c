// The bound on the work of one figure request, and the one door through
// which figures solve variants of the user's inputs. A FigureBudget counts
// the evaluations started, the runtime work they spent and the time since
// the request began; evaluate_variant refuses a new evaluation once any
// bound is reached and runs each variant under a work limit of its own in
// the thread's WorkBudget, restoring the limit and the working precision
// after it. Also the helpers every evaluating builder shares: the
// quantities of a result, one number out of them, and variants of the
// inputs. The clock is a parameter, so tests need not race the wall clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/solution.h"
#include "engine/value.h"
#include "figures/types.h"
#include "figures/varied.h"

namespace model {
struct Model;
}  // namespace model

namespace figures {

// Microseconds on a monotonic clock, from any fixed origin.
using Clock = std::function<uint64_t()>;
// std::chrono::steady_clock in microseconds.
uint64_t steady_microseconds();

// No evaluation starts this long after the request began.
inline constexpr uint64_t kTimeLimitMicros = 250000;
inline constexpr uint64_t kMaxEvaluations = 400;

struct FigureBudget {
  // Starts the clock. `budget` is the request's count of evaluations.
  FigureBudget(const model::Model& model, std::string key, std::optional<std::string> target,
               std::optional<uint64_t> budget, std::optional<double> ms, Clock clock);

  std::optional<double> ms;
  std::optional<uint64_t> work;  // of the main result, at least 2000 once known
  uint64_t start = 0;
  const model::Model* model;
  std::string key;
  std::optional<std::string> target;
  uint64_t started = 0;
  uint64_t max_evaluations = kMaxEvaluations;
  uint64_t finished_work = 0;
  uint64_t finished = 0;
  uint64_t spent = 0;
  bool last_exhausted = false;
  Clock clock;

  // The main result was handed in with this work count.
  void take_reused_work(uint64_t measured);
  bool long_request() const;
  uint64_t cap() const;
  // Only meaningful once work is known.
  uint64_t allowance() const;
  uint64_t left() const;
  uint64_t elapsed() const;
  // Whether evaluate_variant would refuse to start now: the count cap
  // reached, the work allowance spent or the time limit passed.
  bool refuses() const;
};

// A SOLVED solution of `inputs`, or nothing (refused: last_exhausted tells
// the work limit from the other bounds; or not SOLVED). The first call,
// before work is known, is the main result: it runs without a work limit
// and measures the work.
std::optional<engine::Solution> evaluate_variant(FigureBudget& budget, const engine::NamedInputs& inputs);
// How many more evaluations the budget allows, by count, work and time.
uint64_t evaluations_left(const FigureBudget& budget);

// The quantities of a solution: one per output of a procedure, labelled by
// the output's meaning; for a relation's key, the one solved-for quantity.
std::vector<ResultQuantity> result_quantities(const model::Model& model, std::string_view key,
                                              const engine::Solution& solution);
// The finite number that `ref` names among the quantities, or nothing.
std::optional<double> result_value(const std::vector<ResultQuantity>& quantities, const ResultRef& ref);

// The number `ref` names in the result of evaluating `inputs`; nothing when
// the evaluation or the number is missing.
std::optional<double> evaluated_value(FigureBudget& budget, const engine::NamedInputs& inputs, const ResultRef& ref);

// The inputs with the varied quantity set to x, written as a user would
// type it; every other input copied.
engine::NamedInputs build_variant(const engine::NamedInputs& inputs, const VariedQuantity& varied, double x);
// The inputs with every input called `name` given the text `text`.
engine::NamedInputs replace_input(const engine::NamedInputs& inputs, std::string_view name, const std::string& text);

}  // namespace figures
