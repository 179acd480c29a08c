// Container built-ins of the runtime: subscript, item assignment, slicing,
// membership, len(), sum(), zip() and set(). The heapq functions are in
// heapq.cpp.
//
// No reference into a container's vector is kept across a call: items are
// read by position and copied (a reference-count increment) before they are
// handed to py::eq or py::add, and the vector is looked up again afterwards.
#include "runtime/containers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "runtime/arith.h"
#include "runtime/compare.h"
#include "runtime/convert.h"
#include "runtime/pyre.h"
#include "runtime/text.h"
#include "text/unicode.h"

namespace py {

namespace {

// The characters of a text as py::collect_items cuts them: a lead byte with
// the continuation bytes after it; offset 0 always starts one. Equals
// utf8_length on well-formed text.
size_t char_count(const std::string& s) { return utf8_index(s, s.size()); }

// A subscript or item-assignment index, already read with py::to_i64 (its
// kind is checked before the range): a negative index counts from the end
// once; the result lies in 0..n-1 or the answer is an Index error.
PyResult<size_t> normalize_index(int64_t i, size_t n) {
  const int64_t count = static_cast<int64_t>(n);
  if (i < 0) i += count;
  if (i < 0 || i >= count) return index_error();
  return static_cast<size_t>(i);
}

// A slice bound: negative counts from the end, then clamped to 0..n.
size_t slice_bound(std::optional<int64_t> bound, size_t n, size_t absent) {
  if (!bound) return absent;
  const int64_t count = static_cast<int64_t>(n);
  int64_t b = *bound;
  if (b < 0) b += count;  // b >= INT64_MIN + 0, so no overflow
  if (b < 0) b = 0;
  if (b > count) b = count;
  return static_cast<size_t>(b);
}

bool is_integer_kind(const Value& v) { return v.is_bool_or_int() || v.is(Tag::BigInt); }
bool is_real_kind(const Value& v) {
  const Tag t = v.tag();
  return t == Tag::Bool || t == Tag::Int || t == Tag::BigInt || t == Tag::Float || t == Tag::Mpf;
}

// Position of the first pair whose stored key equals `key`, if any.
std::optional<size_t> find_key(const Value& dict, const Value& key) {
  for (size_t j = 0; j < dict.dict().size(); ++j) {
    const Value stored = dict.dict()[j].first;
    if (eq(stored, key)) return j;
  }
  return std::nullopt;
}

}  // namespace

RuntimeError changed_while_read(const Value& container) {
  const char* what = container.is(Tag::Dict) ? "dict" : container.is(Tag::Set) ? "set" : "list";
  return other_error(fmt1("a {} cannot change while it is being read", what));
}

// --- subscript and item assignment -----------------------------------------------

PyResult<Value> getitem(const Value& x, const Value& i) {
  switch (x.tag()) {
    case Tag::Str: {
      const std::string& s = x.str();
      PY_TRY(int64_t index, to_i64(i));
      PY_TRY(size_t pos, normalize_index(index, char_count(s)));
      const size_t from = utf8_offset(s, pos);
      return Value::from_str(std::string_view(s).substr(from, utf8_next(s, from) - from));
    }
    case Tag::List:
    case Tag::Tuple: {
      PY_TRY(int64_t index, to_i64(i));
      PY_TRY(size_t pos, normalize_index(index, x.seq_items().size()));
      return x.seq_items()[pos];
    }
    case Tag::Dict: {
      if (std::optional<size_t> j = find_key(x, i)) return x.dict()[*j].second;
      PY_TRY(std::string key, repr_checked(i));
      return key_error(std::move(key));
    }
    case Tag::Match: return pyre::group_value(*pyre::as_match(x), i);
    case Tag::None:
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
    case Tag::Set:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: break;
  }
  return type_error("object is not subscriptable");
}

Status setitem(const Value& x, const Value& k, Value v) {
  // On every failure `v` is released with this frame; the old item is
  // released only once the borrow has been given back.
  Value old;
  if (x.is(Tag::List)) {
    PY_TRY(int64_t index, to_i64(k));
    ChangeBorrow change(x);
    if (!change.ok()) return changed_while_read(x);
    PY_TRY(size_t pos, normalize_index(index, x.list().size()));
    old = std::move(x.list()[pos]);
    x.list()[pos] = std::move(v);
    return ok_status();
  }
  if (x.is(Tag::Dict)) {
    const Value key = k;  // `k` may live inside the dict itself
    ChangeBorrow change(x);
    if (!change.ok()) return changed_while_read(x);
    if (std::optional<size_t> j = find_key(x, key)) {
      old = std::move(x.dict()[*j].second);
      x.dict()[*j].second = std::move(v);
    } else {
      x.dict().emplace_back(key, std::move(v));
    }
    return ok_status();
  }
  return type_error("object does not support item assignment");
}

// --- slicing, membership, length ---------------------------------------------------

PyResult<Value> slice(const Value& x, std::optional<int64_t> start, std::optional<int64_t> stop) {
  if (x.is(Tag::Str)) {
    const std::string& s = x.str();
    const size_t n = char_count(s);
    const size_t a = slice_bound(start, n, 0);
    const size_t b = slice_bound(stop, n, n);
    if (a >= b) return Value::from_str(std::string_view());
    const size_t from = utf8_offset(s, a);
    const size_t to = utf8_offset(s, b);
    return Value::from_str(std::string_view(s).substr(from, to - from));
  }
  std::vector<Value> taken;
  if (x.is(Tag::List) || x.is(Tag::Tuple) || x.is(Tag::Set)) {
    const std::vector<Value>& items = x.seq_items();
    const size_t n = items.size();
    const size_t a = slice_bound(start, n, 0);
    const size_t b = slice_bound(stop, n, n);
    if (a < b) taken.assign(items.begin() + static_cast<ptrdiff_t>(a), items.begin() + static_cast<ptrdiff_t>(b));
  } else {
    PY_TRY(std::vector<Value> items, collect_items(x));
    const size_t n = items.size();
    const size_t a = slice_bound(start, n, 0);
    const size_t b = slice_bound(stop, n, n);
    if (a < b)
      taken.assign(std::make_move_iterator(items.begin() + static_cast<ptrdiff_t>(a)),
                   std::make_move_iterator(items.begin() + static_cast<ptrdiff_t>(b)));
  }
  if (x.is(Tag::Tuple)) return Value::from_tuple(std::move(taken));
  return Value::from_list(std::move(taken));
}

PyResult<bool> contains(const Value& c, const Value& x) {
  switch (c.tag()) {
    case Tag::Str:
      if (!x.is(Tag::Str)) return type_error("a str is required");
      return c.str().find(x.str()) != std::string::npos;
    case Tag::Dict: return find_key(c, x).has_value();
    case Tag::List:
    case Tag::Tuple:
    case Tag::Set:
      for (size_t j = 0; j < c.seq_items().size(); ++j) {
        const Value item = c.seq_items()[j];
        if (eq(item, x)) return true;
      }
      return false;
    case Tag::None:
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: break;
  }
  PY_TRY(std::vector<Value> items, collect_items(c));
  for (const Value& item : items)
    if (eq(item, x)) return true;
  return false;
}

PyResult<Value> len(const Value& x) {
  switch (x.tag()) {
    case Tag::Str: return Value::from_int(static_cast<int64_t>(utf8_length(x.str())));
    case Tag::List:
    case Tag::Tuple:
    case Tag::Set: return Value::from_int(static_cast<int64_t>(x.seq_items().size()));
    case Tag::Dict: return Value::from_int(static_cast<int64_t>(x.dict().size()));
    case Tag::None:
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction:
    case Tag::Function:
    case Tag::Pattern:
    case Tag::Match:
    case Tag::Expr:
    case Tag::Poly:
    case Tag::Mpf: break;
  }
  return type_error("object has no len()");
}

// --- sum, zip, set -------------------------------------------------------------------

PyResult<Value> sum(const Value& iterable) { return sum(iterable, Value::from_int(0)); }

PyResult<Value> sum(const Value& iterable, const Value& start) {
  PY_TRY(std::vector<Value> items, collect_items(iterable));
  Value total = start;
  const size_t n = items.size();
  size_t i = 0;
  // 1. Exact integers, each addition charged by py::add.
  while (i < n && (total.is(Tag::Int) || total.is(Tag::BigInt)) && is_integer_kind(items[i])) {
    PY_TRY(Value t, add(total, items[i]));
    total = std::move(t);
    ++i;
  }
  if (i == n) return total;
  // 2. Real numbers from here on: a compensated double sum, uncharged.
  const bool all_real =
      is_real_kind(total) && std::all_of(items.begin() + static_cast<ptrdiff_t>(i), items.end(), is_real_kind);
  if (all_real) {
    PY_TRY(double s, to_f64(total));
    double c = 0.0;
    for (; i < n; ++i) {
      PY_TRY(double x, to_f64(items[i]));
      const double t = s + x;
      if (std::fabs(s) >= std::fabs(x))
        c += (s - t) + x;
      else
        c += (x - t) + s;
      s = t;
    }
    return Value::from_float(c != 0.0 && std::isfinite(c) ? s + c : s);
  }
  // 3. Anything else: `+` item by item.
  for (; i < n; ++i) {
    PY_TRY(Value t, add(total, items[i]));
    total = std::move(t);
  }
  return total;
}

PyResult<Value> zip(const Value& a, const Value& b) {
  PY_TRY(std::vector<Value> xs, collect_items(a));
  PY_TRY(std::vector<Value> ys, collect_items(b));
  const size_t n = std::min(xs.size(), ys.size());
  std::vector<Value> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    std::vector<Value> pair;
    pair.reserve(2);
    pair.push_back(std::move(xs[i]));
    pair.push_back(std::move(ys[i]));
    out.push_back(Value::from_tuple(std::move(pair)));
  }
  return Value::from_list(std::move(out));
}

std::vector<Value> distinct_items(std::vector<Value> items) {
  std::vector<Value> kept;
  kept.reserve(items.size());
  for (Value& item : items) {
    bool seen = false;
    for (const Value& k : kept) {
      if (eq(k, item)) {
        seen = true;
        break;
      }
    }
    if (!seen) kept.push_back(std::move(item));
  }
  return kept;
}

PyResult<Value> set(const Value& iterable) {
  PY_TRY(auto items, collect_items(iterable));
  return Value::from_distinct_items(distinct_items(std::move(items)));
}

}  // namespace py
