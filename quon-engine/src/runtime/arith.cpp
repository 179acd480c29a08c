// The two-operand operators `*`, `/`, `+` and `-`, unary minus, abs(),
// complex() and `+=`; the operand pairs their rules share; the compensated
// modulus of a complex number. Powers live in pow.cpp.
//
// Each two-operand operator charges the budget, then takes Ints and Floats
// inline (plain_arith.h) and hands every other pair to the rule sequence
// of its operator.
// The inline cases are exactly what the sequence would do for them (no
// delegate, difference, or earlier rule takes an Int or Float pair other
// than rule I for two Ints), so the shortcut changes no answer.
#include "runtime/arith.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "core/budget.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/convert.h"
#include "runtime/plain_arith.h"
#include "runtime/pympf.h"
#include "runtime/pympf_ops.h"
#include "runtime/symbolic.h"
#include "sym/poly.h"

namespace py {

namespace {

enum class Op : uint8_t { Mul, Div, Add, Sub };

constexpr std::string_view op_text(Op op) {
  switch (op) {
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Add: return "+";
    case Op::Sub: return "-";
  }
  return "";
}

using num::kMaxExactBits;

// The largest text or container that repetition, concatenation and `+=`
// build. A result beyond it is refused with Overflow instead of exhausting
// memory (or throwing out of the allocator).
constexpr size_t kMaxSeqBytes = size_t{1} << 30;

bool seq_too_large(size_t count, size_t item_size) { return count > kMaxSeqBytes / item_size; }

// Whether `times` copies of `count` items of `item_size` bytes (count > 0)
// pass the limit; written to avoid overflowing the product.
bool repeat_too_large(size_t times, size_t count, size_t item_size) {
  return times > kMaxSeqBytes / item_size / count;
}

inline bool is_symbolic(Tag t) { return t == Tag::Expr || t == Tag::Poly; }

// The numbers that the double rule accepts.
inline bool in_number_class(Tag t) {
  return t == Tag::Bool || t == Tag::Int || t == Tag::BigInt || t == Tag::Float || t == Tag::Mpf;
}

inline bool is_list_or_set(const Value& v) { return v.is(Tag::List) || v.is(Tag::Set); }

// Rule I: 64-bit integers; on overflow the exact result.
Value int_rule(Op op, int64_t x, int64_t y) {
  int64_t r = 0;
  bool overflow = false;
  switch (op) {
    case Op::Mul: overflow = __builtin_mul_overflow(x, y, &r); break;
    case Op::Add: overflow = __builtin_add_overflow(x, y, &r); break;
    case Op::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
    case Op::Div: break;  // `/` has no integer rule
  }
  if (!overflow) return Value::from_int(r);
  num::BigInt l(x);
  switch (op) {
    case Op::Mul: mpz_mul_si(l.raw(), l.raw(), y); break;
    case Op::Add: l = l + num::BigInt(y); break;
    case Op::Sub: l = l - num::BigInt(y); break;
    case Op::Div: break;
  }
  return Value::from_bigint(std::move(l));
}

// Rule B: big integers, exact.
PyResult<Value> bigint_rule(Op op, const num::BigInt& x, const num::BigInt& y) {
  switch (op) {
    case Op::Mul: {
      // A product has the sum of the bit lengths, or one less: refuse
      // before computing when even the shorter one is over the cap.
      uint64_t bx = x.bit_length(), by = y.bit_length();
      if (bx != 0 && by != 0 && bx + by - 1 > kMaxExactBits) return unsupported("an integer beyond 64 bits");
      return Value::from_bigint_checked(x * y);
    }
    case Op::Add: return Value::from_bigint(x + y);
    case Op::Sub: return Value::from_bigint(x - y);
    case Op::Div: {
      if (y.is_zero()) return zero_division();
      // The exact ratio, rounded once.
      double d = num::Fraction(x, y).to_double();
      if (std::isinf(d)) return overflow_error();
      return Value::from_float(d);
    }
  }
  return unsupported_operand(op_text(op));
}

using Cpx = std::pair<double, double>;

// The robust scaled quotient of two complex numbers.
PyResult<Value> complex_quot(Cpx a, Cpx b) {
  const double a0 = a.first, a1 = a.second;
  const double br = b.first, bi = b.second;
  const double abs_br = std::fabs(br), abs_bi = std::fabs(bi);
  if (abs_br >= abs_bi) {
    if (br == 0.0) return zero_division();
    const double r = bi / br;
    const double d = bi * r + br;
    return Value::from_complex((a0 + r * a1) / d, (a1 - r * a0) / d);
  }
  if (abs_br <= abs_bi) {
    const double r = br / bi;
    const double d = br * r + bi;
    return Value::from_complex((r * a0 + a1) / d, (r * a1 - a0) / d);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return Value::from_complex(nan, nan);
}

// Rule X.
PyResult<Value> complex_rule(Op op, Cpx x, Cpx y) {
  const double a = x.first, b = x.second, c = y.first, d = y.second;
  switch (op) {
    case Op::Mul: return Value::from_complex(c * a - d * b, c * b + d * a);
    case Op::Div: return complex_quot(x, y);
    case Op::Add: return Value::from_complex(a + c, b + d);
    case Op::Sub: return Value::from_complex(a - c, b - d);
  }
  return unsupported_operand(op_text(op));
}

// Rule F.
PyResult<Value> fraction_rule(Op op, const num::Fraction& x, const num::Fraction& y) {
  switch (op) {
    case Op::Mul: return Value::from_fraction(x * y);
    case Op::Div:
      if (y.is_zero()) return zero_division();
      return Value::from_fraction(x / y);
    case Op::Add: return Value::from_fraction(x + y);
    case Op::Sub: return Value::from_fraction(x - y);
  }
  return unsupported_operand(op_text(op));
}

// Rule D. The conversion order decides which error wins.
PyResult<Value> double_rule(Op op, const Value& a, const Value& b) {
  if (op == Op::Div) {
    PY_TRY(double r, to_f64(b));
    if (r == 0.0) return zero_division();
    PY_TRY(double l, to_f64(a));
    return Value::from_float(l / r);
  }
  PY_TRY(double l, to_f64(a));
  PY_TRY(double r, to_f64(b));
  switch (op) {
    case Op::Mul: return Value::from_float(l * r);
    case Op::Add: return Value::from_float(l + r);
    case Op::Sub: return Value::from_float(l - r);
    case Op::Div: break;
  }
  return unsupported_operand(op_text(op));
}

// Repetition (`*`): a Str or a List with an Int count, either order.
std::optional<PyResult<Value>> repeat_rule(const Value& a, const Value& b) {
  const Value* seq = nullptr;
  int64_t n = 0;
  if ((a.is(Tag::Str) || a.is(Tag::List)) && b.is(Tag::Int)) {
    seq = &a;
    n = b.as_int();
  } else if (a.is(Tag::Int) && (b.is(Tag::Str) || b.is(Tag::List))) {
    seq = &b;
    n = a.as_int();
  } else {
    return std::nullopt;
  }
  const size_t times = n > 0 ? static_cast<size_t>(n) : 0;
  if (seq->is(Tag::Str)) {
    const std::string& s = seq->str();
    if (times == 0 || s.empty()) return PyResult<Value>(Value::from_str(std::string_view()));
    if (repeat_too_large(times, s.size(), 1)) return PyResult<Value>(overflow_error());
    std::string out;
    out.reserve(s.size() * times);
    for (size_t i = 0; i < times; ++i) out += s;
    return PyResult<Value>(Value::from_str(std::move(out)));
  }
  const std::vector<Value>& items = seq->list();
  if (times == 0 || items.empty()) return PyResult<Value>(Value::from_list({}));
  if (repeat_too_large(times, items.size(), sizeof(Value))) return PyResult<Value>(overflow_error());
  std::vector<Value> out;
  out.reserve(items.size() * times);
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), items.begin(), items.end());
  return PyResult<Value>(Value::from_list(std::move(out)));
}

std::vector<Value> joined(const std::vector<Value>& l, const std::vector<Value>& r) {
  std::vector<Value> out;
  out.reserve(l.size() + r.size());
  out.insert(out.end(), l.begin(), l.end());
  out.insert(out.end(), r.begin(), r.end());
  return out;
}

// Concatenation (`+`): two Strs, two Lists or two Tuples.
std::optional<PyResult<Value>> concat_rule(const Value& a, const Value& b) {
  if (a.is(Tag::Str) && b.is(Tag::Str)) {
    const std::string& l = a.str();
    const std::string& r = b.str();
    if (seq_too_large(l.size() + r.size(), 1)) return PyResult<Value>(overflow_error());
    std::string out;
    out.reserve(l.size() + r.size());
    out += l;
    out += r;
    return PyResult<Value>(Value::from_str(std::move(out)));
  }
  const bool lists = a.is(Tag::List) && b.is(Tag::List);
  const bool tuples = a.is(Tag::Tuple) && b.is(Tag::Tuple);
  if (!lists && !tuples) return std::nullopt;
  const std::vector<Value>& l = a.seq_items();
  const std::vector<Value>& r = b.seq_items();
  if (seq_too_large(l.size() + r.size(), sizeof(Value))) return PyResult<Value>(overflow_error());
  std::vector<Value> out = joined(l, r);
  return PyResult<Value>(lists ? Value::from_list(std::move(out)) : Value::from_tuple(std::move(out)));
}

// Difference (`-`): the left items equal to no right item, as a Set.
Value difference(const Value& a, const Value& b) {
  // Snapshots: py::eq may not see the containers change under it.
  const std::vector<Value> left = a.seq_items();
  const std::vector<Value> right = b.seq_items();
  std::vector<Value> kept;
  for (const Value& item : left) {
    bool found = false;
    for (const Value& r : right) {
      if (eq(item, r)) {
        found = true;
        break;
      }
    }
    if (!found) kept.push_back(item);
  }
  return Value::from_distinct_items(distinct_items(std::move(kept)));
}

PyResult<Value> apply(Op op, const Value& a, const Value& b) {
  switch (op) {
    case Op::Mul: return mul(a, b);
    case Op::Div: return truediv(a, b);
    case Op::Add: return add(a, b);
    case Op::Sub: return sub(a, b);
  }
  return unsupported_operand(op_text(op));
}

// Every rule after the charge, in the operator's order:
//   *  M S I B X F FF repetition D E
//   /  M S X F FF B D E
//   +  M S I B X F FF D concatenation E
//   -  M S difference I B X F FF D E
[[gnu::noinline]] PyResult<Value> binary_rules(Op op, const Value& a, const Value& b) {
  const std::string_view text = op_text(op);
  if (auto r = try_delegates(a, b, text)) return std::move(*r);
  if (op == Op::Sub && is_list_or_set(a) && is_list_or_set(b)) return difference(a, b);
  if (op != Op::Div) {
    if (a.is_bool_or_int() && b.is_bool_or_int()) return int_rule(op, a.as_int(), b.as_int());
    if (auto p = bigint_pair(a, b)) return bigint_rule(op, p->first, p->second);
  }
  if (auto p = complex_pair(a, b)) return complex_rule(op, p->first, p->second);
  if (auto p = fraction_pair(a, b)) return fraction_rule(op, p->first, p->second);
  // The retry is a full operation of its own and charges again.
  if (auto p = fraction_float_pair(a, b)) {
    PY_TRY(auto floats, std::move(*p));
    return apply(op, floats.first, floats.second);
  }
  if (op == Op::Div) {
    if (auto p = bigint_pair(a, b)) return bigint_rule(op, p->first, p->second);
  }
  if (op == Op::Mul) {
    if (auto r = repeat_rule(a, b)) return std::move(*r);
  }
  if (in_number_class(a.tag()) && in_number_class(b.tag())) return double_rule(op, a, b);
  if (op == Op::Add) {
    if (auto r = concat_rule(a, b)) return std::move(*r);
  }
  return unsupported_operand(text);
}

// An Mpf operand with its sign flipped or cleared (exact at its own
// precision), made into a runtime value as every Mpf result is.
Value mpf_unary(const Value& a, bool negate) {
  pympf::Mpf m(static_cast<const MpfObj*>(a.obj())->v);
  if (negate) {
    mpfr_neg(m.raw(), m.raw(), MPFR_RNDN);
  } else {
    mpfr_abs(m.raw(), m.raw(), MPFR_RNDN);
  }
  return pympf::make_value(m);
}

}  // namespace

