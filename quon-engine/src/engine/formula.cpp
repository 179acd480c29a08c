// The formula path of solve: reads the inputs of a relation with their
// units, adds the symbols' defaults as assumptions, decides the quantity to
// compute, has the relation solved for it (formula_roots.cpp),
// checks the root and how many of its digits are certain, and words the
// Solution. Also the reading of a user's name for a quantity as a symbol.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/coerce.h"
#include "engine/formula.h"
#include "model/record.h"
#include "num/text.h"
#include "runtime/text.h"
#include "text/unicode.h"
#include "units/units.h"
#include "units/written.h"

namespace engine {

namespace {

// The comma goes in only once `out` holds something, so an empty list gives an empty text and one
// item stands alone.
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) out += ", ";
    out += t;
  }
  return out;
}

// "v (speed, m/s), p (pressure/absolute, Pa)": every symbol of the relation.
std::string quantity_list(const model::Relation& relation, const model::Model& model) {
  std::vector<std::string> texts;
  for (const model::RelationSymbol& s : relation.symbols) {
    texts.push_back(s.name + " (" + kind_words(s.kind) + (s.role != "plain" ? "/" + s.role : std::string()) + ", " +
                    kind_unit_text(model, s.kind) + ")");
  }
  return joined(texts);
}

// The one name among `names`, or nothing when there are none or several.
std::optional<std::string> single(const std::vector<std::string>& names) {
  if (names.size() == 1) return names[0];
  return std::nullopt;
}

// Names come back in the relation's own symbol order, which keeps the lists in messages stable
// however the user ordered the inputs.
std::vector<std::string> symbols_where(const model::Relation& relation,
                                       const std::function<bool(const model::RelationSymbol&)>& keep) {
  std::vector<std::string> out;
  for (const model::RelationSymbol& s : relation.symbols) {
    if (keep(s)) out.push_back(s.name);
  }
  return out;
}

// The state of one call: the known values and what is shown for them.
struct Known {
  // Values in SI units. The three fields move together: each name in `order` has an entry in
  // `bindings` and in `given`, and none of them ever holds the target.
  expr::Bindings bindings;
  GivenTexts given;
  std::vector<std::string> order;
};

// Reads one input; a refusal is written to `out` (false).
bool read_formula_input(Solution& out, const model::Model& model, const model::Relation& relation,
                        const std::string& name, const EngineValue& value, Known& known) {
  const std::optional<std::string> symbol = resolve_symbol(relation, model, name);
  if (!symbol) {
    out = Solution::failure(Outcome::InvalidInput, "'" + echoed(name) + "' is not an input of " + relation.key +
                                                       ". It takes: " + quantity_list(relation, model) + ".");
    return false;
  }
  // Not checked for null: resolve_symbol only returns names taken from this relation's symbols.
  const model::RelationSymbol* s = find_symbol(relation.symbols, *symbol);
  auto kind = model.kinds.find(s->kind);
  if (kind == model.kinds.end()) {
    // The data names a kind it does not list: the input cannot be read in
    // any unit, and the data, not the user, has to change.
    out = Solution::failure(Outcome::InvalidInput, relation.key + ": the quantity " + *symbol + " has the kind '" +
                                                       s->kind + "', which the model does not list.");
    return false;
  }
  const std::optional<coerce::Quantity> q = coerce::read_quantity(value, kind->second.unit);
  if (!q) {
    out = Solution::failure(Outcome::InvalidInput,
                            unreadable_quantity(name, input_text(value), kind->second, nullptr) + ".");
    return false;
  }
  const units::WrittenResult read = units::read_written(q->unit, &kind->second.dim);
  if (!read.ok()) {
    out = Solution::failure(Outcome::InvalidInput, unreadable_quantity(name, input_text(value), kind->second,
                                                                       &q->unit, read.error().spellings) +
                                                       ".");
    return false;
  }
  const units::Unit& unit = read.value().unit;
  // The wanted dimension was already handed to read_written, yet the unit it settled on is
  // compared again, so a readable unit of another kind gets its own message and never reaches the
  // conversion.
  if (unit.dim != kind->second.dim) {
    out = Solution::failure(Outcome::InvalidInput, other_kind_of_unit(echoed(name), kind->second, q->unit) + ".");
    return false;
  }
  // The scale comes first because the offset is already in SI. 20 in a unit of scale 1 and offset
  // 273.15 becomes 293.15, whereas for a difference kind the offset is left out and 20 stays 20.
  double si = q->number * unit.scale;
  if (!kind->second.difference) si += unit.offset;
  // Two input names can resolve to one symbol. It then keeps its first place in `order`, while the
  // later value and text replace the earlier ones. The count must be taken before the insert
  // below, or no name would ever be added.
  if (known.bindings.count(*symbol) == 0) known.order.push_back(*symbol);
  known.bindings.insert_or_assign(*symbol, si);
  // For display only: six digits and the unit as it was read, trimmed so that a number without a
  // unit has no trailing space. The calculation uses the unrounded `si`.
  known.given.insert_or_assign(
      *symbol, std::string(py::trim_space(num::format_sig(q->number, 6) + " " + std::string(q->unit))));
  return true;
}

