// str() and repr() of every runtime value, and the quoted form of texts.
#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "num/bigint.h"
#include "num/text.h"
#include "runtime/nesting.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "sym/expr.h"
#include "sym/poly.h"
#include "sym/print.h"

namespace py {
namespace {

// Containers on the path from the outermost value to the one being printed.
// A container met again on its own path holds itself; it prints as "[...]"
// or "{...}" instead of recursing without end. A container past the nesting
// bound prints as "..." and marks the text as cut.
struct Path {
  // Holds payload addresses, so identity decides what counts as a repeat: two equal but separate
  // lists are never mistaken for a cycle.
  std::vector<const RcObj*> open;
  bool cut = false;
};

// Declared ahead because join_reprs and repr_in call each other, passing the same Path down.
std::string repr_in(const Value& v, Path& path);

std::string join_reprs(const std::vector<Value>& items, Path& path) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += repr_in(items[i], path);
  }
  return out;
}

// Drops the real part only when it is positive zero; a real part of -0.0 keeps the parenthesised
// form so its sign stays visible. The imaginary text brings its own "-", and anything else, NaN
// included, gets a "+" in front.
std::string complex_text(double re, double im) {
  std::string ti = num::complex_part_text(im);
  if (re == 0.0 && !std::signbit(re)) return ti + "j";
  std::string s = ti.starts_with("-") ? ti : "+" + ti;
  return "(" + num::complex_part_text(re) + s + "j)";
}

// When the digits can't be produced, the bit length stands in for them. This does not set
// Path::cut, so repr_checked still returns such a text as a success.
std::string bigint_repr(const num::BigInt& b) {
  auto r = num::bigint_text(b);
  if (r.ok()) return r.take();
  return "<int of " + std::to_string(b.bit_length()) + " bits>";
}

std::string match_repr(const MatchObj& m) {
  const std::string& s = m.subject;
  int64_t size = static_cast<int64_t>(s.size());
  int64_t start = 0, end = 0;
  if (!m.spans.empty()) {
    // Clamping start to [0, size] and end to [start, size] keeps the substr calls below in range
    // and their lengths non-negative. A span of (-1, -1) becomes (0, 0), the same as a match with
    // no spans.
    start = std::clamp<int64_t>(m.spans[0].first, 0, size);
    end = std::clamp<int64_t>(m.spans[0].second, start, size);
  }
  std::string_view sv(s);
  // Spans are byte offsets but are shown in characters. For the subject "éa" with a match on "a",
  // bytes 2 to 3 are printed as span=(1, 2).
  size_t cs = utf8_length(sv.substr(0, static_cast<size_t>(start)));
  size_t ce = cs + utf8_length(sv.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  return "<re.Match object; span=(" + std::to_string(cs) + ", " + std::to_string(ce) +
         "), match=" + str_repr(sv.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))) + ">";
}

