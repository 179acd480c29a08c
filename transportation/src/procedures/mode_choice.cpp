// Logit shares, logsums and elasticities, and the nested logit. Every
// exponent is taken after subtracting the largest value it is compared
// with, so utilities of any size give finite shares; the formulas keep the
// reference arithmetic through Num. Alternatives are grouped by nest in one
// pass, so the nested logit's work grows with the number of alternatives,
// not with alternatives times nests.
#include "procedures/mode_choice.h"

#include <string>
#include <vector>

#include "procedures/checks.h"
#include "procedures/output.h"
#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace procedures {

using py::PyResult;
using py::Tag;
using py::Value;

namespace {

using Row = std::vector<Value>;

constexpr std::string_view kTwoUtilities = "give the utilities of at least two alternatives";
constexpr std::string_view kTwoRows = "give at least two alternatives (rows)";
constexpr std::string_view kTwoAlternatives = "give at least two alternatives";
constexpr std::string_view kCostNegative = "the cost coefficient must be negative (utility falls as cost rises)";
constexpr std::string_view kWholeNests = "nest numbers must be whole numbers 1, 2, ...";
constexpr std::string_view kEveryNestUsed = "every nest 1..K must hold at least one alternative";
constexpr std::string_view kNestParameters = "nest parameters must lie in (0, 1]";

Value list_of(Row row) { return Value::from_list(std::move(row)); }


// The largest of the values, the first of equals (max() of one list).
Num largest(Row values) { return py::min_max({list_of(std::move(values))}, true); }

// Answers a Num rather than a size_t, so that a test such as 2 <= len(V) runs as the runtime's
// comparison and fits PY_TRY.
Num len(const Value& list) { return Value::from_int(static_cast<int64_t>(list.list().size())); }

// One count more than a List of Floats: "{} must have {} entries".
PyResult<Value> check_count(std::string_view name, const Value& values, const Value& count) {
  if (count.is(Tag::Int)) return check_number_list(name, values, count.as_int(), {});
  // A count beyond 64 bits, which no list can have.
  PY_CHECK(check_number_list(name, values, std::nullopt, {}));
  // Reached only when the list passed its own check, so a bad entry is reported before the
  // impossible count.
  return py::value_error(std::string(name) + " must have " + py::str(count) + " entries");
}

// The two fields count differently: nest numbers start at 1 and lam at index 0, so alternative i
// takes its parameter from lam[of[i] - 1].
struct Nests {
  std::vector<size_t> of;  // the nest (1..K) of each alternative
  Row lam;                 // K Floats
};

// The checks build on each other: whole numbers first, then K as the largest of them, then K
// entries of lam, then no empty nest, then the range of lam. For example, nest = {1, 3, 3} gives K
// = 3, asks for three lam entries, and is then refused because nest 2 is empty.
PyResult<Nests> check_nests(const Value& nest_in, const Value& lam_in, int64_t n) {
  PY_TRY(Value nest, check_number_list("nest", nest_in, n, {}));
  Row numbers;
  bool whole = true;
  for (const Value& x : nest.list()) {
    // Converting drops a fraction, so comparing with the original finds it: 2.5 becomes 2, which
    // is not equal, and the entry counts as not whole.
    PY_TRY(Value i, py::int_(x));
    bool ok = py::eq(x, i);
    if (ok) {
      PY_TRY(bool at_least_one, 1 <= Num(x));
      ok = at_least_one;
    }
    whole = whole && ok;
    numbers.push_back(std::move(i));
  }
  PY_CHECK(require(whole, kWholeNests));
  PY_TRY(Value K, largest(numbers));
  PY_TRY(Value lam, check_count("lam", lam_in, K));

  // Every number is whole and at least 1, and K entries of lam exist: each
  // number is an Int from 1 to K.
  Nests nests;
  // Slot 0 stays unused so that nest numbers index directly; the loop over used therefore starts
  // at 1.
  std::vector<bool> used(lam.list().size() + 1, false);
  for (const Value& i : numbers) {
    nests.of.push_back(static_cast<size_t>(i.as_int()));
    used[nests.of.back()] = true;
  }
  bool every = true;
  for (size_t k = 1; k < used.size(); ++k) every = every && used[k];
  PY_CHECK(require(every, kEveryNestUsed));

  bool inside = true;
  for (const Value& l : lam.list()) {
    // Zero is excluded because the utilities are divided by lam; the upper bound is tested only
    // once the lower one holds.
    PY_TRY(bool above, 0 < Num(l));
    bool ok = above;
    if (ok) {
      PY_TRY(bool at_most_one, Num(l) <= 1);
      ok = at_most_one;
    }
    inside = inside && ok;
  }
  PY_CHECK(require(inside, kNestParameters));
  nests.lam = lam.list();
  return nests;
}

}  // namespace

