// The text of a symbolic expression.
//
// Interim printer: it covers the node kinds with a plain layout (sums in
// stored order with " + " / " - ", products joined by "*", powers "a**b"
// with conservative parentheses) until the full printer with its term
// ordering and fraction layout replaces it. Polynomials are printed from
// their coefficients, highest power first, until they bring their own
// expression form.
#include "symbolic/sym_print.h"

#include <string>

#include "symbolic/sym_expr.h"
#include "symbolic/sym_poly.h"

namespace sym {
namespace {

std::string number_text(const num::Fraction& f) {
  if (f.is_integer()) return f.num().to_decimal();
  return f.num().to_decimal() + "/" + f.den().to_decimal();
}

bool is_negative_number(const Expr& e) { return e.is_number() && e.num().is_negative(); }
bool is_fraction_number(const Expr& e) { return e.is_number() && !e.num().is_integer(); }

// A factor inside a product: sums and non-integer numbers get parentheses.
std::string factor_text(const Expr& f) {
  std::string t = print(f);
  if (f.is(Kind::Add) || is_fraction_number(f)) return "(" + t + ")";
  return t;
}

std::string print_mul(const Expr& e) {
  const std::vector<Expr>& fs = e.args();
  if (fs.empty()) return "1";
  std::string out;
  size_t i = 0;
  if (fs.size() > 1 && fs[0].is_number()) {
    const num::Fraction& c = fs[0].num();
    if (c.is_integer() && c.num().is_one()) {
      i = 1;
    } else if (c.is_integer() && (-c).is_one()) {
      out = "-";
      i = 1;
    } else if (c.is_integer()) {
      out = number_text(c) + "*";
      i = 1;
    }
  }
  for (size_t j = i; j < fs.size(); ++j) {
    if (j > i) out += "*";
    out += factor_text(fs[j]);
  }
  return out;
}

std::string print_pow(const Expr& e) {
  const Expr& b = e.base();
  const Expr& x = e.exponent();
  std::string bt = print(b);
  if (b.is(Kind::Add) || b.is(Kind::Mul) || b.is(Kind::Pow) || is_negative_number(b) || is_fraction_number(b))
    bt = "(" + bt + ")";
  std::string xt = print(x);
  bool bare = x.is(Kind::Symbol) || x.is(Kind::Pi) || x.is(Kind::E) ||
              (x.is_number() && x.num().is_integer() && !x.num().is_negative());
  return bt + "**" + (bare ? xt : "(" + xt + ")");
}

std::string print_add(const Expr& e) {
  std::string out;
  bool first = true;
  for (const Expr& t : e.args()) {
    std::string s = print(t);
    if (first) {
      out = s;
      first = false;
    } else if (!s.empty() && s[0] == '-') {
      out += " - ";
      out.append(s, 1, std::string::npos);
    } else {
      out += " + ";
      out += s;
    }
  }
  return out;
}

}  // namespace

std::string print(const Expr& e) {
  switch (e.kind()) {
    case Kind::Number: return number_text(e.num());
    case Kind::Pi: return "pi";
    case Kind::E: return "E";
    case Kind::Symbol: return e.name();
    case Kind::Add: return print_add(e);
    case Kind::Mul: return print_mul(e);
    case Kind::Pow: return print_pow(e);
    case Kind::Func: return std::string(func_name(e.func())) + "(" + print(e.arg()) + ")";
    case Kind::ComplexInfinity: return "zoo";
    case Kind::NaN: return "nan";
  }
  return "";
}

// Interim polynomial text until polynomials bring their own expression form:
// highest power first, "c*x**k" terms with the printer's sign and fraction
// layout for rational coefficients.
std::string print_poly(const Poly& p) {
  const std::string g = p.gen ? p.gen->text : std::string();
  auto monomial = [&](size_t k) -> std::string {
    if (k == 0) return "";
    if (k == 1) return g;
    return g + "**" + std::to_string(k);
  };
  std::vector<std::string> terms;
  if (p.expr_coeffs) {
    const std::vector<Expr>& cs = *p.expr_coeffs;
    for (size_t k = cs.size(); k-- > 0;) {
      const Expr& c = cs[k];
      if (c.is_number() && c.num().is_zero()) continue;
      std::string m = monomial(k);
      std::string ct = print(c);
      if (c.is(Kind::Add)) ct = "(" + ct + ")";
      if (m.empty()) terms.push_back(ct);
      else if (c.is_number() && c.num().is_one()) terms.push_back(m);
      else terms.push_back(ct + "*" + m);
    }
  } else {
    for (size_t k = p.coeffs.size(); k-- > 0;) {
      const num::Fraction& c = p.coeffs[k];
      if (c.is_zero()) continue;
      std::string m = monomial(k);
      std::string sign = c.is_negative() ? "-" : "";
      num::Fraction a = c.abs();
      std::string n = a.num().to_decimal();
      std::string d = a.is_integer() ? "" : "/" + a.den().to_decimal();
      if (m.empty()) terms.push_back(sign + n + d);
      else if (a.num().is_one()) terms.push_back(sign + m + d);
      else terms.push_back(sign + n + "*" + m + d);
    }
  }
  std::string out;
  for (size_t i = 0; i < terms.size(); ++i) {
    const std::string& t = terms[i];
    if (i == 0) out = t;
    else if (t.starts_with("-")) out += " - " + t.substr(1);
    else out += " + " + t;
  }
  return out;
}

}  // namespace sym
