// Formulas of model data as owned expression trees: the JSON node reader, the
// plain evaluator in complex double arithmetic, the complex elementary
// functions it uses and the real Lambert W function. The evaluator that also
// carries an error bound, and the analyses built on it, live in
// model/expr_bounds.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "result/result.h"

namespace json {
class Value;
}

namespace expr {

// A complex double. Kept as a plain pair, not std::complex, so that every
// operation is exactly the one written here (std::complex's product and
// quotient add their own infinity recovery and scaling).
struct CDouble {
  double re = 0.0;
  double im = 0.0;
};

// Why an operation has no result.
struct Failure {
  std::string message;
};

// A result or the failure that stopped it.
template <class T>
using Result = result::Result<T, Failure>;

// The functions a formula may call; the two Lambert W kinds are its
// principal (k = 0) and lower (k = -1) real branches.
enum class ModelFunc : uint8_t {
  Sin,
  Cos,
  Tan,
  Asin,
  Acos,
  Atan,
  Exp,
  Expm1,
  Log,
  Log1p,
  Abs,
  Sinh,
  Cosh,
  Tanh,
  LambertW,
  LambertWLower,
};

// The name a function has in model data ("LambertW" for both branches).
const char* func_name(ModelFunc f);

class ModelExpr {
 public:
  struct Const {
    double x = 0.0;
  };
  // p / q, kept apart so that an exponent of exactly 1/3 or -1/3 can be seen.
  struct Ratio {
    double p = 0.0;
    double q = 1.0;
  };
  struct Complex {
    double re = 0.0;
    double im = 0.0;
  };
  struct Symbol {
    std::string name;
  };
  struct Add {
    std::vector<ModelExpr> terms;
  };
  struct Mul {
    std::vector<ModelExpr> factors;
  };
  struct Pow {
    std::unique_ptr<ModelExpr> base;
    std::unique_ptr<ModelExpr> exponent;

    Pow(ModelExpr b, ModelExpr e);
    Pow(const Pow& o);
    Pow(Pow&& o) noexcept;
    Pow& operator=(const Pow& o);
    Pow& operator=(Pow&& o) noexcept;
    ~Pow();
  };
  // Evaluation uses args[0]; a Lambert W node may keep its branch node as a
  // second argument, which evaluation ignores.
  struct Func {
    ModelFunc func = ModelFunc::Sin;
    std::vector<ModelExpr> args;
  };

  using Node = std::variant<Const, Ratio, Complex, Symbol, Add, Mul, Pow, Func>;

  ModelExpr() : node(Const{}) {}
  ModelExpr(Node n) : node(std::move(n)) {}

  template <class T>
  const T* as() const {
    return std::get_if<T>(&node);
  }

  Node node;
};

// Symbol name to its value in SI base units.
using Bindings = std::unordered_map<std::string, double>;

// One JSON node, with the reader's failure texts ("bad number", ...).
Result<ModelExpr> read_node(const json::Value& v);
// A JSON list of nodes: "bad list" when not a list, else the first failure.
Result<std::vector<ModelExpr>> read_list(const json::Value& v);

// Plain evaluation in complex double arithmetic.
Result<CDouble> eval_complex(const ModelExpr& e, const Bindings& b);

// The real Lambert W function on its principal or lower branch.
Result<double> lambert_w(double x, bool lower);

// Complex helpers. Each keeps a real result exactly real.
CDouble cpow(CDouble base, CDouble exponent);
CDouble cln(CDouble z);
CDouble cexp(CDouble z);
CDouble csin(CDouble z);
CDouble ccos(CDouble z);
CDouble casin(CDouble z);
CDouble cacos(CDouble z);
// |z| without intermediate overflow or underflow.
double modulus(CDouble z);
// The product of the evaluators: (a*c, 0) when both are real, else the full
// product (a*c - b*d, c*b + a*d), with no infinity recovery.
CDouble cmul(CDouble x, CDouble y);

}  // namespace expr
