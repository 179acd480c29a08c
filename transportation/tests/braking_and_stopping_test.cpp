// The braking and stopping procedures through the dispatcher: the worked
// values, every message and the order of the checks, and a differential run
// against a python3 transcription of the formulas over random inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/budget.h"
#include "json/json.h"
#include "procedures/braking_and_stopping.h"
#include "procedures/dispatch.h"
#include "runtime/text.h"
#include "test-support/python_oracle.h"

namespace {

using model::NativeOutcome;
using model::ProcedureInputs;

// Each case sends one of five procedures through procedures::dispatch, and describe turns the
// outcome into one string, so that values, messages and their order are compared together. Tables
// hold the hand-picked cases, while the last test runs 1500 random input sets through the same
// dispatcher and through the python script. The work budget is shared by the tests: its count
// keeps running, so it is read as a difference, and a changed limit has to be put back. Infinity
// and NaN serve as inputs that a finiteness check must refuse.
const double kInf = std::numeric_limits<double>::infinity();
// Also stands in for an output that does not convert to a double in the comparison with python.
// NaN equals nothing, so such an output makes the comparison fail.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// "sym=json;..." for Outputs, "!message" for Invalid, "<not handled>".
std::string describe(const NativeOutcome& out) {
  // The outputs are written in the order the procedure lists them, so an expected string fixes
  // that order as well as the values.
  if (const auto* o = out.outputs()) {
    std::string s;
    for (const auto& [sym, value] : o->outputs) s += sym + "=" + json::write(value) + ";";
    return s;
  }
  // The leading "!" keeps a message apart from outputs, and the python script prints the same
  // mark, so a refused run can be compared with its line directly.
  if (const auto* inv = out.invalid()) return "!" + inv->message;
  return "<not handled>";
}

// One row of a table. An input left out of the list is not passed at all, which is how the rows
// exercise the default grade of 0 and the choice between f and a.
struct Case {
  const char* key;
  ProcedureInputs inputs;
  std::string expected;
};

// Uses EXPECT, so one wrong row does not hide the rows after it. The failure text gives only the
// names of the inputs, enough to tell which optional ones were supplied.
void run_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string inputs;
    for (const auto& [k, v] : c.inputs) inputs += k + " ";
    EXPECT_EQ(describe(procedures::dispatch(c.key, c.inputs)), c.expected) << c.key << " with " << inputs;
  }
}

const char* const kBraking = "transport_braking_distance";
const char* const kSsd = "transport_stopping_sight_distance";
const char* const kReduction = "transport_speed_reduction_distance";
const char* const kSkid = "transport_skid_speed";
const char* const kImpact = "transport_impact_speed";

// These texts carry the "!" that describe adds, so they can stand as the expected string of a row.
const std::string kNotFAndA = "!give either the friction coefficient f or the deceleration a (not both)";
const std::string kGiveFOrA = "!give the friction coefficient f or the deceleration a";
// Speaks of f + G even when the deceleration was given as a, because the stopping sight distance
// uses one text for both forms.
const std::string kTooSteep = "!the grade is too steep: the vehicle cannot stop (f + G must be positive)";

// The first row is v²/(2a) = 771.605/6.8 = 113.471 and v/a = 8.170. Finiteness is checked for all
// inputs before any sign, so v = -1 with an infinite a reports a. Negative zero counts as not
// positive. With v = 1e200 and a = 1e-200 both results overflow to infinity, which is written as
// null and not as a message.
TEST(BrakingDistance, WorkedValuesAndMessages) {
  run_table({
      {kBraking, {{"v", 27.77777777777778}, {"a", 3.4}}, "d=113.471314452;t=8.16993464052;"},
      {kBraking, {{"v", 27.7778}, {"a", 3.4}}, "d=113.471496006;t=8.16994117647;"},
      {kBraking, {{"v", 0.0}, {"a", 3.4}}, "!v must be positive"},
      {kBraking, {{"v", 10.0}, {"a", -0.0}}, "!a must be positive"},
      {kBraking, {{"v", -1.0}, {"a", kInf}}, "!a must be a finite number"},
      {kBraking, {{"v", kNaN}, {"a", 3.4}}, "!v must be a finite number"},
      {kBraking, {{"v", 1e200}, {"a", 1e-200}}, "d=null;t=null;"},
  });
}

