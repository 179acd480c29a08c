// The highway-geometry procedures through the compute entry: the worked
// values and every message with the order of the checks, the answers to
// inputs that the formulas alone cannot take (a balance without friction,
// heights and lengths beyond the doubles), the inverse pairs, a differential
// run against a python3 transcription over random inputs in varied units,
// and random inputs over wide ranges that must never end in an internal
// error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model-test-support/compute_oracle.h"
#include "model/record.h"
#include "procedures/dispatch.h"

namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

// Also what value_of returns for a missing output. A NaN compares as unequal to every number, so
// an EXPECT_NEAR on it fails instead of passing by accident.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The keys are spelled out again in the PROCS table of the python3 transcription, so a renamed key
// has to change there too, or the differential run has no counterpart for it. kProcs below lists
// the same twelve.
const char* const kSuperelevation = "transport_superelevation_required";
const char* const kSimplified = "transport_simplified_curve_formula";
const char* const kSideFriction = "transport_side_friction_demand";
const char* const kMinRadius = "transport_minimum_curve_radius";
const char* const kSafeSpeed = "transport_curve_safe_speed";
const char* const kFromOffset = "transport_sight_distance_from_offset";
const char* const kOffset = "transport_horizontal_sight_offset";
const char* const kPassing = "transport_passing_sight_distance";
const char* const kSag = "transport_sag_curve_headlight";
const char* const kCrestSight = "transport_crest_curve_sight_distance";
const char* const kCrestLength = "transport_crest_curve_length";
const char* const kClothoid = "transport_clothoid_coordinates";

// The leading "!" marks a refusal in the answers that the tests compare, and the rest is the
// message to the letter. The transcription repeats the same messages without the "!", so a
// reworded message changes in both places. Both ends of this range are open: a rate of exactly 1
// or -1 is refused, and so is 6 typed for 6 %.
const std::string kRateRange = "!the superelevation rate must lie between -1 and 1 (a decimal or a percentage)";
// The radius is found by dividing by g(e + f), and the speed is the root of a product with e + f.
// With e = -0.1 and f = 0.1 the sum is 0 and neither has a usable value.
const std::string kEPlusF = "!e + f must be positive";
// The safe speed divides by 1 - e f, which has to stay above 0. For e = 0.7 and f = 1.5 the
// product is 1.05, so the denominator would be -0.05 and the root undefined.
const std::string kNeverLimits = "!e f >= 1: friction and superelevation never limit the speed";
// Given for both as well as for neither: the formula turns one of the two into the other, so a
// second value could contradict the first.
const std::string kOneOf = "!give the speed or the radius (one of them)";
// The crest formulas divide by d = g1 - g2. Equal grades would make d zero and a sag would make it
// negative, so both are refused.
const std::string kCrestGrades = "!a crest curve needs g1 > g2";
// The demand is (X - e)/(1 + X e) with X = v^2/(gR). For v = 62.6418390534633 m/s and R = 100 m, X
// is 3924/981 = 4, and e = -0.25 makes the denominator exactly 0.
const std::string kNoFriction =
    "!1 + e v^2/(gR) is 0 for these v, R and e, so no side friction is defined; change v, R or e";
// Both crest procedures need (sqrt(h1) + sqrt(h2))^2. With both heights at 1e308 the sum of the
// roots is 2e154 and its square 4e308, past the largest double of about 1.8e308, although each
// height alone is representable.
const std::string kHeightsTooLarge = "!h1 and h2 are too large to compute with; give smaller heights";
// The tangent angle divides by 2 R L_s. With both lengths at 1e-300 the product underflows to 0,
// even though each length is positive and passes its own check.
const std::string kLengthsTooSmall = "!R and L_s are too small to compute with; give larger lengths";

// The brief answer (compute_oracle::brief) to a request with these inputs,
// each written as a text.
std::string solve(const std::string& key, const Inputs& inputs) {
  // The values go in as JSON strings with their units, so parsing and conversion to SI are
  // exercised along with the procedure. A solved request comes back as "name=value;" pieces in
  // output order, a refused one as "!" and its message.
  compute_oracle::Inputs in;
  for (const auto& [name, value] : inputs) in.emplace_back(name, json::Value::string(value));
  return compute_oracle::brief(key, engine::compute_json(compute_oracle::request_text(key, in)));
}

// Used only to label a failed row, so that the inputs can be read without looking up the row in
// its table.
std::string request(const std::string& key, const Inputs& inputs) {
  std::string s = key;
  for (const auto& [name, value] : inputs) s += " " + name + "=" + value;
  return s;
}

// One row of a table. The expected text is the whole answer, so a change in the order of the
// outputs, in a digit or in the wording of a message makes the row fail.
struct Case {
  const char* key;
  Inputs inputs;
  std::string expected;
};

// EXPECT rather than ASSERT: a failing row does not hide the rows after it.
void run_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(solve(c.key, c.inputs), c.expected) << request(c.key, c.inputs);
}

// The dispatcher directly, for inputs that the compute entry refuses before
// any procedure runs (NaN and infinities).
std::string dispatch(const char* key, const model::ProcedureInputs& inputs) {
  // The inputs are plain doubles already in SI, with no parsing before the procedure. A refusal is
  // written with the same "!" as the brief answers. Solved outputs collapse to a fixed word,
  // because the callers expect refusals only and any other outcome has to show up as a mismatch.
  model::NativeOutcome out = procedures::dispatch(key, inputs);
  if (const auto* inv = out.invalid()) return "!" + inv->message;
  if (out.outputs() != nullptr) return "<outputs>";
  return "<not handled>";
}

