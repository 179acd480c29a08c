// Shared helpers of the arithmetic tests: operand constructors, a result
// text that names the variant, operand codes that both this process and
// python3 read, and one python3 run that evaluates a batch of cases.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "num/bigint.h"
#include "runtime/arith.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

namespace arith_test {

using py::PyResult;
using py::Tag;
using py::Value;

using namespace test_values;

// "Int 5", "Float 0.5", or the error's debug text: Type("...").
inline std::string show(const PyResult<Value>& r) {
  if (r.ok()) return std::string(tag_name(r.value().tag())) + " " + py::repr(r.value());
  return r.error().debug();
}

// As show, but an error by its kind alone ("ERR ZeroDivision"), which is
// what a python3 exception can be compared with.
inline std::string show_kind(const PyResult<Value>& r) {
  if (r.is_error()) return std::string("ERR ") + py::err_kind_name(r.error().kind);
  return show(r);
}

// --- operand codes -------------------------------------------------------------
// i:<decimal>  b:0|1  f:<hex double>  c:<hex>,<hex>  q:<num>/<den>

using testing_oracle::hex_double;

inline std::string code_int(const num::BigInt& b) { return "i:" + b.to_decimal(); }
inline std::string code_int(int64_t i) { return "i:" + std::to_string(i); }
inline std::string code_bool(bool b) { return b ? "b:1" : "b:0"; }
inline std::string code_float(double x) { return "f:" + hex_double(x); }
inline std::string code_complex(double re, double im) { return "c:" + hex_double(re) + "," + hex_double(im); }
inline std::string code_fraction(const num::BigInt& n, const num::BigInt& d) {
  return "q:" + n.to_decimal() + "/" + d.to_decimal();
}

inline Value decode(const std::string& code) {
  const char kind = code[0];
  const std::string body = code.substr(2);
  switch (kind) {
    case 'i': return Value::from_bigint(*num::BigInt::from_decimal(body));
    case 'b': return Value::from_bool(body == "1");
    case 'f': return Value::from_float(std::strtod(body.c_str(), nullptr));
    case 'c': {
      const size_t comma = body.find(',');
      return Value::from_complex(std::strtod(body.substr(0, comma).c_str(), nullptr),
                                 std::strtod(body.substr(comma + 1).c_str(), nullptr));
    }
    case 'q': {
      const size_t slash = body.find('/');
      return Value::from_fraction(num::Fraction(*num::BigInt::from_decimal(body.substr(0, slash)),
                                                *num::BigInt::from_decimal(body.substr(slash + 1))));
    }
  }
  return Value();
}

// One case: an operator name (add sub mul div pow neg abs) and its operand codes.
struct OracleCase {
  std::string op;
  std::string a, b;  // b empty for neg and abs
  std::string line() const { return b.empty() ? op + " " + a : op + " " + a + " " + b; }
};

inline PyResult<Value> evaluate(const OracleCase& c) {
  const Value a = decode(c.a);
  if (c.op == "neg") return py::neg(a);
  if (c.op == "abs") return py::abs(a);
  const Value b = decode(c.b);
  if (c.op == "add") return py::add(a, b);
  if (c.op == "sub") return py::sub(a, b);
  if (c.op == "mul") return py::mul(a, b);
  if (c.op == "div") return py::truediv(a, b);
  if (c.op == "pow") return py::pow(a, b);
  return py::unsupported("unknown test operator");
}

// python3 evaluates every case the way this runtime defines it where the
// two deliberately part: two 64-bit integers divide as doubles; a zero
// divided by a big integer is the reduced ratio 0, so +0.0; a double divisor
// is tested for zero before the dividend is converted; the modulus of a
// complex is the compensated one (math.hypot); a complex to a negative
// integral power takes the reciprocal as 1/den and -t/den (so a zero part
// keeps the sign the formula gives it); a complex power that turns NaN or
// infinite from finite inputs is an overflow; a BigInt that a double cannot
// hold does not take part in complex arithmetic.
inline const char* kOracleScript = R"PY(
import sys, math
from fractions import Fraction

def dec(s):
    k, v = s.split(':', 1)
    if k == 'i': return int(v)
    if k == 'b': return v == '1'
    if k == 'f': return float.fromhex(v)
    if k == 'c':
        r, i = v.split(',')
        return complex(float.fromhex(r), float.fromhex(i))
    if k == 'q':
        n, d = v.split('/')
        return Fraction(int(n), int(d))
    raise RuntimeError(s)

def fits(x):
    return isinstance(x, int) and -2**63 <= x < 2**63

def show(x):
    if isinstance(x, bool): return 'Bool ' + repr(x)
    if isinstance(x, int): return ('Int ' if fits(x) else 'BigInt ') + repr(x)
    if isinstance(x, float): return 'Float ' + repr(x)
    if isinstance(x, complex): return 'Complex ' + repr(x)
    if isinstance(x, Fraction): return 'Fraction ' + repr(x)
    return 'Other ' + repr(x)

def finite(x):
    if isinstance(x, complex): return math.isfinite(x.real) and math.isfinite(x.imag)
    if isinstance(x, float): return math.isfinite(x)
    return True

def no_double(x):
    if isinstance(x, int) and not isinstance(x, bool):
        try: float(x)
        except OverflowError: return True
    return False

def compute(op, a, b):
    if op == 'neg': return -a
    if op == 'abs':
        if isinstance(a, complex):
            if math.isinf(a.real) or math.isinf(a.imag): return math.inf
            if math.isnan(a.real) or math.isnan(a.imag): return math.nan
            r = math.hypot(a.real, a.imag)
            if math.isinf(r): raise OverflowError
            return r
        return abs(a)
    if (isinstance(a, complex) or isinstance(b, complex)) and (no_double(a) or no_double(b)):
        raise TypeError
    if op == 'add': return a + b
    if op == 'sub': return a - b
    if op == 'mul': return a * b
    if op == 'div':
        if isinstance(b, float) and b == 0.0: raise ZeroDivisionError
        if fits(a) and fits(b):
            if float(b) == 0.0: raise ZeroDivisionError
            return float(a) / float(b)
        if isinstance(a, int) and isinstance(b, int) and a == 0 and b != 0: return 0.0
        return a / b
    if op == 'pow':
        r = power(a, b)
        if isinstance(r, complex) and finite(a) and finite(b) and not finite(r): raise OverflowError
        return r

def powu(x, n):
    r = complex(1.0, 0.0)
    p = x
    mask = 1
    while mask <= n:
        if n & mask: r = r * p
        mask <<= 1
        p = p * p
    return r

def power(a, b):
    if isinstance(a, complex) or isinstance(b, complex):
        c = complex(b)
        if c.imag == 0 and c.real == math.floor(c.real) and abs(c.real) <= 100 and c.real < 0:
            z = powu(complex(a), int(-c.real))
            u, v = z.real, z.imag
            if abs(u) >= abs(v):
                if u == 0: raise ZeroDivisionError
                t = v / u
                den = v * t + u
                return complex(1 / den, -t / den)
            if abs(u) <= abs(v):
                t = u / v
                den = u * t + v
                return complex(t / den, -1 / den)
            return complex(math.nan, math.nan)
    try:
        return a ** b
    except ZeroDivisionError:
        # In the polar form libm's cos or sin of an infinite phase flags a
        # domain error, which CPython reports as a zero division.
        if (isinstance(a, complex) or isinstance(b, complex)) and a != 0: return complex(math.nan, math.nan)
        raise
    raise RuntimeError(op)

for line in open(sys.argv[1]):
    p = line.split()
    try:
        out = show(compute(p[0], dec(p[1]), dec(p[2]) if len(p) > 2 else None))
    except ZeroDivisionError: out = 'ERR ZeroDivision'
    except OverflowError: out = 'ERR Overflow'
    except TypeError: out = 'ERR Type'
    except ValueError: out = 'ERR Value'
    print(out)
)PY";