TEST(StoppingSightDistance, WorkedValuesAndMessages) {
  // The limits themselves are allowed: f = 1.5 with G = -0.3 still gives a distance. A reaction
  // time of zero is valid too and leaves the braking distance alone.
  run_table({
      {kSsd, {{"v", 27.77777777777778}, {"t_r", 2.5}, {"a", 3.4}},
       "SSD=182.915758896;d_r=69.4444444444;d_b=113.471314452;"},
      {kSsd, {{"v", 22.22222222222222}, {"t_r", 2.5}, {"f", 0.35}, {"G", -0.03}},
       "SSD=134.210493198;d_r=55.5555555556;d_b=78.6549376424;"},
      {kSsd, {{"v", 20.0}, {"t_r", 0.0}, {"f", 0.5}}, "SSD=40.7747196738;d_r=0.0;d_b=40.7747196738;"},
      {kSsd, {{"v", 30.0}, {"t_r", 1.5}, {"a", 3.0}, {"G", 0.05}},
       "SSD=173.921357972;d_r=45.0;d_b=128.921357972;"},
      // Exactly one of f and a.
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"f", 0.35}, {"a", 3.4}}, kNotFAndA},
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}}, kGiveFOrA},
      // A grade or a friction typed in percent without its sign.
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"f", 0.35}, {"G", 3.0}}, "!G = 3 is a 300 % grade: write 3 % or 0.03"},
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"f", 35.0}},
       "!f = 35 is more friction than a tyre has on any road (at most 1.5): write 35 % or 0.35"},
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"f", 1.5}, {"G", -0.3}}, "SSD=66.9894665308;d_r=50.0;d_b=16.9894665308;"},
      // One message for both forms of the deceleration.
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"f", 0.25}, {"G", -0.3}}, kTooSteep},
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"a", 2.9}, {"G", -0.3}}, kTooSteep},
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"f", 0.3}, {"G", -0.3}}, kTooSteep},
      // Check order: v, t_r, G, the choice, then the chosen one.
      {kSsd, {{"v", 0.0}, {"t_r", -1.0}, {"G", kNaN}}, "!v must be positive"},
      {kSsd, {{"v", 20.0}, {"t_r", -1.0}, {"f", 0.0}}, "!t_r must not be negative"},
      {kSsd, {{"v", 20.0}, {"t_r", 1.0}, {"G", kInf}}, "!G must be a finite number"},
      {kSsd, {{"v", 20.0}, {"t_r", 1.0}, {"f", 0.0}}, "!f must be positive"},
      {kSsd, {{"v", 20.0}, {"t_r", 1.0}, {"a", -3.0}}, "!a must be positive"},
      {kSsd, {{"v", 20.0}, {"t_r", 1.0}, {"f", kNaN}}, "!f must be a finite number"},
      {kSsd, {{"v", 20.0}, {"t_r", kInf}, {"f", 0.5}}, "!t_r must be a finite number"},
  });
}