// Rows are grouped by procedure, and several carry two faults at once to pin which check runs
// first. With v = 0 and f = -1, for example, the message about v is expected, so moving the
// friction check ahead of the positive checks would fail here.
TEST(HorizontalCurves, WorkedValuesAndMessages) {
  // The numbers follow from g = 9.81. In the first row X = 27.7778^2/(9.81 * 450) = 0.174789, so e
  // = (X - 0.12)/(1 + 0.12 X) = 0.054789/1.020975 = 0.05366. The second row differs in the sixth
  // digit because 100 km/h is not exactly 27.7778 m/s. Results within 1e-12 of zero are snapped to
  // 0, which is why a friction 5e-13 away from the balance still gives 0.0 and not rounding noise.
  run_table({
      {kSuperelevation, {{"v", "27.7778 m/s"}, {"R", "450 m"}, {"f", "0.12 1"}},
       "e=0.0536634559688;e_percent=5.36634559688;"},
      {kSuperelevation, {{"v", "100 km/h"}, {"R", "450 m"}, {"f", "12 %"}},
       "e=0.0536631838159;e_percent=5.36631838159;"},
      // f = 0 is accepted: e = v^2/(gR).
      {kSuperelevation, {{"v", "10 m/s"}, {"R", "100 m"}, {"f", "0"}}, "e=0.101936799185;e_percent=10.1936799185;"},
      // v^2/(gR) equal to f, and within 1e-12 of it: both outputs 0.
      {kSuperelevation, {{"v", "10 m/s"}, {"R", "100 m"}, {"f", "0.1019367991845056"}}, "e=0.0;e_percent=0.0;"},
      {kSuperelevation, {{"v", "10 m/s"}, {"R", "100 m"}, {"f", "0.1019367991850056"}}, "e=0.0;e_percent=0.0;"},
      // A slow speed needs a negative rate, a fast one more than 1.
      {kSuperelevation, {{"v", "5 m/s"}, {"R", "500 m"}, {"f", "0.15"}}, "e=-0.14479246244;e_percent=-14.479246244;"},
      {kSuperelevation, {{"v", "100 m/s"}, {"R", "100 m"}, {"f", "0"}}, "!the required superelevation is outside -1 .. 1"},
      {kSuperelevation, {{"v", "10 m/s"}, {"R", "100 m"}, {"f", "-0.01"}}, "!the side friction factor must not be negative"},
      // The first failing check wins.
      {kSuperelevation, {{"v", "0 m/s"}, {"R", "100 m"}, {"f", "-1"}}, "!v must be positive"},
      {kSuperelevation, {{"v", "10 m/s"}, {"R", "-1 m"}, {"f", "-1"}}, "!R must be positive"},

      {kSimplified, {{"e", "0.0006 1"}, {"f", "0.12 1"}, {"v", "27.7778 m/s"}},
       "R=652.197873054;v=27.7778;v_kmh=100.00008;"},
      {kSimplified, {{"e", "0.0006 1"}, {"f", "0.12 1"}, {"R", "652.197873054 m"}},
       "R=652.197873054;v=27.7778;v_kmh=100.00008;"},
      // The bounds of e and f are closed: e = -0.1, e = 0.2 and f = 0.5 are accepted.
      {kSimplified, {{"e", "-0.1"}, {"f", "0.2"}, {"v", "20 m/s"}}, "R=407.747196738;v=20.0;v_kmh=72.0;"},
      {kSimplified, {{"e", "20 %"}, {"f", "0.5"}, {"v", "72 km/h"}}, "R=58.249599534;v=20.0;v_kmh=72.0;"},
      {kSimplified, {{"e", "-0.11"}, {"f", "0.2"}, {"v", "20 m/s"}}, "!the superelevation must lie between -10% and 20%"},
      {kSimplified, {{"e", "21 %"}, {"f", "0.2"}, {"v", "20 m/s"}}, "!the superelevation must lie between -10% and 20%"},
      {kSimplified, {{"e", "0.06"}, {"f", "0"}, {"v", "20 m/s"}}, "!the side friction factor must lie in (0, 0.5]"},
      {kSimplified, {{"e", "0.06"}, {"f", "0.51"}, {"v", "20 m/s"}}, "!the side friction factor must lie in (0, 0.5]"},
      {kSimplified, {{"e", "-0.1"}, {"f", "0.1"}, {"v", "20 m/s"}}, kEPlusF},
      {kSimplified, {{"e", "0.06"}, {"f", "0.12"}, {"v", "20 m/s"}, {"R", "100 m"}}, kOneOf},
      {kSimplified, {{"e", "0.06"}, {"f", "0.12"}}, kOneOf},
      // The choice is judged after e and f.
      {kSimplified, {{"e", "0.3"}, {"f", "0.12"}}, "!the superelevation must lie between -10% and 20%"},
      {kSimplified, {{"e", "-0.1"}, {"f", "0.1"}, {"v", "20 m/s"}, {"R", "100 m"}}, kEPlusF},
      {kSimplified, {{"e", "0.06"}, {"f", "0.12"}, {"v", "0 m/s"}}, "!v must be positive"},
      {kSimplified, {{"e", "0.06"}, {"f", "0.12"}, {"R", "0 m"}}, "!R must be positive"},

      {kSideFriction, {{"v", "25 m/s"}, {"R", "250 m"}, {"e", "0.06 1"}}, "f=0.191907630522;"},
      // More superelevation than the speed needs: a negative demand.
      {kSideFriction, {{"v", "10 m/s"}, {"R", "100 m"}, {"e", "0.5"}}, "f=-0.378758486906;"},
      {kSideFriction, {{"v", "10 m/s"}, {"R", "100 m"}, {"e", "0"}}, "f=0.101936799185;"},
      {kSideFriction, {{"v", "10 m/s"}, {"R", "100 m"}, {"e", "-0.5"}}, "f=0.634264232009;"},
      {kSideFriction, {{"v", "10 m/s"}, {"R", "100 m"}, {"e", "1"}}, kRateRange},
      {kSideFriction, {{"v", "10 m/s"}, {"R", "100 m"}, {"e", "-1"}}, kRateRange},
      // A percentage typed without its unit is refused, not rescaled.
      {kSideFriction, {{"v", "10 m/s"}, {"R", "100 m"}, {"e", "6"}}, kRateRange},
      {kSideFriction, {{"v", "10 m/s"}, {"R", "0 m"}, {"e", "6"}}, "!R must be positive"},
      // An adverse rate that cancels 1 + e v^2/(gR) exactly; one step of v
      // further the demand is huge but defined.
      {kSideFriction, {{"v", "62.6418390534633 m/s"}, {"R", "100 m"}, {"e", "-0.25"}}, kNoFriction},
      {kSideFriction, {{"v", "4.4294469180700204 m/s"}, {"R", "1 m"}, {"e", "-50 %"}}, kNoFriction},
      {kSideFriction, {{"v", "62.6418390534634 m/s"}, {"R", "100 m"}, {"e", "-0.25"}}, "f=-1367164172590000.0;"},

      {kMinRadius, {{"v", "27.7778 m/s"}, {"e", "0.08 1"}, {"f", "0.12 1"}}, "R_min=389.499874404;"},
      {kMinRadius, {{"v", "27.7778 m/s"}, {"e", "0"}, {"f", "0.12"}}, "R_min=655.458862419;"},
      // e f = 1 is judged before e + f.
      {kMinRadius, {{"v", "20 m/s"}, {"e", "0.7"}, {"f", "1.5"}}, kNeverLimits},
      {kMinRadius, {{"v", "20 m/s"}, {"e", "0.06"}, {"f", "35"}},
       "!f = 35 is more friction than a tyre has on any road (at most 1.5): write 35 % or 0.35"},
      {kMinRadius, {{"v", "20 m/s"}, {"e", "-0.5"}, {"f", "0.2"}}, kEPlusF},
      {kMinRadius, {{"v", "20 m/s"}, {"e", "1"}, {"f", "0.2"}}, kRateRange},
      {kMinRadius, {{"v", "20 m/s"}, {"e", "1"}, {"f", "0"}}, "!f must be positive"},

      {kSafeSpeed, {{"R", "300 m"}, {"e", "0.06 1"}, {"f", "0.12 1"}}, "v=23.0993893616;v_kmh=83.1578017018;"},
      {kSafeSpeed, {{"R", "300 m"}, {"e", "-0.05"}, {"f", "0.12"}}, "v=14.3101821137;v_kmh=51.5166556093;"},
      {kSafeSpeed, {{"R", "300 m"}, {"e", "0.7"}, {"f", "1.5"}}, kNeverLimits},
      {kSafeSpeed, {{"R", "300 m"}, {"e", "0.06"}, {"f", "35"}},
       "!f = 35 is more friction than a tyre has on any road (at most 1.5): write 35 % or 0.35"},
      {kSafeSpeed, {{"R", "300 m"}, {"e", "-0.5"}, {"f", "0.2"}}, kEPlusF},
      {kSafeSpeed, {{"R", "300 m"}, {"e", "-1"}, {"f", "0.2"}}, kRateRange},
      {kSafeSpeed, {{"R", "0 m"}, {"e", "-1"}, {"f", "0"}}, "!R must be positive"},
  });
}

