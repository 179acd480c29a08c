// The runtime's own gamma and lgamma: the Lanczos approximation with
// g = 6.024680040776729583740234375 and 13 terms, the reflection formula for
// negative arguments and sin(pi*x) with an exact argument reduction. They are
// not the library's tgamma/lgamma, so results do not depend on the platform
// beyond exp, log, pow, sin, cos and fmod.
//
// The order of every operation below is part of the result: the correction
// term z and the split power are there for the last bits, so the expressions
// must not be rearranged.

#include <cmath>
#include <limits>

#include "runtime/pymath.h"

namespace pymath {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLogPi = 1.1447298858494002;
constexpr double kLanczosG = 6.024680040776729583740234375;
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;
constexpr int kLanczosN = 13;

constexpr double kLanczosNum[kLanczosN] = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721,
    6039542586.352028,  1439720407.3117216, 248874557.86205417, 31426415.585400194,
    2876370.6289353725, 186056.26539522348, 8071.672002365816,  210.82427775157936,
    2.5066282746310002,
};
constexpr double kLanczosDen[kLanczosN] = {
    0.0,       39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0,   32670.0,     1925.0,      66.0,        1.0,
};

// (x - 1)! for x = 1 ... 23; every entry is an exactly representable double.
constexpr int kGammaTableSize = 23;
constexpr double kGammaIntegral[kGammaTableSize] = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

GammaResult ok(double v) { return {v, Fail::None}; }
GammaResult fail(Fail f) { return {0.0, f}; }

}  // namespace

double lanczos_sum(double x) {
  double num = 0.0;
  double den = 0.0;
  if (x < 5.0) {
    for (int i = kLanczosN - 1; i >= 0; --i) {
      num = num * x + kLanczosNum[i];
      den = den * x + kLanczosDen[i];
    }
  } else {
    // In powers of 1/x: the same ratio, and no power of a large x overflows.
    for (int i = 0; i < kLanczosN; ++i) {
      num = num / x + kLanczosNum[i];
      den = den / x + kLanczosDen[i];
    }
  }
  return num / den;
}

double sinpi(double x) {
  // The reduction below needs a finite argument; sin(pi*x) of an infinity or
  // NaN has no value.
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  double y = std::fmod(std::fabs(x), 2.0);  // exact
  int n = static_cast<int>(std::round(2.0 * y));
  double r = 0.0;
  switch (n) {
    case 0: r = std::sin(kPi * y); break;
    case 1: r = std::cos(kPi * (y - 0.5)); break;
    // Not -sin(pi*(y-1)): that would give -0.0 at y == 1.
    case 2: r = std::sin(kPi * (1.0 - y)); break;
    case 3: r = -std::cos(kPi * (y - 1.5)); break;
    default: r = std::sin(kPi * (y - 2.0)); break;
  }
  return std::signbit(x) ? -r : r;
}

GammaResult gamma(double x) {
  if (std::isnan(x)) return ok(x);
  if (std::isinf(x)) return x > 0 ? ok(x) : fail(Fail::Domain);
  if (x == 0.0) return fail(Fail::Domain);

  if (std::trunc(x) == x) {
    if (x < 0.0) return fail(Fail::Domain);
    if (x <= kGammaTableSize) return ok(kGammaIntegral[static_cast<int>(x) - 1]);
  }
  double a = std::fabs(x);

  // Near zero gamma(x) is 1/x to double precision.
  if (a < 1e-20) {
    double r = 1.0 / x;
    if (std::isinf(r)) return fail(Fail::Overflow);
    return ok(r);
  }

  // Beyond 200 the result overflows for x > 0 and underflows to a signed
  // zero for x < 0 (x is not an integer here).
  if (a > 200.0) {
    if (x < 0.0) return ok(0.0 / sinpi(x));
    return fail(Fail::Overflow);
  }

  double y = a + kLanczosGMinusHalf;
  // z is the rounding error of y, scaled for the correction below.
  double z = 0.0;
  if (a > kLanczosGMinusHalf) {
    double q = y - a;
    z = q - kLanczosGMinusHalf;
  } else {
    double q = y - kLanczosGMinusHalf;
    z = q - a;
  }
  z = z * kLanczosG / y;

  double r = 0.0;
  if (x < 0.0) {
    r = -kPi / sinpi(a) / a * std::exp(y) / lanczos_sum(a);
    r -= z * r;
    if (a < 140.0) {
      r /= std::pow(y, a - 0.5);
    } else {
      // Split so that the power does not overflow before the division.
      double s = std::pow(y, a / 2.0 - 0.25);
      r /= s;
      r /= s;
    }
  } else {
    r = lanczos_sum(a) / std::exp(y);
    r += z * r;
    if (a < 140.0) {
      r *= std::pow(y, a - 0.5);
    } else {
      double s = std::pow(y, a / 2.0 - 0.25);
      r *= s;
      r *= s;
    }
  }
  if (std::isinf(r)) return fail(Fail::Overflow);
  return ok(r);
}

GammaResult lgamma(double x) {
  if (std::isnan(x)) return ok(x);
  if (std::isinf(x)) return ok(std::numeric_limits<double>::infinity());

  if (std::trunc(x) == x && x <= 2.0) {
    if (x <= 0.0) return fail(Fail::Domain);
    return ok(0.0);  // lgamma(1) = lgamma(2) = 0
  }

  double a = std::fabs(x);
  if (a < 1e-20) return ok(-std::log(a));

  double r = std::log(lanczos_sum(a)) - kLanczosG;
  r += (a - 0.5) * (std::log(a + kLanczosG - 0.5) - 1);
  // Reflection for negative x.
  if (x < 0.0) r = kLogPi - std::log(std::fabs(sinpi(a))) - std::log(a) - r;
  if (std::isinf(r)) return fail(Fail::Overflow);
  return ok(r);
}

}  // namespace pymath
