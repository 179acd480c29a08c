// Mpf values, the working precision and the big-float operator rule: edge
// cases by table, and + - * / and square roots at 53 and 86 bits compared
// bit for bit with mpmath on random operands.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/budget.h"
#include "num/bigint.h"
#include "runtime/arith.h"
#include "runtime/convert.h"
#include "runtime/pymp.h"
#include "runtime/pympf.h"
#include "runtime/pympf_ops.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "sym/expr.h"
#include "test-support/python_oracle.h"
#include "test-support/runtime_fixture.h"
#include "test-support/test_values.h"

namespace {

using namespace test_values;

using py::ErrKind;
using py::PyResult;
using py::Tag;
using py::Value;
using pympf::Mpf;

using MpfTest = RuntimeStateTest;

Value mpf_value(Mpf m) { return Value::from_mpf(std::move(m)); }
// An Mpf value of a double, two words wide.
Value M(double x) { return mpf_value(Mpf::from_f64(x, 128)); }

const Mpf& mpf_of(const Value& v) { return static_cast<const py::MpfObj*>(v.obj())->v; }

// The delegate's answer for a pair it must handle.
PyResult<Value> op(const Value& a, const char* o, const Value& b) {
  std::optional<PyResult<Value>> r = pympf::binary_op(a, b, o);
  if (!r) return py::other_error("not handled");
  return std::move(*r);
}
bool handled(const Value& a, const char* o, const Value& b) { return pympf::binary_op(a, b, o).has_value(); }

// The number of significant bits of a finite, non-zero big float.
uint64_t significant_bits(mpfr_srcptr x) {
  mpz_t z;
  mpz_init(z);
  mpfr_get_z_2exp(z, x);
  mpz_abs(z, z);
  const uint64_t bits = mpz_sizeinbase(z, 2) - mpz_scan1(z, 0);
  mpz_clear(z);
  return bits;
}

void expect_float(const PyResult<Value>& r, double want) {
  ASSERT_TRUE(r.ok()) << r.error().debug();
  ASSERT_TRUE(r.value().is(Tag::Float)) << static_cast<int>(r.value().tag());
  const double got = r.value().as_float();
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << got;
  } else {
    EXPECT_EQ(got, want);
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << got;
  }
}

void expect_error(const PyResult<Value>& r, ErrKind kind, const std::string& text = "") {
  ASSERT_TRUE(r.is_error()) << "ok";
  EXPECT_EQ(r.error().kind, kind) << r.error().debug();
  EXPECT_EQ(r.error().message, text);
}

// --- working precision -------------------------------------------------------------

TEST_F(MpfTest, FreshThreadStartsAt53AndWorkdps25Gives86) {
  uint64_t before = 0, previous = 0, after = 0;
  std::thread t([&] {
    before = pympf::work_precision();
    auto r = pymp::set_precision("workdps", I(25));
    previous = r.ok() ? r.value() : 0;
    after = pympf::work_precision();
  });
  t.join();
  EXPECT_EQ(before, 53u);
  EXPECT_EQ(previous, 53u);
  EXPECT_EQ(after, 86u);
}

TEST_F(MpfTest, SetPrecisionByName) {
  struct Case {
    const char* name;
    Value value;
    uint64_t start;
    uint64_t want;
  };
  const Case cases[] = {
      {"workdps", I(25), 53, 86},
      {"workdps", I(15), 86, 53},
      {"workdps", F(15.9), 86, 53},
      {"workdps", F(-1), 53, 1},
      {"workdps", F(-0.5), 53, 3},  // trunc(-0.5) + 1 = 1 digit
      {"workdps", F(kNan), 53, 1},
      {"workdps", Value::from_bool(true), 53, 7},
      {"workprec", I(0), 53, 1},
      {"workprec", I(-40), 53, 1},
      {"workprec", F(100.9), 53, 100},
      {"extradps", I(10), 53, 87},
      {"extradps", I(-100), 53, 51},  // a negative count of digits is still 1 bit
      {"extradps", I(-100), 2, 1},    // below 1 after the subtraction
      {"extradps", I(0), 53, 53},  // 0 digits still count as 1, less the 3 of the rule
      {"prec", I(7), 53, 60},
      {"WORKDPS", I(7), 53, 60},  // names compare whole and exact
      {"prec", I(-7), 53, 53},
      {"workdps", Value::from_fraction(num::Fraction::from_i64(51, 2)), 53, 86},
  };
  for (const Case& c : cases) {
    pymp::restore_precision(c.start);
    auto r = pymp::set_precision(c.name, c.value);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(r.value(), c.start) << c.name;
    EXPECT_EQ(pympf::work_precision(), c.want) << c.name << " " << py::repr(c.value);
  }
}

