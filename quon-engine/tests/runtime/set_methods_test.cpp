// The methods of Set values: membership changes, copies, the set algebra and
// the subset tests, with their order of results, the collection of arguments
// before the name is looked at, sets given to their own methods, the refusal
// of a change while the set is being read, and a comparison with python3's
// set methods on random inputs (compared as sets: python3's order is its
// own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "num/bigint.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/methods.h"
#include "runtime/set_methods.h"
#include "runtime/text.h"
#include "test-support/method_test_support.h"

namespace {

using py::PyResult;
using py::Tag;
using py::Value;
using namespace method_testing;

// Rows hold handles, not copies: a call changes the very set that receiver refers to. Each row
// therefore needs a set of its own, or an earlier row's change would show up in a later one.
struct Case {
  Value receiver;
  std::string name;
  std::vector<Value> args;
  std::string result;
  std::string after;  // the receiver's repr afterwards; empty: as before
};

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Taken before the call because the method works on the set in place, even through this const
    // handle.
    const std::string before = py::repr(c.receiver);
    const PyResult<Value> r = py::call_method(c.receiver, c.name, c.args);
    EXPECT_EQ(show(r), c.result) << before << " ." << c.name << " with " << c.args.size() << " argument(s)";
    // An empty after can't be mistaken for an emptied set, whose repr is "set()".
    EXPECT_EQ(py::repr(c.receiver), c.after.empty() ? before : c.after) << before << " ." << c.name;
    // The set's own entry answers the same as the dispatcher.
    if (!r.ok()) {
      // Only failed calls are repeated, since they left the set as it was. Repeating a successful
      // remove of 1 from {1, 2} would find 1 gone and answer with a Key error instead.
      EXPECT_EQ(show(py::set_method(c.receiver, c.name, c.args)), c.result);
    }
  }
}

TEST(SetMethods, MembershipChanges) {
  // Items are matched by equality across kinds, and the stored one stays: adding 1.0 to {1, 2}
  // changes nothing, and discarding True takes out 1. pop takes the item at the front, so {3, 1,
  // 2} gives 3. It also collects its arguments, so an empty list passes while 5 is refused.
  check_all({
      {Set({I(1), I(2)}), "add", {I(2)}, "None", ""},
      {Set({I(1), I(2)}), "add", {I(3)}, "None", "{1, 2, 3}"},
      {Set({I(1), I(2)}), "add", {F(1.0)}, "None", ""},
      {Set({I(1)}), "add", {I(5), S("x")}, "None", "{1, 5}"},  // further arguments ignored
      {Set({I(1)}), "add", {}, "Type: add() missing an argument", ""},
      {Set({I(1), I(2), I(3)}), "discard", {I(2)}, "None", "{1, 3}"},
      {Set({I(1), I(2)}), "discard", {I(5)}, "None", ""},
      {Set({I(1)}), "discard", {B(true)}, "None", "set()"},
      {Set({I(1)}), "discard", {}, "Type: discard() missing an argument", ""},
      {Set({I(1)}), "remove", {S("x")}, "Key: 'x'", ""},
      {Set({I(1)}), "remove", {T({I(1), S("a")})}, "Key: (1, 'a')", ""},
      {Set({I(1), I(2)}), "remove", {I(1)}, "None", "{2}"},
      {Set({I(1)}), "remove", {}, "Type: remove() missing an argument", ""},
      {Set({I(3), I(1), I(2)}), "pop", {}, "3", "{1, 2}"},
      {Set({I(3)}), "pop", {L({})}, "3", "set()"},
      {Set({}), "pop", {}, "Key: 'pop from an empty set'", ""},
      {Set({I(3)}), "pop", {I(5)}, "Type: object is not iterable", ""},
      {Set({I(1), I(2)}), "clear", {}, "None", "set()"},
      {Set({I(1), I(2)}), "copy", {}, "{1, 2}", ""},
  });
}

