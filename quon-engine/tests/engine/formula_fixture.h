// A small model package whose capabilities are relations, for the tests of
// the formula path of solve and of the question reader on relations:
//   stop   d = v^2 / (2 a)        positive inputs, a square root for v
//   quad   x^2 + b x + c = 0      two roots of any sign
//   quadp  the same with x > 0    the negative root is impossible
//   decay  N = N0 exp(-k t)       a logarithm for t
//   gas    p = rho R T            defaults, an unless list, a situation
//   growth y = exp(x)             roots beyond the double range
//   negexp y = -exp(x), y > 0     every root impossible
//   diff   z = x - y              cancellation
//   odd    y = 2 x                not marked dimensionally consistent
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "model/record.h"

namespace formula_fixture {

// The relation of `model` with `key`; a test failure when there is none.
inline const model::Relation& find_relation(const model::Model& model, const std::string& key) {
  // The scan stops at the first match, so a second relation with the same key would stay hidden
  // behind the earlier one. The result refers into model.relations, so the model must outlive it;
  // do not pass a temporary model and keep the reference.
  for (const model::Relation& r : model.relations) {
    if (r.key == key) return r;
  }
  // ADD_FAILURE records the failure without leaving the function. The fatal GoogleTest macros
  // return with no value and would not compile in a function that returns a reference.
  ADD_FAILURE() << "no relation " << key;
  // A reference must bind to something, so the first relation is returned after the failure is
  // recorded. This needs a model with at least one relation, and later checks in the same test
  // then run against that unrelated relation.
  return model.relations.front();
}

// Builds one relation object as JSON text, so that quad and quadp differ only in their key and in
// the sign of x. Both arguments are pasted in unescaped and must hold no quotes or backslashes.
// The text has no comma at either end; package() supplies the separators.
inline std::string quad_relation(const std::string& key, const std::string& sign) {
  // This is the square root of b^2 - 4c, not the bare discriminant: the outer power is 0.5. With b
  // = 1 and c = -6 it gives sqrt(1 + 24) = 5. When b^2 < 4c the base is negative and there is no
  // real root.
  const std::string disc =
      R"({"^": [{"+": [{"^": [{"s": "b"}, {"n": 2}]}, {"*": [{"n": -4}, {"s": "c"}]}]}, {"n": 0.5}]})";
  // The two forms of x are 0.5 (-b + root) and 0.5 (-b - root), in that order. For b = 1 and c =
  // -6 they give 2 and -3, and a positive sign on x leaves only 2. The residual terms add up to
  // zero at a root: 4 + 2 - 6 = 0. There are no forms for b or c.
  return R"({"key": ")" + key + R"(", "name": "Quadratic", "equation": "x^2 + b*x + c = 0", "lhs": "x",
     "dimensions_consistent": true, "order": ["x", "b", "c"],
     "symbols": {"x": {"kind": "length", "sign": ")" +
         sign + R"("}, "b": {"kind": "length"}, "c": {"kind": "area"}},
     "forms": {"x": [
        {"form": {"*": [{"n": 0.5}, {"+": [{"*": [{"n": -1}, {"s": "b"}]}, )" +
         disc + R"(]}]}, "terms": [], "bounded_terms": []},
        {"form": {"*": [{"n": 0.5}, {"+": [{"*": [{"n": -1}, {"s": "b"}]}, {"*": [{"n": -1}, )" +
         disc + R"(]}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"^": [{"s": "x"}, {"n": 2}]}, {"*": [{"s": "b"}, {"s": "x"}]}, {"s": "c"}],
     "residual_bounded": []})";
}

// Returns the whole package as JSON text, built anew on each call. Expressions are prefix trees:
// "s" is a symbol, "n" a number, "f" with "a" a function and its arguments; subtraction and
// division appear as a factor -1 and a power -1. In stop, v = 20 and a = 5 give d = 0.5 * 400 / 5
// = 40; solving back for v gives 20 and -20, and the sign of v excludes -20. Some symbols have no
// form, such as k in decay or R in gas. When editing a form, change residual_terms too, since they
// restate the same equation as a sum equal to zero.
inline std::string package() {
  // The j delimiter is needed because the text contains a parenthesis followed by a quote, as in
  // "d = v^2/(2*a)", which would end a plain raw string. Each dim lists exponents of mass, length
  // and time, with temperature fifth, so pressure is 1, -1, -2. The growth residual compares
  // log(y) with x, which keeps its terms small: at x = 700 they are near 700, while exp(x) is
  // about 1e304. In negexp both residual terms are positive for y > 0, so they cannot cancel. The
  // odd relation omits dimensions_consistent altogether instead of setting it to false.
  return std::string(R"j({"model": "fixture", "procedures": [],
  "kinds": {
    "speed": {"dim": ["0","1","-1"], "unit": "m/s"},
    "acceleration": {"dim": ["0","1","-2"], "unit": "m/s^2"},
    "length": {"dim": ["0","1","0"], "unit": "m"},
    "area": {"dim": ["0","2","0"], "unit": "m^2"},
    "time": {"dim": ["0","0","1"], "unit": "s"},
    "frequency": {"dim": ["0","0","-1"], "unit": "1/s"},
    "number": {"dim": [], "unit": "1"},
    "temperature": {"dim": ["0","0","0","0","1"], "unit": "K"},
    "pressure": {"dim": ["1","-1","-2"], "unit": "Pa"},
    "density": {"dim": ["1","-3","0"], "unit": "kg/m^3"},
    "gas_constant": {"dim": ["1","2","-2","0","-1"], "unit": "J/(kg*K)"}
  },
  "labels": {"speed": ["speed", "plain"], "stopping distance": ["length", "plain"]},
  "relations": [
    {"key": "stop", "name": "Stopping distance", "equation": "d = v^2/(2*a)", "lhs": "d",
     "dimensions_consistent": true, "assumptions": ["constant deceleration"], "order": ["d", "v", "a"],
     "symbols": {"d": {"kind": "length", "sign": "nonnegative", "desc": "stopping distance"},
                 "v": {"kind": "speed", "sign": "positive", "desc": "initial speed"},
                 "a": {"kind": "acceleration", "sign": "positive", "desc": "deceleration"}},
     "forms": {
       "d": [{"form": {"*": [{"n": 0.5}, {"^": [{"s": "v"}, {"n": 2}]}, {"^": [{"s": "a"}, {"n": -1}]}]},
              "terms": [], "bounded_terms": []}],
       "v": [{"form": {"^": [{"*": [{"n": 2}, {"s": "a"}, {"s": "d"}]}, {"n": 0.5}]}, "terms": [], "bounded_terms": []},
             {"form": {"*": [{"n": -1}, {"^": [{"*": [{"n": 2}, {"s": "a"}, {"s": "d"}]}, {"n": 0.5}]}]},
              "terms": [], "bounded_terms": []}],
       "a": [{"form": {"*": [{"n": 0.5}, {"^": [{"s": "v"}, {"n": 2}]}, {"^": [{"s": "d"}, {"n": -1}]}]},
              "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "d"},
                        {"*": [{"n": -0.5}, {"^": [{"s": "v"}, {"n": 2}]}, {"^": [{"s": "a"}, {"n": -1}]}]}],
     "residual_bounded": []},
    )j") + quad_relation("quad", "any") + ",\n" + quad_relation("quadp", "positive") + R"j(,
    {"key": "decay", "name": "Decay", "equation": "N = N0*exp(-k*t)", "lhs": "N", "dimensions_consistent": true,
     "order": ["N", "N0", "k", "t"],
     "symbols": {"N": {"kind": "number", "desc": "amount left"}, "N0": {"kind": "number", "desc": "initial amount"},
                 "k": {"kind": "frequency", "sign": "positive", "desc": "decay rate"},
                 "t": {"kind": "time", "sign": "nonnegative"}},
     "forms": {
       "N": [{"form": {"*": [{"s": "N0"}, {"f": "exp", "a": [{"*": [{"n": -1}, {"s": "k"}, {"s": "t"}]}]}]},
              "terms": [], "bounded_terms": []}],
       "t": [{"form": {"*": [{"f": "log", "a": [{"*": [{"s": "N0"}, {"^": [{"s": "N"}, {"n": -1}]}]}]},
                             {"^": [{"s": "k"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "N"},
                        {"*": [{"n": -1}, {"s": "N0"}, {"f": "exp", "a": [{"*": [{"n": -1}, {"s": "k"}, {"s": "t"}]}]}]}],
     "residual_bounded": []},
    {"key": "gas", "name": "Ideal gas", "equation": "p = rho*R*T", "lhs": "p", "dimensions_consistent": true,
     "assumptions": ["ideal gas"], "requires": ["dry_air", "sea_level"], "order": ["p", "rho", "R", "T"],
     "symbols": {"p": {"kind": "pressure", "sign": "positive", "desc": "air pressure"},
                 "rho": {"kind": "density", "sign": "positive", "desc": "air density"},
                 "R": {"kind": "gas_constant", "sign": "positive",
                       "default": {"value": 287.05, "unit": "J/(kg*K)"}},
                 "T": {"kind": "temperature", "sign": "positive", "desc": "air temperature",
                       "default": {"value": 20, "unit": "degC", "assumption": "air at 20 degC",
                                   "unless": ["temperature", "hot"]}}},
     "forms": {
       "p": [{"form": {"*": [{"s": "rho"}, {"s": "R"}, {"s": "T"}]}, "terms": [], "bounded_terms": []}],
       "rho": [{"form": {"*": [{"s": "p"}, {"^": [{"*": [{"s": "R"}, {"s": "T"}]}, {"n": -1}]}]},
                "terms": [], "bounded_terms": []}],
       "T": [{"form": {"*": [{"s": "p"}, {"^": [{"*": [{"s": "R"}, {"s": "rho"}]}, {"n": -1}]}]},
              "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "p"}, {"*": [{"n": -1}, {"s": "rho"}, {"s": "R"}, {"s": "T"}]}],
     "residual_bounded": []},
    {"key": "growth", "name": "Growth", "equation": "y = exp(x)", "lhs": "y", "dimensions_consistent": true,
     "order": ["y", "x"],
     "symbols": {"y": {"kind": "number", "sign": "positive", "desc": "growth factor"}, "x": {"kind": "number"}},
     "forms": {"y": [{"form": {"f": "exp", "a": [{"s": "x"}]}, "terms": [], "bounded_terms": []}],
               "x": [{"form": {"f": "log", "a": [{"s": "y"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"f": "log", "a": [{"s": "y"}]}, {"*": [{"n": -1}, {"s": "x"}]}],
     "residual_bounded": []},
    {"key": "negexp", "name": "Negative growth", "equation": "y = -exp(x)", "lhs": "y",
     "dimensions_consistent": true, "order": ["y", "x"],
     "symbols": {"y": {"kind": "length", "sign": "positive"}, "x": {"kind": "number"}},
     "forms": {"y": [{"form": {"*": [{"n": -1}, {"f": "exp", "a": [{"s": "x"}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "y"}, {"f": "exp", "a": [{"s": "x"}]}],
     "residual_bounded": []},
    {"key": "diff", "name": "Difference", "equation": "z = x - y", "lhs": "z", "dimensions_consistent": true,
     "order": ["z", "x", "y"],
     "symbols": {"z": {"kind": "length", "desc": "gap"}, "x": {"kind": "length"}, "y": {"kind": "length"}},
     "forms": {"z": [{"form": {"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "z"}, {"*": [{"n": -1}, {"s": "x"}]}, {"s": "y"}],
     "residual_bounded": []},
    {"key": "odd", "name": "Unchecked", "equation": "y = 2*x", "lhs": "y", "order": ["y", "x"],
     "symbols": {"y": {"kind": "length"}, "x": {"kind": "length"}},
     "forms": {"y": [{"form": {"*": [{"n": 2}, {"s": "x"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -2}, {"s": "x"}]}],
     "residual_bounded": []}
  ]})j";
}

}  // namespace formula_fixture