TEST_F(MpfTest, SetPrecisionFailureLeavesPrecision) {
  pymp::restore_precision(86);
  auto r = pymp::set_precision("workdps", Value::from_str("25"));
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, ErrKind::Type);
  EXPECT_EQ(r.error().message, "a number is required");
  EXPECT_EQ(pympf::work_precision(), 86u);
  // The conversion fails before the name is looked at.
  r = pymp::set_precision("no such name", Value::none());
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().message, "a number is required");
  // Absurd precisions are refused, the precision kept.
  for (const Value& v : {F(1e30), F(kInf), I(int64_t{1} << 40)}) {
    r = pymp::set_precision("workprec", v);
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().kind, ErrKind::Value);
    EXPECT_EQ(pympf::work_precision(), 86u);
  }
  r = pymp::set_precision("workdps", F(kInf));
  ASSERT_TRUE(r.is_error());
  r = pymp::set_precision("extradps", F(1e300));
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(pympf::work_precision(), 86u);
}

TEST_F(MpfTest, RestorePrecisionIsExact) {
  pymp::restore_precision(0);
  EXPECT_EQ(pympf::work_precision(), 0u);
  // Precision 0 still computes: conversions at 64 bits, results as doubles.
  expect_float(op(M(1.5), "+", I(1)), 2.5);
  pymp::restore_precision(86);
  EXPECT_EQ(pympf::work_precision(), 86u);
  pymp::restore_precision(std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(pympf::work_precision(), pympf::kMaxWorkBits);
}

TEST_F(MpfTest, DerivedPrecisions) {
  struct Case {
    uint64_t work, conversion, guard;
  };
  for (const Case& c : {Case{1, 64, 117}, Case{53, 64, 117}, Case{64, 64, 128}, Case{86, 86, 150}, Case{200, 200, 264}}) {
    pymp::restore_precision(c.work);
    EXPECT_EQ(pympf::conversion_precision(), c.conversion);
    EXPECT_EQ(pympf::guard_precision(), c.guard);
  }
}

TEST_F(MpfTest, PrecisionIsPerThread) {
  ASSERT_TRUE(pymp::set_precision("workdps", I(25)).ok());
  uint64_t seen = 0;
  Tag tag = Tag::None;
  std::thread t([&] {
    seen = pympf::work_precision();
    auto r = op(M(2.0), "**", F(0.5));  // the general power on a fresh thread
    if (r.ok()) tag = r.value().tag();
  });
  t.join();
  EXPECT_EQ(seen, 53u);
  EXPECT_EQ(tag, Tag::Float);
  EXPECT_EQ(pympf::work_precision(), 86u);
}

TEST_F(MpfTest, ManyThreadsUseAndReleaseTheirConstants) {
  // Each thread computes general powers (which fill MPFR's per-thread
  // constant caches) at its own precision and exits, releasing them.
  std::vector<std::thread> threads;
  std::vector<int> ok(16, 0);
  for (int i = 0; i < 16; ++i) {
    threads.emplace_back([i, &ok] {
      pymp::restore_precision(53 + 10 * i);
      auto r = op(M(3.0), "**", F(1.0 / 3.0));
      ok[i] = r.ok() && py::to_f64(r.value()).value() > 1.44 && pympf::work_precision() == 53u + 10 * i;
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ok[i], 1) << i;
}

TEST_F(MpfTest, GuardRestoresOnEveryPath) {
  // Normal path.
  {
    pymp::PrecisionGuard keep;
    ASSERT_TRUE(pymp::set_precision("workdps", I(25)).ok());
    EXPECT_EQ(pympf::work_precision(), 86u);
  }
  EXPECT_EQ(pympf::work_precision(), 53u);

  // An error of the arithmetic inside the scope.
  auto failing = []() -> PyResult<Value> {
    pymp::PrecisionGuard keep;
    PY_CHECK(pymp::set_precision("workdps", I(25)));
    PY_TRY(Value v, op(M(1.0), "/", I(0)));
    return v;
  };
  expect_error(failing(), ErrKind::ZeroDivision);
  EXPECT_EQ(pympf::work_precision(), 53u);

  // The operation budget running out inside the scope, through the operators.
  auto exhausting = []() -> PyResult<Value> {
    pymp::PrecisionGuard keep;
    PY_CHECK(pymp::set_precision("workdps", I(25)));
    py::WorkBudget::set_limit(py::WorkBudget::count() + 3);
    Value acc = M(1.0);
    for (int i = 0; i < 10; ++i) {
      PY_TRY(acc, py::mul(acc, F(1.5)));
    }
    return acc;
  };
  expect_error(exhausting(), ErrKind::Unsupported, "work limit");
  EXPECT_EQ(pympf::work_precision(), 53u);

  // A guard made at a raised precision brings that one back.
  pymp::restore_precision(86);
  {
    pymp::PrecisionGuard keep;
    EXPECT_EQ(keep.saved(), 86u);
    pymp::restore_precision(200);
  }
  EXPECT_EQ(pympf::work_precision(), 86u);
}

// --- conversions and values ------------------------------------------------------------

TEST_F(MpfTest, MakeValueFollowsTheWorkingPrecision) {
  expect_float(op(M(0.5), "+", I(2)), 2.5);
  ASSERT_TRUE(pymp::set_precision("workdps", I(25)).ok());
  auto r = op(M(0.5), "+", I(2));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is(Tag::Mpf));
  EXPECT_EQ(py::to_f64(r.value()).value(), 2.5);

  // 1/3 at 86 bits: 86 significant bits, in the words of the guard precision.
  r = op(M(1.0), "/", I(3));
  ASSERT_TRUE(r.ok() && r.value().is(Tag::Mpf));
  const Mpf& third = mpf_of(r.value());
  EXPECT_EQ(significant_bits(third.raw()), 86u);
  EXPECT_EQ(third.width(), 192u);
  mpfr_t want;
  mpfr_init2(want, 86);
  mpfr_set_ui(want, 1, MPFR_RNDN);
  mpfr_div_ui(want, want, 3, MPFR_RNDN);
  EXPECT_EQ(mpfr_cmp(third.raw(), want), 0);
  mpfr_clear(want);

  // Back at 53 bits the same operation is a double again.
  pymp::restore_precision(53);
  expect_float(op(r.value(), "*", I(3)), 1.0);
  expect_float(op(M(1.0), "/", I(3)), 1.0 / 3.0);
}

TEST_F(MpfTest, RoundToPrecisionTiesToEvenAndKeepsWords) {
  struct Case {
    const char* bits;  // binary mantissa digits of a value in [1, 2)
    uint64_t keep;
    const char* want;
  };
  const Case cases[] = {
      {"1.00001", 4, "1.000"},   // below half: down
      {"1.00011", 4, "1.001"},   // above half: up
      {"1.0001", 4, "1.000"},    // tie, kept part even: down
      {"1.0011", 4, "1.010"},    // tie, kept part odd: up
      {"1.000101", 4, "1.001"},  // above half through a later bit
      {"1.1111", 4, "10.00"},    // carry out of the top
      // above half through a bit in the lower word
      {"1.0001000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001", 4, "1.001"},
  };
  for (const Case& c : cases) {
    Mpf x(128), want(128);
    mpfr_set_str(x.raw(), c.bits, 2, MPFR_RNDN);
    mpfr_set_str(want.raw(), c.want, 2, MPFR_RNDN);
    const Mpf r = pympf::round_to_precision(x, c.keep);
    EXPECT_EQ(mpfr_cmp(r.raw(), want.raw()), 0) << c.bits;
    EXPECT_EQ(r.width(), 128u);
  }
  // Unchanged: zero bits, bits beyond the words, NaN, infinities, zero.
  Mpf x(64);
  mpfr_set_str(x.raw(), "1.0101", 2, MPFR_RNDN);
  EXPECT_EQ(mpfr_cmp(pympf::round_to_precision(x, 0).raw(), x.raw()), 0);
  EXPECT_EQ(mpfr_cmp(pympf::round_to_precision(x, 64).raw(), x.raw()), 0);
  Mpf nan(64);
  mpfr_set_nan(nan.raw());
  EXPECT_TRUE(mpfr_nan_p(pympf::round_to_precision(nan, 3).raw()));
  // A carry at the largest exponent is an infinity of the value's sign.
  Mpf top(128);
  mpfr_set_inf(top.raw(), -1);
  mpfr_nextabove(top.raw());  // the most negative finite value
  ASSERT_TRUE(mpfr_number_p(top.raw()));
  EXPECT_EQ(mpfr_get_exp(top.raw()), std::numeric_limits<int32_t>::max());
  const Mpf over = pympf::round_to_precision(top, 10);
  EXPECT_TRUE(mpfr_inf_p(over.raw()) && mpfr_signbit(over.raw()));
}

TEST_F(MpfTest, ToF64) {
  // Zero of either sign is +0.0.
  Mpf z(64);
  mpfr_set_zero(z.raw(), -1);
  EXPECT_EQ(z.to_f64(), 0.0);
  EXPECT_FALSE(std::signbit(z.to_f64()));
  EXPECT_EQ(py::repr(mpf_value(z)), "mpf('0.0')");
  EXPECT_TRUE(std::isnan(mpf_of(M(kNan)).to_f64()));
  EXPECT_EQ(mpf_of(M(-kInf)).to_f64(), -kInf);

  auto from_binary = [](const char* text) {
    Mpf x(192);
    mpfr_set_str(x.raw(), text, 2, MPFR_RNDN);
    return x.to_f64();
  };
  // Nearest-even in the normal range, with the lower words as sticky bits.
  EXPECT_EQ(from_binary("1.00000000000000000000000000000000000000000000000000001"), 1.0);  // tie, even
  EXPECT_EQ(from_binary("1.00000000000000000000000000000000000000000000000000011"), 1.0 + 0x1p-51);
  EXPECT_EQ(from_binary("1.00000000000000000000000000000000000000000000000000001000000000000000000000000000000001"),
            1.0 + 0x1p-52);
  EXPECT_EQ(from_binary("1.1111111111111111111111111111111111111111111111111111111111111111"), 2.0);
  EXPECT_EQ(from_binary("-1.1e1023"), -0x1.8p1023);
  EXPECT_EQ(from_binary("1e1024"), kInf);
  EXPECT_EQ(from_binary("-1e-1075"), 0.0);  // below half the smallest subnormal
  EXPECT_EQ(from_binary("1e-1074"), 0x1p-1074);
  EXPECT_EQ(from_binary("1e100000"), kInf);
  EXPECT_EQ(from_binary("1e-100000"), 0.0);
  // The subnormal range is rounded a second time: 2^-1075 (1 + 2^-60) is
  // nearer 2^-1074 than 0, but its 53-bit rounding is the tie 2^-1075.
  EXPECT_EQ(from_binary("1.000000000000000000000000000000000000000000000000000000000001e-1075"), 0.0);
  EXPECT_EQ(from_binary("1.1e-1075"), 0x1p-1074);
}

TEST_F(MpfTest, ToMpfByKind) {
  // 2^70 + 2^10 + 1 keeps 2^10 at the 64-bit conversion precision, which a
  // double would lose.
  num::BigInt big = *num::BigInt::from_decimal("1180591620717411304449");  // 2^70 + 1025
  auto r = op(Value::from_bigint(big), "-", M(0x1p70));
  expect_float(r, 1024.0);
  ASSERT_TRUE(pymp::set_precision("workdps", I(25)).ok());
  r = op(Value::from_bigint(big), "-", M(0x1p70));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(py::to_f64(r.value()).value(), 1025.0);
  pymp::restore_precision(53);

  // A Fraction: numerator and denominator rounded each, then divided.
  expect_float(op(Value::from_fraction(num::Fraction::from_i64(1, 3)), "+", M(0.0)), 1.0 / 3.0);
  expect_float(op(Value::from_bool(true), "+", M(0.5)), 1.5);
  expect_float(op(I(INT64_MIN), "-", M(-0x1p63)), 0.0);
  expect_float(op(I(INT64_MAX), "-", M(0x1p63)), -1.0);  // exact at 64 bits

  EXPECT_FALSE(pympf::to_mpf(Value::from_str("1")).has_value());
  EXPECT_FALSE(pympf::to_mpf(Value::from_complex(1, 0)).has_value());
  EXPECT_FALSE(pympf::to_mpf(Value::none()).has_value());
  auto m = pympf::to_mpf(I(7));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->width(), 64u);
  // An Mpf comes back unchanged, with its own width and digits.
  Mpf wide(256);
  mpfr_const_pi(wide.raw(), MPFR_RNDN);
  auto same = pympf::to_mpf(mpf_value(wide));
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->width(), 256u);
  EXPECT_EQ(mpfr_cmp(same->raw(), wide.raw()), 0);
}