// Each delegate is called only when one of its operand kinds is present, so
// plain numbers never leave the operators.
std::optional<PyResult<Value>> try_delegates(const Value& a, const Value& b, std::string_view op) {
  if (a.is(Tag::Mpf) || b.is(Tag::Mpf)) {
    if (auto r = pympf::binary_op(a, b, op)) return r;
  }
  if (is_symbolic(a.tag()) || is_symbolic(b.tag())) {
    if (const SymbolicRules* rules = symbolic_rules())
      if (auto r = rules->binary_op(a, b, op)) return r;
  }
  return std::nullopt;
}

// --- the two-operand operators ---------------------------------------------

namespace {

// Each operator: the charge, then a plain pair inline (plain_arith.h);
// every other pair, an Int overflow and a zero divisor go through the full
// sequence.
template <bool (*plain)(Plain, Plain, Plain&)>
[[gnu::always_inline]] inline PyResult<Value> operate(Op op, const Value& a, const Value& b) {
  PY_CHARGE();
  Plain x, y, r;
  if (plain_of(a, x) && plain_of(b, y) && plain(x, y, r)) [[likely]]
    return r.value();
  return binary_rules(op, a, b);
}

}  // namespace

PyResult<Value> mul(const Value& a, const Value& b) { return operate<plain_mul>(Op::Mul, a, b); }
PyResult<Value> truediv(const Value& a, const Value& b) { return operate<plain_truediv>(Op::Div, a, b); }
PyResult<Value> add(const Value& a, const Value& b) { return operate<plain_add>(Op::Add, a, b); }
PyResult<Value> sub(const Value& a, const Value& b) { return operate<plain_sub>(Op::Sub, a, b); }