// The answer of a failed root search.
Solution failed_roots(const model::Model& model, const model::Relation& relation, const RootOutcome& outcome,
                      const GivenTexts& given, const SiList& si, const std::string& target) {
  // The outcome code is settled here for every variant, while the sentences are only a fallback
  // for when diagnose has nothing to say. Variants not named below, such as NoRealValue and
  // ImpossibleRoots, keep InvalidInput.
  Outcome code = Outcome::InvalidInput;
  std::string sentence = "no admissible real value for " + target + ".";
  if (const auto* o = std::get_if<RootOutcome::InputOutOfDomain>(&outcome.v)) {
    const model::RelationSymbol* s = find_symbol(relation.symbols, o->name);
    sentence = o->name + " = " + num::format_sig(o->value, 6) + " violates '" + (s != nullptr ? s->sign : "") + "'.";
  } else if (const auto* several = std::get_if<RootOutcome::SeveralRoots>(&outcome.v)) {
    code = Outcome::Ambiguous;
    sentence = std::to_string(several->values.size()) + " admissible values for " + target + " (" +
               joined(format_values(several->values)) + "); the branch is not determined.";
  } else if (std::holds_alternative<RootOutcome::Magnitude>(outcome.v)) {
    code = Outcome::OutOfScope;
  } else if (std::holds_alternative<RootOutcome::Cancellation>(outcome.v)) {
    code = Outcome::OutOfScope;
    sentence = target + " cannot be computed reliably.";
  }
  std::string text = diagnose(relation.symbols, model, outcome, given);
  if (text.empty()) text = std::move(sentence);
  Solution s = Solution::failure(code, relation.name + ": " + text);
  // A failed search still reports the known values and the quantity that was sought.
  s.si = si;
  s.solved_for = target;
  return s;
}

}  // namespace

std::optional<std::string> resolve_symbol(const model::Relation& relation, const model::Model& model,
                                          std::string_view text) {
  // The readings are tried from strictest to loosest: symbol name, kind/role, kind, label,
  // description. The name is compared exactly, case included, since a relation may use both "v"
  // and "V".
  for (const model::RelationSymbol& s : relation.symbols) {
    if (s.name == text) return s.name;
  }
  // " Initial_Speed " becomes "initial speed", the form in which labels and descriptions are
  // looked up.
  std::string normal = py::to_lower(py::trim_space(text));
  for (char& c : normal) {
    if (c == '_') c = ' ';
  }
  // A slash settles the reading: the parts are matched as written, without the normalising above,
  // and a miss does not fall through to labels. "pressure/absolute" asks for that role, and
  // "pressure/" for the plain one.
  if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
    const std::string kind(text.substr(0, slash));
    std::string role(text.substr(slash + 1));
    if (role.empty()) role = "plain";
    return single(symbols_where(relation, [&](const auto& s) { return s.kind == kind && s.role == role; }));
  }
  // The kind is compared with underscores, so "Initial Speed" and "initial_speed" both become
  // "initial_speed".
  std::string kind_form = normal;
  for (char& c : kind_form) {
    if (c == ' ') c = '_';
  }
  if (auto one = single(symbols_where(relation, [&](const auto& s) { return s.kind == kind_form; }))) return one;
  if (auto label = model.labels.find(normal); label != model.labels.end()) {
    const model::Label& l = label->second;
    const std::vector<std::string> exact =
        symbols_where(relation, [&](const auto& s) { return s.kind == l.kind && s.role == l.role; });
    // Symbols with the label's exact role decide alone, even when there are several and the answer
    // is nothing. Only when none has that role is the kind enough, provided one symbol has it.
    if (!exact.empty()) return single(exact);
    return single(symbols_where(relation, [&](const auto& s) { return s.kind == l.kind; }));
  }
  // The check for an empty description keeps a blank name from matching a symbol that has none.
  return single(
      symbols_where(relation, [&](const auto& s) { return !s.desc.empty() && py::to_lower(s.desc) == normal; }));
}

