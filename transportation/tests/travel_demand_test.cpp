// The travel-demand procedures through the compute entry: the worked values
// and every message, a python3 transcription run on random assignments,
// regressions, gravity models and balancings, the regression against exact
// rational least squares, and the bounds on work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demand_cases.h"
#include "json/json.h"
#include "procedures/travel_demand.h"
#include "runtime/text.h"
#include "test-support/python_oracle.h"

namespace {

using demand_cases::Request;
using demand_cases::run_table;
using demand_cases::solve;

// The four names are also the keys of the table passed to main() at the end of kDemandOracle.
const std::string kAssign = "transport_all_or_nothing_assignment";
const std::string kRegression = "transport_trip_generation_regression";
const std::string kGravity = "transport_gravity_model";
const std::string kFurness = "transport_furness_balancing";

// Network and trip pairs travel as plain text inside JSON strings, so a quote within them would
// break the request. The oracle does not parse this text and gets arrays instead; see
// random_assignment.
std::string assign(const std::string& network, const std::string& od) {
  return R"("network":")" + network + R"(","od":")" + od + "\"";
}

// Traced for A-D: the route A-C-B-D takes 3 + 1 + 4 = 8 min, against 9 by A-B-D and 10 by A-C-D.
// D-A runs the same way back, and C-B carries 800 + 200 = 1000. VHT is the sum of flow times
// minutes over 60: 9000 / 60 = 150.
TEST(AllOrNothingAssignment, WorkedValuesAndMessages) {
  // Each two-way street is two links, and the flows come back in the order listed here, so
  // reordering the text reorders the expected numbers.
  const std::string example = "A-B 5, B-A 5, A-C 3, C-A 3, B-D 4, D-B 4, C-D 7, D-C 7, B-C 1, C-B 1";
  // The rows pin the order of the checks as well as the messages. A demand of 0 adds no flow but
  // still needs a route: C-A 0 is refused because A cannot be reached.
  run_table(kAssign, {
      {assign(example, "A-D 800, C-B 200, D-A 300"),
       R"([["flows",[0.0,0.0,800.0,300.0,800.0,300.0,0.0,0.0,300.0,1000.0]],["VHT",150.0]])"},
      // Pairs with the same ends add up; a demand of 0 adds nothing.
      {assign("A-B 2, B-C 3, A-C 6", "A-C 10, A-C 5, B-C 0"), R"([["flows",[15.0,15.0,0.0]],["VHT",1.25]])"},
      // Equal times: fewer links.
      {assign("A-B 2, B-C 3, A-C 5", "A-C 60"), R"([["flows",[0.0,0.0,60.0]],["VHT",5.0]])"},
      {assign("A-B 1, B-A 1", "B-A 6"), R"([["flows",[0.0,6.0]],["VHT",0.1]])"},
      {assign("A-B, B-C", "A-C 10"), "!give every link with its travel time: 'A-B 4' (min)"},
      {assign("A-B 1, B-C 1", "A-C, B-C"), "!give every trip pair with its demand: 'A-D 500'"},
      {assign("A-B 1, B-C 0", "A-C 10"), "!travel times must be positive"},
      {assign("A-B 1, B-C -2", "A-C 10"), "!travel times must be positive"},
      {assign("A-B 1, A-B 2", "A-B 10"), "!each one-way link may be listed once"},
      {assign("A-A 1", "A-B 10"), "!each one-way link may be listed once"},
      // Every link is tested before the first trip pair.
      {assign("A-B 1, B-B 1", "A-A -1"), "!each one-way link may be listed once"},
      {assign("A-B 1, B-C 1", "A-C -1"), "!demands must not be negative"},
      {assign("A-B 1, B-C 1", "A-E 10"), "!every trip pair must join two different places of the network"},
      {assign("A-B 1, B-C 1", "B-B 10"), "!every trip pair must join two different places of the network"},
      {assign("A-B 1, B-C 1", "C-A 10"), "!A cannot be reached from C"},
      {assign("A-B 1, B-C 1", "A-C 5, C-A 0"), "!A cannot be reached from C"},
  });
}

// An empty x_new text leaves the key out of the request, while "[]" sends an empty list. The first
// gives an answer without y_new, the second a refusal.
std::string regression(const std::string& X, const std::string& y, const std::string& x_new = "") {
  return R"("X":)" + X + R"(,"y":)" + y + (x_new.empty() ? "" : R"(,"x_new":)" + x_new);
}

