// solve and its procedure path, with the readers of number inputs. The order
// of the checks is part of the answer: an unknown or unreadable input is
// reported before a missing one, and from the si list on every refusal
// carries the inputs read so far and the primary output.
#include "solver/engine_solve.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "solver/coerce.h"
#include "model/model.h"
#include "model/expr.h"
#include "num/num_text.h"
#include "model/expr_bounds.h"
#include "runtime/py_unicode.h"

namespace engine {

namespace {

// Computes a capability by running its procedure. solve_procedure reads the named inputs one by
// one into a ReadInputs, then looks for missing ones, tests whole numbers and conditions, and only
// then computes outputs. The SI numbers feed the conditions and output expressions, while a native
// procedure receives the typed inputs. The bool helpers share one rule: false means `out` already
// holds the refusal, so the caller must return without changing it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string_view trim(std::string_view s) { return py::trim_space(s); }

// Works by code point and copies the bytes of each kept one unchanged, so a multi-byte space goes
// as a whole: "1 / 4" becomes "1/4".
std::string without_white_space(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    // utf8_decode moves i past the code point, which is also what ends the loop; start remembers
    // where its bytes began.
    if (!py::is_space(py::utf8_decode(s, i))) out.append(s.substr(start, i - start));
  }
  return out;
}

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

// The real part of a value that is real to 1e-12 of its size, else NaN.
double real_value(const expr::Result<expr::CDouble>& r) {
  if (!r.ok()) return kNaN;
  const expr::CDouble z = r.value();
  // The tolerance is relative above size 1 and absolute below it: at re = 1000 an imaginary part
  // up to 1e-9 is ignored, at re = 0.001 one up to 1e-12. A NaN in either part fails the
  // comparison and gives NaN.
  if (std::fabs(z.im) <= 1e-12 * std::max(std::fabs(z.re), 1.0)) return z.re;
  return kNaN;
}

// Compares the single expression `diff` with zero. A value that cannot be evaluated or is not real
// counts as not holding, and so does an operator not listed here, so doubt refuses the inputs.
bool condition_holds(const model::ProcedureCondition& c, const Quantities& quantities) {
  const double v = real_value(expr::eval_complex(c.diff, quantities));
  if (std::isnan(v)) return false;
  if (c.op == ">") return v > 0;
  if (c.op == "<") return v < 0;
  if (c.op == ">=") return v >= 0;
  if (c.op == "<=") return v <= 0;
  // Only this test has a margin, because rounding rarely leaves an exact zero: a difference of
  // 1e-13 still counts as equal.
  if (c.op == "!=") return std::fabs(v) > 1e-12;
  return false;
}

// Zero or subnormal: the exponent bits are all zero.
bool below_normal_range(double x) { return std::fpclassify(x) == FP_ZERO || std::fpclassify(x) == FP_SUBNORMAL; }

// What the inputs left after step 2 of the path: the numbers in SI, in the
// order first given, the texts, and what the procedure receives.
struct ReadInputs {
  Quantities quantities;
  // Holds each name once, at the place of its first reading; it sets the order of the si list.
  std::vector<std::string> numeric_order;
  TextInputs texts;
  // Takes numbers as well as coerced values, so it is the full record of what was given.
  model::ProcedureInputs procedure_inputs;
};

// Reads one named input into `read`; a refusal is written to `out` and ends
// the path (false).
bool read_input(Solution& out, const model::Model& model, const model::Procedure& p, std::string_view key,
                const std::string& name, const EngineValue& value, ReadInputs& read) {
  const model::InputSpec* spec = p.find_input(name);
  if (spec == nullptr) {
    out = Solution::failure(Outcome::InvalidInput, "'" + name + "' is not an input of " + std::string(key) +
                                                       ". It takes: " + takes_list(p) + ".");
    return false;
  }

  const std::string& type = spec->type;
  if (!type.empty() && type != "number") {
    // A procedure that is not native works from `quantities`, which coerced values never enter, so
    // beyond numbers it accepts only a choice.
    if (type != "choice" && !p.native) {
      out = Solution::failure(Outcome::InvalidInput, name + ": a " + type + " input is not supported by this build.");
      return false;
    }
    coerce::Result<model::InputValue> coerced = coerce::coerce_input(*spec, value);
    if (!coerced.ok()) {
      // A wrong shape is worded here, with the input's own text; any other error brings its
      // message and only gains the full stop.
      const coerce::CoerceError& err = coerced.error();
      out = Solution::failure(Outcome::InvalidInput,
                              err.is_wrong_shape()
                                  ? name + ": expected a " + type + ", got " + input_text(value) + "."
                                  : err.message + ".");
      return false;
    }
    // The text must be copied before the next statement moves the value away.
    if (const std::string* text = std::get_if<std::string>(&coerced.value())) read.texts[name] = *text;
    read.procedure_inputs.insert_or_assign(name, std::move(coerced.value()));
    return true;
  }

  double si = 0.0;
  const model::Kind* kind = nullptr;
  // kind stays null for "number" and for a kind the model does not list; both are then read as a
  // bare number, without a unit.
  if (spec->kind != "number" && !model.kinds.empty()) {
    auto it = model.kinds.find(spec->kind);
    if (it != model.kinds.end()) kind = &it->second;
  }
  if (kind != nullptr) {
    // A value without a unit takes the kind's own, and so passes through the same parsing and
    // scaling as one that names it.
    std::optional<Quantity> q = read_quantity(value, kind->unit);
    if (!q) {
      out = unreadable_input(value, *kind, name);
      return false;
    }
    units::UnitResult unit = units::parse_unit(q->unit);
    if (!unit.ok()) {
      out = unreadable_input(value, *kind, name);
      return false;
    }
    // Dimensions are compared, not unit names, so a speed declared in m/s may be given in km/h.
    if (unit.unit().dim != kind->dim) {
      out = Solution::failure(Outcome::InvalidInput, name + " is a " + kind_words(kind->name) +
                                                         ": its unit must be like " + kind->unit + ", not '" +
                                                         q->unit + "'.");
      return false;
    }
    si = q->number * unit.unit().scale;
    // The offset belongs to a point on a scale, not to a difference. With scale 1 and offset
    // 273.15, a reading of 25 becomes 298.15, while a difference of 25 stays 25.
    if (!kind->difference) si += unit.unit().offset;
  } else {
    std::optional<double> bare = read_bare_number(value);
    if (!bare) {
      out = Solution::failure(Outcome::InvalidInput, name + "=" + input_text(value) + " is not a number.");
      return false;
    }
    si = *bare;
  }
  // If a name comes twice, the later value wins but the first place is kept: v=1, a=2, v=3 gives
  // the order v, a with v at 3.
  auto [slot, fresh] = read.quantities.try_emplace(name, si);
  if (fresh) {
    read.numeric_order.push_back(name);
  } else {
    slot->second = si;
  }
  read.procedure_inputs.insert_or_assign(name, model::InputValue(si));
  return true;
}

// Collects every missing required input, in declared order, into one message such as "needs v, a
// (speed; deceleration)". An empty string means nothing is missing and the path may go on.
std::string needs_input_message(const model::Procedure& p, const model::ProcedureInputs& given) {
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
    // No input could cure a missing expression, so this is an internal error and not a refusal of
    // the inputs.
    if (!o.expr) {
      out = Solution::internal_error();
      return false;
    }
    expr::Result<expr::CDouble> r = expr::eval_complex(*o.expr, quantities);
    // Must come before the test of the imaginary part: a NaN there would make that comparison
    // false and pass as real.
    if (!r.ok() || !std::isfinite(r.value().re) || !std::isfinite(r.value().im)) {
      out = Solution::internal_error();
      return false;
    }
    const expr::CDouble z = r.value();
    // Same tolerance as real_value, but here a complex result is told apart from a failed
    // evaluation and put down to the inputs.
    if (std::fabs(z.im) > 1e-12 * std::max(std::fabs(z.re), 1.0)) {
      out = Solution::invalid(p, si, o.symbol + " has no real value for these inputs");
      return false;
    }
    // A zero or subnormal may be exact or the remains of an underflow. The logarithm of the
    // magnitude decides: without a finite one below -307, the value is kept as it is.
    if (below_normal_range(z.re)) {
      std::optional<double> magnitude = expr::log10_magnitude(*o.expr, quantities);
      if (magnitude && std::isfinite(*magnitude) && *magnitude < -307.0) {
        // floor, not truncation, gives the power of ten: a logarithm of -320.4 is about 4e-321 and
        // is reported as 1e-321.
        const auto exponent = static_cast<long long>(std::floor(*magnitude));
        // The reason goes without its full stop: Solution::invalid ends
        // the sentence.
        out = Solution::invalid(p, si,
                                "with these inputs, " + o.symbol + " comes out at about 1e" +
                                    std::to_string(exponent) +
                                    ", smaller than the smallest number this program can represent (about "
                                    "1e-308): it is effectively zero");
        return false;
      }
    }
    // Adding 0.0 turns a negative zero into plain zero and changes no other value.
    rows.push_back(ValueRow{o.symbol, json::Value::number(z.re + 0.0), kind_unit(model, o.kind)});
  }
  return true;
}

