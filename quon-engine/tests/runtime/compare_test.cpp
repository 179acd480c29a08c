// Equality, identity, the value order, `<` and `<=`, sorting, min and max:
// fixed tables of the rules and their order, budget counting, and random
// number pairs checked against python3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/budget.h"
#include "num/bigint.h"
#include "runtime/compare.h"
#include "runtime/pympf.h"
#include "sym/expr.h"
#include "sym/poly.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

using namespace py;
using num::BigInt;
using num::Fraction;
using sym::Expr;
using testing_oracle::hex_double;
using testing_oracle::run_python;

namespace {

using namespace test_values;

Value X(Expr e) { return Value::from_expr(std::move(e)); }

// A big float holding x + 2^-k at `bits` bits (k = 0: x itself).
Value M(double x, mpfr_prec_t bits = 128, int k = 0) {
  // `bits` is the precision of the result, and it decides whether the small term survives. With x
  // = 1 and k = 80 the sum needs 81 significant bits: 128 bits hold it exactly, while 64 bits
  // would round it back to 1.
  pympf::Mpf m(bits);
  mpfr_set_d(m.raw(), x, MPFR_RNDN);
  if (k > 0) {
    mpfr_t t;
    // The term 2^-k is a single bit, so it is exact at this precision. An mpfr_t has no
    // destructor, so the matching mpfr_clear below has to stay on every path out of this block.
    mpfr_init2(t, bits);
    mpfr_set_ui_2exp(t, 1, -k, MPFR_RNDN);
    mpfr_add(m.raw(), m.raw(), t, MPFR_RNDN);
    mpfr_clear(t);
  }
  return Value::from_mpf(m);
}
Value Mbig(const BigInt& b, mpfr_prec_t bits) {
  pympf::Mpf m(bits);
  // Rounds to nearest when b needs more than `bits` bits. A power of two such as 2^64 fits in any
  // precision.
  mpfr_set_z(m.raw(), b.raw(), MPFR_RNDN);
  return Value::from_mpf(m);
}
Value Fn(Callable f) { return Value::from_function(std::move(f)); }

// Leaving `ec` out stores no expression coefficients at all, which equality treats differently
// from having some, even when `coeffs` and the generator agree.
Value PolyV(std::vector<Fraction> coeffs, const char* gen, std::optional<std::vector<Expr>> ec = std::nullopt) {
  sym::Poly p;
  p.coeffs = std::move(coeffs);
  p.gen = sym::SymName::make(gen);
  p.expr_coeffs = std::move(ec);
  return Value::from_poly(std::move(p));
}

// Success gives "ok" instead of a value, so an expected error that does not happen shows up as a
// readable text mismatch, and error() is never asked of a successful result.
std::string err(const PyResult<Ordering>& r) { return r.ok() ? "ok" : r.error().debug(); }
std::string err(const PyResult<bool>& r) { return r.ok() ? "ok" : r.error().debug(); }
std::string err(const PyResult<Value>& r) { return r.ok() ? "ok" : r.error().debug(); }

// Which of these texts appears depends on the path a pair takes: kNanErr for a NaN among ordinary
// numbers, kMpfErr when a big float has no order with its partner, kNotSupported for pairs of
// types without an order.
const char* kNanErr = "Unsupported(\"nan\")";
const char* kNotSupported = "Type(\"'<' not supported\")";
const char* kMpfErr = "Unsupported(\"nan or not a number\")";

// The tags and integer payloads of a list's items, for checking which of
// several equal items ended where.
std::string shape(const Value& list) {
  std::string out;
  for (const Value& v : list.list()) {
    if (!out.empty()) out += ",";
    // The tag prefix is what tells equal items apart: Int 1, True and Float 1.0 print as I1, True
    // and F1. Tags without a case print as "?", so lists of those can only be checked by length or
    // by tag.
    switch (v.tag()) {
      case Tag::Int: out += "I" + std::to_string(v.as_int()); break;
      case Tag::Bool: out += v.as_bool() ? "True" : "False"; break;
      case Tag::Float: {
        // %g prints at most six significant digits, so even a value like -1.23457e-308 with its F
        // prefix fits well within 32 bytes.
        char buf[32];
        std::snprintf(buf, sizeof buf, "F%g", v.as_float());
        out += buf;
        break;
      }
      case Tag::Str: out += "S" + v.str(); break;
      default: out += "?"; break;
    }
  }
  return out;
}

}  // namespace

// ===========================================================================
// Equality