// y_new is the fitted plane at the new point: 258.228 + 5.71820 * 350 + 1.38738 * 500 = 2953.29.
TEST(TripGenerationRegression, WorkedValuesAndMessages) {
  const std::string X = "[[120, 300], [250, 420], [400, 380], [180, 600], [520, 700], [300, 250], [450, 520]]";
  const std::string y = "[1450, 2300, 3100, 2050, 4200, 2200, 3600]";
  // The count test is k + 1 < n, with one coefficient more than predictors for the intercept: two
  // predictors and three zones give 3 < 3 and are refused. A constant predictor counts as
  // collinear because it is a multiple of the intercept's column of ones.
  run_table(kRegression, {
      {regression(X, y, "[350, 500]"),
       R"([["coef",[258.227672282,5.71819751176,1.38738416969]],["r2",0.994433953978],["y_new",2953.28888624]])"},
      {regression(X, y), R"([["coef",[258.227672282,5.71819751176,1.38738416969]],["r2",0.994433953978]])"},
      // On a line: r2 is 1.0 and an intercept of minus zero is 0.0.
      {regression("[[1], [2], [3]]", "[2, 4, 6]", "[10]"), R"([["coef",[0.0,2.0]],["r2",1.0],["y_new",20.0]])"},
      {regression("[[-1, 2], [3, -4], [5, 6], [-7, -8]]", "[-1, 1, -11, 15]"),
       R"([["coef",[0.0,-1.0,-1.0]],["r2",1.0]])"},
      {regression("[[1, 2], [3, 4]]", "[1, 2]"), "!need more zones than coefficients"},
      {regression("[[1, 2], [3, 4], [5, 7]]", "[1, 2, 3]"), "!need more zones than coefficients"},
      {regression("[[1], [2]]", "[1, 2]"), "!need more zones than coefficients"},
      {regression("[[0, 1], [0, 2], [0, 3], [0, 5]]", "[1, 2, 3, 4]"), "!the predictors are collinear"},
      {regression("[[1, 1], [2, 2], [3, 3], [5, 5]]", "[1, 2, 3, 4]"), "!the predictors are collinear"},
      {regression("[[7, 1], [7, 2], [7, 3], [7, 5]]", "[1, 2, 3, 4]"), "!the predictors are collinear"},
      {regression("[[1], [2], [3], [4]]", "[5, 5, 5, 5]"), "!the trips must not all be equal"},
      // Collinear predictors are found before equal trips.
      {regression("[[1, 1], [2, 2], [3, 3], [4, 4]]", "[5, 5, 5, 5]"), "!the predictors are collinear"},
      {regression(X, y, "[350, 500, 1]"), "!x_new must have 2 entries"},
      {regression(X, y, "[]"), "!x_new must be a list of numbers"},
      // A bad x_new is reported only for data that can be fitted.
      {regression("[[1], [2], [3], [4]]", "[5, 5, 5, 5]", "[1, 2]"), "!the trips must not all be equal"},
      {regression("[[1], [2], [3]]", "[1, 2]"), "!y must have 3 entries"},
      {regression("[[1], [2], [3]]", "[]"), "!y must be a list of numbers"},
  });
}

// beta and the lists are passed as JSON text, so a row can send forms such as 1e5 or -0 as they
// stand.
std::string gravity(const std::string& O, const std::string& D, const std::string& costs, const std::string& beta,
                    const std::string& deterrence = "") {
  // An empty deterrence drops the key altogether, which leaves the choice to the procedure's
  // default.
  return R"("O":)" + O + R"(,"D":)" + D + R"(,"costs":)" + costs + R"(,"beta":)" + beta +
         (deterrence.empty() ? "" : R"(,"deterrence":")" + deterrence + "\"");
}

// base is the starting matrix, with a row for each entry of O and a column for each entry of D.
std::string furness(const std::string& base, const std::string& O, const std::string& D) {
  return R"("base":)" + base + R"(,"O":)" + O + R"(,"D":)" + D;
}

