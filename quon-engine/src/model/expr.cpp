// Expression trees of model data: reading JSON nodes, plain complex
// evaluation, the complex elementary functions and the real Lambert W.
// Arithmetic never fails here: division by zero and overflow give infinities
// and NaNs, which the callers test for.
#include "model/expr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "json/json.h"

namespace expr {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kHalfPi = 1.5707963267948966;

Failure fail(std::string msg) { return Failure{std::move(msg)}; }
Failure fail(std::string_view tmpl, std::string_view arg) {
  std::string out(tmpl);
  size_t at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, arg);
  return Failure{std::move(out)};
}

// ---------------------------------------------------------------------------
// Reading

struct FuncEntry {
  const char* name;
  ModelFunc func;
};

// The names a function node may use; LambertW's branch is chosen apart.
constexpr FuncEntry kFuncs[] = {
    {"sin", ModelFunc::Sin},     {"cos", ModelFunc::Cos},       {"tan", ModelFunc::Tan},
    {"asin", ModelFunc::Asin},   {"acos", ModelFunc::Acos},     {"atan", ModelFunc::Atan},
    {"exp", ModelFunc::Exp},     {"expm1", ModelFunc::Expm1},   {"log", ModelFunc::Log},
    {"log1p", ModelFunc::Log1p}, {"Abs", ModelFunc::Abs},       {"sinh", ModelFunc::Sinh},
    {"cosh", ModelFunc::Cosh},   {"tanh", ModelFunc::Tanh},     {"LambertW", ModelFunc::LambertW},
};

std::optional<ModelFunc> find_func(std::string_view name) {
  for (const FuncEntry& f : kFuncs) {
    if (name.size() == std::strlen(f.name) && name == f.name) return f.func;
  }
  return std::nullopt;
}