TEST(Eq, NumbersTable) {
  struct Case {
    const char* what;
    Value a, b;
    bool equal;
  };
  // An Int or Bool meets a Float through its double, so 2^53+1 rounds to 2^53 and counts as equal.
  // A BigInt or Fraction meets a Float exactly, so 2^64+1 differs from 2^64, and 1/3 differs from
  // 1.0/3.0, because a finite double is a fraction with a power of two below the line.
  const Case cases[] = {
      {"Int 1 == Float 1.0", I(1), F(1.0), true},
      {"True == 1", B(true), I(1), true},
      {"False == 0.0", B(false), F(0.0), true},
      {"Int 2^53+1 == Float 2^53 (through doubles)", I((int64_t{1} << 53) + 1), F(9007199254740992.0), true},
      {"BigInt 2^64 == Float 2^64", Big(pow2(64)), F(18446744073709551616.0), true},
      {"BigInt 2^64+1 != Float 2^64 (exact)", Big(pow2(64) + BigInt(1)), F(18446744073709551616.0), false},
      {"Fraction 1/2 == 0.5", Q(1, 2), F(0.5), true},
      {"Fraction 1/3 != nearest double", Q(1, 3), F(1.0 / 3.0), false},
      {"Fraction 2/1 == Int 2", Value::from_fraction(Fraction(2)), I(2), true},
      {"Fraction 1/2 == Fraction 2/4", Q(1, 2), Q(2, 4), true},
      {"BigInt == BigInt", Big(pow2(80)), Big(pow2(80)), true},
      {"BigInt != BigInt+1", Big(pow2(80)), Big(pow2(80) + BigInt(1)), false},
      {"NaN != NaN", F(kNan), F(kNan), false},
      {"Int != NaN", I(0), F(kNan), false},
      {"BigInt != NaN", Big(pow2(70)), F(kNan), false},
      {"Fraction != inf", Q(1, 2), F(kInf), false},
      {"-0.0 == 0", F(-0.0), I(0), true},
      {"Complex(1,0) == 1", Value::from_complex(1, 0), I(1), true},
      {"Complex(0.5,0) == Fraction 1/2", Value::from_complex(0.5, 0), Q(1, 2), true},
      {"Complex(1,1) != 1", Value::from_complex(1, 1), I(1), false},
      {"Complex with a NaN part", Value::from_complex(1, kNan), Value::from_complex(1, kNan), false},
      {"Complex == Complex", Value::from_complex(1, -2), Value::from_complex(1, -2), true},
      {"Complex != Str", Value::from_complex(1, 0), S("1"), false},
      {"Complex vs BigInt beyond doubles", Value::from_complex(kInf, 0), Big(pow2(2000)), false},
      {"Int 1 != Str 1", I(1), S("1"), false},
      {"None != 0", Value::none(), I(0), false},
      {"None == None", Value::none(), Value::none(), true},
      {"Fraction != Str", Q(1, 2), S("a"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eq(c.a, c.b), c.equal) << c.what;
    // Swapping the operands can send the pair through a different branch of eq, so symmetry is
    // checked on each row and not assumed.
    EXPECT_EQ(eq(c.b, c.a), c.equal) << c.what << " (swapped)";
  }
}

TEST(Eq, ContainersTable) {
  struct Case {
    const char* what;
    Value a, b;
    bool equal;
  };
  // Items inside containers follow the number rules of the table above, so [1, 2.0, 3/1] equals
  // [1.0, 2, 3]. The kind of container counts first: an empty Dict and an empty List are unequal
  // although neither holds anything to differ in.
  const Case cases[] = {
      {"Str", S("abc"), S("abc"), true},
      {"Str differs", S("abc"), S("abd"), false},
      {"Str prefix", S("ab"), S("abc"), false},
      {"List of mixed numbers", L({I(1), F(2.0), Q(3, 1)}), L({F(1.0), I(2), I(3)}), true},
      {"List lengths", L({I(1), I(2)}), L({I(1), I(2), I(0)}), false},
      {"List vs Tuple", L({I(1), I(2)}), T({I(1), I(2)}), false},
      {"Tuple", T({S("a"), I(1)}), T({S("a"), B(true)}), true},
      {"List with NaN", L({F(kNan)}), L({F(kNan)}), false},
      {"Sets in any order", Set({I(1), I(2)}), Set({I(2), I(1)}), true},
      {"Sets differ", Set({I(1), I(2)}), Set({I(1), I(3)}), false},
      {"Set sizes", Set({I(1)}), Set({I(1), I(2)}), false},
      {"Dicts in any order", D({{S("a"), I(1)}, {S("b"), I(2)}}), D({{S("b"), I(2)}, {S("a"), F(1.0)}}), true},
      {"Dict values differ", D({{S("a"), I(1)}}), D({{S("a"), I(2)}}), false},
      {"Dict keys differ", D({{S("a"), I(1)}}), D({{S("b"), I(1)}}), false},
      {"Dict sizes", D({{S("a"), I(1)}}), D({}), false},
      {"Dict vs List", D({}), L({}), false},
      {"Set vs List", Set({I(1)}), L({I(1)}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eq(c.a, c.b), c.equal) << c.what;
    EXPECT_EQ(eq(c.b, c.a), c.equal) << c.what << " (swapped)";
  }
}

TEST(Eq, FunctionsAreNeverEqualOrIdentical) {
  Value f = Fn([](std::span<const Value>) -> PyResult<Value> { return Value::none(); });
  // The copy and the original both compare unequal to f, so a function can't be looked up by value
  // in a container.
  Value g = f;
  EXPECT_FALSE(eq(f, f));
  EXPECT_FALSE(eq(f, g));
  // Unlike a Str or List, which is identical to itself through its shared payload, the same
  // function value gives false here.
  EXPECT_FALSE(identical(f, f));
}

TEST(Eq, Expressions) {
  // An expression that is just a number equals a number of the same value from either side, as 1/2
  // and 0.5 do below. Two symbols are equal by name, though each call builds its own.
  Expr x = Expr::symbol("x");
  EXPECT_TRUE(eq(X(Expr::number(Fraction::from_i64(1, 2))), F(0.5)));
  EXPECT_TRUE(eq(F(0.5), X(Expr::number(Fraction::from_i64(1, 2)))));
  EXPECT_TRUE(eq(X(Expr::integer(3)), I(3)));
  EXPECT_TRUE(eq(X(Expr::number(Fraction(pow2(70)))), Big(pow2(70))));
  EXPECT_TRUE(eq(X(x), X(Expr::symbol("x"))));
  EXPECT_FALSE(eq(X(x), X(Expr::symbol("y"))));
  // An expression meets a non-number or an unconvertible Float: unequal.
  EXPECT_FALSE(eq(X(x), S("x")));
  EXPECT_FALSE(eq(X(Expr::nan()), F(kNan)));
  EXPECT_FALSE(eq(X(Expr::integer(1)), Value::from_complex(1, 0)));
  // Structural, not numeric: pi is not the Float 3.14159...
  EXPECT_FALSE(eq(X(Expr::pi()), F(3.141592653589793)));
}

TEST(Eq, Polynomials) {
  auto fr = [](int64_t n) { return Fraction(n); };
  Value p = PolyV({fr(1), fr(2)}, "x");
  EXPECT_TRUE(eq(p, p));
  EXPECT_TRUE(eq(p, PolyV({fr(1), fr(2)}, "x")));  // generator texts compared by content
  EXPECT_FALSE(eq(p, PolyV({fr(1), fr(2)}, "y")));
  EXPECT_FALSE(eq(p, PolyV({fr(1), fr(3)}, "x")));
  EXPECT_FALSE(eq(p, PolyV({fr(1)}, "x")));
  // The rational coefficients match those of p on purpose, so only the expression coefficients can
  // decide. Present on one side alone they make the pair unequal in both orders, and present on
  // both sides they must match one by one: pi against e fails.
  Value pe = PolyV({fr(1), fr(2)}, "x", std::vector<Expr>{Expr::integer(1), Expr::pi()});
  EXPECT_FALSE(eq(p, pe));
  EXPECT_FALSE(eq(pe, p));
  EXPECT_TRUE(eq(pe, PolyV({fr(1), fr(2)}, "x", std::vector<Expr>{Expr::integer(1), Expr::pi()})));
  EXPECT_FALSE(eq(pe, PolyV({fr(1), fr(2)}, "x", std::vector<Expr>{Expr::integer(1), Expr::e()})));
  // A Poly is never equal to a non-Poly, not even a number.
  EXPECT_FALSE(eq(PolyV({fr(3)}, "x"), I(3)));
  EXPECT_FALSE(eq(I(3), PolyV({fr(3)}, "x")));
}

TEST(Eq, BigFloats) {
  EXPECT_TRUE(eq(M(1.0), I(1)));
  EXPECT_TRUE(eq(I(1), M(1.0)));
  EXPECT_TRUE(eq(M(0.5), Q(1, 2)));
  // The Float is raised to the big float's level, not the big float lowered to a double, so the
  // extra 2^-80 is still seen. As a double, 1 + 2^-80 would be exactly 1.0.
  EXPECT_FALSE(eq(M(1.0, 128, 80), F(1.0)));  // beyond a double's precision
  EXPECT_TRUE(eq(M(1.0, 128, 80), M(1.0, 128, 80)));
  EXPECT_FALSE(eq(M(kNan), M(kNan)));
  EXPECT_FALSE(eq(M(1.0), S("1")));
  EXPECT_TRUE(eq(M(kInf), F(kInf)));
  // Other numbers become big floats of 64 bits at the default precision, so
  // a 65-bit integer is rounded first.
  EXPECT_TRUE(eq(Mbig(pow2(64), 200), Big(pow2(64) + BigInt(1))));
  // With 64 bits, numbers just above 2^64 lie 2 apart. 2^64+1 is a tie and goes to the even
  // neighbour 2^64, while 2^64+4096 is representable and stays different.
  EXPECT_FALSE(eq(Mbig(pow2(64), 200), Big(pow2(64) + BigInt(4096))));
}

TEST(Eq, SelfContainingListDoesNotRecurseForever) {
  Value a = L({I(1)});
  // Copying a Value shares its list, so this makes the list its own second item. Comparing a with
  // b finds the first items equal, then meets the pair (a, b) again one level down, without end
  // unless a depth limit stops it.
  a.list().push_back(a);
  Value b = L({I(1)});
  b.list().push_back(b);
  // eq returns a plain bool and has no way to report an error, so hitting the depth limit reads as
  // unequal, even for a list against itself. compare and sorted return a PyResult and pass the
  // RecursionError on.
  EXPECT_FALSE(eq(a, b));
  EXPECT_FALSE(eq(a, a));
  EXPECT_EQ(err(compare(a, b)), "Other(\"RecursionError: maximum recursion depth exceeded in comparison\")");
  EXPECT_EQ(err(sorted(L({a, b}), false)),
            "Other(\"RecursionError: maximum recursion depth exceeded in comparison\")");
  // Ordinary nesting stays well within the limit.
  Value deep = L({});
  Value deep2 = L({});
  // The two towers have separate payloads at each level, so their equality can only come from
  // walking all 200 levels. Lowering the depth limit below that would fail both checks.
  for (int i = 0; i < 200; ++i) {
    deep = L({deep});
    deep2 = L({deep2});
  }
  EXPECT_TRUE(eq(deep, deep2));
  EXPECT_EQ(compare(deep, deep2).value(), Ordering::Equal);
  a.list().clear();  // break the cycles
  b.list().clear();
}

// ===========================================================================
// Identity

TEST(Identical, Table) {
  // These payloads are named so that a row can pass the same one twice. Rows that build two fresh
  // values show that equal contents in separate payloads are not enough.
  Value s = S("a"), l = L({}), t = T({}), d = D({}), st = Set({});
  struct Case {
    const char* what;
    Value a, b;
    bool same;
  };
  // Ints are identical by value only from -5 to 256, the range of CPython's small integer cache;
  // -6 and 257 sit just outside at each end. The kind must match too, so True is not identical to
  // 1.
  const Case cases[] = {
      {"None", Value::none(), Value::none(), true},
      {"None vs 0", Value::none(), I(0), false},
      {"True", B(true), B(true), true},
      {"True vs False", B(true), B(false), false},
      {"True vs 1", B(true), I(1), false},
      {"256", I(256), I(256), true},
      {"257", I(257), I(257), false},
      {"-5", I(-5), I(-5), true},
      {"-6", I(-6), I(-6), false},
      {"0 vs False", I(0), B(false), false},
      {"same Str payload", s, s, true},
      {"equal Str, other payload", S("a"), S("a"), false},
      {"same List", l, l, true},
      {"other List", L({}), L({}), false},
      {"same Tuple", t, t, true},
      {"same Dict", d, d, true},
      {"same Set", st, st, true},
      {"Float is never identical", F(1.0), F(1.0), false},
      {"BigInt is never identical", Big(pow2(70)), Big(pow2(70)), false},
      {"Expr is never identical", X(Expr::integer(1)), X(Expr::integer(1)), false},
  };
  for (const Case& c : cases) EXPECT_EQ(identical(c.a, c.b), c.same) << c.what;
  Value f = F(2.0);
  // Passing one variable twice makes no difference for a Float, unlike the rows with a shared Str
  // or List.
  EXPECT_FALSE(identical(f, f));
}

// ===========================================================================
// The three-way order

TEST(Compare, Table) {
  struct Case {
    const char* what;
    Value a, b;
    std::string expect;  // "<", "=", ">" or an error's debug text
  };
  Expr x = Expr::symbol("x");
  // Lists and tuples are decided by the first unequal item and then by length: [1, 3] is greater
  // than [1, 2, 0] although it is shorter. An item pair without an order, such as "a" against 2,
  // fails the whole comparison. The error text follows the operand kinds, so the rows with a
  // BigInt, a big float and an expression against a Str each expect a different one.
  const Case cases[] = {
      {"ints", I(1), I(2), "<"},
      {"bool and int", B(true), I(1), "="},
      {"int extremes", I(INT64_MIN), I(INT64_MAX), "<"},
      {"int and float", I(1), F(1.5), "<"},
      {"int and float through doubles", I((int64_t{1} << 53) + 1), F(9007199254740992.0), "="},
      {"two NaN", F(kNan), F(kNan), kNanErr},
      {"int and NaN", I(1), F(kNan), kNanErr},
      {"BigInt and +inf", Big(pow2(2000)), F(kInf), "<"},
      {"BigInt and -inf", Big(pow2(2000)), F(-kInf), ">"},
      {"-inf and BigInt", F(-kInf), Big(pow2(70)), "<"},
      {"BigInt and NaN", Big(pow2(70)), F(kNan), kNanErr},
      {"Fraction and float", Q(1, 3), F(1.0 / 3.0), ">"},  // the double lies below 1/3
      {"Fraction and Int", Q(7, 2), I(3), ">"},
      {"BigInt and Str", Big(pow2(70)), S("a"), "Type(\"unsupported operand for <\")"},
      {"Str and Fraction", S("a"), Q(1, 2), "Type(\"unsupported operand for <\")"},
      {"lists", L({I(1), I(2)}), L({I(1), I(2), I(0)}), "<"},
      {"lists decided by an item", L({I(1), I(3)}), L({I(1), I(2), I(0)}), ">"},
      {"equal lists", L({I(1), F(2.0)}), L({B(true), I(2)}), "="},
      {"tuples", T({S("a")}), T({S("b")}), "<"},
      {"list item error", L({I(1), S("a")}), L({I(1), I(2)}), kNotSupported},
      {"list vs tuple", L({}), T({}), kNotSupported},
      {"strs", S("abc"), S("abd"), "<"},
      {"str shorter first", S("b"), S("abc"), ">"},
      {"str prefix", S("ab"), S("abc"), "<"},
      {"str by code point", S("\xc3\xa9"), S("z"), ">"},  // é after z
      {"int and str", I(1), S("a"), kNotSupported},
      {"None", Value::none(), Value::none(), kNotSupported},
      {"sets", Set({}), Set({}), kNotSupported},
      {"dicts", D({}), D({}), kNotSupported},
      {"complex", Value::from_complex(1, 0), Value::from_complex(2, 0), kNotSupported},
      {"mpf and int", M(1.0, 128, 80), I(1), ">"},
      {"mpf and fraction", M(0.5), Q(1, 2), "="},
      {"mpf NaN", M(kNan), I(1), kMpfErr},
      {"mpf and str", M(1.0), S("a"), kMpfErr},
      {"expr and int", X(Expr::pi()), I(3), ">"},
      {"expr and BigInt as doubles", X(Expr::integer(1)), Big(pow2(70)), "<"},
      {"expr with a symbol", X(x), I(1), "Type(\"Cannot convert expression to float\")"},
      {"int and expr with a symbol", I(1), X(x), "Type(\"Cannot convert expression to float\")"},
      {"expr and str", X(Expr::integer(1)), S("a"), "Type(\"a number is required\")"},
  };
  for (const Case& c : cases) {
    PyResult<Ordering> r = compare(c.a, c.b);
    // Errors and orderings are folded into one text so that a row needs a single expected column.
    // value() is read only once ok() holds.
    std::string got = !r.ok() ? r.error().debug()
                              : (r.value() == Ordering::Less ? "<" : r.value() == Ordering::Equal ? "=" : ">");
    EXPECT_EQ(got, c.expect) << c.what;
  }
}

TEST(CompareExact, InfinitiesAndNaN) {
  // compare_exact has three kinds of result: an error for an operand that is not a number, a
  // success without an ordering for a NaN, and a success with one. A caller must check both layers
  // before reading the ordering.
  auto ce = [](const Value& a, const Value& b) -> std::string {
    auto r = compare_exact(a, b);
    if (!r.ok()) return r.error().debug();
    if (!r.value()) return "not comparable";
    return *r.value() == Ordering::Less ? "<" : *r.value() == Ordering::Equal ? "=" : ">";
  };
  EXPECT_EQ(ce(Q(1, 2), F(kInf)), "<");
  EXPECT_EQ(ce(F(kInf), Q(1, 2)), ">");
  EXPECT_EQ(ce(F(-kInf), Big(pow2(99))), "<");
  EXPECT_EQ(ce(Q(1, 2), F(kNan)), "not comparable");
  EXPECT_EQ(ce(F(kNan), Q(1, 2)), "not comparable");
  EXPECT_EQ(ce(Q(1, 2), F(0.5)), "=");
  // False counts as the integer 0 here, so -1/2 is less than it.
  EXPECT_EQ(ce(Q(-1, 2), B(false)), "<");
  EXPECT_EQ(ce(Q(1, 2), Value::none()), "Type(\"unsupported operand for <\")");
}

TEST(CompareMpf, NotComparable) {
  EXPECT_EQ(compare_mpf(M(1.0), I(2)), Ordering::Less);
  // 2^5000 would overflow a double to infinity and look equal. As a big float it stays finite, so
  // infinity is still greater.
  EXPECT_EQ(compare_mpf(M(kInf), Big(pow2(5000))), Ordering::Greater);
  EXPECT_EQ(compare_mpf(M(-kInf), F(-kInf)), Ordering::Equal);
  // There is no error channel in this function: a NaN on either side, an expression and a Complex
  // all come back as an empty optional, and the caller has to decide what that means.
  EXPECT_EQ(compare_mpf(M(kNan), I(1)), std::nullopt);
  EXPECT_EQ(compare_mpf(M(1.0), F(kNan)), std::nullopt);
  EXPECT_EQ(compare_mpf(M(1.0), X(Expr::integer(1))), std::nullopt);
  EXPECT_EQ(compare_mpf(M(1.0), Value::from_complex(1, 0)), std::nullopt);
  // A fraction: numerator and denominator are rounded to 64 bits, then divided.
  BigInt n = pow2(64) + BigInt(1);
  // The numerator 2^64+1 needs 65 bits and rounds to 2^64 before the division, so the quotient is
  // exactly 1 although the fraction itself is 1 + 2^-64.
  Value q = Value::from_fraction(Fraction(n, pow2(64)));
  EXPECT_EQ(compare_mpf(M(1.0), q), Ordering::Equal);
}

// ===========================================================================
// `<` and `<=`

TEST(LessThan, Table) {
  struct Case {
    const char* what;
    Value a, b;
    std::string lt, le;  // "T", "F" or an error's debug text
  };
  // The set errors name the operator that was used, so `<` and `<=` need separate texts. The other
  // failures in the table give the same text for both operators.
  const char* set_lt = "Type(\"unsupported operand for <\")";
  const char* set_le = "Type(\"unsupported operand for <=\")";
  // A NaN gives a different outcome by partner: beside an Int or Float both operators answer
  // false, beside a BigInt or Fraction both fail, and beside a big float both answer false. Sets
  // are ordered by inclusion, so {1} and {2} are unrelated and both operators answer false; `<=`
  // therefore can't be derived from a swapped `<` for every pair of values.
  const Case cases[] = {
      {"ints", I(1), I(2), "T", "T"},
      {"equal ints", I(2), I(2), "F", "T"},
      {"int and float", I(1), F(1.0), "F", "T"},
      {"int and NaN", I(1), F(kNan), "F", "F"},
      {"NaN and float", F(kNan), F(1.0), "F", "F"},
      {"BigInt and NaN", Big(pow2(70)), F(kNan), kNanErr, kNanErr},
      {"Fraction and NaN", Q(1, 2), F(kNan), kNanErr, kNanErr},
      {"BigInt and float", Big(pow2(64) + BigInt(1)), F(18446744073709551616.0), "F", "F"},
      {"float and BigInt", F(18446744073709551616.0), Big(pow2(64) + BigInt(1)), "T", "T"},
      {"2^53+1 and 2^53 through doubles", I((int64_t{1} << 53) + 1), F(9007199254740992.0), "F", "T"},
      {"sets: proper subset", Set({I(1)}), Set({I(1), I(2)}), "T", "T"},
      {"sets: equal", Set({I(1)}), Set({I(1)}), "F", "T"},
      {"sets: unrelated", Set({I(1)}), Set({I(2)}), "F", "F"},
      {"set and list", Set({I(1)}), L({I(1)}), set_lt, set_le},
      {"int and set", I(1), Set({}), set_lt, set_le},
      {"mpf NaN and int", M(kNan), I(1), "F", "F"},
      {"mpf and str", M(1.0), S("a"), "F", "F"},
      {"mpf and fraction", M(0.25), Q(1, 2), "T", "T"},
      {"mpf NaN and fraction", M(kNan), Q(1, 2), "F", "F"},
      {"mpf and equal fraction", M(0.5), Q(1, 2), "F", "T"},
      // Both compare big floats exactly, never through doubles.
      {"float and a slightly larger mpf", F(1.0), M(1.0, 128, 80), "T", "T"},
      {"slightly larger mpf and float", M(1.0, 128, 80), F(1.0), "F", "F"},
      {"slightly larger mpf and int", M(1.0, 128, 80), I(1), "F", "F"},
      {"int and slightly larger mpf", I(1), M(1.0, 128, 80), "T", "T"},
      {"mpf and equal mpf", M(1.0, 128, 80), M(1.0, 128, 80), "F", "T"},
      {"mpf and a slightly smaller mpf", M(1.0, 128, 80), M(1.0, 128, 81), "F", "F"},
      {"slightly smaller mpf and mpf", M(1.0, 128, 81), M(1.0, 128, 80), "T", "T"},
      {"mpf and BigInt", M(1.0), Big(pow2(70)), "T", "T"},
      {"strs", S("a"), S("b"), "T", "T"},
      {"lists", L({I(1)}), L({I(1)}), "F", "T"},
      {"str and int", S("a"), I(1), kNotSupported, kNotSupported},
      {"None", Value::none(), I(1), kNotSupported, kNotSupported},
  };
  auto text = [](const PyResult<bool>& r) -> std::string {
    if (!r.ok()) return r.error().debug();
    return r.value() ? "T" : "F";
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(lt(c.a, c.b)), c.lt) << c.what << " <";
    EXPECT_EQ(text(le(c.a, c.b)), c.le) << c.what << " <=";
  }
}

// At 86 bits a = 1 + 2^-80 lies just above 1: mpmath answers a <= 1 False
// and 1 < a True. Among numbers without a NaN, `x <= y` is exactly `not
// y < x` for every pair, big floats included.
TEST(LessThan, BigFloatsOrderAlikeInBothOperators) {
  // The working precision is shared state that governs how other numbers are turned into big
  // floats. 86 bits leave room for 1 + 2^-80, which needs 81. The call at the end sets it back to
  // 53, because tests that run later expect the default.
  pymp::restore_precision(86);
  const Value a = M(1.0, 86, 80);
  EXPECT_EQ(err(le(a, I(1))), "ok");
  EXPECT_FALSE(le(a, I(1)).value());
  EXPECT_TRUE(lt(I(1), a).value());
  EXPECT_FALSE(le(a, F(1.0)).value());
  EXPECT_TRUE(lt(F(1.0), a).value());
  // NaN is left out because both operators would answer false and the rule would not hold. The
  // last value, 0.5 + 2^-150, carries more bits than the working precision, so it shows whether an
  // operand that is already a big float keeps its own digits.
  const Value values[] = {a,           M(1.0, 86, 81), M(1.0, 86), I(1), F(1.0), B(true),
                          Q(3, 2),     Big(pow2(70)),  M(-kInf),   F(kInf), M(0.5, 200, 150)};
  // All ordered pairs are tried, each value with itself included; there `<=` must be true and `<`
  // false.
  for (size_t i = 0; i < std::size(values); ++i) {
    for (size_t j = 0; j < std::size(values); ++j) {
      PyResult<bool> x_le_y = le(values[i], values[j]), y_lt_x = lt(values[j], values[i]);
      ASSERT_TRUE(x_le_y.ok() && y_lt_x.ok()) << i << " " << j;
      // Exactly one of the two may be true. For a and Int 1, a <= 1 is false and 1 < a is true.
      EXPECT_NE(x_le_y.value(), y_lt_x.value()) << "values " << i << " <= " << j;
    }
  }
  pymp::restore_precision(53);
}

TEST(LessThan, ChargesOneStepEach) {
  // The counter is shared and keeps running across tests, so each expectation is relative to this
  // starting value.
  const uint64_t c0 = WorkBudget::count();
  (void)lt(I(1), I(2));
  EXPECT_EQ(WorkBudget::count(), c0 + 1);
  (void)le(S("a"), I(2));  // a failing comparison charges too
  EXPECT_EQ(WorkBudget::count(), c0 + 2);
  (void)lt(Set({I(1)}), Set({I(1), I(2)}));
  // Comparing two sets costs one step like a comparison of two ints, although it has to look at
  // their members.
  EXPECT_EQ(WorkBudget::count(), c0 + 3);
  // Equality, the three-way order and sorting charge nothing.
  (void)eq(I(1), F(1.0));
  (void)compare(I(1), I(2));
  (void)identical(I(1), I(1));
  (void)sorted(L({I(3), I(1), I(2), F(0.5)}), true);
  EXPECT_EQ(WorkBudget::count(), c0 + 3);
  // min and max: one `<` per later item.
  (void)min_max({I(3), I(1), I(2), I(5)}, true);
  // Four candidates take three comparisons, which moves the count from c0 + 3 to c0 + 6.
  EXPECT_EQ(WorkBudget::count(), c0 + 6);
  (void)min_max({L({I(3), I(1)})}, false);
  // The lone list is iterated, and its two items need one comparison.
  EXPECT_EQ(WorkBudget::count(), c0 + 7);
}

TEST(LessThan, WorkLimit) {
  // Setting the limit to the steps already spent leaves none over, so the next charged comparison
  // has to fail. The flag is cleared as well, so that take_exhausted below can only report what
  // happens in this test.
  WorkBudget::set_limit(WorkBudget::count());
  WorkBudget::clear_exhausted();
  // The limit comes first, before the operands are looked at.
  EXPECT_EQ(err(lt(S("a"), I(1))), "Unsupported(\"work limit\")");
  // This pair would compare without trouble, so the error can only come from the limit. The pair
  // before it would otherwise fail with kNotSupported.
  EXPECT_EQ(err(le(I(1), I(2))), "Unsupported(\"work limit\")");
  EXPECT_EQ(err(min_max({I(1), I(2)}, false)), "Unsupported(\"work limit\")");
  // The limit is shared state and must be lifted here, or later comparisons in the same run would
  // fail too.
  WorkBudget::set_limit(WorkBudget::kUnlimited);
  // Raising the limit does not reset the flag. take_exhausted does so as it reads it, which is why
  // the second call answers false.
  EXPECT_TRUE(WorkBudget::take_exhausted());
  EXPECT_FALSE(WorkBudget::take_exhausted());
  EXPECT_TRUE(lt(I(1), I(2)).value());
}

// ===========================================================================
// Sorting

TEST(Sorted, ReverseWithoutKeyFlipsEqualItems) {
  // The three items are equal in value and differ only in tag, so the order of the output shows
  // what the sort does with ties.
  Value items = L({I(1), B(true), F(1.0)});
  EXPECT_EQ(shape(sorted(items, true).value()), "F1,True,I1");
  EXPECT_EQ(shape(sorted(items, false).value()), "I1,True,F1");
  Value identity = Fn([](std::span<const Value> a) -> PyResult<Value> { return a[0]; });
  // With a key, even one that hands the item back, reverse keeps ties in their input order.
  // Passing an identity key is therefore not the same as passing none when reverse is set.
  EXPECT_EQ(shape(sorted_key(items, identity, true).value()), "I1,True,F1");
  EXPECT_EQ(shape(sorted_key(items, identity, false).value()), "I1,True,F1");
}

TEST(Sorted, BasicOrders) {
  // False takes part as 0, so it lands between -2 and 1.5.
  EXPECT_EQ(shape(sorted(L({I(3), F(1.5), I(-2), B(false)}), false).value()), "I-2,False,F1.5,I3");
  EXPECT_EQ(shape(sorted(L({I(3), F(1.5), I(-2)}), true).value()), "I3,F1.5,I-2");
  EXPECT_EQ(shape(sorted(S("cab"), false).value()), "Sa,Sb,Sc");
  EXPECT_EQ(shape(sorted(T({S("b"), S("a")}), false).value()), "Sa,Sb");
  // A Dict is sorted by its keys. Ordering by the values 1 and 2 would put "b" first.
  EXPECT_EQ(shape(sorted(D({{S("b"), I(1)}, {S("a"), I(2)}}), false).value()), "Sa,Sb");
  EXPECT_EQ(sorted(L({}), false).value().list().size(), 0u);
  EXPECT_EQ(err(sorted(I(3), false)), "Type(\"object is not iterable\")");
}

TEST(Sorted, FailuresProduceNoList) {
  EXPECT_EQ(err(sorted(L({I(3), S("a"), I(1)}), false)), kNotSupported);
  EXPECT_EQ(err(sorted(L({F(1.0), F(kNan), F(0.0)}), false)), kNanErr);
  // A single item is never compared, whatever it is.
  EXPECT_EQ(sorted(L({Set({I(1)})}), false).value().list().size(), 1u);
  // `<` answers for two sets, by inclusion, but sorting follows the three-way order, which has
  // none for sets. With a second item a comparison is needed, so the sort fails.
  EXPECT_EQ(err(sorted(L({Set({}), Set({})}), false)), kNotSupported);
}

TEST(Sorted, InconsistentComparisonsStayInBounds) {
  // NaN makes the is-less test inconsistent; the sort must still finish,
  // touch only its own items and report the failure.
  std::mt19937_64 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<Value> items;
    size_t n = 1 + rng() % 200;
    // About one item in four is a NaN, and the others come from only 50 values, so ties are common
    // as well.
    for (size_t i = 0; i < n; ++i) items.push_back(rng() % 4 == 0 ? F(kNan) : F(static_cast<double>(rng() % 50)));
    auto r = sorted(L(items), false);
    bool any_nan = false;
    for (const Value& v : items) any_nan |= std::isnan(v.as_float());
    // A lone NaN sorts without error because nothing is compared. From two items on, no sort can
    // place an item without comparing it, so a NaN anywhere must surface as the error.
    if (n > 1 && any_nan) {
      EXPECT_EQ(err(r), kNanErr);
    } else {
      EXPECT_TRUE(r.ok());
    }
  }
}