// The first row has a deceleration of 9.81 × 0.43 = 4.2183, so d = (625 - 123.457)/8.4366 =
// 59.448. A final speed of zero is a full stop and is allowed, but one equal to the initial speed
// is not. The rows with two faults pin the order: v1 and f are both tested for finiteness before
// either sign, and G is tested before the two speeds are compared.
TEST(SpeedReductionDistance, WorkedValuesAndMessages) {
  run_table({
      {kReduction, {{"v1", 25.0}, {"v2", 11.11111111111111}, {"f", 0.4}, {"G", 0.03}},
       "d=59.4484993809;t=3.2925322734;"},
      {kReduction, {{"v1", 25.0}, {"v2", 0.0}, {"f", 0.4}}, "d=79.6381243629;t=6.37104994903;"},
      {kReduction, {{"v1", 25.0}, {"v2", 25.0}, {"f", 0.4}}, "!the final speed must be below the initial speed"},
      {kReduction, {{"v1", 25.0}, {"v2", 30.0}, {"f", 0.4}}, "!the final speed must be below the initial speed"},
      {kReduction, {{"v1", 25.0}, {"v2", 10.0}, {"f", 0.25}, {"G", -0.3}}, "!f + G must be positive"},
      {kReduction, {{"v1", 25.0}, {"v2", -1.0}, {"f", 0.4}}, "!v2 must not be negative"},
      {kReduction, {{"v1", 0.0}, {"v2", 0.0}, {"f", 0.0}}, "!v1 must be positive"},
      {kReduction, {{"v1", 25.0}, {"v2", 0.0}, {"f", 0.0}}, "!f must be positive"},
      {kReduction, {{"v1", -1.0}, {"v2", 0.0}, {"f", kNaN}}, "!f must be a finite number"},
      {kReduction, {{"v1", 25.0}, {"v2", 30.0}, {"f", 0.4}, {"G", kNaN}}, "!G must be a finite number"},
  });
}

// The speed is the square root of 2 × 9.81 × (f + G) × d: for f = 0.6 and d = 30 that is the root
// of 353.16, or 18.793 m/s. A sum f + G of exactly zero is refused like a negative one.
TEST(SkidSpeed, WorkedValuesAndMessages) {
  run_table({
      {kSkid, {{"d", 30.0}, {"f", 0.6}}, "v=18.792551716;v_kmh=67.6531861777;"},
      {kSkid, {{"d", 30.0}, {"f", 0.6}, {"G", 0.05}}, "v=19.5599079752;v_kmh=70.4156687109;"},
      {kSkid, {{"d", 30.0}, {"f", 0.2}, {"G", -0.3}}, "!f + G must be positive"},
      {kSkid, {{"d", 30.0}, {"f", 0.3}, {"G", -0.3}}, "!f + G must be positive"},
      {kSkid, {{"d", 0.0}, {"f", 0.5}}, "!d must be positive"},
      {kSkid, {{"d", 30.0}, {"f", -0.5}}, "!f must be positive"},
      {kSkid, {{"d", 30.0}, {"f", 0.5}, {"G", -kInf}}, "!G must be a finite number"},
  });
}

// For v = 25 and f = 0.6 the deceleration is 5.886, so the reaction takes 25 m, braking 53.092 m
// and stopping 78.092 m. At D = 60, 35 m are left for braking: 625 - 11.772 × 35 = 212.98, whose
// root is 14.594. D equal to the reaction distance keeps the full speed, and D = 80 lies beyond
// the stopping distance, so the speed is zero.
TEST(ImpactSpeed, WorkedValuesAndMessages) {
  run_table({
      // Braking already, not stopped in time.
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", 1.0}, {"f", 0.6}},
       "v_impact=14.5938343145;v_impact_kmh=52.5378035323;d_stop=78.0920829086;"},
      // The obstacle reached during the reaction (D equal to d_r).
      {kImpact, {{"v", 25.0}, {"D", 25.0}, {"t_r", 1.0}, {"f", 0.6}},
       "v_impact=25.0;v_impact_kmh=90.0;d_stop=78.0920829086;"},
      // Stopped before it.
      {kImpact, {{"v", 25.0}, {"D", 80.0}, {"t_r", 1.0}, {"f", 0.6}},
       "v_impact=0.0;v_impact_kmh=0.0;d_stop=78.0920829086;"},
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", 0.0}, {"f", 0.6}},
       "v_impact=0.0;v_impact_kmh=0.0;d_stop=53.0920829086;"},
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", -1.0}, {"f", 0.6}}, "!t_r must not be negative"},
      // f is among the first checks here, before the reaction time.
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", -1.0}, {"f", 0.0}}, "!f must be positive"},
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", 1.0}, {"f", 0.2}, {"G", -0.3}}, "!f + G must be positive"},
      {kImpact, {{"v", 25.0}, {"D", 0.0}, {"t_r", 1.0}, {"f", 0.6}}, "!D must be positive"},
      {kImpact, {{"v", 25.0}, {"D", -1.0}, {"t_r", 1.0}, {"f", kInf}}, "!f must be a finite number"},
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", 1.0}, {"f", 0.6}, {"G", kNaN}}, "!G must be a finite number"},
  });
}