PyResult<Value> mul_rest(const Value& a, const Value& b) { return binary_rules(Op::Mul, a, b); }
PyResult<Value> truediv_rest(const Value& a, const Value& b) { return binary_rules(Op::Div, a, b); }
PyResult<Value> add_rest(const Value& a, const Value& b) { return binary_rules(Op::Add, a, b); }
PyResult<Value> sub_rest(const Value& a, const Value& b) { return binary_rules(Op::Sub, a, b); }

// --- unary operators, complex(), += ------------------------------------------

PyResult<Value> neg(const Value& a) {
  switch (a.tag()) {
    case Tag::Bool: return Value::from_int(-a.as_int());
    case Tag::Int: {
      const int64_t x = a.as_int();
      if (x == std::numeric_limits<int64_t>::min()) return Value::from_bigint(-num::BigInt(x));
      return Value::from_int(-x);
    }
    case Tag::BigInt: return Value::from_bigint(-a.bigint());
    case Tag::Float: return Value::from_float(-a.as_float());
    case Tag::Complex: return Value::from_complex(-a.re(), -a.im());
    case Tag::Fraction: return Value::from_fraction(-a.fraction());
    case Tag::Mpf: return mpf_unary(a, true);
    case Tag::Expr: return Value::from_expr(sym::Expr::neg(a.expr()));
    case Tag::Poly: return Value::from_poly(sym::Poly::neg(static_cast<const PolyObj*>(a.obj())->p));
    case Tag::None:
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match: break;
  }
  return unsupported_operand("unary -");
}

