// Model inputs to runtime values, runtime values to JSON.
#include "exchange/values.h"

#include "num/text.h"
#include "runtime/convert.h"
#include "runtime/nesting.h"
#include "runtime/pympf.h"
#include "runtime/text.h"
#include "sym/poly.h"
#include "sym/print.h"

namespace py {

Value value_from_input(const model::InputValue& in) {
  switch (model::input_tag(in)) {
    case model::InputTag::Number: return Value::from_float(std::get<0>(in));
    case model::InputTag::Integer: return Value::from_int(std::get<1>(in));
    case model::InputTag::Text: return Value::from_str(std::get<2>(in));
    case model::InputTag::Boolean: return Value::from_bool(std::get<3>(in));
    case model::InputTag::Vector: return Value::from_f64_list(std::get<4>(in));
    case model::InputTag::Matrix: {
      const auto& rows = std::get<5>(in);
      std::vector<Value> out;
      out.reserve(rows.size());
      for (const auto& row : rows) out.push_back(Value::from_f64_list(row));
      return Value::from_list(std::move(out));
    }
    case model::InputTag::Edges: {
      const auto& edges = std::get<6>(in);
      std::vector<Value> out;
      out.reserve(edges.size());
      for (const model::Edge& e : edges) {
        std::vector<Value> t{Value::from_str(e.from), Value::from_str(e.to)};
        // An edge with a weight becomes a tuple of three, one without a weight a tuple of two, so
        // the receiver tells them apart by length.
        if (e.weight) t.push_back(Value::from_float(*e.weight));
        out.push_back(Value::from_tuple(std::move(t)));
      }
      return Value::from_list(std::move(out));
    }
  }
  return Value();
}

namespace {
json::Value float_json(double x) { return json::Value::number(x); }
RuntimeError json_too_deep() { return recursion_error("while encoding a JSON object"); }
}  // namespace

// Walks the value recursively, lists through values_to_json and dicts directly. PY_TRY passes a
// failure from any depth straight up, so no partly written value is returned.
PyResult<json::Value> value_to_json(const Value& v) {
  switch (v.tag()) {
    case Tag::None:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match: return json::Value::null();
    case Tag::Bool: return json::Value::boolean(v.as_bool());
    case Tag::Int: return json::Value::number(v.as_int());
    case Tag::BigInt: {
      auto t = num::bigint_text(v.bigint());
      // An integer whose decimal text cannot be made is written as null, not reported as an error.
      if (!t.ok()) return json::Value::null();
      // The digits are kept as text, because a double would round an integer this large.
      return json::Value::number_text(t.take());
    }
    case Tag::Float: return float_json(v.as_float());
    case Tag::Complex: {
      json::Value o = json::Value::object();
      o.add("re", float_json(v.re()));
      o.add("im", float_json(v.im()));
      return o;
    }
    // Exactness ends here: one third is written as a decimal number, not as a pair of integers.
    case Tag::Fraction: return float_json(v.fraction().to_double());
    case Tag::Str: return json::Value::string(v.str());
    case Tag::List:
    case Tag::Tuple:
    case Tag::Set: {
      // The guard must be taken before the items are walked and held until they are done. A list
      // that contains itself would otherwise recurse until the stack ran out.
      NestingGuard guard;
      if (!guard.ok) return json_too_deep();
      PY_TRY(std::vector<json::Value> items, values_to_json(v.seq_items()));
      return json::Value::array(std::move(items));
    }
    case Tag::Dict: {
      NestingGuard guard;
      if (!guard.ok) return json_too_deep();
      json::Value o = json::Value::object();
      auto& members = o.members();
      for (const Pair& p : v.dict()) {
        PY_TRY(std::string key, str_checked(p.first));
        PY_TRY(json::Value val, value_to_json(p.second));
        bool replaced = false;
        // JSON member names are texts, so two different keys can end up with the same name. The
        // later value then replaces the earlier one but keeps its position, and the object holds
        // each name once. The search is linear, so the cost grows with the square of the number of
        // keys.
        for (json::Member& m : members) {
          if (m.first == key) {
            m.second = std::move(val);
            replaced = true;
            break;
          }
        }
        if (!replaced) members.emplace_back(std::move(key), std::move(val));
      }
      return o;
    }
    case Tag::Expr: {
      const sym::Expr& e = v.expr();
      // An expression without symbols is written as a number when it can be evaluated. If that
      // evaluation fails, or a symbol is left, the printed expression is written as a string
      // instead.
      if (sym::Expr::has_no_symbols(e)) {
        ExactEval r = exact_to_f64(e, no_symbols());
        if (r.ok) return float_json(r.value);
      }
      return json::Value::string(sym::Expr::print(e));
    }
    case Tag::Poly: return json::Value::string(sym::print_poly(static_cast<PolyObj*>(v.obj())->p));
    case Tag::Mpf: return float_json(static_cast<MpfObj*>(v.obj())->v.to_f64());
  }
  return json::Value::null();
}

// Keeps the order of the items; the first item that fails ends the walk and its error replaces the
// whole list.
PyResult<std::vector<json::Value>> values_to_json(const std::vector<Value>& vs) {
  std::vector<json::Value> out;
  out.reserve(vs.size());
  for (const Value& v : vs) {
    PY_TRY(json::Value item, value_to_json(v));
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace py
