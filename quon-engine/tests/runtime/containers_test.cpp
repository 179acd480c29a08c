// Container built-ins: subscript, item assignment, slicing, membership,
// len(), sum(), zip() and set(); changes seen through every handle; the
// refusal to change a container that is being read; and a comparison of
// subscript, slicing and sum with python3 on random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/budget.h"
#include "num/bigint.h"
#include "runtime/containers.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

using namespace py;

namespace {

using namespace test_values;

// "Int 3", "Str 'é'", or the error's debug text: Index, Type("...").
std::string show(const PyResult<Value>& r) {
  // Errors are shown through debug(), so a table's expected text can be a bare kind such as Index
  // or a kind with its message such as Type("...").
  if (r.is_error()) return r.error().debug();
  // The tag name goes in front because repr alone can hide the kind: Int and BigInt both print
  // plain digits.
  return std::string(tag_name(r.value().tag())) + " " + repr(r.value());
}
std::string show(const PyResult<bool>& r) {
  if (r.is_error()) return r.error().debug();
  return r.value() ? "true" : "false";
}
std::string show(const Status& r) { return r.is_error() ? r.error().debug() : "ok"; }

// "aébcd": five characters, six bytes.
const char* const kAcuteText = "a\xc3\xa9" "bcd";

}  // namespace

// --- subscript -----------------------------------------------------------------------

