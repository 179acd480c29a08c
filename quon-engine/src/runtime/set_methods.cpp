// Set methods by name.
//
// Every method works on a snapshot of the receiver's items and decides its
// whole answer before it touches the receiver; a method that changes the set
// then applies the change under the set's exclusive borrow in one step, so a
// failure never leaves a half-changed set and an argument that is the
// receiver itself is read as it was when the call began.
#include "runtime/set_methods.h"

#include <string_view>
#include <utility>
#include <vector>

#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/methods.h"
#include "runtime/text.h"

namespace py {

namespace {

using Items = std::vector<Value>;

bool holds(const Items& items, const Value& x) {
  for (const Value& item : items)
    if (eq(item, x)) return true;
  return false;
}

// Position of the first item equal to x, or items.size().
size_t position(const Items& items, const Value& x) {
  for (size_t i = 0; i < items.size(); ++i)
    if (eq(items[i], x)) return i;
  return items.size();
}

PyResult<Items> snapshot(const Value& set) {
  ReadBorrow read(set);
  if (!read.ok()) return changed_while_read(set);
  return Items(set.set());
}

// Replaces the receiver's items with `items`. The previous items are released
// once the borrow is given back.
Status replace_items(const Value& set, Items items) {
  {
    ChangeBorrow write(set);
    if (!write.ok()) return changed_while_read(set);
    set.set().swap(items);
  }
  return ok_status();
}

// Removes the item at `at` (a position found in the snapshot taken by this
// same call, so the live set still holds it there) and gives it back.
PyResult<Value> take_at(const Value& set, size_t at) {
  Value taken;
  {
    ChangeBorrow write(set);
    if (!write.ok()) return changed_while_read(set);
    Items& live = set.set();
    if (at >= live.size()) return changed_while_read(set);
    taken = std::move(live[at]);
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return taken;
}

// --- the methods that take one item, uncollected ----------------------------

PyResult<Value> add(const Value& self, const Items& s, std::span<const Value> args) {
  if (args.empty()) return missing_argument("add");
  if (holds(s, args[0])) return Value::none();
  Value item = args[0];
  {
    ChangeBorrow write(self);
    if (!write.ok()) return changed_while_read(self);
    self.set().push_back(std::move(item));
  }
  return Value::none();
}

PyResult<Value> discard(const Value& self, const Items& s, std::string_view name, std::span<const Value> args) {
  if (args.empty()) return missing_argument(name);
  const size_t at = position(s, args[0]);
  if (at == s.size()) {
    if (name == "remove") {
      PY_TRY(std::string item, repr_checked(args[0]));
      return key_error(std::move(item));
    }
    return Value::none();
  }
  PY_TRY(Value gone, take_at(self, at));
  return Value::none();
}

// --- the methods over collected arguments -----------------------------------

// S, then every item of the arguments that equals nothing gathered so far.
Items gather_union(const Items& s, const std::vector<Items>& others) {
  Items out = s;
  for (const Items& other : others)
    for (const Value& item : other)
      if (!holds(out, item)) out.push_back(item);
  return out;
}

// The items of S that some (keep_common) or no (!keep_common) argument holds:
// the intersection wants every argument to hold the item, the difference none.
Items select(const Items& s, const std::vector<Items>& others, bool keep_common) {
  Items out;
  for (const Value& item : s) {
    bool keep = true;
    for (const Items& other : others) {
      if (holds(other, item) != keep_common) {
        keep = false;
        break;
      }
    }
    if (keep) out.push_back(item);
  }
  return out;
}

Items symmetric_difference(const Items& s, Items other) {
  const Items d = distinct_items(std::move(other));
  Items out;
  for (const Value& item : s)
    if (!holds(d, item)) out.push_back(item);
  for (const Value& item : d)
    if (!holds(s, item)) out.push_back(item);
  return out;
}

bool is_subset(const Items& a, const Items& b) {
  for (const Value& item : a)
    if (!holds(b, item)) return false;
  return true;
}

bool is_disjoint(const Items& a, const Items& b) {
  for (const Value& item : a)
    if (holds(b, item)) return false;
  return true;
}

enum class Op { Pop, Copy, Clear, Union, Update, Intersection, IntersectionUpdate, Difference, DifferenceUpdate,
                SymmetricDifference, IsSubset, IsSuperset, IsDisjoint };

struct Entry {
  std::string_view name;
  Op op;
};

constexpr Entry kCollected[] = {
    {"pop", Op::Pop},
    {"copy", Op::Copy},
    {"clear", Op::Clear},
    {"union", Op::Union},
    {"update", Op::Update},
    {"intersection", Op::Intersection},
    {"intersection_update", Op::IntersectionUpdate},
    {"difference", Op::Difference},
    {"difference_update", Op::DifferenceUpdate},
    {"symmetric_difference", Op::SymmetricDifference},
    {"issubset", Op::IsSubset},
    {"issuperset", Op::IsSuperset},
    {"isdisjoint", Op::IsDisjoint},
};

PyResult<Value> collected_method(const Value& self, const Items& s, std::string_view name, Op op,
                                 std::vector<Items> a) {
  const bool needs_first = op == Op::SymmetricDifference || op == Op::IsSubset || op == Op::IsSuperset ||
                           op == Op::IsDisjoint;
  if (needs_first && a.empty()) return missing_argument(name);
  switch (op) {
    case Op::Pop:
      if (s.empty()) return key_error("'pop from an empty set'");
      return take_at(self, 0);
    case Op::Copy: return Value::from_distinct_items(s);
    case Op::Clear: {
      PY_CHECK(replace_items(self, {}));
      return Value::none();
    }
    case Op::Union: return Value::from_distinct_items(gather_union(s, a));
    case Op::Update: {
      PY_CHECK(replace_items(self, gather_union(s, a)));
      return Value::none();
    }
    case Op::Intersection: return Value::from_distinct_items(select(s, a, true));
    case Op::IntersectionUpdate: {
      PY_CHECK(replace_items(self, select(s, a, true)));
      return Value::none();
    }
    case Op::Difference: return Value::from_distinct_items(select(s, a, false));
    case Op::DifferenceUpdate: {
      PY_CHECK(replace_items(self, select(s, a, false)));
      return Value::none();
    }
    case Op::SymmetricDifference: return Value::from_distinct_items(symmetric_difference(s, std::move(a[0])));
    case Op::IsSubset: return Value::from_bool(is_subset(s, a[0]));
    case Op::IsSuperset: return Value::from_bool(is_subset(a[0], s));
    case Op::IsDisjoint: return Value::from_bool(is_disjoint(s, a[0]));
  }
  return unsupported(fmt1("method set.{}", name));
}

}  // namespace

PyResult<Value> set_method(const Value& receiver, std::string_view name, std::span<const Value> args) {
  if (!receiver.is(Tag::Set)) return unsupported(fmt1("method set.{}", name));
  const Value self = receiver;  // the receiver may be an item of an argument
  PY_TRY(const Items s, snapshot(self));

  if (name == "add") return add(self, s, args);
  if (name == "discard" || name == "remove") return discard(self, s, name, args);

  // Arguments are collected before the name is looked at: a name the set does
  // not have, given a non-iterable, reports the collection error.
  std::vector<Items> collected;
  collected.reserve(args.size());
  for (const Value& arg : args) {
    PY_TRY(Items items, collect_items(arg));
    collected.push_back(std::move(items));
  }
  for (const Entry& e : kCollected)
    if (e.name == name) return collected_method(self, s, name, e.op, std::move(collected));
  return unsupported(fmt1("method set.{}", name));
}

}  // namespace py
