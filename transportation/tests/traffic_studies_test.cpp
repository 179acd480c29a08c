// The spot speed procedures through the compute entry: the worked values,
// every message, the sample check that coercion answers first (by calling
// the procedures themselves), and a differential run against a python3
// transcription over random samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "model-test-support/compute_oracle.h"
#include "procedures/traffic_studies.h"
#include "runtime/text.h"

namespace {

using compute_oracle::compute_brief;
using py::Value;

// Both keys appear again in PROCS of the transcription below and have to stay the same in the two
// places.
const char* const kMeans = "transport_time_and_space_mean_speed";
const char* const kPercentiles = "transport_spot_speed_percentiles";

// Gives a direct call the same "!" mark that refusals carry in the tables. A solved result is
// reduced to one word, since these calls test only which check answers.
std::string direct(const py::PyResult<Value>& r) { return r.is_error() ? "!" + r.error().message : "solved"; }

// A row of the worked table: inputs is the inside of a JSON object without its braces, and
// expected is the whole brief answer. The differential run uses compute_oracle::Case instead and
// has to name it in full, because this type hides it.
struct Case {
  const char* key;
  const char* inputs;
  std::string expected;
};

// The key and the inputs are printed on a mismatch because all rows fail at this same source line.
void run_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(compute_brief(c.key, c.inputs), c.expected) << c.key << " " << c.inputs;
}

// For 40 and 70: TMS = 55, SMS = 2 / (1/40 + 1/70) = 50.909 and s = sqrt((225 + 225) / 1) =
// 21.213.
TEST(SpotSpeeds, WorkedValuesAndMessages) {
  // The percentiles interpolate between sorted neighbours at position (n - 1) p / 100. For the ten
  // speeds p85 sits at 9 * 0.85 = 7.65, between 66 and 70: 66 + 0.65 * 4 = 68.6. For the five it
  // sits at 3.4: 88 + 0.4 * 32.5 = 101.
  run_table({
      {kMeans, R"("speeds":[52,61,48,70,55,63])", "TMS=58.1666666667;SMS=57.2529499157;s=8.03533861556;"},
      // Two speeds: n - 1 = 1.
      {kMeans, R"("speeds":[40,70])", "TMS=55.0;SMS=50.9090909091;s=21.2132034356;"},
      // Identical speeds: the mean's rounding is no deviation.
      {kMeans, R"("speeds":[61.3,61.3,61.3])", "TMS=61.3;SMS=61.3;s=0.0;"},
      {kMeans, R"("speeds":[0.1,0.1,0.1])", "TMS=0.1;SMS=0.1;s=0.0;"},
      {kMeans, R"("speeds":[52,0,48])", "!every entry of speeds must be positive"},
      {kMeans, R"("speeds":[52,-61])", "!every entry of speeds must be positive"},
      {kMeans, R"("speeds":[52])", "INVALID_INPUT speeds: needs at least 2 entries, got 1."},
      {kPercentiles, R"("speeds":[52,61,48,70,55,63,58,66,49,72])", "p85=68.6;p50=59.5;p15=50.05;"},
      // Two speeds a < b: a + 0.85 (b - a), the mean, a + 0.15 (b - a); in
      // either order.
      {kPercentiles, R"("speeds":[40,70])", "p85=65.5;p50=55.0;p15=44.5;"},
      {kPercentiles, R"("speeds":[70,40])", "p85=65.5;p50=55.0;p15=44.5;"},
      {kPercentiles, R"("speeds":[120.5,3.25,88,47.75,61])", "p85=101.0;p50=61.0;p15=29.95;"},
      {kPercentiles, R"("speeds":[52,61,0])", "!every entry of speeds must be positive"},
      {kPercentiles, R"("speeds":[52])", "INVALID_INPUT speeds: needs at least 2 entries, got 1."},
  });
}