// The largest relative residual of the procedure's equations at the
// computed outputs; infinity when a side cannot be evaluated.
double equation_check(const model::Procedure& p, const Quantities& quantities, const std::vector<ValueRow>& rows) {
  if (p.equations.empty()) return 0.0;
  // Works on a copy, since the outputs are added to it and solve_procedure still hands the inputs
  // alone to finish_solved.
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
    // The floor of 1 avoids dividing by zero and makes the residual absolute for small sides: 100
    // against 101 gives 1/201, 0.1 against 0.2 gives 0.1.
    const double residual = diff / std::max(expr::modulus(a) + expr::modulus(b), 1.0);
    // A NaN residual leaves the check as it is.
    if (residual > check) check = residual;
  }
  return check;
}

}  // namespace

std::optional<Quantity> read_quantity(const EngineValue& value, std::string_view default_unit) {
  switch (engine_tag(value)) {
    // Beyond 2^53 in size, an integer may be rounded by this conversion.
    case EngineTag::Int: return Quantity{static_cast<double>(std::get<int64_t>(value)), std::string(default_unit)};
    case EngineTag::Float: return Quantity{std::get<double>(value), std::string(default_unit)};
    case EngineTag::Json: return std::nullopt;
    case EngineTag::Text: break;
  }
  std::string_view s = std::get<std::string>(value);
  size_t i = 0;
  // i moves on only once a code point proves to be a space, so the text kept starts exactly at the
  // first other character, where decimal_prefix needs the number.
  while (i < s.size()) {
    size_t next = i;
    if (!py::is_space(py::utf8_decode(s, next))) break;
    i = next;
  }
  s.remove_prefix(i);
  const size_t len = num::decimal_prefix(s);
  if (len == 0) return std::nullopt;
  std::optional<double> number = num::read_decimal(s.substr(0, len));
  if (!number) return std::nullopt;
  std::string_view unit = trim(s.substr(len));
  // The unit is only split off here, not checked; read_input parses it and compares its dimension.
  return Quantity{*number, std::string(unit.empty() ? default_unit : unit)};
}