TEST(Sorted, StableAndCorrectOnLargeInputs) {
  // Keys with many repeats; each item remembers its input position, so the
  // result must equal std::stable_sort's on the same keys.
  std::mt19937_64 rng(11);
  for (size_t n : {2u, 3u, 16u, 17u, 33u, 100u, 1000u, 5000u}) {
    std::vector<std::pair<int64_t, int64_t>> ref;
    std::vector<Value> items;
    for (size_t i = 0; i < n; ++i) {
      // Only 20 different keys exist, so at n = 5000 each one occurs about 250 times and a lapse
      // in stability can hardly go unseen.
      int64_t k = static_cast<int64_t>(rng() % 20);
      ref.emplace_back(k, static_cast<int64_t>(i));
      items.push_back(T({I(k), I(static_cast<int64_t>(i))}));
    }
    // The key exposes only the first field. The position in the second field stays out of the
    // comparison and serves purely as a witness of where each item came from.
    Value first = Fn([](std::span<const Value> a) -> PyResult<Value> { return a[0].tuple()[0]; });
    for (bool reverse : {false, true}) {
      auto expect = ref;
      std::stable_sort(expect.begin(), expect.end(), [&](const auto& x, const auto& y) {
        // Turning the comparison round, instead of reversing the sorted result, leaves equal keys
        // in input order. That matches sorted_key with reverse, but not sorted with reverse, which
        // flips ties.
        return reverse ? x.first > y.first : x.first < y.first;
      });
      Value got = sorted_key(L(items), first, reverse).value();
      // A wrong length must stop the test here, because the loop below indexes both sequences up
      // to n.
      ASSERT_EQ(got.list().size(), n);
      for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(got.list()[i].tuple()[0].as_int(), expect[i].first);
        EXPECT_EQ(got.list()[i].tuple()[1].as_int(), expect[i].second) << "n=" << n << " i=" << i;
      }
    }
    // Without a key the tuples order fully (key, then position).
    Value plain = sorted(L(items), false).value();
    auto expect = ref;
    // Positions are unique, so no two pairs are equal and an unstable sort gives the same single
    // answer. Pairs compare by first field and then second, as the tuples do.
    std::sort(expect.begin(), expect.end());
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(plain.list()[i].tuple()[1].as_int(), expect[i].second);
  }
}