TEST_F(MpfTest, ParseDecimal) {
  const Mpf a = pympf::parse_decimal("123456789012345678901234567890", 64);
  mpfr_t want;
  mpfr_init2(want, 64);
  mpfr_set_str(want, "123456789012345678901234567890", 10, MPFR_RNDN);
  EXPECT_EQ(mpfr_cmp(a.raw(), want), 0);
  mpfr_clear(want);
  EXPECT_EQ(pympf::parse_decimal("-5", 64).to_f64(), -5.0);
  EXPECT_EQ(pympf::parse_decimal("0", 86).width(), 128u);
  EXPECT_TRUE(std::isnan(pympf::parse_decimal("", 64).to_f64()));
  EXPECT_TRUE(std::isnan(pympf::parse_decimal("12x", 64).to_f64()));
}

// --- the operator rule ----------------------------------------------------------------

TEST_F(MpfTest, NotHandledAndTypeErrors) {
  EXPECT_FALSE(handled(I(1), "+", I(2)));
  EXPECT_FALSE(handled(F(1), "*", Value::from_str("a")));
  EXPECT_FALSE(handled(M(1), "*", Value::from_complex(1, 2)));
  EXPECT_FALSE(handled(Value::from_complex(1, 2), "**", M(1)));

  const Value others[] = {Value::from_str("a"), Value::from_list({}), Value::none(),
                          Value::from_expr(sym::Expr::symbol("x")), Value::from_tuple({I(1)})};
  for (const Value& other : others) {
    expect_error(op(M(2), "*", other), ErrKind::Type, "unsupported operand type(s) for *");
    expect_error(op(other, "+", M(2)), ErrKind::Type, "unsupported operand type(s) for +");
    expect_error(op(other, "**", M(2)), ErrKind::Type, "unsupported operand type(s) for **");
  }
}

