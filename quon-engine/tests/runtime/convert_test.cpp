// Conversions to numbers and numeric evaluation of expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/arith.h"
#include "runtime/convert.h"
#include "runtime/numbers.h"
#include "runtime/pymath.h"
#include "runtime/text.h"
#include "sym/expr.h"

using namespace py;
using num::BigInt;
using num::Fraction;
using sym::Expr;

namespace {
Value big(const BigInt& b) { return Value::from_bigint(b); }
Value ex(Expr e) { return Value::from_expr(std::move(e)); }
Expr half() { return Expr::number(Fraction::from_i64(1, 2)); }
}  // namespace

// Bool counts as an integer, but a Float is refused even when it is integral, as 2.0 is. 2^64
// needs 65 bits, so it comes back as an error instead of a wrapped value.
TEST(ToI64, Kinds) {
  EXPECT_EQ(to_i64(Value::from_bool(true)).value(), 1);
  EXPECT_EQ(to_i64(Value::from_int(-5)).value(), -5);
  EXPECT_EQ(to_i64(Value::from_float(2.0)).error().debug(), "Type(\"an integer is required\")");
  EXPECT_EQ(to_i64(big(BigInt(2).pow(64))).error().debug(), "Unsupported(\"an integer beyond 64 bits\")");
}

TEST(ToF64, KindsAndFailures) {
  EXPECT_EQ(to_f64(Value::from_bool(true)).value(), 1.0);
  // INT64_MAX is 2^63 - 1, which no double holds. The conversion and the literal both round to
  // 2^63, so the equality is exact.
  EXPECT_EQ(to_f64(Value::from_int(INT64_MAX)).value(), 9223372036854775807.0);
  // 1 and 3 are exact doubles, so the division on the right gives the double nearest to 1/3, and
  // the Fraction has to reach the same one.
  EXPECT_EQ(to_f64(Value::from_fraction(Fraction::from_i64(1, 3))).value(), 1.0 / 3.0);
  EXPECT_EQ(to_f64(big(BigInt(2).pow(1023))).value(), 8.98846567431158e307);
  EXPECT_EQ(to_f64(big(BigInt(2).pow(1024))).error().debug(), "Overflow");
  // 2^1024 - 1 still has 1024 bits, but it lies nearer to 2^1024 than to the largest finite
  // double, 2^1024 - 2^971. Rounding to nearest therefore leaves the range. A check on the bit
  // length alone would let it through.
  EXPECT_EQ(to_f64(big(BigInt(2).pow(1024) - BigInt(1))).error().debug(), "Overflow");
  // A complex is refused even with a zero imaginary part, and a str is not parsed. All of these
  // share one message.
  for (const Value& v : {Value::none(), Value::from_complex(1, 0), Value::from_str("1"), Value::from_list({})})
    EXPECT_EQ(to_f64(v).error().debug(), "Type(\"a number is required\")");
}

