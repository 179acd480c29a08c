// Derivatives, expansion, substitution, the containment tests and the double
// evaluation of expressions, case by case; their values against sympy are
// in calculus_oracle_test.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "sym/test_support.h"

using namespace sym_test;

namespace {

// The initialiser of the table computes every `got`, so all the cases of a table have been built
// before the first one is compared.
struct TextCase {
  const char* what;
  Expr got;
  const char* text;
};

// Compares the printed text, so an expected string also fixes the order in which terms and factors
// print. A mismatch does not stop the loop, and its message adds the tree from show(), which tells
// apart expressions that print alike.
void expect_texts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) EXPECT_EQ(Expr::print(c.got), c.text) << c.what << "\n  " << show(c.got);
}

}  // namespace

// One case per rule. zoo and nan differentiate to nan, unlike pi and E, which give 0. For x**x the
// general rule yields x**x times the derivative of x*log(x), which is log(x) + 1.
TEST(SymDiff, RulesByNodeKind) {
  // Differentiation is by the name "x", so y counts as a constant: y gives 0 and x*y gives y.
  auto d = [](Expr e) { return Expr::diff(e, "x"); };
  expect_texts({
      {"product", d(mul({x(), y()})), "y"},
      {"other symbol", d(y()), "0"},
      {"constant", d(Expr::pi()), "0"},
      {"E", d(Expr::e()), "0"},
      {"zoo", d(Expr::zoo()), "nan"},
      {"nan", d(Expr::nan()), "nan"},
      {"constant exponent", d(pw(x(), n(3))), "3*x**2"},
      {"general power rule", d(pw(n(2), x())), "2**x*log(2)"},
      {"x**x", d(pw(x(), x())), "(log(x) + 1)*x**x"},
      {"Abs is no sign function", d(fn(FuncKind::Abs, x())), "x/Abs(x)"},
      {"function of another symbol", d(fn(FuncKind::Sin, y())), "0"},
      {"product rule", d(mul({x(), fn(FuncKind::Sin, x())})), "x*cos(x) + sin(x)"},
      {"chain rule", d(fn(FuncKind::Sin, pw(x(), n(2)))), "2*x*cos(x**2)"},
      {"sum", d(add({pw(x(), n(2)), y(), x()})), "2*x + 1"},
      {"quotient", d(Expr::div(n(1), x())), "-1/x**2"},
  });
}

// With 2*x as argument, a lost inner derivative shows up as a missing factor 2. The factor is
// multiplied into sums, so tan gives 2*tan(2*x)**2 + 2, and it may cancel: log gives 2 * 1/(2*x),
// which is 1/x. Abs gives 2 * 2*x/Abs(2*x), printed as 4*x/Abs(2*x).
TEST(SymDiff, TheFifteenFunctions) {
  struct Row {
    FuncKind k;
    const char* text;
  };
  // Derivatives at the argument 2*x: the outer derivative times 2.
  for (const Row& r : std::vector<Row>{
           {FuncKind::Sin, "2*cos(2*x)"},
           {FuncKind::Cos, "-2*sin(2*x)"},
           {FuncKind::Tan, "2*tan(2*x)**2 + 2"},
           {FuncKind::Sec, "2*tan(2*x)*sec(2*x)"},
           {FuncKind::Csc, "-2*csc(2*x)*cot(2*x)"},
           {FuncKind::Cot, "-2*cot(2*x)**2 - 2"},
           {FuncKind::Asin, "2/sqrt(-4*x**2 + 1)"},
           {FuncKind::Acos, "-2/sqrt(-4*x**2 + 1)"},
           {FuncKind::Atan, "2/(4*x**2 + 1)"},
           {FuncKind::Sinh, "2*cosh(2*x)"},
           {FuncKind::Cosh, "2*sinh(2*x)"},
           {FuncKind::Tanh, "-2*tanh(2*x)**2 + 2"},
           {FuncKind::Exp, "2*exp(2*x)"},
           {FuncKind::Log, "1/x"},
           {FuncKind::Abs, "4*x/Abs(2*x)"},
       }) {
    Expr got = Expr::diff(fn(r.k, mul({n(2), x()})), "x");
    EXPECT_EQ(Expr::print(got), r.text) << sym::func_name(r.k) << "\n  " << show(got);
  }
}