TEST_F(MpfTest, Division) {
  for (const Value& zero : {I(0), Value::from_bool(false), M(0.0), M(-0.0), F(0.0), F(-0.0)})
    expect_error(op(M(1.5), "/", zero), ErrKind::ZeroDivision);
  expect_error(op(M(kNan), "/", I(0)), ErrKind::ZeroDivision);
  expect_error(op(I(0), "/", M(0.0)), ErrKind::ZeroDivision);
  expect_float(op(I(1), "/", M(kInf)), 0.0);
  expect_float(op(I(1), "/", M(-kInf)), 0.0);  // a zero Mpf is +0.0 as a double
  expect_float(op(M(kInf), "/", M(kInf)), kNan);
  expect_float(op(M(1), "/", M(kNan)), kNan);
}

TEST_F(MpfTest, Powers) {
  const std::string negative = "a complex power (mpc) of a negative mpf";
  struct Ok {
    Value a, b;
    double want;
  };
  const Ok oks[] = {
      {M(-8), I(2), 64.0},
      {M(-8), I(-1), -0.125},
      {M(-8), F(3.0), -512.0},
      {M(-2), I(-3), -0.125},
      {M(0), F(0.5), 0.0},
      {M(0), F(kInf), 0.0},
      {M(0), F(kNan), 0.0},
      {M(0), I(0), 1.0},
      {M(5), I(0), 1.0},
      {M(kNan), I(0), 1.0},
      {M(kInf), F(0.5), kInf},
      {M(kInf), F(-0.5), 0.0},
      {M(kNan), F(0.5), kNan},
      {M(4), F(0.5), 2.0},
      {M(2), F(-0.5), std::sqrt(0.5)},
      {I(2), M(0.5), std::sqrt(2.0)},
      {M(2), I(-1074), 0x1p-1074},
      {M(2), I(1023), 0x1p1023},
      {M(2), I(1024), kInf},
      {M(2), F(1e9), kInf},  // the general rule for an integer of 1e9
      {M(0.5), F(1e9), 0.0},
      {M(-1), F(999999999.0), -1.0},
      {M(10), Value::from_fraction(num::Fraction::from_i64(1, 2)), std::sqrt(10.0)},
      {M(2), M(0.5), std::sqrt(2.0)},
  };
  for (const Ok& c : oks) expect_float(op(c.a, "**", c.b), c.want);

  const Value a_neg[] = {M(-8), M(-2), M(-kInf), M(-0.0)};
  const Value b_frac[] = {F(0.5), F(1e9), F(kNan), F(kInf), F(-2.5)};
  for (const Value& a : a_neg)
    for (const Value& b : b_frac) expect_error(op(a, "**", b), ErrKind::Unsupported, negative);
  for (const Value& b : {I(-2), F(-0.5), F(-kInf), F(-1e9), I(-1)}) expect_error(op(M(0), "**", b), ErrKind::ZeroDivision);
  expect_error(op(M(-0.0), "**", I(-1)), ErrKind::ZeroDivision);
}

