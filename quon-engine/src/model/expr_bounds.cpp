// Bounded evaluation of expression trees and the magnitude, sign and
// reliability analyses on top of it. Values come from the same arithmetic as
// the plain evaluator; the bound is propagated alongside to first order.
#include "model/expr_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace expr {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Relative error charged to an input or to one plain operation. Round-to-nearest costs at most
// half of this in a normal result.
constexpr double kU = 2.220446049250313e-16;             // 2^-52
constexpr double kFuncRounding = 4.440892098500626e-16;  // 2^-51
// Floor for the divisors below. 1 / kTiny is about 4.5e307 and still finite, so an exact argument,
// whose error is 0, gives 0 and not the NaN of infinity times zero.
constexpr double kTiny = 2.2250738585072014e-308;        // 2^-1022
constexpr double kTwoE = 5.43656365691809;               // 2e
constexpr double kLn10 = 2.302585092994046;

using E = ModelExpr;

// Declared ahead because eval, eval_node and eval_func call each other. Recursion into a child
// goes through eval, not eval_node, so that a NaN bound becomes infinity before the parent uses
// it.
Result<Estimate> eval_node(const ModelExpr& e, const Bindings& bindings);

bool finite(CDouble z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// D * F, replaced by the cap when that is smaller; a NaN cap is ignored.
double capped(double scaled, double cap) {
  if (!std::isnan(cap) && cap < scaled) return cap;
  return scaled;
}

// Multiplies the argument's error d by the slope of the function there, then adds the function's
// own rounding. The value comes from eval_complex on the whole node, so it matches the plain
// evaluator; the argument is evaluated once for its bound and again inside that call.
Result<Estimate> eval_func(const E& node, const E::Func& f, const Bindings& bindings) {
  if (f.args.empty()) return Failure{"no argument for " + std::string(func_name(f.func))};
  Result<Estimate> arg = eval(f.args[0], bindings);
  if (!arg.ok()) return arg;
  const double x = arg.value().value.re;
  const double d = arg.value().error;
  Result<CDouble> vr = eval_complex(node, bindings);
  if (!vr.ok()) return vr.error();
  const CDouble v = vr.value();
  const double mv = modulus(v);
  double scaled = d;  // D * F
  switch (f.func) {
    // For real arguments these slopes are at most 1, so d passes unscaled.
    case ModelFunc::Sin:
    case ModelFunc::Cos:
    case ModelFunc::Abs:
    case ModelFunc::Tanh: break;
    case ModelFunc::Tan: scaled = d * (mv * mv + 1.0); break;
    case ModelFunc::Asin:
    case ModelFunc::Acos: {
      // Near +-1 the slope is unbounded but the change is at most sqrt(2D).
      double slope = 1.0 / std::max(std::sqrt(std::fabs(1.0 - x * x)), kTiny);
      // At x = 1 with d = 2.2e-16 the floored slope makes the product about 1e292, while the cap
      // is sqrt(4.4e-16), about 2.1e-8, and wins.
      scaled = capped(d * slope, std::sqrt(2.0 * d));
      break;
    }
    case ModelFunc::Atan: scaled = d * (1.0 / (x * x + 1.0)); break;
    case ModelFunc::Exp: scaled = d * mv; break;
    case ModelFunc::Expm1: {
      double ex = std::exp(x);
      // The derivative is e^x, and |e^x - 1| + 1 is at least as large: at x = -1 it is 1.63
      // against 0.37.
      double slope = std::isnan(ex) ? mv + 1.0 : std::max(mv + 1.0, ex);
      scaled = d * slope;
      break;
    }
    case ModelFunc::Log: scaled = d * (1.0 / modulus(arg.value().value)); break;
    case ModelFunc::Log1p: scaled = d * (1.0 / std::max(std::fabs(x + 1.0), kTiny)); break;
    case ModelFunc::Sinh:
    case ModelFunc::Cosh: scaled = d * std::cosh(x); break;
    case ModelFunc::LambertW:
    case ModelFunc::LambertWLower: {
      // Near the branch point -1/e, W moves like sqrt(2e * dx).
      double w = v.re;
      // From W * e^W = x the derivative is 1 / ((W + 1) * e^W). At x = 0 it is 1; at W = -1 the
      // divisor reaches zero, kTiny takes its place and the cap decides.
      double slope = 1.0 / std::max(std::fabs((w + 1.0) * std::exp(w)), kTiny);
      scaled = capped(d * slope, std::sqrt(kTwoE * d));
      break;
    }
  }
  return Estimate{v, scaled + mv * kFuncRounding};
}

// The magnitudes of all items, or nothing when one is unknown.
bool all_magnitudes(const std::vector<ModelExpr>& items, const Bindings& b, std::vector<double>& out) {
  out.clear();
  out.reserve(items.size());
  for (const ModelExpr& item : items) {
    // A zero item has no logarithm, so it makes the whole answer unknown. On false, out holds just
    // the magnitudes found before it.
    std::optional<double> l = log10_magnitude(item, b);
    if (!l) return false;
    out.push_back(*l);
  }
  return true;
}

std::optional<double> real_sign(const ModelExpr& e, const Bindings& b) {
  Result<CDouble> v = eval_complex(e, b);
  if (!v.ok()) return std::nullopt;
  const CDouble z = v.value();
  if (z.im != 0.0 || !std::isfinite(z.re) || z.re == 0.0) return std::nullopt;
  return z.re > 0.0 ? 1.0 : -1.0;
}

}  // namespace

