// Spot speed summaries, each formula written as the model's reference
// arithmetic groups it. The means and the deviation use the exactly rounded
// sum, so the order of the speeds changes no digit; a deviation that is
// rounding of the mean alone comes out as zero.
#include "procedures/traffic_studies.h"

#include <utility>
#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "procedures/percentile.h"
#include "runtime/compare.h"
#include "runtime/containers.h"

namespace procedures {

using py::PyResult;
using py::Value;

namespace {

constexpr std::string_view kTwoSpeeds = "give at least two speeds";

}  // namespace

PyResult<Value> check_speeds(const Value& speeds) {
  PY_TRY(Value v, check_number_list("speeds", speeds, std::nullopt, {.positive = true}));
  PY_TRY(bool enough, 2 <= Num(py::len(v)));
  PY_CHECK(require(enough, kTwoSpeeds));
  return v;
}

PyResult<Value> transport_time_and_space_mean_speed(Num speeds) {
  if (!speeds.ok()) return speeds.error();
  PY_TRY(Value v, check_speeds(speeds.value()));
  const std::vector<Value>& xs = v.list();
  const Num n = py::len(v);

  Num TMS = fsum(xs) / n;
  std::vector<Value> inverses;
  inverses.reserve(xs.size());
  for (const Value& x : xs) {
    Num inverse = 1 / Num(x);
    if (!inverse.ok()) return inverse.error();
    inverses.push_back(inverse.take());
  }
  Num SMS = n / fsum(std::move(inverses));
  if (!TMS.ok()) return TMS.error();
  std::vector<Value> squares;
  squares.reserve(xs.size());
  for (const Value& x : xs) {
    Num square = pow(Num(x) - TMS, 2);
    if (!square.ok()) return square.error();
    squares.push_back(square.take());
  }
  Num s = sqrt(fsum(std::move(squares)) / (n - 1));

  return outputs(
      {{"TMS", clean_output(TMS)}, {"SMS", clean_output(SMS)}, {"s", clean_output(snap_to_zero(s, TMS))}});
}

PyResult<Value> transport_spot_speed_percentiles(Num speeds) {
  if (!speeds.ok()) return speeds.error();
  PY_TRY(Value v, check_speeds(speeds.value()));
  PY_TRY(Value sorted, py::sorted(v, false));

  return outputs({{"p85", clean_output(percentile_of_sorted(sorted, 85))},
                  {"p50", clean_output(percentile_of_sorted(sorted, 50))},
                  {"p15", clean_output(percentile_of_sorted(sorted, 15))}});
}

}  // namespace procedures