// Only integer powers from 2 to 64 of a sum are multiplied out here; other powers stay, but their
// base is still expanded. So sqrt((x + 1)*(x + 1)*y) keeps its root while the base becomes y*x**2
// + 2*x*y + y.
TEST(SymExpand, ProductsAndBoundedPowers) {
  const Expr x1 = add({x(), n(1)});
  expect_texts({
      {"square", Expr::expand(pw(x1, n(2))), "x**2 + 2*x + 1"},
      {"a cube", Expr::expand(pw(add({x(), y()}), n(3))), "3*x*y**2 + 3*y*x**2 + x**3 + y**3"},
      {"65 stays a power", Expr::expand(pw(x1, n(65))), "(x + 1)**65"},
      {"half stays a power", Expr::expand(pw(x1, q(1, 2))), "sqrt(x + 1)"},
      {"symbolic exponent", Expr::expand(pw(x1, y())), "(x + 1)**y"},
      {"negative exponent", Expr::expand(pw(x1, n(-2))), "(x + 1)**(-2)"},
      {"number times sum", Expr::expand(mul({n(2), add({x(), y()})})), "2*x + 2*y"},
      {"product of sums", Expr::expand(mul({x1, add({x(), n(-1)})})), "x**2 - 1"},
      {"inside functions", Expr::expand(fn(FuncKind::Sin, mul({x(), add({y(), n(1)})}))), "sin(x*y + x)"},
      {"base expanded under a kept power", Expr::expand(pw(mul({x1, x1, y()}), q(1, 2))),
       "sqrt(y*x**2 + 2*x*y + y)"},
      {"leaves", Expr::expand(Expr::pi()), "pi"},
  });
  // The 64th power is the last that is multiplied out.
  Expr p64 = Expr::expand(pw(x1, n(64)));
  // Checked first because args() counts terms only when the node is a sum. The 65 terms are the
  // powers x**0 to x**64.
  ASSERT_TRUE(p64.is(Kind::Add));
  EXPECT_EQ(p64.args().size(), 65u);
  // (x+y+z)**20 has one term per monomial of degree 20.
  Expr p = Expr::expand(pw(add({x(), y(), z()}), n(20)));
  ASSERT_TRUE(p.is(Kind::Add));
  // The monomials of degree 20 in three symbols number 22*21/2 = 231, so a smaller count means
  // lost terms and a larger one means like terms left uncollected.
  EXPECT_EQ(p.args().size(), 231u);
}

// Replacements are not substituted again. With x to y and y to 2, x + y becomes y + 2; one pair
// after the other would give 4. The result goes through canonical folding, so x*y with x to y is
// y**2, and 2**3 inside sin is 8.
TEST(SymSubs, AllPairsActAtOnce) {
  auto S = [](const char* name, Expr e) { return std::make_pair(sym::SymName::make(name), std::move(e)); };
  expect_texts({
      {"simultaneous", Expr::subs(add({x(), y()}), {S("x", y()), S("y", n(2))}), "y + 2"},
      {"first pair wins", Expr::subs(x(), {S("x", n(1)), S("x", n(2))}), "1"},
      {"untouched symbol", Expr::subs(z(), {S("x", n(1))}), "z"},
      {"inside powers and functions", Expr::subs(fn(FuncKind::Sin, pw(x(), y())), {S("x", n(2)), S("y", n(3))}),
       "sin(8)"},
      {"products recombine", Expr::subs(mul({x(), y()}), {S("x", y())}), "y**2"},
      {"a pole becomes zoo", Expr::subs(pw(x(), n(-1)), {S("x", n(0))}), "zoo"},
  });
}

// The target must equal a complete node of the tree. The sum x + y + 1 is one node with three
// terms, so x + 1 is not found in it, though both of its terms are there.
TEST(SymHas, WholeNodesOnly) {
  struct Row {
    Expr e, target;
    bool has;
  };
  for (const Row& r : std::vector<Row>{
           {pw(fn(FuncKind::Sin, x()), n(2)), x(), true},
           {add({x(), n(1)}), add({x(), n(1)}), true},
           {x(), add({x(), n(1)}), false},
           {add({x(), y(), n(1)}), add({x(), n(1)}), false},  // not a sub-sum
           {pw(n(2), x()), x(), true},
           {Expr::pi(), x(), false},
       })
    EXPECT_EQ(Expr::has(r.e, r.target), r.has) << Expr::print(r.e) << " has " << Expr::print(r.target);
}