Result<Estimate> eval(const ModelExpr& e, const Bindings& bindings) {
  Result<Estimate> r = eval_node(e, bindings);
  // A bound is zero or more, or +infinity. Products like infinity times zero
  // (the logarithm of a power beyond double range, whose own bound is
  // infinite) would make it NaN, which no comparison could catch.
  if (r.ok() && std::isnan(r.value().error)) r.value().error = kInf;
  return r;
}

namespace {

Result<Estimate> eval_node(const ModelExpr& e, const Bindings& bindings) {
  // An input counts as rounded once: 3.0 gets a bound of 6.7e-16. A constant 0 gets exactly 0,
  // which lets is_known accept it.
  if (const E::Const* c = e.as<E::Const>()) return Estimate{{c->x, 0.0}, std::fabs(c->x) * kU};
  if (const E::Ratio* r = e.as<E::Ratio>()) {
    double v = r->p / r->q;
    return Estimate{{v, 0.0}, std::fabs(v) * kU};
  }
  if (const E::Complex* c = e.as<E::Complex>()) {
    CDouble v{c->re, c->im};
    return Estimate{v, modulus(v) * kU};
  }
  if (const E::Symbol* s = e.as<E::Symbol>()) {
    auto it = bindings.find(s->name);
    if (it == bindings.end()) return Failure{"no value for " + s->name};
    return Estimate{{it->second, 0.0}, std::fabs(it->second) * kU};
  }
  if (const E::Add* a = e.as<E::Add>()) {
    CDouble sum;
    // size adds magnitudes, not signed values, so cancellation shows in the bound. For 1e16 + 1 -
    // 1e16 the sum comes out as 0, while err and kU * size are each about 4.4, which covers the
    // exact answer 1.
    double err = 0.0, size = 0.0;
    for (const ModelExpr& t : a->terms) {
      Result<Estimate> r = eval(t, bindings);
      if (!r.ok()) return r;
      const Estimate& est = r.value();
      sum.re += est.value.re;
      sum.im += est.value.im;
      err += est.error;
      size += modulus(est.value);
    }
    return Estimate{sum, err + kU * size};
  }
  if (const E::Mul* m = e.as<E::Mul>()) {
    std::vector<Estimate> parts;
    parts.reserve(m->factors.size());
    CDouble prod{1.0, 0.0};
    for (const ModelExpr& f : m->factors) {
      Result<Estimate> r = eval(f, bindings);
      if (!r.ok()) return r;
      parts.push_back(r.value());
      prod = cmul(prod, r.value().value);
    }
    // Relative errors add for the non-zero factors; a zero factor's own
    // error is absolute and scales with the others' sizes.
    double rel = kU, abs_part = 0.0;
    for (size_t i = 0; i < parts.size(); ++i) {
      double mi = modulus(parts[i].value);
      if (mi > 0.0) {
        rel += parts[i].error / mi;
      } else {
        double others = 1.0;
        for (size_t j = 0; j < parts.size(); ++j) {
          if (j != i) others *= modulus(parts[j].value);
        }
        // With a zero factor and finite others prod is zero and the relative part vanishes, so
        // this term is the bound: a zero with error 1e-10 times 5 gives 5e-10.
        abs_part += parts[i].error * others;
      }
    }
    return Estimate{prod, abs_part + rel * modulus(prod)};
  }
  if (const E::Pow* p = e.as<E::Pow>()) {
    if (!p->base || !p->exponent) return Failure{"bad power"};
    Result<Estimate> base = eval(*p->base, bindings);
    if (!base.ok()) return base;
    Result<Estimate> ex = eval(*p->exponent, bindings);
    if (!ex.ok()) return ex;
    const CDouble b = base.value().value, x = ex.value().value;
    const double eb = base.value().error, ex_err = ex.value().error;
    const CDouble v = cpow(b, x);
    const double mb = modulus(b), mv = modulus(v);
    // A negative power of a base that cannot be told from zero.
    if (x.re < 0.0 && eb >= mb) return Estimate{v, kInf};
    double err = mv * kU;
    if (mb > 0.0) {
      // First-order change of b^x: the exponent's error counts by |ln b|, the base's relative
      // error by |x|. For the constants 10 and 2 the parts are about 1.0e-15 and 4.4e-16, which
      // times 100 add 1.5e-13.
      err += mv * (ex_err * std::fabs(std::log(mb)) + eb * modulus(x) / mb);
    } else if (eb > 0.0) {
      // The base reads as zero but may be off by eb, so the power may be off by eb^x: eb = 1e-16
      // and x = 0.5 give 1e-8.
      err += std::pow(eb, std::max(x.re, 0.0));
    }
    return Estimate{v, err};
  }
  return eval_func(e, *e.as<E::Func>(), bindings);
}

}  // namespace

