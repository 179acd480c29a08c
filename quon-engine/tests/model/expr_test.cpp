// Model expression trees: the JSON node reader and its failure texts, the
// plain complex evaluator and its special rules, the real Lambert W, the
// bounded evaluator and the magnitude, sign and reliability analyses.
// python3 with mpmath is the oracle for function values and for the claim
// that the error bound of the bounded evaluator contains the exact value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "json/json.h"
#include "model/expr.h"
#include "model/expr_bounds.h"
#include "test-support/python_oracle.h"

namespace {

using expr::Bindings;
using expr::CDouble;
using expr::ModelExpr;
using expr::ModelFunc;
using testing_oracle::hex_double;
using testing_oracle::run_python;

constexpr double kInf = std::numeric_limits<double>::infinity();
// The gap between 1 and the next double. The expected error bounds and the Lambert W tolerances
// below are written as multiples of it.
constexpr double kU = 2.220446049250313e-16;  // 2^-52
// The double nearest to pi. Halving it is exact, so kPi / 2 can be used where a result is compared
// without tolerance.
constexpr double kPi = 3.141592653589793;

// ---------------------------------------------------------------------------
// Helpers

json::Value parse_json(const std::string& text) {
  // Reports a parse failure without stopping the test and hands back a default json::Value, as the
  // function must return something.
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v ? *v : json::Value();
}

// Returns the Result unopened, so that tests of failures can look at the message. Tests that need
// a readable tree use tree() instead.
expr::Result<ModelExpr> read(const std::string& text) { return expr::read_node(parse_json(text)); }

// For literals that must read. A failure is recorded and a default ModelExpr returned, so later
// checks of the same case may fail as well.
ModelExpr tree(const std::string& text) {
  expr::Result<ModelExpr> r = read(text);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().message);
  return r.ok() ? r.take() : ModelExpr();
}

// Shortest text that python's float() reads back to x.
std::string repr(double x) {
  // Tries 1 to 17 significant digits and stops at the first text that reads back to the same
  // double: 0.1 stops at one digit, while 0.1 + 0.2 needs all 17, which is enough for any finite
  // double. A NaN never equals itself, so it runs through the loop and keeps the last text.
  char buf[64];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  return buf;
}

// ---------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* json;
  const char* error;  // empty: reads, and evaluates with x = 3 to (re, im)
  double re;
  double im;
};

// The order in which the reader tests keys decides, not their order in the text: n wins over s, s
// over f, and "+" over "*". A wrong type is handled differently by key. With k or q the reader
// moves on to the other keys, so {"k": 5, "s": "x"} reads as the symbol, whereas n and c claim the
// node at once and fail with "bad number" or "bad complex".
TEST(ModelExprRead, NodesAndFailureTexts) {
  const ReadCase cases[] = {
      // numbers
      {R"({"n": 2.5})", "", 2.5, 0},
      {R"({"n": -0.125e2})", "", -12.5, 0},
      {R"({"n": "1.5"})", "bad number", 0, 0},
      {R"({"n": 1e400})", "bad number", 0, 0},
      {R"({"n": null, "s": "x"})", "bad number", 0, 0},
      // constants
      {R"({"k": "e"})", "", 2.718281828459045, 0},
      {R"({"k": "pi"})", "", 3.141592653589793, 0},
      {R"({"k": "E"})", "unknown constant E", 0, 0},
      {R"({"k": "Pi"})", "unknown constant Pi", 0, 0},
      {R"({"k": 5, "s": "x"})", "", 3, 0},
      {R"({"k": 5})", "unknown expression node", 0, 0},
      // ratios
      {R"({"q": [1, 3]})", "", 0.3333333333333333, 0},
      {R"({"q": [1, "x"]})", "", 1, 0},
      {R"({"q": ["a", 4]})", "", 0, 0},
      {R"({"q": [1e400, 4]})", "", 0, 0},
      {R"({"q": [3, 4, 5]})", "", 0.75, 0},
      {R"({"q": [1]})", "bad ratio", 0, 0},
      {R"({"q": []})", "bad ratio", 0, 0},
      {R"({"q": 5})", "unknown expression node", 0, 0},
      {R"({"q": 5, "s": "x"})", "", 3, 0},
      // complex numbers
      {R"({"c": [1, 2]})", "", 1, 2},
      {R"({"c": ["a", 2, 9]})", "", 0, 2},
      {R"({"c": 5, "s": "x"})", "bad complex", 0, 0},
      {R"({"c": [1]})", "bad complex", 0, 0},
      // symbols
      {R"({"s": "x"})", "", 3, 0},
      {R"({"s": 1})", "bad symbol", 0, 0},
      // sums, products, powers
      {R"({"+": [{"s": "x"}, {"n": 1}, {"c": [0, 2]}]})", "", 4, 2},
      {R"({"+": []})", "", 0, 0},
      {R"({"+": 1})", "bad list", 0, 0},
      {R"({"+": [{"n": 1}, 5]})", "an expression node must be an object", 0, 0},
      {R"({"+": [{"n": 1}, {"zz": 1}, {"n": "x"}]})", "unknown expression node", 0, 0},
      {R"({"*": [{"s": "x"}, {"n": 2}]})", "", 6, 0},
      {R"({"*": []})", "", 1, 0},
      {R"({"*": {}})", "bad list", 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 2}]})", "", 9, 0},
      {R"({"^": [{"s": "a"}, {"s": "x"}, {"n": 2}]})", "", 9, 0},
      {R"({"^": [{"n": 2}]})", "bad power", 0, 0},
      {R"({"^": []})", "bad power", 0, 0},
      {R"({"^": 3})", "bad list", 0, 0},
      {R"({"^": [{"n": 2}, {"n": "2"}]})", "bad number", 0, 0},
      // functions
      {R"({"f": "sin", "a": [{"n": 0}]})", "", 0, 0},
      {R"({"f": "Abs", "a": [{"c": [3, 4]}, {"n": 7}]})", "", 5, 0},
      {R"({"f": "sinus", "a": [{"n": 1}]})", "unsupported function sinus", 0, 0},
      {R"({"f": "Sin", "a": [{"n": 1}]})", "unsupported function Sin", 0, 0},
      {R"({"f": "abs", "a": [{"n": 1}]})", "unsupported function abs", 0, 0},
      {R"({"f": "lambertw", "a": [{"n": 1}]})", "unsupported function lambertw", 0, 0},
      {R"({"f": 3, "a": [{"n": 1}]})", "unsupported function ", 0, 0},
      {R"({"f": "sin", "a": 5})", "bad list", 0, 0},
      {R"({"f": "sin", "a": []})", "no argument for sin", 0, 0},
      {R"({"f": "sin", "a": [{"n": "1"}]})", "bad number", 0, 0},
      {R"({"f": "sin"})", "unknown expression node", 0, 0},
      {R"({"a": [{"n": 1}]})", "unknown expression node", 0, 0},
      // Lambert W
      {R"({"f": "LambertW", "a": [{"n": 0}]})", "", 0, 0},
      {R"({"f": "LambertW", "a": [{"n": 0}, {"n": 0}]})", "", 0, 0},
      {R"({"f": "LambertW", "a": [{"n": -0.1}, {"n": -1}]})", "", -3.577152063957297, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1", 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 2.0}]})", "unsupported LambertW branch 2", 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -0.5}]})", "unsupported LambertW branch -0.5", 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e20}]})",
       "unsupported LambertW branch 100000000000000000000", 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "k"}]})", "bad LambertW branch", 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, 0]})", "bad LambertW branch", 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": "0"}]})", "bad LambertW branch", 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e999}]})", "bad LambertW branch", 0, 0},
      {R"({"f": "LambertW", "a": []})", "bad LambertW arguments", 0, 0},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments", 0, 0},
      {R"({"f": "LambertW", "a": {"n": 1}})", "bad LambertW arguments", 0, 0},
      {R"({"f": "LambertW", "a": [{"zz": 1}, {"n": -1}]})", "unknown expression node", 0, 0},
      // which key decides
      {R"({"s": "x", "n": 1})", "", 1, 0},
      {R"({"f": "sin", "a": [{"n": 1}], "s": "x"})", "", 3, 0},
      {R"({"+": [], "*": []})", "", 0, 0},
      {R"({})", "unknown expression node", 0, 0},
      {R"({"x": 1})", "unknown expression node", 0, 0},
      {R"(5)", "an expression node must be an object", 0, 0},
      {R"([{"n": 1}])", "an expression node must be an object", 0, 0},
      {R"("x")", "an expression node must be an object", 0, 0},
  };
  // Only x is bound. The three-item power naming the symbol a can therefore give 9 only if that
  // item is not evaluated, and a result of 3 shows that the symbol key was the one chosen.
  const Bindings b{{"x", 3.0}};
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.json);
    expr::Result<ModelExpr> r = read(c.json);
    // Tests the first character, so an empty text means success is expected. The case where "f" is
    // not a string expects a message ending in a space, with no name after it.
    if (*c.error) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, c.error);
      // A failed Result holds no value, so the checks below must not be reached.
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().message;
    expr::Result<CDouble> v = expr::eval_complex(r.value(), b);
    ASSERT_TRUE(v.ok()) << v.error().message;
    // Compared without tolerance: these inputs are chosen so that the result is exact or a single
    // known double, such as 0.3333333333333333 for 1/3.
    EXPECT_EQ(v.value().re, c.re);
    EXPECT_EQ(v.value().im, c.im);
  }
}