PyResult<Value> abs(const Value& a) {
  switch (a.tag()) {
    case Tag::Bool: return Value::from_int(a.as_int());
    case Tag::Int: {
      const int64_t x = a.as_int();
      if (x == std::numeric_limits<int64_t>::min()) return Value::from_bigint(-num::BigInt(x));
      return Value::from_int(x < 0 ? -x : x);
    }
    case Tag::BigInt: return Value::from_bigint(a.bigint().abs());
    case Tag::Float: return Value::from_float(std::fabs(a.as_float()));
    case Tag::Complex: {
      PY_TRY(double m, num::vector_norm2(a.re(), a.im()));
      return Value::from_float(m);
    }
    case Tag::Fraction: return Value::from_fraction(a.fraction().abs());
    case Tag::Mpf: return mpf_unary(a, false);
    case Tag::None:
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly: break;
  }
  return unsupported_operand("abs");
}

PyResult<Value> complex(const Value& re, const Value& im) {
  auto a = to_complex(re);
  auto b = to_complex(im);
  if (!a || !b) return unsupported_operand("complex");
  const double real = im.is(Tag::Complex) ? a->first - b->second : a->first;
  const double imag = re.is(Tag::Complex) ? a->second + b->first : b->first;
  return Value::from_complex(real, imag);
}