TEST(SortedKey, KeyCalls) {
  int calls = 0;
  Value neg = Fn([&](std::span<const Value> a) -> PyResult<Value> {
    ++calls;
    return Value::from_int(-a[0].as_int());
  });
  // The keys are -1, -3 and -2, so ascending order by key puts 3 first and 1 last.
  EXPECT_EQ(shape(sorted_key(L({I(1), I(3), I(2)}), neg, false).value()), "I3,I2,I1");
  // The key runs once per item and not once per comparison, which matters for keys with side
  // effects like this counter.
  EXPECT_EQ(calls, 3);
  // Not a function: fine for an empty iterable, an error for any item.
  EXPECT_EQ(sorted_key(L({}), I(5), false).value().list().size(), 0u);
  // Whether the key is callable is only found out when there is an item to pass to it, so the
  // empty list above gets through with the same key.
  EXPECT_EQ(err(sorted_key(L({I(1)}), I(5), false)), "Type(\"object is not callable\")");
  EXPECT_EQ(err(sorted_key(I(1), neg, false)), "Type(\"object is not iterable\")");
  // An error of the key ends the collection; later items are not passed.
  std::vector<int64_t> seen;
  Value failing = Fn([&](std::span<const Value> a) -> PyResult<Value> {
    seen.push_back(a[0].as_int());
    if (a[0].as_int() == 2) return value_error("bad key");
    return a[0];
  });
  EXPECT_EQ(err(sorted_key(L({I(1), I(2), I(3)}), failing, false)), "Value(\"bad key\")");
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2}));
  // Keys that do not compare fail the sort.
  Value to_str_if_odd = Fn([](std::span<const Value> a) -> PyResult<Value> {
    return a[0].as_int() % 2 ? Value::from_str("s") : a[0];
  });
  // The items 1 and 2 would compare, but their keys "s" and 2 do not, so the error shows that the
  // sort works on the keys.
  EXPECT_EQ(err(sorted_key(L({I(1), I(2)}), to_str_if_odd, false)), kNotSupported);
}

