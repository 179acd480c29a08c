// The mode-choice procedures: the worked values and every message through
// the compute entry (those that the input coercion pre-empts from direct
// calls), the identities that tie the nested logit to the multinomial one,
// and a python3 transcription run on random utilities of every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "demand_cases.h"
#include "json/json.h"
#include "procedures/mode_choice.h"
#include "runtime/text.h"

namespace {

using demand_cases::number;
using demand_cases::numbers;
using demand_cases::Request;
using demand_cases::run_table;
using demand_cases::solve;
using py::Value;

// The oracle's closing main call spells these five keys out again as Python literals, so a renamed
// procedure has to change in both places.
const std::string kShares = "transport_logit_mode_shares";
const std::string kAttributes = "transport_logit_from_attributes";
const std::string kBenefit = "transport_logsum_user_benefit";
const std::string kElasticities = "transport_logit_elasticities";
const std::string kNested = "transport_nested_logit";

// Shares are unchanged when the same amount is taken off every utility, so the largest is
// subtracted before exponentiating and added back to the logsum. For [1000, 999] the terms are 1
// and 0.3679, the first share is 1/1.3679 = 0.7311 and the logsum 1000 + ln 1.3679 = 1000.3133,
// while exp(1000) itself would overflow. In the last row exp(-800) underflows to zero, which
// leaves a share of 0.0 and a logsum of ln 2.
TEST(LogitModeShares, WorkedValuesAndMessages) {
  run_table(kShares, {
      {R"("V":[-1.2, -0.8, -2.1])",
       R"([["P",[0.345018612617,0.514707287448,0.140274099936]],["logsum",-0.135843086208]])"},
      // Equal utilities: 1/n each, logsum V + ln n.
      {R"("V":[2, 2, 2, 2])", R"([["P",[0.25,0.25,0.25,0.25]],["logsum",3.38629436112]])"},
      // Large utilities shift without overflow.
      {R"("V":[1000, 999])", R"([["P",[0.73105857863,0.26894142137]],["logsum",1000.31326169]])"},
      {R"("V":[-1000, -1001])", R"([["P",[0.73105857863,0.26894142137]],["logsum",-999.686738312]])"},
      {R"("V":[0, -800, 0])", R"([["P",[0.5,0.0,0.5]],["logsum",0.69314718056]])"},
  });
}

// A utility is the constant plus the row times beta: the second alternative gets -0.5 + 45(-0.05)
// + 1.5(-0.4) = -3.35, and -2.85 once asc is left out and counts as zero. The last two rows fix
// the order of the checks: a lone alternative is reported only after beta matches the number of
// columns, so with a beta of the wrong length the beta message wins.
TEST(LogitFromAttributes, WorkedValuesAndMessages) {
  run_table(kAttributes, {
      {R"("X":[[30, 2.5], [45, 1.5], [60, 0.8]],"beta":[-0.05, -0.4],"asc":[0, -0.5, -1.0])",
       R"([["V",[-2.5,-3.35,-4.32]],["P",[0.629152135572,0.268909017211,0.101938847218]]])"},
      {R"("X":[[30, 2.5], [45, 1.5], [60, 0.8]],"beta":[-0.05, -0.4])",
       R"([["V",[-2.5,-2.85,-3.32]],["P",[0.466174442099,0.328507577079,0.205317980822]]])"},
      {R"("X":[[30, 2.5], [45, 1.5], [60, 0.8]],"beta":[-0.05, -0.4],"asc":[0, -0.5])", "!asc must have 3 entries"},
      {R"("X":[[30, 2.5], [45, 1.5]],"beta":[-0.05, -0.4, 1])", "!beta must have 2 entries"},
      {R"("X":[[30, 2.5]],"beta":[-0.05, -0.4])", "!give at least two alternatives (rows)"},
      {R"("X":[[30, 2.5]],"beta":[-0.05])", "!beta must have 2 entries"},
  });
}

// The benefit is the logsum change divided by minus the cost coefficient: (0.104019 + 0.135843) /
// 0.25 = 0.959448. A change counts as zero up to 1e-12 of the larger logsum (taken as at least 1),
// so near 1e6 a difference of about 1e-10 vanishes, being under 1e-6, while the row with a step of
// 1e-3 keeps its small but real change. A coefficient of exactly 0 is refused too, since it would
// be the divisor.
TEST(LogsumUserBenefit, WorkedValuesAndMessages) {
  run_table(kBenefit, {
      {R"("V0":[-1.2, -0.8, -2.1],"V1":[-1.2, -0.5, -1.6],"beta_cost":-0.25)",
       R"([["dCS",0.959447811658],["logsum0",-0.135843086208],["logsum1",0.104018866707]])"},
      {R"("V0":[-1.2, -0.8, -2.1],"V1":[-1.2, -0.8, -2.1],"beta_cost":-0.25)",
       R"([["dCS",0.0],["logsum0",-0.135843086208],["logsum1",-0.135843086208]])"},
      // Rounding noise of the logsums reads as no change.
      {R"("V0":[1e6, 0],"V1":[1000000.0000000001, 0],"beta_cost":-1)",
       R"([["dCS",0.0],["logsum0",1000000.0],["logsum1",1000000.0]])"},
      {R"("V0":[0, 0],"V1":[0, 1e-3],"beta_cost":-2)",
       R"([["dCS",0.000250062499997],["logsum0",0.69314718056],["logsum1",0.69364730556]])"},
      {R"("V0":[-1, -2],"V1":[-1, -2],"beta_cost":0)",
       "!the cost coefficient must be negative (utility falls as cost rises)"},
      {R"("V0":[-1, -2],"V1":[-1, -2],"beta_cost":0.5)",
       "!the cost coefficient must be negative (utility falls as cost rises)"},
      {R"("V0":[-1, -2],"V1":[-1, -2, -3],"beta_cost":-1)", "!V1 must have 2 entries"},
  });
}

// The direct value is beta x (1 - P) and the cross value -beta x P, so for the first alternative
// -0.04 * 30 = -1.2 gives -0.785978 and 0.414023. The cut-off here is an absolute 1e-12, unlike
// the relative one of the user benefit: with x = 1e-12 and beta = 1 the direct value would be
// 7.3e-13 and reads 0.0.
TEST(LogitElasticities, WorkedValuesAndMessages) {
  run_table(kElasticities, {
      {R"("V":[-1.2, -0.8, -2.1],"x":[30, 45, 20],"beta":-0.04)",
       R"([["P",[0.345018612617,0.514707287448,0.140274099936]],)"
       R"(["direct",[-0.78597766486,-0.873526882594,-0.687780720051]],)"
       R"(["cross",[0.41402233514,0.926473117406,0.112219279949]]])"},
      // beta 0 or an attribute of 0: 0.0, never minus zero.
      {R"("V":[1, 2],"x":[30, 45],"beta":0)",
       R"([["P",[0.26894142137,0.73105857863]],["direct",[0.0,0.0]],["cross",[0.0,0.0]]])"},
      {R"("V":[1, 2],"x":[0, 45],"beta":-0.5)",
       R"([["P",[0.26894142137,0.73105857863]],["direct",[0.0,-6.05118198082]],["cross",[0.0,16.4488180192]]])"},
      // A magnitude of at most 1e-12 is 0.0.
      {R"("V":[1, 2],"x":[1e-12, 1],"beta":1)",
       R"([["P",[0.26894142137,0.73105857863]],["direct",[0.0,0.26894142137]],["cross",[0.0,-0.73105857863]]])"},
      {R"("V":[-1.2, -0.8, -2.1],"x":[30, 45],"beta":-0.04)", "!x must have 3 entries"},
  });
}

// A share is the share within the nest times the share of the nest. In the first row the second
// nest has scaled utilities -2.4 and -2.0, an inclusive value of -2 + ln(1 + exp(-0.4)) =
// -1.48698, and competes with 0.5 times that, -0.74349, against -0.5. It wins 0.439426, of which
// the second alternative takes 0.401312, hence 0.176347.
TEST(NestedLogit, WorkedValuesAndMessages) {
  // The largest nest number sets how many parameters are expected, and that length is checked
  // before gaps in the numbering: nests 1, 3, 3 with two parameters complain about lam, with three
  // about the empty nest. The 1e300 row passes the whole-number test, so its message prints the
  // exact integer value of that double; narrowing the count to a 64-bit integer, or allocating by
  // it, would break the row.
  run_table(kNested, {
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 2, 2],"lam":[1.0, 0.5])",
       R"([["P",[0.560574109573,0.176347032294,0.263078858132]],["P_nest",[0.560574109573,0.439425890427]]])"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1.0, 2.0, 2.0],"lam":[1, 0.5])",
       R"([["P",[0.560574109573,0.176347032294,0.263078858132]],["P_nest",[0.560574109573,0.439425890427]]])"},
      // Nests listed in number order, whatever order they first appear in.
      {R"("V":[-0.5, -1.2, -1.0],"nest":[2, 1, 2],"lam":[0.5, 1.0])",
       R"([["P",[0.475484955349,0.236118841,0.288396203651]],["P_nest",[0.236118841,0.763881159]]])"},
      {R"("V":[1000, 999.5, -1000],"nest":[1, 1, 2],"lam":[0.1, 1])",
       R"([["P",[0.993307149076,0.00669285092429,0.0]],["P_nest",[1.0,0.0]]])"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 1.5, 2],"lam":[1, 1])", "!nest numbers must be whole numbers 1, 2, ..."},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 0, 2],"lam":[1, 1])", "!nest numbers must be whole numbers 1, 2, ..."},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, -1, 2],"lam":[1, 1])", "!nest numbers must be whole numbers 1, 2, ..."},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 3, 3],"lam":[1, 1, 1])", "!every nest 1..K must hold at least one alternative"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 3, 3],"lam":[1, 1])", "!lam must have 3 entries"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 2],"lam":[1, 1])", "!nest must have 3 entries"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 1e300, 2],"lam":[1, 1])",
       "!lam must have "
       "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"
       " entries"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 2, 2],"lam":[1, 0])", "!nest parameters must lie in (0, 1]"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 2, 2],"lam":[-0.5, 1])", "!nest parameters must lie in (0, 1]"},
      {R"("V":[-0.5, -1.2, -1.0],"nest":[1, 2, 2],"lam":[1, 1.5])", "!nest parameters must lie in (0, 1]"},
  });
}