// Each seed entry is a deterrence value times D_j, which is then balanced to the totals. The
// checks run on the totals first, then the costs, beta and the costs that the power form needs.
TEST(GravityModel, WorkedValuesAndMessages) {
  const std::string costs = "[[5, 12, 20], [10, 6, 15], [18, 14, 7]]";
  // Expected both without a deterrence and with "exponential", which shows that the exponential is
  // the default.
  const std::string worked =
      R"([["trips",[[585.291609215,216.598390059,198.110000726],[494.749778142,550.037708887,455.212512971],)"
      R"([119.958612642,133.363901055,546.677486303]]]])";
  // At beta 0 the costs drop out: the first cell is 1000 * 900 / 3000 = 300.
  const std::string proportional = R"([["trips",[[300.0,700.0],[600.0,1400.0]]]])";
  // The three overflow rows fail at different steps, with 1.8e308 the largest double. 0.01^-200 is
  // 1e400 by itself; 1e-5^-61 = 1e305 fits but times 2000 does not; times 1000 it gives 1e308
  // twice in one row, and only their sum is too large. At the other end exp(-0.1 * 1e5) is 0.
  run_table(kGravity, {
      {gravity("[1000, 1500, 800]", "[1200, 900, 1200]", costs, "0.1"), worked},
      {gravity("[1000, 1500, 800]", "[1200, 900, 1200]", costs, "0.1", "exponential"), worked},
      // beta 0: O_i D_j / S with either deterrence.
      {gravity("[1000, 2000]", "[900, 2100]", "[[1, 2], [3, 4]]", "0"), proportional},
      {gravity("[1000, 2000]", "[900, 2100]", "[[1, 2], [3, 4]]", "0", "power"), proportional},
      // O and D of different lengths; a zero cost is accepted by exp.
      {gravity("[300]", "[100, 200]", "[[0, 3]]", "0.2"), R"([["trips",[[100.0,200.0]]]])"},
      {gravity("[1000, 1500]", "[1200, 1300]", "[[1, 12], [10, 2]]", "2", "power"),
       R"([["trips",[[998.216051118,1.783948882],[201.783948882,1298.21605112]]]])"},
      {gravity("[100, 200]", "[150, 151]", "[[1, 2], [3, 4]]", "0.1"), "!total productions must equal total attractions"},
      {gravity("[0, 200]", "[100, 100]", "[[1, 2], [3, 4]]", "0.1"), "!every entry of productions must be positive"},
      {gravity("[]", "[100, 100]", "[[1, 2], [3, 4]]", "0.1"), "!productions must be a list of numbers"},
      {gravity("[100, 100]", "[200, -0]", "[[1, 2], [3, 4]]", "0.1"), "!every entry of attractions must be positive"},
      {gravity("[100, 100]", "[100, 100]", "[[1, 2], [3, -4]]", "0.1"), "!every entry of costs must be zero or positive"},
      {gravity("[100, 100]", "[100, 100]", "[[1, 2]]", "0.1"), "!costs must have 2 rows"},
      {gravity("[100, 100]", "[100, 100]", "[[1, 2, 3], [3, 4, 5]]", "0.1"), "!costs must have 2 columns"},
      {gravity("[100, 100]", "[100, 100]", "[[1, 2], [3, 4]]", "-0.1"), "!beta must not be negative"},
      {gravity("[100, 100]", "[100, 100]", "[[1, 0], [3, 4]]", "0.1", "power"),
       "!the power deterrence function needs positive costs"},
      // Every deterrence value of a row underflows to 0.
      {gravity("[100, 100]", "[100, 100]", "[[1e5, 2e5], [3, 4]]", "0.1"), "!every origin needs a positive entry"},
      // Beyond the number range: c^(-beta) itself, a seed entry, a row sum.
      {gravity("[1000, 1500]", "[1200, 1300]", "[[0.01, 12], [10, 6]]", "200", "power"),
       "!the power deterrence c^(-beta) exceeds the number range for beta = 200.0 and the cost 0.01: give a "
       "smaller beta or larger costs"},
      {gravity("[1000, 1500]", "[500, 2000]", "[[1, 2], [3, 1e-5]]", "61", "power"),
       "!the power deterrence c^(-beta) exceeds the number range for beta = 61.0 and the cost 1e-05: give a "
       "smaller beta or larger costs"},
      {gravity("[1000, 1000]", "[1000, 1000]", "[[1e-5, 1e-5], [1, 1]]", "61", "power"),
       "!the power deterrence c^(-beta) exceeds the number range for beta = 61.0 and the cost 1e-05: give a "
       "smaller beta or larger costs"},
  });
}

// Rows and columns are scaled in turn until the row sums agree with O. A zero entry stays zero
// under scaling, so some patterns of zeros can never reach the totals.
TEST(FurnessBalancing, WorkedValuesAndMessages) {
  // Totals of 200 and 200.0000001 differ by 1e-7, within the allowed 2e-7, but leave the row sums
  // off by about 5e-10 of their value, far above the 1e-13 that ends the balancing. With 100.001
  // the difference is 1e-3 and the totals themselves are refused.
  run_table(kFurness, {
      {furness("[[100, 200, 150], [300, 100, 250], [50, 150, 200]]", "[600, 800, 500]", "[550, 600, 750]"),
       R"([["trips",[[128.005362822,275.799789296,196.194847882],[361.892088736,129.955182633,308.15272863],)"
       R"([60.1025484415,194.24502807,245.652423488]]]])"},
      // Already balanced: unchanged.
      {furness("[[1, 2], [3, 4]]", "[3, 7]", "[4, 6]"), R"([["trips",[[1.0,2.0],[3.0,4.0]]]])"},
      {furness("[[1, 0], [3, 4]]", "[1, 9]", "[4, 6]"), R"([["trips",[[1.0,0.0],[3.0,6.0]]]])"},
      // Totals within one part in 10^9 pass the check but cannot be met.
      {furness("[[1, 1], [1, 1]]", "[100, 100]", "[100, 100.0000001]"), "!the balancing did not converge"},
      {furness("[[1, 1], [1, 1]]", "[100, 100]", "[100, 100.001]"), "!total productions must equal total attractions"},
      {furness("[[1, 0], [0, 1]]", "[1, 2]", "[2, 1]"), "!the balancing did not converge"},
      {furness("[[0, 0], [1, 1]]", "[1, 1]", "[1, 1]"), "!every origin needs a positive entry"},
      {furness("[[1, 0], [1, 0]]", "[1, 1]", "[1, 1]"), "!every destination needs a positive entry"},
      {furness("[[1, 2], [3, 4]]", "[1, 2, 3]", "[3, 3]"), "!base must have 3 rows"},
      {furness("[[1, 2], [3, 4]]", "[3, 3]", "[1, 2, 3]"), "!base must have 3 columns"},
      {furness("[[1, -2], [3, 4]]", "[3, 3]", "[3, 3]"), "!every entry of base must be zero or positive"},
  });
}