TEST(SetMethods, Algebra) {
  // A lambda rather than one shared value, because the _update rows change their receiver in
  // place.
  auto s123 = [] { return Set({I(1), I(2), I(3)}); };
  // Of two equal items the first met is kept: {1} with [True, 1.0, 2.0, 2] gives {1, 2.0}. In
  // symmetric_difference a repeated item counts once: {3, 1} with [2, 1, 4, 2] keeps 3, drops 1,
  // then appends 2 and 4, and the second 2 doesn't cancel the first. When a later argument can't
  // be iterated, update leaves the receiver untouched, although [2] before it was usable.
  check_all({
      {Set({I(1)}), "union", {L({I(2), I(2), I(1)}), S("ab")}, "{1, 2, 'a', 'b'}", ""},
      {Set({I(1)}), "update", {L({I(2), I(2), I(1)}), S("ab")}, "None", "{1, 2, 'a', 'b'}"},
      {Set({I(1)}), "union", {L({B(true), F(1.0), F(2.0), I(2)})}, "{1, 2.0}", ""},
      {Set({I(1)}), "union", {D({{S("k"), I(0)}}), Set({I(4)})}, "{1, 'k', 4}", ""},
      {Set({I(1)}), "union", {}, "{1}", ""},
      {Set({}), "update", {}, "None", ""},
      {s123(), "intersection", {L({I(2), I(3)}), T({I(3), I(4)})}, "{3}", ""},
      {s123(), "intersection_update", {L({I(2), I(3)}), T({I(3), I(4)})}, "None", "{3}"},
      {s123(), "intersection", {L({I(3), I(2), I(1)})}, "{1, 2, 3}", ""},  // the receiver's order
      {s123(), "intersection", {}, "{1, 2, 3}", ""},
      {s123(), "intersection", {S("")}, "set()", ""},
      {s123(), "difference", {L({I(2)}), L({I(3)})}, "{1}", ""},
      {s123(), "difference_update", {L({I(2)}), L({I(3)})}, "None", "{1}"},
      {s123(), "difference", {}, "{1, 2, 3}", ""},
      {s123(), "difference_update", {}, "None", ""},
      {Set({I(1), I(2)}), "symmetric_difference", {L({I(2), I(3), I(3)})}, "{1, 3}", ""},
      {Set({I(3), I(1)}), "symmetric_difference", {L({I(2), I(1), I(4), I(2)})}, "{3, 2, 4}", ""},
      {Set({I(1)}), "symmetric_difference", {L({I(2)}), I(5)}, "Type: object is not iterable", ""},
      {Set({I(1)}), "symmetric_difference", {L({I(2)}), L({I(1)})}, "{1, 2}", ""},  // only the first is used
      {Set({I(1)}), "symmetric_difference", {}, "Type: symmetric_difference() missing an argument", ""},
      {Set({I(1)}), "union", {L({I(2)}), I(5)}, "Type: object is not iterable", ""},
      {Set({I(1)}), "update", {L({I(2)}), I(5)}, "Type: object is not iterable", ""},
      {Set({I(1)}), "intersection_update", {I(5)}, "Type: object is not iterable", ""},
  });
}

TEST(SetMethods, Comparisons) {
  // An argument beyond the first has no effect on the answer but must still be iterable: a
  // trailing [] passes, a trailing 5 is a Type error. Matching is by equality, so 1.0 in the list
  // covers the 1 of the receiver.
  check_all({
      {Set({}), "issubset", {L({})}, "True", ""},
      {Set({I(1)}), "issubset", {L({})}, "False", ""},
      {Set({I(1), I(2)}), "issubset", {L({I(2), F(1.0), I(3)})}, "True", ""},
      {Set({I(1), I(2)}), "issubset", {L({I(1), I(2)}), L({})}, "True", ""},  // only the first is used
      {Set({I(1)}), "issubset", {L({I(1)}), I(5)}, "Type: object is not iterable", ""},
      {Set({I(1)}), "issubset", {}, "Type: issubset() missing an argument", ""},
      {Set({I(1), I(2)}), "issuperset", {L({I(1)})}, "True", ""},
      {Set({I(1)}), "issuperset", {S("a")}, "False", ""},
      {Set({}), "issuperset", {L({})}, "True", ""},
      {Set({I(1)}), "issuperset", {}, "Type: issuperset() missing an argument", ""},
      {Set({I(1)}), "isdisjoint", {L({})}, "True", ""},
      {Set({I(1)}), "isdisjoint", {L({F(1.0)})}, "False", ""},
      {Set({I(1)}), "isdisjoint", {L({I(2)}), L({I(1)})}, "True", ""},
      {Set({I(1)}), "isdisjoint", {}, "Type: isdisjoint() missing an argument", ""},
  });
}

