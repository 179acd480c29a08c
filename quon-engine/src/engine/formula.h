// The formula path of solve: a key that names a relation of the model has
// the relation solved for one of its symbols. This header owns the root
// finder (domain_roots: sign domains of the quantities, every solved form of
// the target, Newton refinement on the residual and the choice among the
// admissible values), the residual checks, the diagnoses that word a failed
// root search, the small text helpers of the path's messages, and the
// reading of a user's name for a quantity as a relation symbol. The
// procedure path and the request entry are solve.h's and compute.h's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/solution.h"
#include "model/expr.h"

namespace model {
struct Model;
struct Relation;
struct RelationSymbol;
struct RelationForm;
}  // namespace model

namespace engine {

// --- outcome of a root search ----------------------------------------------------

struct RootOutcome {
  // A given value breaks the domain of its symbol (`name`).
  struct InputOutOfDomain {
    double value = 0.0;
    std::string name;
  };
  // No admissible value; candidates outside the target's domain were found.
  struct ImpossibleRoots {
    std::string name;
    std::vector<double> values;
  };
  struct NoRealValue {
    std::string name;
  };
  struct SeveralRoots {
    std::string name;
    std::vector<double> values;
  };
  // Beyond double range: log10 of the value's size.
  struct Magnitude {
    double log10 = 0.0;
    std::string name;
  };
  struct Cancellation {
    std::string name;
  };
  // Beyond double range with a sign the target's domain forbids.
  struct ImpossibleMagnitude {
    double sign = 1.0;
    double log10 = 0.0;
    std::string name;
  };
  // Exactly one admissible value with an absolute error bound.
  struct Root {
    double value = 0.0;
    double error = 0.0;
  };
  using Variant = std::variant<InputOutOfDomain, ImpossibleRoots, NoRealValue, SeveralRoots, Magnitude, Cancellation,
                               ImpossibleMagnitude, Root>;
  Variant v;
};

// The relation solved for `target` with the known values `bindings` (SI,
// without the target). Never fails: every failure is a variant.
RootOutcome domain_roots(const model::Relation& relation, const std::string& target, const expr::Bindings& bindings);

// Sum and error bound of the residual terms with the target set to x;
// nothing when a term fails or is not a finite real number.
std::optional<std::pair<double, double>> residual_at(const std::vector<expr::ModelExpr>& terms,
                                                     const expr::Bindings& bindings, const std::string& target,
                                                     double x);
// (relative residual, relative error) of the relation at `bindings`, which
// hold every symbol; nothing when a term cannot be evaluated.
std::optional<std::pair<double, double>> residual_check(const model::Relation& relation,
                                                        const expr::Bindings& bindings);
// Whether a residual check result says the relation holds.
bool residual_accepted(double r, double e);

// Whether `value` lies in the domain that the sign text names.
bool in_domain(std::string_view sign, double value);

const model::RelationSymbol* find_symbol(const std::vector<model::RelationSymbol>& symbols, std::string_view name);
SiList given_values(const std::vector<std::string>& names, const expr::Bindings& bindings);
std::vector<std::string> other_symbols(const std::vector<std::string>& names, const std::optional<std::string>& target);
// Symbol name to the text shown for it: what the user wrote, or its default.
using GivenTexts = std::map<std::string, std::string>;
std::vector<InputRow> value_rows(const std::vector<std::string>& names, const model::Relation& relation,
                                 const model::Model& model, const expr::Bindings& bindings, const GivenTexts& given);

// --- diagnoses and message pieces ---------------------------------------------------

// The sentence that tells the user why no single value came out; empty when
// the outcome names no symbol of the relation.
std::string diagnose(const std::vector<model::RelationSymbol>& symbols, const model::Model& model,
                     const RootOutcome& outcome, const GivenTexts& given);
// "with these inputs, {label} ({symbol}) comes out at about 1e{E} {unit},
// larger than the largest number ..." (or "smaller than the smallest"
// when log10 < 0): a value beyond the double range, for any path that meets
// one. `unit` "1" counts as none.
std::string magnitude_sentence(const std::string& label, const std::string& symbol, double log10, std::string unit);
// format_sig(x, 4) and the unit after a space when there is one.
std::string value_with_unit(const std::string& unit, double x);
// The kind's unit text as the model lists it; empty for an unknown kind.
std::string kind_unit_text(const model::Model& model, std::string_view kind);
std::vector<std::string> spaced_texts(const std::vector<std::string>& texts);
std::vector<std::string> format_values(const std::vector<double>& values);
// "v (initial speed, m/s)" per name; every name must be a relation symbol.
std::vector<std::string> describe_symbols(const std::vector<std::string>& names, const model::Relation& relation,
                                          const model::Model& model);
// "v='... m/s'" for every symbol but the one named `target`.
std::vector<std::string> example_inputs(const model::Relation& relation, const std::string& target,
                                        const model::Model& model);

// --- the path -----------------------------------------------------------------------

// The symbol of `relation` that a user's name for a quantity stands for.
std::optional<std::string> resolve_symbol(const model::Relation& relation, const model::Model& model,
                                          std::string_view text);

// The formula path for `relation`; fills `out` in every case.
void solve_formula(Solution& out, const model::Model& model, const model::Relation& relation,
                   const NamedInputs& inputs, std::optional<std::string_view> target);

}  // namespace engine