// A Fraction beyond the double range is Overflow wherever it would become a
// double, as a big Int is; python3 answers OverflowError for each row.
TEST(ToF64, FractionBeyondTheDoubleRangeOverflows) {
  // 2^1100 / 3 is about 2^1098, far beyond 2^1024. The 3 does not divide a power of two, so the
  // value cannot reduce to an integer.
  const Value huge = Value::from_fraction(Fraction(BigInt(2).pow(1100), BigInt(3)));
  const Value minus_huge = Value::from_fraction(Fraction(-BigInt(2).pow(1100), BigInt(3)));
  const Value zero = Value::from_float(0.0), one = Value::from_float(1.0);
  // Successes are shown by repr and failures by their debug text, so one string column can hold
  // both outcomes.
  auto text = [](const PyResult<Value>& r) { return r.ok() ? py::repr(r.value()) : r.error().debug(); };
  // The results are computed while this table is built; the loop below just compares texts. The x
  // / 0.0 row fixes an order: the Fraction's conversion fails before the zero divisor is looked
  // at.
  const struct {
    const char* what;
    PyResult<Value> got;
    const char* want;
  } cases[] = {
      {"float(x)", float_(huge), "Overflow"},
      {"float(-x)", float_(minus_huge), "Overflow"},
      {"x + 0.0", add(huge, zero), "Overflow"},
      {"0.0 + x", add(zero, huge), "Overflow"},
      {"x - 1.0", sub(huge, one), "Overflow"},
      {"x * 1.0", mul(huge, one), "Overflow"},
      {"x / 0.0", truediv(huge, zero), "Overflow"},
      {"1.0 / x", truediv(one, huge), "Overflow"},
      {"x ** 0.5", pow(huge, Value::from_float(0.5)), "Overflow"},
      {"math.log(x)", pymath::call("log", huge), "Overflow"},
      {"math.sqrt(x)", pymath::call("sqrt", huge), "Overflow"},
      {"math.log10(x)", pymath::call("log10", huge), "Overflow"},
      // Still fine: a tiny Fraction becomes 0.0, the big Int keeps its own
      // logarithm, and the exact operations never need a double.
      {"float(1/2**1100)", float_(Value::from_fraction(Fraction(BigInt(1), BigInt(2).pow(1100)))), "0.0"},
      {"math.log(2**1100)", pymath::call("log", big(BigInt(2).pow(1100))), "762.4618986159398"},
      {"x - x", sub(huge, huge), "Fraction(0, 1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.got), c.want) << c.what;
  EXPECT_EQ(to_f64(huge).error().debug(), "Overflow");
}

TEST(ToF64, Expressions) {
  // The evaluated power has to be the double nearest to the square root of 2, as the comparison
  // allows no tolerance.
  EXPECT_EQ(to_f64(ex(Expr::raw_pow(Expr::integer(2), half()))).value(), 1.4142135623730951);
  EXPECT_EQ(to_f64(ex(Expr::pi())).value(), 3.141592653589793);
  // log(0), an unbound symbol and zoo all end in this one message. The finer Domain and General
  // kinds of exact_to_f64 do not show through to_f64.
  const char* cannot = "Type(\"Cannot convert expression to float\")";
  EXPECT_EQ(to_f64(ex(Expr::raw_func(sym::FuncKind::Log, Expr::integer(0)))).error().debug(), cannot);
  EXPECT_EQ(to_f64(ex(Expr::raw_add({Expr::integer(1), Expr::symbol("x")}))).error().debug(), cannot);
  EXPECT_EQ(to_f64(ex(Expr::zoo())).error().debug(), cannot);
}

TEST(ExactToF64, DomainAndGeneralFailures) {
  Expr third = Expr::number(Fraction::from_i64(1, 3));
  // -8 has the real cube root -2, yet a negative base under the exponent 1/3 counts as Domain.
  ExactEval r = exact_to_f64(Expr::raw_pow(Expr::integer(-8), third), no_symbols());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, EvalFailure::Domain);
  r = exact_to_f64(Expr::raw_pow(Expr::integer(-4), half()), no_symbols());
  EXPECT_EQ(r.failure, EvalFailure::Domain);
  r = exact_to_f64(Expr::raw_func(sym::FuncKind::Asin, Expr::integer(2)), no_symbols());
  EXPECT_EQ(r.failure, EvalFailure::Domain);
  r = exact_to_f64(Expr::raw_func(sym::FuncKind::Log, Expr::integer(-1)), no_symbols());
  EXPECT_EQ(r.failure, EvalFailure::Domain);
  // A zero base with a negative exponent is General, not Domain, so callers can tell it from an
  // operation that leaves the real numbers.
  r = exact_to_f64(Expr::raw_pow(Expr::integer(0), Expr::integer(-1)), no_symbols());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, EvalFailure::General);
  // The exponent is the whole number 2^40, so the result would need about 10^12 bits. That is a
  // General failure.
  r = exact_to_f64(Expr::raw_pow(Expr::integer(2), Expr::number(Fraction(BigInt(2).pow(40)))), no_symbols());
  EXPECT_EQ(r.failure, EvalFailure::General);
  // An overflowing result is a failure, not an infinity.
  r = exact_to_f64(Expr::raw_pow(Expr::integer(10), Expr::integer(400)), no_symbols());
  // 10^400 is past the double limit of about 1.8e308. Just the failure is checked here, not its
  // kind.
  EXPECT_FALSE(r.ok);
  // A resolver supplies symbols.
  SymbolResolver xs = [](std::string_view n) -> std::optional<double> {
    // The resolver knows x alone and answers nullopt for other names, the way a symbol is reported
    // as having no value.
    if (n == "x") return 2.0;
    return std::nullopt;
  };
  r = exact_to_f64(Expr::raw_mul({Expr::integer(3), Expr::symbol("x")}), xs);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value, 6.0);
}