// Arguments are collected before the name is looked at.
TEST(SetMethods, UnknownNamesAndCollection) {
  // The frob rows pin the order of the two checks: with 5 the collection fails first and gives
  // Type, while with nothing or [] it succeeds and the unknown name is reported.
  check_all({
      {Set({I(1)}), "copy", {I(5)}, "Type: object is not iterable", ""},
      {Set({I(1)}), "clear", {I(5)}, "Type: object is not iterable", ""},
      {Set({I(1)}), "frob", {I(5)}, "Type: object is not iterable", ""},
      {Set({I(1)}), "frob", {}, "Unsupported: method set.frob", ""},
      {Set({I(1)}), "frob", {L({})}, "Unsupported: method set.frob", ""},
      {Set({I(1)}), "Add", {}, "Unsupported: method set.Add", ""},
      {Set({I(1)}), "append", {}, "Unsupported: method set.append", ""},
      {Set({I(1)}), "add", {I(5)}, "None", "{1, 5}"},  // add's argument is not collected
      {Set({I(1)}), "discard", {I(5)}, "None", ""},
  });
  // Called directly with a list, the set entry refuses the receiver even though add is a name it
  // knows.
  EXPECT_EQ(show(py::set_method(L({}), "add", std::vector<Value>{I(1)})), "Unsupported: method set.add");
}

TEST(SetMethods, ResultsAreNewSets) {
  const Value s = Set({I(1), I(2)});
  // Without arguments each of these gives a set equal to the receiver, so returning the receiver
  // itself would print correctly. Only the object comparison and the later add tell the two apart.
  for (const char* name : {"copy", "union", "intersection", "difference"}) {
    const Value r = call(s, name).take();
    ASSERT_TRUE(r.is(Tag::Set)) << name;
    EXPECT_NE(r.obj(), s.obj()) << name;
    ASSERT_TRUE(call(r, "add", {I(9)}).ok());
    EXPECT_EQ(py::repr(s), "{1, 2}") << name;
  }
  // Kept out of the loop because symmetric_difference fails without an argument.
  const Value sd = call(s, "symmetric_difference", {L({I(3)})}).take();
  ASSERT_TRUE(sd.is(Tag::Set));
  EXPECT_EQ(py::repr(sd), "{1, 2, 3}");
}

// ---------------------------------------------------------------------------
// Sharing and aliasing

TEST(SetAliasing, ChangesAreSeenThroughEveryHandle) {
  // The set goes {1}, {1, 2}, {1, 2, 3}, {2, 3} as changes arrive through both handles in turn.
  // The pop through b then takes 2, and a sees {3}.
  const Value a = Set({I(1)});
  const Value b = a;
  ASSERT_TRUE(call(a, "add", {I(2)}).ok());
  ASSERT_TRUE(call(b, "update", {L({I(3)})}).ok());
  ASSERT_TRUE(call(a, "discard", {I(1)}).ok());
  EXPECT_EQ(py::repr(b), "{2, 3}");
  EXPECT_EQ(show(call(b, "pop")), "2");
  EXPECT_EQ(py::repr(a), "{3}");
}

TEST(SetAliasing, SetGivenToItsOwnMethod) {
  // Built anew for each row, since difference_update empties its receiver.
  auto s = [] { return Set({I(1), S("a"), T({I(2)})}); };
  struct Row {
    const char* name;
    const char* result;
    const char* after;
  };
  const Row rows[] = {
      {"union", "{1, 'a', (2,)}", "{1, 'a', (2,)}"},
      {"update", "None", "{1, 'a', (2,)}"},
      {"intersection", "{1, 'a', (2,)}", "{1, 'a', (2,)}"},
      {"intersection_update", "None", "{1, 'a', (2,)}"},
      {"difference", "set()", "{1, 'a', (2,)}"},
      {"difference_update", "None", "set()"},
      {"symmetric_difference", "set()", "{1, 'a', (2,)}"},
      {"issubset", "True", "{1, 'a', (2,)}"},
      {"issuperset", "True", "{1, 'a', (2,)}"},
      {"isdisjoint", "False", "{1, 'a', (2,)}"},
      {"discard", "None", "{1, 'a', (2,)}"},  // the set is not an item of itself
  };
  for (const Row& r : rows) {
    const Value v = s();
    // The set is passed twice, so methods that take many arguments meet it again after the first
    // round. The in-place ones read from the same set they are changing: difference_update has to
    // remove all three items without skipping one as the set shrinks.
    EXPECT_EQ(show(call(v, r.name, {v, v})), r.result) << r.name;
    EXPECT_EQ(py::repr(v), r.after) << r.name;
  }
  const Value e = Set({});
  // The empty set is the exception to the isdisjoint row above: having no items, it shares none
  // with itself.
  EXPECT_EQ(show(call(e, "isdisjoint", {e})), "True");
}