// The offset and the distance are two forms of one arc: S = 2R acos(1 - M/R) and M = 2R
// sin^2(S/(4R)). For R = 300 and S = 160 that is 600 sin^2(0.13333) = 10.6036. The squared sine
// matters for tiny S: with S = 1e-7 a form using 1 - cos would round the cosine to 1 and give 0.
TEST(SightDistance, WorkedValuesAndMessages) {
  // The first passing row adds up as d1 = 4.3 * ((25 - 4.16667) + 0.64 * 4.3/2) = 95.5, d2 = 25 *
  // 10.4 = 260, d3 = 60 as given and d4 = 2/3 of d2 = 173.33, together 588.83. The clearance d3
  // may be 0, while the speed difference has to lie strictly between 0 and v.
  run_table({
      {kFromOffset, {{"R", "300 m"}, {"M", "9 m"}}, "S=147.339310509;"},
      // Towards half the circumference as M nears R.
      {kFromOffset, {{"R", "300 m"}, {"M", "299.9999 m"}}, "S=942.477596077;"},
      {kFromOffset, {{"R", "300 m"}, {"M", "300 m"}}, "!the offset must be less than the radius"},
      {kFromOffset, {{"R", "300 m"}, {"M", "0 m"}}, "!M must be positive"},
      {kFromOffset, {{"R", "0 m"}, {"M", "0 m"}}, "!R must be positive"},

      {kOffset, {{"R", "300 m"}, {"S", "160 m"}}, "M=10.6036064308;"},
      // Tiny against the radius: still S^2/(8R), not 0.
      {kOffset, {{"R", "300 m"}, {"S", "1e-7 m"}}, "M=4.16666666667e-18;"},
      {kOffset, {{"R", "300 m"}, {"S", "942.4777960769379 m"}},
       "!the sight distance must be shorter than half the circumference"},
      {kOffset, {{"R", "300 m"}, {"S", "-1 m"}}, "!S must be positive"},

      {kPassing,
       {{"v", "25 m/s"}, {"m_diff", "4.16667 m/s"}, {"a", "0.64 m/s^2"}, {"t1", "4.3 s"}, {"t2", "10.4 s"}, {"d3", "60 m"}},
       "PSD=588.833452333;d1=95.500119;d2=260.0;d3=60.0;d4=173.333333333;"},
      {kPassing,
       {{"v", "90 km/h"}, {"m_diff", "15 km/h"}, {"a", "0.64 m/s^2"}, {"t1", "4.3 s"}, {"t2", "10.4 s"}, {"d3", "0 m"}},
       "PSD=528.833466667;d1=95.5001333333;d2=260.0;d3=0.0;d4=173.333333333;"},
      {kPassing, {{"v", "25 m/s"}, {"m_diff", "0 m/s"}, {"a", "0.64 m/s^2"}, {"t1", "4.3 s"}, {"t2", "10.4 s"}, {"d3", "60 m"}},
       "!the speed difference must be positive and below the passing speed"},
      {kPassing, {{"v", "25 m/s"}, {"m_diff", "25 m/s"}, {"a", "0.64 m/s^2"}, {"t1", "4.3 s"}, {"t2", "10.4 s"}, {"d3", "60 m"}},
       "!the speed difference must be positive and below the passing speed"},
      {kPassing, {{"v", "25 m/s"}, {"m_diff", "4 m/s"}, {"a", "0.64 m/s^2"}, {"t1", "4.3 s"}, {"t2", "10.4 s"}, {"d3", "-1 m"}},
       "!the clearance distance must be zero or positive"},
      // The positive inputs come before the speed difference.
      {kPassing, {{"v", "25 m/s"}, {"m_diff", "0 m/s"}, {"a", "0.64 m/s^2"}, {"t1", "0 s"}, {"t2", "10.4 s"}, {"d3", "60 m"}},
       "!t1 must be positive"},
      {kPassing, {{"v", "25 m/s"}, {"m_diff", "4 m/s"}, {"a", "0 m/s^2"}, {"t1", "0 s"}, {"t2", "0 s"}, {"d3", "60 m"}},
       "!a must be positive"},
  });
}