TEST(SortedKey, KeyThatChangesTheListIsSafe) {
  Value list = L({I(3), I(1), I(2)});
  Value clobber = Fn([&](std::span<const Value> a) -> PyResult<Value> {
    // Each call empties and refills the very list being sorted. The three items must have been
    // taken out before the first call, otherwise the sort would go on with values from the refill.
    list.list().clear();
    for (int i = 0; i < 100; ++i) list.list().push_back(Value::from_int(i));
    // The argument is read after the list was cleared, so it must not refer to the list's own
    // storage; the sort has to hold the item separately during the call.
    return a[0];
  });
  Value r = sorted_key(list, clobber, false).value();
  EXPECT_EQ(shape(r), "I1,I2,I3");
  // Each call clears before it fills, so three calls leave 100 items and not 300. The sort itself
  // writes nothing back to the list.
  EXPECT_EQ(list.list().size(), 100u);
}

TEST(Sort, InPlace) {
  Value list = L({I(3), F(1.5), I(2)});
  // The alias shares the payload. Seeing the new order through it, with the object pointer
  // unchanged, proves that sort rewrites the list and does not swap in a new one.
  Value alias = list;
  EXPECT_TRUE(sort(list).value().is_none());
  EXPECT_EQ(shape(alias), "F1.5,I2,I3");
  EXPECT_EQ(alias.obj(), list.obj());
  // A failed sort leaves the list as it was.
  Value bad = L({I(3), S("a"), I(1)});
  EXPECT_EQ(err(sort(bad)), kNotSupported);
  EXPECT_EQ(shape(bad), "I3,Sa,I1");
  EXPECT_EQ(err(sort(T({I(2), I(1)}))), "Type(\"sort of a non-list\")");
  EXPECT_EQ(err(sort(Set({I(1)}))), "Type(\"sort of a non-list\")");
}