// Runs python3 once over all the cases; one output line per case, or an
// empty vector when python3 could not be run.
inline std::vector<std::string> run_oracle(const std::vector<OracleCase>& cases) {
  std::vector<std::string> lines;
  lines.reserve(cases.size());
  for (const OracleCase& c : cases) lines.push_back(c.line());
  return testing_oracle::run_python(kOracleScript, lines);
}

// Compares every case with python3's answer; reports at most 40 mismatches.
inline void expect_oracle_agrees(const std::vector<OracleCase>& cases) {
  const std::vector<std::string> expected = run_oracle(cases);
  ASSERT_EQ(expected.size(), cases.size()) << "python3 oracle did not answer every case";
  int reported = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string got = show_kind(evaluate(cases[i]));
    if (got != expected[i]) {
      ADD_FAILURE() << cases[i].line() << "\n  got:      " << got << "\n  python3:  " << expected[i];
      if (++reported == 40) return;
    }
  }
}

// Random operands of every numeric kind, as codes.
class OperandGen {
 public:
  explicit OperandGen(uint64_t seed) : rng_(seed) {}

  uint64_t bits() { return rng_(); }
  size_t below(size_t n) { return static_cast<size_t>(rng_() % n); }
  bool coin() { return rng_() & 1; }

  std::string small_int() { return code_int(static_cast<int64_t>(below(41)) - 20); }
  std::string any_i64() {
    static const int64_t kEdges[] = {0,
                                     1,
                                     -1,
                                     2,
                                     3,
                                     int64_t{1} << 31,
                                     int64_t{1} << 53,
                                     (int64_t{1} << 53) + 1,
                                     int64_t{1} << 62,
                                     INT64_MAX,
                                     INT64_MIN,
                                     INT64_MIN + 1,
                                     -(int64_t{1} << 62),
                                     3037000499,
                                     -3037000500};
    switch (below(4)) {
      case 0: return code_int(kEdges[below(std::size(kEdges))]);
      case 1: return small_int();
      case 2: return code_int(static_cast<int64_t>(bits()) >> below(63));
      default: return code_int(static_cast<int64_t>(bits()));
    }
  }
  // An integer beyond 64 bits of up to max_bits bits, either sign.
  num::BigInt big(uint64_t max_bits) {
    const uint64_t nbits = 65 + below(max_bits - 64);
    num::BigInt r;
    for (uint64_t done = 0; done < nbits; done += 32) {
      mpz_mul_2exp(r.raw(), r.raw(), 32);
      mpz_add_ui(r.raw(), r.raw(), static_cast<unsigned long>(bits() & 0xffffffffu));
    }
    mpz_setbit(r.raw(), nbits - 1);
    mpz_fdiv_r_2exp(r.raw(), r.raw(), nbits);
    if (coin()) r = -r;
    return r;
  }
  std::string any_int(uint64_t max_bits) {
    if (below(3) == 0) {
      static const char* const kBig[] = {"9223372036854775808", "-9223372036854775809", "18446744073709551616",
                                         "1000000000000000000000000000000", "-340282366920938463463374607431768211456"};
      if (coin()) return std::string("i:") + kBig[below(std::size(kBig))];
      return code_int(big(max_bits));
    }
    return any_i64();
  }
  std::string boolean() { return code_bool(coin()); }