// The matrix messages that the input coercion pre-empts, from direct calls.
TEST(TravelDemand, MatrixMessagesOfDirectCalls) {
  using py::Value;
  auto row = [](std::vector<double> xs) { return Value::from_f64_list(xs); };
  // Serves as O and as D, so the totals agree and the call gets as far as the matrix under test.
  const Value two = row({100, 100});
  const Value empty = Value::from_list({});
  // A second row that is shorter but not empty: the case for the "rectangular" message.
  const Value ragged = Value::from_list({row({1, 2}), row({3})});
  // An empty row is answered as "a list of numbers" and not as "rectangular", though its length
  // differs too; each row is judged on its own before the lengths are compared.
  const Value hollow = Value::from_list({row({1, 2}), empty});
  // Keeps the result beside its expected message, so one loop can check calls to three procedures
  // with different arguments.
  struct Direct {
    py::PyResult<Value> result;
    std::string message;
  };
  // The flat list given as costs has numbers where rows should be, so the complaint is about a
  // list of numbers, while an empty list or None is no matrix at all.
  const Direct cases[] = {
      {procedures::transport_trip_generation_regression(empty, row({1}), Value()), "X must be a matrix"},
      {procedures::transport_trip_generation_regression(hollow, row({1, 2}), Value()), "X must be a list of numbers"},
      {procedures::transport_trip_generation_regression(ragged, row({1, 2}), Value()), "X must be rectangular"},
      {procedures::transport_gravity_model(two, two, ragged, Value::from_float(0.1), Value::from_str("power")),
       "costs must be rectangular"},
      {procedures::transport_gravity_model(two, two, row({1, 2}), Value::from_float(0.1), Value::from_str("power")),
       "costs must be a list of numbers"},
      {procedures::transport_furness_balancing(empty, two, two), "base must be a matrix"},
      {procedures::transport_furness_balancing(Value::none(), two, two), "base must be a matrix"},
  };
  for (const Direct& c : cases) {
    // Stops the test here if a call succeeds, since the next line reads an error that a solved
    // result does not have. The message says which row it was.
    ASSERT_TRUE(c.result.is_error()) << c.message;
    // debug() shows the kind of the error, Value, as well as its text, so an error of another kind
    // with the same words would fail.
    EXPECT_EQ(c.result.error().debug(), "Value(\"" + c.message + "\")");
  }
  // Any deterrence text but "power" is the exponential.
  py::PyResult<Value> other = procedures::transport_gravity_model(
      two, two, Value::from_list({row({1, 2}), row({3, 4})}), Value::from_float(0.0), Value::from_str("Power"));
  ASSERT_TRUE(other.ok());
  // beta 0 makes each deterrence value 1, so each cell is 100 * 100 / 200 = 50.
  EXPECT_EQ(py::repr(other.value()), "{'trips': [[50.0, 50.0], [50.0, 50.0]]}");
}

// --- bounds on work -----------------------------------------------------------------

TEST(TravelDemand, WorkIsBounded) {
  // n zones whose base holds 1 where `one(i, j)`, with the totals given.
  auto base_of = [](int n, bool (*one)(int, int)) {
    std::string base = "[";
    for (int i = 0; i < n; ++i) {
      base += (i > 0 ? ",[" : "[");
      // one is a plain function pointer, so the lambdas passed in must capture nothing.
      for (int j = 0; j < n; ++j) base += (j > 0 ? "," : "") + std::string(one(i, j) ? "1" : "0");
      base += "]";
    }
    return base + "]";
  };
  // n totals: `first`, then 1 for the rest.
  auto totals = [](int n, std::vector<int> first) {
    std::string t = "[";
    // totals(4, {1, 2}) gives [1, 2, 1, 1]; first may be empty, which yields all ones.
    for (int i = 0; i < n; ++i) t += (i > 0 ? ", " : "") + std::to_string(i < int(first.size()) ? first[i] : 1);
    return t + "]";
  };
  // A diagonal base whose totals differ never converges: its error stays
  // where the first iteration left it. That is the balancing's own answer
  // for every size, long before 20000 iterations or the allowance end.
  for (int n : {2, 10, 40}) {
    // Both totals add up to n + 1, so the check of the totals lets them through. On a diagonal the
    // column step sets the first row to 1 where 2 is wanted and the second to 2 where 1 is wanted,
    // and the next round repeats this.
    EXPECT_EQ(solve(kFurness, furness(base_of(n, [](int i, int j) { return i == j; }), totals(n, {2}),
                                      totals(n, {1, 2}))),
              "!the balancing did not converge")
        << n;
  }
  // An upper triangle with unit totals comes ever closer to the identity,
  // by less each iteration: 40 zones take far more than the allowance
  // before 20000 iterations end.
  EXPECT_EQ(solve(kFurness, furness(base_of(40, [](int i, int j) { return i <= j; }), totals(40, {}),
                                    totals(40, {}))),
            "!the balancing needs more than 5000000 steps; give a smaller matrix, or totals that its zero entries "
            "allow");

  // One long route searched for 3000 trip pairs: the copies of the route
  // run out first.
  std::string network, od;
  // A one-way chain of 999 links over 1000 places, so p0 to p999 has a single route that uses
  // every link.
  for (int i = 0; i < 999; ++i) network += (i > 0 ? ", p" : "p") + std::to_string(i) + "-p" + std::to_string(i + 1) + " 1";
  for (int i = 0; i < 3000; ++i) od += (i > 0 ? ", " : "") + std::string("p0-p999 1");
  // The limit is reported as a message of its own, so a request that is too large ends in an
  // answer and not in a long run.
  EXPECT_EQ(solve(kAssign, assign(network, od)),
            "!the assignment needs more than 5000000 steps; give fewer links or trip pairs");
  // The same network with two pairs stays within the limit, which shows that the number of pairs
  // and not the chain caused the refusal. The first links carry 1 + 2 = 3.
  const std::string flows = solve(kAssign, assign(network, "p0-p999 1, p0-p500 2"));
  // Only the start of the answer is compared, and only 100 characters are printed on failure,
  // because the list holds 999 flows.
  EXPECT_EQ(flows.rfind(R"([["flows",[3.0,3.0,3.0,)", 0), 0u) << flows.substr(0, 100);
}