// Checks structure that evaluation cannot show: a ratio keeps its two numbers apart instead of
// storing the quotient, and the Lambert W branch ends up in the function kind.
TEST(ModelExprRead, NodeShapes) {
  ModelExpr r = tree(R"({"q": [1, 3]})");
  ASSERT_NE(r.as<ModelExpr::Ratio>(), nullptr);
  EXPECT_EQ(r.as<ModelExpr::Ratio>()->p, 1.0);
  EXPECT_EQ(r.as<ModelExpr::Ratio>()->q, 3.0);

  // Only the last two items of a power count; earlier ones are read, then dropped.
  ModelExpr p = tree(R"({"^": [{"s": "a"}, {"s": "x"}, {"n": 2}]})");
  const ModelExpr::Pow* pow = p.as<ModelExpr::Pow>();
  ASSERT_NE(pow, nullptr);
  ASSERT_NE(pow->base->as<ModelExpr::Symbol>(), nullptr);
  EXPECT_EQ(pow->base->as<ModelExpr::Symbol>()->name, "x");
  ASSERT_NE(pow->exponent->as<ModelExpr::Const>(), nullptr);

  struct Branch {
    const char* json;
    ModelFunc func;
    size_t args;
  };
  // The second argument of LambertW selects the kind at reading time: 0 or -0.0 gives LambertW, -1
  // gives LambertWLower. The argument still stays in the list, hence a count of 2. Other functions
  // keep surplus arguments too, as log1p does with 3.
  const Branch branches[] = {
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", ModelFunc::LambertW, 1},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})", ModelFunc::LambertW, 2},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -0.0}]})", ModelFunc::LambertW, 2},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", ModelFunc::LambertWLower, 2},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1.0e0}]})", ModelFunc::LambertWLower, 2},
      {R"({"f": "log1p", "a": [{"s": "x"}, {"s": "y"}, {"n": 3}]})", ModelFunc::Log1p, 3},
      {R"({"f": "tanh", "a": [{"s": "x"}]})", ModelFunc::Tanh, 1},
  };
  for (const Branch& c : branches) {
    SCOPED_TRACE(c.json);
    ModelExpr e = tree(c.json);
    const ModelExpr::Func* f = e.as<ModelExpr::Func>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->func, c.func);
    EXPECT_EQ(f->args.size(), c.args);
  }

  // Trees copy deeply.
  ModelExpr copy = p;
  // Different addresses with equal contents show that the child node was cloned and not shared
  // between the two trees.
  EXPECT_NE(copy.as<ModelExpr::Pow>()->base.get(), pow->base.get());
  EXPECT_EQ(copy.as<ModelExpr::Pow>()->base->as<ModelExpr::Symbol>()->name, "x");
}

// Reading stops at the first bad item. In the last list the second item yields "unknown constant
// tau", and the "bad symbol" of the third does not appear.
TEST(ModelExprRead, ReadList) {
  expr::Result<std::vector<ModelExpr>> ok = expr::read_list(parse_json(R"([{"n": 1}, {"s": "y"}])"));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value().size(), 2u);
  expr::Result<std::vector<ModelExpr>> notlist = expr::read_list(parse_json(R"({"n": 1})"));
  ASSERT_FALSE(notlist.ok());
  EXPECT_EQ(notlist.error().message, "bad list");
  expr::Result<std::vector<ModelExpr>> bad =
      expr::read_list(parse_json(R"([{"n": 1}, {"k": "tau"}, {"s": 1}])"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "unknown constant tau");
}

// ---------------------------------------------------------------------------
// Plain evaluation: special rules, real shortcuts and failures

struct EvalCase {
  const char* json;
  // Bound in every case, also where the tree has no x; those rows put a placeholder 0 here.
  double x;           // the binding of "x"
  const char* error;  // empty: evaluates to (re, im)
  double re;
  double im;
  double tol;  // 0: exactly
};