  double any_double(bool finite_only) {
    static const double kEdges[] = {0.0,  -0.0, 1.0,     -1.0,   0.5,    2.0,     -2.5,    3.5,
                                    1e300, -1e300, 1e-300, 5e-324, -5e-324, 2.2250738585072014e-308,
                                    1e-310, 1.7976931348623157e308, 0.1, 1e16, 9007199254740993.0};
    static const double kSpecial[] = {kInf, -kInf, kNan};
    switch (below(5)) {
      case 0: return kEdges[below(std::size(kEdges))];
      case 1:
        if (!finite_only && below(3) == 0) return kSpecial[below(3)];
        return kEdges[below(std::size(kEdges))];
      case 2: return std::ldexp(static_cast<double>(static_cast<int64_t>(bits() >> 11)) / 9007199254740992.0,
                                static_cast<int>(below(40)) - 20) *
                     (coin() ? 1 : -1);
      case 3: return static_cast<double>(static_cast<int64_t>(below(2001)) - 1000) / 8.0;
      default: {
        double x;
        do {
          uint64_t b = bits();
          std::memcpy(&x, &b, sizeof x);
        } while (!std::isfinite(x));
        return x;
      }
    }
  }
  std::string any_float(bool finite_only = false) { return code_float(any_double(finite_only)); }
  std::string any_complex(bool finite_only = false) {
    return code_complex(any_double(finite_only), any_double(finite_only));
  }
  std::string any_fraction() {
    num::BigInt n(static_cast<int64_t>(bits() % 2000001) - 1000000);
    num::BigInt d(static_cast<int64_t>(1 + bits() % 1000000));
    if (below(6) == 0) {
      n = big(200);
      d = big(150).abs();
    } else if (below(5) == 0) {
      n = num::BigInt(static_cast<int64_t>(below(21)) - 10);
      d = num::BigInt(static_cast<int64_t>(1 + below(12)));
    }
    return code_fraction(n, d);
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace arith_test
