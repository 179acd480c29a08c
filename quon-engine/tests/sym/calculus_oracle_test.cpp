// Derivatives, expansion, substitution and integration against
// python3-sympy, by value: random expressions are built here and as sympy
// recipes, and python3 compares sympy's own result with this side's printed
// one at random real points.
#include <gtest/gtest.h>

#include "pysym/module.h"
#include "runtime/value.h"
#include "sym/expr_gen.h"
#include "test-support/python_oracle.h"

using namespace sym_test;

namespace {

// Counts the verdicts of one run; a mismatch is reported with its line.
void expect_agreement(const std::vector<std::string>& lines, const std::vector<std::string>& verdicts,
                      size_t max_skipped) {
  ASSERT_EQ(verdicts.size(), lines.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";
  size_t skipped = 0, failures = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (verdicts[i].find("skip") != std::string::npos) ++skipped;
    if (verdicts[i].find_first_not_of("ok skip|") != std::string::npos && ++failures <= 10)
      ADD_FAILURE() << lines[i] << "\n  " << verdicts[i];
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_LE(skipped, max_skipped) << "too few cases compared by value";
}

// "recipe<TAB>diff<TAB>expand<TAB>subs" lines; one verdict each, joined.
const std::string kCalculusOracle = std::string(kSympyPrelude) + R"PY(
for line in open(sys.argv[1]):
    recipe, d, ex, s = line.rstrip('\n').split('\t')
    ref = eval(recipe, ns)
    refs = [diff(ref, x), expand(ref), ref.subs({x: y + 1, y: 2*z}, simultaneous=True)]
    print(' | '.join(compare(r, sympify(t, locals=ns)) for r, t in zip(refs, [d, ex, s])))
)PY";

TEST(SymCalculusOracle, DiffExpandAndSubsKeepSympysValues) {
  ExprGen gen(27u, true);
  const sym::Substitution pairs{{sym::SymName::make("x"), add({y(), n(1)})},
                                {sym::SymName::make("y"), mul({n(2), z()})}};
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) {
    Built b = gen.any(3);
    // The derivative of zoo or nan is nan here, 0 in sympy.
    if (Expr::is_undefined(b.e)) continue;
    lines.push_back(b.py + "\t" + Expr::print(Expr::diff(b.e, "x")) + "\t" + Expr::print(Expr::expand(b.e)) + "\t" +
                    Expr::print(Expr::subs(b.e, pairs)));
  }
  expect_agreement(lines, testing_oracle::run_python(kCalculusOracle, lines), 50);
}

// An expression the integration covers: polynomial terms in x and y, and
// constants times sin, cos or exp of a linear function of x; or a
// polynomial times a square of a sum that integration must expand first.
class IntegrandGen {
 public:
  explicit IntegrandGen(uint32_t seed) : gen_(seed, false) {}

  Built any() {
    std::vector<Built> terms;
    const int count = 1 + gen_.pick(4);
    // A polynomial now and then, times a square that must be expanded first.
    const bool polynomial = gen_.pick(4) == 0;
    for (int i = 0; i < count; ++i) terms.push_back(polynomial || gen_.pick(2) ? monomial() : simple_term());
    std::vector<Expr> es;
    std::string py = "Add(";
    for (size_t i = 0; i < terms.size(); ++i) {
      es.push_back(terms[i].e);
      py += (i ? "," : "") + terms[i].py;
    }
    Built sum{add(es), py + ")"};
    if (polynomial) {
      Built r = gen_.rational(gen_.pick(7) - 3, 1 + gen_.pick(3));
      return {mul({sum.e, pw(add({x(), r.e}), n(2))}), "Mul(" + sum.py + ",Pow(Add(x," + r.py + "),2))"};
    }
    return sum;
  }

  Built bound() {
    if (gen_.pick(4) == 0) return {y(), "y"};
    return gen_.rational(gen_.pick(9) - 4, 1 + gen_.pick(3));
  }

 private:
  // Never zero: -5..5 without 0, over 1..4.
  Built coefficient() {
    int v = gen_.pick(10) - 5;
    if (v >= 0) ++v;
    return gen_.rational(v, 1 + gen_.pick(4));
  }

  Built monomial() {
    const int k = gen_.pick(5), m = gen_.pick(3);
    Built c = coefficient();
    return {mul({c.e, pw(x(), n(k)), pw(y(), n(m))}),
            "Mul(" + c.py + ",Pow(x," + std::to_string(k) + "),Pow(y," + std::to_string(m) + "))"};
  }