// One row per rule, each going through the JSON reader first. The failure rows also fix the order
// of evaluation: operands are taken from left to right and the first failure is reported, so
// swapping an unbound u and a complex atan changes the message.
TEST(ModelExprEval, RulesAndFailures) {
  // As the expected real part it means "any NaN"; the imaginary part is still compared as a
  // number.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Expected values follow from the principal branch. The cube root of -8 has modulus 2 and angle
  // pi/3, hence 1 + 1.732i. For x^400 at 10 the logarithm must be taken as 400 * ln 10 = 921.03,
  // since 10^400 is beyond double range. LambertW accepts a small imaginary part relative to the
  // argument's size: 1e-8 passes next to 1e5, but 1e-11 is refused next to 1.
  const EvalCase cases[] = {
      // cube roots by cbrt for a non-negative real base, principal value otherwise
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 8, "", 2, 0, 0},
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 27, "", 3, 0, 2.3e-16},
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 0, "", 0, 0, 0},
      {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", 27, "", 1.0 / 3.0, 0, 2.3e-16},
      {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", 0, "", kInf, 0, 0},
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", -8, "", 1, 1.7320508075688772, 4e-16},
      {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", -27, "", 1.0 / 6.0, -0.28867513459481287, 4e-16},
      {R"({"^": [{"s": "x"}, {"q": [2, 6]}]})", 8, "", 2, 0, 4e-16},
      // the logarithm of a real power does not overflow
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 400}]}]})", 10, "", 921.0340371976183, 0, 2e-13},
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 2}]}]})", -10, "", 4.605170185988092, 0, 1e-15},
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 0.5}]}]})", -4, "", 0.6931471805599453, kPi / 2,
       1e-15},
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"s": "u"}]}]})", 10, "no value for u", 0, 0, 0},
      // sinh, cosh and tanh read the real part only
      {R"({"f": "sinh", "a": [{"c": [0, 1]}]})", 0, "", 0, 0, 0},
      {R"({"f": "cosh", "a": [{"c": [0, 1]}]})", 0, "", 1, 0, 0},
      {R"({"f": "tanh", "a": [{"c": [0.5, 7]}]})", 0, "", std::tanh(0.5), 0, 0},
      // real shortcuts keep real results exactly real
      {R"({"*": [{"n": 1e308}, {"n": 10}, {"n": 2}]})", 0, "", kInf, 0, 0},
      {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", 0, "", -1, 0, 0},
      {R"({"*": [{"c": [1, 2]}, {"c": [3, -1]}]})", 0, "", 5, 5, 0},
      {R"({"f": "exp", "a": [{"s": "x"}]})", 1, "", std::exp(1.0), 0, 0},
      {R"({"f": "sin", "a": [{"s": "x"}]})", 2, "", std::sin(2.0), 0, 0},
      {R"({"f": "tan", "a": [{"s": "x"}]})", 0.7853981633974483, "", 1, 0, 2.3e-16},
      {R"({"f": "expm1", "a": [{"s": "x"}]})", 1e-10, "", std::expm1(1e-10), 0, 0},
      {R"({"f": "log1p", "a": [{"s": "x"}]})", 1e-10, "", std::log1p(1e-10), 0, 0},
      {R"({"f": "log1p", "a": [{"s": "x"}]})", -2, "", 0, kPi, 0},
      {R"({"f": "log1p", "a": [{"s": "x"}]})", -1, "", -kInf, 0, 0},
      {R"({"f": "log", "a": [{"s": "x"}]})", -1, "", 0, kPi, 0},
      {R"({"f": "log", "a": [{"s": "x"}]})", 0, "", -kInf, 0, 0},
      {R"({"f": "Abs", "a": [{"c": [1e300, 1e300]}]})", 0, "", 1.4142135623730951e300, 0, 2.3e-16},
      {R"({"f": "Abs", "a": [{"c": [3e-320, 4e-320]}]})", 0, "", 5e-320, 0, 0},
      // powers
      {R"({"^": [{"s": "x"}, {"n": 3}]})", -2, "", -8, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 2}]})", 0, "", 0, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 0}]})", 0, "", 1, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": -1}]})", 0, "", kInf, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": -0.5}]})", 0, "", kInf, 0, 0},
      {R"({"^": [{"s": "x"}, {"c": [1, 1]}]})", 0, "", 0, 0, 0},
      {R"({"^": [{"s": "x"}, {"c": [-1, 1]}]})", 0, "", nan, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 0.5}]})", -4, "", 0, 2, 2e-16},
      // asin and acos beyond [-1, 1]
      {R"({"f": "asin", "a": [{"s": "x"}]})", 2, "", kPi / 2, -1.3169578969248166, 4e-16},
      {R"({"f": "asin", "a": [{"s": "x"}]})", -2, "", -kPi / 2, 1.3169578969248166, 4e-16},
      {R"({"f": "acos", "a": [{"s": "x"}]})", 2, "", 0, 1.3169578969248166, 4e-16},
      {R"({"f": "acos", "a": [{"s": "x"}]})", -2, "", kPi, -1.3169578969248166, 4e-16},
      {R"({"f": "asin", "a": [{"s": "x"}]})", 1, "", kPi / 2, 0, 0},
      // where sqrt(1 - z^2) + iz cancels: no digit may be lost
      {R"({"f": "asin", "a": [{"s": "x"}]})", -1e8, "", -kPi / 2, 19.113827924512311, 4e-16},
      {R"({"f": "acos", "a": [{"s": "x"}]})", -1e8, "", kPi, -19.113827924512311, 4e-16},
      {R"({"f": "asin", "a": [{"s": "x"}]})", -366.0397503308153, "", -kPi / 2, 6.5958872496408372, 4e-16},
      {R"({"f": "asin", "a": [{"c": [-1e-3, 1e8]}]})", 0, "", -1e-11, 19.113827924512311, 4e-16},
      {R"({"f": "acos", "a": [{"c": [24.914095053697952, 0.003672516250092261]}]})", 0, "",
       1.4752605316304389e-4, -3.9081778944420438, 4e-16},
      // failures
      {R"({"s": "y"})", 0, "no value for y", 0, 0, 0},
      {R"({"+": [{"s": "u"}, {"f": "atan", "a": [{"c": [0, 1]}]}]})", 0, "no value for u", 0, 0, 0},
      {R"({"*": [{"f": "atan", "a": [{"c": [0, 1]}]}, {"s": "u"}]})", 0, "complex atan", 0, 0, 0},
      {R"({"^": [{"s": "u"}, {"s": "v"}]})", 0, "no value for u", 0, 0, 0},
      {R"({"^": [{"s": "x"}, {"s": "v"}]})", 0, "no value for v", 0, 0, 0},
      {R"({"f": "atan", "a": [{"s": "x"}]})", 1, "", 0.7853981633974483, 0, 0},
      {R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})", 0, "", 0.5671432904097838, 0, 2.3e-16},
      {R"({"f": "LambertW", "a": [{"c": [1, 1e-11]}]})", 0, "LambertW of a complex number", 0, 0, 0},
      {R"({"f": "LambertW", "a": [{"c": [1e5, 1e-8]}]})", 0, "", 9.284571428622108, 0, 4e-15},
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", -1, "LambertW below -1/e has no real value", 0, 0, 0},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", 1,
       "the lower branch of LambertW is real only for -1/e <= x < 0", 0, 0, 0},
      {R"({"f": "LambertW", "a": [{"^": [{"n": -1}, {"n": 0.5}]}]})", 0, "LambertW of a complex number", 0,
       0, 0},
  };
  for (const EvalCase& c : cases) {
    // The JSON text alone does not identify a case, as several rows share a tree and differ only
    // in x.
    SCOPED_TRACE(std::string(c.json) + " with x = " + repr(c.x));
    ModelExpr e = tree(c.json);
    expr::Result<CDouble> v = expr::eval_complex(e, Bindings{{"x", c.x}});
    if (*c.error) {
      ASSERT_FALSE(v.ok());
      EXPECT_EQ(v.error().message, c.error);
      continue;
    }
    ASSERT_TRUE(v.ok()) << v.error().message;
    // NaN compares unequal to itself, so equality could not pass here.
    if (std::isnan(c.re)) {
      EXPECT_TRUE(std::isnan(v.value().re));
    } else if (c.tol == 0) {
      // Infinite results have to take this path with a tolerance of 0: the difference of two
      // infinities is NaN, which no tolerance would accept.
      EXPECT_EQ(v.value().re, c.re);
    } else {
      // The tolerance is absolute up to modulus 1 and relative above. For 921.03 and 2e-13 it
      // allows about 1.8e-10, while an expected 0 still gets the full tol.
      EXPECT_NEAR(v.value().re, c.re, c.tol * std::max(1.0, std::fabs(c.re)));
    }
    if (c.tol == 0) {
      EXPECT_EQ(v.value().im, c.im);
    } else {
      EXPECT_NEAR(v.value().im, c.im, c.tol * std::max(1.0, std::fabs(c.im)));
    }
  }
}