// The stopping distance exactly at D: the second test (d_stop <= D) says
// stopped, whatever rounding the third branch would see.
TEST(ImpactSpeed, StoppingExactlyAtTheObstacle) {
  // The braking distance as the procedure computes it, taken as D.
  const double d_b = (20.0 * 20.0) / (2 * (9.81 * 0.5));
  // With no reaction time and no grade the stopping distance is the braking distance alone, so it
  // equals D bit for bit.
  NativeOutcome out = procedures::dispatch(kImpact, {{"v", 20.0}, {"D", d_b}, {"t_r", 0.0}, {"f", 0.5}});
  // The first 30 characters are the two speeds. The stopping distance after them is left out,
  // since only the choice of branch matters here.
  EXPECT_EQ(describe(out).substr(0, 30), "v_impact=0.0;v_impact_kmh=0.0;");
}

// Calls the procedures directly, since both cases concern the error result itself rather than the
// outcome the dispatcher makes of it.
TEST(BrakingProcedures, RuntimeErrorsArePassedOn) {
  // A procedure called directly with a Str where the dispatcher would pass
  // a Float: its check reports it as the user's mistake.
  py::PyResult<py::Value> r = procedures::transport_skid_speed(py::Value::from_str("30"), py::Value::from_float(0.6),
                                                               py::Value::from_float(0.0));
  // Asserted, not expected, because the next line reads the error and must not run without one.
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().message, "d must be a finite number");
  // The work limit mid-computation is an internal failure.
  const uint64_t saved = py::WorkBudget::limit();
  // The limit is set relative to the running count, which already holds the work of earlier calls.
  // Six more operations are well short of the 24 that the same values take through the dispatcher
  // in OperationCounts.
  py::WorkBudget::set_limit(py::WorkBudget::count() + 6);
  py::PyResult<py::Value> limited = procedures::transport_impact_speed(
      py::Value::from_float(25.0), py::Value::from_float(60.0), py::Value::from_float(1.0),
      py::Value::from_float(0.6), py::Value::from_float(0.0));
  // The limit is restored and the exhausted state cleared before the assertion, because a failed
  // ASSERT_TRUE returns at once and would leave the tight budget to later tests.
  py::WorkBudget::set_limit(saved);
  py::WorkBudget::clear_exhausted();
  ASSERT_TRUE(limited.is_error());
  // The debug form shows the kind of error as well as its text, which sets this failure apart from
  // a message about the user's input.
  EXPECT_EQ(limited.error().debug(), "Unsupported(\"work limit\")");
}