// Each formula has two regimes, depending on whether the sight distance fits within the curve, and
// the answer names the one used. The first is tried and kept when its own result agrees with it,
// equality included; otherwise the second is taken. The crest rows without h1 and h2 use the
// default heights 1.08 m and 0.6 m.
TEST(VerticalCurves, WorkedValuesAndMessages) {
  // Sag with A = 5 and S = 185: L = 5 * 185^2/(120 + 3.5 * 185) = 222.96, which is at least S, so
  // the first regime stands. With A = 2 and S = 500 the same formula gives 267.4, shorter than S,
  // so the second gives 2 * 500 - 1870/2 = 65. When that second length falls to 0 or below, the
  // answer is a length of 0 and "no curve needed".
  run_table({
      {kSag, {{"g1", "-0.03 1"}, {"g2", "0.02 1"}, {"S", "185 m"}}, "L=222.964169381;A=5.0;K=44.5928338762;case=\"S < L\";"},
      {kSag, {{"g1", "-3"}, {"g2", "2 %"}, {"S", "185 m"}}, "!g1 = -3 is a -300 % grade: write -3 % or -0.03"},
      {kSag, {{"g1", "-0.3"}, {"g2", "0.3"}, {"S", "185 m"}}, "L=2675.57003257;A=60.0;K=44.5928338762;case=\"S < L\";"},
      {kSag, {{"g1", "-3 %"}, {"g2", "2 %"}, {"S", "2000 m"}}, "L=2808.98876404;A=5.0;K=561.797752809;case=\"S < L\";"},
      // S equal to the first length stays in the first regime.
      {kSag, {{"g1", "0"}, {"g2", "0.065"}, {"S", "40 m"}}, "L=40.0;A=6.5;K=6.15384615385;case=\"S < L\";"},
      {kSag, {{"g1", "-0.01"}, {"g2", "0.01"}, {"S", "500 m"}}, "L=65.0;A=2.0;K=32.5;case=\"S > L\";"},
      // A small grade change seen far ahead needs no length.
      {kSag, {{"g1", "-0.001"}, {"g2", "0.001"}, {"S", "300 m"}}, "L=0.0;A=0.2;K=0.0;case=\"no curve needed\";"},
      {kSag, {{"g1", "0.02"}, {"g2", "0.02"}, {"S", "185 m"}}, "!a sag curve needs g2 > g1 (the grade increases)"},
      {kSag, {{"g1", "-0.03"}, {"g2", "0.02"}, {"S", "2000.1 m"}}, "!the sight distance must be at most 2000 m"},
      {kSag, {{"g1", "0.03"}, {"g2", "0.02"}, {"S", "0 m"}}, "!S must be positive"},

      {kCrestSight, {{"g1", "0.03 1"}, {"g2", "-0.02 1"}, {"L", "300 m"}}, "S=198.694809508;case=\"S < L\";"},
      {kCrestSight, {{"g1", "0.03"}, {"g2", "-0.02"}, {"L", "300 m"}, {"h1", "1.5 m"}, {"h2", "0.15 m"}},
       "S=176.590485521;case=\"S < L\";"},
      {kCrestSight, {{"g1", "0.03"}, {"g2", "-0.02"}, {"L", "50 m"}}, "S=90.799378876;case=\"S > L\";"},
      // A bare grade break: S = H/d.
      {kCrestSight, {{"g1", "0.03"}, {"g2", "-0.02"}, {"L", "0 m"}}, "S=65.799378876;case=\"S > L\";"},
      // S1 equal to L stays in the first regime.
      {kCrestSight, {{"g1", "0.03"}, {"g2", "-0.02"}, {"L", "131.59875775199393 m"}}, "S=131.598757752;case=\"S < L\";"},
      {kCrestSight, {{"g1", "0.02"}, {"g2", "0.02"}, {"L", "300 m"}}, kCrestGrades},
      {kCrestSight, {{"g1", "0.03"}, {"g2", "-0.02"}, {"L", "-1 m"}}, "!L must not be negative"},
      {kCrestSight, {{"g1", "0.03"}, {"g2", "-0.02"}, {"L", "300 m"}, {"h2", "0 m"}}, "!h2 must be positive"},

      {kCrestLength, {{"g1", "0.03 1"}, {"g2", "-0.02 1"}, {"S", "185 m"}}, "L=260.070844016;case=\"S < L\";"},
      {kCrestLength, {{"g1", "4 %"}, {"g2", "-3 %"}, {"S", "120 m"}}, "L=153.192935438;case=\"S < L\";"},
      {kCrestLength, {{"g1", "0.03"}, {"g2", "-0.02"}, {"S", "100 m"}}, "L=68.401242248;case=\"S > L\";"},
      {kCrestLength, {{"g1", "0.03"}, {"g2", "-0.02"}, {"S", "50 m"}}, "L=0.0;case=\"no curve needed\";"},
      {kCrestLength, {{"g1", "0.03"}, {"g2", "-0.02"}, {"S", "131.59875775199396 m"}}, "L=131.598757752;case=\"S < L\";"},
      {kCrestLength, {{"g1", "-0.03"}, {"g2", "0.02"}, {"S", "185 m"}}, kCrestGrades},
      {kCrestLength, {{"g1", "0.03"}, {"g2", "-0.02"}, {"S", "185 m"}, {"h1", "-1 m"}}, "!h1 must be positive"},
      // Heights whose term is beyond the doubles.
      {kCrestLength, {{"g1", "0.03"}, {"g2", "-0.02"}, {"S", "185 m"}, {"h1", "1e308 m"}, {"h2", "1e308 m"}},
       kHeightsTooLarge},
      {kCrestSight, {{"g1", "0.03"}, {"g2", "-0.02"}, {"L", "185 m"}, {"h1", "1e308 m"}, {"h2", "1e308 m"}},
       kHeightsTooLarge},
  });
}

// The station s defaults to the full length L_s, so the first two rows must agree. The tangent
// angle is s^2/(2 R L_s): for s = 80 it is 6400/48000 = 0.13333 rad = 7.639 degrees, and half the
// station gives a quarter of the angle, 1.910 degrees. The limit of 90 degrees is closed, while
// the end of the spiral carries a relative slack of 1e-12 for rounding in a station meant to equal
// L_s.
TEST(Clothoid, WorkedValuesAndMessages) {
  run_table({
      {kClothoid, {{"R", "300 m"}, {"L_s", "80 m"}}, "x=79.8578947851;y=3.55104311752;theta=7.63943726841;"},
      {kClothoid, {{"R", "300 m"}, {"L_s", "80 m"}, {"s", "80 m"}}, "x=79.8578947851;y=3.55104311752;theta=7.63943726841;"},
      {kClothoid, {{"R", "300 m"}, {"L_s", "80 m"}, {"s", "40 m"}}, "x=39.9955557842;y=0.444409172323;theta=1.9098593171;"},
      // Past the end by a relative 1e-12 is on the spiral; 3e-12 is not.
      {kClothoid, {{"R", "300 m"}, {"L_s", "80 m"}, {"s", "80.00000000008 m"}},
       "x=79.8578947852;y=3.55104311753;theta=7.63943726843;"},
      {kClothoid, {{"R", "300 m"}, {"L_s", "80 m"}, {"s", "80.00000000024 m"}},
       "!the station must lie on the spiral (s <= L_s)"},
      // L_s = 2R pi/4 ends at 45 degrees; L_s = pi R at exactly pi/2.
      {kClothoid, {{"R", "100 m"}, {"L_s", "157.07963267948966 m"}}, "x=147.662975745;y=39.3466089197;theta=45.0;"},
      {kClothoid, {{"R", "1 m"}, {"L_s", "3.141592653589793 m"}}, "x=2.45010737721;y=1.37683171781;theta=90.0;"},
      {kClothoid, {{"R", "1 m"}, {"L_s", "3.141592653589794 m"}},
       "!the tangent angle exceeds 90 degrees (spiral too long for this radius)"},
      {kClothoid, {{"R", "300 m"}, {"L_s", "80 m"}, {"s", "0 m"}}, "!s must be positive"},
      {kClothoid, {{"R", "300 m"}, {"L_s", "0 m"}, {"s", "-1 m"}}, "!L_s must be positive"},
      {kClothoid, {{"R", "1e-300 m"}, {"L_s", "1e-300 m"}}, kLengthsTooSmall},
  });
}