// The messages that the input coercion's minimum of two utilities
// pre-empts.
TEST(ModeChoice, MessagesOfDirectCalls) {
  const Value one = Value::from_f64_list(std::vector<double>{1.0});
  struct Direct {
    py::PyResult<Value> result;
    std::string debug;
  };
  // These rows also fix which check speaks first. An empty list fails as a list before its length
  // is counted, and NaN must meet the finiteness check before the sign check, because NaN < 0 is
  // false and would otherwise draw the message about a negative coefficient.
  const Direct cases[] = {
      {procedures::transport_logit_mode_shares(one),
       "Value(\"give the utilities of at least two alternatives\")"},
      {procedures::transport_logit_mode_shares(Value::from_list({})), "Value(\"utilities must be a list of numbers\")"},
      {procedures::transport_logit_elasticities(one, one, Value::from_float(1.0)),
       "Value(\"give at least two alternatives\")"},
      {procedures::transport_nested_logit(one, one, one), "Value(\"give at least two alternatives\")"},
      {procedures::transport_logsum_user_benefit(one, one, Value::from_float(std::nan(""))),
       "Value(\"beta_cost must be a finite number\")"},
      {procedures::transport_logit_elasticities(Value::from_f64_list(std::vector<double>{1, 2}),
                                                Value::from_f64_list(std::vector<double>{1, 2}), Value::from_str("x")),
       "Value(\"beta must be a finite number\")"},
  };
  for (const Direct& c : cases) {
    ASSERT_TRUE(c.result.is_error()) << c.debug;
    // The whole debug text is compared, including the Value(...) around the message, so a change
    // of wrapper fails as well as a change of wording.
    EXPECT_EQ(c.result.error().debug(), c.debug);
  }
}