std::string repr_in(const Value& v, Path& path) {
  switch (v.tag()) {
    case Tag::None: return "None";
    case Tag::Bool: return v.as_bool() ? "True" : "False";
    case Tag::Int: return std::to_string(v.as_int());
    case Tag::BigInt: return bigint_repr(v.bigint());
    case Tag::Float: return num::float_repr(v.as_float());
    case Tag::Complex: return complex_text(v.re(), v.im());
    case Tag::Fraction:
      return "Fraction(" + v.fraction().num().to_decimal() + ", " + v.fraction().den().to_decimal() + ")";
    case Tag::Str: return str_repr(v.str());
    case Tag::List:
    case Tag::Tuple:
    case Tag::Dict:
    case Tag::Set: {
      const RcObj* self = v.obj();
      const bool braces = v.is(Tag::Dict) || v.is(Tag::Set);
      // Tested before the nesting guard, so a container that holds itself ends here without
      // marking the text as cut, and repr_checked accepts it.
      if (std::find(path.open.begin(), path.open.end(), self) != path.open.end())
        return braces ? "{...}" : v.is(Tag::List) ? "[...]" : "(...)";
      NestingGuard guard;
      if (!guard.ok) {
        // Never reset: the siblings still print, and the outermost caller learns afterwards that
        // some part was left out.
        path.cut = true;
        return "...";
      }
      // Pushed only after both early returns, so each push is matched by the pop below.
      path.open.push_back(self);
      std::string out;
      if (v.is(Tag::List)) {
        out = "[" + join_reprs(v.list(), path) + "]";
      } else if (v.is(Tag::Tuple)) {
        const std::vector<Value>& items = v.tuple();
        // A one-item tuple needs its trailing comma, as in (1,), to differ from a parenthesised
        // value; an empty one prints as ().
        out = items.size() == 1 ? "(" + repr_in(items[0], path) + ",)" : "(" + join_reprs(items, path) + ")";
      } else if (v.is(Tag::Set)) {
        // An empty set is spelled out because {} is the text of an empty dict.
        out = v.set().empty() ? "set()" : "{" + join_reprs(v.set(), path) + "}";
      } else {
        out = "{";
        bool first = true;
        for (const Pair& p : v.dict()) {
          if (!first) out += ", ";
          first = false;
          out += repr_in(p.first, path);
          out += ": ";
          out += repr_in(p.second, path);
        }
        out += "}";
      }
      // Leaving the path here lets a container that is shared but not cyclic print in full each
      // time, as in [a, a].
      path.open.pop_back();
      return out;
    }
    case Tag::Function: return "<function>";
    case Tag::Pattern: return "re.compile(" + str_repr(static_cast<const PatternObj*>(v.obj())->text) + ")";
    case Tag::Match: return match_repr(*static_cast<const MatchObj*>(v.obj()));
    case Tag::Expr: return sym::Expr::print(v.expr());
    case Tag::Poly: {
      const sym::Poly& p = static_cast<const PolyObj*>(v.obj())->p;
      return "Poly(" + sym::print_poly(p) + ", " + (p.gen ? p.gen->text : std::string()) + ", domain='QQ')";
    }
    // The text goes through a double, so digits beyond a double's precision do not show.
    case Tag::Mpf:
      return "mpf('" + num::float_repr(static_cast<const MpfObj*>(v.obj())->v.to_f64()) + "')";
  }
  return "";
}

}  // namespace

// Differs from repr only for a Str and a Fraction at the top level. Items inside containers still
// use repr, so a list holding the text a gives ['a'].
std::string str(const Value& v) {
  if (v.is(Tag::Str)) return v.str();
  if (v.is(Tag::Fraction)) return v.fraction().to_string();
  return repr(v);
}

std::string repr(const Value& v) {
  Path path;
  return repr_in(v, path);
}

// The whole text is built first and thrown away if any part was cut.
PyResult<std::string> repr_checked(const Value& v) {
  Path path;
  std::string text = repr_in(v, path);
  if (path.cut) return recursion_error("while getting the repr of an object");
  return text;
}

// Makes the same choices as str, so the two must change together. A Str or a Fraction holds no
// nested values and needs no check for a cut.
PyResult<std::string> str_checked(const Value& v) {
  if (v.is(Tag::Str)) return v.str();
  if (v.is(Tag::Fraction)) return v.fraction().to_string();
  return repr_checked(v);
}

std::string str_repr(std::string_view s) {
  const bool has_single = s.find('\'') != std::string_view::npos;
  const bool has_double = s.find('"') != std::string_view::npos;
  // Double quotes are used only when the text has a single quote and no double one: it's becomes
  // "it's". With both present, single quotes enclose the text and the inner ones are escaped.
  const char q = has_single && !has_double ? '"' : '\'';
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back(q);
  for (char ch : s) {
    // The unsigned value matters: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative, pass the c < 0x20 test and be escaped instead of copied unchanged.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c == static_cast<unsigned char>(q)) {
          out.push_back('\\');
          out.push_back(ch);
        } else if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back(q);
  return out;
}

std::vector<std::string> repr_items(const std::vector<Value>& items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const Value& v : items) out.push_back(repr(v));
  return out;
}

}  // namespace py