TEST(SetAliasing, ArgumentsStoredInsideTheReceiver) {
  const Value s = Set({S("a"), S("b"), S("c")});
  // The span points into the set's own storage, so the argument is a reference to an item that the
  // call may move or erase.
  ASSERT_TRUE(py::call_method(s, "add", std::span<const Value>(&s.set()[0], 1)).ok());
  EXPECT_EQ(py::repr(s), "{'a', 'b', 'c'}");
  // Erases 'b' while the argument still refers to its slot. That leaves {'a', 'c'}, so the next
  // line's slot 0 is 'a'.
  ASSERT_TRUE(py::call_method(s, "remove", std::span<const Value>(&s.set()[1], 1)).ok());
  ASSERT_TRUE(py::call_method(s, "discard", std::span<const Value>(&s.set()[0], 1)).ok());
  EXPECT_EQ(py::repr(s), "{'c'}");
  // The receiver is an item of its own argument.
  const Value holder = L({s});
  // Collecting holder yields the set itself, which is then added to its own items beside 'c'. The
  // size is checked rather than the repr because the set now contains itself; the clear below ends
  // that before holder is printed.
  ASSERT_TRUE(py::call_method(holder.list()[0], "update", std::span<const Value>(&holder, 1)).ok());
  EXPECT_EQ(s.set().size(), 2u);
  ASSERT_TRUE(py::call_method(holder.list()[0], "clear", {}).ok());
  EXPECT_EQ(py::repr(holder), "[set()]");
}

TEST(SetBorrows, ChangeWhileReadIsRefused) {
  struct Row {
    const char* name;
    std::vector<Value> args;
  };
  // Each of these calls would really change {1, 2}, so an unchanged set afterwards shows that the
  // call was refused and not merely without effect.
  const std::vector<Row> changes = {
      {"add", {I(7)}},          {"discard", {I(1)}},           {"remove", {I(1)}},
      {"pop", {}},              {"clear", {}},                 {"update", {L({I(7)})}},
      {"intersection_update", {L({I(2)})}}, {"difference_update", {L({I(1)})}},
  };
  for (const Row& r : changes) {
    const Value s = Set({I(1), I(2)});
    // Holds the set as a reader in the middle of its work would, until end_read.
    ASSERT_TRUE(s.borrow().try_read());
    const PyResult<Value> res = py::call_method(s, r.name, r.args);
    // Reads go on beside the reader.
    EXPECT_EQ(show(call(s, "union", {L({I(3)})})), "{1, 2, 3}");
    // Ended before the checks, so that the borrow state must be back at 0 and the repeated call
    // below can succeed.
    s.borrow().end_read();
    ASSERT_FALSE(res.ok()) << r.name;
    EXPECT_EQ(res.error(), py::changed_while_read(s)) << r.name;
    EXPECT_EQ(py::repr(s), "{1, 2}") << r.name;
    // A refused change that had left its own mark on the borrow would show here.
    EXPECT_EQ(s.borrow().state, 0) << r.name;
    // The same call now goes through, so the refusal came from the reader and not from the
    // arguments.
    EXPECT_TRUE(py::call_method(s, r.name, r.args).ok()) << r.name;
  }
  const Value s = Set({I(1)});
  // A writer shuts out readers too, so even copy fails.
  ASSERT_TRUE(s.borrow().try_write());
  EXPECT_FALSE(call(s, "copy").ok());
  s.borrow().end_write();
}