// --- random utilities against python3 ------------------------------------------------

const char* const kModeChoiceOracle = R"PY(
def logit_shares(V):
    m = max(V)
    e = [math.exp(v - m) for v in V]
    s = math.fsum(e)
    return [x / s for x in e], m + math.log(s)
def snap(x, scale):
    return 0.0 if abs(x) <= 1e-12 * abs(scale) else x
def shares(V):
    V = check_number_list('utilities', V, None, False, False)
    req(2 <= len(V), 'give the utilities of at least two alternatives')
    P, logsum = logit_shares(V)
    return [('P', clean(P)), ('logsum', clean(logsum))]
def attributes(X, beta, asc=None):
    X = check_matrix('X', X, None, None, False, False)
    beta = check_number_list('beta', beta, len(X[0]), False, False)
    n = len(X)
    req(2 <= n, 'give at least two alternatives (rows)')
    asc = [0.0] * n if asc is None else check_number_list('asc', asc, n, False, False)
    V = [asc[i] + math.fsum([X[i][k] * beta[k] for k in range(len(beta))]) for i in range(n)]
    P, logsum = logit_shares(V)
    return [('V', clean(V)), ('P', clean(P))]
def benefit(V0, V1, beta_cost):
    V0 = check_number_list('V0', V0, None, False, False)
    V1 = check_number_list('V1', V1, len(V0), False, False)
    beta_cost = float(beta_cost)
    check_finite([('beta_cost', beta_cost)])
    req(beta_cost < 0, 'the cost coefficient must be negative (utility falls as cost rises)')
    L0 = logit_shares(V0)[1]
    L1 = logit_shares(V1)[1]
    d = (L1 - L0) / (-beta_cost)
    scale = max(abs(L1), abs(L0), 1.0) / (-beta_cost)
    return [('dCS', clean(snap(d, scale))), ('logsum0', clean(L0)), ('logsum1', clean(L1))]