// Exact equality with the std functions is demanded, so a helper must hand real input to the real
// function instead of running a complex formula that agrees only to a few digits.
TEST(ModelExprEval, ComplexHelpersKeepRealsReal) {
  // Real inputs in the helpers' domains give an imaginary part of exactly +0.
  const double xs[] = {-3.5, -1, -0.25, 0, 0.5, 1, 2.75, 1e-300, 700};
  // The list covers both signs, zero and the extremes: exp(700) is about 1e304 and still finite,
  // and the cube of 1e-300 underflows to zero on both sides of the comparison.
  for (double x : xs) {
    SCOPED_TRACE(x);
    EXPECT_EQ(expr::cexp({x, 0}).im, 0.0);
    EXPECT_EQ(expr::cexp({x, 0}).re, std::exp(x));
    EXPECT_EQ(expr::csin({x, 0}).re, std::sin(x));
    EXPECT_EQ(expr::ccos({x, 0}).re, std::cos(x));
    EXPECT_EQ(expr::csin({x, 0}).im, 0.0);
    EXPECT_EQ(expr::ccos({x, 0}).im, 0.0);
    // An exponent of 3 keeps negative bases real, so this check needs no condition on x: -3.5
    // gives -42.875.
    EXPECT_EQ(expr::cpow({x, 0}, {3, 0}).re, std::pow(x, 3.0));
    EXPECT_EQ(expr::cpow({x, 0}, {3, 0}).im, 0.0);
    // Left out for x <= 0: the logarithm of a negative number has an imaginary part of pi, and a
    // power of 0.3 of such a base is complex too.
    if (x > 0) {
      EXPECT_EQ(expr::cln({x, 0}).re, std::log(x));
      EXPECT_EQ(expr::cln({x, 0}).im, 0.0);
      EXPECT_EQ(expr::cpow({x, 0}, {0.3, 0}).re, std::pow(x, 0.3));
      EXPECT_EQ(expr::cpow({x, 0}, {0.3, 0}).im, 0.0);
    }
    // Beyond [-1, 1] the arcsine and arccosine leave the reals, and std::asin would return NaN.
    if (std::fabs(x) <= 1) {
      EXPECT_EQ(expr::casin({x, 0}).re, std::asin(x));
      EXPECT_EQ(expr::cacos({x, 0}).re, std::acos(x));
      EXPECT_EQ(expr::casin({x, 0}).im, 0.0);
      EXPECT_EQ(expr::cacos({x, 0}).im, 0.0);
    }
  }
  // A complex power whose angle comes out zero stays real.
  CDouble p = expr::cpow({2, 0}, {3, 0});
  EXPECT_EQ(p.re, 8);
  // Squaring 3e200 would overflow and squaring 3e-200 would underflow to zero, so the plain root
  // of a sum of squares gives infinity or 0 here. The tolerance is scaled by the result, since an
  // absolute one would accept anything near 5e-200.
  EXPECT_NEAR(expr::modulus({3e200, 4e200}), 5e200, 2.3e-16 * 5e200);
  EXPECT_NEAR(expr::modulus({-3e-200, 4e-200}), 5e-200, 2.3e-16 * 5e-200);
  EXPECT_EQ(expr::modulus({3, -4}), 5);
}

// ---------------------------------------------------------------------------
// Function values against mpmath

// Every function kind, at real and complex arguments away from the formulas'
// cancellation regions, agrees with the exact principal value computed by
// mpmath at 40 digits to within kFuncTol relative to the value's modulus.
// sinh, cosh and tanh take the real part only; atan and Lambert W are real.
constexpr double kFuncTol = 2e-15;

// Reads one call per line, with numbers in hexadecimal so that no digit is lost, and prints the
// real and imaginary part. The arcsine is spelled out as a logarithm to fix its sign beyond [-1,
// 1]: for z = 2 it gives pi/2 - 1.317i, as the table above expects. Cancellation in that formula
// costs few of the 40 digits at these arguments. Powers go through exp(e * log(b)), which needs a
// nonzero base.
const char* kFuncOracle = R"PY(
import sys
from mpmath import mp, mpf, mpc
mp.dps = 40
def asin(z):
    return -1j * mp.log(1j * z + mp.sqrt(1 - z * z))
F = {
    'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan, 'asin': asin,
    'acos': lambda z: mp.pi / 2 - asin(z), 'atan': lambda z: mp.atan(z.real),
    'exp': mp.exp, 'expm1': mp.expm1, 'log': mp.log, 'log1p': lambda z: mp.log(1 + z),
    'Abs': abs, 'sinh': lambda z: mp.sinh(z.real), 'cosh': lambda z: mp.cosh(z.real),
    'tanh': lambda z: mp.tanh(z.real),
    'W0': lambda z: mp.lambertw(z.real, 0), 'W-1': lambda z: mp.lambertw(z.real, -1),
}
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == 'pow':
        b = mpc(float.fromhex(f[1]), float.fromhex(f[2]))
        e = mpc(float.fromhex(f[3]), float.fromhex(f[4]))
        v = mp.exp(e * mp.log(b))
    else:
        v = mpc(F[f[0]](mpc(float.fromhex(f[1]), float.fromhex(f[2]))))
    print(repr(float(v.real)), repr(float(v.imag)))
)PY";

// Collects all calls first, asks the oracle once, and matches answers to calls by index. The order
// of the list must therefore not change between writing the input and reading the answers.
TEST(ModelExprEval, FunctionsAgainstMpmath) {
  struct Call {
    std::string func;  // a function name, "W0", "W-1" or "pow"
    CDouble z;
    CDouble e;  // the exponent of "pow"
  };
  // Holds neither 0 nor 1, at which sin or log would be exactly zero and the relative error below
  // would divide by zero; 1e-8 stands in for small arguments.
  const double reals[] = {-3.7, -1.5, -0.9, -0.3, 1e-8, 0.25, 0.8, 1.3, 2.5, 7.1};
  const CDouble complexes[] = {{0.4, 0.3}, {-1.1, 0.6}, {2.2, -1.7}, {-0.5, -2.4}, {0.05, 1.2}};
  const char* funcs[] = {"sin", "cos",  "tan",  "asin", "acos", "atan", "exp",  "expm1",
                         "log", "log1p", "Abs", "sinh", "cosh", "tanh"};
  std::vector<Call> calls;
  for (const char* f : funcs) {
    for (double x : reals) calls.push_back({f, {x, 0}, {}});
    // The evaluator refuses a complex atan, so such a call would stop the whole test at the check
    // for a value.
    if (std::string(f) == "atan") continue;
    for (CDouble z : complexes) calls.push_back({f, z, {}});
  }
  // From just above the branch point at -1/e, about -0.3679, up to 1e300. Negative arguments below
  // that point have no real value.
  for (double x : {-0.36, -0.3, -0.1, -1e-5, -1e-300, 1e-300, 1e-10, 0.5, 1.0, 2.9999, 3.0, 10.0, 1e3, 1e10,
                   1e100, 1e300}) {
    calls.push_back({"W0", {x, 0}, {}});
  }
  // The lower branch is real only from -1/e up to, but not including, 0, so this list has no
  // positive argument.
  for (double x : {-0.36, -0.3, -0.1, -1e-5, -1e-100, -1e-300}) calls.push_back({"W-1", {x, 0}, {}});
  const CDouble bases[] = {{2.5, 0}, {-3.7, 0}, {0.25, 0}, {0.4, 0.3}, {-1.1, 0.6}};
  // Mixes integer, fractional and complex exponents. Together with the negative and complex bases
  // they reach both the real shortcuts and the general complex power.
  const CDouble exps[] = {{3, 0}, {-2, 0}, {0.5, 0}, {1.0 / 3.0, 0}, {1.5, 0.5}, {-0.7, -1.2}};
  for (CDouble b : bases) {
    for (CDouble e : exps) calls.push_back({"pow", b, e});
  }

  // One line for each call in the form the oracle splits: name, real part, imaginary part, and for
  // "pow" the two parts of the exponent.
  std::string input;
  for (const Call& c : calls) {
    input += c.func + " " + hex_double(c.z.re) + " " + hex_double(c.z.im);
    if (c.func == "pow") input += " " + hex_double(c.e.re) + " " + hex_double(c.e.im);
    input += "\n";
  }
  std::vector<std::string> lines = run_python(kFuncOracle, input);
  // Stops before lines[i] is read. A missing interpreter or module shows up here as a wrong number
  // of lines.
  ASSERT_EQ(lines.size(), calls.size()) << "python3 with mpmath is needed";

  double worst = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    SCOPED_TRACE(c.func + "(" + repr(c.z.re) + ", " + repr(c.z.im) + ")");
    // Real arguments are also passed as complex nodes with an imaginary part of 0, so the
    // evaluator has to notice that they are real.
    ModelExpr arg(ModelExpr::Complex{c.z.re, c.z.im});
    ModelExpr e;
    if (c.func == "pow") {
      e = ModelExpr(ModelExpr::Pow(arg, ModelExpr(ModelExpr::Complex{c.e.re, c.e.im})));
    } else if (c.func == "W0" || c.func == "W-1") {
      // Built with one argument for both branches: evaluation goes by the function kind, and the
      // branch argument matters only to the reader.
      e = ModelExpr(ModelExpr::Func{c.func == "W0" ? ModelFunc::LambertW : ModelFunc::LambertWLower, {arg}});
    } else {
      // Lets the reader translate the name into its ModelFunc, so no second table of names is
      // needed here. The argument 0 is there because the reader rejects an empty list; it is
      // dropped when the real argument is put in.
      expr::Result<ModelExpr> r = read(R"({"f": ")" + c.func + R"(", "a": [{"n": 0}]})");
      ASSERT_TRUE(r.ok());
      e = ModelExpr(ModelExpr::Func{r.value().as<ModelExpr::Func>()->func, {arg}});
    }
    expr::Result<CDouble> v = expr::eval_complex(e, {});
    ASSERT_TRUE(v.ok()) << v.error().message;
    std::istringstream ss(lines[i]);
    double re = 0, im = 0;
    ss >> re >> im;
    // The error is measured as a distance in the complex plane and divided by the modulus. A
    // component that is tiny next to the other one is thus not held to a relative accuracy of its
    // own.
    double err = std::hypot(v.value().re - re, v.value().im - im);
    double rel = err / std::hypot(re, im);
    // Kept across all calls and recorded at the end, so that the test report shows how much of
    // kFuncTol is used up.
    worst = std::max(worst, rel);
    EXPECT_LE(rel, kFuncTol) << "got (" << repr(v.value().re) << ", " << repr(v.value().im) << "), exact (" << repr(re)
                             << ", " << repr(im) << ")";
  }
  RecordProperty("worst_relative_error", repr(worst));
}