// V must not be empty, since the largest value is taken first. With V = {1000, 1000}, m is 1000,
// both exponentials are 1 and s is 2, so each share is 0.5 and the logsum is 1000 + ln 2, about
// 1000.693, though exp(1000) itself would overflow.
PyResult<LogitShares> logit_shares(const Value& V) {
  PY_TRY(Value m, largest(V.list()));
  Row e;
  for (const Value& v : V.list()) {
    // The largest utility gives exp(0) = 1, so the sum s is at least 1 and neither the division
    // nor the logarithm below can meet a zero.
    PY_TRY(Value x, Num(exp(v - m)));
    e.push_back(std::move(x));
  }
  PY_TRY(Value s, fsum(e));
  Row P;
  for (const Value& x : e) {
    PY_TRY(Value p, Num(x / s));
    P.push_back(std::move(p));
  }
  // Adding m back undoes the subtraction: ln(sum exp V) = m + ln(sum exp(V - m)).
  PY_TRY(Value logsum, Num(m + log(s)));
  return LogitShares{list_of(std::move(P)), std::move(logsum)};
}

PyResult<Value> transport_logit_mode_shares(Value V_in) {
  PY_TRY(Value V, check_number_list("utilities", V_in, std::nullopt, {}));
  PY_TRY(bool two, 2 <= len(V));
  PY_CHECK(require(two, kTwoUtilities));
  PY_TRY(LogitShares shares, logit_shares(V));
  return outputs({{"P", clean_output(Num(shares.P))}, {"logsum", clean_output(Num(shares.logsum))}});
}

PyResult<Value> transport_logit_from_attributes(Value X_in, Value beta_in, Value asc_in) {
  PY_TRY(Value X, check_matrix("X", X_in, std::nullopt, std::nullopt, {}));
  const Row& rows = X.list();
  // The first row sets the number of coefficients, so X must have a row by now; a beta of the
  // wrong length is reported before too few rows.
  PY_TRY(Value beta, check_number_list("beta", beta_in, static_cast<int64_t>(rows[0].list().size()), {}));
  PY_TRY(bool two, 2 <= len(X));
  PY_CHECK(require(two, kTwoRows));
  const int64_t n = static_cast<int64_t>(rows.size());
  // Zeros stand in for absent constants, so the sum below runs the same steps either way.
  Value asc = list_of(Row(rows.size(), Value::from_float(0.0)));
  if (!asc_in.is_none()) {
    PY_TRY(Value checked, check_number_list("asc", asc_in, n, {}));
    asc = checked;
  }
  Row V;
  for (size_t i = 0; i < rows.size(); ++i) {
    Row products;
    for (size_t k = 0; k < beta.list().size(); ++k) {
      PY_TRY(Value x, Num(rows[i].list()[k] * beta.list()[k]));
      products.push_back(std::move(x));
    }
    PY_TRY(Value v, Num(asc.list()[i] + fsum(std::move(products))));
    V.push_back(std::move(v));
  }
  const Value utilities = list_of(std::move(V));
  PY_TRY(LogitShares shares, logit_shares(utilities));
  return outputs({{"V", clean_output(Num(utilities))}, {"P", clean_output(Num(shares.P))}});
}

PyResult<Value> transport_logsum_user_benefit(Value V0_in, Value V1_in, Num beta_cost) {
  PY_TRY(Value V0, check_number_list("V0", V0_in, std::nullopt, {}));
  // Both lists must have the same length, as alternatives are matched by position. A single
  // alternative is accepted here, unlike in the share procedures.
  PY_TRY(Value V1, check_number_list("V1", V1_in, static_cast<int64_t>(V0.list().size()), {}));
  PY_CHECK(check_finite({{"beta_cost", beta_cost}}));
  PY_TRY(bool negative, beta_cost < 0);
  PY_CHECK(require(negative, kCostNegative));

  PY_TRY(LogitShares before, logit_shares(V0));
  PY_TRY(LogitShares after, logit_shares(V1));
  const Num L0 = before.logsum, L1 = after.logsum;
  // The divisor is positive, so a rising logsum gives a positive benefit: from 1 to 1.5 with
  // beta_cost = -0.1 is 5.
  Num d = (L1 - L0) / (-beta_cost);
  PY_TRY(Value a1, py::abs(L1.value()));
  PY_TRY(Value a0, py::abs(L0.value()));
  // The larger logsum magnitude, at least 1, in the same units as d: logsums near -40 with
  // beta_cost = -0.1 give a scale of 400, against which a tiny difference is judged.
  Num scale = Num(py::min_max({a1, a0, Value::from_float(1.0)}, true)) / (-beta_cost);
  Num dCS = snap_to_zero(d, scale);
  return outputs({{"dCS", clean_output(dCS)}, {"logsum0", clean_output(L0)}, {"logsum1", clean_output(L1)}});
}