def elasticities(V, x, beta):
    V = check_number_list('utilities', V, None, False, False)
    x = check_number_list('x', x, len(V), False, False)
    beta = float(beta)
    check_finite([('beta', beta)])
    req(2 <= len(V), 'give at least two alternatives')
    P, logsum = logit_shares(V)
    direct = [snap((beta * xi) * (1 - Pi), 1.0) for xi, Pi in zip(x, P)]
    cross = [snap(((-beta) * xi) * Pi, 1.0) for xi, Pi in zip(x, P)]
    return [('P', clean(P)), ('direct', clean(direct)), ('cross', clean(cross))]
def check_nests(nest, lam, n):
    nest = check_number_list('nest', nest, n, False, False)
    req(all([(x == int(x)) and (1 <= x) for x in nest]), 'nest numbers must be whole numbers 1, 2, ...')
    nest = [int(x) for x in nest]
    K = max(nest)
    lam = check_number_list('lam', lam, K, False, False)
    req(set(nest) == set(range(1, K + 1)), 'every nest 1..K must hold at least one alternative')
    req(all([(0 < l) and (l <= 1) for l in lam]), 'nest parameters must lie in (0, 1]')
    return nest, lam, K
def nested(V, nest, lam):
    V = check_number_list('utilities', V, None, False, False)
    req(2 <= len(V), 'give at least two alternatives')
    nest, lam, K = check_nests(nest, lam, len(V))
    I = []
    for k in range(1, K + 1):
        x = [V[j] / lam[k - 1] for j in range(len(V)) if nest[j] == k]
        m = max(x)
        I.append(m + math.log(math.fsum([math.exp(u - m) for u in x])))
    A = [lam[k] * I[k] for k in range(K)]
    P_nest, logsum = logit_shares(A)
    P = [math.exp(V[i] / lam[nest[i] - 1] - I[nest[i] - 1]) * P_nest[nest[i] - 1] for i in range(len(V))]
    return [('P', clean(P)), ('P_nest', clean(P_nest))]
main({'transport_logit_mode_shares': shares, 'transport_logit_from_attributes': attributes,
      'transport_logsum_user_benefit': benefit, 'transport_logit_elasticities': elasticities,
      'transport_nested_logit': nested})
)PY";

