// The records of a loaded model package: quantity kinds, capabilities
// (procedures) with their declared inputs and outputs, formula relations,
// the question reader's raw tables, and the hook through which a model's
// compiled procedures are run. The package reader (pack.h) builds a Model;
// everything else only reads it. Once published a Model is never changed,
// so any number of threads may read it at once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"
#include "model/expr.h"
#include "model/input.h"
#include "units/units.h"

namespace model {

using ModelExpr = expr::ModelExpr;

// A quantity kind: its SI unit text and dimensions. A difference kind (a
// temperature difference) ignores a unit's offset.
struct Kind {
  std::string name;
  std::string unit;
  units::Dims dim{};
  bool difference = false;
  // What a message shows a user: a value as an engineer types it ("600
  // 1/h"), and a few units of the kind that the program reads, most used
  // first. Both may be empty.
  std::string example;
  std::vector<std::string> units;
  // `unit` as units::read_written reads it, kept by the package reader: a
  // quantity is most often given in its kind's own unit. Nothing when the
  // text is no unit or the kind was not made by the reader.
  std::optional<units::Unit> unit_read;
};

// The model's kind of a procedure's input or output, found by name once when
// the package is read, so that a solve does not look it up for every
// request. A copy, not a pointer into Model::kinds: a copied model keeps
// its own. A record the package reader did not make (one built by hand) is
// not `linked`, and its kind is looked up by name when it is needed.
struct KindLink {
  bool linked = false;
  std::optional<Kind> kind;  // nothing for "number" and for a kind the model does not list
};

// A declared min or max of an input, with the text messages print for it.
struct InputBound {
  double value = 0.0;
  std::string text;
};

// One declared input. `type` is the coercion's type name ("number",
// "integer", "boolean", "choice", "text", "vector", "matrix", "edges");
// the reader keeps whatever text the data holds. Inputs carry no default:
// the defaults of optional inputs belong to the model's native dispatcher.
struct InputSpec {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::string type;
  std::vector<std::string> choices;
  std::optional<InputBound> min;
  std::optional<InputBound> max;
  std::optional<uint64_t> min_length;
  std::optional<uint64_t> max_length;
  bool required = true;
  // The symbol of the optional input that may stand in for this one (the
  // friction f or the deceleration a): one of the two must be given.
  std::string alternative;
  KindLink kind_link;
};

struct OutputSpec {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::optional<ModelExpr> expr;
  KindLink kind_link;
};

// Holds when `diff` compares with zero as `op` says (">", "<", ">=", "<=",
// "!=").
struct ProcedureCondition {
  std::string text;
  ModelExpr diff;
  std::string op;
};

struct ProcedureEquation {
  ModelExpr lhs;
  ModelExpr rhs;
};

// One capability of the model.
struct Procedure {
  std::string key;
  std::string name;
  std::string method;
  std::string primary;  // symbol of the main output
  std::vector<InputSpec> inputs;
  std::vector<OutputSpec> outputs;
  std::vector<ProcedureCondition> conditions;
  std::vector<ProcedureEquation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  std::string topic;
  std::vector<std::string> keywords;
  std::vector<std::string> templates;
  std::vector<std::string> questions;
  bool native = false;  // computed by Model::native

  // The first declared input or output with this symbol, byte for byte.
  const InputSpec* find_input(std::string_view symbol) const {
    for (const InputSpec& in : inputs) {
      if (in.symbol == symbol) return &in;
    }
    return nullptr;
  }
  const OutputSpec* find_output(std::string_view symbol) const {
    for (const OutputSpec& out : outputs) {
      if (out.symbol == symbol) return &out;
    }
    return nullptr;
  }
};

struct SymbolDefault {
  double value = 0.0;
  std::string unit;
  std::optional<std::string> assumption;
  std::vector<std::string> unless;
};

struct RelationSymbol {
  std::string name;
  std::string kind;
  std::string role;  // "plain" unless the data says otherwise
  std::string sign;  // "any" unless the data says otherwise
  std::string desc;
  std::optional<SymbolDefault> default_;  // `default` is a keyword
};

// One explicit form of a relation solved for one symbol.
struct RelationForm {
  ModelExpr form;
  std::optional<ModelExpr> alt;
  std::vector<ModelExpr> variants;
  std::vector<ModelExpr> terms;
  std::vector<ModelExpr> bounded_terms;
};

struct Relation {
  std::string key;
  std::string name;
  std::string equation;
  std::string lhs;
  std::vector<RelationSymbol> symbols;  // in the relation's own order
  std::vector<std::string> assumptions;
  std::vector<std::string> requires_;  // `requires` is a keyword
  std::vector<std::string> excludes;
  std::vector<ModelExpr> residual_terms;
  std::vector<ModelExpr> residual_bounded;
  std::string family;
  std::vector<std::string> examples;
  std::map<std::string, std::vector<RelationForm>> forms;  // by the symbol they give
  bool dimensions_consistent = false;
};

// A phrase of the question reader names a kind and a role.
struct Label {
  std::string kind;
  std::string role;
};

// Input symbol to its coerced value; numbers are in SI units. A request
// gives a handful of inputs, so a list searched from the front costs less
// than a hash map; it answers lookups as a map would (one value per symbol,
// compared byte for byte) and keeps the order the inputs were first given.
class ProcedureInputs {
 public:
  using value_type = std::pair<std::string, InputValue>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  ProcedureInputs() = default;
  // A symbol listed twice keeps its first value, as a map's would.
  ProcedureInputs(std::initializer_list<value_type> items) {
    items_.reserve(items.size());
    for (const value_type& item : items) emplace(item.first, item.second);
  }