// NaN and infinities never pass the compute entry; the procedures' own
// finiteness checks answer them when called directly, in check order.
TEST(HighwayGeometry, NonFiniteInputsByName) {
  // Unlike Case, this holds numbers and not texts, since a NaN or an infinity has to reach the
  // procedure as it is.
  struct Direct {
    const char* key;
    model::ProcedureInputs inputs;
    std::string expected;
  };
  // Several rows pair a non-finite input with another fault to fix the order. With v = 0 and R
  // infinite the answer is about R: the inputs that must be positive are first all checked for
  // finiteness and only then for sign. A row with two non-finite inputs expects the one checked
  // first, as with g1 and g2 of the sag curve.
  const std::vector<Direct> cases = {
      {kSuperelevation, {{"v", kNaN}, {"R", 0.0}, {"f", 0.1}}, "!v must be a finite number"},
      {kSuperelevation, {{"v", 0.0}, {"R", kInf}, {"f", 0.1}}, "!R must be a finite number"},
      {kSuperelevation, {{"v", 10.0}, {"R", 100.0}, {"f", kNaN}}, "!f must be a finite number"},
      {kSimplified, {{"e", kInf}, {"f", kNaN}}, "!e must be a finite number"},
      {kSimplified, {{"e", 0.06}, {"f", kNaN}}, "!f must be a finite number"},
      {kSimplified, {{"e", 0.06}, {"f", 0.1}, {"v", kInf}}, "!v must be a finite number"},
      {kSimplified, {{"e", 0.06}, {"f", 0.1}, {"R", kNaN}}, "!R must be a finite number"},
      {kSideFriction, {{"v", 10.0}, {"R", 100.0}, {"e", kNaN}}, "!e must be a finite number"},
      {kMinRadius, {{"v", 10.0}, {"e", -kInf}, {"f", 0.1}}, "!e must be a finite number"},
      {kSafeSpeed, {{"R", 10.0}, {"e", 0.1}, {"f", kInf}}, "!f must be a finite number"},
      {kFromOffset, {{"R", 0.0}, {"M", kNaN}}, "!M must be a finite number"},
      {kOffset, {{"R", kInf}, {"S", 1.0}}, "!R must be a finite number"},
      {kPassing, {{"v", 25.0}, {"m_diff", 4.0}, {"a", 0.6}, {"t1", 4.0}, {"t2", kNaN}, {"d3", 60.0}},
       "!t2 must be a finite number"},
      {kPassing, {{"v", 25.0}, {"m_diff", kNaN}, {"a", 0.6}, {"t1", 4.0}, {"t2", 10.0}, {"d3", kInf}},
       "!m_diff must be a finite number"},
      {kPassing, {{"v", 25.0}, {"m_diff", 4.0}, {"a", 0.6}, {"t1", 4.0}, {"t2", 10.0}, {"d3", kInf}},
       "!d3 must be a finite number"},
      {kSag, {{"g1", kNaN}, {"g2", kNaN}, {"S", 1.0}}, "!g1 must be a finite number"},
      {kSag, {{"g1", 0.0}, {"g2", 0.1}, {"S", kInf}}, "!S must be a finite number"},
      {kCrestSight, {{"g1", 0.03}, {"g2", kInf}, {"L", 1.0}}, "!g2 must be a finite number"},
      {kCrestSight, {{"g1", 0.03}, {"g2", 0.0}, {"L", kNaN}}, "!L must be a finite number"},
      {kCrestLength, {{"g1", 0.03}, {"g2", 0.0}, {"S", 0.0}, {"h1", kInf}}, "!h1 must be a finite number"},
      {kCrestLength, {{"g1", 0.03}, {"g2", 0.0}, {"S", 10.0}, {"h2", kNaN}}, "!h2 must be a finite number"},
      {kClothoid, {{"R", kNaN}, {"L_s", 0.0}}, "!R must be a finite number"},
      {kClothoid, {{"R", 1.0}, {"L_s", 10.0}, {"s", kInf}}, "!s must be a finite number"},
  };
  // The inputs have no text form in the failure output, so the key and the expected message have
  // to identify the row.
  for (const Direct& c : cases) EXPECT_EQ(dispatch(c.key, c.inputs), c.expected) << c.key;
}

// Takes the first place where the symbol is followed by "=", so a symbol that is also the end of
// an earlier output's name would match there. The conversion stops at the ";" after the number. A
// refusal has no such output: the check fails with the whole answer shown, and the NaN makes later
// comparisons fail as well.
double value_of(const std::string& answer, const std::string& symbol) {
  const size_t at = answer.find(symbol + "=");
  EXPECT_NE(at, std::string::npos) << symbol << " in " << answer;
  return at == std::string::npos ? kNaN : std::strtod(answer.c_str() + at + symbol.size() + 1, nullptr);
}

// Seventeen significant digits are enough to read back the same double, so the request carries
// exactly the number that was drawn and writing it adds no error to the round trip.
std::string text(double x, const char* unit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g %s", x, unit);
  return buf;
}

