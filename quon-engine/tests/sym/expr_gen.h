// Random expressions built twice from one recipe: here with the canonical
// constructors, and as the sympy text that builds the same value, for the
// differential tests against python3-sympy.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "sym/test_support.h"

namespace sym_test {

// An expression and the sympy text that builds the same value.
struct Built {
  Expr e;
  std::string py;
};

class ExprGen {
 public:
  explicit ExprGen(uint32_t seed, bool radicals_of_fractions) : rng_(seed), fraction_roots_(radicals_of_fractions) {}

  Built any(int depth) {
    if (depth <= 0) return leaf();
    switch (pick(8)) {
      case 0:
      case 1: return leaf();
      case 2:
      case 3: return sum(depth);
      case 4:
      case 5: return product(depth);
      case 6: return power(depth);
      default: return function(depth);
    }
  }

  Built leaf() {
    switch (pick(9)) {
      case 0: return {x(), "x"};
      case 1: return {y(), "y"};
      case 2: return {z(), "z"};
      case 3: return {Expr::pi(), "pi"};
      case 4: return {Expr::e(), "E"};
      case 5: {
        int64_t a = pick(9) - 4, b = pick(4) + 1;
        return rational(a, b);
      }
      default: {
        int64_t a = pick(11) - 3;
        return {n(a), "Integer(" + std::to_string(a) + ")"};
      }
    }
  }

  Built rational(int64_t a, int64_t b) {
    return {q(a, b), "Rational(" + std::to_string(a) + "," + std::to_string(b) + ")"};
  }

  Built sum(int depth) {
    std::vector<Built> parts = children(depth);
    std::vector<Expr> es;
    for (const Built& b : parts) es.push_back(b.e);
    return {add(es), call("Add", parts)};
  }

  Built product(int depth) {
    std::vector<Built> parts = children(depth);
    std::vector<Expr> es;
    for (const Built& b : parts) es.push_back(b.e);
    return {mul(es), call("Mul", parts)};
  }

  Built power(int depth) {
    static const int64_t kExps[][2] = {{2, 1}, {3, 1}, {-1, 1}, {-2, 1}, {1, 2}, {-1, 2}, {3, 2}, {1, 3}, {0, 1}, {2, 3}};
    Built b = any(depth - 1);
    if (!fraction_roots_ && b.e.is_number() && !b.e.num().is_integer()) b = leaf();
    Built e = pick(6) == 0 ? any(depth - 1) : [&] {
      const auto& r = kExps[pick(10)];
      return rational(r[0], r[1]);
    }();
    if (!fraction_roots_ && !e.e.is_number()) e = rational(2, 1);
    return {pw(b.e, e.e), "Pow(" + b.py + "," + e.py + ")"};
  }

  Built function(int depth) {
    static const char* const kNames[] = {"sin",  "cos",  "tan",  "sec",  "csc", "cot", "asin", "acos",
                                         "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
    const int k = pick(15);
    // Arguments that land on the functions' exact values now and then.
    Built a = pick(3) == 0 ? pi_multiple() : any(depth - 1);
    return {fn(static_cast<FuncKind>(k), a.e), std::string(kNames[k]) + "(" + a.py + ")"};
  }

  Built pi_multiple() {
    static const int64_t kMults[][2] = {{1, 6}, {-1, 4}, {1, 3}, {1, 2}, {7, 6}, {-5, 4}, {2, 3}, {1, 1}, {0, 1}, {1, 5}};
    const auto& m = kMults[pick(10)];
    Built r = rational(m[0], m[1]);
    return {mul({r.e, Expr::pi()}), "Mul(" + r.py + ",pi)"};
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::mt19937& rng() { return rng_; }

 private:
  std::vector<Built> children(int depth) {
    std::vector<Built> out;
    const int count = 2 + pick(2);
    for (int i = 0; i < count; ++i) out.push_back(any(depth - 1));
    return out;
  }

  static std::string call(const char* head, const std::vector<Built>& parts) {
    std::string s = std::string(head) + "(";
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i].py;
    return s + ")";
  }

  std::mt19937 rng_;
  bool fraction_roots_;
};

// The python3 side of the value comparisons: the names that recipes and
// printed texts use, and compare(ref, ours), which gives "ok", "skip" (not a
// finite number at some point on both sides) or the mismatch, comparing
// values at three random real points.
constexpr const char* kSympyPrelude = R"PY(
import sys, random
from sympy import *
x, y, z = symbols('x y z', real=True)
ns = {'x': x, 'y': y, 'z': z}
for name in ['sin','cos','tan','sec','csc','cot','asin','acos','atan','sinh','cosh','tanh','exp','log','Abs',
             'sqrt','pi','E','zoo','nan','Integer','Rational','Add','Mul','Pow']:
    ns[name] = globals()[name]
random.seed(7)
def value(e, pt):
    v = N(e.subs(pt), 30)
    if v.has(zoo, nan, oo, -oo) or not v.is_number:
        return None
    return complex(v)
def compare(ref, ours):
    for _ in range(3):
        pt = {x: Rational(random.randint(3, 22), 10), y: Rational(random.randint(-22, 22), 10),
              z: Rational(random.randint(3, 30), 7)}
        a, b = value(ref, pt), value(ours, pt)
        if a is None and b is None:
            return 'skip'
        if a is None or b is None:
            return 'one side is not a number at %s: sympy %r, ours %r' % (pt, a, b)
        if abs(a - b) > 1e-9 * max(1.0, abs(a)):
            return 'differs at %s: sympy %r, ours %r' % (pt, a, b)
    return 'ok'
)PY";

}  // namespace sym_test