// ---------------------------------------------------------------------------
// python3 as the oracle, comparing sets as sets. Left out because the runtime
// deliberately answers otherwise: pop of a non-empty set (the oldest item
// here, any item there), arguments beyond those a method reads (ignored here,
// TypeError there), copy, clear and pop given an argument, and which of two
// equal items of different kinds (1, True, 1.0) a result keeps; the items
// below have no such pairs.

std::string canonical(const Value& v) {
  // Sorts the items' texts, not their values, as the script's canon does. {3, 'a', -1} becomes
  // {'a', -1, 3}, because a quote sorts before a minus sign and that before a digit.
  if (!v.is(Tag::Set)) return py::repr(v);
  if (v.set().empty()) return "set()";
  std::vector<std::string> reprs = py::repr_items(v.set());
  std::sort(reprs.begin(), reprs.end());
  std::string out = "{";
  for (size_t i = 0; i < reprs.size(); ++i) out += (i ? ", " : "") + reprs[i];
  return out + "}";
}

// Builds the same line as the script prints, such as "ok None || {1, 2}" or "Key: 'x' || {1}". The
// two formats must be changed together.
std::string outcome(const PyResult<Value>& r, const Value& receiver) {
  std::string out;
  if (r.ok()) {
    out = "ok " + canonical(r.value());
  } else {
    const py::RuntimeError& e = r.error();
    out = py::err_kind_name(e.kind);
    // Type errors are compared by kind alone, since the wording differs from python3's. The text
    // of a Key error is the repr of the key on both sides and is compared.
    if (e.kind != py::ErrKind::Type) out += ": " + e.message;
  }
  // The receiver is part of the line because the in-place methods return None and would otherwise
  // hide a wrong change.
  return out + " || " + canonical(receiver);
}

// Each input line holds receiver, method name and arguments as Python source, separated by tabs.
// The arguments are evaluated with r bound to the receiver, so a set given to its own method is
// the same object there too. One line comes out per line read, which lets answers be matched by
// position.
const char* kOracleScript = R"PY(
import sys
def canon(v):
    if isinstance(v, set):
        return '{' + ', '.join(sorted(repr(x) for x in v)) + '}' if v else 'set()'
    return repr(v)
out = []
for line in open(sys.argv[1], encoding='utf-8'):
    rec, name, args = line.rstrip('\n').split('\t')
    r = eval(rec)
    a = eval(args, {'r': r})
    try:
        res = 'ok ' + canon(getattr(r, name)(*a))
    except KeyError as e:
        res = 'Key: ' + str(e)
    except TypeError:
        res = 'Type'
    out.append(res + ' || ' + canon(r))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}
  // Gives 0 to n - 1, so n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Items whose equal items have equal texts.
  Value item() {
    // Small ranges make equal items frequent: three letters, 0.5 or 1.5, two tuples, and integers
    // from -2 to 4 half of the time. No float is whole, so none equals an integer.
    switch (pick(6)) {
      case 0: return S(std::string(1, static_cast<char>('a' + pick(3))));
      case 1: return F(0.5 + pick(2));
      case 2: return T({I(pick(2)), S("a")});
      default: return I(pick(7) - 2);
    }
  }
  // Draws 0 to most items, and duplicates may occur.
  std::vector<Value> items(int most) {
    std::vector<Value> out;
    for (int n = pick(most + 1); n > 0; --n) out.push_back(item());
    return out;
  }
  Value set() { return Set(py::distinct_items(items(5))); }
  Value iterable() {
    switch (pick(5)) {
      case 0: return L(items(5));
      case 1: return T(items(4));
      case 2: return S(pick(2) ? "ab" : pick(2) ? "ca" : "");
      case 3: {
        std::vector<py::Pair> pairs;
        for (Value& k : py::distinct_items(items(4))) pairs.emplace_back(std::move(k), I(0));
        return D(std::move(pairs));
      }
      default: return set();
    }
  }
  // An item of the receiver half of the time.
  Value member_of(const Value& s) {
    // The empty check has to come first: pick(0) would ask for a range that doesn't exist.
    if (!s.set().empty() && pick(2) == 0) return s.set()[static_cast<size_t>(pick(static_cast<int>(s.set().size())))];
    return item();
  }

  RandomCall next() {
    RandomCall c{set(), "", {}, {}};
    static const char* const many[] = {"union", "update", "intersection", "intersection_update",
                                       "difference", "difference_update"};
    static const char* const one[] = {"symmetric_difference", "issubset", "issuperset", "isdisjoint"};
    switch (pick(7)) {
      case 0: {
        const char* names[] = {"add", "discard", "remove"};
        c.name = names[pick(3)];
        c.args = {member_of(c.receiver)};
        break;
      }
      case 1:
        c.name = pick(2) ? "copy" : "clear";
        break;
      case 2:
        // Replaces the set drawn above, so that pop always ends in the Key error, which both sides
        // can agree on.
        c.receiver = Set({});
        c.name = "pop";
        break;
      case 3:
      case 4:
        c.name = many[pick(6)];
        // From no argument to three.
        for (int n = pick(4); n > 0; --n) c.args.push_back(iterable());
        break;
      case 5:
        c.name = one[pick(4)];
        c.args = {iterable()};
        break;
      default:
        c.name = pick(2) ? many[pick(6)] : one[pick(4)];
        // The argument is a handle to the receiver itself, not an equal set, and is flagged as
        // such.
        c.args = {c.receiver};
        c.is_self = {true};
    }
    // Gives every argument a flag, keeping the true set in the self case.
    c.is_self.resize(c.args.size(), false);
    return c;
  }

 private:
  std::mt19937 rng_;
};