std::optional<double> value_log10(const ModelExpr& e, const Bindings& b) {
  Result<CDouble> v = eval_complex(e, b);
  if (!v.ok() || !finite(v.value())) return std::nullopt;
  double m = modulus(v.value());
  if (!(m > 0.0)) return std::nullopt;
  return std::log10(m);
}

bool is_known(const ModelExpr& e, const Bindings& b) {
  Result<Estimate> r = eval(e, b);
  if (!r.ok()) return false;
  const Estimate& est = r.value();
  if (!finite(est.value) || !std::isfinite(est.error)) return false;
  double m = modulus(est.value);
  // Zero has no leading digit, so it is known just when its bound is exactly zero.
  if (m == 0.0) return est.error == 0.0;
  return est.error <= 0.5 * m;
}

std::optional<double> log10_magnitude(const ModelExpr& e, const Bindings& b) {
  if (const E::Add* a = e.as<E::Add>()) {
    if (std::optional<double> l = value_log10(e, b)) return l;
    std::vector<double> mags;
    if (a->terms.empty() || !all_magnitudes(a->terms, b, mags)) return std::nullopt;
    // Beyond double range a sum is known only when one term dominates all
    // others by more than the 17 digits a double can carry.
    double l1 = *std::max_element(mags.begin(), mags.end());
    double l2 = -kInf;
    int at_top = 0;
    for (double l : mags) {
      if (l == l1) {
        ++at_top;
      } else if (l > l2) {
        l2 = l;
      }
    }
    // 10^400 + 10^380 gives 400. 10^400 + 10^390 gives nothing, and so do two equal terms, which
    // might cancel. With a single term l2 stays at -infinity and that term passes.
    if (at_top == 1 && l1 - l2 > 17.0) return l1;
    return std::nullopt;
  }
  if (const E::Mul* m = e.as<E::Mul>()) {
    std::vector<double> mags;
    if (!all_magnitudes(m->factors, b, mags)) return std::nullopt;
    double sum = 0.0;
    // The product itself is not formed, so 10^400 * 10^-390 gives 10. No factors give 0, the
    // logarithm of 1.
    for (double l : mags) sum += l;
    return sum;
  }
  if (const E::Pow* p = e.as<E::Pow>()) {
    if (!p->base || !p->exponent) return std::nullopt;
    Result<CDouble> x = eval_complex(*p->exponent, b);
    // For a real exponent |b^x| is |b|^x, so the logarithm is x * log10|b|. A complex exponent
    // would bring in the angle of b and is refused.
    if (!x.ok() || x.value().im != 0.0 || !std::isfinite(x.value().re)) return std::nullopt;
    std::optional<double> lb = log10_magnitude(*p->base, b);
    if (!lb) return std::nullopt;
    return x.value().re * *lb;
  }
  if (const E::Func* f = e.as<E::Func>(); f && f->func == ModelFunc::Exp && !f->args.empty()) {
    Result<CDouble> x = eval_complex(f->args[0], b);
    if (!x.ok() || x.value().im != 0.0 || !std::isfinite(x.value().re)) return std::nullopt;
    return x.value().re / kLn10;
  }
  return value_log10(e, b);
}