// --- python3 transcription ------------------------------------------------------------

const char* const kDemandOracle = R"PY(
def edges(items):
    return [tuple(e[:2]) + tuple(float(x) for x in e[2:]) for e in items]
def assignment(network, od):
    network, od = edges(network), edges(od)
    req(network and all(len(l) == 3 for l in network), "give every link with its travel time: 'A-B 4' (min)")
    req(od and all(len(p) == 3 for p in od), "give every trip pair with its demand: 'A-D 500'")
    graph = {}
    seen = set()
    for a, b, w in network:
        req(0 < w, 'travel times must be positive')
        req((a, b) not in seen and not (a == b), 'each one-way link may be listed once')
        seen.add((a, b))
        graph.setdefault(a, {})[b] = (w, 0.0)
        graph.setdefault(b, {})
    flow = {(a, b): 0.0 for a, b, w in network}
    for o, d, q in od:
        req(0 <= q, 'demands must not be negative')
        req(o in graph and d in graph and not (o == d), 'every trip pair must join two different places of the network')
        best = shortest_paths(graph, o)
        req(d in best, format(d, '') + ' cannot be reached from ' + format(o, ''))
        route = best[d][2]
        for x, y in zip(route, route[1:]):
            flow[(x, y)] += q
    flows = [flow[(a, b)] for a, b, w in network]
    VHT = math.fsum([f * w for f, (a, b, w) in zip(flows, network)]) / 60
    return [('flows', clean(flows)), ('VHT', clean(VHT))]
def least_squares(A, y):
    n, p = len(A), len(A[0])
    R = [row[:] for row in A]
    b = y[:]
    for c in range(p):
        norm = math.sqrt(math.fsum(R[i][c] ** 2 for i in range(c, n)))
        colmax = max(abs(R[i][c]) for i in range(n))
        scale = max(1.0, colmax)
        req(1e-12 * scale < norm, 'the predictors are collinear')
        alpha = -norm if R[c][c] >= 0 else norm
        v = [0.0] * n
        v[c] = R[c][c] - alpha
        for i in range(c + 1, n):
            v[i] = R[i][c]
        vtv = math.fsum(v[i] * v[i] for i in range(c, n))
        for j in range(c, p):
            s = math.fsum(v[i] * R[i][j] for i in range(c, n))
            f = 2 * s / vtv
            for i in range(c, n):
                R[i][j] = R[i][j] - f * v[i]
        s = math.fsum(v[i] * b[i] for i in range(c, n))
        f = 2 * s / vtv
        for i in range(c, n):
            b[i] = b[i] - f * v[i]
    coef = [0.0] * p
    for i in range(p - 1, -1, -1):
        req(0 < abs(R[i][i]), 'the predictors are collinear')
        s = b[i] - math.fsum(R[i][j] * coef[j] for j in range(i + 1, p))
        coef[i] = s / R[i][i]
    return coef
def regression(X, y, x_new=None):
    X = check_matrix('X', X, None, None, False, False)
    n = len(X)
    y = check_number_list('y', y, n, False, False)
    k = len(X[0])
    req(k + 1 < n, 'need more zones than coefficients')
    A = [[1.0] + row for row in X]
    coef = least_squares(A, y)
    fitted = [math.fsum(a * c for a, c in zip(row, coef)) for row in A]
    ybar = math.fsum(y) / n
    SStot = math.fsum((yi - ybar) ** 2 for yi in y)
    req(0 < SStot, 'the trips must not all be equal')
    SSres = math.fsum((yi - fi) ** 2 for yi, fi in zip(y, fitted))
    r2 = 1 - SSres / SStot
    out = [('coef', clean(coef)), ('r2', clean(r2))]
    if x_new is not None:
        x = check_number_list('x_new', x_new, k, False, False)
        out.append(('y_new', clean(coef[0] + math.fsum(xj * cj for xj, cj in zip(x, coef[1:])))))
    return out