// Each pair undoes the other: the cleaned result of one, fed to the other,
// gives back the input to about 12 significant digits, in the same regime.
TEST(HighwayGeometry, InversePairs) {
  // A fixed seed repeats the same draws on each run, so a failure can be reproduced. The
  // distribution's algorithm is left to the standard library, so another library may draw other
  // values.
  std::mt19937_64 rng(11);
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // Each round tests two pairs: the horizontal offset first, then the crest curve, which the round
  // may skip.
  for (int i = 0; i < 60; ++i) {
    const double R = u(20, 2000);
    // S is drawn relative to R to stay below half the circumference, pi R: the factor ends at 3.1,
    // just under 3.14159. The lower end keeps M/R at about 1.25e-5 or more. A smaller ratio would
    // lose more digits in 1 - M/R on the way back.
    const double S = u(0.01, 3.1) * R;
    const std::string M = solve(kOffset, {{"R", text(R, "m")}, {"S", text(S, "m")}});
    // Feeds back the printed M, already rounded to about 12 digits, and not a full double. The
    // tolerance of 1e-9 leaves room for that rounding and for the digits lost in 1 - M/R.
    const std::string back = solve(kFromOffset, {{"R", text(R, "m")}, {"M", text(value_of(M, "M"), "m")}});
    // Compares the ratio with 1 so that the tolerance is relative: S runs from well under a metre
    // to several kilometres.
    EXPECT_NEAR(value_of(back, "S") / S, 1.0, 1e-9) << R << " " << S << " " << M << " " << back;

    // The two grade ranges overlap between -0.02 and 0.02, so most draws form a crest but some do
    // not.
    const double g1 = u(-0.02, 0.08), g2 = u(-0.08, 0.02), Sc = u(20, 600);
    // A pair that is no crest would be refused by both procedures and has nothing to invert.
    if (!(g2 < g1)) continue;
    // The unit "1" marks a decimal grade. The heights are left out of both requests, so the two
    // procedures work with the same defaults.
    const Inputs grades = {{"g1", text(g1, "1")}, {"g2", text(g2, "1")}};
    Inputs len = grades;
    len.emplace_back("S", text(Sc, "m"));
    const std::string L = solve(kCrestLength, len);
    // A length of 0 cannot be undone, since many sight distances share it. With d = 0.05 the
    // second regime gives L = 2S - 131.6, so every S up to 65.8 m needs no curve, and going back
    // from L = 0 would give 65.8 whatever S was.
    if (L.find("no curve needed") != std::string::npos) continue;
    Inputs sight = grades;
    // The length takes the place of S in the request: the same grades, now asking for the sight
    // distance that this length provides.
    sight.emplace_back("L", text(value_of(L, "L"), "m"));
    const std::string again = solve(kCrestSight, sight);
    EXPECT_NEAR(value_of(again, "S") / Sc, 1.0, 1e-9) << L << " " << again;
    // The case is the last output of both answers, so the text from "case=" to the end can be
    // compared whole. The numbers alone would not show a regime chosen differently near S = L,
    // because the two formulas meet there.
    EXPECT_EQ(L.substr(L.find("case=")), again.substr(again.find("case="))) << L << " " << again;
  }
}

// ---------------------------------------------------------------------------
// Random requests: each input drawn in SI and written in a unit of its kind.

struct Field {
  // Has to be the input's name in the request. known_reasons also builds its messages from it.
  const char* symbol;
  const char* kind;  // "length", "speed", "acceleration", "time", or "1" for a decimal
  // The differential run draws between these bounds. The wide run also uses them, stretched by one
  // full width on either side.
  double lo, hi;     // in SI
  // The speed and the radius of the simplified formula are both optional, although exactly one is
  // needed. With each left out half the time, half the requests have exactly one and the others
  // meet the check that demands it.
  bool optional = false;
};

// The fields are drawn in the order listed, from one random stream. Adding, removing or reordering
// a field therefore changes the requests that come after it, and with them the counts of solved
// and refused cases.
struct Proc {
  const char* key;
  std::vector<Field> fields;
};

// Ranges that the capabilities are made for, reaching a little beyond so
// that some requests fail their checks.
const std::vector<Proc> kProcs = {
    {kSuperelevation, {{"v", "speed", 0, 60}, {"R", "length", 10, 1000}, {"f", "1", -0.02, 0.4}}},
    {kSimplified,
     {{"e", "1", -0.12, 0.22}, {"f", "1", 0, 0.55}, {"v", "speed", 1, 60, true}, {"R", "length", 10, 2000, true}}},
    {kSideFriction, {{"v", "speed", 1, 60}, {"R", "length", 10, 1000}, {"e", "1", -0.3, 0.3}}},
    {kMinRadius, {{"v", "speed", 1, 60}, {"e", "1", -0.2, 0.2}, {"f", "1", 0, 0.4}}},
    {kSafeSpeed, {{"R", "length", 10, 2000}, {"e", "1", -0.2, 0.2}, {"f", "1", 0, 0.4}}},
    {kFromOffset, {{"R", "length", 10, 1000}, {"M", "length", 0.1, 200}}},
    {kOffset, {{"R", "length", 10, 1000}, {"S", "length", 1, 2000}}},
    {kPassing,
     {{"v", "speed", 5, 40},
      {"m_diff", "speed", -1, 15},
      {"a", "acceleration", 0.1, 2},
      {"t1", "time", 0.5, 8},
      {"t2", "time", 5, 15},
      {"d3", "length", -5, 100}}},
    {kSag, {{"g1", "1", -0.08, 0.08}, {"g2", "1", -0.08, 0.08}, {"S", "length", 10, 2100}}},
    {kCrestSight,
     {{"g1", "1", -0.08, 0.08},
      {"g2", "1", -0.08, 0.08},
      {"L", "length", 0, 800},
      {"h1", "length", 0.5, 2.5, true},
      {"h2", "length", 0.1, 1.5, true}}},
    {kCrestLength,
     {{"g1", "1", -0.08, 0.08},
      {"g2", "1", -0.08, 0.08},
      {"S", "length", 10, 800},
      {"h1", "length", 0.5, 2.5, true},
      {"h2", "length", 0.1, 1.5, true}}},
    {kClothoid, {{"R", "length", 20, 2000}, {"L_s", "length", 10, 300}, {"s", "length", 1, 300, true}}},
};

// One request of `p`: each input's SI value from `si`, written in a unit of
// its kind; an optional input is left out half the time.
template <class Si>
compute_oracle::Case draw_case(const Proc& p, compute_oracle::Draw& draw, Si si) {
  // Starts with no inputs, since the loop may leave out optional ones; a procedure then sees them
  // as absent and not as zero.
  compute_oracle::Case c{p.key, {}};
  for (const Field& f : p.fields) {
    // The chance is drawn only for optional fields, so a required input takes nothing from the
    // stream for it.
    if (f.optional && draw.one_in(2)) continue;
    // The value comes from the caller's function, so the same code serves the ordinary ranges and
    // the wide ones. The kind decides which units may be written.
    c.inputs.emplace_back(f.symbol, draw.quantity(si(f), f.kind));
  }
  return c;
}

// python3 transcription of the twelve procedures (the kit's prelude gives
// clean, g and the checks).
const char* const kTranscription = R"PY(
def snap(x, scale):
    return 0.0 if abs(x) <= 1e-12 * abs(scale) else x