TEST_F(MpfTest, ExponentsBeyondTheDoubleRange) {
  // Mpf exponents run to the 32-bit range: 4^999999999 is finite, and a
  // quotient of two such powers is an ordinary number again.
  ASSERT_TRUE(pymp::set_precision("workdps", I(25)).ok());
  auto big = op(M(4), "**", I(999999999));
  auto less = op(M(4), "**", I(999999998));
  ASSERT_TRUE(big.ok() && less.ok());
  ASSERT_TRUE(big.value().is(Tag::Mpf));
  EXPECT_TRUE(mpfr_number_p(mpf_of(big.value()).raw()));
  EXPECT_EQ(py::to_f64(big.value()).value(), kInf);
  auto q = op(big.value(), "/", less.value());
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(py::to_f64(q.value()).value(), 4.0);
  // Beyond 2^(2^31 - 1) it overflows to infinity.
  auto over = op(big.value(), "*", big.value());
  ASSERT_TRUE(over.ok());
  EXPECT_TRUE(mpfr_inf_p(mpf_of(over.value()).raw()));
}

TEST_F(MpfTest, TheOperatorsHandMpfToThisRule) {
  const PyResult<Value> results[] = {py::add(M(0.5), I(1)), py::sub(I(1), M(0.25)), py::mul(M(3), F(0.5)),
                                     py::truediv(M(1), I(4)), py::pow(M(9), F(0.5))};
  const double want[] = {1.5, 0.75, 1.5, 0.25, 3.0};
  for (size_t i = 0; i < std::size(want); ++i) expect_float(results[i], want[i]);
  expect_error(py::truediv(M(1), I(0)), ErrKind::ZeroDivision);
  expect_error(py::pow(M(-1), F(0.5)), ErrKind::Unsupported, "a complex power (mpc) of a negative mpf");
}