TEST(ModeChoice, AgreesWithPythonTranscription) {
  // The fixed seed repeats the same cases from run to run with a given standard library. An added
  // or removed draw shifts all the later cases.
  std::mt19937_64 rng(106);
  auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // Utilities near zero, in the hundreds or thousands, or far apart.
  auto utilities = [&](size_t n) {
    // The spread is a power of ten from 0.1 to 1000. The remainder is unsigned, so it becomes a
    // double before 1 is subtracted; otherwise 0 - 1 would wrap around.
    const double spread = std::pow(10.0, static_cast<double>(rng() % 5) - 1);
    // A common shift should leave the logit shares alone and move the logsum by the same amount,
    // which exercises the subtraction of the maximum.
    const double shift = rng() % 4 == 0 ? u(-2000, 2000) : 0.0;
    std::vector<double> V(n);
    for (double& v : V) v = shift + u(-1, 1) * spread;
    return V;
  };
  // Answers are matched to requests by position further down, so this order must stay as built.
  std::vector<Request> requests;
  auto add = [&](const std::string& key, const std::string& inputs) { requests.push_back({key, inputs, inputs}); };
  for (int i = 0; i < 150; ++i) {
    // Between 2 and 6 alternatives, shared by the five requests of a round; 150 rounds give 150
    // requests per procedure.
    const size_t n = 2 + rng() % 5;
    add(kShares, R"("V":)" + numbers(utilities(n)));

    const size_t k = 1 + rng() % 3;
    // The outer bracket stays open here and is closed by the text that introduces beta.
    std::string X = "[";
    for (size_t r = 0; r < n; ++r) {
      std::vector<double> row(k);
      for (double& x : row) x = u(0, 100);
      X += (r > 0 ? "," : "") + numbers(row);
    }
    std::vector<double> beta(k), asc(n);
    for (double& b : beta) b = u(-0.5, 0.1);
    for (double& a : asc) a = u(-2, 2);
    // A list one entry short asks for the length message, but only in the rounds that send asc at
    // all, about half of them.
    if (rng() % 10 == 0) asc.pop_back();
    add(kAttributes, R"("X":)" + X + R"(],"beta":)" + numbers(beta) + (rng() % 2 ? R"(,"asc":)" + numbers(asc) : ""));

    std::vector<double> V0 = utilities(n), V1 = V0;
    // One alternative changes, and about a third of the time by nothing, so an unchanged logsum is
    // covered too.
    V1[rng() % n] += rng() % 3 == 0 ? 0.0 : u(-1, 1);
    // A positive coefficient, about one time in twelve, asks for the refusal.
    add(kBenefit, R"("V0":)" + numbers(V0) + R"(,"V1":)" + numbers(V1) + R"(,"beta_cost":)" +
                      number(rng() % 12 == 0 ? 0.1 : -u(0.01, 2)));

    std::vector<double> x(n);
    // Zero attributes, like the zero beta below, reach the products that could come out as minus
    // zero.
    for (double& v : x) v = rng() % 6 == 0 ? 0.0 : u(0, 60);
    add(kElasticities, R"("V":)" + numbers(utilities(n)) + R"(,"x":)" + numbers(x) + R"(,"beta":)" +
                           number(rng() % 8 == 0 ? 0.0 : u(-0.1, 0.1)));

    const size_t K = 1 + rng() % n;
    std::vector<double> nest(n), lam(K);
    // The first K alternatives take the numbers 1 to K, so no nest is left empty, and the rest
    // draw freely: with n = 5 and K = 3 the list starts 1, 2, 3 and two random numbers follow.
    for (size_t j = 0; j < n; ++j) nest[j] = static_cast<double>(j < K ? j + 1 : 1 + rng() % K);
    // Without the shuffle the nests would first appear in number order, and a mix-up between the
    // two orders would go unnoticed.
    std::shuffle(nest.begin(), nest.end(), rng);
    for (double& l : lam) l = rng() % 5 == 0 ? 1.0 : u(0.05, 1);
    if (rng() % 12 == 0) lam[0] = 1.5;
    // When both faults fall in one request the nest message is the expected one, since whole
    // numbers are checked before the parameters.
    if (rng() % 12 == 0) nest[0] = 1.5;
    add(kNested, R"("V":)" + numbers(utilities(n)) + R"(,"nest":)" + numbers(nest) + R"(,"lam":)" + numbers(lam));
  }
  const std::vector<std::string> answers = demand_cases::agree_with_python(kModeChoiceOracle, requests);
  std::map<std::string, int> solved;
  for (size_t i = 0; i < answers.size(); ++i) {
    if (answers[i][0] != '!') ++solved[requests[i].key];
  }
  // Agreement on refusals alone would prove little, so more than 100 of the 150 requests per
  // procedure must be solved. A key that never solved reads as 0 from the map and fails.
  for (const std::string& key : {kShares, kAttributes, kBenefit, kElasticities, kNested}) EXPECT_GT(solved[key], 100) << key;
}

// With every parameter 1, or every alternative in a nest of its own, the
// nested logit is the multinomial logit of the same utilities.
TEST(NestedLogit, ReducesToTheMultinomialLogit) {
  const std::string V = "[-0.5, -1.2, -1.0, 0.3]";
  const std::string mnl = solve(kShares, R"("V":)" + V);
  // With parameters of 1 a nest's value is the log of its summed exponentials, so nesting changes
  // nothing. With one alternative per nest the parameter cancels: the first sits in nest 4, where
  // -0.5 / 0.5 * 0.5 is -0.5 again.
  for (const char* nests : {R"("nest":[1, 2, 1, 2],"lam":[1, 1])", R"("nest":[4, 3, 2, 1],"lam":[0.3, 0.9, 1, 0.5])"}) {
    const std::string got = solve(kNested, R"("V":)" + V + "," + std::string(nests));
    json::ParseError err;
    std::optional<json::Value> a = json::parse(got, &err), b = json::parse(mnl, &err);
    ASSERT_TRUE(a && b) << got;
    // The answer is a list of name and value pairs; this takes the value of the first pair, so
    // both procedures must list P first.
    const auto& mine = a->items()[0].items()[1].items();
    const auto& reference = b->items()[0].items()[1].items();
    ASSERT_EQ(mine.size(), reference.size());
    // Dividing by a parameter and multiplying back can change the last digits, hence a tolerance
    // instead of equal text.
    for (size_t i = 0; i < mine.size(); ++i) EXPECT_NEAR(*mine[i].to_double(), *reference[i].to_double(), 1e-11) << nests;
  }
}

}  // namespace
