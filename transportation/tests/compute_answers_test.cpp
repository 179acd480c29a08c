// Whole answers of the request entry, byte for byte: requests of every input
// type (integer, choice, boolean, text, vector, matrix, edges) with their
// full solve responses, refusals from each reader, and what the entry keeps
// in the thread's last-solution slot for every capability's example, which
// must be the very solution that solve gives for the same inputs. The
// figures are drawn from that slot, so this pins what they start from.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/budget.h"
#include "engine/compute.h"
#include "engine/last_solution.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model-test-support/compute_oracle.h"
#include "model/record.h"

namespace {

// One request and the exact text it must produce. Solved answers carry the whole result, while the
// refusals here stop after the four members outcome, message, value and unit, with value and unit
// null.
struct Answer {
  // Inputs may be texts with units, bare numbers, lists or nested lists. For example "60 mph" is
  // read as 26.8224 m/s and "11 km/h/s" as 11 / 3.6 = 3.0555... m/s^2, and d = 26.8224^2 / (2 x
  // 3.0555...) = 117.7267 m.
  std::string request;
  // The figures can be checked against each other when an entry changes. In the Erlang B answer a
  // = 0.0166667 / 0.000138889, about 120, so carried is 120 x (1 - 0.0694195) = 111.67, and
  // lost_per_h is 0.0166667 x 0.0694195 x 3600 = 4.165.
  std::string response;
};

// clang-format off
const Answer kAnswers[] = {
    {R"j({"key":"transport_erlang_b_blocking","inputs":{"lam":"0.0166667 1/s","mu":"0.000138889 1/s","c":120}})j",
     R"j({"outcome":"SOLVED","message":"","value":0.0694194629958,"unit":"","solved_for":"P_block","si":[["lam",0.0166667],["mu",0.000138889]],"values":[["P_block",0.0694194629958,""],["carried",111.669798444,""],["lost_per_h",4.16517611009,"1/h"]],"target":"P_block","phrase":"probability an arrival is turned away","assumptions":["1 <= c <= 1000"],"name":"Blocking probability with no waiting room (Erlang B), e.g. parking spaces","equation":"Erlang B recursion B(k) = a B(k-1) / (k + a B(k-1)), a = lam/mu"})j"},
    {R"j({"key":"transport_fastest_route","inputs":{"roads":"A-B 4, A-C 2.5, B-C 1.2, B-D 5, C-D 8, C-E 10, D-E 2","speeds":[60,50,40,80,100,90,50],"origin":"A","destination":"E"}})j",
     R"j({"outcome":"SOLVED","message":"","value":null,"unit":"","solved_for":"route","values":[["route","A-C-E",""],["time",9.66666666667,"min"],["distance",12.5,"km"]],"target":"route","phrase":"fastest route (places joined by '-')","assumptions":["one positive length and speed per road","the destination is reachable"],"name":"Fastest route on a road network (link lengths and speeds)","equation":"Dijkstra's algorithm on link travel times 60 L / v (min)"})j"},
    {R"j({"key":"transport_gravity_model","inputs":{"O":[1000,1500,800],"D":[1200,900,1200],"costs":[[5,12,20],[10,6,15],[18,14,7]],"beta":0.1}})j",
     R"j({"outcome":"SOLVED","message":"","value":null,"unit":"","solved_for":"trips","si":[["beta",0.1]],"values":[["trips",[[585.291609215,216.598390059,198.110000726],[494.749778142,550.037708887,455.212512971],[119.958612642,133.363901055,546.677486303]],""]],"target":"trips","phrase":"trip matrix (rows origins, columns destinations)","assumptions":["sum of productions = sum of attractions","beta >= 0","power deterrence: positive costs"],"name":"Doubly constrained gravity model of trip distribution","equation":"Furness (iterative proportional fitting) of O_i D_j f(c_ij) to the row and column totals"})j"},
    {R"j({"key":"transport_traction_limited_acceleration","inputs":{"m":"1500 kg","L":"2.7 m","l_f":"1.1 m","h":"0.55 m","mu":"0.8 1","f_r":0.012,"drive":"FRONT"}})j",
     R"j({"outcome":"SOLVED","message":"","value":6023.21503185,"unit":"N","solved_for":"F_max","si":[["m",1500.0],["L",2.7],["l_f",1.1],["h",0.55],["mu",0.8],["f_r",0.012]],"values":[["F_max",6023.21503185,"N"],["a_max",3.8977566879,"m/s^2"],["W_f",7529.01878981,"N"],["W_r",7185.98121019,"N"]],"target":"F_max","phrase":"maximum tractive force (N)","assumptions":["0 < l_f < L","mu h < L for rear-wheel drive","both axles keep contact"],"name":"Maximum tractive force and acceleration limited by tyre friction","equation":"RWD: F = mu W (l_f - f_r h)/L / (1 - mu h / L); FWD: F = mu W (l_r + f_r h)/L / (1 + mu h / L); AWD: F = mu W"})j"},
    {R"j({"key":"transport_furness_balancing","inputs":{"base":[[100,200,150],[300,100,250],[50,150,200]],"O":[600,800,500],"D":[550,600,750]}})j",
     R"j({"outcome":"SOLVED","message":"","value":null,"unit":"","solved_for":"trips","values":[["trips",[[128.005362822,275.799789296,196.194847882],[361.892088736,129.955182633,308.15272863],[60.1025484415,194.24502807,245.652423488]],""]],"target":"trips","phrase":"balanced trip matrix","assumptions":["sum of row totals = sum of column totals","non-negative base matrix with a positive entry in every row and column"],"name":"Growth-factor (Furness) balancing of a trip matrix","equation":"alternately scale rows to O_i and columns to D_j until both match"})j"},
    {R"j({"key":"transport_stopping_sight_distance","inputs":{"v":"27.7778 m/s","t_r":"2.5 s","a":"3.4 m/s^2"}})j",
     R"j({"outcome":"SOLVED","message":"","value":182.915996006,"unit":"m","solved_for":"SSD","si":[["v",27.7778],["t_r",2.5],["a",3.4]],"values":[["SSD",182.915996006,"m"],["d_r",69.4445,"m"],["d_b",113.471496006,"m"]],"target":"SSD","phrase":"stopping sight distance (m)","assumptions":["v > 0","t_r >= 0","exactly one of f, a","f + G > 0 (or a + g G > 0)"],"name":"Stopping sight distance (reaction plus braking, with grade)","equation":"SSD = v t_r + v^2 / (2 g (f + G)), or with a deceleration rate v t_r + v^2 / (2 (a + g G))"})j"},
    {R"j({"key":"transport_braking_distance","inputs":{"v":"60 mph","a":"11 km/h/s"},"target":null})j",
     R"j({"outcome":"SOLVED","message":"","value":117.726732288,"unit":"m","solved_for":"d","si":[["v",26.8224],["a",3.055555555555556]],"values":[["d",117.726732288,"m"],["t",8.77824,"s"]],"target":"d","phrase":"braking distance (m)","assumptions":["v > 0","a > 0"],"name":"Braking distance from speed and deceleration","equation":"d = v^2 / (2a), t = v / a"})j"},
    {R"j({"key":"transport_erlang_b_blocking","inputs":{"lam":"0.0166667 1/s","mu":"0.000138889 1/s","c":"12.5"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"c: expected a whole number written exactly, got '12.5'.","value":null,"unit":null})j"},
    {R"j({"key":"transport_traction_limited_acceleration","inputs":{"m":"1500 kg","L":"2.7 m","l_f":"1.1 m","h":"0.55 m","mu":"0.8 1","f_r":0.012,"drive":"middle"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"drive: one of rear, front, all; got 'middle'.","value":null,"unit":null})j"},
    {R"j({"key":"transport_stopping_sight_distance","inputs":{"v":"100 kg","t_r":"2.5 s","a":"3.4 m/s^2"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"v is a speed: its unit must be like km/h, m/s or mph, not 'kg'.","value":null,"unit":null})j"},
    {R"j({"key":"transport_stopping_sight_distance","inputs":{"v":"100 km/h","t_r":"2.5 parsecs","a":"3.4 m/s^2"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"cannot read t_r='2.5 parsecs': 'parsecs' is not a unit here; for a time write s, min or h.","value":null,"unit":null})j"},
    {R"j({"key":"transport_fastest_route","inputs":{"roads":"A-B 4, A-C","speeds":[60,50,40,80,100,90,50],"origin":"A","destination":"E"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"roads: give a weight for every edge or for none.","value":null,"unit":null})j"},
};
// clang-format on

TEST(ComputeAnswers, WholeResponsesOfEveryInputType) {
  // The comparison is of raw text, so member order, spacing and the number of digits written all
  // count. An EXPECT lets the remaining entries run after a mismatch, and the request is printed
  // to tell which one failed.
  for (const Answer& a : kAnswers) EXPECT_EQ(engine::compute_json(a.request), a.response) << a.request;
}

// EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. On
// unreadable text the failure is recorded and a default Value returned, so the empty optional is
// never dereferenced and the caller carries on.
json::Value parsed(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

// The explanation rows of a solution, one text each.
std::vector<std::string> input_rows(const engine::Solution& s) {
  // The response's "si" pairs show only a symbol and a value, so comparing responses would miss a
  // difference in a row's unit or text. These rows cover that.
  std::vector<std::string> rows;
  for (const engine::InputRow& r : s.inputs) {
    // The fields are joined as symbol|unit|value|text. The value goes through the JSON writer, so
    // two rows agree when their numbers are written alike, and a failed comparison prints readable
    // text.
    rows.push_back(std::string(r.symbol) + "|" + std::string(r.unit) + "|" + json::write(json::Value::number(r.value)) +
                   "|" + r.text);
  }
  return rows;
}

// Each example is solved twice: directly through solve, then through the request entry. The direct
// result is the reference for the response, for the kept solution and for its work count. Nothing
// is pinned to fixed numbers here, so a changed example needs no edit to this test.
TEST(ComputeAnswers, TheSlotHoldsWhatSolveGivesForEveryExample) {
  const model::Model& model = model::builtin_model();
  for (const model::Procedure& p : model.procedures) {
    const std::string request = compute_oracle::example_request(p.structured_example);
    // Parsed once and used twice, for the inputs given to solve and for the key that looks up the
    // slot. It is done before the counter is read, so that reading the request cannot add to the
    // measured work.
    const json::Value read = parsed(request);
    // Only the difference between two readings is used, so what earlier examples added to the
    // count does not matter.
    const uint64_t before = py::WorkBudget::count();
    const engine::Solution fresh = engine::solve(model, p.key, engine::request_inputs(read), std::nullopt);
    // The second reading must come straight after solve and before compute_json, which solves the
    // same request again and would otherwise be counted too.
    const uint64_t work = py::WorkBudget::count() - before;

    // This call also sets the thread's slot, so it has to come before the slot is read, and on the
    // same thread.
    const std::string response = engine::compute_json(request);
    EXPECT_EQ(response, engine::write_response(fresh)) << request;
    // The slot is looked up by a key made from the parsed request, so a solution left by another
    // example's request is not taken for this one.
    std::optional<engine::LastSolution> kept = engine::LAST_SOLUTION.read(figures::request_key(read));
    // An outcome other than Solved must leave nothing to read under this key. The checks below
    // need a kept solution, so the loop moves on to the next example.
    if (fresh.outcome != engine::Outcome::Solved) {
      EXPECT_FALSE(kept.has_value()) << request;
      continue;
    }
    // Ends the whole test when the slot is empty, since the lines below dereference it; the
    // examples after this one are then not tried.
    ASSERT_TRUE(kept.has_value()) << request;
    // Writing the kept solution out again must give the very text already returned, so the slot
    // holds the full solution behind the answer and not a reduced copy.
    EXPECT_EQ(engine::write_response(kept->solution), response) << request;
    EXPECT_EQ(input_rows(kept->solution), input_rows(fresh)) << request;
    // Equality, not a bound: the kept count must cover the solve alone, without any counted work
    // from reading the request or writing the response. It also relies on the same inputs costing
    // the same work on both runs.
    EXPECT_EQ(kept->work, work) << request;
  }
}

}  // namespace