// ---------------------------------------------------------------------------
// Lambert W

TEST(ModelExprLambertW, Values) {
  // This double lies slightly below the exact -1/e, where W strictly has no real value, yet both
  // branches must return -1 there. The next double below is accepted too, while -0.36787944117145,
  // about 7.7e-15 lower, is refused.
  const double minus_inv_e = -0.36787944117144233;  // -1/e rounded
  struct Case {
    double x;
    bool lower;
    const char* error;
    double w;
    double tol;
  };
  // Results that can be checked by hand: W(e) = 1 because 1 * e^1 = e. The factor 8.88e-16 in the
  // tolerances is 4 * 2^-52. The lower branch refuses 0 as well as positive arguments, because it
  // runs to minus infinity as x approaches 0 from below.
  const Case cases[] = {
      {0, false, "", 0, 0},
      {-0.0, false, "", 0, 0},
      {0, true, "the lower branch of LambertW is real only for -1/e <= x < 0", 0, 0},
      {1, true, "the lower branch of LambertW is real only for -1/e <= x < 0", 0, 0},
      {kInf, true, "the lower branch of LambertW is real only for -1/e <= x < 0", 0, 0},
      {minus_inv_e, false, "", -1, 0},
      {minus_inv_e, true, "", -1, 0},
      {std::nextafter(minus_inv_e, -1.0), false, "", -1, 0},
      {-0.36787944117145, false, "LambertW below -1/e has no real value", 0, 0},
      {-0.5, true, "LambertW below -1/e has no real value", 0, 0},
      {-kInf, false, "LambertW below -1/e has no real value", 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, "LambertW of NaN", 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), true, "LambertW of NaN", 0, 0},
      {kInf, false, "", kInf, 0},
      {1, false, "", 0.5671432904097838, 2 * 8.881784197001252e-16},
      {-0.1, true, "", -3.577152063957297, 4 * 8.881784197001252e-16},
      {std::exp(1.0), false, "", 1, 2 * 8.881784197001252e-16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(repr(c.x) + (c.lower ? " lower" : " principal"));
    expr::Result<double> w = expr::lambert_w(c.x, c.lower);
    if (*c.error) {
      ASSERT_FALSE(w.ok());
      EXPECT_EQ(w.error().message, c.error);
      continue;
    }
    ASSERT_TRUE(w.ok()) << w.error().message;
    // Also covers the infinite result, for which a difference would be NaN.
    if (c.tol == 0) {
      EXPECT_EQ(w.value(), c.w);
    } else {
      EXPECT_NEAR(w.value(), c.w, c.tol);
    }
  }
}

// Against mpmath.lambertw at 50 digits over both branches, from the branch
// point out to the ends of double range. The tolerance is a few units in the
// last place of W plus what a few units in the last place of x move W by,
// |W'(x)| = 1 / |(1 + W) e^W|: near -1/e the input's rounding dominates.
TEST(ModelExprLambertW, AgainstMpmath) {
  struct Point {
    double x;
    bool lower;
  };
  // Both branches are sampled wherever both are real, that is for x in (-1/e, 0); from zero
  // upwards only the principal one is.
  std::vector<Point> pts;
  const double minus_inv_e = -0.36787944117144233;
  // Walks towards the branch point in powers of ten. The last step, 1e-16, still moves x by about
  // two units in the last place; 1e-17 would be lost in rounding and leave x at the branch point,
  // where the slope is infinite.
  for (int k = 2; k <= 16; ++k) {
    double x = minus_inv_e + std::pow(10.0, -k);
    pts.push_back({x, false});
    pts.push_back({x, true});
  }
  // Divides x by 20 each time, so that some 230 points spread evenly over the decades from -0.36
  // to about -1e-300.
  for (double x = -0.36; x < -1e-300; x *= 0.05) {
    pts.push_back({x, false});
    pts.push_back({x, true});
  }
  for (double x : {-1e-300, -1e-20}) {
    pts.push_back({x, false});
    pts.push_back({x, true});
  }
  // Only the principal branch here: on the lower branch e^W underflows for
  // |x| below about 1e-305 and the iteration keeps only about 8 digits.
  pts.push_back({-5e-324, false});
  // Steps by a factor of 37 over some 600 decades. The bound also ends the loop when the last
  // multiplication overflows to infinity.
  for (double x = 1e-300; x < 1.7e308; x *= 37) pts.push_back({x, false});
  // The first two are neighbouring doubles on either side of 3, the last two lie near the top of
  // double range.
  for (double x : {2.9999999999999996, 3.0, 1.7e308, 1.79e308}) pts.push_back({x, false});

  std::string input;
  for (const Point& p : pts) input += hex_double(p.x) + (p.lower ? " -1\n" : " 0\n");
  // Prints W and the slope |W'(x)|, both worked out at 50 digits. Taking the slope from the oracle
  // keeps an inaccurate result of the tested function from widening its own tolerance.
  const char* oracle = R"PY(
import sys
from mpmath import mp, mpf
mp.dps = 50
for line in open(sys.argv[1]):
    x, k = line.split()
    w = mp.lambertw(mpf(float.fromhex(x)), int(k))
    slope = 1 / abs((1 + w.real) * mp.exp(w.real))
    print(mp.nstr(w.real, 30), mp.nstr(slope, 10))
)PY";
  std::vector<std::string> lines = run_python(oracle, input);
  // Without this stop a short or empty answer would be indexed out of range below.
  ASSERT_EQ(lines.size(), pts.size()) << "python3 with mpmath is needed";
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point& p = pts[i];
    SCOPED_TRACE(repr(p.x) + (p.lower ? " lower" : " principal"));
    std::istringstream ss(lines[i]);
    double exact = 0, slope = 0;
    ss >> exact >> slope;
    expr::Result<double> w = expr::lambert_w(p.x, p.lower);
    ASSERT_TRUE(w.ok()) << w.error().message;
    // For x = 1, W is 0.567 and the slope 0.362, so the tolerance is about 8.3e-16. At 1e-12 above
    // -1/e the slope is about 1.2e6 and the second term grows to about 4e-10. For -5e-324 both
    // terms underflow to zero, and the result must match exactly.
    double tol = 4 * kU * std::fabs(exact) + 4 * kU * std::fabs(p.x) * slope;
    EXPECT_LE(std::fabs(w.value() - exact), tol) << "got " << repr(w.value()) << ", exact " << lines[i];
  }
}

