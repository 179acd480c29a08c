// The number built-ins: float() with its text reader, int() with decimal
// integer text, the exact float sum, factorial and the exact product of an
// integer range. The texts these read are ASCII numbers between Unicode
// white space; digits of other scripts are not numbers here.
#include "runtime/numbers.h"

#include <gmp.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "num/text.h"
#include "runtime/convert.h"
#include "runtime/text.h"
#include "sym/expr.h"
#include "text/unicode.h"

namespace py {
namespace {

// --- digits ------------------------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// --- int() ---------------------------------------------------------------------

PyResult<Value> int_of_double(double x) {
  if (std::isnan(x)) return value_error("cannot convert float NaN to integer");
  if (std::isinf(x)) return overflow_error();
  double t = std::trunc(x);
  if (t >= -9223372036854775808.0 && t < 9223372036854775808.0) return Value::from_int(static_cast<int64_t>(t));
  num::BigInt b;
  mpz_set_d(b.raw(), t);  // exact: t is a whole number
  return Value::from_bigint(std::move(b));
}

Value trunc_fraction(const num::Fraction& f) {
  num::BigInt q, r;
  num::BigInt::trunc_divmod(f.num(), f.den(), q, r);
  return Value::from_bigint(std::move(q));
}

PyResult<Value> int_of_text(const Value& v) {
  auto invalid = [&] { return value_error(fmt1("invalid literal for int() with base 10: {}", repr(v))); };
  std::string_view t = trim_space(v.str());
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty() || t.front() == '_' || t.back() == '_') return invalid();
  std::string digits;
  digits.reserve(t.size() + 1);
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '_') {
      if (t[i - 1] == '_') return invalid();
    } else if (is_digit(c)) {
      digits.push_back(c);
    } else {
      return invalid();
    }
  }
  if (digits.size() > static_cast<size_t>(num::kMaxStrDigits)) {
    std::string msg = fmt1(
        "Exceeds the limit ({} digits) for integer string conversion: value has {} digits; use "
        "sys.set_int_max_str_digits() to increase the limit",
        std::to_string(num::kMaxStrDigits));
    return value_error(fmt1(msg, std::to_string(digits.size())));
  }
  num::BigInt b;
  mpz_set_str(b.raw(), digits.c_str(), 10);  // only ASCII digits reach here
  if (negative) b = -b;
  return Value::from_bigint(std::move(b));
}

// --- fsum ------------------------------------------------------------------------

// Adds x exactly to the non-overlapping partials, smallest magnitude first.
void add_partial(std::vector<double>& partials, double x) {
  size_t kept = 0;
  for (size_t j = 0; j < partials.size(); ++j) {
    double y = partials[j];
    double a = x, b = y;
    if (std::fabs(y) > std::fabs(x)) {
      a = y;
      b = x;
    }
    double hi = a + b;
    double lo = b - (hi - a);
    if (!(lo == 0.0)) partials[kept++] = lo;  // a NaN lo survives
    x = hi;
  }
  partials.resize(kept);
  partials.push_back(x);
}

// The correctly rounded value of the sum of the partials.
double sum_partials(const std::vector<double>& p) {
  size_t n = p.size();
  if (n == 0) return 0.0;
  double hi = p[--n];
  double lo = 0.0;
  while (n > 0) {
    double x = hi;
    double y = p[--n];
    hi = x + y;
    lo = y - (hi - x);
    if (!(lo == 0.0)) break;
  }
  // Half-way cases: the rest below decides which way to round.
  if (n > 0 && ((lo < 0.0 && p[n - 1] < 0.0) || (lo > 0.0 && p[n - 1] > 0.0))) {
    double y = lo * 2.0;
    double x = hi + y;
    if (x - hi == y) hi = x;
  }
  return hi;
}

}  // namespace

// --- float() -------------------------------------------------------------------------