std::optional<double> read_bare_number(const EngineValue& value) {
  switch (engine_tag(value)) {
    case EngineTag::Int: return static_cast<double>(std::get<int64_t>(value));
    case EngineTag::Float: return std::get<double>(value);
    case EngineTag::Json: {
      const json::Value& j = std::get<json::Value>(value);
      // A bool arrives as JSON because json_to_value leaves it so.
      if (j.is_bool()) return j.as_bool() ? 1.0 : 0.0;
      return std::nullopt;
    }
    case EngineTag::Text: break;
  }
  const std::string text = without_white_space(std::get<std::string>(value));
  // The decimal reader takes no letters, so "inf" and "nan" are refused on
  // either side of a quotient as well as alone.
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return num::read_decimal(text);
  // Only the first slash splits, so "1/2/3" hands "2/3" to the decimal reader as the bottom.
  std::optional<double> top = num::read_decimal(std::string_view(text).substr(0, slash));
  std::optional<double> bottom = num::read_decimal(std::string_view(text).substr(slash + 1));
  // A zero bottom is refused before dividing, which would otherwise give infinity, or NaN for 0/0.
  if (!top || !bottom || *bottom == 0.0) return std::nullopt;
  return *top / *bottom;
}

void solve_procedure(Solution& out, const model::Model& model, std::string_view key, const NamedInputs& inputs,
                     std::optional<std::string_view> /*target*/) {
  const model::Procedure* p = model.find_procedure(key);
  if (p == nullptr) {
    out = Solution::failure(Outcome::InvalidInput, "unknown capability '" + std::string(key) + "'");
    return;
  }

  ReadInputs read;
  for (const auto& [name, value] : inputs) {
    if (!read_input(out, model, *p, key, name, value, read)) return;
  }

  // Checked against procedure_inputs, not quantities, so that a required choice or other coerced
  // input counts as given.
  std::string missing = needs_input_message(*p, read.procedure_inputs);
  if (!missing.empty()) {
    out = Solution::failure(Outcome::NeedsInput, std::move(missing));
    return;
  }

  SiList si;
  si.reserve(read.numeric_order.size());
  // at() finds every symbol, because read_input adds a name to the order only when it has just
  // entered quantities.
  for (const std::string& symbol : read.numeric_order) si.emplace_back(symbol, read.quantities.at(symbol));

  for (const model::InputSpec& in : p->inputs) {
    if (in.kind != "integer") continue;
    auto q = read.quantities.find(in.symbol);
    // An optional whole number that was left out has nothing to check.
    if (q == read.quantities.end()) continue;
    // NaN is not whole: it does not equal its floor.
    if (!(q->second == std::floor(q->second))) {
      out = Solution::invalid(*p, si, in.symbol + " must be a whole number");
      return;
    }
  }

  // The first condition that fails is the one reported, and no output is computed until all of
  // them hold.
  for (const model::ProcedureCondition& c : p->conditions) {
    if (!condition_holds(c, read.quantities)) {
      out = Solution::invalid(*p, si, "the condition " + c.text + " does not hold for these inputs");
      return;
    }
  }

  std::vector<ValueRow> rows;
  double check = 0.0;
  if (p->native) {
    if (!model.native) {
      out = Solution::internal_error();
      return;
    }
    model::NativeOutcome outcome = model.native(key, read.procedure_inputs);
    if (const model::NativeOutcome::Invalid* invalid = outcome.invalid()) {
      out = Solution::invalid(*p, si, invalid->message);
      return;
    }
    // A result that is neither Invalid nor Outputs cannot be blamed on the inputs.
    model::NativeOutcome::Outputs* outputs = std::get_if<model::NativeOutcome::Outputs>(&outcome.result);
    if (outputs == nullptr) {
      out = Solution::internal_error();
      return;
    }
    rows.reserve(outputs->outputs.size());
    for (auto& [symbol, json_value] : outputs->outputs) {
      // The lookup must precede the move of symbol below. An output the procedure does not declare
      // is kept, with an empty unit.
      const model::OutputSpec* spec = p->find_output(symbol);
      std::string unit = spec != nullptr ? kind_unit(model, spec->kind) : std::string();
      rows.push_back(ValueRow{std::move(symbol), std::move(json_value), std::move(unit)});
    }
    // A native procedure reports its own residual, so equation_check is not run for it.
    check = outputs->residual;
  } else {
    if (!evaluate_outputs(out, model, *p, si, read.quantities, rows)) return;
    check = equation_check(*p, read.quantities, rows);
  }
  out = finish_solved(*p, std::move(rows), check, si, read.numeric_order, read.quantities, read.texts, model);
}

Solution solve(const model::Model& model, std::string_view key, const NamedInputs& inputs,
               std::optional<std::string_view> target) {
  Solution out;
  // Procedures are looked up first, so a key that names both a procedure and a relation is
  // answered by the procedure.
  if (model.find_procedure(key) != nullptr) {
    solve_procedure(out, model, key, inputs, target);
    return out;
  }
  for (const model::Relation& r : model.relations) {
    if (r.key == key) {
      // The formula path answers for relation keys; until it is part of
      // this build such a key is the engine's own shortcoming.
      return Solution::internal_error();
    }
  }
  return Solution::failure(Outcome::InvalidInput, "unknown capability '" + std::string(key) + "'");
}

}  // namespace engine