// ---------------------------------------------------------------------------
// Bounded evaluation

struct BoundCase {
  const char* json;
  double re;
  double im;
  double error;  // exact bound expected
};

// Pins the error formulas themselves, whereas the random trees further down only check that the
// bounds are large enough. A change that tightens or loosens a formula shows up here.
TEST(ModelExprBounds, ExactBounds) {
  const double u = kU;
  const double e1 = std::exp(1.0);
  // A nonzero number carries a bound of its modulus times u, so -4 has 4u and 3 + 4i has 5u. The
  // difference 1 - 1 has value 0 but bound 4u, and squaring it gives (4u)^2 = 16u^2. The bound of
  // asin at 1 holds a square root because the slope is infinite there: moving the argument by u
  // shifts the result by about sqrt(2u).
  const BoundCase cases[] = {
      {R"({"n": 1})", 1, 0, u},
      {R"({"n": -4})", -4, 0, 4 * u},
      {R"({"n": 0})", 0, 0, 0},
      {R"({"q": [1, 4]})", 0.25, 0, 0.25 * u},
      {R"({"c": [3, 4]})", 3, 4, 5 * u},
      {R"({"s": "x"})", 2, 0, 2 * u},
      {R"({"+": []})", 0, 0, 0},
      {R"({"*": []})", 1, 0, u},
      {R"({"+": [{"n": 1}, {"n": -1}]})", 0, 0, 4 * u},
      // a zero factor's absolute error scales with the other factors
      {R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 3}]})", 0, 0, 12 * u},
      {R"({"*": [{"n": 2}, {"s": "x"}]})", 4, 0, 3 * u * 4},
      // a negative power of a base that cannot be told from zero
      {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]})", kInf, 0, kInf},
      {R"({"^": [{"n": 0}, {"n": -1}]})", kInf, 0, kInf},
      {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 2}]})", 0, 0, 16 * u * u},
      {R"({"^": [{"n": 0}, {"n": 2}]})", 0, 0, 0},
      {R"({"^": [{"n": 1}, {"n": 5}]})", 1, 0, u + 5 * u},
      {R"({"f": "exp", "a": [{"n": 1}]})", e1, 0, u * e1 + e1 * 2 * u},
      {R"({"f": "sin", "a": [{"n": 0}]})", 0, 0, 0},
      {R"({"f": "asin", "a": [{"n": 1}]})", kPi / 2, 0, std::sqrt(2 * u) + kPi / 2 * 2 * u},
      {R"({"f": "LambertW", "a": [{"n": 0}]})", 0, 0, 0},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.json);
    expr::Result<expr::Estimate> r = expr::eval(tree(c.json), Bindings{{"x", 2.0}});
    ASSERT_TRUE(r.ok()) << r.error().message;
    // The value is compared exactly, so bounding must not disturb the result itself.
    EXPECT_EQ(r.value().value.re, c.re);
    EXPECT_EQ(r.value().value.im, c.im);
    // Allows four units in the last place, since the expected formula may round in another order
    // than the evaluator. Two infinities of the same sign count as equal.
    EXPECT_DOUBLE_EQ(r.value().error, c.error);
  }
  // A finite value whose bound the formulas would make NaN (infinity times
  // zero) gets an infinite bound: the logarithm of a power beyond range.
  {
    expr::Result<expr::Estimate> r =
        expr::eval(tree(R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})"), {});
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.value().value.re, 921.0340371976183, 2e-13);
    // The value is right to 2e-13, but the caller learns nothing about its error. An infinite
    // bound is the cautious answer, and is_known must then say no.
    EXPECT_EQ(r.value().error, kInf);
    EXPECT_FALSE(expr::is_known(tree(R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})"), {}));
  }
  // The bounded evaluator fails with the plain evaluator's texts.
  const char* failing[][2] = {
      {R"({"s": "y"})", "no value for y"},
      {R"({"f": "atan", "a": [{"c": [0, 1]}]})", "complex atan"},
      {R"({"+": [{"n": 1}, {"f": "LambertW", "a": [{"n": -1}]}]})", "LambertW below -1/e has no real value"},
      {R"({"^": [{"s": "y"}, {"s": "z"}]})", "no value for y"},
  };
  // Compares the messages literally. In the last case both symbols are unbound and the base is
  // named, so the base is evaluated before the exponent.
  for (auto& f : failing) {
    SCOPED_TRACE(f[0]);
    expr::Result<expr::Estimate> r = expr::eval(tree(f[0]), {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, f[1]);
  }
}

// ---------------------------------------------------------------------------
// Tree analyses

TEST(ModelExprBounds, MagnitudeAndSignBeyondDoubleRange) {
  const Bindings none;
  struct Case {
    const char* json;
    // Whether value_log10 gives a number. It works from the evaluated double, so a value of 0 or
    // one beyond double range has none.
    bool plain_known;
    // Whether log10_magnitude gives a number. It can succeed where the value itself overflows or
    // underflows.
    bool mag_known;
    // The decimal logarithm of the modulus; unused when mag_known is false.
    double mag;
    bool sign_known;
    // 1 or -1; unused when sign_known is false.
    double sign;
  };
  // Products add logarithms (300 + 300 = 600) and powers multiply them (3 * 200 = 600), so no
  // oversized number has to be formed; exp(2000) becomes 2000 / ln 10, about 868.6. A sum follows
  // its largest term only if the next one is too small to matter: 600 against 584 is undecided,
  // 600 against 582 is settled. The square root of -4 has a modulus but, being imaginary, no sign.
  const Case cases[] = {
      {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"n": 1}]})", false, true, 600, true, 1},
      {R"({"+": [{"*": [{"n": -1e300}, {"n": 1e300}]}, {"n": 1}]})", false, true, 600, true, -1},
      {R"({"+": [{"n": 1}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})", false, true, 600, true, -1},
      // the two largest terms within 17 decades: unknown
      {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e284}]}]})", false, false,
       0, false, 0},
      // two terms tied for the largest: unknown
      {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})", false, false,
       0, false, 0},
      // more than 17 decades apart
      {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e282}]}]})", false, true,
       600, true, 1},
      {R"({"+": []})", false, false, 0, false, 0},
      {R"({"*": []})", true, true, 0, true, 1},
      {R"({"*": [{"n": 1e-300}, {"n": -1e-300}]})", false, true, -600, true, -1},
      {R"({"^": [{"n": 1e200}, {"n": 3}]})", false, true, 600, true, 1},
      {R"({"^": [{"n": -1e200}, {"n": 3}]})", false, true, 600, true, -1},
      {R"({"^": [{"n": -1e200}, {"n": 4}]})", false, true, 800, true, 1},
      {R"({"^": [{"n": -4}, {"n": 0.5}]})", true, true, std::log10(2.0), false, 0},
      {R"({"^": [{"n": 10}, {"c": [2, 1]}]})", true, false, 0, true, 1},
      {R"({"f": "exp", "a": [{"n": 2000}]})", false, true, 2000 / 2.302585092994046, true, 1},
      {R"({"f": "exp", "a": [{"c": [2000, 1]}]})", false, false, 0, true, 1},
      {R"({"n": -2.5})", true, true, std::log10(2.5), true, -1},
      {R"({"n": 0})", false, false, 0, false, 0},
      {R"({"c": [0, 2]})", true, true, std::log10(2.0), false, 0},
      {R"({"f": "sin", "a": [{"*": [{"n": 1e300}, {"n": 1e300}]}]})", false, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ModelExpr e = tree(c.json);
    // Checked next to the two analyses to show that the rows with a false here really go beyond
    // what the plain value can tell.
    EXPECT_EQ(expr::value_log10(e, none).has_value(), c.plain_known);
    std::optional<double> m = expr::log10_magnitude(e, none);
    ASSERT_EQ(m.has_value(), c.mag_known);
    if (m) {
      // Relative for large logarithms: at 600 it allows 6e-10.
      EXPECT_NEAR(*m, c.mag, 1e-12 * std::max(1.0, std::fabs(c.mag)));
    }
    std::optional<double> s = expr::sign_of(e, none);
    ASSERT_EQ(s.has_value(), c.sign_known);
    if (s) {
      EXPECT_EQ(*s, c.sign);
    }
  }
}