PyResult<Value> transport_logit_elasticities(Value V_in, Value x_in, Num beta) {
  PY_TRY(Value V, check_number_list("utilities", V_in, std::nullopt, {}));
  PY_TRY(Value x, check_number_list("x", x_in, static_cast<int64_t>(V.list().size()), {}));
  PY_CHECK(check_finite({{"beta", beta}}));
  PY_TRY(bool two, 2 <= len(V));
  PY_CHECK(require(two, kTwoAlternatives));

  PY_TRY(LogitShares shares, logit_shares(V));
  const Row& P = shares.P.list();
  const Row& xs = x.list();
  Row direct, cross;
  for (size_t i = 0; i < xs.size(); ++i) {
    // With beta = -0.1, x = 10 and P = 0.25, the direct elasticity is -0.75 and the cross
    // elasticity below is 0.25.
    PY_TRY(Value e, snap_to_zero((beta * xs[i]) * (1 - Num(P[i])), 1.0));
    direct.push_back(std::move(e));
  }
  // One value per alternative is enough, because a change in x_i moves the share of every other
  // alternative by the same proportion. The separate loop runs all direct steps first, matching
  // the order of the outputs.
  for (size_t i = 0; i < xs.size(); ++i) {
    PY_TRY(Value c, snap_to_zero((-beta * xs[i]) * P[i], 1.0));
    cross.push_back(std::move(c));
  }
  return outputs({{"P", clean_output(Num(shares.P))},
                  {"direct", clean_output(Num(list_of(std::move(direct))))},
                  {"cross", clean_output(Num(list_of(std::move(cross))))}});
}

PyResult<Value> transport_nested_logit(Value V_in, Value nest_in, Value lam_in) {
  PY_TRY(Value V, check_number_list("utilities", V_in, std::nullopt, {}));
  PY_TRY(bool two, 2 <= len(V));
  PY_CHECK(require(two, kTwoAlternatives));
  PY_TRY(Nests nests, check_nests(nest_in, lam_in, static_cast<int64_t>(V.list().size())));
  const Row& utilities = V.list();
  const size_t K = nests.lam.size();

  // Indexed by nest number, so members[0] stays empty.
  std::vector<std::vector<size_t>> members(K + 1);
  for (size_t j = 0; j < utilities.size(); ++j) members[nests.of[j]].push_back(j);
  Row I, A;
  for (size_t k = 1; k <= K; ++k) {
    Row scaled;
    for (size_t j : members[k]) {
      PY_TRY(Value u, Num(utilities[j] / nests.lam[k - 1]));
      scaled.push_back(std::move(u));
    }
    // check_nests refused empty nests, so scaled has at least one entry.
    PY_TRY(Value m, largest(scaled));
    Row e;
    for (const Value& u : scaled) {
      PY_TRY(Value x, Num(exp(u - m)));
      e.push_back(std::move(x));
    }
    // The logsum of the nest's scaled utilities, by the same shift as in logit_shares. Two
    // alternatives of utility 1 with lam = 0.5 scale to 2 each, giving 2 + ln 2, about 2.693.
    PY_TRY(Value inclusive, Num(m + log(fsum(std::move(e)))));
    I.push_back(std::move(inclusive));
  }
  for (size_t k = 0; k < K; ++k) {
    // The nest's utility as a whole, on the unscaled level: 0.5 * 2.693 is about 1.347. A nest of
    // one alternative gets back that alternative's own utility.
    PY_TRY(Value a, Num(nests.lam[k] * I[k]));
    A.push_back(std::move(a));
  }
  PY_TRY(LogitShares nest_shares, logit_shares(list_of(std::move(A))));
  const Row& P_nest = nest_shares.P.list();
  Row P;
  for (size_t i = 0; i < utilities.size(); ++i) {
    const size_t k = nests.of[i] - 1;
    // The share within the nest times the nest's share. I[k] is at least each scaled utility,
    // apart from rounding, so the exponent does not grow large: exp(2 - 2.693) is 0.5 in the
    // example above.
    PY_TRY(Value p, Num(exp(utilities[i] / nests.lam[k] - I[k]) * P_nest[k]));
    P.push_back(std::move(p));
  }
  return outputs(
      {{"P", clean_output(Num(list_of(std::move(P))))}, {"P_nest", clean_output(Num(nest_shares.P))}});
}

}  // namespace procedures
