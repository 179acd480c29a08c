// The figure budget, variant evaluation and the variant helpers.
#include "figures/budget.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "core/budget.h"
#include "engine/solve.h"
#include "figures/text.h"
#include "model/record.h"
#include "num/text.h"
#include "runtime/pymp.h"

namespace figures {

namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
// The floor under a measured solve. It keeps a very cheap first solve from leaving its variants
// almost no work, and keeps the divisor in evaluations_left above zero.
constexpr uint64_t kLeastWork = 2000;
constexpr uint64_t kLongWork = 20000;
constexpr double kMeasuredMillis = 450.0;

uint64_t sat_add(uint64_t a, uint64_t b) { return a > kMax - b ? kMax : a + b; }
uint64_t sat_mul(uint64_t a, uint64_t b) { return a != 0 && b > kMax / a ? kMax : a * b; }
uint64_t sat_sub(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// A double count toward zero; negative gives 0, beyond the range the largest.
uint64_t to_count(double x) {
  // Written as a negation so that not-a-number also gives 0.
  if (!(x > 0)) return 0;
  // The constant is two to the 64th, the first double a uint64_t cannot hold; converting it or
  // anything larger would be undefined.
  if (x >= 18446744073709551616.0) return kMax;
  return static_cast<uint64_t>(x);
}

// The limit and the precision as they were, whatever the solve did.
class VariantGuard {
 public:
  // The limit is a total on the running work counter, not an amount for one solve, so the caller
  // adds the current count. The flag is cleared so that an earlier exhaustion is not charged to
  // this solve.
  explicit VariantGuard(uint64_t limit) {
    py::WorkBudget::set_limit(limit);
    py::WorkBudget::clear_exhausted();
  }
  ~VariantGuard() { py::WorkBudget::set_limit(py::WorkBudget::kUnlimited); }
  VariantGuard(const VariantGuard&) = delete;
  VariantGuard& operator=(const VariantGuard&) = delete;

 private:
  pymp::PrecisionGuard precision_;
};

}  // namespace

uint64_t steady_microseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

FigureBudget::FigureBudget(const model::Model& m, std::string k, std::optional<std::string> t,
                           std::optional<uint64_t> budget, std::optional<double> duration, Clock c)
    : ms(duration), model(&m), key(std::move(k)), target(std::move(t)), clock(std::move(c)) {
  start = clock();
  const uint64_t asked = budget.value_or(kMaxEvaluations);
  // A request for zero evaluations still gets one, and no request gets more than kMaxEvaluations.
  max_evaluations = asked == 0 ? 1 : std::min(asked, kMaxEvaluations);
}

// Supplies the cost of a solve done elsewhere, so evaluate_variant skips its unlimited measuring
// run and treats the first call as a variant. Nothing is added to spent.
void FigureBudget::take_reused_work(uint64_t measured) { work = std::max(measured, kLeastWork); }

bool FigureBudget::long_request() const { return ms && work && *work >= kLongWork; }

// For a long request the number asked for no longer counts; work and time bound it instead.
uint64_t FigureBudget::cap() const { return long_request() ? kMaxEvaluations : max_evaluations; }

// The total work the figure may use. With a measured duration it is as many times the main solve
// as fit into 450 milliseconds: 15 ms and a work of 2000 give 30 times, or 60000, if
// kMaxEvaluations permits. Without one it is one and a half times the work for each evaluation:
// 2000 and 10 evaluations give 30000.
uint64_t FigureBudget::allowance() const {
  const uint64_t w = work.value_or(0);
  if (ms) return to_count(std::min(kMeasuredMillis / *ms, static_cast<double>(kMaxEvaluations)) * static_cast<double>(w));
  return sat_mul(sat_mul(w, max_evaluations), 3) / 2;
}

uint64_t FigureBudget::left() const { return sat_sub(allowance(), spent); }

uint64_t FigureBudget::elapsed() const {
  const uint64_t now = clock();
  return now > start ? now - start : 0;
}

bool FigureBudget::refuses() const {
  // The work test waits for a first measurement: until then the allowance and spent are both 0,
  // and the test would refuse the very solve that measures.
  return started >= cap() || (work && allowance() <= spent) || elapsed() >= kTimeLimitMicros;
}

// The first call without known work runs the solve unlimited and makes its cost the unit for
// everything after; later calls run under a limit derived from it. Nothing is returned when the
// budget refuses, the work runs out or the outcome is not Solved.
std::optional<engine::Solution> evaluate_variant(FigureBudget& budget, const engine::NamedInputs& inputs) {
  budget.last_exhausted = false;
  if (budget.refuses()) return std::nullopt;
  // Counted before solving, so an attempt that fails uses up an evaluation too.
  budget.started += 1;
  const uint64_t c0 = py::WorkBudget::count();
  std::optional<std::string_view> target;
  if (budget.target) target = *budget.target;

  if (!budget.work) {
    engine::Solution main;
    {
      pymp::PrecisionGuard precision;
      main = engine::solve(*budget.model, budget.key, inputs, target);
    }
    budget.work = std::max(py::WorkBudget::count() - c0, kLeastWork);
    budget.spent = *budget.work;
    if (main.outcome != engine::Outcome::Solved) return std::nullopt;
    return main;
  }

  const uint64_t w = *budget.work;
  // A variant may cost half as much again as the main solve, or an eighth of the allowance if that
  // is more, but no more than is left. With work 2000 and an allowance of 30000 the choice is
  // between 3000 and 3750, so 3750 applies.
  uint64_t limit = std::max(sat_add(w, w / 2), budget.allowance() / 8);
  limit = std::max<uint64_t>(std::min(limit, budget.left()), 1);
  engine::Solution solution;
  {
    // The guard lives in its own block, so the limit is lifted before the bookkeeping below.
    VariantGuard guard(sat_add(py::WorkBudget::count(), limit));
    solution = engine::solve(*budget.model, budget.key, inputs, target);
  }
  budget.last_exhausted = py::WorkBudget::take_exhausted();
  const uint64_t d = py::WorkBudget::count() - c0;
  // The work is charged whatever the outcome, as it has been spent either way. The measuring run
  // is not part of finished_work, which therefore averages variants alone.
  budget.spent = sat_add(budget.spent, d);
  budget.finished_work = sat_add(budget.finished_work, d);
  budget.finished += 1;
  if (budget.last_exhausted || solution.outcome != engine::Outcome::Solved) return std::nullopt;
  return solution;
}

// An estimate, the least of three bounds: evaluations under the cap, work left over the average
// cost, and time left over the average time. With 19000 work left and three variants that took
// 9000 together, work permits 19000 / 3000 = 6 more.
uint64_t evaluations_left(const FigureBudget& budget) {
  uint64_t result = sat_sub(budget.cap(), budget.started);
  if (budget.work) {
    const uint64_t average =
        budget.finished > 0 ? std::max<uint64_t>(budget.finished_work / budget.finished, 1) : *budget.work;
    result = std::min(result, budget.left() / average);
  }
  const uint64_t elapsed = budget.elapsed();
  if (elapsed >= kTimeLimitMicros) return 0;
  if (budget.started == 0) return result;
  // At least one microsecond, so that a clock that has not advanced cannot cause a division by
  // zero.
  const uint64_t per = std::max<uint64_t>(elapsed / budget.started, 1);
  return std::min(result, (kTimeLimitMicros - elapsed) / per);
}

std::vector<ResultQuantity> result_quantities(const model::Model& model, std::string_view key,
                                              const engine::Solution& solution) {
  std::vector<ResultQuantity> out;
  // A procedure yields one quantity for each value row; any other key is taken as a relation with
  // at most one value, whose label comes from the symbol of the same name.
  if (const model::Procedure* p = model.find_procedure(key)) {
    out.reserve(solution.values.size());
    for (const engine::ValueRow& row : solution.values) {
      const model::OutputSpec* o = p->find_output(row.symbol);
      out.push_back(ResultQuantity{row.symbol, row.unit, o != nullptr ? o->meaning : std::string(), row.value});
    }
    return out;
  }
  if (!solution.value) return out;
  ResultQuantity q;
  q.name = solution.solved_for.value_or("");
  q.unit = solution.unit.value_or("");
  for (const model::Relation& r : model.relations) {
    if (r.key != key) continue;
    for (const model::RelationSymbol& s : r.symbols) {
      if (s.name == q.name) {
        q.label = s.desc;
        break;
      }
    }
    break;
  }
  q.value = json::Value::number(*solution.value);
  out.push_back(std::move(q));
  return out;
}

std::optional<double> evaluated_value(FigureBudget& budget, const engine::NamedInputs& inputs, const ResultRef& ref) {
  std::optional<engine::Solution> r = evaluate_variant(budget, inputs);
  if (!r) return std::nullopt;
  return result_value(result_quantities(*budget.model, budget.key, *r), ref);
}

std::optional<double> result_value(const std::vector<ResultQuantity>& quantities, const ResultRef& ref) {
  const ResultQuantity* q = find_quantity(quantities, ref.name);
  if (q == nullptr) return std::nullopt;
  if (ref.whole()) return json_number(q->value);
  // An entry past the end of the list gives nothing, as does a value that is not a list.
  if (!q->value.is_array() || q->value.items().size() <= *ref.entry) return std::nullopt;
  return json_number(q->value.items()[*ref.entry]);
}

namespace {

std::string rounded_text(double x) {
  if (std::isnan(x)) return "0";
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  const double r = std::round(x);
  // Values at or beyond the 64-bit range are clamped first, because converting them to int64_t
  // would be undefined.
  if (r >= 9.2233720368547758e18) return std::to_string(std::numeric_limits<int64_t>::max());
  if (r <= -9.2233720368547758e18) return std::to_string(std::numeric_limits<int64_t>::min());
  return std::to_string(static_cast<int64_t>(r));
}

std::string variant_text(const VariedQuantity& q, double x) {
  if (q.place == Place::Entry) {
    std::vector<double> numbers = q.entries;
    if (q.entry < numbers.size()) numbers[q.entry] = x;
    std::string out;
    // Without columns the width exceeds the entry count and the entries are joined by commas. With
    // two columns, four entries read "a b; c d". At least 1 keeps the modulo below from dividing
    // by zero.
    const size_t width = q.columns ? std::max<size_t>(*q.columns, 1) : numbers.size() + 1;
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) out += q.columns && i % width == 0 ? "; " : q.columns ? " " : ", ";
      out += num::float_repr(numbers[i]);
    }
    return out;
  }
  if (q.text) {
    // Only the number inside the text changes: in "roll 6 dice" with the span 5 to 6, an x of 7.6
    // gives "roll 8 dice". The span's start must lie within the text, as substr throws beyond it;
    // its end is clamped.
    return q.text->substr(0, q.span.first) + rounded_text(x) + q.text->substr(std::min(q.span.second, q.text->size()));
  }
  if (q.integer) return rounded_text(x);
  return q.typed_unit.empty() ? num::float_repr(x) : num::float_repr(x) + " " + q.typed_unit;
}

}  // namespace

// Every input of that name is replaced, since names may repeat, and the order is kept. The new
// value goes in as text, whatever kind the old one was, so solve reads it like typed input.
engine::NamedInputs replace_input(const engine::NamedInputs& inputs, std::string_view name, const std::string& text) {
  engine::NamedInputs out;
  out.reserve(inputs.size());
  for (const auto& [n, value] : inputs) {
    if (n == name) {
      out.emplace_back(n, engine::EngineValue(text));
    } else {
      out.emplace_back(n, value);
    }
  }
  return out;
}

engine::NamedInputs build_variant(const engine::NamedInputs& inputs, const VariedQuantity& varied, double x) {
  return replace_input(inputs, varied.input, variant_text(varied, x));
}

}  // namespace figures
