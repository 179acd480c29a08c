// solve and its procedure path. The order of the checks is part of the
// answer: an unknown or unreadable input is reported before a missing one,
// and from the si list on every refusal carries the inputs read so far and
// the primary output. How each input is read is coerce.h's.
#include "engine/solve.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/coerce.h"
#include "engine/formula.h"
#include "model/expr.h"
#include "model/expr_bounds.h"
#include "model/record.h"

namespace engine {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// "v (speed), a (deceleration)": what an unknown input name is told.
std::string takes_list(const model::Procedure& p) {
  std::string out;
  for (const model::InputSpec& in : p.inputs) {
    if (!out.empty()) out += ", ";
    out += in.symbol;
    out += " (";
    out += in.meaning;
    out += ')';
  }
  return out;
}

// "d (braking distance (m)), t (braking time (s))": what an unknown target
// is told.
std::string gives_list(const model::Procedure& p) {
  std::string out;
  for (const model::OutputSpec& o : p.outputs) {
    if (!out.empty()) out += ", ";
    out += o.symbol;
    out += " (";
    out += o.meaning;
    out += ')';
  }
  return out;
}

// The refusal of a target that is none of the procedure's results, which
// would otherwise be passed over in silence.
bool known_target(Solution& out, const model::Procedure& p, std::string_view key,
                  std::optional<std::string_view> target) {
  if (!target || p.find_output(*target) != nullptr) return true;
  out = Solution::failure(Outcome::InvalidInput, "the target '" + echoed(*target) + "' is not a result of " +
                                                     std::string(key) + ". It gives: " + gives_list(p) + ".");
  return false;
}

// The real part of a value that is real to 1e-12 of its size, else NaN.
double real_value(const expr::Result<expr::CDouble>& r) {
  if (!r.ok()) return kNaN;
  const expr::CDouble z = r.value();
  if (std::fabs(z.im) <= 1e-12 * std::max(std::fabs(z.re), 1.0)) return z.re;
  return kNaN;
}

bool condition_holds(const model::ProcedureCondition& c, const Quantities& quantities) {
  const double v = real_value(expr::eval_complex(c.diff, quantities));
  if (std::isnan(v)) return false;
  if (c.op == ">") return v > 0;
  if (c.op == "<") return v < 0;
  if (c.op == ">=") return v >= 0;
  if (c.op == "<=") return v <= 0;
  if (c.op == "!=") return std::fabs(v) > 1e-12;
  return false;
}

// Zero or subnormal: the exponent bits are all zero.
bool below_normal_range(double x) { return std::fpclassify(x) == FP_ZERO || std::fpclassify(x) == FP_SUBNORMAL; }

// What a message calls an output: its meaning without the unit note the
// data gives it ("braking distance (m)" is "braking distance"), or its kind
// in words when it has no meaning.
std::string output_label(const model::OutputSpec& o, const std::string& unit) {
  if (o.meaning.empty()) return kind_words(o.kind);
  if (!unit.empty()) {
    const size_t note = o.meaning.find(" (" + unit + ")");
    if (note != std::string::npos && note > 0) return o.meaning.substr(0, note);
  }
  return o.meaning;
}

// OUT_OF_SCOPE for an output beyond the range of a double, in the words of
// the formula path when its order of magnitude is known (`above` the range
// or below it); else (an overflow) saying only what is known for certain.
Solution out_of_range(const model::Model& model, const model::Procedure& p, const SiList& si,
                      const model::OutputSpec& o, bool above, std::optional<double> magnitude) {
  const std::string unit(kind_unit(kind_of(model, o)));
  const std::string label = output_label(o, unit);
  std::string text = p.name + ": ";
  if (magnitude) {
    text += magnitude_sentence(label, o.symbol, *magnitude, unit);
  } else {
    // An intermediate step left the range; the output itself may well lie
    // within it, so no size is claimed for it.
    text += "with these inputs, " + label + " (" + o.symbol + ") cannot be computed: a step of its computation " +
            (above ? "comes out larger than the largest number this program can represent (about 1e308)."
                   : "comes out smaller than the smallest number this program can represent (about 1e-308).");
  }
  Solution s = Solution::failure(Outcome::OutOfScope, std::move(text));
  s.si = si;
  s.solved_for = p.primary;
  return s;
}

// The refusal of a native result with an output that an overflow inside the
// procedure (`overflowed`, from the floating-point flags) left without its
// value: an infinite or NaN number, or a zero, which may be a division by
// an infinite step. An output that underflowed to zero or below the normal
// range stands: it is effectively zero, and a sum whose tiny terms vanish is
// still right. Nothing when an input was not finite.
std::optional<Solution> native_out_of_range(const model::Model& model, const model::Procedure& p, const SiList& si,
                                            const std::vector<ValueRow>& rows,
                                            const std::vector<std::string>& not_finite, bool overflowed) {
  if (!overflowed) return std::nullopt;
  for (const auto& [symbol, x] : si) {
    if (!std::isfinite(x)) return std::nullopt;
  }
  for (const ValueRow& row : rows) {
    const model::OutputSpec* spec = p.find_output(row.symbol);
    if (spec == nullptr) continue;
    const bool lost = std::find(not_finite.begin(), not_finite.end(), row.symbol) != not_finite.end();
    const std::optional<double> x = row.value.is_number() ? row.value.to_double() : std::nullopt;
    if (lost || (x && *x == 0.0)) return out_of_range(model, p, si, *spec, true, std::nullopt);
  }
  return std::nullopt;
}

// The refusal of a procedure that failed on a step beyond the double range
// (an overflow, or an underflow to zero that a division then met) with
// finite inputs: the inputs are out of the range the program can compute
// with, not a defect. Nothing when no such step was flagged.
std::optional<Solution> native_failed_out_of_range(const model::Model& model, const model::Procedure& p,
                                                   const SiList& si, bool overflowed, bool underflowed) {
  if (!overflowed && !underflowed) return std::nullopt;
  for (const auto& [symbol, x] : si) {
    if (!std::isfinite(x)) return std::nullopt;
  }
  const model::OutputSpec* primary = p.find_output(p.primary);
  if (primary == nullptr) return std::nullopt;
  return out_of_range(model, p, si, *primary, overflowed, std::nullopt);
}

// What the inputs left after step 2 of the path: the numbers in SI, in the
// order first given (a number given again keeps its place and takes the new
// value), the texts, and what the procedure receives. A request has a
// handful of numbers: a list searched from the front costs less than a map.
struct ReadInputs {
  SiList si;
  TextInputs texts;
  model::ProcedureInputs procedure_inputs;
  // Inputs given whose (first) declaration is required, each counted once.
  size_t required_given = 0;