TEST(MinMax, Table) {
  auto mm = [](std::vector<Value> args, bool want_max) { return min_max(args, want_max); };
  EXPECT_EQ(shape(L({mm({I(1), F(1.0)}, true).value()})), "I1");
  EXPECT_EQ(shape(L({mm({F(1.0), I(1)}, false).value()})), "F1");
  EXPECT_EQ(shape(L({mm({I(1), F(1.0), B(true)}, false).value()})), "I1");  // ties keep the first
  // A lone argument is iterated and its items are the candidates, while two or more arguments are
  // the candidates themselves. Hence "abc" gives "c".
  EXPECT_EQ(shape(L({mm({S("abc")}, true).value()})), "Sc");
  EXPECT_EQ(shape(L({mm({L({I(4), I(9), I(2)})}, true).value()})), "I9");
  EXPECT_EQ(shape(L({mm({L({I(4), I(9), I(2)})}, false).value()})), "I2");
  EXPECT_EQ(shape(L({mm({I(4), F(-1.5), Big(pow2(70))}, false).value()})), "F-1.5");
  // shape prints a BigInt as "?", so the tag is checked directly.
  EXPECT_TRUE(mm({I(4), Big(pow2(70))}, true).value().is(Tag::BigInt));
  EXPECT_EQ(err(mm({L({})}, true)), "Value(\"min() arg is an empty sequence\")");
  EXPECT_EQ(err(mm({L({})}, false)), "Value(\"min() arg is an empty sequence\")");
  EXPECT_EQ(err(mm({}, true)), "Value(\"min() arg is an empty sequence\")");
  // One argument that can't be iterated is an error, not the maximum of a single value.
  EXPECT_EQ(err(mm({I(1)}, true)), "Type(\"object is not iterable\")");
  EXPECT_EQ(err(mm({I(1), S("a")}, true)), kNotSupported);
  // A NaN through `<` answers false: the first item stays the best.
  EXPECT_TRUE(std::isnan(mm({F(kNan), I(1), I(5)}, true).value().as_float()));
  // A single Set argument is iterated; two Sets compare as subsets.
  EXPECT_EQ(mm({Set({I(1)}), Set({I(1), I(2)})}, true).value().set().size(), 2u);
}