// --- differential tests against mpmath ------------------------------------------------------

// Operand codes: f:<hex double>, i:<decimal>, m:<mantissa>,<exponent>.
std::string code_of(const Value& v) {
  switch (v.tag()) {
    case Tag::Float: return "f:" + testing_oracle::hex_double(v.as_float());
    case Tag::Int: return "i:" + std::to_string(v.as_int());
    case Tag::Mpf: {
      mpfr_srcptr x = mpf_of(v).raw();
      if (mpfr_nan_p(x)) return "f:nan";
      if (mpfr_inf_p(x)) return mpfr_signbit(x) ? "f:-inf" : "f:inf";
      if (mpfr_zero_p(x)) return "m:0,0";
      mpz_t z;
      mpz_init(z);
      const mpfr_exp_t e = mpfr_get_z_2exp(z, x);
      char* digits = mpz_get_str(nullptr, 10, z);
      std::string s = std::string("m:") + digits + "," + std::to_string(e);
      free(digits);
      mpz_clear(z);
      return s;
    }
    default: return "?";
  }
}

// A result as python prints it: r:<odd mantissa>,<exponent>, r:0,0, nan,
// inf, -inf, or ERR <kind>.
std::string result_text(const PyResult<Value>& r) {
  if (r.is_error()) return std::string("ERR ") + py::err_kind_name(r.error().kind);
  const Value& v = r.value();
  mpfr_t x;
  mpfr_init2(x, v.is(Tag::Mpf) ? mpfr_get_prec(mpf_of(v).raw()) : 53);
  if (v.is(Tag::Mpf)) {
    mpfr_set(x, mpf_of(v).raw(), MPFR_RNDN);
  } else if (v.is(Tag::Float)) {
    mpfr_set_d(x, v.as_float(), MPFR_RNDN);
  } else {
    mpfr_clear(x);
    return "kind " + std::to_string(static_cast<int>(v.tag()));
  }
  std::string out;
  if (mpfr_nan_p(x)) {
    out = "nan";
  } else if (mpfr_inf_p(x)) {
    out = mpfr_signbit(x) ? "-inf" : "inf";
  } else if (mpfr_zero_p(x)) {
    out = "r:0,0";
  } else {
    mpz_t z;
    mpz_init(z);
    mpfr_exp_t e = mpfr_get_z_2exp(z, x);
    const auto tz = mpz_scan1(z, 0);
    mpz_tdiv_q_2exp(z, z, tz);
    e += static_cast<mpfr_exp_t>(tz);
    char* digits = mpz_get_str(nullptr, 10, z);
    out = std::string("r:") + digits + "," + std::to_string(e);
    free(digits);
    mpz_clear(z);
  }
  mpfr_clear(x);
  return out;
}

