// Answers at the edges of the double range, through the compute entry: an
// output that finite inputs drive beyond the range is refused as such,
// never SOLVED without a value; and the braking and stopping procedures on a
// grid of extreme inputs agree with exact rational arithmetic in python3
// wherever they answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "lib/entries.h"
#include "test-support/python_oracle.h"

namespace {

using engine::compute_json;

json::Value parse(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

std::string member(const json::Value& v, const char* name) {
  const json::Value* m = v.find(name);
  return m == nullptr ? std::string("<absent>") : json::write(*m);
}

TEST(RangeEdges, OutputsBeyondTheRangeAreRefusedNamingTheOutput) {
  const std::string large =
      " cannot be computed: a step of its computation comes out larger than the largest number this program can "
      "represent (about 1e308).";
  struct Case {
    const char* request;
    std::string message;
  } cases[] = {
      // d = 5e154 fits, but v * v does not.
      {R"({"key":"transport_braking_distance","inputs":{"v":1e155,"a":1e155}})",
       "Braking distance from speed and deceleration: with these inputs, braking distance (d)" + large},
      {R"({"key":"transport_braking_distance","inputs":{"v":"1e308 km/h","a":"1 m/s^2"}})",
       "Braking distance from speed and deceleration: with these inputs, braking distance (d)" + large},
      {R"({"key":"transport_braking_distance","inputs":{"v":1e200,"a":1e-308}})",
       "Braking distance from speed and deceleration: with these inputs, braking distance (d)" + large},
      {R"({"key":"transport_impact_speed","inputs":{"v":1e308,"D":1,"t_r":0,"f":0.5}})",
       "Impact speed with an obstacle after reaction and braking: with these inputs, speed at the obstacle "
       "(v_impact)" + large},
      // inf - inf: the NaN of an overflow is refused the same way.
      {R"({"key":"transport_speed_reduction_distance","inputs":{"v1":1e200,"v2":1e199,"f":0.5}})",
       "Distance to slow from one speed to another (friction and grade): with these inputs, braking distance (d)" +
           large},
      {R"({"key":"transport_skid_speed","inputs":{"d":1e308,"f":1.5}})",
       "Speed estimate from skid-mark length: with these inputs, initial speed (v)" + large},
      // 5e-269 m, but 2 * a is infinite and d comes out as 0.
      {R"({"key":"transport_braking_distance","inputs":{"v":1e20,"a":1e308}})",
       "Braking distance from speed and deceleration: with these inputs, braking distance (d)" + large},
  };
  for (const Case& c : cases) {
    const json::Value r = parse(compute_json(c.request));
    EXPECT_EQ(member(r, "outcome"), "\"OUT_OF_SCOPE\"") << c.request;
    EXPECT_EQ(member(r, "message"), json::write(json::Value::string(c.message))) << c.request;
    EXPECT_EQ(member(r, "value"), "null") << c.request;
    EXPECT_NE(member(r, "si"), "<absent>") << c.request;
  }
  // An exact zero is an answer, and so are the largest values that fit
  // and a value that underflows: it is effectively zero.
  for (const char* request : {
           R"({"key":"transport_braking_distance","inputs":{"v":1e-150,"a":1e10}})",
           R"({"key":"transport_braking_distance","inputs":{"v":1e-150,"a":1e150}})",
           R"({"key":"transport_impact_speed","inputs":{"v":"10 m/s","D":"1000 m","t_r":"1 s","f":0.5}})",
           R"({"key":"transport_braking_distance","inputs":{"v":1,"a":1e-308}})",
           R"({"key":"transport_braking_distance","inputs":{"v":1e154,"a":1}})",
       }) {
    const json::Value r = parse(compute_json(request));
    EXPECT_EQ(member(r, "outcome"), "\"SOLVED\"") << request << "\n" << member(r, "message");
    EXPECT_NE(member(r, "value"), "null") << request;
  }
}

// python3's judgement of each answer: the procedure's checks and formula
// in exact rational arithmetic on the doubles sent. A SOLVED answer must
// have a value within 1e-11 of the exact one (of its square, for a square
// root), or both must lie below the normal range (an underflow stands); a valid request may otherwise only be refused as OUT_OF_SCOPE, and
// not when every step of its formula lies well inside the range; an invalid
// one only as INVALID_INPUT. Where a branch of impact speed is
// decided within 1e-12 of its boundary, either branch is right.
constexpr const char* kJudge = R"PY(
import sys
from fractions import Fraction as Q

G9 = Q(9.81)
TOL = Q(1, 10**11)

def positive(*xs): return all(x is not None and x > 0 for x in xs)
# A grade beyond 30 % or a friction above 1.5 was typed in percent.
def plausible(f, G): return (f is None or f <= Q(1.5)) and (G is None or abs(G) <= Q(0.3))

STEPS = []  # the exact value of every step of the last procedure run

def steps(*xs):
    STEPS.extend(xs)

def braking(v, a):
    if not positive(v, a): return None
    steps(v * v, 2 * a, v * v / (2 * a), v / a)
    return [(v * v / (2 * a), False)]

def reduction(v1, v2, f, G):
    if not positive(v1, f) or not plausible(f, G) or v2 < 0 or not v2 < v1 or not f + G > 0: return None
    steps(f + G, G9 * (f + G), v1 * v1, v2 * v2, v1 * v1 - v2 * v2,
          (v1 * v1 - v2 * v2) / (2 * G9 * (f + G)), (v1 - v2) / (G9 * (f + G)))
    return [((v1 * v1 - v2 * v2) / (2 * G9 * (f + G)), False)]

def near(x, y): return abs(x - y) <= Q(1, 10**12) * max(abs(x), abs(y))

def impact(v, D, t_r, f, G):
    if not positive(v, D, f) or not plausible(f, G) or t_r < 0 or not f + G > 0: return None
    dec = G9 * (f + G)
    d_r = v * t_r
    d_stop = d_r + v * v / (2 * dec)
    steps(f + G, dec, d_r, v * v, 2 * dec, d_stop, D - d_r, 2 * dec * (D - d_r), v * v - 2 * dec * (D - d_r),
          v * v / (2 * dec), v * Q(3.6))
    hit = (max(Q(0), v * v - 2 * dec * (D - d_r)), True)
    at_speed, stopped = (v, False), (Q(0), False)
    if near(D, d_r): return [at_speed, stopped if d_stop <= D else hit]
    if D <= d_r: return [at_speed]
    if near(d_stop, D): return [stopped, hit]
    return [stopped if d_stop <= D else hit]

def skid(d, f, G):
    if not positive(d, f) or not plausible(f, G) or not f + G > 0: return None
    steps(f + G, 2 * G9 * (f + G), 2 * G9 * (f + G) * d, 2 * G9 * (f + G) * d * Q(3.6) ** 2)
    return [(2 * G9 * (f + G) * d, True)]

def ssd(v, t_r, f, a, G):
    if not positive(v) or t_r < 0 or (f is None) == (a is None) or not plausible(f, G): return None
    if f is not None:
        if not positive(f): return None
        dec = G9 * (f + G)
    else:
        if not positive(a): return None
        dec = a + G9 * G
    if not dec > 0: return None
    steps(G9 * G, dec, v * t_r, v * v, 2 * dec, v * v / (2 * dec), v * t_r + v * v / (2 * dec))
    return [(v * t_r + v * v / (2 * dec), False)]

PROCS = {"transport_braking_distance": braking, "transport_speed_reduction_distance": reduction,
         "transport_impact_speed": impact, "transport_skid_speed": skid,
         "transport_stopping_sight_distance": ssd}

TINY = Q(float.fromhex("0x1p-1022"))

def close(got, want, squared):
    if squared: got, want = got * got, want
    if abs(got) < (TINY * TINY if squared else TINY) and abs(want) < (TINY * TINY if squared else TINY): return True
    if want == 0: return got == 0
    return abs(got - want) <= (2 * TOL if squared else TOL) * abs(want)

checked = solved = valid = 0
for line in open(sys.argv[1]):
    key, args, outcome, value = line.split()
    xs = [None if x == "none" else Q(float.fromhex(x)) for x in args.split(",")]
    STEPS.clear()
    wants = PROCS[key](*xs)
    # Every step well inside the range: no refusal is due.
    fits = wants is not None and all(x == 0 or Q(1, 10**300) <= abs(x) <= 10**300 for x in STEPS)
    checked += 1
    valid += wants is not None
    if outcome == "SOLVED":
        if value == "null": print("BAD SOLVED without a value:", line.strip()); continue
        got = Q(float.fromhex(value))
        solved += 1
        if wants is None: print("BAD SOLVED for invalid inputs:", line.strip()); continue
        if not any(close(got, w, sq) for w, sq in wants):
            print("BAD value", line.strip(), "want", [float(w) for w, _ in wants])
    elif outcome == "OUT_OF_SCOPE":
        if wants is None: print("BAD OUT_OF_SCOPE for invalid inputs:", line.strip())
        elif fits: print("BAD OUT_OF_SCOPE where every step fits:", line.strip())
    elif outcome == "INVALID_INPUT":
        if wants is not None: print("BAD INVALID_INPUT for valid inputs:", line.strip())
    else:
        print("BAD outcome", line.strip())
print("solved", solved, "of", valid)
print("checked", checked)
)PY";

struct Procedure {
  const char* key;
  std::vector<const char*> inputs;
};

// Every combination of `values` for the inputs of `p`, with "absent" for
// the optional f and a of stopping sight distance.
void grid(const Procedure& p, const std::vector<std::vector<std::optional<double>>>& values,
          std::vector<std::string>& lines) {
  std::vector<size_t> at(p.inputs.size(), 0);
  while (true) {
    std::string inputs;
    std::string args;
    for (size_t i = 0; i < at.size(); ++i) {
      const std::optional<double> x = values[i][at[i]];
      if (i > 0) args += ",";
      args += x ? testing_oracle::hex_double(*x) : "none";
      if (!x) continue;
      if (!inputs.empty()) inputs += ",";
      inputs += "\"" + std::string(p.inputs[i]) + "\":" + json::write(json::Value::number(*x));
    }
    const json::Value r = parse(compute_json(std::string(R"({"key":")") + p.key + R"(","inputs":{)" + inputs + "}}"));
    const json::Value* outcome = r.find("outcome");
    const json::Value* value = r.find("value");
    std::string shown = "null";
    if (value != nullptr && value->is_number()) shown = testing_oracle::hex_double(*value->to_double());
    lines.push_back(std::string(p.key) + " " + args + " " + (outcome ? outcome->text() : "?") + " " + shown);
    size_t i = 0;
    while (i < at.size() && ++at[i] == values[i].size()) at[i++] = 0;
    if (i == at.size()) return;
  }
}

TEST(RangeEdges, BrakingProceduresOnExtremeInputsAgreeWithExactArithmetic) {
  using V = std::vector<std::optional<double>>;
  const V wide = {0.0, -1.0, -1e308, 1e-150, 1e-20, 1.0, 1e20, 1e150, 1e155, 1e300, 1e308};
  const V narrow = {0.0, 1e-150, -1e-150, 0.5, -0.5, 1e150, 1e308, -1e308};
  V narrow_or_absent = narrow;
  narrow_or_absent.push_back(std::nullopt);

  std::vector<std::string> lines;
  grid({"transport_braking_distance", {"v", "a"}}, {wide, wide}, lines);
  grid({"transport_speed_reduction_distance", {"v1", "v2", "f", "G"}}, {wide, wide, narrow, narrow}, lines);
  grid({"transport_impact_speed", {"v", "D", "t_r", "f", "G"}}, {wide, wide, narrow, narrow, narrow}, lines);
  grid({"transport_skid_speed", {"d", "f", "G"}}, {wide, wide, narrow}, lines);
  grid({"transport_stopping_sight_distance", {"v", "t_r", "f", "a", "G"}},
       {wide, narrow, narrow_or_absent, narrow_or_absent, narrow}, lines);

  const std::vector<std::string> out = testing_oracle::run_python(kJudge, lines);
  ASSERT_FALSE(out.empty()) << "python3 did not run";
  int bad = 0;
  for (const std::string& line : out) {
    if (line.rfind("BAD", 0) == 0 && ++bad <= 20) ADD_FAILURE() << line;
  }
  EXPECT_EQ(bad, 0);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.back(), "checked " + std::to_string(lines.size()));
  unsigned long solved = 0, valid = 0;
  ASSERT_EQ(std::sscanf(out[out.size() - 2].c_str(), "solved %lu of %lu", &solved, &valid), 2);
  std::cout << solved << " of " << valid << " valid requests of " << lines.size() << " solved\n";
  EXPECT_GT(solved, 0u);
}

}  // namespace