// The search covers the whole tree: x**zoo stays a power with zoo as its exponent, so looking at
// the root alone would miss it.
TEST(SymIsUndefined, ZooOrNanAnywhere) {
  EXPECT_TRUE(Expr::is_undefined(Expr::zoo()));
  EXPECT_TRUE(Expr::is_undefined(fn(FuncKind::Sin, Expr::nan())));
  EXPECT_TRUE(Expr::is_undefined(pw(x(), Expr::zoo())));
  EXPECT_FALSE(Expr::is_undefined(add({x(), Expr::pi(), Expr::e()})));
}

// Literal cases use raw_pow and raw_func because the canonical constructors fold first: 0**-1
// would already be zoo and fail with NoValue instead of Pole. Overflow is not a failure: exp(1000)
// gives infinity, and log(0) gives minus infinity.
TEST(SymEvalF64, ValuesAndFailures) {
  using sym::EvalFailure;
  // The markers share the `want` field with real values, and only `failure` tells which is meant.
  // A marker in a row without `failure` would be compared as an ordinary number.
  const double kPole = -1, kNoValue = -2, kDomain = -3;  // markers of the failure cases
  struct Row {
    const char* what;
    Expr e;
    double want;  // a value, or one of the markers with `failure` set
    bool failure;
  };
  // z is zero only at evaluation time, so z**z and z**-2 reach eval_f64 unfolded. y has no value
  // on purpose. With x at 0.5, a huge positive exponent underflows to 0 and a huge negative one
  // overflows to infinity.
  auto look = [](std::string_view name) -> std::optional<double> {
    if (name == "x") return 0.5;
    if (name == "z") return 0.0;
    return std::nullopt;
  };
  for (const Row& r : std::vector<Row>{
           {"0**-1", Expr::raw_pow(n(0), n(-1)), kPole, true},
           {"(-8)**(1/3)", Expr::raw_pow(n(-8), q(1, 3)), kDomain, true},
           {"(-8)**3", Expr::raw_pow(n(-8), n(3)), -512, false},
           {"0**0 (z is 0)", pw(z(), z()), 1, false},
           {"0**-1/2 (z is 0)", pw(z(), q(-1, 2)), kPole, true},
           {"z**-2 (z is 0)", pw(z(), n(-2)), kPole, true},
           {"asin(2)", Expr::raw_func(FuncKind::Asin, n(2)), kDomain, true},
           {"log(0)", Expr::raw_func(FuncKind::Log, n(0)), -HUGE_VAL, false},
           {"log(-1)", Expr::raw_func(FuncKind::Log, n(-1)), kDomain, true},
           {"csc(0)", Expr::raw_func(FuncKind::Csc, n(0)), kPole, true},
           {"cot(0)", Expr::raw_func(FuncKind::Cot, n(0)), kPole, true},
           {"sqrt(-1)", Expr::raw_pow(n(-1), q(1, 2)), kDomain, true},
           {"exp(1000)", Expr::raw_func(FuncKind::Exp, n(1000)), HUGE_VAL, false},
           {"symbol", y(), kNoValue, true},
           {"zoo", Expr::zoo(), kNoValue, true},
           {"looked-up symbol", add({x(), n(1)}), 1.5, false},
           {"pi", Expr::pi(), 3.141592653589793, false},
           {"E", Expr::e(), 2.718281828459045, false},
           {"huge integer exponent is clamped", pw(x(), n(INT64_MAX)), 0, false},
           {"huge negative exponent is clamped", pw(x(), n(-(int64_t{1} << 40))), HUGE_VAL, false},
           {"the first failure wins", add({y(), Expr::raw_func(FuncKind::Log, n(-1))}), kNoValue, true},
       }) {
    sym::EvalF64 got = Expr::eval_f64(r.e, look);
    if (r.failure) {
      // Turns the marker back into the enum; anything other than the pole and domain markers
      // counts as NoValue.
      const EvalFailure want = r.want == kPole ? EvalFailure::Pole
                               : r.want == kDomain ? EvalFailure::Domain
                                                   : EvalFailure::NoValue;
      EXPECT_FALSE(got.ok) << r.what << " gave " << got.value;
      EXPECT_EQ(got.failure, want) << r.what;
    } else {
      EXPECT_TRUE(got.ok) << r.what;
      // The comparison is exact, without a tolerance, so new rows need a result that the double
      // arithmetic hits to the last bit, such as 0.5 + 1 = 1.5.
      EXPECT_EQ(got.value, r.want) << r.what;
    }
  }
  EXPECT_FALSE(Expr::eval_f64(x()).ok) << "no lookup: no symbol has a value";
}