void solve_formula(Solution& out, const model::Model& model, const model::Relation& relation,
                   const NamedInputs& inputs, std::optional<std::string_view> target_text) {
  Known known;
  for (const auto& [name, value] : inputs) {
    if (!read_formula_input(out, model, relation, name, value, known)) return;
  }

  // The target is resolved before the defaults are applied, because its own default must not be
  // bound: the quantity asked for has to stay unknown.
  std::optional<std::string> target;
  if (target_text) {
    target = resolve_symbol(relation, model, *target_text);
    if (!target) {
      out = Solution::failure(Outcome::InvalidInput, "target '" + echoed(*target_text) + "' is not a quantity of " +
                                                         relation.key + ". It has: " +
                                                         quantity_list(relation, model) + ".");
      return;
    }
    if (known.bindings.count(*target) != 0) {
      out = Solution::failure(Outcome::InvalidInput, *target + " is given as an input and asked for as the target.");
      return;
    }
  }

  std::vector<std::string> assumptions = relation.assumptions;
  for (const model::RelationSymbol& s : relation.symbols) {
    // A value the user gave wins over the default. A default whose unit does not parse is passed
    // over below, which leaves its symbol among the missing ones.
    if (known.bindings.count(s.name) != 0 || (target && *target == s.name) || !s.default_) continue;
    const units::UnitResult unit = units::parse_unit(s.default_->unit);
    if (!unit.ok()) continue;
    // A default is stated in the unit it names, offset and all.
    known.bindings.insert_or_assign(s.name, s.default_->value * unit.value().scale + unit.value().offset);
    // Defaults follow the user's inputs in `order`, so they also come after them in the reported
    // rows.
    known.order.push_back(s.name);
    known.given.insert_or_assign(s.name, "default: " + s.default_->assumption.value_or(std::string()));
    assumptions.push_back(s.default_->assumption ? *s.default_->assumption : "default " + s.name);
  }

  // Taken after the defaults, so it holds what is still unknown. A named target is always in it,
  // being neither given nor defaulted.
  const std::vector<std::string> missing =
      symbols_where(relation, [&](const auto& s) { return known.bindings.count(s.name) == 0; });
  // For F = m * a without defaults, giving F and m leaves only a, which becomes the target. Giving
  // m alone leaves F and a: the left side F is chosen, and the message below asks for a.
  if (!target) {
    if (missing.size() == 1) {
      target = missing[0];
    } else if (std::find(missing.begin(), missing.end(), relation.lhs) != missing.end()) {
      target = relation.lhs;
    }
  }
  // Reached only without a named target, since a named one would itself be missing.
  if (missing.empty()) {
    out = Solution::failure(Outcome::InvalidInput, "every quantity of " + relation.key +
                                                       " is given; leave out the one to compute (or pass target=).");
    return;
  }
  const std::vector<std::string> needed = other_symbols(missing, target);
  // Without a target the example call is written for the relation's left side, so the user still
  // sees a complete request.
  if (!target || !needed.empty()) {
    out = Solution::failure(Outcome::NeedsInput,
                            relation.key + " needs " + joined(describe_symbols(needed, relation, model)) +
                                ". Example: solve(" + py::str_repr(relation.key) + ", " +
                                joined(example_inputs(relation, target ? *target : relation.lhs, model)) + ").");
    return;
  }

  const SiList si = given_values(known.order, known.bindings);
  const RootOutcome outcome = domain_roots(relation, *target, known.bindings);
  const auto* root = std::get_if<RootOutcome::Root>(&outcome.v);
  if (root == nullptr) {
    out = failed_roots(model, relation, outcome, known.given, si, *target);
    return;
  }

  // A copy, because residual_check needs every symbol bound, while `known.bindings` must stay
  // without the target for the input rows further down.
  expr::Bindings at = known.bindings;
  at.insert_or_assign(*target, root->value);
  const std::optional<std::pair<double, double>> check = residual_check(relation, at);
  if (!check) {
    out = Solution::failure(Outcome::InvalidInput,
                            relation.name + ": " +
                                diagnose(relation.symbols, model, RootOutcome{RootOutcome::NoRealValue{*target}},
                                         known.given));
    out.si = si;
    out.solved_for = *target;
    return;
  }
  // A failed check is not answered here: it skips the precision refusal and ends as the internal
  // error at the bottom.
  const bool passed = residual_accepted(check->first, check->second);

  const model::RelationSymbol* t = find_symbol(relation.symbols, *target);
  const std::string description = t == nullptr ? std::string() : t->desc.empty() ? kind_words(t->kind) : t->desc;
  const std::string unit = t != nullptr ? kind_unit_text(model, t->kind) : std::string();
  // A root of exactly zero has no relative error; taking 0 avoids the division and lets it pass
  // the precision test.
  const double rel = root->value == 0 ? 0.0 : root->error / std::fabs(root->value);
  if (passed && relation.dimensions_consistent && rel > 1e-5) {
    // An error of 3e-4 gives -log10 = 3.52, so 3 digits; 0.02 gives 1. An error above 1, or an
    // infinite one, comes out negative and is set to 0 before the cast, which could not represent
    // infinity.
    const double d = std::floor(-std::log10(rel));
    const int digits = std::isnan(d) || d < 0 ? 0 : static_cast<int>(d);
    std::string text;
    // With one certain digit or none no value is quoted; from two on, the approximate value is
    // shown with just those digits.
    if (digits <= 1) {
      text = relation.name + ": with these inputs " + description + " (" + *target +
             ") cannot be computed reliably: nearly equal quantities cancel in the formula. Give the inputs with "
             "more significant digits, or check that they are not almost equal by mistake.";
    } else {
      text = relation.name + ": with these inputs only about " + std::to_string(digits) + " significant digits of " +
             description + " (" + *target + ") are certain (nearly equal quantities cancel in the formula): " +
             description + " \u2248 " + num::format_sig(root->value, digits) +
             (unit.empty() || unit == "1" ? std::string() : " " + unit) +
             ". Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
    }
    out = Solution::failure(Outcome::OutOfScope, std::move(text));
    out.si = si;
    out.solved_for = *target;
    return;
  }

  // Added last, after every default's assumption, and only once no refusal can follow.
  if (!relation.requires_.empty()) assumptions.push_back("the situation is: " + joined(spaced_texts(relation.requires_)));
  const bool solved = passed && relation.dimensions_consistent;
  // A root that fails its own relation's check, or a relation whose units
  // were never shown to agree, is the engine's or the data's defect: the
  // user gets the internal-error sentence rather than a silent failure.
  out = solved ? Solution{} : Solution::internal_error();
  out.outcome = solved ? Outcome::Solved : Outcome::InternalError;
  // The value is set only when solved, but the fields below are filled either way, so an internal
  // error still shows the equation and inputs it arose from.
  if (solved) out.value = root->value;
  out.si = si;
  out.phrase = description;
  out.assumptions = std::move(assumptions);
  out.name = relation.name;
  out.equation = relation.equation;
  out.inputs = value_rows(known.order, relation, model, known.bindings, known.given);
  out.unit = unit;
  out.solved_for = *target;
  out.target = *target;
}

}  // namespace engine