// ===========================================================================
// Numbers against python3

namespace {

// A random operand and its text for the oracle: "i:<int>", "b:<0|1>",
// "f:<hex float>", "q:<n>/<d>"; Int and Bool compared with a Float take the
// double of the integer, as the runtime does.
struct Operand {
  // The runtime sees only `v` and python3 only `text`, so the two must stand for exactly the same
  // number, or a mismatch would say nothing about the comparison.
  Value v;
  std::string text;
};

Operand random_operand(std::mt19937_64& rng) {
  // Gives an index from 0 to n - 1; n must not be 0, as it is the divisor.
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const int64_t two53 = int64_t{1} << 53;
  // The values around 2^53 and at the ends of the range are those where turning an integer into a
  // double rounds, for example INT64_MAX to 2^63.
  static const int64_t ints[] = {0,     1,         -1,        2,         3,         7,        two53,
                                 two53 + 1, two53 - 1, -two53 - 1, INT64_MAX, INT64_MIN, 1000000};
  // These are partners for the integer table: 2^53, 2^53+2 and plus or minus 2^63 are what its
  // entries round to or border on. Signed zeros, infinities, NaN and the smallest subnormal cover
  // the special cases.
  static const double floats[] = {0.0,  -0.0, 0.5, 1.0,  -1.0, 1.0 / 3.0, 9007199254740992.0, 9007199254740994.0,
                                  18446744073709551616.0, 9223372036854775808.0, -9223372036854775808.0,
                                  1e300, 3.5, kInf, -kInf, kNan, 5e-324};
  switch (pick(4)) {
    case 0: {  // Int or Bool
      if (pick(8) == 0) {
        bool b = pick(2);
        return {B(b), std::string("b:") + (b ? "1" : "0")};
      }
      // Shifting a random 64-bit value right by 0 to 63 places spreads the results over all
      // magnitudes. The shift keeps the sign, so 63 places leave 0 or -1.
      int64_t v = pick(2) ? ints[pick(std::size(ints))] : static_cast<int64_t>(rng()) >> pick(64);
      return {I(v), "i:" + std::to_string(v)};
    }
    case 1: {  // BigInt beyond 64 bits
      BigInt b = pow2(64 + pick(80));
      // The offset runs from -2 to 2, so the smallest value is 2^64-2, still too large for an
      // int64. The script relies on this, as it recognises a BigInt by its range alone.
      if (pick(2)) b = b + BigInt(static_cast<int64_t>(pick(5)) - 2);
      if (pick(2)) b = -b;
      return {Big(b), "i:" + b.to_decimal()};
    }
    case 2: {  // Float
      double x;
      if (pick(2)) {
        x = floats[pick(std::size(floats))];
      } else {
        // Random bits reach any exponent and sign. Infinities and NaNs that arise this way are
        // replaced by 2.0, which leaves the table above as their only source.
        uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) x = 2.0;
        // Wholly random bits mostly give huge or tiny numbers. An integer of random size scaled by
        // 2^0 down to 2^-79 lands nearer the other operands, where the order is harder to get
        // right.
        if (pick(2)) x = std::ldexp(static_cast<double>(static_cast<int64_t>(rng()) >> pick(64)), -static_cast<int>(pick(80)));
      }
      // Hexadecimal text carries the double bit for bit, and float.fromhex in the script reads it
      // back without rounding.
      return {F(x), "f:" + hex_double(x)};
    }
    default: {  // Fraction
      int64_t n = static_cast<int64_t>(rng() % 2001) - 1000;
      int64_t d = 1 + static_cast<int64_t>(rng() % (pick(2) ? 8 : 1000000));
      // The denominator is 2^0 to 2^59 and the numerator at most 1000 in size, so the quotient
      // fits a double exactly.
      if (pick(4) == 0) d = int64_t{1} << pick(60);  // often equal to a double
      Fraction f = Fraction::from_i64(n, d);
      return {Value::from_fraction(f), "q:" + f.num().to_decimal() + "/" + f.den().to_decimal()};
    }
  }
}