def check_totals(O, D):
    O = check_number_list('productions', O, None, True, False)
    D = check_number_list('attractions', D, None, True, False)
    req(abs(rsum(O) - rsum(D)) <= 1e-9 * rsum(O), 'total productions must equal total attractions')
    return O, D
def balance(base, O, D, tol, max_iter):
    m, n = len(O), len(D)
    T = [row[:] for row in base]
    for iteration in range(max_iter):
        for i in range(m):
            s = math.fsum(T[i])
            req(0 < s, 'every origin needs a positive entry')
            factor = O[i] / s
            T[i] = [t * factor for t in T[i]]
        err = 0.0
        for j in range(n):
            s = math.fsum(T[i][j] for i in range(m))
            req(0 < s, 'every destination needs a positive entry')
            factor = D[j] / s
            for i in range(m):
                T[i][j] = T[i][j] * factor
        for i in range(m):
            err = max(err, abs(math.fsum(T[i]) - O[i]) / O[i])
        if err < tol:
            return T
    raise Refused('the balancing did not converge')
def too_large(beta, c):
    return Refused('the power deterrence c^(-beta) exceeds the number range for beta = %r and the cost %r: '
                   'give a smaller beta or larger costs' % (beta, c))
def gravity(O, D, costs, beta, deterrence='exponential'):
    O, D = check_totals(O, D)
    costs = check_matrix('costs', costs, len(O), len(D), True, False)
    beta = float(beta)
    check_finite([('beta', beta)])
    req(0 <= beta, 'beta must not be negative')
    power = deterrence == 'power'
    if power:
        req(all(0 < c for row in costs for c in row), 'the power deterrence function needs positive costs')
    seed = []
    for row in costs:
        seed_row = []
        for j, c in enumerate(row):
            try:
                F = c ** (-beta) if power else math.exp((-beta) * c)
            except OverflowError:
                raise too_large(beta, c)
            seed_row.append(F * D[j])
        seed.append(seed_row)
    if power:
        for row, seed_row in zip(costs, seed):
            try:
                total = math.fsum(seed_row)
            except OverflowError:
                total = math.inf
            if not math.isfinite(total):
                raise too_large(beta, min(row))
    return [('trips', [clean(row) for row in balance(seed, O, D, 1e-13, 20000)])]
def furness(base, O, D):
    O, D = check_totals(O, D)
    base = check_matrix('base', base, len(O), len(D), True, False)
    return [('trips', [clean(row) for row in balance(base, O, D, 1e-13, 20000)])]
main({'transport_all_or_nothing_assignment': assignment, 'transport_trip_generation_regression': regression,
      'transport_gravity_model': gravity, 'transport_furness_balancing': furness})
)PY";

using demand_cases::number;
// Writes one row as JSON text with its brackets, the form that matrix nests and the request
// builders paste in as it is.
const auto list = demand_cases::numbers;

// Used for the request and for the oracle's input alike, so both sides read the same digits.
std::string matrix(const std::vector<std::vector<double>>& rows) {
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) out += (i > 0 ? "," : "") + list(rows[i]);
  return out + "]";
}

// `count` positive whole numbers that add up to `total`.
std::vector<double> split(double total, size_t count, std::mt19937_64& rng) {
  // Starting each part at 1 keeps them all positive, as the totals must be; the remaining total -
  // count units are then dealt out one at a time. total must be whole and at least count, or the
  // parts do not add up to it.
  std::vector<double> parts(count, 1.0);
  for (double left = total - static_cast<double>(count); left > 0; left -= 1) parts[rng() % count] += 1;
  return parts;
}

// Writes each link and pair twice from the same draws: as the text that the procedure parses and
// as JSON arrays for the Python side, which has no parser for that text.
Request random_assignment(std::mt19937_64& rng) {
  static const char* const kPlaces[] = {"A", "B", "C", "D", "E", "F"};
  // The engine's sequence is fixed by the C++ standard but that of the real distribution is not,
  // so a seed may give other cases with another standard library. The solved counts checked later
  // are therefore loose.
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const size_t places = 3 + rng() % 4;
  std::vector<std::string> links, pairs, oracle_links, oracle_pairs;
  std::set<std::pair<size_t, size_t>> seen;
  // Decided once per request. Most requests stay free of planted faults, while a faulty one may
  // hold several, which then tests the order of the checks.
  const bool fault = rng() % 6 == 0;
  for (size_t l = 0, n = 2 + rng() % 10; l < n; ++l) {
    // Adding 1 to places - 1 before the remainder can never lead back to a. With 4 places and a =
    // 3 the sums 4, 5 and 6 give b = 0, 1 or 2.
    const size_t a = rng() % places, b = (a + 1 + rng() % (places - 1)) % places;
    // A repeated link is skipped unless a fault is wanted, so the network may end up with fewer
    // than n links.
    if (seen.count({a, b}) && !(fault && rng() % 2)) continue;
    seen.insert({a, b});
    const std::string w = fault && rng() % 8 == 0 ? "0" : number(u(0.5, 20));
    links.push_back(std::string(kPlaces[a]) + "-" + kPlaces[b] + " " + w);
    oracle_links.push_back(R"([")" + std::string(kPlaces[a]) + R"(",")" + kPlaces[b] + R"(",)" + w + "]");
  }
  for (size_t p = 0, n = 1 + rng() % 5; p < n; ++p) {
    // A pair from a place to itself is drawn only in faulty requests. A place without links, or
    // one that cannot be reached, can turn up in any request, because the links are random.
    const size_t o = rng() % places, d = fault && rng() % 6 == 0 ? o : (o + 1 + rng() % (places - 1)) % places;
    // Whole demands from 0 to 999, so a demand of 0 is possible too.
    const std::string q = fault && rng() % 8 == 0 ? "-5" : number(std::floor(u(0, 1000)));
    // Pairs are written "A D 500" and joined with semicolons, while links are "A-B 5" with commas,
    // so the parser meets both styles.
    pairs.push_back(std::string(kPlaces[o]) + " " + kPlaces[d] + " " + q);
    oracle_pairs.push_back(R"([")" + std::string(kPlaces[o]) + R"(",")" + kPlaces[d] + R"(",)" + q + "]");
  }
  return {kAssign, assign(demand_cases::join(links, ", "), demand_cases::join(pairs, "; ")),
          R"("network":[)" + demand_cases::join(oracle_links, ",") + R"(],"od":[)" +
              demand_cases::join(oracle_pairs, ",") + "]"};
}