// The operations each run charges to the budget: the formulas keep the
// reference arithmetic step for step, so a rewrite that adds, drops or
// reorders a step shows here. Checks charge their comparisons too.
TEST(BrakingProcedures, OperationCounts) {
  struct Counted {
    const char* key;
    ProcedureInputs inputs;
    uint64_t work;
  };
  // A refused run pays only for the steps before its refusal: braking with a = -1 costs 2, the
  // comparisons of v and a with zero. The impact speed has a row for each of its three branches,
  // at 24, 17 and 16, so a change in the branch order shows too. Both forms of the stopping sight
  // distance cost 14.
  const std::vector<Counted> cases = {
      {kBraking, {{"v", 27.77777777777778}, {"a", 3.4}}, 8},
      {kBraking, {{"v", 10.0}, {"a", -1.0}}, 2},
      {kSsd, {{"v", 27.77777777777778}, {"t_r", 2.5}, {"a", 3.4}}, 14},
      {kSsd, {{"v", 22.22222222222222}, {"t_r", 2.5}, {"f", 0.35}, {"G", -0.03}}, 14},
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}, {"f", 0.25}, {"G", -0.3}}, 6},
      {kSsd, {{"v", 20.0}, {"t_r", 2.5}}, 2},
      {kReduction, {{"v1", 25.0}, {"v2", 11.11111111111111}, {"f", 0.4}, {"G", 0.03}}, 16},
      {kReduction, {{"v1", 25.0}, {"v2", 25.0}, {"f", 0.4}}, 4},
      {kReduction, {{"v1", 25.0}, {"v2", 10.0}, {"f", 0.25}, {"G", -0.3}}, 7},
      {kSkid, {{"d", 30.0}, {"f", 0.6}}, 11},
      {kSkid, {{"d", 30.0}, {"f", 0.2}, {"G", -0.3}}, 4},
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", 1.0}, {"f", 0.6}}, 24},
      {kImpact, {{"v", 25.0}, {"D", 25.0}, {"t_r", 1.0}, {"f", 0.6}}, 17},
      {kImpact, {{"v", 25.0}, {"D", 80.0}, {"t_r", 1.0}, {"f", 0.6}}, 16},
      {kImpact, {{"v", 25.0}, {"D", 60.0}, {"t_r", 1.0}, {"f", 0.2}, {"G", -0.3}}, 7},
  };
  for (const Counted& c : cases) {
    // The count is never reset here, so each row takes the difference around its own call.
    const uint64_t before = py::WorkBudget::count();
    NativeOutcome out = procedures::dispatch(c.key, c.inputs);
    EXPECT_EQ(py::WorkBudget::count() - before, c.work) << c.key << " " << describe(out);
  }
}

// python3 transcription of the five procedures, reading "key name=value ..."
// lines (values as float.hex) and printing the outputs as hex or the message.
const char* const kOracle = R"PY(
import math, sys
def c(x):
    x = float(x)
    if x == 0: return 0.0
    if not math.isfinite(x): return x
    return float(format(x, '.12g')) + 0.0
g = 9.81
def fin(d):
    for k, v in d.items():
        if not math.isfinite(v): raise ValueError(k + ' must be a finite number')
def pos(d):
    fin(d)
    for k, v in d.items():
        if v <= 0: raise ValueError(k + ' must be positive')
def nonneg(d):
    fin(d)
    for k, v in d.items():
        if v < 0: raise ValueError(k + ' must not be negative')
def req(c_, m):
    if not c_: raise ValueError(m)
def percent(d, limit, both, what):
    for k, v in d.items():
        if math.isfinite(v) and (abs(v) if both else v) > limit:
            raise ValueError('%s = %.12g %s: write %.12g %% or %.12g' % (k, v, what.replace('{}', '%.12g' % (100 * v)), v, v / 100))
def grades(d): percent(d, 0.3, True, 'is a {} % grade')
def frictions(d): percent(d, 1.5, False, 'is more friction than a tyre has on any road (at most 1.5)')
def braking(v, a):
    pos({'v': v, 'a': a})
    return [c((v * v) / (2 * a)), c(v / a)]