PyResult<Value> iadd(const Value& a, const Value& b) {
  if (a.is(Tag::List) && (b.is(Tag::List) || b.is(Tag::Tuple))) {
    // Read the right side in full first: a += a doubles a.
    std::vector<Value> items = b.seq_items();
    std::vector<Value>& dst = a.list();
    if (seq_too_large(dst.size() + items.size(), sizeof(Value))) return overflow_error();
    dst.insert(dst.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return a;
  }
  return add(a, b);
}

// --- operand pairs -----------------------------------------------------------

std::optional<std::pair<num::BigInt, num::BigInt>> bigint_pair(const Value& a, const Value& b) {
  if (!a.is(Tag::BigInt) && !b.is(Tag::BigInt)) return std::nullopt;
  auto integer = [](const Value& v) -> std::optional<num::BigInt> {
    if (v.is(Tag::BigInt)) return v.bigint();
    if (v.is_bool_or_int()) return num::BigInt(v.as_int());
    return std::nullopt;
  };
  auto x = integer(a);
  if (!x) return std::nullopt;
  auto y = integer(b);
  if (!y) return std::nullopt;
  return std::make_pair(std::move(*x), std::move(*y));
}

std::optional<std::pair<num::Fraction, num::Fraction>> fraction_pair(const Value& a, const Value& b) {
  if (!a.is(Tag::Fraction) && !b.is(Tag::Fraction)) return std::nullopt;
  auto x = to_fraction(a);
  if (!x) return std::nullopt;
  auto y = to_fraction(b);
  if (!y) return std::nullopt;
  return std::make_pair(std::move(*x), std::move(*y));
}

std::optional<std::pair<std::pair<double, double>, std::pair<double, double>>> complex_pair(const Value& a,
                                                                                           const Value& b) {
  if (!a.is(Tag::Complex) && !b.is(Tag::Complex)) return std::nullopt;
  auto x = to_complex(a);
  if (!x) return std::nullopt;
  auto y = to_complex(b);
  if (!y) return std::nullopt;
  return std::make_pair(*x, *y);
}

std::optional<PyResult<std::pair<Value, Value>>> fraction_float_pair(const Value& a, const Value& b) {
  const bool mixed = (a.is(Tag::Fraction) && b.is(Tag::Float)) || (a.is(Tag::Float) && b.is(Tag::Fraction));
  if (!mixed) return std::nullopt;
  // Only a Fraction beyond the double range fails, with Overflow, before the
  // operator looks at the Float: a zero divisor does not hide it.
  PyResult<double> x = to_f64(a);
  if (!x.ok()) return PyResult<std::pair<Value, Value>>(x.take_error());
  PyResult<double> y = to_f64(b);
  if (!y.ok()) return PyResult<std::pair<Value, Value>>(y.take_error());
  return PyResult<std::pair<Value, Value>>(std::make_pair(Value::from_float(x.value()), Value::from_float(y.value())));
}

}  // namespace py

// --- modulus -----------------------------------------------------------------

namespace num {

namespace {

struct DoubleLength {
  double hi, lo;
};

// x*y exactly, as the rounded product and its error.
inline DoubleLength dl_mul(double x, double y) {
  const double h = x * y;
  return {h, std::fma(x, y, -h)};
}

// a+b exactly, as the rounded sum and its error (Knuth's two-sum).
inline DoubleLength dl_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double err = (a - (s - bb)) + (b - bb);
  return {s, err};
}

// The modulus of finite parts whose larger magnitude m is not zero.
double norm_finite(double re, double im, double m) {
  int e = 0;
  std::frexp(m, &e);
  if (e < -1023) {
    // 2^-e would not be a double: lift the subnormal parts first.
    constexpr double kUp = 0x1p1022, kDown = 0x1p-1022;
    return norm_finite(re * kUp, im * kUp, m * kUp) * kDown;
  }
  const double scale = std::ldexp(1.0, -e);
  double csum = 1.0, frac1 = 0.0, frac2 = 0.0;
  for (double x : {re, im}) {
    x *= scale;  // exact
    const DoubleLength pr = dl_mul(x, x);
    const DoubleLength sm = dl_sum(csum, pr.hi);
    csum = sm.hi;
    frac1 += pr.lo;
    frac2 += sm.lo;
  }
  double h = std::sqrt(csum - 1.0 + (frac1 + frac2));
  const DoubleLength pr = dl_mul(-h, h);
  const DoubleLength sm = dl_sum(csum, pr.hi);
  csum = sm.hi;
  frac1 += pr.lo;
  frac2 += sm.lo;
  const double x = csum - 1.0 + (frac1 + frac2);
  h += x / (2.0 * h);
  return std::ldexp(h, e);
}

}  // namespace

py::PyResult<double> vector_norm2(double re, double im) {
  if (std::isinf(re) || std::isinf(im)) return std::numeric_limits<double>::infinity();
  if (std::isnan(re) || std::isnan(im)) return std::numeric_limits<double>::quiet_NaN();
  const double m = std::fmax(std::fabs(re), std::fabs(im));
  if (m == 0.0) return 0.0;
  const double h = norm_finite(re, im, m);
  if (std::isinf(h)) return py::overflow_error();
  return h;
}

}  // namespace num