def superelevation(e):
    fin({'e': e})
    req(-1 < e and e < 1, 'the superelevation rate must lie between -1 and 1 (a decimal or a percentage)')
def height(h1, h2):
    try:
        return (math.sqrt(h1) + math.sqrt(h2)) ** 2
    except OverflowError:
        raise ValueError('h1 and h2 are too large to compute with; give smaller heights')
def se_required(v, R, f):
    pos({'v': v, 'R': R}); fin({'f': f})
    req(0 <= f, 'the side friction factor must not be negative'); frictions({'f': f})
    X = (v * v) / (g * R)
    e = (X - f) / (1 + X * f)
    req(-1 < e and e < 1, 'the required superelevation is outside -1 .. 1')
    return [clean(snap(e, 1.0)), clean(snap(100 * e, 100.0))]
def simplified(e, f, v=None, R=None):
    fin({'e': e, 'f': f})
    req(-0.1 <= e and e <= 0.2, 'the superelevation must lie between -10% and 20%')
    req(0 < f and f <= 0.5, 'the side friction factor must lie in (0, 0.5]')
    req(0 < e + f, 'e + f must be positive')
    req(not ((v is None) == (R is None)), 'give the speed or the radius (one of them)')
    if v is not None:
        pos({'v': v}); R = (v * v) / (g * (e + f))
    else:
        pos({'R': R}); v = math.sqrt((g * R) * (e + f))
    return [clean(R), clean(v), clean(v * 3.6)]
def side_friction(v, R, e):
    pos({'v': v, 'R': R}); superelevation(e)
    X = (v * v) / (g * R)
    req(1 + X * e != 0, '1 + e v^2/(gR) is 0 for these v, R and e, so no side friction is defined; change v, R or e')
    return [clean(snap((X - e) / (1 + X * e), 1.0))]
def balance(e, f):
    req(e * f < 1, 'e f >= 1: friction and superelevation never limit the speed')
    req(0 < e + f, 'e + f must be positive')
def min_radius(v, e, f):
    pos({'v': v, 'f': f}); frictions({'f': f}); superelevation(e); balance(e, f)
    return [clean(((v * v) * (1 - e * f)) / (g * (e + f)))]
def safe_speed(R, e, f):
    pos({'R': R, 'f': f}); frictions({'f': f}); superelevation(e); balance(e, f)
    v = math.sqrt(((g * R) * (e + f)) / (1 - e * f))
    return [clean(v), clean(v * 3.6)]
def from_offset(R, M):
    pos({'R': R, 'M': M})
    req(M < R, 'the offset must be less than the radius')
    return [clean((2 * R) * math.acos(1 - M / R))]
def offset(R, S):
    pos({'R': R, 'S': S})
    req(S < math.pi * R, 'the sight distance must be shorter than half the circumference')
    return [clean((2 * R) * math.sin(S / (4 * R)) ** 2)]
def passing(v, m_diff, a, t1, t2, d3):
    pos({'v': v, 'a': a, 't1': t1, 't2': t2}); fin({'m_diff': m_diff, 'd3': d3})
    req(0 < m_diff and m_diff < v, 'the speed difference must be positive and below the passing speed')
    req(0 <= d3, 'the clearance distance must be zero or positive')
    d1 = t1 * ((v - m_diff) + (a * t1) / 2)
    d2 = v * t2
    d4 = (2 * d2) / 3
    return [clean(((d1 + d2) + d3) + d4), clean(d1), clean(d2), clean(d3), clean(d4)]
def sag(g1, g2, S):
    fin({'g1': g1, 'g2': g2}); grades({'g1': g1, 'g2': g2}); pos({'S': S})
    A = (g2 - g1) * 100.0
    req(0 < A, 'a sag curve needs g2 > g1 (the grade increases)')
    req(S <= 2000, 'the sight distance must be at most 2000 m')
    L = ((A * S) * S) / (120 + 3.5 * S)
    case = 'S < L'
    if not S <= L:
        L = max(0.0, 2 * S - (120 + 3.5 * S) / A)
        case = 'no curve needed' if L <= 0 else 'S > L'
    return [clean(L), clean(A), clean(L / A), case]
def crest_sd(g1, g2, L, h1=1.08, h2=0.6):
    fin({'g1': g1, 'g2': g2}); grades({'g1': g1, 'g2': g2}); nonneg({'L': L}); pos({'h1': h1, 'h2': h2})
    d = g1 - g2
    req(0 < d, 'a crest curve needs g1 > g2')
    H = height(h1, h2)
    S = math.sqrt(((2 * H) * L) / d)
    if 0 < L and S <= L:
        return [clean(S), 'S < L']
    return [clean(L / 2 + H / d), 'S > L']
def crest_len(g1, g2, S, h1=1.08, h2=0.6):
    fin({'g1': g1, 'g2': g2}); grades({'g1': g1, 'g2': g2}); pos({'S': S, 'h1': h1, 'h2': h2})
    d = g1 - g2
    req(0 < d, 'a crest curve needs g1 > g2')
    H = height(h1, h2)
    L1 = ((d * S) * S) / (2 * H)
    if S <= L1:
        return [clean(L1), 'S < L']
    L2 = (2 * S) - ((2 * H) / d)
    if L2 <= 0:
        return [0.0, 'no curve needed']
    return [clean(L2), 'S > L']
def clothoid(R, L_s, s=None):
    pos({'R': R, 'L_s': L_s})
    if s is None: s = L_s
    pos({'s': s})
    req(s <= L_s * (1 + 1e-12), 'the station must lie on the spiral (s <= L_s)')
    req(2 * (R * L_s) != 0, 'R and L_s are too small to compute with; give larger lengths')
    th = (s * s) / (2 * (R * L_s))
    req(th <= math.pi / 2, 'the tangent angle exceeds 90 degrees (spiral too long for this radius)')
    Sx = 0.0; Sy = 0.0
    for k in range(60):
        tx = ((-1) ** k * th ** (2 * k)) / ((4 * k + 1) * math.factorial(2 * k))
        ty = ((-1) ** k * th ** (2 * k + 1)) / ((4 * k + 3) * math.factorial(2 * k + 1))
        Sx += tx; Sy += ty
        if abs(tx) < 1e-18 and abs(ty) < 1e-18: break
    return [clean(s * Sx), clean(s * Sy), clean(math.degrees(th))]
PROCS = {
  'transport_superelevation_required': se_required,
  'transport_simplified_curve_formula': simplified,
  'transport_side_friction_demand': side_friction,
  'transport_minimum_curve_radius': min_radius,
  'transport_curve_safe_speed': safe_speed,
  'transport_sight_distance_from_offset': from_offset,
  'transport_horizontal_sight_offset': offset,
  'transport_passing_sight_distance': passing,
  'transport_sag_curve_headlight': sag,
  'transport_crest_curve_sight_distance': crest_sd,
  'transport_crest_curve_length': crest_len,
  'transport_clothoid_coordinates': clothoid,
}
)PY";