def ssd(v, t_r, f, a, G):
    pos({'v': v}); nonneg({'t_r': t_r}); fin({'G': G}); grades({'G': G})
    req(f is not None or a is not None, 'give the friction coefficient f or the deceleration a')
    req(f is None or a is None, 'give either the friction coefficient f or the deceleration a (not both)')
    if f is not None:
        pos({'f': f}); frictions({'f': f}); dec = g * (f + G)
    else:
        pos({'a': a}); dec = a + (9.81 * G)
    req(0 < dec, 'the grade is too steep: the vehicle cannot stop (f + G must be positive)')
    d_r = v * t_r; d_b = (v * v) / (2 * dec)
    return [c(d_r + d_b), c(d_r), c(d_b)]
def reduction(v1, v2, f, G):
    pos({'v1': v1, 'f': f}); frictions({'f': f}); nonneg({'v2': v2}); fin({'G': G}); grades({'G': G})
    req(v2 < v1, 'the final speed must be below the initial speed')
    dec = 9.81 * (f + G); req(0 < dec, 'f + G must be positive')
    return [c(((v1 * v1) - (v2 * v2)) / (2 * dec)), c((v1 - v2) / dec)]
def skid(d, f, G):
    pos({'d': d, 'f': f}); frictions({'f': f}); fin({'G': G}); grades({'G': G})
    req(0 < f + G, 'f + G must be positive')
    v = math.sqrt(((2 * g) * (f + G)) * d)
    return [c(v), c(v * 3.6)]
def impact(v, D, t_r, f, G):
    pos({'v': v, 'D': D, 'f': f}); frictions({'f': f}); nonneg({'t_r': t_r}); fin({'G': G}); grades({'G': G})
    dec = 9.81 * (f + G); req(0 < dec, 'f + G must be positive')
    d_r = v * t_r; d_b = (v * v) / (2 * dec); d_stop = d_r + d_b
    if D <= d_r: vi = v
    elif d_stop <= D: vi = 0.0
    else: vi = math.sqrt(max(0.0, (v * v) - ((2 * dec) * (D - d_r))))
    return [c(vi), c(vi * 3.6), c(d_stop)]
procs = {'transport_braking_distance': (braking, ['v', 'a']),
         'transport_stopping_sight_distance': (ssd, ['v', 't_r', 'f', 'a', 'G']),
         'transport_speed_reduction_distance': (reduction, ['v1', 'v2', 'f', 'G']),
         'transport_skid_speed': (skid, ['d', 'f', 'G']),
         'transport_impact_speed': (impact, ['v', 'D', 't_r', 'f', 'G'])}
defaults = {'G': 0.0}
for line in open(sys.argv[1]):
    parts = line.split()
    fn, names = procs[parts[0]]
    given = dict(p.split('=') for p in parts[1:])
    args = [float.fromhex(given[n]) if n in given else defaults.get(n) for n in names]
    try:
        print(' '.join(x.hex() for x in fn(*args)))
    except ValueError as e:
        print('!' + str(e))
)PY";