TEST(ToComplexAndFraction, Conversions) {
  EXPECT_EQ(to_complex(Value::from_int(2)), std::make_pair(2.0, 0.0));
  EXPECT_EQ(to_complex(Value::from_complex(1, -2)), std::make_pair(1.0, -2.0));
  // 10^400 does not fit a double, so there is no pair. The empty optional carries no error kind,
  // unlike the Overflow of to_f64.
  EXPECT_FALSE(to_complex(big(BigInt(10).pow(400))).has_value());
  EXPECT_FALSE(to_complex(Value::from_str("1")).has_value());
  EXPECT_EQ(to_fraction(Value::from_bool(true))->to_string(), "1");
  EXPECT_EQ(to_fraction(big(BigInt(2).pow(70)))->to_string(), "1180591620717411303424");
  // 0.5 is exactly 1/2, but to_fraction still refuses a Float; float_to_fraction is the function
  // that turns doubles into fractions.
  EXPECT_FALSE(to_fraction(Value::from_float(0.5)).has_value());
}

TEST(FloatToFraction, ExactValues) {
  EXPECT_EQ(float_to_fraction(0.75).value().to_string(), "3/4");
  // The double written 0.1 is really 3602879701896397 / 2^55. The result must be that stored
  // value, not the tidy 1/10.
  Fraction tenth = float_to_fraction(0.1).value();
  EXPECT_EQ(tenth.den(), BigInt(2).pow(55));
  EXPECT_EQ(tenth.num().to_decimal(), "3602879701896397");
  // A fraction has no signed zero, so the sign of -0.0 is lost.
  EXPECT_EQ(float_to_fraction(-0.0).value().to_string(), "0");
  EXPECT_EQ(float_to_fraction(1e300).value().to_double(), 1e300);
  // 5e-324 is the smallest positive double, 2^-1074, which makes the denominator exactly 2^1074.
  EXPECT_EQ(float_to_fraction(5e-324).value().den(), BigInt(2).pow(1074));
  // NaN and infinity fail with different kinds: Value for NaN, Overflow for either infinity's lack
  // of a ratio.
  EXPECT_EQ(float_to_fraction(std::nan("")).error().debug(), "Value(\"cannot convert NaN to integer ratio\")");
  EXPECT_EQ(float_to_fraction(-INFINITY).error().debug(), "Overflow");
}

TEST(ValueToExpr, Kinds) {
  EXPECT_EQ(value_to_expr(Value::from_float(0.5))->num().to_string(), "1/2");
  EXPECT_FALSE(value_to_expr(Value::from_float(INFINITY)).has_value());
  // The text "x" is not read as a symbol; a str has no expression at all.
  EXPECT_FALSE(value_to_expr(Value::from_str("x")).has_value());
  EXPECT_EQ(value_to_expr(Value::from_bool(true))->num().to_string(), "1");
}