// The same doubles as the transcription (a tolerance of 0), the SI values
// being those the response reports.
TEST(HighwayGeometry, AgreeWithPythonTranscription) {
  // A fixed seed, so the counts checked at the end are those of a known set of requests.
  compute_oracle::Draw draw(2024);
  std::vector<compute_oracle::Case> cases;
  // 150 rounds over the twelve procedures make 1800 requests. They are collected first and handed
  // over together in one call.
  for (int i = 0; i < 150; ++i) {
    for (const Proc& p : kProcs) {
      // Uniform within the listed bounds. Because those reach a little past what is accepted, as
      // with f from -0.02 or a sag sight distance up to 2100 m, refusals are compared as well as
      // solutions.
      cases.push_back(draw_case(p, draw, [&](const Field& f) { return draw.uniform(f.lo, f.hi); }));
    }
  }
  // With a tolerance of 0 the order of the operations counts: (A * S) * S and A * (S * S) can
  // differ in the last bit. The brackets in the transcription fix that order, so regrouping a
  // formula on one side means regrouping it on the other.
  const compute_oracle::Tally tally = compute_oracle::expect_agrees_with_python(kTranscription, cases, 0.0);
  // Both roads are well travelled.
  EXPECT_GT(tally.solved, 900);
  // Guards the comparison itself. If a change to the ranges or to a check made nearly all requests
  // fail, or nearly none, the two sides could still agree while one kind of answer went almost
  // untested.
  EXPECT_GT(tally.refused, 300);
}

// A grade or friction refused as a number typed in percent, with the value
// it was given.
const std::regex kTypedInPercent(
    R"(!(g1|g2|f) = \S+ (is a \S+ % grade|is more friction than a tyre has on any road \(at most 1\.5\)): )"
    R"(write \S+ % or \S+)");

// Every message the twelve procedures can give, with the names they check.
std::set<std::string> known_reasons() {
  // These texts are fixed, so whole answers can be looked up. The messages that quote the typed
  // value differ from request to request and are matched by kTypedInPercent instead. A new message
  // in a procedure has to be added here, or the wide run reports it as unknown.
  std::set<std::string> r = {
      kRateRange,
      kEPlusF,
      kNeverLimits,
      kOneOf,
      kCrestGrades,
      kNoFriction,
      kHeightsTooLarge,
      kLengthsTooSmall,
      "!the side friction factor must not be negative",
      "!the required superelevation is outside -1 .. 1",
      "!the superelevation must lie between -10% and 20%",
      "!the side friction factor must lie in (0, 0.5]",
      "!the offset must be less than the radius",
      "!the sight distance must be shorter than half the circumference",
      "!the speed difference must be positive and below the passing speed",
      "!the clearance distance must be zero or positive",
      "!a sag curve needs g2 > g1 (the grade increases)",
      "!the sight distance must be at most 2000 m",
      "!the station must lie on the spiral (s <= L_s)",
      "!the tangent angle exceeds 90 degrees (spiral too long for this radius)",
  };
  // Adds both sign messages for each input name, including pairs that no procedure gives, so the
  // set is somewhat wider than what can occur. No "must be a finite number" is added: the wide run
  // sends finite inputs, and such an answer should fail it.
  for (const Proc& p : kProcs) {
    for (const Field& f : p.fields) {
      r.insert("!" + std::string(f.symbol) + " must be positive");
      r.insert("!" + std::string(f.symbol) + " must not be negative");
    }
  }
  return r;
}

// Inputs of any sign and of magnitudes far beyond the ranges above: each
// answer is a solution with finite values or one of the procedures' own
// messages, never an internal error.
TEST(HighwayGeometry, WideRandomInputsNeverFailInternally) {
  // Built once before the loops, as it is the same for all requests.
  const std::set<std::string> reasons = known_reasons();
  compute_oracle::Draw draw(99);
  // Ignores the field on purpose: a grade may come out as 1e7 and a radius as 1e-5, which takes
  // the checks and formulas far from sensible roads.
  auto wide = [&](const Field&) {
    // An exact 0 is practically never drawn from a continuous range, yet it is the value that
    // divisions and sign checks turn on, so it gets a tenth of the draws.
    if (draw.one_in(10)) return 0.0;
    // Drawing the exponent gives each power of ten from 1e-6 to 1e8 the same share. A uniform draw
    // up to 1e8 would almost never give a value below 1.
    const double magnitude = std::pow(10.0, draw.uniform(-6, 8));
    // With the zeros taken out first, about 30 % of the values are negative and 60 % positive, so
    // a fair share of requests still gets past the sign checks and into the formulas.
    return draw.one_in(3) ? -magnitude : magnitude;
  };
  // Widens the range by its own width on both sides: a radius from 10 to 1000 becomes one from
  // -980 to 1990. Many of these requests pass the checks that the wide draws fail, so the formulas
  // are also tried just outside their usual inputs.
  auto near_range = [&](const Field& f) { return draw.uniform(2 * f.lo - f.hi, 2 * f.hi - f.lo); };
  // 200 rounds over the twelve procedures, with even rounds drawn wide and odd ones near the
  // range, give 1200 requests of each sort.
  for (int i = 0; i < 200; ++i) {
    for (const Proc& p : kProcs) {
      const compute_oracle::Case c = i % 2 == 0 ? draw_case(p, draw, wide) : draw_case(p, draw, near_range);
      // No expected value is computed here; only the form of the answer is judged.
      const std::string answer =
          compute_oracle::brief(c.key, engine::compute_json(compute_oracle::request_text(c.key, c.inputs)));
      // Holds the full request with its answer, enough to repeat a failing case by hand.
      const std::string shown = compute_oracle::request_text(c.key, c.inputs) + "\n  " + answer;
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // leading "!" and not for one further on.
      if (answer.rfind("!", 0) == 0) {
        // Both ways demand the whole text: a known message with something added to it does not
        // count as known.
        EXPECT_TRUE(reasons.count(answer) || std::regex_match(answer, kTypedInPercent)) << shown;
      } else {
        // Solved: every number is written (no null for an infinity or NaN).
        EXPECT_EQ(answer.find("null"), std::string::npos) << shown;
        // An empty answer, or a text with no output in it, would pass the check for null, so at
        // least one output has to be there too.
        EXPECT_NE(answer.find('='), std::string::npos) << shown;
      }
    }
  }
}

}  // namespace
