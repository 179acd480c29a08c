// The model package reader. Every member is read in one of six ways (text,
// flag, list of texts, node, optional list of nodes, required list of
// nodes); only the first four kinds of fault below stop a load, and the
// order of reading decides which fault is reported first. Where an object
// repeats a member name, the first occurrence is the one read, and a
// repeated kind, label or form name keeps its first entry.
#include "model/pack.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "num/text.h"
#include "text/unicode.h"
#include "units/written.h"

namespace pack {
namespace {

using model::InputBound;
using model::InputSpec;
using model::Kind;
using model::Model;
using model::ModelExpr;
using model::OutputSpec;
using model::Procedure;
using model::ProcedureCondition;
using model::ProcedureEquation;
using model::Relation;
using model::RelationForm;
using model::RelationSymbol;
using model::SymbolDefault;

// Done, or the text the caller sees when the load stops.
using Fault = result::Result<result::Done, std::string>;
constexpr result::Done kRead{};

const json::Value kNull;

// A member of an object; anything that is not an object has no members.
const json::Value* member(const json::Value& obj, std::string_view key) {
  return obj.is_object() ? obj.find(key) : nullptr;
}

// --- the six ways of reading a member ------------------------------------------

std::string text_of(const json::Value& obj, std::string_view key) {
  // Absent, not a string and empty text all give an empty string. A caller that must tell them
  // apart looks at the member itself, as read_default does.
  const json::Value* v = member(obj, key);
  return v != nullptr && v->is_string() ? v->text() : std::string();
}

// A member of another type, such as the text "true" or the number 1, gives the fallback too.
bool flag_of(const json::Value& obj, std::string_view key, bool fallback) {
  const json::Value* v = member(obj, key);
  return v != nullptr && v->is_bool() ? v->as_bool() : fallback;
}

std::vector<std::string> texts_of(const json::Value& obj, std::string_view key) {
  std::vector<std::string> out;
  const json::Value* v = member(obj, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const json::Value& item : v->items()) {
    // Items of other types are dropped without a fault, so later texts move up: ["a", 1, "b"]
    // reads as a, b.
    if (item.is_string()) out.push_back(item.text());
  }
  return out;
}

// An absent node is handed to the node reader as null, which refuses it
// with its own message.
Fault node_of(const json::Value& obj, std::string_view key, ModelExpr& out) {
  const json::Value* v = member(obj, key);
  expr::Result<ModelExpr> e = expr::read_node(v != nullptr ? *v : kNull);
  if (!e.ok()) return e.error().message;
  out = e.take();
  return kRead;
}

// Appends to out and stops at the first item that does not read. Items before it stay in out, but
// a fault ends the whole load and the half-built object is dropped with it.
Fault read_nodes(const json::Value& list, std::vector<ModelExpr>& out) {
  for (const json::Value& item : list.items()) {
    expr::Result<ModelExpr> e = expr::read_node(item);
    if (!e.ok()) return e.error().message;
    out.push_back(e.take());
  }
  return kRead;
}

Fault optional_nodes_of(const json::Value& obj, std::string_view key, std::vector<ModelExpr>& out) {
  const json::Value* v = member(obj, key);
  // A member that is present but not a list counts as absent; a bad node inside a real list still
  // stops the load.
  if (v == nullptr || !v->is_array()) return kRead;
  return read_nodes(*v, out);
}

Fault required_nodes_of(const json::Value& obj, std::string_view key, std::vector<ModelExpr>& out) {
  const json::Value* v = member(obj, key);
  // The list must exist, but it may be empty.
  if (v == nullptr || !v->is_array()) return std::string("expected a list");
  return read_nodes(*v, out);
}

// --- bounds and counts ----------------------------------------------------------

std::optional<InputBound> bound_of(const json::Value& obj, std::string_view key) {
  const json::Value* v = member(obj, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // The integer form is tried first so that the text keeps each digit: 9007199254740993 stays so
  // in the text, while its double is rounded to 9007199254740992.
  if (std::optional<int64_t> i = v->to_i64()) {
    return InputBound{static_cast<double>(*i), std::to_string(*i)};
  }
  std::optional<double> d = v->to_double();
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return InputBound{*d, num::float_repr(*d)};
}

std::optional<uint64_t> count_of(const json::Value& obj, std::string_view key) {
  const json::Value* v = member(obj, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // Works on the number as written, not on its value: 12 and +12 are counts, while -1, 1.0 and 1e3
  // are not, though the last two are whole. An unusable count gives nothing and no fault.
  std::string_view t = v->text();
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  uint64_t n = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // Digits alone can still overflow: 18446744073709551616 is one more than a uint64_t holds, so
  // from_chars reports an error and there is no count.
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return n;
}

// --- the float text of a symbol default -------------------------------------------

// A decimal floating-point literal between white space, or the fault that
// stops the load.
Fault parse_default_text(std::string_view text, double& out) {
  const std::string_view t = py::trim_space(text);
  if (t.empty()) return std::string("cannot parse float from empty string");
  // At most one sign is taken off, and just for comparing with the words below: -inf gives minus
  // infinity, but +-inf leaves -inf, which matches no word.
  std::string_view body = t;
  double sign = 1.0;
  if (body.front() == '+' || body.front() == '-') {
    if (body.front() == '-') sign = -1.0;
    body.remove_prefix(1);
  }
  // Beyond the decimal grammar a default takes surrounding white space
  // (trimmed above) and the words for infinity and NaN.
  if (py::ascii_iequals(body, "inf") || py::ascii_iequals(body, "infinity")) {
    out = sign * HUGE_VAL;
    return kRead;
  }
  if (py::ascii_iequals(body, "nan")) {
    out = std::nan("");
    return kRead;
  }
  // Rounded correctly at any length; an out-of-range literal reads as
  // infinity or zero, as a decimal literal means.
  std::optional<double> d = num::read_decimal(t);
  if (!d) return std::string("invalid float literal");
  out = *d;
  return kRead;
}

// --- kinds --------------------------------------------------------------------------

Fault read_kinds(const json::Value& doc, Model& model) {
  const json::Value* kinds = member(doc, "kinds");
  if (kinds == nullptr || !kinds->is_object()) return std::string("no kinds");
  for (const json::Member& m : kinds->members()) {
    Kind kind;
    kind.name = m.first;
    const std::vector<std::string> dim = texts_of(m.second, "dim");
    // Entries past kDimCount are ignored; with fewer, the remaining exponents keep the values a
    // new Kind starts with.
    for (size_t i = 0; i < dim.size() && i < units::kDimCount; ++i) {
      std::optional<units::Exponent> e = units::parse_exponent(dim[i]);
      if (!e) return "bad dimension of " + m.first;
      kind.dim[i] = *e;
    }
    kind.unit = text_of(m.second, "unit");
    kind.difference = flag_of(m.second, "difference", false);
    kind.example = text_of(m.second, "example");
    kind.units = texts_of(m.second, "units");
    // kind.dim must be filled by now, since the unit is read against it. A unit that does not read
    // is no fault: unit_read is left as it was and kind.unit still holds the text.
    if (units::WrittenResult read = units::read_written(kind.unit, &kind.dim); read.ok()) kind.unit_read = read.value().unit;
    // The entry is read in full before this, so a bad dimension stops the load even in a repeated
    // kind that would not be kept.
    model.kinds.try_emplace(m.first, std::move(kind));
  }
  return kRead;
}

// --- relations ----------------------------------------------------------------------

Fault read_default(const json::Value& obj, const std::string& relation_key, SymbolDefault& out) {
  const json::Value* value = member(obj, "value");
  if (value != nullptr && value->is_number()) {
    // A number beyond the double range reads as 0.0, like one that does
    // not read at all.
    std::optional<double> d = value->to_double();
    out.value = d && std::isfinite(*d) ? *d : 0.0;
  } else if (value != nullptr && value->is_string()) {
    // Text and number differ beyond the double range: the text "1e999" reads as infinity, the
    // number 1e999 as 0.0.
    if (Fault f = parse_default_text(value->text(), out.value); !f.ok()) return f;
  } else {
    // Absent, null, boolean and list values end here. relation_key is needed for this text alone.
    return relation_key + ": bad default";
  }
  out.unit = text_of(obj, "unit");
  if (const json::Value* a = member(obj, "assumption"); a != nullptr && a->is_string()) out.assumption = a->text();
  out.unless = texts_of(obj, "unless");
  return kRead;
}

Fault read_form(const json::Value& obj, RelationForm& form) {
  // alt and variants may be missing, but form, terms and bounded_terms may not. An alt that is not
  // an object is passed over, whereas one that is an object must read as a node.
  if (const json::Value* alt = member(obj, "alt"); alt != nullptr && alt->is_object()) {
    expr::Result<ModelExpr> e = expr::read_node(*alt);
    if (!e.ok()) return e.error().message;
    form.alt = e.take();
  }
  if (Fault f = optional_nodes_of(obj, "variants", form.variants); !f.ok()) return f;
  if (Fault f = node_of(obj, "form", form.form); !f.ok()) return f;
  if (Fault f = required_nodes_of(obj, "terms", form.terms); !f.ok()) return f;
  if (Fault f = required_nodes_of(obj, "bounded_terms", form.bounded_terms); !f.ok()) return f;
  return kRead;
}

Fault read_relation(const json::Value& obj, Relation& rel) {
  const json::Value* symbols = member(obj, "symbols");
  if (symbols == nullptr || !symbols->is_object()) return std::string("no symbols");
  // Read ahead of the other texts because the faults below name the relation by its key.
  const std::string key = text_of(obj, "key");

  // The order list, not the symbols object, decides what is read and in which sequence: a symbol
  // described but not listed is left out without a fault, and no order list means no symbols.
  for (const std::string& name : texts_of(obj, "order")) {
    const json::Value* s = symbols->find(name);
    // A symbol the relation cannot describe would make every later use of
    // it guess; the data is wrong, so the load says so.
    if (s == nullptr) return key + ": unknown symbol " + name;
    RelationSymbol sym;
    sym.name = name;
    if (const json::Value* d = member(*s, "default"); d != nullptr && d->is_object()) {
      SymbolDefault def;
      if (Fault f = read_default(*d, key, def); !f.ok()) return f;
      sym.default_ = std::move(def);
    }
    sym.role = text_of(*s, "role");
    // An empty or non-text role falls back just as an absent one does; the same holds for sign.
    if (sym.role.empty()) sym.role = "plain";
    sym.sign = text_of(*s, "sign");
    if (sym.sign.empty()) sym.sign = "any";
    sym.kind = text_of(*s, "kind");
    sym.desc = text_of(*s, "desc");
    rel.symbols.push_back(std::move(sym));
  }

  const json::Value* forms = member(obj, "forms");
  if (forms == nullptr || !forms->is_object()) return std::string("no forms");
  for (const json::Member& m : forms->members()) {
    // A name whose value is not a list stops the load, while an empty list is kept as a name with
    // no forms.
    if (!m.second.is_array()) return std::string("bad forms");
    std::vector<RelationForm> list;
    for (const json::Value& item : m.second.items()) {
      RelationForm form;
      if (Fault f = read_form(item, form); !f.ok()) return f;
      list.push_back(std::move(form));
    }
    rel.forms.try_emplace(m.first, std::move(list));
  }

  rel.key = key;
  rel.name = text_of(obj, "name");
  rel.equation = text_of(obj, "equation");
  rel.lhs = text_of(obj, "lhs");
  rel.assumptions = texts_of(obj, "assumptions");
  rel.requires_ = texts_of(obj, "requires");
  rel.excludes = texts_of(obj, "excludes");
  rel.dimensions_consistent = flag_of(obj, "dimensions_consistent", false);
  if (Fault f = required_nodes_of(obj, "residual_terms", rel.residual_terms); !f.ok()) return f;
  if (Fault f = required_nodes_of(obj, "residual_bounded", rel.residual_bounded); !f.ok()) return f;
  rel.family = text_of(obj, "family");
  rel.examples = texts_of(obj, "examples");
  return kRead;
}

Fault read_relations(const json::Value& doc, Model& model) {
  const json::Value* relations = member(doc, "relations");
  if (relations == nullptr || !relations->is_array()) return std::string("no relations");
  for (const json::Value& item : relations->items()) {
    Relation rel;
    if (Fault f = read_relation(item, rel); !f.ok()) return f;
    model.relations.push_back(std::move(rel));
  }
  return kRead;
}

// --- procedures ---------------------------------------------------------------------

// The items of an array member; nothing when absent or not an array.
const std::vector<json::Value>& items_of(const json::Value& obj, std::string_view key) {
  // The function returns a reference, so the empty case needs a list that outlives the call. A
  // list found in obj is not copied and lives no longer than the document it belongs to.
  static const std::vector<json::Value> kNone;
  const json::Value* v = member(obj, key);
  return v != nullptr && v->is_array() ? v->items() : kNone;
}

// Has no fault to report: a missing or malformed member leaves an empty text, an empty list or no
// bound. required is the one flag in this reader that falls back to true, so an input is optional
// just when the data says false.
InputSpec read_input(const json::Value& obj) {
  InputSpec in;
  in.symbol = text_of(obj, "symbol");
  in.kind = text_of(obj, "kind");
  in.meaning = text_of(obj, "meaning");
  in.alternative = text_of(obj, "alternative");
  in.required = flag_of(obj, "required", true);
  in.type = text_of(obj, "type");
  in.choices = texts_of(obj, "choices");
  in.min = bound_of(obj, "min");
  in.max = bound_of(obj, "max");
  in.min_length = count_of(obj, "min_length");
  in.max_length = count_of(obj, "max_length");
  return in;
}

// Inputs cannot fault, so faults come up in the order outputs, conditions, equations. A missing
// list counts as empty, but each condition present needs a readable diff and each equation both
// sides.
Fault read_procedure(const json::Value& obj, Procedure& proc) {
  for (const json::Value& item : items_of(obj, "inputs")) proc.inputs.push_back(read_input(item));
  for (const json::Value& item : items_of(obj, "outputs")) {
    OutputSpec out;
    // An output may have no expression, and null counts as none. node_of would not do here: it
    // passes null to the node reader, which refuses it and so stops the load.
    if (const json::Value* e = member(item, "expr"); e != nullptr && !e->is_null()) {
      expr::Result<ModelExpr> node = expr::read_node(*e);
      if (!node.ok()) return node.error().message;
      out.expr = node.take();
    }
    out.symbol = text_of(item, "symbol");
    out.kind = text_of(item, "kind");
    out.meaning = text_of(item, "meaning");
    proc.outputs.push_back(std::move(out));
  }
  for (const json::Value& item : items_of(obj, "conditions")) {
    ProcedureCondition cond;
    cond.text = text_of(item, "text");
    if (Fault f = node_of(item, "diff", cond.diff); !f.ok()) return f;
    cond.op = text_of(item, "op");
    proc.conditions.push_back(std::move(cond));
  }
  for (const json::Value& item : items_of(obj, "equations")) {
    ProcedureEquation eq;
    if (Fault f = node_of(item, "lhs", eq.lhs); !f.ok()) return f;
    if (Fault f = node_of(item, "rhs", eq.rhs); !f.ok()) return f;
    proc.equations.push_back(std::move(eq));
  }
  proc.key = text_of(obj, "key");
  proc.name = text_of(obj, "name");
  proc.method = text_of(obj, "method");
  proc.primary = text_of(obj, "primary");
  proc.assumptions = texts_of(obj, "assumptions");
  proc.structured_example = text_of(obj, "structured_example");
  proc.native = flag_of(obj, "native", false);
  proc.topic = text_of(obj, "topic");
  proc.keywords = texts_of(obj, "keywords");
  proc.templates = texts_of(obj, "templates");
  proc.questions = texts_of(obj, "questions");
  return kRead;
}

// Unlike kinds and relations, the procedures may be missing altogether.
Fault read_procedures(const json::Value& doc, Model& model) {
  for (const json::Value& item : items_of(doc, "procedures")) {
    Procedure proc;
    if (Fault f = read_procedure(item, proc); !f.ok()) return f;
    model.procedures.push_back(std::move(proc));
  }
  return kRead;
}

// Each input and output of a procedure is given its kind as the model lists
// it ("number" is no listed kind, whatever the data says).
void link_kinds(Model& model) {
  auto link = [&model](const std::string& name, model::KindLink& out) {
    // Set even where no kind is found, so it tells that the lookup was made, while kind is filled
    // in just on a match. An unknown kind name is not a fault.
    out.linked = true;
    if (name == "number") return;
    auto it = model.kinds.find(name);
    if (it != model.kinds.end()) out.kind = it->second;
  };
  for (Procedure& p : model.procedures) {
    for (InputSpec& in : p.inputs) link(in.kind, in.kind_link);
    for (OutputSpec& out : p.outputs) link(out.kind, out.kind_link);
  }
}

// --- the question reader's tables ------------------------------------------------------

void read_labels(const json::Value& doc, Model& model) {
  const json::Value* labels = member(doc, "labels");
  if (labels == nullptr || !labels->is_object()) return;
  const auto text = [](const json::Value& v) { return v.is_string() ? v.text() : std::string(); };
  for (const json::Member& m : labels->members()) {
    // Labels are optional, so a malformed entry is skipped, not refused. An entry needs exactly
    // two items, and one that is not text becomes an empty string, as the 5 in ["a", 5].
    if (!m.second.is_array() || m.second.items().size() != 2) continue;
    model.labels.try_emplace(m.first, model::Label{text(m.second.items()[0]), text(m.second.items()[1])});
  }
}

}  // namespace

// Builds the model in a local and returns it just when each step that can fault has passed, so a
// caller gets a full model or a text, not a part of one.
LoadResult load(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> doc = json::parse(text, &err);
  if (!doc) return err.to_string();

  Model model;
  if (Fault f = read_kinds(*doc, model); !f.ok()) return f.take_error();
  if (Fault f = read_relations(*doc, model); !f.ok()) return f.take_error();
  if (Fault f = read_procedures(*doc, model); !f.ok()) return f.take_error();
  // Needs both the kinds and the procedures in place; run earlier it would have nothing to link,
  // or nothing to link to.
  link_kinds(model);
  read_labels(*doc, model);
  model.model = text_of(*doc, "model");
  model.distribution = text_of(*doc, "distribution");
  model.version = text_of(*doc, "version");
  if (const json::Value* terms = member(*doc, "terms")) model.terms = *terms;
  // These forms are the document's own list, kept as JSON, and not the forms object inside a
  // relation. Anything but a list gives an empty one.
  model.forms = items_of(*doc, "forms");
  return model;
}

}  // namespace pack