// Separates two questions: whether the value as a double can be told from noise, and whether its
// size can still be relied on when the double overflows. The power 10^400 fails the first and
// passes the second.
TEST(ModelExprBounds, KnownAndReliable) {
  // The symbol y is left unbound on purpose, so a tree that contains it fails both tests.
  const Bindings b{{"x", 2.0}};
  struct Case {
    const char* json;
    bool known;
    bool reliable;
  };
  // Subtracting 1e20 from itself leaves an error of about 1e20 * 2^-52, roughly 22000, which
  // swamps the 400 or 2000 added afterwards; the exponent is then meaningless and so is the power.
  // The sum 10^400 + 1 has one clear leader, but 10^400 and 10^399 are a single decade apart, too
  // close for the rule on sums. An exact 0 counts as known, unlike the 0 left by 1 - 1.
  const Case cases[] = {
      {R"({"n": 1})", true, true},
      {R"({"n": 0})", true, true},
      {R"({"s": "y"})", false, false},
      {R"({"+": [{"n": 1}, {"n": -1}]})", false, false},
      {R"({"+": [{"n": 1}, {"n": -0.9}]})", true, true},
      // a power far beyond double range, with a precise exponent
      {R"({"^": [{"n": 10}, {"n": 400}]})", false, true},
      // an exponent that lost every digit to cancellation
      {R"({"^": [{"n": 10}, {"+": [{"n": 1e20}, {"n": -1e20}, {"n": 400}]}]})", false, false},
      {R"({"^": [{"n": 10}, {"c": [400, 1]}]})", false, false},
      {R"({"f": "exp", "a": [{"n": 2000}]})", false, true},
      {R"({"f": "exp", "a": [{"+": [{"n": 1e20}, {"n": -1e20}, {"n": 2000}]}]})", false, false},
      {R"({"+": [{"^": [{"n": 10}, {"n": 400}]}, {"n": 1}]})", false, true},
      {R"({"+": [{"^": [{"n": 10}, {"n": 400}]}, {"^": [{"n": 10}, {"n": 399}]}]})", false, false},
      {R"({"*": [{"^": [{"n": 10}, {"n": 400}]}, {"s": "x"}]})", false, true},
      {R"({"*": [{"^": [{"n": 10}, {"n": 400}]}, {"s": "y"}]})", false, false},
      {R"({"*": []})", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ModelExpr e = tree(c.json);
    EXPECT_EQ(expr::is_known(e, b), c.known);
    EXPECT_EQ(expr::is_reliable(e, b), c.reliable);
  }
}

// The search must descend into sum and product terms, both sides of a power, and function
// arguments. That includes a surplus second argument of sin, and expm1 does not count as a match.
TEST(ModelExprBounds, ContainsLog1p) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"f": "log1p", "a": [{"s": "x"}]})", true},
      {R"({"f": "log", "a": [{"s": "x"}]})", false},
      {R"({"+": [{"n": 1}, {"*": [{"s": "x"}, {"f": "log1p", "a": [{"s": "x"}]}]}]})", true},
      {R"({"^": [{"n": 2}, {"f": "log1p", "a": [{"s": "x"}]}]})", true},
      {R"({"^": [{"f": "log1p", "a": [{"s": "x"}]}, {"n": 2}]})", true},
      {R"({"f": "exp", "a": [{"f": "sin", "a": [{"f": "log1p", "a": [{"s": "x"}]}]}]})", true},
      {R"({"f": "sin", "a": [{"n": 1}, {"f": "log1p", "a": [{"s": "x"}]}]})", true},
      {R"({"+": [{"f": "expm1", "a": [{"s": "x"}]}, {"c": [1, 2]}, {"q": [1, 3]}]})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(expr::contains_log1p(tree(c.first)), c.second);
  }
}

// ---------------------------------------------------------------------------
// Bounded evaluation on random trees: the bound contains the exact value.
//
// The trees are real formulas, the kind that relations hold: sums, products,
// powers and every function kind over constants, ratios and three bound
// symbols. A tree whose exact value leaves the reals anywhere (asin of 2, the
// logarithm of a negative number, ...) is skipped by the oracle. Underflow
// below the smallest normal double is outside what the bounds model, so the
// check allows that much on top of the bound.

class TreeMaker {
 public:
  // The same seed repeats the same trees with a given standard library. The standard fixes the
  // output of mt19937 but not that of the distributions, so another library may draw other trees.
  explicit TreeMaker(uint32_t seed) : rng_(seed) {}

  // Returns a tree as JSON text. Depth 0 forces a leaf, which ends the recursion, and above that
  // three draws in ten stop early. The rest divides into eighths: two for sums, two for products,
  // one for powers and three for functions.
  std::string node(int depth) {
    if (depth == 0 || pick(10) < 3) return leaf();
    switch (pick(8)) {
      case 0:
      case 1: return list("+", depth);
      case 2:
      case 3: return list("*", depth);
      case 4: return power(depth);
      default: return func(depth);
    }
  }

  // A value of either sign between 1e-3 and 1e4.
  double value() {
    // A mantissa from 1 up to 10 times a power of ten from -3 to 3, negative one time in three.
    // Zero cannot come out, so no symbol is bound to it.
    double mant = 1.0 + uni_(rng_) * 9.0;
    // The cast comes before the subtraction because pick is unsigned: 0 - 3 would wrap to about
    // 4.29e9 and the power would be infinite.
    double v = mant * std::pow(10.0, static_cast<int>(pick(7)) - 3);
    return pick(3) == 0 ? -v : v;
  }

 private:
  // Draws evenly from 0 to n - 1. n must be at least 1, as 0 would wrap and allow any 32-bit
  // number.
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

  // repr gives a text that reads back to the same double, so the C++ reader and the Python oracle
  // see the same constant.
  std::string num(double x) { return R"({"n": )" + repr(x) + "}"; }

  // Half of the leaves are symbols, a quarter are wide-ranging numbers, and the rest are small
  // ratios or numbers.
  std::string leaf() {
    switch (pick(8)) {
      case 0:
        // Numerators run from -4 to 4 and denominators from 1 to 7, so a ratio may be 0 but does
        // not divide by it.
        return R"({"q": [)" + std::to_string(static_cast<int>(pick(9)) - 4) + ", " +
               std::to_string(1 + pick(7)) + "]}";
      // From -1 up to 1, which keeps a share of the asin, acos and log1p arguments inside their
      // real domain.
      case 1: return num(uni_(rng_) * 2.0 - 1.0);
      case 2:
      case 3: return num(value());
      default: {
        const char* names[] = {"x", "y", "z"};
        return R"({"s": ")" + std::string(names[pick(3)]) + R"("})";
      }
    }
  }