// A finite JSON number, or nothing.
std::optional<double> finite_number(const json::Value& v) {
  if (!v.is_number()) return std::nullopt;
  std::optional<double> d = v.to_double();
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

// The shortest text that reads back to x, with no exponent: 2, 0.5, -3.25.
std::string plain_decimal(double x) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

Result<ModelExpr> read_func(const json::Value& f, const json::Value& a) {
  if (!f.is_string()) return fail("unsupported function {}", "");
  std::optional<ModelFunc> func = find_func(f.text());
  if (!func) return fail("unsupported function {}", f.text());
  if (*func == ModelFunc::LambertW) {
    if (!a.is_array() || a.items().empty() || a.items().size() > 2) {
      return fail("bad LambertW arguments");
    }
    if (a.items().size() == 2) {
      const json::Value& branch = a.items()[1];
      const json::Value* n = branch.is_object() ? branch.find("n") : nullptr;
      std::optional<double> k = n ? finite_number(*n) : std::nullopt;
      if (!k) return fail("bad LambertW branch");
      if (*k == -1.0) {
        func = ModelFunc::LambertWLower;
      } else if (*k != 0.0) {
        return fail("unsupported LambertW branch {}", plain_decimal(*k));
      }
    }
  }
  Result<std::vector<ModelExpr>> args = read_list(a);
  if (!args.ok()) return args.error();
  // Evaluation needs a first argument; a call without one is refused here,
  // where the data's author sees it.
  if (args.value().empty()) return fail("no argument for {}", f.text());
  return ModelExpr(ModelExpr::Func{*func, args.take()});
}

// ---------------------------------------------------------------------------
// Complex arithmetic

// s / c as s times the conjugate of c over |c|^2.
CDouble ctan(CDouble z) {
  CDouble s = csin(z);
  CDouble c = ccos(z);
  double d = c.re * c.re + c.im * c.im;
  return {(s.re * c.re + s.im * c.im) / d, (s.im * c.re - s.re * c.im) / d};
}

// The (l, t) = ln(sqrt(1 - z^2) + iz) that asin and acos share.
//
// sqrt(1 - z^2) + iz cancels to almost nothing in half of the plane (for a
// real z < -1 and for large z there): asin(-1e8) would come out as
// (1.54, 15.5) instead of (-pi/2, 19.1). Its product with
// sqrt(1 - z^2) - iz is exactly 1, so when that partner is the larger of the
// two, the logarithm is taken of the partner and negated. The partner never
// lies on the negative real axis, so the principal values do not change.
CDouble asin_log(double a, double b) {
  CDouble w;
  if (b != 0.0) {
    double two_ab = 2.0 * a * b;
    w = {1.0 - (a * a - b * b), two_ab == 0.0 ? 0.0 : -two_ab};
  } else {
    w = {1.0 - a * a, 0.0};
  }
  CDouble r = cpow(w, {0.5, 0.0});
  CDouble sum{r.re - b, r.im + a};
  CDouble partner{r.re + b, r.im - a};
  if (!(modulus(partner) > modulus(sum))) return cln(sum);
  CDouble l = cln(partner);
  return {-l.re, -l.im};
}

Result<CDouble> eval_func(const ModelExpr::Func& f, const Bindings& bindings) {
  if (f.args.empty()) return fail("no argument for {}", func_name(f.func));
  const ModelExpr& arg = f.args[0];
  if (f.func == ModelFunc::Log) {
    if (const ModelExpr::Pow* p = arg.as<ModelExpr::Pow>()) {
      if (!p->base || !p->exponent) return fail("bad power");
      Result<CDouble> base = eval_complex(*p->base, bindings);
      if (!base.ok()) return base;
      Result<CDouble> ex = eval_complex(*p->exponent, bindings);
      if (!ex.ok()) return ex;
      CDouble b = base.value(), x = ex.value();
      // The logarithm of a real power taken as exponent times logarithm, so
      // that a power beyond double range still has a finite logarithm.
      if (b.re > 0.0 && b.im == 0.0 && x.im == 0.0) return CDouble{x.re * std::log(b.re), 0.0};
      return cln(cpow(b, x));
    }
  }
  Result<CDouble> zr = eval_complex(arg, bindings);
  if (!zr.ok()) return zr;
  const CDouble z = zr.value();
  const double x = z.re, y = z.im;
  switch (f.func) {
    case ModelFunc::Sin: return csin(z);
    case ModelFunc::Cos: return ccos(z);
    case ModelFunc::Tan: return ctan(z);
    case ModelFunc::Asin: return casin(z);
    case ModelFunc::Acos: return cacos(z);
    case ModelFunc::Atan:
      if (y != 0.0) return fail("complex atan");
      return CDouble{std::atan(x), 0.0};
    case ModelFunc::Exp: return cexp(z);
    case ModelFunc::Expm1: {
      if (y == 0.0) return CDouble{std::expm1(x), 0.0};
      CDouble e = cexp(z);
      return CDouble{e.re - 1.0, e.im};
    }
    case ModelFunc::Log: return cln(z);
    case ModelFunc::Log1p:
      if (x > -1.0 && y == 0.0) return CDouble{std::log1p(x), 0.0};
      return cln({x + 1.0, y});
    case ModelFunc::Abs: return CDouble{std::hypot(x, y), 0.0};
    // These three read the real part only, as the model data defines them.
    case ModelFunc::Sinh: return CDouble{std::sinh(x), 0.0};
    case ModelFunc::Cosh: return CDouble{std::cosh(x), 0.0};
    case ModelFunc::Tanh: return CDouble{std::tanh(x), 0.0};
    case ModelFunc::LambertW:
    case ModelFunc::LambertWLower: {
      if (std::fabs(y) > std::max(std::fabs(x), 1.0) * 1e-12) {
        return fail("LambertW of a complex number");
      }
      Result<double> w = lambert_w(x, f.func == ModelFunc::LambertWLower);
      if (!w.ok()) return w.error();
      return CDouble{w.value(), 0.0};
    }
  }
  return fail("unsupported function {}", func_name(f.func));
}

// The branch-point series of W around -1/e in s = +-sqrt(2(ex + 1)).
double branch_series(double s) {
  return ((s - 1.0) + s * s / -3.0) + 0.1527777777777778 * (s * s * s) +
         -0.07962962962962963 * (s * s * s * s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tree

ModelExpr::Pow::Pow(ModelExpr b, ModelExpr e)
    : base(std::make_unique<ModelExpr>(std::move(b))),
      exponent(std::make_unique<ModelExpr>(std::move(e))) {}

ModelExpr::Pow::Pow(const Pow& o)
    : base(o.base ? std::make_unique<ModelExpr>(*o.base) : nullptr),
      exponent(o.exponent ? std::make_unique<ModelExpr>(*o.exponent) : nullptr) {}

ModelExpr::Pow::Pow(Pow&& o) noexcept = default;

ModelExpr::Pow& ModelExpr::Pow::operator=(const Pow& o) {
  if (this != &o) {
    Pow copy(o);
    *this = std::move(copy);
  }
  return *this;
}

ModelExpr::Pow& ModelExpr::Pow::operator=(Pow&& o) noexcept = default;

ModelExpr::Pow::~Pow() = default;

const char* func_name(ModelFunc f) {
  switch (f) {
    case ModelFunc::Sin: return "sin";
    case ModelFunc::Cos: return "cos";
    case ModelFunc::Tan: return "tan";
    case ModelFunc::Asin: return "asin";
    case ModelFunc::Acos: return "acos";
    case ModelFunc::Atan: return "atan";
    case ModelFunc::Exp: return "exp";
    case ModelFunc::Expm1: return "expm1";
    case ModelFunc::Log: return "log";
    case ModelFunc::Log1p: return "log1p";
    case ModelFunc::Abs: return "Abs";
    case ModelFunc::Sinh: return "sinh";
    case ModelFunc::Cosh: return "cosh";
    case ModelFunc::Tanh: return "tanh";
    case ModelFunc::LambertW:
    case ModelFunc::LambertWLower: return "LambertW";
  }
  return "";
}

// ---------------------------------------------------------------------------
// Reading

Result<std::vector<ModelExpr>> read_list(const json::Value& v) {
  if (!v.is_array()) return fail("bad list");
  std::vector<ModelExpr> out;
  out.reserve(v.items().size());
  for (const json::Value& item : v.items()) {
    Result<ModelExpr> e = read_node(item);
    if (!e.ok()) return e.error();
    out.push_back(e.take());
  }
  return out;
}

Result<ModelExpr> read_node(const json::Value& v) {
  if (!v.is_object()) return fail("an expression node must be an object");
  if (const json::Value* n = v.find("n")) {
    std::optional<double> d = finite_number(*n);
    if (!d) return fail("bad number");
    return ModelExpr(ModelExpr::Const{*d});
  }
  if (const json::Value* k = v.find("k"); k && k->is_string()) {
    if (k->text() == "e") return ModelExpr(ModelExpr::Const{2.718281828459045});
    if (k->text() == "pi") return ModelExpr(ModelExpr::Const{3.141592653589793});
    return fail("unknown constant {}", k->text());
  }
  if (const json::Value* q = v.find("q"); q && q->is_array()) {
    // Both items are needed to evaluate; a shorter list is refused.
    if (q->items().size() < 2) return fail("bad ratio");
    double p = finite_number(q->items()[0]).value_or(0.0);
    double d = finite_number(q->items()[1]).value_or(1.0);
    return ModelExpr(ModelExpr::Ratio{p, d});
  }
  if (const json::Value* c = v.find("c")) {
    if (!c->is_array() || c->items().size() < 2) return fail("bad complex");
    double re = finite_number(c->items()[0]).value_or(0.0);
    double im = finite_number(c->items()[1]).value_or(0.0);
    return ModelExpr(ModelExpr::Complex{re, im});
  }
  if (const json::Value* s = v.find("s")) {
    if (!s->is_string()) return fail("bad symbol");
    return ModelExpr(ModelExpr::Symbol{s->text()});
  }
  if (const json::Value* a = v.find("+")) {
    Result<std::vector<ModelExpr>> terms = read_list(*a);
    if (!terms.ok()) return terms.error();
    return ModelExpr(ModelExpr::Add{terms.take()});
  }
  if (const json::Value* m = v.find("*")) {
    Result<std::vector<ModelExpr>> factors = read_list(*m);
    if (!factors.ok()) return factors.error();
    return ModelExpr(ModelExpr::Mul{factors.take()});
  }
  if (const json::Value* p = v.find("^")) {
    Result<std::vector<ModelExpr>> items = read_list(*p);
    if (!items.ok()) return items.error();
    std::vector<ModelExpr>& list = items.value();
    if (list.size() < 2) return fail("bad power");
    // Only the last two count: base, then exponent.
    size_t n = list.size();
    return ModelExpr(ModelExpr::Pow(std::move(list[n - 2]), std::move(list[n - 1])));
  }
  const json::Value* f = v.find("f");
  const json::Value* a = v.find("a");
  if (f && a) return read_func(*f, *a);
  return fail("unknown expression node");
}

// ---------------------------------------------------------------------------
// Complex helpers

double modulus(CDouble z) { return std::hypot(z.re, z.im); }

CDouble cmul(CDouble x, CDouble y) {
  if (x.im == 0.0 && y.im == 0.0) return {x.re * y.re, 0.0};
  return {x.re * y.re - x.im * y.im, y.re * x.im + x.re * y.im};
}

CDouble cln(CDouble z) {
  if (z.re > 0.0 && z.im == 0.0) return {std::log(z.re), 0.0};
  return {std::log(std::hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

CDouble cexp(CDouble z) {
  double m = std::exp(z.re);
  if (z.im == 0.0) return {m, 0.0};
  return {m * std::cos(z.im), m * std::sin(z.im)};
}

CDouble csin(CDouble z) {
  if (z.im == 0.0) return {std::sin(z.re), 0.0};
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

CDouble ccos(CDouble z) {
  if (z.im == 0.0) return {std::cos(z.re), 0.0};
  return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

CDouble cpow(CDouble base, CDouble exponent) {
  const double a = base.re, b = base.im, c = exponent.re, d = exponent.im;
  if (b == 0.0 && d == 0.0) {
    if (a > 0.0 || c == std::trunc(c)) return {std::pow(a, c), 0.0};
    if (a == 0.0) return {c > 0.0 ? 0.0 : kInf, 0.0};
  } else if (b == 0.0 && a == 0.0) {
    return {c > 0.0 ? 0.0 : kNan, 0.0};
  }
  // A negative real base with a non-whole real exponent lands here too and
  // gets the principal complex value.
  CDouble lt = cln(base);
  const double l = lt.re, t = lt.im;
  if (d == 0.0 && t == 0.0) return {std::exp(c * l), 0.0};
  double m = std::exp(c * l - d * t);
  double phi = l * d + c * t;
  if (phi == 0.0) return {m, 0.0};
  return {m * std::cos(phi), m * std::sin(phi)};
}

CDouble casin(CDouble z) {
  if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::asin(z.re), 0.0};
  CDouble lt = asin_log(z.re, z.im);
  return {lt.im, -lt.re};
}

CDouble cacos(CDouble z) {
  if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::acos(z.re), 0.0};
  CDouble lt = asin_log(z.re, z.im);
  return {kHalfPi - lt.im, lt.re};
}

// ---------------------------------------------------------------------------
// Lambert W

Result<double> lambert_w(double x, bool lower) {
  if (std::isnan(x)) return fail("LambertW of NaN");
  // e*x + 1 with e split into high and low parts, so that the distance to
  // the branch point -1/e keeps its digits.
  const double b = 1.4456468917292502e-16 * x + (2.718281828459045 * x + 1.0);
  if (b < 0.0) {
    if (b >= -1.7763568394002505e-15) return -1.0;
    return fail("LambertW below -1/e has no real value");
  }
  if (lower && x >= 0.0) return fail("the lower branch of LambertW is real only for -1/e <= x < 0");
  if (x == 0.0) return 0.0;
  if (x == kInf) return kInf;

  const double p = std::sqrt(2.0 * b);
  const double s = lower ? -p : p;
  double w;
  if (p < 0.001) return branch_series(s);
  if (p < 0.5) {
    w = branch_series(s);
  } else if (lower) {
    double l1 = std::log(-x);
    double l2 = std::log(-l1);
    w = l1 - l2 + l2 / l1;
  } else if (x < 3.0) {
    w = std::log(1.0 + x);
  } else {
    double l1 = std::log(x);
    double l2 = std::log(l1);
    w = l1 - l2 + l2 / l1;
  }

  // Halley's iteration on w e^w - x.
  for (int i = 0; i < 64; ++i) {
    double t = std::exp(w);
    double f = w * t - x;
    double den = t * (w + 1.0) - (w + 2.0) * f / (2.0 * (w + 1.0));
    if (den == 0.0 || !std::isfinite(den)) break;
    double step = f / den;
    w -= step;
    if ((std::fabs(w) + 1.0) * 8.881784197001252e-16 >= std::fabs(step)) return w;
  }
  if (std::isfinite(w) && std::fabs(w * std::exp(w) - x) <= std::max(std::fabs(x), 1e-300) * 1e-13) {
    return w;
  }
  return fail("LambertW did not converge");
}

// ---------------------------------------------------------------------------
// Plain evaluation

Result<CDouble> eval_complex(const ModelExpr& e, const Bindings& bindings) {
  using E = ModelExpr;
  if (const E::Const* c = e.as<E::Const>()) return CDouble{c->x, 0.0};
  if (const E::Ratio* r = e.as<E::Ratio>()) return CDouble{r->p / r->q, 0.0};
  if (const E::Complex* c = e.as<E::Complex>()) return CDouble{c->re, c->im};
  if (const E::Symbol* s = e.as<E::Symbol>()) {
    auto it = bindings.find(s->name);
    if (it == bindings.end()) return fail("no value for {}", s->name);
    return CDouble{it->second, 0.0};
  }
  if (const E::Add* a = e.as<E::Add>()) {
    CDouble sum;
    for (const ModelExpr& t : a->terms) {
      Result<CDouble> v = eval_complex(t, bindings);
      if (!v.ok()) return v;
      sum.re += v.value().re;
      sum.im += v.value().im;
    }
    return sum;
  }
  if (const E::Mul* m = e.as<E::Mul>()) {
    CDouble prod{1.0, 0.0};
    for (const ModelExpr& f : m->factors) {
      Result<CDouble> v = eval_complex(f, bindings);
      if (!v.ok()) return v;
      prod = cmul(prod, v.value());
    }
    return prod;
  }
  if (const E::Pow* p = e.as<E::Pow>()) {
    if (!p->base || !p->exponent) return fail("bad power");
    // A cube root of a non-negative real is taken with cbrt: exact for
    // perfect cubes, where pow(x, 1/3) is not.
    if (const E::Ratio* r = p->exponent->as<E::Ratio>();
        r && r->q == 3.0 && (r->p == 1.0 || r->p == -1.0)) {
      Result<CDouble> base = eval_complex(*p->base, bindings);
      if (!base.ok()) return base;
      CDouble b = base.value();
      if (b.im == 0.0 && b.re >= 0.0) {
        double root = std::cbrt(b.re);
        return CDouble{r->p == 1.0 ? root : 1.0 / root, 0.0};
      }
      return cpow(b, {r->p / 3.0, 0.0});
    }
    Result<CDouble> base = eval_complex(*p->base, bindings);
    if (!base.ok()) return base;
    Result<CDouble> ex = eval_complex(*p->exponent, bindings);
    if (!ex.ok()) return ex;
    return cpow(base.value(), ex.value());
  }
  return eval_func(*e.as<E::Func>(), bindings);
}

}  // namespace expr