std::pair<bool, double> parse_float(std::string_view text) {
  constexpr std::pair<bool, double> kFail{false, 0.0};
  const std::string_view t = trim_space(text);
  std::string_view unsigned_part = t;
  double sign = 1.0;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    if (t[0] == '-') sign = -1.0;
    unsigned_part.remove_prefix(1);
  }
  // float() takes more than the decimal grammar: surrounding white space
  // (trimmed above), the words for infinity and NaN, and "_" between digits.
  if (ascii_iequals(unsigned_part, "infinity") || ascii_iequals(unsigned_part, "inf")) {
    return {true, sign * std::numeric_limits<double>::infinity()};
  }
  if (ascii_iequals(unsigned_part, "nan")) return {true, std::numeric_limits<double>::quiet_NaN()};
  std::string digits;
  digits.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '_') {
      if (i == 0 || i + 1 == t.size() || !is_digit(t[i - 1]) || !is_digit(t[i + 1])) return kFail;
      continue;
    }
    digits.push_back(t[i]);
  }
  std::optional<double> x = num::read_decimal(digits);
  if (!x) return kFail;
  return {true, *x};
}

PyResult<Value> float_(const Value& v) {
  if (v.is(Tag::Str)) {
    auto [ok, x] = parse_float(v.str());
    if (!ok) return value_error(fmt1("could not convert string to float: {}", repr(v)));
    return Value::from_float(x);
  }
  PY_TRY(double x, to_f64(v));
  return Value::from_float(x);
}

// --- int() ---------------------------------------------------------------------------

PyResult<Value> int_(const Value& v) {
  switch (v.tag()) {
    case Tag::Bool: return Value::from_int(v.as_int());
    case Tag::Int:
    case Tag::BigInt: return v;
    case Tag::Float: return int_of_double(v.as_float());
    case Tag::Fraction: return trunc_fraction(v.fraction());
    case Tag::Str: return int_of_text(v);
    case Tag::Expr: {
      if (v.expr().is_number()) return trunc_fraction(v.expr().num());
      PY_TRY(double x, to_f64(v));
      return int_of_double(x);
    }
    case Tag::Mpf: {
      PY_TRY(double x, to_f64(v));
      return int_of_double(x);
    }
    case Tag::None:
    case Tag::Complex:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Poly: break;
  }
  return unsupported_operand("int");
}

// --- fsum, factorial, products ---------------------------------------------------------

PyResult<Value> fsum(const Value& iterable) {
  // A list or a tuple is summed where it lies: a copy of a long list's
  // items was the most memory a request of one long list held at once.
  std::vector<Value> collected;
  const std::vector<Value>* items = &collected;
  if (iterable.is(Tag::List) || iterable.is(Tag::Tuple)) {
    items = &iterable.seq_items();
  } else {
    PY_TRY(collected, collect_items(iterable));
  }
  std::vector<double> partials;
  for (const Value& item : *items) {
    PY_TRY(double x, to_f64(item));
    add_partial(partials, x);
  }
  return Value::from_float(sum_partials(partials));
}

PyResult<Value> factorial(const Value& v) {
  if (!v.is(Tag::Int)) return type_error("factorial() only accepts integral values");
  int64_t n = v.as_int();
  if (n < 0) return value_error("factorial() not defined for negative values");
  if (n > 200000) return unsupported("an integer beyond 64 bits");
  return Value::from_bigint(product_range(2, n));
}

num::BigInt product_range(int64_t lo, int64_t hi) {
  if (hi < lo) return num::BigInt(1);
  // The span is computed wide: hi - lo need not fit 64 bits.
  const __int128 span = static_cast<__int128>(hi) - lo;
  if (span > 15) {
    const auto mid = static_cast<int64_t>(lo + span / 2);
    return product_range(lo, mid) * product_range(mid + 1, hi);
  }
  num::BigInt p(1);
  for (__int128 i = lo; i <= hi; ++i) mpz_mul_si(p.raw(), p.raw(), static_cast<long>(i));
  return p;
}

std::optional<num::BigInt> to_bigint(const Value& v) {
  switch (v.tag()) {
    case Tag::Bool:
    case Tag::Int: return num::BigInt(v.as_int());
    case Tag::BigInt: return v.bigint();
    case Tag::None:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
    case Tag::Str:
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: break;
  }
  return std::nullopt;
}

}  // namespace py