  double* number(std::string_view symbol) {
    for (auto& [name, x] : si) {
      if (name == symbol) return &x;
    }
    return nullptr;
  }
  const double* number(std::string_view symbol) const { return const_cast<ReadInputs*>(this)->number(symbol); }
  // The numbers as the expression evaluator takes them.
  Quantities quantities() const { return Quantities(si.begin(), si.end()); }
};

// Reads one named input into `read`; a refusal is written to `out` and ends
// the path (false).
bool read_input(Solution& out, const model::Model& model, const model::Procedure& p, std::string_view key,
                const std::string& name, const EngineValue& value, ReadInputs& read) {
  const model::InputSpec* spec = p.find_input(name);
  if (spec == nullptr) {
    out = Solution::failure(Outcome::InvalidInput, "'" + echoed(name) + "' is not an input of " + std::string(key) +
                                                       ". It takes: " + takes_list(p) + ".");
    return false;
  }
  const std::string& type = spec->type;
  const bool number = type.empty() || type == "number";
  // Model data without a compiled procedure has no use for typed inputs
  // beyond a choice.
  if (!number && type != "choice" && !p.native) {
    out = Solution::failure(Outcome::InvalidInput,
                            name + ": " + std::string(article(type)) + " " + type + " input is not supported by this build.");
    return false;
  }
  auto refuse = [&](const coerce::CoerceError& err) {
    out = Solution::failure(Outcome::InvalidInput,
                            err.is_wrong_shape() ? name + ": expected " + std::string(article(type)) + " " + type + ", got " +
                                                       input_text(value) + "."
                                                 : err.message + ".");
    return false;
  };
  if (number) {
    // Read as a plain double: most inputs are numbers, and the general
    // InputValue costs more to make than the number itself.
    const coerce::Result<double> si = coerce::read_number_input(model, *spec, value);
    if (!si.ok()) return refuse(si.error());
    if (double* slot = read.number(name)) {
      *slot = si.value();
    } else {
      read.si.emplace_back(name, si.value());
    }
    const bool added = read.procedure_inputs.insert_or_assign(name, model::InputValue(si.value())).second;
    if (added && spec->required) ++read.required_given;
    return true;
  }
  coerce::Result<model::InputValue> given = coerce::read_input(model, *spec, value);
  if (!given.ok()) return refuse(given.error());
  if (const std::string* text = std::get_if<std::string>(&given.value())) read.texts[name] = *text;
  const bool added = read.procedure_inputs.insert_or_assign(name, std::move(given.value())).second;
  if (added && spec->required) ++read.required_given;
  return true;
}

std::string needs_input_message(const model::Procedure& p, const ReadInputs& read) {
  // As many required inputs given as the procedure declares: none missing,
  // without looking each one up.
  size_t required = 0;
  for (const model::InputSpec& in : p.inputs) required += in.required ? 1 : 0;
  if (read.required_given == required) return std::string();
  const model::ProcedureInputs& given = read.procedure_inputs;
  std::string symbols;
  std::string meanings;
  for (const model::InputSpec& in : p.inputs) {
    if (!in.required || given.count(in.symbol) != 0) continue;
    if (!symbols.empty()) {
      symbols += ", ";
      meanings += "; ";
    }
    symbols += in.symbol;
    meanings += in.meaning;
  }
  if (symbols.empty()) return std::string();
  return p.key + " needs " + symbols + " (" + meanings + "). Example: " + p.structured_example + ".";
}

// The rows of a procedure that is not native, from its output expressions;
// false with `out` filled when one cannot be given.
bool evaluate_outputs(Solution& out, const model::Model& model, const model::Procedure& p, const SiList& si,
                      const Quantities& quantities, std::vector<ValueRow>& rows) {
  for (const model::OutputSpec& o : p.outputs) {
    if (!o.expr) {
      out = Solution::internal_error();
      return false;
    }
    expr::Result<expr::CDouble> r = expr::eval_complex(*o.expr, quantities);
    if (r.ok() && (!std::isfinite(r.value().re) || !std::isfinite(r.value().im))) {
      std::optional<double> magnitude = expr::log10_magnitude(*o.expr, quantities);
      if (magnitude && std::isfinite(*magnitude) && *magnitude > 307.0) {
        out = out_of_range(model, p, si, o, true, magnitude);
        return false;
      }
    }
    if (!r.ok() || !std::isfinite(r.value().re) || !std::isfinite(r.value().im)) {
      out = Solution::internal_error();
      return false;
    }
    const expr::CDouble z = r.value();
    if (std::fabs(z.im) > 1e-12 * std::max(std::fabs(z.re), 1.0)) {
      out = Solution::invalid(p, si, o.symbol + " has no real value for these inputs");
      return false;
    }
    if (below_normal_range(z.re)) {
      std::optional<double> magnitude = expr::log10_magnitude(*o.expr, quantities);
      if (magnitude && std::isfinite(*magnitude) && *magnitude < -307.0) {
        out = out_of_range(model, p, si, o, false, magnitude);
        return false;
      }
    }
    rows.push_back(ValueRow{o.symbol, json::Value::number(z.re + 0.0), std::string(kind_unit(kind_of(model, o)))});
  }
  return true;
}

// The largest relative residual of the procedure's equations at the
// computed outputs; infinity when a side cannot be evaluated.
double equation_check(const model::Procedure& p, const Quantities& quantities, const std::vector<ValueRow>& rows) {
  if (p.equations.empty()) return 0.0;
  Quantities at = quantities;
  for (const ValueRow& row : rows) {
    std::optional<double> d = row.value.to_double();
    at.insert_or_assign(row.symbol, d && std::isfinite(*d) ? *d : kNaN);
  }
  double check = 0.0;
  for (const model::ProcedureEquation& eq : p.equations) {
    expr::Result<expr::CDouble> l = expr::eval_complex(eq.lhs, at);
    expr::Result<expr::CDouble> r = expr::eval_complex(eq.rhs, at);
    if (!l.ok() || !r.ok()) return std::numeric_limits<double>::infinity();
    const expr::CDouble a = l.value();
    const expr::CDouble b = r.value();
    const double diff = expr::modulus(expr::CDouble{a.re - b.re, a.im - b.im});
    const double residual = diff / std::max(expr::modulus(a) + expr::modulus(b), 1.0);
    // A NaN residual leaves the check as it is.
    if (residual > check) check = residual;
  }
  return check;
}

Solution unknown_capability(std::string_view key) {
  return Solution::failure(Outcome::InvalidInput, "unknown capability '" + echoed(key) + "'");
}

// The procedure path for the procedure `p` the key named.
void solve_with(Solution& out, const model::Model& model, const model::Procedure* p, std::string_view key,
                const NamedInputs& inputs) {
  // `out` may bring the room of an earlier solution's lists (emptied here,
  // in case it brings more): the lists are read into it.
  ReadInputs read;
  read.si = std::move(out.si);
  read.si.clear();
  read.si.reserve(inputs.size());
  read.procedure_inputs.reserve(inputs.size());
  for (const auto& [name, value] : inputs) {
    if (!read_input(out, model, *p, key, name, value, read)) return;
  }

  std::string missing = needs_input_message(*p, read);
  if (!missing.empty()) {
    out = Solution::failure(Outcome::NeedsInput, std::move(missing));
    return;
  }

  const SiList& si = read.si;

  for (const model::InputSpec& in : p->inputs) {
    if (in.kind != "integer") continue;
    const double* q = read.number(in.symbol);
    if (q == nullptr) continue;
    // NaN is not whole: it does not equal its floor.
    if (!(*q == std::floor(*q))) {
      out = Solution::invalid(*p, si, in.symbol + " must be a whole number");
      return;
    }
  }

  // Built only for a procedure with conditions or output expressions.
  std::optional<Quantities> quantities;
  auto bindings = [&]() -> const Quantities& {
    if (!quantities) quantities = read.quantities();
    return *quantities;
  };
  for (const model::ProcedureCondition& c : p->conditions) {
    if (!condition_holds(c, bindings())) {
      out = Solution::invalid(*p, si, "the condition " + c.text + " does not hold for these inputs");
      return;
    }
  }

  std::vector<ValueRow> rows = std::move(out.values);
  rows.clear();
  double check = 0.0;
  if (p->native) {
    if (!model.native) {
      out = Solution::internal_error();
      return;
    }
    // The flag tells an overflow inside the procedure from an infinity or a
    // zero it means to give.
    std::feclearexcept(FE_OVERFLOW | FE_UNDERFLOW);
    model::NativeOutcome outcome = model.native(key, read.procedure_inputs);
    const bool overflowed = std::fetestexcept(FE_OVERFLOW) != 0;
    const bool underflowed = std::fetestexcept(FE_UNDERFLOW) != 0;
    if (const model::NativeOutcome::Invalid* invalid = outcome.invalid()) {
      out = Solution::invalid(*p, si, invalid->message);
      return;
    }
    model::NativeOutcome::Outputs* outputs = std::get_if<model::NativeOutcome::Outputs>(&outcome.result);
    if (outputs == nullptr) {
      std::optional<Solution> refused = native_failed_out_of_range(model, *p, si, overflowed, underflowed);
      out = refused ? std::move(*refused) : Solution::internal_error();
      return;
    }
    rows.reserve(outputs->outputs.size());
    for (auto& [symbol, json_value] : outputs->outputs) {
      const model::OutputSpec* spec = p->find_output(symbol);
      ValueRow& row = rows.emplace_back();
      row.unit = spec != nullptr ? kind_unit(kind_of(model, *spec)) : "";
      row.symbol = std::move(symbol);
      row.value = std::move(json_value);
    }
    check = outputs->residual;
    if (std::optional<Solution> refused = native_out_of_range(model, *p, si, rows, outputs->not_finite, overflowed)) {
      out = std::move(*refused);
      return;
    }
  } else {
    if (!evaluate_outputs(out, model, *p, si, bindings(), rows)) return;
    check = equation_check(*p, bindings(), rows);
  }
  finish_solved(out, *p, std::move(rows), check, std::move(read.si), read.texts, model);
}

}  // namespace