// Hexadecimal floating point carries every bit of the double, so python starts from exactly the
// same inputs and no difference can come from decimal conversion.
std::string hex(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

// Compares the dispatcher with the python script on 300 rounds of one run for each procedure. The
// values and the messages must both agree, so the ranges deliberately cross the limits of the
// checks.
TEST(BrakingProcedures, AgreeWithPythonTranscription) {
  // The fixed seed makes a failing line repeatable. All draws come from this one generator, so
  // adding or removing a draw changes every input after it.
  std::mt19937_64 rng(7);
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  struct Run {
    std::string key;
    ProcedureInputs inputs;
  };
  std::vector<Run> runs;
  for (int i = 0; i < 300; ++i) {
    // Grades reach far enough below zero to make some runs fail their checks.
    const double G = u(-0.8, 0.3);
    // Two rounds in three pass the drawn grade; the others leave G out, so that the default on
    // both sides is compared as well. G is drawn either way.
    const bool with_grade = i % 3 != 0;
    auto add_grade = [&](ProcedureInputs& in) {
      if (with_grade) in.emplace("G", G);
    };
    ProcedureInputs b{{"v", u(-1, 60)}, {"a", u(-0.5, 10)}};
    runs.push_back({kBraking, b});
    ProcedureInputs s{{"v", u(-1, 60)}, {"t_r", u(-0.3, 3)}};
    // Round 1 gives f alone, round 5 gives a alone and round 7 gives both, which must be refused.
    // No round gives neither; the table above covers that case.
    if (i % 5 != 0) s.emplace("f", u(-0.1, 1));
    if (i % 5 == 0 || i % 7 == 0) s.emplace("a", u(-0.5, 8));
    add_grade(s);
    runs.push_back({kSsd, s});
    // Every fourth round asks for a full stop, which a continuous draw would practically never
    // hit. A friction drawn above 1.5 exercises the refusal of values that look like percentages.
    ProcedureInputs r{{"v1", u(0, 40)}, {"v2", i % 4 == 0 ? 0.0 : u(-1, 40)}, {"f", u(-0.1, 2)}};
    add_grade(r);
    runs.push_back({kReduction, r});
    ProcedureInputs k{{"d", u(-5, 100)}, {"f", u(-0.1, 2)}};
    add_grade(k);
    runs.push_back({kSkid, k});
    ProcedureInputs m{{"v", u(-1, 40)}, {"D", u(-5, 150)}, {"t_r", u(-0.2, 3)}, {"f", u(-0.1, 2)}};
    add_grade(m);
    runs.push_back({kImpact, m});
  }

  std::string input;
  for (const Run& run : runs) {
    input += run.key;
    // Inputs left out are not written, so the script applies its own default or its own check.
    // std::get is valid here because every input above was built from a double.
    for (const auto& [name, value] : run.inputs) input += " " + name + "=" + hex(std::get<double>(value));
    input += "\n";
  }
  // The script prints one line for each input line, outputs or message, so the line number alone
  // pairs a result with its run.
  const testing_oracle::PythonRun run = testing_oracle::run_python_script(kOracle, input);
  // Stops here if the script failed, as its lines could then not be paired with the runs.
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  std::istringstream lines(run.out);
  std::string line;
  size_t i = 0, failures = 0;
  for (; std::getline(lines, line) && i < runs.size(); ++i) {
    NativeOutcome got = procedures::dispatch(runs[i].key, runs[i].inputs);
    std::string mine;
    // The C++ outcome chooses the comparison. If only one side refuses, either branch reports it:
    // a message has more words than any procedure has outputs, and a line of numbers never equals
    // a message.
    if (const auto* o = got.outputs()) {
      for (const auto& [sym, value] : o->outputs) {
        if (!mine.empty()) mine += " ";
        mine += hex(value.to_double().value_or(kNaN));
      }
      // Python's float.hex writes 0x1.8p+1; normalise both through strtod.
      std::istringstream want(line), have(mine);
      std::string w, h;
      bool same = true;
      while (want >> w) {
        // The values must be exactly equal, with no tolerance, because both sides take the same
        // arithmetic steps and round each output to 12 significant digits. A missing output counts
        // as a difference.
        if (!(have >> h) || std::strtod(w.c_str(), nullptr) != std::strtod(h.c_str(), nullptr)) same = false;
      }
      EXPECT_TRUE(same) << runs[i].key << " line " << i << ": python " << line << " vs " << mine;
    } else {
      ++failures;
      // Messages are compared as whole text, so the order of the checks must also agree when an
      // input set breaks several rules.
      EXPECT_EQ(describe(got), line) << runs[i].key << " line " << i;
    }
  }
  // Fewer lines from python than runs would end the loop early and leave the rest uncompared.
  EXPECT_EQ(i, runs.size());
  // These two bounds guard the random ranges: of 1500 runs more than 50 must be refused and more
  // than 300 must give outputs, so that neither comparison is left almost unused.
  EXPECT_GT(failures, 50u);
  EXPECT_LT(failures, runs.size() - 300);
}

}  // namespace
