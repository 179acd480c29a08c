// Method calls by name: the dispatch by receiver kind, and the methods of
// numbers, lists, tuples and dicts.
//
// The in-place methods follow one pattern: read and convert every argument
// first (an argument may be the receiver itself, and converting it reads the
// receiver), find what to change while only reading, then apply the change
// under the container's exclusive borrow in one step. Items that a change
// drops are released after the borrow is given back.
#include "runtime/methods.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "num/bigint.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/convert.h"
#include "runtime/pyre.h"
#include "runtime/set_methods.h"
#include "runtime/str_methods.h"
#include "runtime/symbolic.h"
#include "runtime/text.h"

namespace py {

RuntimeError missing_argument(std::string_view method) { return type_error(fmt1("{}() missing an argument", method)); }

namespace {

using Args = std::span<const Value>;
using Items = std::vector<Value>;

RuntimeError no_method(std::string_view name) { return unsupported(fmt1("method .{}", name)); }

// Position of the first item equal to x, or items.size().
size_t position(const Items& items, const Value& x) {
  for (size_t i = 0; i < items.size(); ++i)
    if (eq(items[i], x)) return i;
  return items.size();
}

size_t key_position(const std::vector<Pair>& pairs, const Value& k) {
  for (size_t i = 0; i < pairs.size(); ++i)
    if (eq(pairs[i].first, k)) return i;
  return pairs.size();
}

// The items of a List or the pairs of a Dict as they are now.
PyResult<Items> list_snapshot(const Value& list) {
  ReadBorrow read(list);
  if (!read.ok()) return changed_while_read(list);
  return Items(list.list());
}

PyResult<std::vector<Pair>> dict_snapshot(const Value& dict) {
  ReadBorrow read(dict);
  if (!read.ok()) return changed_while_read(dict);
  return std::vector<Pair>(dict.dict());
}

// Runs `change` on the live items of a List under its exclusive borrow.
template <class F>
Status change_list(const Value& list, F&& change) {
  ChangeBorrow write(list);
  if (!write.ok()) return changed_while_read(list);
  change(list.list());
  return ok_status();
}

template <class F>
Status change_dict(const Value& dict, F&& change) {
  ChangeBorrow write(dict);
  if (!write.ok()) return changed_while_read(dict);
  change(dict.dict());
  return ok_status();
}

// The first item equal to x in the List or Tuple, read under the List's
// shared borrow; items.size() when none.
PyResult<size_t> find_item(const Value& seq, const Value& x, size_t* length = nullptr) {
  if (seq.is(Tag::Tuple)) {
    if (length) *length = seq.tuple().size();
    return position(seq.tuple(), x);
  }
  ReadBorrow read(seq);
  if (!read.ok()) return changed_while_read(seq);
  if (length) *length = seq.list().size();
  return position(seq.list(), x);
}

// Removes and gives back the item at `at` of a List; `at` was found by this
// same call, so it is in range unless the list changed meanwhile.
PyResult<Value> take_item(const Value& list, size_t at) {
  Value taken;
  bool in_range = false;
  PY_CHECK(change_list(list, [&](Items& live) {
    if (at >= live.size()) return;
    in_range = true;
    taken = std::move(live[at]);
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
  }));
  if (!in_range) return index_error();
  return taken;
}

// --- numbers ----------------------------------------------------------------

int64_t int_bit_length(int64_t i) {
  uint64_t mag = i < 0 ? uint64_t{0} - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
  int64_t bits = 0;
  while (mag != 0) {
    ++bits;
    mag >>= 1;
  }
  return bits;
}

// Bool, Int, BigInt, Float, Complex and Fraction receivers; arguments are
// ignored.
PyResult<Value> number_method(const Value& self, std::string_view name) {
  const Tag t = self.tag();
  const bool integer = t == Tag::Bool || t == Tag::Int || t == Tag::BigInt;
  if (name == "is_integer" && (integer || t == Tag::Float || t == Tag::Fraction)) {
    if (t == Tag::Float) {
      const double x = self.as_float();
      return Value::from_bool(std::isfinite(x) && x == std::trunc(x));
    }
    if (t == Tag::Fraction) return Value::from_bool(self.fraction().is_integer());
    return Value::from_bool(true);
  }
  if (name == "bit_length" && integer) {
    if (t == Tag::BigInt) return Value::from_int(static_cast<int64_t>(self.bigint().bit_length()));
    return Value::from_int(int_bit_length(self.as_int()));
  }
  if (name == "conjugate") {
    if (t == Tag::Bool) return Value::from_int(self.as_int());
    if (t == Tag::Complex) return Value::from_complex(self.re(), -self.im());
    return self;
  }
  return no_method(name);
}

// --- lists and tuples ---------------------------------------------------------

using Method = PyResult<Value> (*)(const Value& self, std::string_view name, Args args);

PyResult<Value> l_append(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  Value item = args[0];
  PY_CHECK(change_list(self, [&](Items& live) { live.push_back(std::move(item)); }));
  return Value::none();
}

PyResult<Value> l_appendleft(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  Value item = args[0];
  PY_CHECK(change_list(self, [&](Items& live) { live.insert(live.begin(), std::move(item)); }));
  return Value::none();
}

// The items are collected before the list changes: a list extended by itself
// doubles.
PyResult<Value> l_extend(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  PY_TRY(Items items, collect_items(args[0]));
  PY_CHECK(change_list(self, [&](Items& live) {
    live.reserve(live.size() + items.size());
    for (Value& v : items) live.push_back(std::move(v));
  }));
  return Value::none();
}

PyResult<Value> l_insert(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  PY_TRY(const int64_t i, to_i64(args[0]));
  if (args.size() < 2) return missing_argument(name);
  Value item = args[1];
  PY_CHECK(change_list(self, [&](Items& live) {
    const int64_t n = static_cast<int64_t>(live.size());
    const int64_t at = i < 0 ? std::max<int64_t>(i + n, 0) : std::min(i, n);
    live.insert(live.begin() + at, std::move(item));
  }));
  return Value::none();
}

// remove fails on an absent item; discard does nothing.
PyResult<Value> l_remove(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  size_t n = 0;
  PY_TRY(const size_t at, find_item(self, args[0], &n));
  if (at == n) {
    if (name == "remove") return value_error("list.remove(x): x not in list");
    return Value::none();
  }
  PY_TRY(Value gone, take_item(self, at));
  return Value::none();
}

// The emptiness test comes before the argument is read.
PyResult<Value> l_pop(const Value& self, std::string_view, Args args) {
  size_t n = 0;
  {
    ReadBorrow read(self);
    if (!read.ok()) return changed_while_read(self);
    n = self.list().size();
  }
  if (n == 0) return index_error();
  int64_t at = static_cast<int64_t>(n) - 1;
  if (!args.empty()) {
    PY_TRY(const int64_t i, to_i64(args[0]));
    at = i < 0 ? i + static_cast<int64_t>(n) : i;
    if (at < 0 || at >= static_cast<int64_t>(n)) return index_error();
  }
  return take_item(self, static_cast<size_t>(at));
}

PyResult<Value> l_popleft(const Value& self, std::string_view, Args) {
  size_t n = 0;
  {
    ReadBorrow read(self);
    if (!read.ok()) return changed_while_read(self);
    n = self.list().size();
  }
  if (n == 0) return index_error();
  return take_item(self, 0);
}

PyResult<Value> l_reverse(const Value& self, std::string_view, Args) {
  PY_CHECK(change_list(self, [](Items& live) { std::reverse(live.begin(), live.end()); }));
  return Value::none();
}

PyResult<Value> l_copy(const Value& self, std::string_view, Args) {
  PY_TRY(Items items, list_snapshot(self));
  return Value::from_list(std::move(items));
}

PyResult<Value> l_clear(const Value& self, std::string_view, Args) {
  Items gone;
  PY_CHECK(change_list(self, [&](Items& live) { live.swap(gone); }));
  return Value::none();
}

PyResult<Value> s_index(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  size_t n = 0;
  PY_TRY(const size_t at, find_item(self, args[0], &n));
  if (at == n) {
    PY_TRY(std::string item, repr_checked(args[0]));
    return value_error(fmt1("{} is not in list", item));
  }
  return Value::from_int(static_cast<int64_t>(at));
}

PyResult<Value> s_count(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  int64_t count = 0;
  auto tally = [&](const Items& items) {
    for (const Value& item : items)
      if (eq(item, args[0])) ++count;
  };
  if (self.is(Tag::Tuple)) {
    tally(self.tuple());
  } else {
    ReadBorrow read(self);
    if (!read.ok()) return changed_while_read(self);
    tally(self.list());
  }
  return Value::from_int(count);
}

PyResult<Value> l_add(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  size_t n = 0;
  PY_TRY(const size_t at, find_item(self, args[0], &n));
  if (at != n) return Value::none();
  Value item = args[0];
  PY_CHECK(change_list(self, [&](Items& live) { live.push_back(std::move(item)); }));
  return Value::none();
}

// Adds each collected item unless an equal one is present, counting the items
// added earlier in the same call.
PyResult<Value> l_update(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  PY_TRY(Items items, collect_items(args[0]));
  PY_TRY(Items seen, list_snapshot(self));
  const size_t before = seen.size();
  for (Value& v : items)
    if (position(seen, v) == seen.size()) seen.push_back(std::move(v));
  PY_CHECK(change_list(self, [&](Items& live) {
    live.reserve(live.size() + seen.size() - before);
    for (size_t i = before; i < seen.size(); ++i) live.push_back(std::move(seen[i]));
  }));
  return Value::none();
}

struct ListEntry {
  std::string_view name;
  Method fn;
  bool on_tuple;
};

constexpr ListEntry kListMethods[] = {
    {"append", l_append, false},   {"appendleft", l_appendleft, false}, {"extend", l_extend, false},
    {"insert", l_insert, false},   {"remove", l_remove, false},         {"pop", l_pop, false},
    {"popleft", l_popleft, false}, {"reverse", l_reverse, false},       {"copy", l_copy, false},
    {"clear", l_clear, false},     {"index", s_index, true},            {"count", s_count, true},
    {"add", l_add, false},         {"update", l_update, false},         {"discard", l_remove, false},
};

PyResult<Value> sequence_method(const Value& self, std::string_view name, Args args) {
  const bool tuple = self.is(Tag::Tuple);
  for (const ListEntry& m : kListMethods)
    if (m.name == name && (m.on_tuple || !tuple)) return m.fn(self, name, args);
  return no_method(name);
}

// --- dicts --------------------------------------------------------------------

// The value stored under k, read under the dict's shared borrow.
PyResult<std::optional<Value>> dict_lookup(const Value& self, const Value& k) {
  ReadBorrow read(self);
  if (!read.ok()) return changed_while_read(self);
  const std::vector<Pair>& pairs = self.dict();
  const size_t at = key_position(pairs, k);
  if (at == pairs.size()) return std::optional<Value>();
  return std::optional<Value>(pairs[at].second);
}

PyResult<Value> d_get(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  PY_TRY(std::optional<Value> found, dict_lookup(self, args[0]));
  if (found) return std::move(*found);
  return args.size() >= 2 ? args[1] : Value::none();
}

PyResult<Value> d_pop(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  size_t at = 0;
  {
    ReadBorrow read(self);
    if (!read.ok()) return changed_while_read(self);
    at = key_position(self.dict(), args[0]);
    if (at == self.dict().size()) {
      if (args.size() >= 2) return args[1];
      PY_TRY(std::string key, repr_checked(args[0]));
      return key_error(std::move(key));
    }
  }
  Pair taken;
  bool in_range = false;
  PY_CHECK(change_dict(self, [&](std::vector<Pair>& live) {
    if (at >= live.size()) return;
    in_range = true;
    taken = std::move(live[at]);
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
  }));
  if (!in_range) {
    PY_TRY(std::string key, repr_checked(args[0]));
    return key_error(std::move(key));
  }
  return std::move(taken.second);
}

// With k present the default is never read; with k absent it is required and
// stored, and the result is a second handle on the stored value.
PyResult<Value> d_setdefault(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  PyResult<Value> found = getitem(self, args[0]);
  if (found.ok()) return found;
  if (args.size() < 2) return missing_argument(name);
  PY_CHECK(setitem(self, args[0], args[1]));
  return args[1];
}

// The pairs of `other` are read before the first one is stored, so updating a
// dict with itself stores every value under its own key again and leaves the
// dict as it was.
PyResult<Value> d_update(const Value& self, std::string_view name, Args args) {
  if (args.empty()) return missing_argument(name);
  if (!args[0].is(Tag::Dict)) return unsupported("dict.update with a non-dict");
  PY_TRY(std::vector<Pair> incoming, dict_snapshot(args[0]));
  for (Pair& p : incoming) PY_CHECK(setitem(self, p.first, std::move(p.second)));
  return Value::none();
}

PyResult<Value> d_keys(const Value& self, std::string_view, Args) {
  PY_TRY(std::vector<Pair> pairs, dict_snapshot(self));
  Items out;
  out.reserve(pairs.size());
  for (Pair& p : pairs) out.push_back(std::move(p.first));
  return Value::from_list(std::move(out));
}

PyResult<Value> d_values(const Value& self, std::string_view, Args) {
  PY_TRY(std::vector<Pair> pairs, dict_snapshot(self));
  Items out;
  out.reserve(pairs.size());
  for (Pair& p : pairs) out.push_back(std::move(p.second));
  return Value::from_list(std::move(out));
}

PyResult<Value> d_items(const Value& self, std::string_view, Args) {
  PY_TRY(std::vector<Pair> pairs, dict_snapshot(self));
  Items out;
  out.reserve(pairs.size());
  for (Pair& p : pairs) out.push_back(Value::from_tuple({std::move(p.first), std::move(p.second)}));
  return Value::from_list(std::move(out));
}

PyResult<Value> d_copy(const Value& self, std::string_view, Args) {
  PY_TRY(std::vector<Pair> pairs, dict_snapshot(self));
  return Value::from_pairs(std::move(pairs));
}

PyResult<Value> d_clear(const Value& self, std::string_view, Args) {
  std::vector<Pair> gone;
  PY_CHECK(change_dict(self, [&](std::vector<Pair>& live) { live.swap(gone); }));
  return Value::none();
}

struct DictEntry {
  std::string_view name;
  Method fn;
};

constexpr DictEntry kDictMethods[] = {
    {"get", d_get},       {"pop", d_pop},   {"setdefault", d_setdefault},
    {"update", d_update}, {"keys", d_keys}, {"values", d_values},
    {"items", d_items},   {"copy", d_copy}, {"clear", d_clear},
};

PyResult<Value> dict_method(const Value& self, std::string_view name, Args args) {
  for (const DictEntry& m : kDictMethods)
    if (m.name == name) return m.fn(self, name, args);
  return no_method(name);
}

// --- dispatch -----------------------------------------------------------------------

PyResult<Value> dispatch(const Value& self, std::string_view name, Args args) {
  switch (self.tag()) {
    case Tag::None:
    case Tag::Function:
    case Tag::Mpf: return no_method(name);
    case Tag::Bool:
    case Tag::Int:
    case Tag::BigInt:
    case Tag::Float:
    case Tag::Complex:
    case Tag::Fraction: return number_method(self, name);
    case Tag::Str: return str_method(self, name, args);
    case Tag::List:
    case Tag::Tuple: return sequence_method(self, name, args);
    case Tag::Dict: return dict_method(self, name, args);
    case Tag::Set: return set_method(self, name, args);
    case Tag::Pattern: return pyre::pattern_method(self, name, args);
    case Tag::Match: return pyre::match_method(self, name, args);
    case Tag::Expr:
      if (const SymbolicRules* rules = symbolic_rules()) return rules->expr_method(self, name, args);
      return no_method(name);
    case Tag::Poly:
      if (const SymbolicRules* rules = symbolic_rules()) return rules->poly_method(self, name, args);
      return no_method(name);
  }
  return no_method(name);
}

}  // namespace

PyResult<Value> call_method(const Value& receiver, std::string_view name, std::span<const Value> args) {
  // A handle of our own: the receiver may be an item of a container that the
  // method changes.
  const Value self = receiver;
  // A container grown past the memory at hand reports Overflow rather than
  // letting the allocator's exception leave the call; every change reserves
  // its room before it moves anything, so the receiver is then unchanged.
  try {
    return dispatch(self, name, args);
  } catch (const std::bad_alloc&) {
    return overflow_error();
  } catch (const std::length_error&) {
    return overflow_error();
  }
}

}  // namespace py