// Both procedures go through the same sample check, so the loop expects the same words from each.
TEST(SpotSpeeds, SampleChecksTheCoercionAnswersFirst) {
  using procedures::transport_spot_speed_percentiles;
  using procedures::transport_time_and_space_mean_speed;
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const Value one = Value::from_f64_list(std::vector<double>{52});
  // The two functions must have the same signature, or the braced list of pointers has no common
  // type and does not compile.
  for (auto* proc : {&transport_time_and_space_mean_speed, &transport_spot_speed_percentiles}) {
    EXPECT_EQ(direct(proc(one)), "!give at least two speeds");
    EXPECT_EQ(direct(proc(Value::from_f64_list(std::vector<double>{}))), "!speeds must be a list of numbers");
    EXPECT_EQ(direct(proc(Value::from_str("52 61"))), "!speeds must be a list of numbers");
    // Entries are judged before the count.
    EXPECT_EQ(direct(proc(Value::from_f64_list(std::vector<double>{kNaN}))), "!speeds must hold finite numbers");
    // A Tuple of integers is accepted as well as a list of floats.
    EXPECT_EQ(direct(proc(Value::from_tuple({Value::from_int(52), Value::from_int(61)}))), "solved");
  }
  // The sample is checked and converted, not reordered.
  const Value given = Value::from_list({Value::from_int(70), Value::from_int(40)});
  // given holds integers in falling order, so sorting or converting it in place would show in one
  // of the two texts below.
  py::PyResult<Value> checked = procedures::check_speeds(given);
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(py::repr(checked.value()), "[70.0, 40.0]");
  // The caller's list still holds integers, so the floats of the result are a new list.
  EXPECT_EQ(py::repr(given), "[70, 40]");
}

// The sums use fsum, which rounds once at the end, and (n - 1) * p is an exact integer before the
// division by 100. Changing either order of work may alter the last digit and break the agreement.
// A deviation of at most 1e-12 of the mean is reported as 0.0.
const char* const kTranscription = R"PY(
def fsum_mean(v): return math.fsum(v) / len(v)
def check_speeds(speeds):
    req(0 < len(speeds), 'speeds must be a list of numbers')
    for x in speeds:
        req(math.isfinite(x), 'speeds must hold finite numbers')
        req(0 < x, 'every entry of speeds must be positive')
    v = [float(x) for x in speeds]
    req(2 <= len(v), 'give at least two speeds')
    return v
def percentile_of_sorted(s, p):
    n = len(s)
    pos = ((n - 1) * p) / 100
    lo = math.floor(pos)
    frac = pos - lo
    if n <= lo + 1: return s[n - 1]
    return s[lo] + frac * (s[lo + 1] - s[lo])
def means(speeds):
    v = check_speeds(speeds)
    n = len(v)
    TMS = math.fsum(v) / n
    SMS = n / math.fsum([1 / x for x in v])
    s = math.sqrt(math.fsum([(x - TMS) ** 2 for x in v]) / (n - 1))
    return [clean(TMS), clean(SMS), 0.0 if abs(s) <= 1e-12 * abs(TMS) else clean(s)]
def percentiles(speeds):
    s = sorted(check_speeds(speeds))
    return [clean(percentile_of_sorted(s, p)) for p in (85, 50, 15)]
PROCS = {'transport_time_and_space_mean_speed': means, 'transport_spot_speed_percentiles': percentiles}
)PY";

// Samples of 2 to 60 speeds, now and then with repeats, a zero or a
// negative speed; every one is either answered or refused with its message.
TEST(SpotSpeeds, AgreeWithPythonTranscription) {
  // The seed fixes the samples; the two counts at the end were set for a mix like this one, so a
  // changed draw may call for a new look at them.
  compute_oracle::Draw draw(85);
  std::vector<compute_oracle::Case> cases;
  for (int i = 0; i < 400; ++i) {
    std::vector<json::Value> speeds;
    // The cast drops the fraction, so a draw in [0, 59) adds 0 to 58 and n runs from 2 to 60. It
    // never falls below 2, the length that coercion would refuse.
    const int n = 2 + static_cast<int>(draw.uniform(0, 59));
    // One value per sample, taken by about a quarter of its entries, so ties occur among the
    // sorted speeds.
    const double repeat = draw.uniform(5, 130);
    for (int k = 0; k < n; ++k) {
      double v = draw.one_in(4) ? repeat : draw.uniform(0.5, 150);
      // Negating is enough to make a bad entry because v is positive at this point. At one entry
      // in 150 and some 31 entries a sample, roughly one sample in five is refused.
      if (draw.one_in(150)) v = draw.one_in(2) ? 0.0 : -v;
      speeds.push_back(json::Value::number(v));
    }
    // Even rounds go to the means and odd ones to the percentiles, 200 samples each.
    cases.push_back({i % 2 == 0 ? kMeans : kPercentiles, {{"speeds", json::Value::array(std::move(speeds))}}});
  }
  const compute_oracle::Tally t = compute_oracle::expect_agrees_with_python(kTranscription, cases, 0.0);
  EXPECT_GT(t.solved, 250);
  // About 75 refusals are to be expected from the rate above, so this bound fails only if bad
  // entries have all but stopped reaching the check.
  EXPECT_GT(t.refused, 10);
}

}  // namespace
