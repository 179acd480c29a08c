// Fuzz target of the model package reader: any text becomes a model record or
// the one-line fatal message that names the fault. Every formula of a record
// that reads is then evaluated once, with each symbol it may name bound to
// the same value, so that a tree the reader accepts is one the evaluator can
// walk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lib/builtin_model.h"
#include "model/expr.h"
#include "model/record.h"

namespace {

constexpr const char* kTarget = "package_fuzz";

void collect_symbols(const expr::ModelExpr& e, expr::Bindings& b) {
  if (const auto* s = e.as<expr::ModelExpr::Symbol>()) b.emplace(s->name, 1.5);
  if (const auto* a = e.as<expr::ModelExpr::Add>())
    for (const auto& t : a->terms) collect_symbols(t, b);
  if (const auto* m = e.as<expr::ModelExpr::Mul>())
    for (const auto& f : m->factors) collect_symbols(f, b);
  if (const auto* p = e.as<expr::ModelExpr::Pow>()) {
    collect_symbols(*p->base, b);
    collect_symbols(*p->exponent, b);
  }
  if (const auto* f = e.as<expr::ModelExpr::Func>())
    for (const auto& a : f->args) collect_symbols(a, b);
}

void evaluate(const expr::ModelExpr& e) {
  expr::Bindings b;
  collect_symbols(e, b);
  const expr::Result<expr::CDouble> r = expr::eval_complex(e, b);
  if (!r.ok() && r.error().message.empty()) fuzzcheck::fail(kTarget, "an evaluation that fails without a reason", "");
}

void evaluate_all(const model::Model& m) {
  for (const model::Relation& rel : m.relations) {
    for (const auto& e : rel.residual_terms) evaluate(e);
    for (const auto& e : rel.residual_bounded) evaluate(e);
    for (const auto& [symbol, forms] : rel.forms)
      for (const model::RelationForm& f : forms) {
        evaluate(f.form);
        if (f.alt) evaluate(*f.alt);
        for (const auto& e : f.variants) evaluate(e);
        for (const auto& e : f.terms) evaluate(e);
        for (const auto& e : f.bounded_terms) evaluate(e);
      }
  }
  for (const model::Procedure& p : m.procedures) {
    for (const model::OutputSpec& o : p.outputs)
      if (o.expr) evaluate(*o.expr);
    for (const model::ProcedureCondition& c : p.conditions) evaluate(c.diff);
    for (const model::ProcedureEquation& q : p.equations) {
      evaluate(q.lhs);
      evaluate(q.rhs);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 300000) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const model::Model m = model::build_record(text);
    evaluate_all(m);
  } catch (const model::FatalLoadError& e) {
    const std::string_view message = e.what();
    constexpr std::string_view kStart = "the bundled model data is valid: \"";
    if (message.substr(0, kStart.size()) != kStart || message.size() <= kStart.size() + 1)
      fuzzcheck::fail(kTarget, "a fatal message of another form", message);
    for (char c : message)
      if (static_cast<unsigned char>(c) < 0x20) fuzzcheck::fail(kTarget, "a control character in a message", message);
  }
  return 0;
}