TEST(SetOracle, SetMethodsAgreeWithPython) {
  Generator gen(7102);
  std::vector<RandomCall> calls;
  for (int i = 0; i < 4000; ++i) calls.push_back(gen.next());

  // Fetched before the calls are run here, because running them changes the receivers in place.
  const std::vector<std::string> expected = python_outcomes(kOracleScript, calls);
  ASSERT_EQ(expected.size(), calls.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";

  std::map<std::string, int> kinds;
  // Cuts each line at the first space or colon: "ok {1} || {1}" counts as ok, "Key: 'x' || {1}" as
  // Key.
  for (const std::string& line : expected) ++kinds[line.substr(0, line.find_first_of(" :"))];
  // These floors keep the comparison from passing on a mix with hardly any successes or Key
  // errors, should the generator change.
  EXPECT_GE(kinds["ok"], 1000);
  EXPECT_GE(kinds["Key"], 50);

  expect_calls_agree(calls, expected, outcome);
}

// The order that python3 cannot check: the receiver's items first, in their
// order, then new items in the order met.
TEST(SetOracle, OrderOfResults) {
  Generator gen(99);
  for (int i = 0; i < 500; ++i) {
    const Value s = gen.set();
    const Value a = gen.iterable();
    const std::vector<Value> before = s.set();
    const Value u = call(s, "union", {a}).take();
    // Stops the test here if the union is too short, since the loop and the slice below index up
    // to before.size().
    ASSERT_GE(u.set().size(), before.size());
    for (size_t k = 0; k < before.size(); ++k) EXPECT_TRUE(py::eq(u.set()[k], before[k]));
    const std::vector<Value> added(u.set().begin() + static_cast<std::ptrdiff_t>(before.size()), u.set().end());
    std::vector<Value> met;
    // Works out the expected tail by plain search: for {1, 'a'} and [2, 'a', 2, 0] it is 2, 0.
    for (const Value& x : py::collect_items(a).take()) {
      bool in_s = false, seen = false;
      for (const Value& y : before) in_s = in_s || py::eq(x, y);
      for (const Value& y : met) seen = seen || py::eq(x, y);
      if (!in_s && !seen) met.push_back(x);
    }
    // Compared as lists, whose repr shows the order.
    EXPECT_EQ(py::repr(L(added)), py::repr(L(met)));
    // Selections keep the receiver's order.
    const Value n = call(s, "intersection", {a}).take();
    // Only moves forward, which makes this a subsequence check. From {3, 1, 2}, the result {3, 2}
    // stops at 0 and then 2; {2, 3} would stop at 2 and then run off the end looking for 3.
    size_t at = 0;
    for (const Value& x : n.set()) {
      while (at < before.size() && !py::eq(before[at], x)) ++at;
      EXPECT_LT(at, before.size()) << py::repr(n) << " from " << py::repr(s);
    }
  }
}

}  // namespace