  iterator find(std::string_view symbol) {
    iterator it = items_.begin();
    while (it != items_.end() && it->first != symbol) ++it;
    return it;
  }
  const_iterator find(std::string_view symbol) const { return const_cast<ProcedureInputs*>(this)->find(symbol); }
  size_t count(std::string_view symbol) const { return find(symbol) == end() ? 0 : 1; }
  // The value of a symbol that is there; std::out_of_range otherwise.
  const InputValue& at(std::string_view symbol) const {
    const_iterator it = find(symbol);
    if (it == end()) throw std::out_of_range("no procedure input " + std::string(symbol));
    return it->second;
  }

  // Adds the symbol unless it is there; the bool says whether it was added.
  template <class V>
  std::pair<iterator, bool> emplace(std::string_view symbol, V&& value) {
    iterator it = find(symbol);
    if (it != end()) return {it, false};
    items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(symbol),
                        std::forward_as_tuple(std::forward<V>(value)));
    return {items_.end() - 1, true};
  }
  // Adds the symbol, or gives it this value in its first place.
  template <class V>
  std::pair<iterator, bool> insert_or_assign(std::string_view symbol, V&& value) {
    iterator it = find(symbol);
    if (it == end()) return emplace(symbol, std::forward<V>(value));
    it->second = std::forward<V>(value);
    return {it, false};
  }
  size_t erase(std::string_view symbol) {
    iterator it = find(symbol);
    if (it == end()) return 0;
    items_.erase(it);
    return 1;
  }

  void reserve(size_t n) { items_.reserve(n); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::vector<value_type> items_;
};

// What the native dispatcher answers for one call.
struct NativeOutcome {
  // The procedure's result, in the order of its result dictionary. The
  // residual is the check value that the solver compares with 1e-9; compiled
  // procedures check themselves and always give 0.0.
  struct Outputs {
    std::vector<std::pair<std::string, json::Value>> outputs;
    double residual = 0.0;
    // The outputs that were numbers but infinite or NaN, which JSON writes
    // as null: the solver tells them from an output that is None.
    std::vector<std::string> not_finite;
  };
  // The message of the Value error the procedure raised.
  struct Invalid {
    std::string message;
  };
  // No such procedure, a required input missing, a procedure not built yet,
  // or a failure that is not the user's (a defect). The reason is for a
  // developer (the dispatcher prints it under QUON_DEBUG), never for users.
  struct NotHandled {
    std::string reason;
  };

  std::variant<Outputs, Invalid, NotHandled> result{NotHandled{}};

  const Outputs* outputs() const { return std::get_if<Outputs>(&result); }
  const Invalid* invalid() const { return std::get_if<Invalid>(&result); }
  const NotHandled* not_handled() const { return std::get_if<NotHandled>(&result); }
};

// The model's dispatcher: capability key and inputs in, outcome out. A plain
// function over the model's static table; null when the model has none.
using NativeFn = NativeOutcome (*)(std::string_view key, const ProcedureInputs& inputs);

struct Model {
  std::string model;
  std::string distribution;
  std::string version;
  std::vector<Relation> relations;
  std::vector<Procedure> procedures;
  std::vector<json::Value> forms;  // the question reader's documented forms, raw
  json::Value terms;               // the question reader's vocabulary, raw
  std::unordered_map<std::string, Kind> kinds;
  std::unordered_map<std::string, Label> labels;
  NativeFn native = nullptr;  // set once by the model's owner before publication

  // The first procedure whose key equals `key` byte for byte.
  const Procedure* find_procedure(std::string_view key) const {
    for (const Procedure& p : procedures) {
      if (p.key == key) return &p;
    }
    return nullptr;
  }
};

}  // namespace model