  // Joins two to four subtrees, each one level shallower than this node.
  std::string list(const char* op, int depth) {
    std::string out = R"({")" + std::string(op) + R"(": [)";
    uint32_t n = 2 + pick(3);
    for (uint32_t i = 0; i < n; ++i) {
      if (i) out += ", ";
      out += node(depth - 1);
    }
    return out + "]}";
  }

  // Picks among integers from -3 to 3, a third of either sign, a fraction between -3 and 3, one
  // half, and a whole subtree. Fixed exponents dominate because a free subtree over a negative
  // base rarely has a real value.
  std::string power(int depth) {
    std::string exponent;
    switch (pick(5)) {
      case 0: exponent = num(static_cast<double>(static_cast<int>(pick(7)) - 3)); break;
      // Written as a ratio node and not as 0.333..., because the evaluator has a rule of its own
      // for the exponents 1/3 and -1/3.
      case 1: exponent = pick(2) ? R"({"q": [1, 3]})" : R"({"q": [-1, 3]})"; break;
      case 2: exponent = num((uni_(rng_) - 0.5) * 6.0); break;
      case 3: exponent = R"({"q": [1, 2]})"; break;
      default: exponent = node(depth - 1); break;
    }
    // The exponent has been drawn before the base. Swapping the two would change all trees that
    // follow for the same seed.
    return R"({"^": [)" + node(depth - 1) + ", " + exponent + "]}";
  }

  // The argument is not fitted to the function's domain. Trees that leave the reals are dropped
  // later, by the evaluator's failure or by the oracle's "skip".
  std::string func(int depth) {
    const char* names[] = {"sin", "cos",   "tan", "asin", "acos", "atan", "exp",  "expm1",
                           "log", "log1p", "Abs", "sinh", "cosh", "tanh", "LambertW"};
    // The 15 must match the length of the list above, or names are missed or read past its end.
    std::string name = names[pick(15)];
    std::string arg = node(depth - 1);
    // Half of the Lambert W nodes ask for the lower branch. The extra draw happens only for this
    // name, since && stops at the first false operand.
    if (name == "LambertW" && pick(2)) return R"({"f": "LambertW", "a": [)" + arg + R"(, {"n": -1}]})";
    return R"({"f": ")" + name + R"(", "a": [)" + arg + "]}";
  }

  // The single source of randomness for shape and numbers alike, so adding or moving one draw
  // changes everything generated after it.
  std::mt19937 rng_;
  std::uniform_real_distribution<double> uni_{0.0, 1.0};
};

// Evaluates each tree exactly (80 digits) and prints "skip" when the exact
// value is not a finite real, else "ok", or "bad" with the ratio of the true
// error to the bound and the exact value.
const char* kBoundOracle = R"PY(
import json, random, sys
from mpmath import mp, mpf
mp.dps = 80
random.seed(7)
SHAKE = mpf(2) ** -52 * mpf('0.999')
class Undefined(Exception):
    pass
def need(ok):
    if not ok:
        raise Undefined()
def power(b, e):
    if b == 0:
        need(e >= 0)
        return mpf(1) if e == 0 else mpf(0)
    if b < 0:
        need(e == int(e))
        return b ** int(e)
    return mp.power(b, e)
def lambertw(x, k):
    need(x >= -1 / mp.e and (k == 0 or x < 0))
    return mp.lambertw(x, k).real
def func(f, z, n):
    if f == 'asin' or f == 'acos':
        need(abs(z) <= 1)
        return mp.asin(z) if f == 'asin' else mp.acos(z)
    if f == 'log':
        need(z > 0)
        return mp.log(z)
    if f == 'log1p':
        need(z > -1)
        return mp.log(1 + z)
    if f == 'LambertW':
        return lambertw(z, -1 if len(n['a']) > 1 else 0)
    return {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan, 'atan': mp.atan, 'exp': mp.exp,
            'expm1': mp.expm1, 'Abs': abs, 'sinh': mp.sinh, 'cosh': mp.cosh,
            'tanh': mp.tanh}[f](z)
def shaken(x):
    return x * (1 + random.choice((-1, 1)) * SHAKE)
def ev(n, env):
    if 'n' in n: return shaken(mpf(n['n']))
    if 'q' in n: return mpf(n['q'][0]) / n['q'][1]
    if 's' in n: return env[n['s']]
    if '+' in n: return mp.fsum(ev(t, env) for t in n['+'])
    if '*' in n:
        p = mpf(1)
        for t in n['*']: p *= ev(t, env)
        return p
    if '^' in n: return power(ev(n['^'][0], env), ev(n['^'][1], env))
    return func(n['f'], ev(n['a'][0], env), n)
for line in open(sys.argv[1]):
    case = json.loads(line)
    env = {k: shaken(mpf(v)) for k, v in case['bind'].items()}
    try:
        exact = ev(case['tree'], env)
    except (Undefined, ZeroDivisionError, ValueError, OverflowError):
        print('skip'); continue
    if not mp.isfinite(exact):
        print('skip'); continue
    err = abs(mp.mpc(mpf(case['v'][0]) - exact, mpf(case['v'][1])))
    bound = mpf(case['E'])
    if err <= bound + mpf(2) ** -1022:
        print('ok')
    else:
        print('bad', mp.nstr(err / bound if bound > 0 else mp.inf, 5), mp.nstr(exact, 20))
)PY";

// The oracle moves each number and binding by just under one part in 2^52, up or down, before
// computing at 80 digits. The bound thus has to cover inputs that are off by that much, not only
// rounding inside the evaluator. Ratios are taken as exact. An imaginary part in the computed
// value counts fully as error, because the exact value is real.
TEST(ModelExprBounds, RandomTreesBoundTheExactValue) {
  TreeMaker maker(20240611);
  std::vector<std::string> cases;
  std::string input;
  for (int i = 0; i < 4000; ++i) {
    // Cycles through depths 1 to 4, a thousand trees of each.
    std::string text = maker.node(1 + i % 4);
    // A braced list is evaluated from left to right, so the three draws are made in a fixed order.
    Bindings b{{"x", maker.value()}, {"y", maker.value()}, {"z", maker.value()}};
    expr::Result<expr::Estimate> r = expr::eval(tree(text), b);
    // A failed evaluation has no value to test, and an infinite bound holds trivially. Non-finite
    // numbers would also print as inf or nan, which the oracle's JSON reader does not accept.
    if (!r.ok() || !std::isfinite(r.value().value.re) || !std::isfinite(r.value().value.im) ||
        !std::isfinite(r.value().error)) {
      continue;
    }
    // Carries everything the oracle needs for one case: tree, bindings, computed value and bound,
    // with all doubles in round-trip form.
    std::string line = R"({"tree": )" + text + R"(, "bind": {"x": )" + repr(b["x"]) + R"(, "y": )" +
                       repr(b["y"]) + R"(, "z": )" + repr(b["z"]) + R"(}, "v": [)" +
                       repr(r.value().value.re) + ", " + repr(r.value().value.im) + R"(], "E": )" +
                       repr(r.value().error) + "}";
    // Kept so that a failing check can print its complete case, which can be fed to the oracle
    // again.
    cases.push_back(line);
    input += line + "\n";
  }
  std::vector<std::string> lines = run_python(kBoundOracle, input);
  // Ties answer i to case i, and stops the test when the oracle did not run to its end.
  ASSERT_EQ(lines.size(), cases.size()) << "python3 with mpmath is needed";
  int checked = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    if (lines[i] == "skip") continue;
    ++checked;
    // On failure the answer holds the ratio of true error to bound, which tells a slightly tight
    // formula from a wrong one, followed by the exact value.
    EXPECT_EQ(lines[i], "ok") << cases[i];
  }
  RecordProperty("checked", checked);
  // Keeps the test from passing emptily. If the generator or the skip rules changed so that few
  // trees stayed real and finite, the loop above would have next to nothing to compare.
  EXPECT_GT(checked, 1500);
}

}  // namespace