bool is_reliable(const ModelExpr& e, const Bindings& b) {
  if (const E::Add* a = e.as<E::Add>()) {
    if (is_known(e, b)) return true;
    // The sum is not known as a double, yet it may still have a magnitude. That is trusted only
    // when each term is reliable, because a badly known small term might in truth be the larger
    // one.
    if (!log10_magnitude(e, b)) return false;
    for (const ModelExpr& t : a->terms) {
      if (!is_reliable(t, b)) return false;
    }
    return true;
  }
  if (const E::Mul* m = e.as<E::Mul>()) {
    for (const ModelExpr& f : m->factors) {
      if (!is_reliable(f, b)) return false;
    }
    return true;
  }
  if (const E::Pow* p = e.as<E::Pow>()) {
    if (!p->base || !p->exponent) return false;
    Result<Estimate> x = eval(*p->exponent, b);
    if (!x.ok()) return false;
    const Estimate& est = x.value();
    if (est.value.im != 0.0 || !std::isfinite(est.value.re) || !std::isfinite(est.error)) return false;
    if (!is_reliable(*p->base, b)) return false;
    double lb = log10_magnitude(*p->base, b).value_or(0.0);
    // The exponent's error moves the magnitude by E_x * |L_b| decades.
    return std::max(std::fabs(est.value.re * lb) * 1e-9, 0.5) >= est.error * std::fabs(lb);
  }
  if (const E::Func* f = e.as<E::Func>(); f && f->func == ModelFunc::Exp && !f->args.empty()) {
    Result<Estimate> x = eval(f->args[0], b);
    if (!x.ok()) return false;
    const Estimate& est = x.value();
    if (est.value.im != 0.0 || !std::isfinite(est.value.re) || !std::isfinite(est.error)) return false;
    // The same rule for e^x: while the half decade is the limit, the argument may be off by about
    // 1.15.
    return std::max(std::fabs(est.value.re / kLn10) * 1e-9, 0.5) >= est.error / kLn10;
  }
  return is_known(e, b);
}

std::optional<double> sign_of(const ModelExpr& e, const Bindings& b) {
  if (const E::Add* a = e.as<E::Add>()) {
    if (std::optional<double> s = real_sign(e, b)) return s;
    std::optional<double> l = log10_magnitude(e, b);
    if (!l) return std::nullopt;
    // The dominant term decides the sign of a sum beyond double range.
    for (const ModelExpr& t : a->terms) {
      std::optional<double> lt = log10_magnitude(t, b);
      // Exact equality works: beyond double range log10_magnitude returns the dominant term's own
      // number, and asking for that term again repeats the same computation.
      if (lt && *lt == *l) return sign_of(t, b);
    }
    return std::nullopt;
  }
  if (const E::Mul* m = e.as<E::Mul>()) {
    double sign = 1.0;
    for (const ModelExpr& f : m->factors) {
      std::optional<double> s = sign_of(f, b);
      if (!s) return std::nullopt;
      sign *= *s;
    }
    return sign;
  }
  if (const E::Pow* p = e.as<E::Pow>()) {
    if (!p->base || !p->exponent) return std::nullopt;
    std::optional<double> sb = sign_of(*p->base, b);
    if (!sb) return std::nullopt;
    if (*sb > 0.0) return 1.0;
    Result<CDouble> x = eval_complex(*p->exponent, b);
    if (!x.ok()) return std::nullopt;
    const CDouble z = x.value();
    if (z.im != 0.0 || !std::isfinite(z.re) || z.re != std::trunc(z.re)) return std::nullopt;
    // fmod keeps the sign of z.re, so the test is against 0 and not 1: (-2)^-3 gives fmod -1 and
    // the sign -1.
    return std::fmod(z.re, 2.0) == 0.0 ? 1.0 : -1.0;
  }
  // A real exponential is positive even where its double underflows to 0, which real_sign would
  // refuse.
  if (const E::Func* f = e.as<E::Func>(); f && f->func == ModelFunc::Exp) return 1.0;
  return real_sign(e, b);
}

bool contains_log1p(const ModelExpr& e) {
  if (const E::Add* a = e.as<E::Add>()) {
    return std::any_of(a->terms.begin(), a->terms.end(), [](const ModelExpr& t) { return contains_log1p(t); });
  }
  if (const E::Mul* m = e.as<E::Mul>()) {
    return std::any_of(m->factors.begin(), m->factors.end(),
                       [](const ModelExpr& t) { return contains_log1p(t); });
  }
  if (const E::Pow* p = e.as<E::Pow>()) {
    return (p->base && contains_log1p(*p->base)) || (p->exponent && contains_log1p(*p->exponent));
  }
  if (const E::Func* f = e.as<E::Func>()) {
    if (f->func == ModelFunc::Log1p) return true;
    return std::any_of(f->args.begin(), f->args.end(), [](const ModelExpr& t) { return contains_log1p(t); });
  }
  return false;
}

}  // namespace expr
