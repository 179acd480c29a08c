// The root finder of the formula path: the sign domains of quantities, the
// residual checks, and domain_roots, which evaluates every solved form of
// the target, refines each candidate on the residual and chooses among the
// admissible ones or says why there is none. Wording the outcome is
// formula_diagnose.cpp's; the path itself is formula.cpp's.
#include <cmath>
#include <limits>

#include "engine/formula.h"
#include "model/expr_bounds.h"
#include "model/record.h"

namespace engine {

namespace {

// Stands for "no error bound known" wherever an error is expected; domain_roots then keeps the
// value as it is.
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(expr::CDouble z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// What the forms of one target found, across all its forms.
struct Search {
  // Runs parallel to errors: the two are pushed together in accept, and domain_roots pairs them by
  // index.
  std::vector<double> accepted;
  std::vector<double> errors;
  // Candidates outside the target's sign domain, kept only to explain a failure.
  std::vector<double> impossible;
  // Power of ten of a result too large or too small for a double. A later form overwrites an
  // earlier one.
  std::optional<double> magnitude;
  std::optional<std::pair<double, double>> impossible_magnitude;  // (sign, log10)
  bool cancellation = false;
};

// The form's own expression when its magnitude can be trusted, else the
// first variant that can.
const expr::ModelExpr* reliable_expression(const model::RelationForm& form, const expr::Bindings& b) {
  // The order is a preference: the form itself first, then its variants as listed. A null result
  // means no expression can be trusted for a magnitude or a sign.
  if (expr::is_reliable(form.form, b)) return &form.form;
  for (const expr::ModelExpr& v : form.variants) {
    if (expr::is_reliable(v, b)) return &v;
  }
  return nullptr;
}

// A value whose form overflows or underflows in every expression it has.
void magnitude_path(const model::RelationForm& form, const expr::Bindings& b, const std::string& sign, Search& s) {
  const expr::ModelExpr* reliable = reliable_expression(form, b);
  if (reliable == nullptr) {
    if (expr::contains_log1p(form.form)) s.cancellation = true;
    return;
  }
  const std::optional<double> m = expr::log10_magnitude(*reliable, b);
  // Written as a negated comparison so that a NaN is turned away too. The largest double is about
  // 1.8e308, so an estimate of 408.3 passes and one of 12 does not explain the overflow.
  if (!m || !(*m > 307.0)) return;
  const std::optional<double> sg = expr::sign_of(*reliable, b);
  if (!sg) {
    // The size is known but the sign is not, so it cannot be told whether the value would be
    // admissible.
    s.cancellation = true;
  } else if ((sign == "nonnegative" && *sg < 0) || (sign == "positive" && !(*sg > 0))) {
    s.impossible_magnitude = std::make_pair(*sg, *m);
  } else {
    s.magnitude = *m;
  }
}

// Newton's method on the residual from g: (refined value, error bound).
std::pair<double, double> refine(const model::Relation& relation, const std::string& target,
                                 const expr::Bindings& b, double g) {
  // Without a residual at the start there is nothing to improve: the value comes back unchanged
  // with no known error.
  std::optional<std::pair<double, double>> at = residual_at(relation.residual_terms, b, target, g);
  if (!at) return {g, kInf};
  double m = g;
  double R = at->first;
  double Re = at->second;
  double f = kInf;
  for (int step = 0; step < 6; ++step) {
    // Step of the central difference, relative to the value: 2e-7 at m = 2. The floor keeps it
    // above zero when m is zero.
    const double h = std::max(std::fabs(m), 1e-300) * 1e-7;
    const auto up = residual_at(relation.residual_terms, b, target, m + h);
    const auto down = residual_at(relation.residual_terms, b, target, m - h);
    if (!up || !down) return {g, kInf};
    f = (up->first - down->first) / (2 * h);
    // Stops once the residual is within twice its own error bound, where a further step would
    // follow rounding noise. The slope is computed before this test because the error below needs
    // it even when R is already zero.
    if (R == 0 || 2 * Re >= std::fabs(R) || f == 0 || !std::isfinite(f)) break;
    const double n = m - R / f;
    // A step over 0.1 percent (0.002 at m = 2) is refused: refinement polishes this root and must
    // not wander to another.
    if (!std::isfinite(n) || std::fabs(n - m) > 0.001 * std::max(std::fabs(m), 1e-300)) break;
    const auto next = residual_at(relation.residual_terms, b, target, n);
    if (!next) return {g, kInf};
    // A step is kept only if it shrinks the residual, so the result is never worse than the start
    // by that measure.
    if (std::fabs(next->first) >= std::fabs(R)) break;
    m = n;
    R = next->first;
    Re = next->second;
  }
  // Divides what is left of the residual by its slope to get an error in the target: 2e-12 left at
  // slope 4 gives 5e-13. A zero or non-finite slope gives no bound.
  const double error = std::isfinite(f) && f != 0 ? (Re + std::fabs(R)) / std::fabs(f) : kInf;
  return {m, error};
}

// Gate between a candidate and Search: the sign domain first, then the residual, then duplicates.
// A candidate that fails the residual leaves no trace.
void accept(const model::Relation& relation, const std::string& target, const std::string& sign,
            const expr::Bindings& b, const expr::ModelExpr& chosen, double candidate, double refine_error,
            Search& s) {
  if (!in_domain(sign, candidate)) {
    s.impossible.push_back(candidate);
    return;
  }
  expr::Bindings with = b;
  with.insert_or_assign(target, candidate);
  const std::optional<std::pair<double, double>> check = residual_check(relation, with);
  if (!check || !residual_accepted(check->first, check->second)) return;
  for (double a : s.accepted) {
    // Different forms often find the same root. Near 1000 the tolerance is 0.001, so 1000 and
    // 1000.0005 count as one; below 1 it is a fixed 1e-6. The first found stays.
    if (std::fabs(candidate - a) <= std::max(std::fabs(a), 1.0) * 1e-6) return;
  }
  const expr::Result<expr::Estimate> bounded = expr::eval(chosen, b);
  const double own = bounded.ok() ? bounded.value().error : kInf;
  s.accepted.push_back(candidate);
  // Both bounds apply to the same value, so the tighter one is used. The NaN test is needed
  // because std::min would return a NaN first argument.
  s.errors.push_back(std::isnan(refine_error) ? own : std::min(refine_error, own));
}

// Evaluates one solved form in stages: find an expression with a finite value, move to a more
// accurate variant if there is one, explain a zero or subnormal result, then refine and pass the
// candidate to accept. A form that cannot be evaluated adds nothing.
void one_form(const model::Relation& relation, const std::string& target, const std::string& sign,
              const expr::Bindings& b, const model::RelationForm& form, Search& s) {
  const expr::Result<expr::CDouble> own = expr::eval_complex(form.form, b);
  if (!own.ok()) return;
  const expr::ModelExpr* chosen = nullptr;
  expr::CDouble value;
  if (finite(own.value())) {
    chosen = &form.form;
    value = own.value();
  } else if (form.alt) {
    const expr::Result<expr::CDouble> alt = expr::eval_complex(*form.alt, b);
    if (alt.ok() && finite(alt.value())) {
      chosen = &*form.alt;
      value = alt.value();
    }
  }
  if (chosen == nullptr) {
    for (const expr::ModelExpr& v : form.variants) {
      const expr::Result<expr::CDouble> r = expr::eval_complex(v, b);
      if (r.ok() && finite(r.value())) {
        chosen = &v;
        value = r.value();
        break;
      }
    }
  }
  if (chosen == nullptr) {
    magnitude_path(form, b, sign, s);
    return;
  }

  // The variant with the smallest relative error bound.
  for (const expr::ModelExpr& v : form.variants) {
    // Evaluated again on each pass because chosen may have changed in the one before.
    const expr::Result<expr::Estimate> mine = expr::eval(*chosen, b);
    const expr::Result<expr::Estimate> theirs = expr::eval(v, b);
    if (!mine.ok() || !theirs.ok()) continue;
    const double tv = expr::modulus(theirs.value().value);
    if (!finite(theirs.value().value) || tv == 0) continue;
    const double mv = expr::modulus(mine.value().value);
    // A zero value has no relative error, so infinity lets a usable variant replace it. Otherwise
    // 2 with error 0.2 (0.1) loses to 2 with error 0.002 (0.001).
    const double mine_rel = mv == 0 ? kInf : mine.value().error / mv;
    if (mine_rel > theirs.value().error / tv) {
      chosen = &v;
      value = theirs.value().value;
    }
  }

  // Reliability outranks the error bound just compared: an unreliable choice gives way to the
  // first reliable variant with a finite value.
  if (!expr::is_reliable(*chosen, b)) {
    for (const expr::ModelExpr& v : form.variants) {
      if (!expr::is_reliable(v, b)) continue;
      const expr::Result<expr::CDouble> r = expr::eval_complex(v, b);
      if (r.ok() && finite(r.value())) {
        chosen = &v;
        value = r.value();
        break;
      }
    }
  }

  const double x = value.re;
  const double y = value.im;
  // A subnormal has already lost digits, so its size is reported instead of a root: 5e-320 is
  // stored as about -319.3.
  if (y == 0 && finite(value) && std::fpclassify(x) == FP_SUBNORMAL) {
    s.magnitude = std::log10(std::fabs(x));
    return;
  }
  // An exact zero may be a true root, an underflow or a cancellation; the tests below separate
  // these before zero is offered as a candidate.
  if (x == 0 && y == 0) {
    if (!expr::is_reliable(*chosen, b) && expr::contains_log1p(*chosen)) {
      const expr::ModelExpr* reliable = reliable_expression(form, b);
      if (reliable == nullptr) {
        s.cancellation = true;
        return;
      }
      if (sign == "positive") {
        const std::optional<double> m = expr::log10_magnitude(*reliable, b);
        if (m && *m < -307.0) {
          s.magnitude = *m;
        } else {
          s.cancellation = true;
        }
        return;
      }
    }
    if (sign == "positive") {
      const std::optional<double> m = expr::log10_magnitude(*chosen, b);
      // A magnitude below the range of doubles shows that the zero is an underflow, which matters
      // only where zero itself is not allowed.
      if (m && *m < -307.0) {
        s.magnitude = *m;
        return;
      }
    }
  }
  // Drops complex solutions but forgives rounding in the imaginary part: up to 1e-6 at x = 1000,
  // and 1e-9 for x within 1.
  if (std::fabs(y) > std::max(std::fabs(x), 1.0) * 1e-9) return;

  double candidate = x;
  double error = kInf;
  const expr::Result<expr::Estimate> bounded = expr::eval(*chosen, b);
  // When the error bound reaches the value itself, the value cannot be told from zero, so zero is
  // tried and refinement is skipped.
  if (x != 0 && bounded.ok() && bounded.value().error >= std::fabs(x)) {
    candidate = 0.0;
  } else if (x != 0) {
    std::tie(candidate, error) = refine(relation, target, b, x);
  }
  accept(relation, target, sign, b, *chosen, candidate, error, s);
}

}  // namespace

// The comparisons are negated so that a NaN counts as inside the domain. A sign other than these
// two sets no limit.
bool in_domain(std::string_view sign, double value) {
  if (sign == "nonnegative") return !(value < 0);
  if (sign == "positive") return !(value <= 0);
  return true;
}

const model::RelationSymbol* find_symbol(const std::vector<model::RelationSymbol>& symbols, std::string_view name) {
  for (const model::RelationSymbol& s : symbols) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Sums the residual terms with the target set to x, on a copy of the bindings. The second number
// adds up the terms' error bounds. One term that fails, is not finite or has an imaginary part
// voids the whole sum, since Newton's method here works on real numbers.
std::optional<std::pair<double, double>> residual_at(const std::vector<expr::ModelExpr>& terms,
                                                     const expr::Bindings& bindings, const std::string& target,
                                                     double x) {
  expr::Bindings b = bindings;
  b.insert_or_assign(target, x);
  double sum = 0.0;
  double error = 0.0;
  for (const expr::ModelExpr& t : terms) {
    const expr::Result<expr::Estimate> r = expr::eval(t, b);
    if (!r.ok() || !std::isfinite(r.value().value.re) || r.value().value.im != 0) return std::nullopt;
    sum += r.value().value.re;
    error += r.value().error;
  }
  return std::make_pair(sum, error);
}

// Returns the residual and its error relative to the size of the terms, so that one tolerance
// suits any unit: terms 5 and -4.99999999 leave 1e-8 over about 10, or 1e-9. Complex terms are
// allowed, unlike in residual_at.
std::optional<std::pair<double, double>> residual_check(const model::Relation& relation,
                                                        const expr::Bindings& bindings) {
  expr::CDouble sum;
  double moduli = 0.0;
  double errors = 0.0;
  for (const expr::ModelExpr& t : relation.residual_terms) {
    const expr::Result<expr::Estimate> r = expr::eval(t, bindings);
    if (!r.ok() || !finite(r.value().value)) return std::nullopt;
    sum.re += r.value().value.re;
    sum.im += r.value().value.im;
    moduli += expr::modulus(r.value().value);
    errors += r.value().error;
  }
  double bounded = 0.0;
  // These terms only widen the scale; they are not part of the sum.
  for (const expr::ModelExpr& t : relation.residual_bounded) {
    const expr::Result<expr::CDouble> r = expr::eval_complex(t, bindings);
    if (!r.ok() || !finite(r.value())) return std::nullopt;
    bounded += expr::modulus(r.value());
  }
  const double scale = std::isnan(bounded) ? moduli : std::max(moduli, bounded);
  // Avoids dividing zero by zero when all terms vanish, which counts as a perfect fit.
  if (!(scale > 0)) return std::make_pair(0.0, 0.0);
  return std::make_pair(expr::modulus(sum) / scale, errors / scale);
}

// Passes a small residual outright, or a larger one that rounding can explain: r = 3e-8 passes
// with e = 1e-8, since 3e-8 is below 4e-8.
bool residual_accepted(double r, double e) { return r <= 1e-9 || r <= 4 * e; }

// Checks the signs of the bound values, runs one_form over the target's forms with one shared
// Search, then reads the outcome from it. The order of the final tests is the priority: accepted
// roots win over any failure, and an overflow or underflow is reported ahead of impossible roots.
RootOutcome domain_roots(const model::Relation& relation, const std::string& target, const expr::Bindings& bindings) {
  for (const model::RelationSymbol& s : relation.symbols) {
    auto it = bindings.find(s.name);
    if (it != bindings.end() && !in_domain(s.sign, it->second)) {
      return RootOutcome{RootOutcome::InputOutOfDomain{it->second, s.name}};
    }
  }
  const model::RelationSymbol* symbol = find_symbol(relation.symbols, target);
  const std::string sign = symbol != nullptr ? symbol->sign : std::string("any");

  auto forms = relation.forms.find(target);
  if (forms == relation.forms.end() || forms->second.empty()) return RootOutcome{RootOutcome::NoRealValue{target}};
  Search s;
  for (const model::RelationForm& form : forms->second) one_form(relation, target, sign, bindings, form, s);

  if (s.accepted.size() == 1) {
    const double g = s.accepted[0];
    const double e = s.errors[0];
    // A root smaller than its error, such as 1e-20 with error 1e-16, cannot be told from zero: it
    // becomes zero, or impossible if the target must be positive. An infinite error means the
    // bound is unknown, so the root stands.
    if (e < std::fabs(g) || !std::isfinite(e)) return RootOutcome{RootOutcome::Root{g, e}};
    if (sign == "positive") return RootOutcome{RootOutcome::ImpossibleRoots{target, {0.0}}};
    return RootOutcome{RootOutcome::Root{0.0, e}};
  }
  if (s.accepted.size() > 1) return RootOutcome{RootOutcome::SeveralRoots{target, s.accepted}};
  if (s.magnitude) return RootOutcome{RootOutcome::Magnitude{*s.magnitude, target}};
  if (s.impossible_magnitude) {
    return RootOutcome{
        RootOutcome::ImpossibleMagnitude{s.impossible_magnitude->first, s.impossible_magnitude->second, target}};
  }
  if (s.cancellation) return RootOutcome{RootOutcome::Cancellation{target}};
  if (!s.impossible.empty()) return RootOutcome{RootOutcome::ImpossibleRoots{target, s.impossible}};
  return RootOutcome{RootOutcome::NoRealValue{target}};
}

// Keeps one entry per name, in order; NaN marks a name that has no value.
SiList given_values(const std::vector<std::string>& names, const expr::Bindings& bindings) {
  SiList out;
  out.reserve(names.size());
  for (const std::string& n : names) {
    auto it = bindings.find(n);
    out.emplace_back(n, it != bindings.end() ? it->second : std::numeric_limits<double>::quiet_NaN());
  }
  return out;
}

// Without a target the whole list comes back.
std::vector<std::string> other_symbols(const std::vector<std::string>& names,
                                       const std::optional<std::string>& target) {
  std::vector<std::string> out;
  for (const std::string& n : names) {
    if (!target || n != *target) out.push_back(n);
  }
  return out;
}

// Gives one row per name, in order, even when nothing is known of it: the unit and text are then
// empty and the value is NaN.
std::vector<InputRow> value_rows(const std::vector<std::string>& names, const model::Relation& relation,
                                 const model::Model& model, const expr::Bindings& bindings, const GivenTexts& given) {
  std::vector<InputRow> out;
  for (const std::string& n : names) {
    const model::RelationSymbol* s = find_symbol(relation.symbols, n);
    auto value = bindings.find(n);
    auto text = given.find(n);
    out.push_back(InputRow{n, s != nullptr ? kind_unit_text(model, s->kind) : std::string(),
                           value != bindings.end() ? value->second : std::numeric_limits<double>::quiet_NaN(),
                           text != given.end() ? text->second : std::string()});
  }
  return out;
}

}  // namespace engine