// Prints four fields per pair: equality, `<`, `<=` and the three-way result as -1, 0 or 1, with E
// for an expected error. Python compares an int with a float exactly, so the script first converts
// both to float where the runtime goes through doubles. A Fraction, or an integer outside 64 bits,
// makes the pair exact, and then a NaN turns `<` and `<=` into errors instead of false.
const char* kCompareScript = R"PY(
import sys, math
from fractions import Fraction
def parse(t):
    k, v = t.split(':', 1)
    if k == 'i': return ('i', int(v))
    if k == 'b': return ('i', bool(int(v)))
    if k == 'f': return ('f', float.fromhex(v))
    n, d = v.split('/')
    return ('q', Fraction(int(n), int(d)))
def nan(x): return isinstance(x, float) and math.isnan(x)
out = []
for line in open(sys.argv[1]):
    (ka, a), (kb, b) = [parse(t) for t in line.split()]
    exact = ka == 'q' or kb == 'q' or (ka == 'i' and type(a) is int and not -2**63 <= a < 2**63) \
        or (kb == 'i' and type(b) is int and not -2**63 <= b < 2**63)
    # A machine integer meets a Float through its double.
    if not exact and 'f' in (ka, kb):
        a, b = float(a), float(b)
    if nan(a) or nan(b):
        e = '0'
        lt = le = 'E' if exact else '0'
        c = 'E'
    else:
        e = str(int(a == b)); lt = str(int(a < b)); le = str(int(a <= b))
        c = str((a > b) - (a < b))
    out.append(' '.join([e, lt, le, c]))
print('\n'.join(out))
)PY";

}  // namespace

TEST(CompareOracle, RandomNumberPairsMatchPython) {
  std::mt19937_64 rng(20240611);
  std::vector<std::pair<Operand, Operand>> pairs;
  std::string input;
  for (int i = 0; i < 4000; ++i) {
    Operand a = random_operand(rng);
    Operand b = random_operand(rng);
    // The operand texts contain no spaces, so the script can split a line into its two halves.
    // They have to be read here, before the operands are moved into `pairs`.
    input += a.text + " " + b.text + "\n";
    pairs.emplace_back(std::move(a), std::move(b));
  }
  std::vector<std::string> lines = run_python(kCompareScript, input);
  // If the script fails or drops a line, results and pairs no longer line up, and indexing `lines`
  // below could run past its end.
  ASSERT_EQ(lines.size(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Value& a = pairs[i].first.v;
    const Value& b = pairs[i].second.v;
    auto flag = [](const PyResult<bool>& r) -> std::string {
      if (!r.ok()) return "E";
      return r.value() ? "1" : "0";
    };
    PyResult<Ordering> c = compare(a, b);
    // The enumerator's number is printed directly, so Less, Equal and Greater must stay -1, 0 and
    // 1 to match the script.
    std::string cs = c.ok() ? std::to_string(static_cast<int>(c.value())) : "E";
    // The field order has to follow the script: equality, `<`, `<=`, three-way.
    std::string got = std::string(eq(a, b) ? "1" : "0") + " " + flag(lt(a, b)) + " " + flag(le(a, b)) + " " + cs;
    EXPECT_EQ(got, lines[i]) << pairs[i].first.text << " " << pairs[i].second.text;
  }
}

TEST(CompareOracle, SortedMatchesPython) {
  // Ints, Fractions and finite Floats; both sorts are stable, so equal
  // values keep their input order on either side.
  std::mt19937_64 rng(99);
  std::vector<Value> items;
  std::string input;
  for (int i = 0; i < 500; ++i) {
    // Integers up to 50000 in size are exact as doubles. The runtime's Int against Float through
    // doubles and Python's exact comparison therefore agree, and this script needs no conversion.
    int64_t n = static_cast<int64_t>(rng() % 100000) - 50000;
    switch (rng() % 3) {
      case 0: items.push_back(I(n)); input += "i:" + std::to_string(n) + "\n"; break;
      case 1: {
        double x = static_cast<double>(n) / 7.0;
        items.push_back(F(x));
        input += "f:" + hex_double(x) + "\n";
        break;
      }
      default: {
        Fraction f = Fraction::from_i64(n, 11);
        items.push_back(Value::from_fraction(f));
        input += "q:" + f.num().to_decimal() + "/" + f.den().to_decimal() + "\n";
      }
    }
  }
  // Sorts on the value alone and prints the input positions in sorted order, so ties are settled
  // only by stability.
  const char* script = R"PY(
import sys
from fractions import Fraction
vals = []
for i, line in enumerate(open(sys.argv[1])):
    k, v = line.strip().split(':', 1)
    x = int(v) if k == 'i' else float.fromhex(v) if k == 'f' else Fraction(*map(int, v.split('/')))
    vals.append((x, i))
for x, i in sorted(vals, key=lambda p: p[0]):
    print(i)
)PY";
  std::vector<std::string> lines = run_python(script, input);
  ASSERT_EQ(lines.size(), items.size());
  // Tag each item with its position through a key that reads it back.
  std::vector<Value> tagged;
  // The position travels beside the value as the tuple's second item, where the key below does not
  // expose it to the sort.
  for (size_t i = 0; i < items.size(); ++i) tagged.push_back(T({items[i], I(static_cast<int64_t>(i))}));
  Value first = Fn([](std::span<const Value> a) -> PyResult<Value> { return a[0].tuple()[0]; });
  Value got = sorted_key(L(tagged), first, false).value();
  // Positions are compared and not values, so even two equal items in the wrong order are caught,
  // such as Int 2 and the Float 14/7.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(std::to_string(got.list()[i].tuple()[1].as_int()), lines[i]);
}