Request random_regression(std::mt19937_64& rng) {
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // n starts at k + 1, one zone too few; that is one draw in seven and gives the refusal for too
  // few zones.
  const size_t k = 1 + rng() % 3, n = k + 1 + rng() % 7;
  // From 0.01 to 10000, so that the collinearity test, which scales with the column, is tried on
  // small and large predictors.
  const double scale = std::pow(10.0, static_cast<double>(rng() % 7) - 2);
  std::vector<std::vector<double>> X(n, std::vector<double>(k));
  std::vector<double> y(n), x_new(k);
  for (auto& row : X) {
    for (double& x : row) x = u(-1, 1) * scale;
  }
  for (double& v : y) v = u(-500, 5000);
  for (double& v : x_new) v = u(-1, 1) * scale;
  // Seven of the twelve values leave the data alone; the other five each plant one defect.
  switch (rng() % 12) {
    case 0: for (auto& row : X) row[0] = row.back(); break;          // a repeated column (or a lone one)
    case 1: for (auto& row : X) row[0] = 3.5; break;                 // a constant column
    case 2: y.assign(n, 42.0); break;                                // equal trips
    case 3: x_new.push_back(1.0); break;                             // one entry too many
    // n is at least 2, so X keeps a row and the mismatch with y is what gets reported, not an
    // empty matrix.
    case 4: X.pop_back(); break;                                     // y one too long
    default: break;
  }
  // x_new is sent in about two requests of three. A spare entry from case 3 has no effect when it
  // is left out.
  std::string inputs = regression(matrix(X), list(y), rng() % 3 ? list(x_new) : "");
  return {kRegression, inputs, inputs};
}

Request random_distribution(std::mt19937_64& rng) {
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const size_t m = 1 + rng() % 5, n = 1 + rng() % 5;
  // At least 10 for each row and column, which is more than split needs to give every part its 1.
  const double total = static_cast<double>(10 * (m + n) + rng() % 5000);
  // Both are split from the same whole total, so their sums agree exactly.
  std::vector<double> O = split(total, m, rng), D = split(total, n, rng);
  // One unit on a total of at most 5099 is far beyond the one part in 10^9 allowed, so this always
  // breaks the totals check.
  if (rng() % 15 == 0) D[0] += 1;
  std::vector<std::vector<double>> values(m, std::vector<double>(n));
  for (auto& row : values) {
    // Zeros have different effects: a zero cost is refused by the power form and accepted by the
    // exponential, and a zero in a base may leave a row, a column or the totals out of reach.
    for (double& x : row) x = rng() % 12 == 0 ? 0.0 : u(0.5, 40);
  }
  if (rng() % 2 == 0) {
    static const char* const kDeterrence[] = {"", "exponential", "power"};
    // Mostly mild values up to 0.3, now and then up to 3, where the seed entries of a row differ
    // by many orders of magnitude.
    const double beta = rng() % 10 == 0 ? -0.1 : u(0, rng() % 4 == 0 ? 3 : 0.3);
    std::string inputs = gravity(list(O), list(D), matrix(values), number(beta), kDeterrence[rng() % 3]);
    return {kGravity, inputs, inputs};
  }
  // The same random matrix serves as base here and as costs above.
  std::string inputs = furness(matrix(values), list(O), list(D));
  return {kFurness, inputs, inputs};
}