const char* kMpmathScript = R"PY(
import sys
import mpmath
from mpmath import mp, mpf
from mpmath.libmp import from_man_exp, dps_to_prec

def dec(s):
    k, v = s.split(':', 1)
    if k == 'i':
        return int(v)
    if k == 'f':
        return mpf(float(v) if v in ('nan', 'inf', '-inf') else float.fromhex(v))
    man, exp = v.split(',')
    return mp.make_mpf(from_man_exp(int(man), int(exp)))

def enc(x):
    if mpmath.isnan(x):
        return 'nan'
    if mpmath.isinf(x):
        return 'inf' if x > 0 else '-inf'
    sign, man, exp, bc = x._mpf_
    if man == 0:
        return 'r:0,0'
    return 'r:%d,%d' % (-man if sign else man, exp)

out = []
for line in open(sys.argv[1]):
    p = line.split()
    if p[0] == 'dps':
        out.append(str(dps_to_prec(int(p[1]))))
        continue
    mp.prec = int(p[1])
    a = dec(p[2])
    try:
        if p[0] == 'sqrt':
            r = mpmath.sqrt(a)
        else:
            b = dec(p[3])
            r = {'+': lambda: a + b, '-': lambda: a - b, '*': lambda: a * b, '/': lambda: a / b}[p[0]]()
        out.append(enc(r))
    except ZeroDivisionError:
        out.append('ERR ZeroDivision')
print('\n'.join(out))
)PY";

using testing_oracle::run_python;

class OperandGen {
 public:
  explicit OperandGen(uint64_t seed) : rng_(seed) {}
  uint64_t below(uint64_t n) { return rng_() % n; }

  // A double with a random 53-bit mantissa and a moderate exponent, so no
  // result leaves the normal range of doubles; now and then a special one.
  double any_double() {
    static const double kEdges[] = {0.0, -0.0, 1.0, -1.0, 0.5, 3.0, 0.1, kInf, -kInf, kNan, 1e15, 9007199254740993.0};
    if (below(12) == 0) return kEdges[below(std::size(kEdges))];
    const double m = std::ldexp(static_cast<double>(rng_() >> 11), -53) + 0.5;
    const double x = std::ldexp(m, static_cast<int>(below(201)) - 100);
    return below(2) ? -x : x;
  }
  // An Mpf of `bits` random significant bits, two words wide.
  Value any_mpf(int bits) {
    if (below(12) == 0) return M(any_double());
    Mpf r(128);
    mpz_t z;
    mpz_init(z);
    mpz_set_ui(z, 1);
    for (int i = 1; i < bits; ++i) {
      mpz_mul_2exp(z, z, 1);
      if (rng_() & 1) mpz_add_ui(z, z, 1);
    }
    if (below(2)) mpz_neg(z, z);
    mpfr_set_z_2exp(r.raw(), z, static_cast<long>(below(201)) - 100 - bits, MPFR_RNDN);
    mpz_clear(z);
    return mpf_value(std::move(r));
  }
  Value any_int() {
    switch (below(3)) {
      case 0: return I(static_cast<int64_t>(below(41)) - 20);
      case 1: return I(static_cast<int64_t>(rng_()));
      default: return I(static_cast<int64_t>(rng_()) >> below(63));
    }
  }
  // One operand is an Mpf; the other of any kind.
  std::pair<Value, Value> pair(int bits) {
    Value mine = any_mpf(bits);
    Value other;
    switch (below(3)) {
      case 0: other = any_mpf(bits); break;
      case 1: other = F(any_double()); break;
      default: other = any_int(); break;
    }
    if (below(2)) return {mine, other};
    return {other, mine};
  }