void solve_procedure(Solution& out, const model::Model& model, std::string_view key, const NamedInputs& inputs,
                     std::optional<std::string_view> target) {
  const model::Procedure* p = model.find_procedure(key);
  if (p == nullptr) {
    out = unknown_capability(key);
    return;
  }
  if (!known_target(out, *p, key, target)) return;
  solve_with(out, model, p, key, inputs);
}

Solution solve(const model::Model& model, std::string_view key, const NamedInputs& inputs,
               std::optional<std::string_view> target) {
  return solve(model, key, inputs, target, SolutionRoom());
}

// One Solution, filled where it stands and returned without a move.
Solution solve(const model::Model& model, std::string_view key, const NamedInputs& inputs,
               std::optional<std::string_view> target, SolutionRoom&& room) {
  Solution out;
  out.si = std::move(room.si);
  out.values = std::move(room.values);
  out.inputs = std::move(room.inputs);
  out.si.clear();
  out.values.clear();
  out.inputs.clear();
  if (const model::Procedure* p = model.find_procedure(key)) {
    if (known_target(out, *p, key, target)) solve_with(out, model, p, key, inputs);
    return out;
  }
  const model::Relation* relation = nullptr;
  for (const model::Relation& r : model.relations) {
    if (r.key == key) {
      relation = &r;
      break;
    }
  }
  if (relation != nullptr) {
    solve_formula(out, model, *relation, inputs, target);
  } else {
    out = unknown_capability(key);
  }
  return out;
}

}  // namespace engine