  Built simple_term() {
    Built c = coefficient(), a = coefficient(), b = gen_.rational(gen_.pick(7) - 3, 1 + gen_.pick(2));
    const Expr inner = add({mul({a.e, x()}), b.e});
    const std::string inner_py = "Add(Mul(" + a.py + ",x)," + b.py + ")";
    const int m = gen_.pick(2);
    const Expr ym = pw(y(), n(m));
    const std::string ym_py = "Pow(y," + std::to_string(m) + ")";
    switch (gen_.pick(4)) {
      case 0: return {mul({c.e, ym, fn(FuncKind::Sin, inner)}), "Mul(" + c.py + "," + ym_py + ",sin(" + inner_py + "))"};
      case 1: return {mul({c.e, ym, fn(FuncKind::Cos, inner)}), "Mul(" + c.py + "," + ym_py + ",cos(" + inner_py + "))"};
      case 2: return {mul({c.e, ym, fn(FuncKind::Exp, inner)}), "Mul(" + c.py + "," + ym_py + ",exp(" + inner_py + "))"};
      default: return {mul({c.e, ym, pw(Expr::e(), inner)}), "Mul(" + c.py + "," + ym_py + ",Pow(E," + inner_py + "))"};
    }
  }

  ExprGen gen_;
};

std::string integral_text(const Expr& e, std::vector<py::Value> args) {
  py::PyResult<py::Value> r = pysym::integrate(e, args);
  if (!r.ok()) return "error " + r.error().debug();
  return Expr::print(r.value().expr());
}

// "recipe<TAB>lower<TAB>upper<TAB>indefinite<TAB>definite<TAB>double" lines.
const std::string kIntegralOracle = std::string(kSympyPrelude) + R"PY(
for line in open(sys.argv[1]):
    recipe, lo, hi, f, d, dd = line.rstrip('\n').split('\t')
    ref = eval(recipe, ns)
    lo, hi = eval(lo, ns), eval(hi, ns)
    # The definite integral from sympy's antiderivative: sympy's own
    # definite integration checks much more and takes many times as long.
    F = integrate(ref, x)
    refs = [F, F.subs(x, hi) - F.subs(x, lo), integrate(F, y)]
    print(' | '.join(compare(r, sympify(t, locals=ns)) for r, t in zip(refs, [f, d, dd])))
)PY";

TEST(SymCalculusOracle, PolynomialAndSimpleIntegralsAgreeWithSympy) {
  IntegrandGen gen(121u);
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) {
    Built e = gen.any();
    Built lo = gen.bound(), hi = gen.bound();
    const py::Value x_value = py::Value::from_str("x"), y_value = py::Value::from_str("y");
    const py::Value bounds = py::Value::from_tuple({x_value, py::Value::from_expr(lo.e), py::Value::from_expr(hi.e)});
    lines.push_back(e.py + "\t" + lo.py + "\t" + hi.py + "\t" + integral_text(e.e, {x_value}) + "\t" +
                    integral_text(e.e, {bounds}) + "\t" + integral_text(e.e, {x_value, y_value}));
  }
  expect_agreement(lines, testing_oracle::run_python(kIntegralOracle, lines), 0);
}

// Whatever this side integrates, its derivative gives the integrand back;
// what it refuses it refuses with its message. "recipe<TAB>ours" lines.
const std::string kAntiderivativeOracle = std::string(kSympyPrelude) + R"PY(
for line in open(sys.argv[1]):
    recipe, f = line.rstrip('\n').split('\t')
    print(compare(eval(recipe, ns), diff(sympify(f, locals=ns), x)))
)PY";

TEST(SymCalculusOracle, AnIntegralIsNeverWrong) {
  ExprGen gen(3u, true);
  std::vector<std::string> lines;
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    Built b = gen.any(3);
    if (Expr::is_undefined(b.e)) continue;  // zoo and nan have no derivative in sympy
    const std::string f = integral_text(b.e, {py::Value::from_str("x")});
    if (f.rfind("error ", 0) == 0) {
      EXPECT_EQ(f, "error Unsupported(\"integrate of a non-polynomial\")") << Expr::print(b.e);
      ++refused;
      continue;
    }
    lines.push_back(b.py + "\t" + f);
  }
  EXPECT_GT(lines.size(), 60u);
  EXPECT_GT(refused, 20);
  expect_agreement(lines, testing_oracle::run_python(kAntiderivativeOracle, lines), lines.size() / 4);
}

}  // namespace