TEST(TravelDemand, AgreesWithPythonTranscription) {
  std::mt19937_64 rng(1015);
  std::vector<Request> requests;
  // 250 requests of each generator; the last one divides its share between gravity and Furness.
  for (int i = 0; i < 250; ++i) {
    requests.push_back(random_assignment(rng));
    requests.push_back(random_regression(rng));
    requests.push_back(random_distribution(rng));
  }
  const std::vector<std::string> answers = demand_cases::agree_with_python(kDemandOracle, requests);
  std::map<std::string, int> solved;
  for (size_t i = 0; i < answers.size(); ++i) {
    // A refusal starts with "!", so only solved answers are counted, under the key of the request
    // at the same index.
    if (answers[i][0] != '!') ++solved[requests[i].key];
  }
  // The bounds are low because random links often leave a trip pair without a route. They only
  // make sure that the comparison also covers computed flows, regressions and trip tables, and not
  // refusals alone.
  EXPECT_GT(solved[kAssign], 60);
  EXPECT_GT(solved[kRegression], 100);
  EXPECT_GT(solved[kGravity] + solved[kFurness], 150);
}

// --- exact least squares ---------------------------------------------------------------

// The normal equations solved in exact rationals from the very doubles
// sent, each coefficient and r2 printed as the nearest double.
const char* const kExactRegression = R"PY(
import json, sys
from fractions import Fraction as Fr
for line in open(sys.argv[1]):
    X, y = json.loads(line)
    A = [[Fr(1)] + [Fr(x) for x in row] for row in X]
    Y = [Fr(v) for v in y]
    p = len(A[0])
    M = [[sum(a[i] * a[j] for a in A) for j in range(p)] + [sum(a[i] * v for a, v in zip(A, Y))] for i in range(p)]
    for c in range(p):
        pivot = next(r for r in range(c, p) if M[r][c] != 0)
        M[c], M[pivot] = M[pivot], M[c]
        for r in range(p):
            if r != c and M[r][c] != 0:
                f = M[r][c] / M[c][c]
                M[r] = [x - f * z for x, z in zip(M[r], M[c])]
    coef = [M[i][p] / M[i][i] for i in range(p)]
    mean = sum(Y) / len(Y)
    fitted = [sum(a * c for a, c in zip(row, coef)) for row in A]
    r2 = 1 - sum((v - f) ** 2 for v, f in zip(Y, fitted)) / sum((v - mean) ** 2 for v in Y)
    print(' '.join(repr(float(x)) for x in coef + [r2]))
)PY";

TEST(TripGenerationRegression, AgreesWithExactLeastSquares) {
  std::mt19937_64 rng(104);
  std::vector<std::string> inputs, lines;
  for (int i = 0; i < 60; ++i) {
    // At least k + 2 zones, so the test for too few zones never answers. The columns must also be
    // independent: the elimination in the Python script finds no pivot otherwise and stops.
    const size_t k = 1 + rng() % 3, n = k + 2 + rng() % 6;
    std::vector<std::vector<double>> X(n, std::vector<double>(k));
    std::vector<double> y(n);
    for (auto& row : X) {
      for (double& x : row) x = static_cast<double>(rng() % 200);
    }
    // Quarters and whole numbers of this size are exact in a double, so the rationals start from
    // the very values that were drawn.
    for (double& v : y) v = static_cast<double>(rng() % 5000) + 0.25 * static_cast<double>(rng() % 4);
    inputs.push_back(regression(matrix(X), list(y)));
    // The script reads one JSON array [X, y] per line, not the keyed form that the procedure
    // takes.
    lines.push_back("[" + matrix(X) + "," + list(y) + "]");
  }
  const std::vector<std::string> exact = testing_oracle::run_python(kExactRegression, lines);
  // The loop below indexes both lists together, so a script that stopped early has to end the test
  // here.
  ASSERT_EQ(exact.size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::istringstream want(exact[i]);
    std::vector<double> w;
    // Reads numbers until the line ends: the coefficients, intercept first, and r2 last.
    for (double x; want >> x;) w.push_back(x);
    json::ParseError err;
    const std::string got = solve(kRegression, inputs[i]);
    std::optional<json::Value> v = json::parse(got, &err);
    // No x_new was sent, so the answer is just the coef pair and the r2 pair. A refusal begins
    // with "!" and is no JSON, so it stops here with its text printed.
    ASSERT_TRUE(v && v->items().size() == 2) << got;
    // items()[0] is the pair ["coef", [...]], and its second item is the list of coefficients.
    const std::vector<json::Value>& coef = v->items()[0].items()[1].items();
    ASSERT_EQ(coef.size() + 1, w.size()) << got;
    // Starting at 1.0 keeps the tolerance from shrinking towards zero when all the coefficients
    // are small.
    double largest = 1.0;
    // The bound j + 1 < size leaves out the last number, which is r2 and no coefficient.
    for (size_t j = 0; j + 1 < w.size(); ++j) largest = std::max(largest, std::fabs(w[j]));
    for (size_t j = 0; j < coef.size(); ++j) {
      // The error is measured against the largest coefficient: with an intercept of 4000 the
      // allowance is 4e-6 for each. A slope near zero beside it could not be held to 1e-9 of its
      // own size.
      EXPECT_NEAR(*coef[j].to_double(), w[j], 1e-9 * largest) << inputs[i] << " coefficient " << j;
    }
    // r2 is at most 1, so a fixed tolerance does without scaling.
    EXPECT_NEAR(*v->items()[1].items()[1].to_double(), w.back(), 1e-10) << inputs[i] << " r2";
  }
}

}  // namespace