TEST(Containers, GetItemTable) {
  const Value text = S(kAcuteText);
  const Value list = L({I(10), I(20), I(30)});
  const Value tuple = T({S("x"), S("y")});
  const Value dict = D({{I(1), S("one")}, {S("k2"), I(2)}});
  struct Case {
    Value x, i;
    std::string want;
  };
  // Positions in a text count characters, so index 4 is 'd' although that byte is at offset 5. A
  // negative index gets the length added once: -5 + 5 = 0 finds 'a', while -6 + 5 = -1 is still
  // negative and gives Index. Dict keys are matched by equality, so 1.0 and True both find the
  // entry stored under 1. A missing key is reported by its repr, which is why "it's" appears in
  // escaped double quotes.
  const Case cases[] = {
      {text, I(1), "Str '\xc3\xa9'"},
      {text, I(0), "Str 'a'"},
      {text, I(-1), "Str 'd'"},
      {text, I(4), "Str 'd'"},
      {text, I(5), "Index"},
      {text, I(-6), "Index"},
      {text, I(-5), "Str 'a'"},
      {text, S("1"), "Type(\"an integer is required\")"},
      {S(""), I(0), "Index"},
      {list, B(true), "Int 20"},
      {list, B(false), "Int 10"},
      {list, I(-3), "Int 10"},
      {list, I(-4), "Index"},  // no second wrap-around
      {list, I(3), "Index"},
      {list, I(INT64_MIN), "Index"},
      {list, I(INT64_MAX), "Index"},
      {list, F(2.0), "Type(\"an integer is required\")"},
      {list, Big(pow2(70)), "Unsupported(\"an integer beyond 64 bits\")"},
      {list, Value::none(), "Type(\"an integer is required\")"},
      {L({}), S("a"), "Type(\"an integer is required\")"},  // kind before range
      {L({}), I(0), "Index"},
      {tuple, I(-1), "Str 'y'"},
      {tuple, I(2), "Index"},
      {dict, I(1), "Str 'one'"},
      {dict, F(1.0), "Str 'one'"},
      {dict, B(true), "Str 'one'"},
      {dict, S("k2"), "Int 2"},
      {dict, S("k"), "Key(\"'k'\")"},
      {dict, S("it's"), "Key(\"\\\"it's\\\"\")"},
      {dict, L({}), "Key(\"[]\")"},
      {Value::none(), I(0), "Type(\"object is not subscriptable\")"},
      {I(5), I(0), "Type(\"object is not subscriptable\")"},
      {set(L({I(1)})).take(), I(0), "Type(\"object is not subscriptable\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(getitem(c.x, c.i)), c.want) << repr(c.x) << "[" << repr(c.i) << "]";
}

TEST(Containers, GetItemOfMatchSelectsGroup) {
  // The second group is optional and "xa" has no b, so group 2 exists but took no part in the
  // match and reads as None. Group 3 does not exist in the pattern and is an Index error.
  auto pattern = pyre::compile("(a)(b)?");
  ASSERT_TRUE(pattern.ok());
  PyResult<Value> m = pyre::search(*pattern.value(), "search", S("xa"), 0);
  ASSERT_TRUE(m.ok());
  ASSERT_TRUE(m.value().is(Tag::Match));
  EXPECT_EQ(show(getitem(m.value(), I(0))), "Str 'a'");
  EXPECT_EQ(show(getitem(m.value(), I(1))), "Str 'a'");
  EXPECT_EQ(show(getitem(m.value(), I(2))), "None None");
  EXPECT_EQ(getitem(m.value(), I(3)).error().kind, ErrKind::Index);
}

TEST(Containers, GetItemSharesThePayload) {
  const Value inner = L({I(1)});
  const Value outer = L({inner});
  Value got = getitem(outer, I(0)).take();
  // Equal object pointers mean that getitem hands out another handle to the inner list, not a
  // copy, so a later change through either one reaches both.
  EXPECT_EQ(got.obj(), inner.obj());
}

// --- item assignment ---------------------------------------------------------------------

TEST(Containers, SetItemList) {
  const Value list = L({I(1), I(2), I(3)});
  // With three items, -1 becomes position 2, and True on the next line counts as position 1, which
  // together give [1, 9, 'z'].
  EXPECT_EQ(show(setitem(list, I(-1), S("z"))), "ok");
  EXPECT_EQ(show(setitem(list, B(true), I(9))), "ok");
  EXPECT_EQ(repr(list), "[1, 9, 'z']");
  struct Bad {
    Value k;
    std::string want;
  };
  const Bad bad[] = {
      {I(3), "Index"},
      {I(-4), "Index"},
      {F(0.0), "Type(\"an integer is required\")"},
      {Big(pow2(64)), "Unsupported(\"an integer beyond 64 bits\")"},
  };
  for (const Bad& b : bad) {
    // A fresh list starts each round with one handle, so a count above 1 after the refused
    // assignment would mean that setitem kept a reference.
    const Value v = L({});
    EXPECT_EQ(show(setitem(list, b.k, v)), b.want) << repr(b.k);
    EXPECT_EQ(v.obj()->refs, 1u) << "the value is released on failure";
    EXPECT_EQ(repr(list), "[1, 9, 'z']") << "unchanged on failure";
  }
}

TEST(Containers, SetItemDict) {
  const Value dict = D({{I(1), S("a")}});
  // An equal key replaces the value and keeps the stored key.
  EXPECT_EQ(show(setitem(dict, F(1.0), S("b"))), "ok");
  EXPECT_EQ(repr(dict), "{1: 'b'}");
  // The printed text already shows 1 and not 1.0; the tag confirms that the stored key is still
  // the Int that was there first, although the assignment used a Float.
  EXPECT_TRUE(dict.dict()[0].first.is(Tag::Int));
  // A new key goes to the end.
  EXPECT_EQ(show(setitem(dict, S("k"), I(2))), "ok");
  EXPECT_EQ(show(setitem(dict, I(0), I(3))), "ok");
  // Entries print in the order they were added, so 0 comes after 'k' and is not sorted next to 1.
  EXPECT_EQ(repr(dict), "{1: 'b', 'k': 2, 0: 3}");
}

TEST(Containers, SetItemRefusesOtherKinds) {
  // Index 0 exists in the tuple and in the text, so their refusal has to come from the kind of the
  // container and not from a range check.
  for (const Value& x : {T({I(1)}), S("ab"), Value::none(), set(L({I(1)})).take(), I(3)}) {
    const Value v = S("value");
    EXPECT_EQ(show(setitem(x, I(0), v)), "Type(\"object does not support item assignment\")") << repr(x);
    EXPECT_EQ(v.obj()->refs, 1u);
  }
}

// --- slicing --------------------------------------------------------------------------------

TEST(Containers, SliceTable) {
  const Value list = L({I(0), I(1), I(2), I(3), I(4)});
  // An empty optional stands for a bound that is left out, as in x[a:] or x[:b].
  const std::optional<int64_t> none;
  struct Case {
    Value x;
    std::optional<int64_t> a, b;
    std::string want;
  };
  // Slicing clamps its bounds where subscripting would fail. For five items, -2 becomes 3, -100
  // becomes -95 and is raised to 0, and 100 is lowered to 5. The INT64_MIN and INT64_MAX rows need
  // this to work without overflow. A start past the end bound gives an empty result of the same
  // kind. Sets and dicts come back as a List: {3, 1, 2} from position 1 is [1, 2], and a dict
  // contributes its keys.
  const Case cases[] = {
      {list, 1, 3, "List [1, 2]"},
      {list, -2, none, "List [3, 4]"},
      {list, 3, 1, "List []"},
      {list, -100, 100, "List [0, 1, 2, 3, 4]"},
      {list, none, none, "List [0, 1, 2, 3, 4]"},
      {list, none, -1, "List [0, 1, 2, 3]"},
      {list, INT64_MIN, INT64_MAX, "List [0, 1, 2, 3, 4]"},
      {list, INT64_MAX, INT64_MIN, "List []"},
      {list, 5, none, "List []"},
      {T({I(1), I(2), I(3)}), 1, none, "Tuple (2, 3)"},
      {T({I(1), I(2), I(3)}), 2, 3, "Tuple (3,)"},
      {T({}), none, none, "Tuple ()"},
      {S(kAcuteText), 1, 3, "Str '\xc3\xa9" "b'"},
      {S(kAcuteText), -1, none, "Str 'd'"},
      {S(kAcuteText), none, -4, "Str 'a'"},
      {S(kAcuteText), 3, 1, "Str ''"},
      {set(L({I(3), I(1), I(3), I(2)})).take(), 1, none, "List [1, 2]"},
      {D({{S("a"), I(1)}, {S("b"), I(2)}}), none, 1, "List ['a']"},
      {Value::none(), 0, 1, "Type(\"object is not iterable\")"},
      {F(1.5), none, none, "Type(\"object is not iterable\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(slice(c.x, c.a, c.b)), c.want) << repr(c.x);
}

TEST(Containers, SliceIsANewList) {
  const Value list = L({I(1), I(2)});
  py::PyResult<Value> sliced = slice(list, std::nullopt, std::nullopt);
  ASSERT_TRUE(sliced.ok());
  Value copy = sliced.take();
  EXPECT_NE(copy.obj(), list.obj());
  // This appends directly to the payload of the slice. If the slice shared storage with the
  // source, the 3 would also show up in the source list.
  copy.list().push_back(I(3));
  EXPECT_EQ(repr(list), "[1, 2]");
}

// --- membership and length ------------------------------------------------------------------------

TEST(Containers, ContainsTable) {
  struct Case {
    Value c, x;
    std::string want;
  };
  // For a text, membership means a contiguous substring, so "ac" is not in "abc" and the empty
  // text is in both texts tried. A left side that is a str accepts just a str on the right and
  // reports Type instead of false. Other containers compare item by item with ==, also inside
  // nested lists, so [2.0] is found in ('a', [2]).
  const Case cases[] = {
      {S("abc"), S(""), "true"},
      {S(""), S(""), "true"},
      {S("abc"), S("bc"), "true"},
      {S("abc"), S("ac"), "false"},
      {S(kAcuteText), S("\xc3\xa9" "b"), "true"},
      {S("abc"), I(1), "Type(\"a str is required\")"},
      {S("abc"), L({}), "Type(\"a str is required\")"},
      {L({I(1)}), F(1.0), "true"},
      {L({I(1)}), B(true), "true"},
      {L({I(1)}), S("1"), "false"},
      {L({}), I(0), "false"},
      {T({S("a"), L({I(2)})}), L({F(2.0)}), "true"},
      {D({{S("k"), I(5)}}), S("k"), "true"},
      {D({{S("k"), I(5)}}), I(5), "false"},  // keys only
      {set(L({I(1), I(2)})).take(), I(2), "true"},
      {Value::none(), I(1), "Type(\"object is not iterable\")"},
      {I(12), I(1), "Type(\"object is not iterable\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(contains(c.c, c.x)), c.want) << repr(c.x) << " in " << repr(c.c);
}

TEST(Containers, LenTable) {
  struct Case {
    Value x;
    std::string want;
  };
  // Text length counts code points, so the four-byte emoji has length 1. The set is built from 1,
  // True and 2, and since 1 equals True it holds two items.
  const Case cases[] = {
      {S(kAcuteText), "Int 5"},
      {S(""), "Int 0"},
      {S("\xf0\x9f\x98\x80"), "Int 1"},
      {L({I(1), I(2)}), "Int 2"},
      {T({}), "Int 0"},
      {D({{I(1), I(2)}}), "Int 1"},
      {set(L({I(1), B(true), I(2)})).take(), "Int 2"},
      {I(3), "Type(\"object has no len()\")"},
      {Value::none(), "Type(\"object has no len()\")"},
      {Big(pow2(80)), "Type(\"object has no len()\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(len(c.x)), c.want) << repr(c.x);
  // The same text has six bytes, which shows that the length of 5 in the table is a character
  // count and not the size of the storage.
  EXPECT_EQ(S(kAcuteText).str().size(), 6u);
}

// --- sum ---------------------------------------------------------------------------------------

TEST(Containers, SumTable) {
  const Value tenths = L(std::vector<Value>(10, F(0.1)));
  const Value mpf = pympf::make_value(pympf::Mpf::from_f64(0.25, 64));
  struct Case {
    Value items;
    // The start is optional so that a missing start, which sums from Int 0, stays distinct from an
    // explicit None, which comes back unchanged for an empty list.
    std::optional<Value> start;
    std::string want;
  };
  // Leading integers are added exactly, and the first float moves the total to compensated
  // doubles. In 1e100 + 1.0 - 1e100 the 1.0 is lost from the running sum but kept in the
  // correction, so the result is 1.0 where plain addition gives 0.0. Converting 2**1100 to a
  // double is an Overflow error, whereas adding 1e308 twice just gives inf. The -0.0 row keeps its
  // sign only if a zero correction is not added at the end, because -0.0 + 0.0 is 0.0.
  const Case cases[] = {
      {L({I(1), I(2)}), std::nullopt, "Int 3"},
      {L({}), std::nullopt, "Int 0"},
      {L({}), Value::none(), "None None"},
      {L({I(1), F(2.5)}), std::nullopt, "Float 3.5"},
      {tenths, std::nullopt, "Float 1.0"},
      {L({F(1e100), F(1.0), F(-1e100)}), std::nullopt, "Float 1.0"},
      {L({B(true), B(true)}), std::nullopt, "Int 2"},
      {L({I(INT64_MAX), I(1)}), std::nullopt, "BigInt 9223372036854775808"},
      {L({Big(pow2(64)), I(-1)}), std::nullopt, "BigInt 18446744073709551615"},
      {L({Big(pow2(64)), I(-1), Big(pow2(64))}), Value::from_int(-1), "BigInt 36893488147419103230"},
      {L({I(INT64_MIN), I(-1)}), std::nullopt, "BigInt -9223372036854775809"},
      {L({I(1), I(2)}), B(true), "Float 4.0"},       // a Bool start skips the integer phase
      {L({I(1), I(2)}), F(0.5), "Float 3.5"},
      {L({I(1), mpf}), std::nullopt, "Float 1.25"},
      {L({Big(pow2(1100)), F(0.5)}), std::nullopt, "Overflow"},
      {L({F(1e308), F(1e308)}), std::nullopt, "Float inf"},
      {L({F(INFINITY), F(-INFINITY)}), std::nullopt, "Float nan"},
      {L({F(-0.0)}), F(-0.0), "Float -0.0"},
      {L({Q(1, 2), Q(1, 3)}), std::nullopt, "Fraction Fraction(5, 6)"},
      {L({I(1), S("a")}), std::nullopt, "Type(\"unsupported operand for +\")"},
      {L({S("a"), S("b\xc3\xa9")}), S(""), "Str 'ab\xc3\xa9'"},
      {L({L({I(1)}), L({I(2)})}), L({}), "List [1, 2]"},
      {L({T({I(1)})}), T({I(0)}), "Tuple (0, 1)"},
      {L({Value::from_complex(0, 1), I(2)}), std::nullopt, "Complex (2+1j)"},
      {T({I(1), I(2), I(3)}), std::nullopt, "Int 6"},
      {set(L({F(0.5), F(0.25)})).take(), std::nullopt, "Float 0.75"},
      {D({{I(4), S("x")}}), std::nullopt, "Int 4"},
      {I(3), std::nullopt, "Type(\"object is not iterable\")"},
  };
  for (const Case& c : cases) {
    PyResult<Value> r = c.start ? sum(c.items, *c.start) : sum(c.items);
    EXPECT_EQ(show(r), c.want) << repr(c.items);
  }
  // Ten tenths added plainly fall short of 1.0.
  double plain = 0.0;
  for (int i = 0; i < 10; ++i) plain += 0.1;
  // This shows that the Float 1.0 expected for the tenths row depends on compensation and would
  // not come out of a simple loop.
  EXPECT_NE(plain, 1.0);
}

TEST(Containers, SumChargesOnlyTheIntegerPhase) {
  struct Case {
    Value items;
    uint64_t charges;
  };
  // A charge is made for each exact integer addition, counting the one with the initial 0: three
  // items cost 0 + 1, 1 + 2 and 3 + 3. Once 2.5 has ended that phase, the later integer 3 is added
  // as a double and costs nothing.
  const Case cases[] = {
      {L({I(1), I(2), I(3)}), 3},
      {L({I(1), F(2.5), I(3), F(0.5)}), 1},  // 0 + 1, then doubles
      {L({F(0.1), F(0.2), F(0.3)}), 0},
      {L({I(1), S("a")}), 2},  // 0 + 1, then the failing 1 + 'a'
  };
  for (const Case& c : cases) {
    // The counter is not reset here, so the test compares the difference across the call. The
    // containers were built before the loop and cannot add to it.
    const uint64_t before = WorkBudget::count();
    (void)sum(c.items);
    EXPECT_EQ(WorkBudget::count() - before, c.charges) << repr(c.items);
  }
}

// --- zip and set ----------------------------------------------------------------------------------

TEST(Containers, Zip) {
  // The result ends with the shorter argument, so 3 has no partner and is dropped. A dict takes
  // part with its keys, as in the third check.
  EXPECT_EQ(show(zip(L({I(1), I(2), I(3)}), S("ab"))), "List [(1, 'a'), (2, 'b')]");
  EXPECT_EQ(show(zip(L({}), S("ab"))), "List []");
  EXPECT_EQ(show(zip(D({{S("k"), I(1)}}), T({F(0.5), I(7)}))), "List [('k', 0.5)]");
  EXPECT_EQ(show(zip(Value::none(), I(3))), "Type(\"object is not iterable\")");
  // Here just the second argument is at fault, so both arguments have to be checked and not the
  // first alone.
  EXPECT_EQ(show(zip(L({I(1)}), I(3))), "Type(\"object is not iterable\")");
  const Value list = L({I(1), I(2)});
  // The same list serves as both arguments, so two reads of one object must be able to go
  // together.
  EXPECT_EQ(show(zip(list, list)), "List [(1, 1), (2, 2)]");
}

TEST(Containers, SetKeepsFirstOfEqualItems) {
  // 1, True and 1.0 are all equal, so the first one, the Int, stands for the three of them and 2
  // is the second item.
  Value s = set(L({I(1), B(true), F(1.0), I(2)})).take();
  ASSERT_TRUE(s.is(Tag::Set));
  EXPECT_EQ(repr(s), "{1, 2}");
  EXPECT_TRUE(s.set()[0].is(Tag::Int));
  // Items keep the order in which they first appear, and the second 'a' adds nothing.
  EXPECT_EQ(repr(set(S("abca")).take()), "{'a', 'b', 'c'}");
  EXPECT_EQ(repr(set(L({})).take()), "set()");
  EXPECT_EQ(show(set(F(1.0))), "Type(\"object is not iterable\")");
  const Value list = L({I(1)});
  EXPECT_NE(set(list).take().obj(), list.obj());
}

TEST(Containers, DistinctItems) {
  std::vector<Value> items = {F(2.0), I(2), S("2"), I(3), F(3.0), B(false), I(0)};
  std::vector<Value> kept = distinct_items(std::move(items));
  // The survivor is whichever equal item came first, whatever its kind: 2.0 beats 2, 3 beats 3.0
  // and False beats 0. The text '2' equals no number, so it stays.
  EXPECT_EQ(repr(L(kept)), "[2.0, '2', 3, False]");
}

// --- aliasing and borrows -----------------------------------------------------------------------------

TEST(ContainersAliasing, ChangeIsSeenThroughEveryHandle) {
  const Value list = L({I(1), I(2)});
  // Copying a Value copies the handle and not the list, so list, other and the item inside holder
  // all refer to one payload.
  const Value other = list;
  const Value holder = L({list});
  ASSERT_TRUE(setitem(other, I(0), S("x")).ok());
  EXPECT_EQ(repr(list), "['x', 2]");
  EXPECT_EQ(repr(holder), "[['x', 2]]");
  EXPECT_EQ(show(getitem(list, I(0))), "Str 'x'");

  const Value dict = D({});
  const Value dict2 = dict;
  ASSERT_TRUE(setitem(dict2, S("k"), I(1)).ok());
  EXPECT_EQ(show(getitem(dict, S("k"))), "Int 1");
  EXPECT_EQ(show(len(dict)), "Int 1");
  // The nested list changed through the dict is the same list.
  ASSERT_TRUE(setitem(dict, S("l"), list).ok());
  // getitem returns a handle to the nested list, so assigning through that temporary changes the
  // list itself. Item 0 is still the 'x' set earlier, hence ['x', 20].
  ASSERT_TRUE(setitem(getitem(dict2, S("l")).take(), I(1), I(20)).ok());
  EXPECT_EQ(repr(list), "['x', 20]");
}

TEST(ContainersAliasing, ListStoredIntoItself) {
  const Value list = L({I(1), I(2)});
  // Receiver and value are the same object here. Afterwards item 0 is a handle to its own list,
  // which makes a reference cycle.
  ASSERT_TRUE(setitem(list, I(0), list).ok());
  Value first = getitem(list, I(0)).take();
  EXPECT_EQ(first.obj(), list.obj());
  EXPECT_EQ(show(len(first)), "Int 2");
  ASSERT_TRUE(setitem(first, I(1), I(7)).ok());
  EXPECT_EQ(show(getitem(list, I(1))), "Int 7");
  // The slice starts after item 0, so the result does not contain the cycle and can be printed.
  EXPECT_EQ(show(slice(list, 1, std::nullopt)), "List [7]");
  // The search first compares the list in item 0 with 7, finds them unequal, and then goes on to
  // item 1.
  EXPECT_EQ(show(contains(list, I(7))), "true");
  // Summing a list that holds itself fails with the error of +, not a loop.
  EXPECT_EQ(show(sum(list)), "Type(\"unsupported operand for +\")");
  // The extra handle goes first. Then clear() drops the one in item 0, and list, the last owner,
  // keeps the payload alive while its items are being destroyed.
  first = Value();
  list.list().clear();  // break the cycle so the list is freed
}

TEST(ContainersAliasing, DictStoredIntoItself) {
  const Value dict = D({{S("a"), I(1)}});
  ASSERT_TRUE(setitem(dict, S("self"), dict).ok());
  Value inner = getitem(dict, S("self")).take();
  EXPECT_EQ(inner.obj(), dict.obj());
  // The assignment goes through the handle read back from the dict, and the next lines see it
  // through the outer one. The keys are then 'a', 'self' and 'b', which makes the length 3.
  ASSERT_TRUE(setitem(inner, S("b"), I(2)).ok());
  EXPECT_EQ(show(getitem(dict, S("b"))), "Int 2");
  EXPECT_EQ(show(len(dict)), "Int 3");
  // Replacing the value that is the dict itself releases that reference.
  const uint32_t refs = dict.obj()->refs;
  ASSERT_TRUE(setitem(dict, S("self"), I(0)).ok());
  // Three handles existed before the replacement: dict, inner and the stored value. Overwriting
  // the stored one leaves two, and resetting inner below leaves one, so no cycle remains and the
  // dict can be freed.
  EXPECT_EQ(dict.obj()->refs, refs - 1);
  inner = Value();
  EXPECT_EQ(dict.obj()->refs, 1u);
}

TEST(ContainersAliasing, KeyThatLivesInsideTheDict) {
  // A NaN key never equals itself, so storing under it again appends: the
  // key argument is read from the dict's own storage while that storage
  // grows.
  const Value dict = D({{F(NAN), I(1)}});
  // Twenty appends make the storage outgrow its first capacity, so the case where entries move
  // during the call is covered.
  for (int round = 0; round < 20; ++round) {
    // The reference is taken again in each round, because growth may have moved the entries and
    // left the previous reference dangling.
    const Value& stored = dict.dict()[0].first;
    ASSERT_TRUE(setitem(dict, stored, I(round)).ok());
  }
  // One original entry plus twenty appended ones make 21, so the last entry checked below is at
  // position 20.
  EXPECT_EQ(show(len(dict)), "Int 21");
  EXPECT_TRUE(std::isnan(dict.dict()[20].first.as_float()));
}

TEST(ContainersAliasing, ArgumentThatIsTheReceiverIsASnapshot) {
  const Value lists = L({L({I(1)}), L({I(2)})});
  // sum never changes its start in place: the total is a new list.
  Value total = sum(lists, lists).take();
  // The start supplies [1] and [2] as items, and adding the inner lists to it then joins on their
  // contents 1 and 2. The same object is both the start and the source of the items, so appending
  // in place would change what is being iterated.
  EXPECT_EQ(repr(total), "[[1], [2], 1, 2]");
  EXPECT_EQ(repr(lists), "[[1], [2]]");
  // The items [1] and [2] are compared with the whole list [[1], [2]], and neither is equal to it.
  EXPECT_EQ(show(contains(lists, lists)), "false");
  EXPECT_EQ(show(slice(lists, std::nullopt, std::nullopt)), "List [[1], [2]]");
}

TEST(ContainersAliasing, NoChangeWhileBeingRead) {
  const Value list = L({I(1), I(2)});
  const Value dict = D({{I(1), I(2)}});
  // Opening the read borrow by hand puts both containers in the state they have while some reader
  // is in the middle of them. Each successful try_read needs its own end_read, or later changes
  // would stay refused.
  ASSERT_TRUE(list.borrow().try_read());
  ASSERT_TRUE(dict.borrow().try_read());
  const Value v = S("v");
  EXPECT_EQ(show(setitem(list, I(0), v)), "Other(\"a list cannot change while it is being read\")");
  EXPECT_EQ(show(setitem(dict, I(1), v)), "Other(\"a dict cannot change while it is being read\")");
  // Key 5 is new where key 1 already exists, so appending an entry is refused just as replacing a
  // value is.
  EXPECT_EQ(show(setitem(dict, I(5), v)), "Other(\"a dict cannot change while it is being read\")");
  // The three refused calls must not hold on to the value, so v is still its sole owner.
  EXPECT_EQ(v.obj()->refs, 1u);
  // Reads go on while others read.
  EXPECT_EQ(show(getitem(list, I(1))), "Int 2");
  EXPECT_EQ(show(getitem(dict, I(1))), "Int 2");
  EXPECT_EQ(show(contains(list, I(2))), "true");
  list.borrow().end_read();
  dict.borrow().end_read();
  EXPECT_EQ(repr(list), "[1, 2]");
  EXPECT_EQ(repr(dict), "{1: 2}");
  // The borrow is given back after every change, also after a failed one.
  EXPECT_EQ(show(setitem(list, I(9), v)), "Index");
  EXPECT_EQ(show(setitem(list, I(0), v)), "ok");
  EXPECT_EQ(show(setitem(dict, I(1), v)), "ok");
  // State 0 means that no borrow is open. A change that left its borrow behind on either path,
  // success or error, would show up here.
  EXPECT_EQ(list.borrow().state, 0);
  EXPECT_EQ(dict.borrow().state, 0);
  // A set has no item assignment that could trigger this message, so the function that builds it
  // is called directly.
  EXPECT_EQ(changed_while_read(set(L({})).take()).message, "a set cannot change while it is being read");
}

// --- python3 comparison ---------------------------------------------------------------------------------

namespace {

using testing_oracle::hex_double;
using testing_oracle::run_python;

// Operand codes that both sides read: i:<decimal> f:<hex double> b:0|1
// s:<hex of UTF-8 bytes>; a sequence is the kind letter (l, t, s) and codes.
// The empty text is "-", so that it stays a field of a line split at spaces.
std::string bytes_field(const std::string& s) { return s.empty() ? "-" : testing_oracle::hex_bytes(s); }

// The text both sides print for a result: Int, Float and Bool by repr, a Str
// by its bytes, sequences item by item, an error by its kind.
std::string canon(const Value& v) {
  // Int and BigInt share the prefix i: because python has a single int type. This comparison
  // therefore cannot tell which of the two tags the runtime chose; the tables above check that.
  switch (v.tag()) {
    case Tag::Bool: return std::string("b:") + (v.as_bool() ? "1" : "0");
    case Tag::Int:
    case Tag::BigInt: return "i:" + repr(v);
    case Tag::Float: return "f:" + repr(v);
    case Tag::Str: return "s:" + bytes_field(v.str());
    case Tag::List:
    case Tag::Tuple: {
      std::string out = v.is(Tag::List) ? "[" : "(";
      // Each item is followed by a comma, including the last one, exactly as the script's canon
      // does, because the two texts are compared as plain strings.
      for (const Value& item : v.seq_items()) out += canon(item) + ",";
      return out + (v.is(Tag::List) ? "]" : ")");
    }
    // The script prints no result that starts with a question mark, so a value of an unexpected
    // kind shows up as a mismatch.
    default: return "?" + repr(v);
  }
}
std::string canon(const PyResult<Value>& r) {
  // Just the kind of an error is compared, since the script prints ERR Index or ERR Overflow and
  // no message.
  return r.is_error() ? std::string("ERR ") + err_kind_name(r.error().kind) : canon(r.value());
}

// python3 runs the same cases. getitem and slicing are python's own
// subscripts. python3 on this system sums floats plainly, while the runtime
// compensates them (as newer CPython does, but also over its integer items),
// so the oracle's sum keeps python's exact integer phase and writes the
// compensated double phase out.
const char* const kOracleScript = R"PY(
import sys, math

def dec(c):
    k, v = c.split(':', 1)
    if k == 'i': return int(v)
    if k == 'b': return v == '1'
    if k == 'f': return float.fromhex(v)
    if k == 's': return b''.fromhex('' if v == '-' else v).decode('utf-8')
    raise RuntimeError(c)

def hexs(s):
    h = s.encode('utf-8').hex()
    return h if h else '-'

def canon(x):
    if isinstance(x, bool): return 'b:' + ('1' if x else '0')
    if isinstance(x, int): return 'i:' + repr(x)
    if isinstance(x, float): return 'f:' + repr(x)
    if isinstance(x, str): return 's:' + hexs(x)
    if isinstance(x, list): return '[' + ''.join(canon(i) + ',' for i in x) + ']'
    if isinstance(x, tuple): return '(' + ''.join(canon(i) + ',' for i in x) + ')'
    raise RuntimeError(repr(x))

def seq(kind, codes):
    items = [dec(c) for c in codes]
    if kind == 'l': return items
    if kind == 't': return tuple(items)
    return ''.join(items)

def bound(t):
    return None if t == '_' else int(t)

def is_int(x): return isinstance(x, int)

def runtime_sum(items, start):
    total = start
    i = 0
    while i < len(items) and is_int(total) and not isinstance(total, bool) and is_int(items[i]):
        total = total + items[i]
        i += 1
    if i == len(items): return total
    s = float(total)
    c = 0.0
    for x in items[i:]:
        x = float(x)
        t = s + x
        if abs(s) >= abs(x): c += (s - t) + x
        else: c += (x - t) + s
        s = t
    return s + c if c != 0.0 and math.isfinite(c) else s

for line in open(sys.argv[1]):
    p = line.split()
    try:
        if p[0] == 'get':
            out = canon(seq(p[1], p[3:])[int(p[2])])
        elif p[0] == 'slice':
            out = canon(seq(p[1], p[4:])[bound(p[2]):bound(p[3])])
        elif p[0] == 'sum':
            items = [dec(c) for c in p[3:]]
            start = 0 if p[1] == '_' else dec(p[1])
            r = runtime_sum(items, start)
            if p[2] == 'plain':
                assert r == sum(items, start) and type(r) == type(sum(items, start))
            out = canon(r)
    except IndexError: out = 'ERR Index'
    except OverflowError: out = 'ERR Overflow'
    print(out)
)PY";

// Each generator method returns the operand code and the Value built from the same draw, so
// python3 and the runtime work on identical input. The caller's seed fixes the sequence, which
// lets a failing case come back on the next run.
struct Gen {
  std::mt19937_64 rng;
  explicit Gen(uint64_t seed) : rng(seed) {}
  // The result is in 0..n-1, and n must not be 0 because it is the divisor.
  size_t below(size_t n) { return static_cast<size_t>(rng() % n); }

  // One item code and its Value.
  std::pair<std::string, Value> small_int() {
    // 0..200 shifted down by 100 gives -100..100.
    int64_t i = static_cast<int64_t>(below(201)) - 100;
    return {"i:" + std::to_string(i), I(i)};
  }
  std::pair<std::string, Value> character() {
    // The characters take from one to four bytes in UTF-8, so character positions and byte offsets
    // drift apart. The space is the reason the codes carry hex: written as is, it would split the
    // field.
    static const char* const kChars[] = {"a",        "b",        "Z",            " ",
                                         "\xc3\xa9", "\xc3\x9f", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    std::string c = kChars[below(8)];
    return {"s:" + bytes_field(c), Value::from_str(c)};
  }
  // A number for sum: mostly doubles over a wide range, some integers
  // (64-bit and beyond) and Bools.
  std::pair<std::string, Value> number() {
    switch (below(10)) {
      case 0: {
        // All 64 random bits are used, so values come from the whole range and a few of them are
        // enough to push a total past 64 bits.
        int64_t i = static_cast<int64_t>(rng());
        return {"i:" + std::to_string(i), I(i)};
      }
      case 1: {
        // Even the smallest power, 3**40, is about 1.2e19 and so above INT64_MAX, which is about
        // 9.2e18. The exponent runs up to 69.
        num::BigInt b = num::BigInt(3).pow(40 + below(30));
        if (below(2)) b = -b;
        return {"i:" + b.to_decimal(), Value::from_bigint(b)};
      }
      case 2: {
        bool b = below(2);
        return {b ? "b:1" : "b:0", B(b)};
      }
      case 3: return small_int();
      default: {
        // The shift leaves 53 random bits, as many as a double holds exactly, and scaling by
        // 2**-53 puts the magnitude in [0, 1).
        double m = std::ldexp(static_cast<double>(rng() >> 11), -53) * (below(2) ? 1 : -1);
        // The exponent lies in -60..59, so neighbouring items differ widely in size and plain
        // addition would lose digits that the correction has to recover.
        double x = std::ldexp(m, static_cast<int>(below(120)) - 60);
        // Hexadecimal notation carries the double to python without rounding.
        return {"f:" + hex_double(x), F(x)};
      }
    }
  }
};

}  // namespace

TEST(ContainersOracle, SubscriptSliceAndSumAgreeWithPython) {
  Gen g(20240611);
  // lines[k] and got[k] belong to the same case, so each round has to append to both exactly once.
  std::vector<std::string> lines;
  std::vector<std::string> got;
  const std::optional<int64_t> absent;
  for (int round = 0; round < 3000; ++round) {
    // A list, tuple or text of 0..9 items.
    const char kind = "lts"[g.below(3)];
    const size_t n = g.below(10);
    std::string codes;
    std::vector<Value> items;
    std::string text;
    for (size_t j = 0; j < n; ++j) {
      auto [code, v] = kind == 's' ? g.character() : g.small_int();
      // Each code brings its own leading space, so an empty sequence adds nothing to the line and
      // the script reads an empty list of items.
      codes += " " + code;
      if (kind == 's')
        text += v.str();
      else
        items.push_back(v);
    }
    const Value x = kind == 'l' ? L(items) : kind == 't' ? T(items) : Value::from_str(text);
    if (round % 2 == 0) {
      // The index is in -12..12 while a sequence has at most nine items, so indexes off both ends
      // occur as well as valid ones.
      const int64_t i = static_cast<int64_t>(g.below(25)) - 12;
      lines.push_back(std::string("get ") + kind + " " + std::to_string(i) + codes);
      got.push_back(canon(getitem(x, I(i))));
    } else {
      auto pick = [&]() -> std::optional<int64_t> {
        // One bound in five is left out. The others lie in -15..15, which goes past both ends of
        // the longest sequence.
        if (g.below(5) == 0) return absent;
        return static_cast<int64_t>(g.below(31)) - 15;
      };
      const std::optional<int64_t> a = pick(), b = pick();
      auto text_of = [](std::optional<int64_t> v) { return v ? std::to_string(*v) : std::string("_"); };
      lines.push_back(std::string("slice ") + kind + " " + text_of(a) + " " + text_of(b) + codes);
      got.push_back(canon(slice(x, a, b)));
    }
  }
  for (int round = 0; round < 2000; ++round) {
    const size_t n = g.below(12);
    std::string codes;
    std::vector<Value> items;
    bool all_int = true;
    for (size_t j = 0; j < n; ++j) {
      auto [code, v] = g.number();
      // The code prefix i covers both 64-bit and larger integers. A Bool or a float among the
      // items clears the flag.
      all_int = all_int && code[0] == 'i';
      codes += " " + code;
      items.push_back(v);
    }
    std::optional<std::pair<std::string, Value>> start;
    // About a quarter of the sums get an explicit start, drawn like the items, so it can also be a
    // Bool or a double and skip the integer phase.
    if (g.below(4) == 0) start = g.number();
    // Where only integers are summed python's own sum must agree as well.
    const bool plain = all_int && (!start || start->first[0] == 'i');
    // The fields are the start or an underscore, then plain or mixed, then the items. The word
    // plain makes the script also assert that its own sum gives the same value and type.
    lines.push_back("sum " + (start ? start->first : std::string("_")) + (plain ? " plain" : " mixed") + codes);
    got.push_back(canon(start ? sum(L(items), start->second) : sum(L(items))));
  }
  // The script prints one line per input line in the same order, so want[k] answers lines[k].
  const std::vector<std::string> want = run_python(kOracleScript, lines);
  // This has to stop the test and not just record a failure, because the loop below indexes want
  // by the positions of lines.
  ASSERT_EQ(want.size(), lines.size()) << "python3 did not answer every case";
  int reported = 0;
  // The loop ends after 30 mismatches, so one broken rule does not flood the log with thousands of
  // cases.
  for (size_t k = 0; k < lines.size() && reported < 30; ++k) {
    if (got[k] != want[k]) {
      ADD_FAILURE() << lines[k] << "\n  got:     " << got[k] << "\n  python3: " << want[k];
      ++reported;
    }
  }
}