 private:
  std::mt19937_64 rng_;
};

TEST_F(MpfTest, ArithmeticAgreesWithMpmathBitForBit) {
  struct Run {
    uint64_t prec;
    int operand_bits;
  };
  const char* kOps[] = {"+", "-", "*", "/"};
  constexpr int kPerOp = 1500;
  OperandGen gen(20240613);
  std::vector<std::string> lines;
  std::vector<std::string> got;
  for (const Run run : {Run{53, 64}, Run{86, 86}}) {
    pymp::restore_precision(run.prec);
    for (const char* o : kOps) {
      for (int i = 0; i < kPerOp; ++i) {
        auto [a, b] = gen.pair(run.operand_bits);
        lines.push_back(std::string(o) + " " + std::to_string(run.prec) + " " + code_of(a) + " " + code_of(b));
        const PyResult<Value> r = op(a, o, b);
        if (r.ok()) {
          EXPECT_TRUE(r.value().is(run.prec == 53 ? Tag::Float : Tag::Mpf)) << o;
        }
        got.push_back(result_text(r));
      }
    }
    // Square roots as powers of one half; a base that is exactly a double is
    // sometimes a Float under an Mpf exponent.
    for (int i = 0; i < kPerOp; ++i) {
      Value a = gen.any_mpf(run.operand_bits);
      if (mpfr_signbit(mpf_of(a).raw())) {
        Mpf positive = mpf_of(a);
        mpfr_abs(positive.raw(), positive.raw(), MPFR_RNDN);
        a = mpf_value(std::move(positive));
      }
      lines.push_back("sqrt " + std::to_string(run.prec) + " " + code_of(a));
      mpfr_srcptr x = mpf_of(a).raw();
      const double d = mpf_of(a).to_f64();
      if (i % 3 == 0 && mpfr_number_p(x) && mpfr_cmp_d(x, d) == 0) {
        got.push_back(result_text(op(F(d), "**", M(0.5))));
      } else {
        got.push_back(result_text(op(a, "**", F(0.5))));
      }
    }
  }
  pymp::restore_precision(53);
  ASSERT_GE(lines.size(), 10000u);

  const std::vector<std::string> want = run_python(kMpmathScript, lines);
  ASSERT_EQ(want.size(), lines.size()) << "python3 with mpmath did not answer every case";
  int reported = 0;
  for (size_t i = 0; i < lines.size() && reported < 30; ++i) {
    if (got[i] != want[i]) {
      ADD_FAILURE() << lines[i] << "\n  got:    " << got[i] << "\n  mpmath: " << want[i];
      ++reported;
    }
  }
}

TEST_F(MpfTest, WorkdpsAgreesWithMpmathDpsToPrec) {
  std::vector<std::string> lines;
  std::vector<uint64_t> got;
  for (int d = 1; d <= 2000; d += (d < 100 ? 1 : 37)) {
    lines.push_back("dps " + std::to_string(d));
    pymp::restore_precision(53);
    EXPECT_TRUE(pymp::set_precision("workdps", I(d)).ok());
    got.push_back(pympf::work_precision());
  }
  const std::vector<std::string> want = run_python(kMpmathScript, lines);
  ASSERT_EQ(want.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(std::to_string(got[i]), want[i]) << lines[i];
}

}  // namespace
