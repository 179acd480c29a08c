// Method calls by name: the dispatch by receiver kind with each family's text
// for an unknown name, the methods of numbers, lists, tuples and dicts, the
// hand-over to the Str, Pattern and Match families, sharing and aliasing
// (changes seen through every handle, a container given to its own method,
// a key function that changes the list it sorts), the refusal of a change to
// a container that is being read, and a comparison with python3's list and
// dict methods on random inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "num/bigint.h"
#include "runtime/compare.h"
#include "runtime/containers.h"
#include "runtime/methods.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "runtime/text.h"
#include "sym/expr.h"
#include "sym/poly.h"
#include "test-support/method_test_support.h"

namespace {

using py::PyResult;
using py::Tag;
using py::Value;
using namespace method_testing;

Value Fn(py::Callable f) { return Value::from_function(std::move(f)); }
// Kept as decimal text so that one constant serves both as input to Big and as the expected answer
// of conjugate. The value does not fit int64_t, so it also drives the "an integer beyond 64 bits"
// refusals of pop, insert and the pattern methods.
const char* k2p70 = "1180591620717411303424";  // 2**70

// A text that does not compile records a failure and yields None, so the caller goes on with a
// None receiver. ADD_FAILURE is used because gtest's ASSERT macros need a function that returns
// void.
Value Pat(std::string_view text) {
  auto r = pyre::compile(text);
  if (!r.ok()) {
    ADD_FAILURE() << "compile " << text << ": " << r.error().debug();
    return None();
  }
  return Value::from_pattern(r.take());
}

// A polynomial in x fills one of two coefficient stores: expr_coeffs when a coefficient such as pi
// has no fraction form, otherwise coeffs. The dispatch test needs both, because the two forms
// refuse a method with different texts.
Value PolyValue(bool irrational) {
  sym::Poly p;
  p.gen = sym::Expr::symbol("x").shared_name();
  if (irrational) {
    p.expr_coeffs = std::vector<sym::Expr>{sym::Expr::pi(), sym::Expr::integer(1)};
  } else {
    p.coeffs = {num::Fraction(1), num::Fraction(2)};
  }
  return Value::from_poly(std::move(p));
}

// One call and what it answers; `after` is the receiver's repr afterwards.
struct Case {
  // A handle, so a call that changes the container is seen through this field even though
  // check_all holds the Case as const. Rows that change their receiver therefore need a container
  // of their own.
  Value receiver;
  std::string name;
  std::vector<Value> args;
  // The text that show gives: the repr of the value on success, or the error kind followed by its
  // message. An error without a message is the bare kind, as in "Index".
  std::string result;
  // Left empty when a row does not state the receiver's later repr. If the call fails, check_all
  // still compares the receiver with its state before the call.
  std::string after;
};

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Taken before the call because the receiver is changed in place; afterwards the old state
    // could not be recovered for the failure check or the messages.
    const std::string before = py::repr(c.receiver);
    const PyResult<Value> r = py::call_method(c.receiver, c.name, c.args);
    EXPECT_EQ(show(r), c.result) << before << " ." << c.name << " with " << c.args.size() << " argument(s)";
    if (!c.after.empty()) {
      EXPECT_EQ(py::repr(c.receiver), c.after) << before << " ." << c.name << " (receiver afterwards)";
    }
    // A failing method leaves its receiver as it was.
    if (!r.ok()) {
      EXPECT_EQ(py::repr(c.receiver), before) << before << " ." << c.name << " failed";
    }
  }
}

// ---------------------------------------------------------------------------
// Dispatch

TEST(MethodDispatch, UnknownNameGivesTheFamilysText) {
  // Starts as None so that a failed search is caught by the assertion below rather than by a
  // confusing mismatch in the Match row of the table.
  Value match = None();
  if (auto m = pyre::search(*pyre::compile("b").take(), "search", S("abc"), 0); m.ok()) match = m.take();
  ASSERT_TRUE(match.is(Tag::Match));
  struct Row {
    Value receiver;
    const char* name;
    const char* text;
  };
  // Strings, sets, patterns, matches, expressions and polynomials name their family in the
  // refusal, while None, functions, numbers, lists, tuples and dicts share the plain "method
  // .name" form. Several rows use a name that is valid for another kind, such as bit_length on a
  // float or append on a tuple, to show that the receiver's kind decides.
  const Row rows[] = {
      {None(), "frob", "Unsupported: method .frob"},
      {Fn([](std::span<const Value>) -> PyResult<Value> { return Value::none(); }), "frob",
       "Unsupported: method .frob"},
      {Value::from_mpf(pympf::Mpf::from_f64(1.5, 100)), "conjugate",
       "Unsupported: method .conjugate"},
      {B(true), "frob", "Unsupported: method .frob"},
      {I(1), "is_integer_", "Unsupported: method .is_integer_"},
      {Big(k2p70), "frob", "Unsupported: method .frob"},
      {F(1.0), "bit_length", "Unsupported: method .bit_length"},
      {Value::from_complex(1, 2), "is_integer", "Unsupported: method .is_integer"},
      {Q(1, 2), "bit_length", "Unsupported: method .bit_length"},
      {S("x"), "append", "Unsupported: str.append"},
      {L({}), "sort", "Unsupported: method .sort"},
      {L({}), "Append", "Unsupported: method .Append"},  // names are case-sensitive
      {L({}), "append ", "Unsupported: method .append "},
      {L({}), "", "Unsupported: method ."},
      {T({I(1)}), "append", "Unsupported: method .append"},
      {T({I(1)}), "pop", "Unsupported: method .pop"},
      {D({}), "index", "Unsupported: method .index"},
      {D({}), "count", "Unsupported: method .count"},
      {D({}), "append", "Unsupported: method .append"},
      {Set({}), "append", "Unsupported: method set.append"},
      {Pat("a"), "append", "Unsupported: re.append"},
      {match, "append", "Unsupported: Match.append"},
      {Value::from_expr(sym::Expr::symbol("x")), "frob", "Unsupported: expression method .frob"},
      {PolyValue(false), "frob", "Unsupported: polynomial method .frob"},
      {PolyValue(true), "diff", "Unsupported: method .diff of a polynomial with irrational coefficients"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(show(call(r.receiver, r.name)), r.text) << py::repr(r.receiver) << " ." << r.name;
    // With an argument too (an iterable: the set methods collect theirs before
    // they look at the name).
    EXPECT_EQ(show(call(r.receiver, r.name, {L({I(1)})})), r.text) << py::repr(r.receiver) << " ." << r.name << "([1])";
  }
}

// bit_length measures the magnitude and ignores the sign: -8 is 1000 in binary, hence 4. The
// smallest int64_t has magnitude 2**63 and needs 64 bits, a magnitude that int64_t itself cannot
// hold, so negating it in that type would overflow.
TEST(MethodDispatch, NumberMethods) {
  struct Row {
    Value receiver;
    const char* name;
    const char* expected;
  };
  // Infinities and NaN must answer False to is_integer, while -0.0 and 1e300 are whole numbers and
  // answer True. A test that converted the double to an integer type first would go wrong on
  // 1e300.
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {I(5), "bit_length", "3"},
      {I(0), "bit_length", "0"},
      {I(-5), "bit_length", "3"},
      {I(-8), "bit_length", "4"},
      {I(8), "bit_length", "4"},
      {B(true), "bit_length", "1"},
      {B(false), "bit_length", "0"},
      {I(std::numeric_limits<int64_t>::max()), "bit_length", "63"},
      {I(std::numeric_limits<int64_t>::min()), "bit_length", "64"},
      {Big(k2p70), "bit_length", "71"},
      {Big("-1180591620717411303424"), "bit_length", "71"},
      {I(5), "is_integer", "True"},
      {B(false), "is_integer", "True"},
      {Big(k2p70), "is_integer", "True"},
      {F(2.0), "is_integer", "True"},
      {F(-0.0), "is_integer", "True"},
      {F(1e300), "is_integer", "True"},
      {F(2.5), "is_integer", "False"},
      {F(inf), "is_integer", "False"},
      {F(-inf), "is_integer", "False"},
      {F(std::nan("")), "is_integer", "False"},
      {Value::from_fraction(num::Fraction(3)), "is_integer", "True"},
      {Q(1, 2), "is_integer", "False"},
      {Q(4, 2), "is_integer", "True"},
      {B(true), "conjugate", "1"},
      {B(false), "conjugate", "0"},
      {I(-7), "conjugate", "-7"},
      {Big(k2p70), "conjugate", k2p70},
      {F(2.5), "conjugate", "2.5"},
      {Q(1, 2), "conjugate", "Fraction(1, 2)"},
      {Value::from_complex(1, 2), "conjugate", "(1-2j)"},
      {Value::from_complex(1, 0.0), "conjugate", "(1-0j)"},
      {Value::from_complex(1, -0.0), "conjugate", "(1+0j)"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(show(call(r.receiver, r.name)), r.expected) << py::repr(r.receiver) << " ." << r.name;
    // Arguments are ignored.
    EXPECT_EQ(show(call(r.receiver, r.name, {S("x"), None()})), r.expected) << py::repr(r.receiver) << " ." << r.name;
  }
  // The table compares printed text; this checks the tag as well, so that conjugate of a bool is
  // known to give an Int and not merely something printed as 1.
  EXPECT_TRUE(call(B(true), "conjugate").value().is(Tag::Int));
  const Value c = call(Value::from_complex(1, 0.0), "conjugate").take();
  // Conjugating 1+0j must turn the imaginary part into -0.0. Since -0.0 == 0.0 holds, an ordinary
  // comparison would miss a lost sign, so the sign bit is read directly.
  EXPECT_TRUE(std::signbit(c.im()));
}

// ---------------------------------------------------------------------------
// Lists and tuples

TEST(ListMethods, PopAndPopleft) {
  // The checks run in a fixed order: emptiness, then the argument's type, then the range. A
  // negative position counts from the end, so -3 on three items is position 0 and -2 on one item
  // is out of range. True counts as 1, but 0.0 is refused although it is whole. The smallest
  // int64_t must come out as Index without overflowing on the way.
  check_all({
      {L({I(1), I(2), I(3)}), "pop", {}, "3", "[1, 2]"},
      {L({I(1), I(2), I(3)}), "pop", {I(-1)}, "3", "[1, 2]"},
      {L({I(1), I(2), I(3)}), "pop", {I(0)}, "1", "[2, 3]"},
      {L({I(1), I(2), I(3)}), "pop", {I(-3)}, "1", "[2, 3]"},
      {L({I(1), I(2), I(3)}), "pop", {B(true)}, "2", "[1, 3]"},
      {L({}), "pop", {}, "Index", "[]"},
      {L({}), "pop", {S("x")}, "Index", "[]"},  // emptiness is tested first
      {L({I(1)}), "pop", {I(1)}, "Index", "[1]"},
      {L({I(1)}), "pop", {I(-2)}, "Index", "[1]"},
      {L({I(1)}), "pop", {I(std::numeric_limits<int64_t>::min())}, "Index", "[1]"},
      {L({I(5)}), "pop", {S("a")}, "Type: an integer is required", "[5]"},
      {L({I(5)}), "pop", {None()}, "Type: an integer is required", "[5]"},
      {L({I(5)}), "pop", {F(0.0)}, "Type: an integer is required", "[5]"},
      {L({I(5)}), "pop", {Big(k2p70)}, "Unsupported: an integer beyond 64 bits", "[5]"},
      {L({I(1), I(2)}), "popleft", {}, "1", "[2]"},
      {L({I(1), I(2)}), "popleft", {I(1)}, "1", "[2]"},
      {L({}), "popleft", {}, "Index", "[]"},
  });
}

// Missing arguments are Type errors that name the method, whereas surplus ones are ignored: append
// with 2 and 3 adds just the 2. extend takes a string by characters, so "aé" adds two items
// although é is more than one byte in UTF-8, and it takes a dict by its keys.
TEST(ListMethods, InsertAppendExtend) {
  // Unlike pop, insert clamps a position that is out of range. On [1, 2], -100 becomes the front
  // and 100 the end, while -1 becomes position 1 and gives [1, 9, 2]. The int64_t extremes on an
  // empty list check that adding the length or clamping does not overflow.
  check_all({
      {L({I(1), I(2)}), "insert", {I(-100), I(0)}, "None", "[0, 1, 2]"},
      {L({I(1), I(2)}), "insert", {I(100), I(3)}, "None", "[1, 2, 3]"},
      {L({I(1), I(2)}), "insert", {I(-1), I(9)}, "None", "[1, 9, 2]"},
      {L({I(1), I(2)}), "insert", {I(-2), I(9)}, "None", "[9, 1, 2]"},
      {L({I(1), I(2)}), "insert", {I(2), I(9)}, "None", "[1, 2, 9]"},
      {L({I(1), I(2)}), "insert", {B(true), I(9)}, "None", "[1, 9, 2]"},
      {L({}), "insert", {I(std::numeric_limits<int64_t>::min()), I(9)}, "None", "[9]"},
      {L({}), "insert", {I(std::numeric_limits<int64_t>::max()), I(9)}, "None", "[9]"},
      {L({I(1), I(2)}), "insert", {I(0)}, "Type: insert() missing an argument", "[1, 2]"},
      {L({I(1), I(2)}), "insert", {}, "Type: insert() missing an argument", "[1, 2]"},
      // The position is read before the item is looked for.
      {L({I(1)}), "insert", {S("a")}, "Type: an integer is required", "[1]"},
      {L({I(1)}), "insert", {Big(k2p70), I(2)}, "Unsupported: an integer beyond 64 bits", "[1]"},
      {L({I(1)}), "append", {I(2)}, "None", "[1, 2]"},
      {L({I(1)}), "append", {I(2), I(3)}, "None", "[1, 2]"},
      {L({I(1)}), "append", {}, "Type: append() missing an argument", "[1]"},
      {L({I(1)}), "appendleft", {I(0)}, "None", "[0, 1]"},
      {L({I(1)}), "appendleft", {}, "Type: appendleft() missing an argument", "[1]"},
      {L({I(1)}), "extend", {T({I(2), I(3)})}, "None", "[1, 2, 3]"},
      {L({I(1)}), "extend", {S("aé")}, "None", "[1, 'a', 'é']"},
      {L({I(1)}), "extend", {D({{S("k"), I(0)}})}, "None", "[1, 'k']"},
      {L({I(1)}), "extend", {Set({I(2), I(3)})}, "None", "[1, 2, 3]"},
      {L({I(1)}), "extend", {L({})}, "None", "[1]"},
      {L({I(1)}), "extend", {I(5)}, "Type: object is not iterable", "[1]"},
      {L({I(1)}), "extend", {}, "Type: extend() missing an argument", "[1]"},
  });
}

// Searches go by value across number kinds, so 1, 1.0 and True find one another: counting 1 in [1,
// 1.0, True, 2] gives 3. remove fails on an absent item, while discard answers None and leaves the
// list as it was. A tuple's index gives the same "is not in list" text as a list's.
TEST(ListMethods, SearchesAndSetLikeMethods) {
  // add and update append an item when no equal one is present, and update also counts what it has
  // just added. With [1] and (True, 2.0, 2), True equals the 1, 2.0 is appended, and 2 then equals
  // that 2.0, which leaves [1, 2.0].
  check_all({
      {L({I(1), I(2), I(1)}), "remove", {I(1)}, "None", "[2, 1]"},
      {L({I(1), I(2)}), "remove", {F(2.0)}, "None", "[1]"},
      {L({I(1)}), "remove", {I(5)}, "Value: list.remove(x): x not in list", "[1]"},
      {L({I(1)}), "remove", {}, "Type: remove() missing an argument", "[1]"},
      {L({I(1), I(2), I(1)}), "index", {I(1)}, "0", ""},
      {L({I(1), I(2), I(1)}), "index", {I(1), I(1)}, "0", ""},  // no start argument
      {L({B(true)}), "index", {I(1)}, "0", ""},
      {L({I(1)}), "index", {I(5)}, "Value: 5 is not in list", ""},
      {L({I(1)}), "index", {S("x")}, "Value: 'x' is not in list", ""},
      {L({I(1)}), "index", {L({I(1), S("a")})}, "Value: [1, 'a'] is not in list", ""},
      {L({}), "index", {}, "Type: index() missing an argument", ""},
      {L({I(1), F(1.0), B(true), I(2)}), "count", {I(1)}, "3", ""},
      {L({I(1)}), "count", {S("x")}, "0", ""},
      {L({}), "count", {}, "Type: count() missing an argument", ""},
      {T({I(1), I(2)}), "count", {I(2)}, "1", "(1, 2)"},
      {T({I(1), I(2), I(1)}), "index", {I(1)}, "0", ""},
      {T({I(1)}), "index", {I(5)}, "Value: 5 is not in list", ""},
      {L({I(1), I(2)}), "add", {I(2)}, "None", "[1, 2]"},
      {L({I(1)}), "add", {F(1.0)}, "None", "[1]"},
      {L({I(1)}), "add", {I(3)}, "None", "[1, 3]"},
      {L({I(1)}), "add", {}, "Type: add() missing an argument", "[1]"},
      {L({I(1)}), "update", {L({I(2), I(2), I(3)})}, "None", "[1, 2, 3]"},
      {L({I(1)}), "update", {S("aba")}, "None", "[1, 'a', 'b']"},
      {L({I(1)}), "update", {T({B(true), F(2.0), I(2)})}, "None", "[1, 2.0]"},
      {L({I(1)}), "update", {I(5)}, "Type: object is not iterable", "[1]"},
      {L({I(1)}), "update", {}, "Type: update() missing an argument", "[1]"},
      {L({I(1), I(2)}), "discard", {I(5)}, "None", "[1, 2]"},
      {L({I(1), I(2), I(1)}), "discard", {I(1)}, "None", "[2, 1]"},
      {L({I(1)}), "discard", {}, "Type: discard() missing an argument", "[1]"},
  });
}

TEST(ListMethods, WholeListMethods) {
  // copy is the one method here that answers a list; reverse and clear work in place and answer
  // None.
  check_all({
      {L({I(1), I(2), I(3)}), "reverse", {}, "None", "[3, 2, 1]"},
      {L({}), "reverse", {I(1)}, "None", "[]"},
      {L({I(1), L({I(2)})}), "copy", {}, "[1, [2]]", "[1, [2]]"},
      {L({I(1), I(2)}), "clear", {}, "None", "[]"},
  });
}

// ---------------------------------------------------------------------------
// Dicts

TEST(DictMethods, Table) {
  // Builds a fresh dict per call, because rows such as pop and clear change their receiver and
  // would otherwise spoil the rows after them.
  auto ab = [] { return D({{S("a"), I(1)}, {S("b"), I(2)}}); };
  // Keys are found by equality, so 1.0 and True both reach the entry stored under 1. A key error
  // carries the repr of the key, hence the quotes in "Key: 'z'". pop with a default leaves the
  // dict alone when the key is absent. setdefault asks for its default once the key is known to be
  // missing, so a present key succeeds without one.
  check_all({
      {ab(), "get", {S("a")}, "1", "{'a': 1, 'b': 2}"},
      {ab(), "get", {S("z")}, "None", ""},
      {ab(), "get", {S("z"), I(0)}, "0", ""},
      {ab(), "get", {}, "Type: get() missing an argument", ""},
      {D({{I(1), S("x")}}), "get", {F(1.0)}, "'x'", ""},
      {D({{I(1), S("x")}}), "get", {B(true)}, "'x'", ""},
      {ab(), "pop", {S("a")}, "1", "{'b': 2}"},
      {ab(), "pop", {S("z")}, "Key: 'z'", "{'a': 1, 'b': 2}"},
      {ab(), "pop", {I(5)}, "Key: 5", ""},
      {ab(), "pop", {S("z"), I(0)}, "0", "{'a': 1, 'b': 2}"},
      {ab(), "pop", {}, "Type: pop() missing an argument", ""},
      {D({}), "setdefault", {S("k")}, "Type: setdefault() missing an argument", "{}"},
      {D({}), "setdefault", {}, "Type: setdefault() missing an argument", "{}"},
      {D({}), "setdefault", {S("k"), L({})}, "[]", "{'k': []}"},
      {D({{S("k"), I(1)}}), "setdefault", {S("k")}, "1", "{'k': 1}"},  // d never read
      {D({{S("k"), I(1)}}), "setdefault", {S("k"), I(2)}, "1", "{'k': 1}"},
      {D({{I(1), S("a")}}), "setdefault", {F(1.0), S("b")}, "'a'", "{1: 'a'}"},
      {D({{S("a"), I(1)}}), "update", {D({{S("a"), I(2)}, {S("b"), I(3)}})}, "None", "{'a': 2, 'b': 3}"},
      {D({{I(1), S("a")}}), "update", {D({{F(1.0), S("b")}})}, "None", "{1: 'b'}"},  // stored key stays
      {D({{S("a"), I(1)}}), "update", {L({T({S("a"), I(2)})})}, "Unsupported: dict.update with a non-dict",
       "{'a': 1}"},
      {D({{S("a"), I(1)}}), "update", {}, "Type: update() missing an argument", "{'a': 1}"},
      {ab(), "keys", {}, "['a', 'b']", ""},
      {ab(), "values", {}, "[1, 2]", ""},
      {ab(), "items", {}, "[('a', 1), ('b', 2)]", ""},
      {ab(), "copy", {}, "{'a': 1, 'b': 2}", ""},
      {ab(), "clear", {}, "None", "{}"},
      {D({}), "items", {}, "[]", ""},
  });
}

// ---------------------------------------------------------------------------
// Hand-over to the other families

TEST(MethodDispatch, StrReceivers) {
  // The translate table is keyed by code point: 97 maps to None and deletes 'a', 98 turns 'b' into
  // 'xy', and 'c' has no entry and stays, giving 'xyc'.
  check_all({
      {S("  hi "), "strip", {}, "'hi'", ""},
      {S("AbÉ"), "lower", {}, "'abé'", ""},
      {S(","), "join", {L({S("a"), S("b")})}, "'a,b'", ""},
      {S("abc"), "translate", {}, "Type: translate() missing an argument", ""},
      {S("abc"), "translate", {D({{I(97), None()}, {I(98), S("xy")}})}, "'xyc'", ""},
      {S("abc"), "find", {S("c")}, "2", ""},
  });
}

TEST(MethodDispatch, PatternAndMatchReceivers) {
  // The optional group matters in the rows below: findall reports the group, so an 'a' without a
  // 'b' gives an empty string, and split puts the group's text between the pieces. One pattern
  // serves every row because matching leaves it unchanged.
  const Value p = Pat("a(b)?");
  // match on "xab" fails at position 0, where the 'x' stands, but succeeds from position 1 and
  // must then print like the match that search finds there. Calling pattern_method directly
  // supplies that expected text, and True is accepted as position 1. For findall on "abaab",
  // starting at 2 skips the first 'ab' and leaves '' and 'b'.
  check_all({
      {p, "search", {}, "Type: search()", ""},
      {p, "match", {}, "Type: match()", ""},
      {p, "search", {I(5)}, "Type: a str is required", ""},
      {p, "search", {S("xab"), None()}, "Type: an integer is required", ""},
      {p, "search", {S("xab"), F(1.0)}, "Type: an integer is required", ""},
      {p, "search", {S("xab"), Big(k2p70)}, "Unsupported: an integer beyond 64 bits", ""},
      {p, "match", {S("xab")}, "None", ""},
      {p, "match", {S("xab"), I(1)}, show(pyre::pattern_method(p, "search", std::vector<Value>{S("xab")})), ""},
      {p, "match", {S("xab"), B(true)}, show(pyre::pattern_method(p, "search", std::vector<Value>{S("xab")})), ""},
      {p, "fullmatch", {S("abx")}, "None", ""},
      {p, "findall", {S("abaab")}, "['b', '', 'b']", ""},
      {p, "findall", {S("abaab"), I(2)}, "['', 'b']", ""},
      {p, "findall", {S("ab"), S("1")}, "Type: an integer is required", ""},
      {p, "split", {S("xaby")}, "['x', 'b', 'y']", ""},
      {p, "split", {S("xabyaz"), I(1)}, "['x', 'b', 'yaz']", ""},
      {p, "split", {S("x"), None()}, "Type: an integer is required", ""},
      {p, "sub", {S("-"), S("xabya")}, "'x-y-'", ""},
      {p, "sub", {S("-"), S("xabya"), I(1)}, "'x-y-'", ""},  // the count is ignored
      {p, "sub", {S("-")}, "Type: sub()", ""},
      {p, "sub", {S("-"), I(5)}, "Type: a str is required", ""},
  });
  auto m = pyre::pattern_method(p, "search", std::vector<Value>{S("xab")});
  // Both halves are needed: a search without a match also succeeds but answers None, and the rows
  // below need a Match.
  ASSERT_TRUE(m.ok() && m.value().is(Tag::Match));
  check_all({
      {m.value(), "group", {I(1)}, "'b'", ""},
      {m.value(), "span", {}, "(1, 3)", ""},
  });
}

// ---------------------------------------------------------------------------
// Sharing and aliasing

TEST(MethodAliasing, ChangesAreSeenThroughEveryHandle) {
  // The const belongs to the handle, not to the list behind it, so the list can still be changed
  // through a or b.
  const Value a = L({I(1)});
  const Value b = a;  // a second handle on the same list
  ASSERT_TRUE(call(a, "append", {I(2)}).ok());
  ASSERT_TRUE(call(b, "extend", {T({I(3)})}).ok());
  ASSERT_TRUE(call(a, "reverse").ok());
  // The calls alternate between the handles: [1] becomes [1, 2] through a, [1, 2, 3] through b,
  // and is then reversed through a.
  EXPECT_EQ(py::repr(b), "[3, 2, 1]");

  // A kept argument is a second handle, not a deep copy.
  const Value inner = L({});
  const Value outer = L({});
  ASSERT_TRUE(call(outer, "append", {inner}).ok());
  ASSERT_TRUE(call(inner, "append", {I(7)}).ok());
  EXPECT_EQ(py::repr(outer), "[[7]]");

  // copy is shallow: a new list holding the same items.
  const Value copied = call(outer, "copy").take();
  ASSERT_TRUE(call(copied, "append", {I(8)}).ok());
  // The 8 went into the copy's own storage, so outer must not show it. The 9 goes into inner,
  // which both lists hold, so both must show it.
  ASSERT_TRUE(call(inner, "append", {I(9)}).ok());
  EXPECT_EQ(py::repr(outer), "[[7, 9]]");
  EXPECT_EQ(py::repr(copied), "[[7, 9], 8]");

  // setdefault answers the stored object itself.
  const Value d = D({});
  const Value stored = call(d, "setdefault", {S("k"), L({})}).take();
  ASSERT_TRUE(call(stored, "append", {I(1)}).ok());
  EXPECT_EQ(py::repr(d), "{'k': [1]}");
  // The key is present now, so the new empty list is dropped and the list that already holds 1 is
  // answered. Storing the default again would lose that 1.
  const Value again = call(d, "setdefault", {S("k"), L({})}).take();
  ASSERT_TRUE(call(again, "append", {I(2)}).ok());
  EXPECT_EQ(py::repr(d), "{'k': [1, 2]}");

  // get and dict.copy hand out the stored values, not copies of them.
  ASSERT_TRUE(call(call(d, "get", {S("k")}).take(), "append", {I(3)}).ok());
  // The new dict has its own entries, so clearing d does not empty it. The stored list is still
  // shared with what d held, including the 3 appended through get.
  const Value dc = call(d, "copy").take();
  ASSERT_TRUE(call(d, "clear").ok());
  EXPECT_EQ(py::repr(dc), "{'k': [1, 2, 3]}");
  EXPECT_EQ(py::repr(d), "{}");
}

TEST(MethodAliasing, ContainerGivenToItsOwnMethod) {
  const Value l = L({I(1), I(2)});
  // Here the source of the items is the list that is growing. The items to add must be settled
  // before the first append, or the loop would chase its own end.
  ASSERT_TRUE(call(l, "extend", {l}).ok());
  EXPECT_EQ(py::repr(l), "[1, 2, 1, 2]");
  // Every item is already present, so an update from itself adds nothing, although the list holds
  // equal items twice.
  ASSERT_TRUE(call(l, "update", {l}).ok());
  EXPECT_EQ(py::repr(l), "[1, 2, 1, 2]");
  // The list is compared with its items 1 and 2 and equals neither. The same absence makes index
  // and remove fail below, with the texts used for an ordinary missing item.
  EXPECT_EQ(show(call(l, "count", {l})), "0");
  EXPECT_EQ(show(call(l, "index", {l})), "Value: [1, 2, 1, 2] is not in list");
  EXPECT_EQ(show(call(l, "remove", {l})), "Value: list.remove(x): x not in list");

  const Value d = D({{S("a"), I(1)}, {I(2), L({I(3)})}});
  // Each entry is written back over itself. Key order and values must survive even though the dict
  // is both the source and the target.
  ASSERT_TRUE(call(d, "update", {d}).ok());
  EXPECT_EQ(py::repr(d), "{'a': 1, 2: [3]}");

  // A list that holds itself: the methods that search it compare against
  // the list itself without looping, and the list can still be emptied.
  const Value self_holding = L({I(1)});
  ASSERT_TRUE(call(self_holding, "append", {self_holding}).ok());
  EXPECT_EQ(py::repr(self_holding), "[1, [...]]");
  // The popped value is another handle on the same list, and it is printed after the removal,
  // which is why it reads "[1]" and not "[1, [...]]".
  EXPECT_EQ(show(call(self_holding, "pop")), "[1]");  // the list itself, one item shorter
  EXPECT_EQ(py::repr(self_holding), "[1]");
}

// Arguments that live inside the receiver's own storage stay valid while the
// receiver grows or shrinks.
TEST(MethodAliasing, ArgumentsStoredInsideTheReceiver) {
  const Value l = L({S("a"), S("b")});
  for (int i = 0; i < 40; ++i) {
    // The argument points into the list's own storage. An append can move that storage, so the
    // method must not read the argument through the old address afterwards. The span is rebuilt on
    // each pass because an earlier append may have moved the items.
    std::span<const Value> first(&l.list()[0], 1);
    ASSERT_TRUE(py::call_method(l, "append", first).ok());
  }
  EXPECT_EQ(l.list().size(), 42u);
  // These arguments are copies held outside the list, so this step does not alias. It puts an 'a'
  // in front, making 43 items: 'a', 'a', 'b' and then forty more 'a'.
  const Value item_args[] = {I(0), l.list().back()};
  std::vector<Value> args(std::begin(item_args), std::end(item_args));
  ASSERT_TRUE(py::call_method(l, "insert", args).ok());
  EXPECT_EQ(py::repr(l.list()[0]), "'a'");
  {
    // The argument is the last slot, which ceases to exist when the items after the removed one
    // shift left. The first equal item goes, so the list is back to 42 items and starts with 'a',
    // 'b'.
    std::span<const Value> last(&l.list().back(), 1);
    ASSERT_TRUE(py::call_method(l, "remove", last).ok());  // removes the first 'a'
  }
  EXPECT_EQ(py::repr(l.list()[0]), "'a'");
  EXPECT_EQ(l.list().size(), 42u);
  // Slot 1 holds the one 'b' left. index does not change the list, so the same span can be used
  // again for discard, which then erases the very item its argument refers to.
  std::span<const Value> b(&l.list()[1], 1);
  EXPECT_EQ(show(py::call_method(l, "index", b)), "1");
  ASSERT_TRUE(py::call_method(l, "discard", b).ok());
  EXPECT_EQ(show(py::call_method(l, "count", std::vector<Value>{S("b")})), "0");

  // A receiver that is itself an item of its argument.
  const Value inner = L({I(1)});
  const Value holder = L({inner});
  // The receiver is read from a slot of its own argument. inner receives holder's single item,
  // which is inner itself, so inner becomes a list that holds itself and is printed with [...].
  ASSERT_TRUE(py::call_method(holder.list()[0], "extend", std::span<const Value>(&holder, 1)).ok());
  EXPECT_EQ(py::repr(holder), "[[1, [...]]]");
  // Clearing inner first removes its reference to itself. The receiver is again a slot of holder,
  // so holder is cleared in a separate step afterwards.
  ASSERT_TRUE(py::call_method(holder.list()[0], "clear", {}).ok());
  ASSERT_TRUE(py::call_method(holder, "clear", {}).ok());
  EXPECT_EQ(py::repr(inner), "[]");

  const Value d = D({{S("k"), S("v")}});
  // The argument is the stored key itself, inside the entry that pop erases, so the key must not
  // be read once the entry is gone.
  ASSERT_TRUE(py::call_method(d, "pop", std::span<const Value>(&d.dict()[0].first, 1)).ok());
  EXPECT_EQ(py::repr(d), "{}");
}

// Sorting works on a snapshot: a key function that changes the list it sorts
// changes the live list only.
TEST(MethodAliasing, KeyFunctionChangesTheListItSorts) {
  // The snapshot is [3, 1, 2]. The first key call appends 101, the second appends 102 and then
  // clears the list, and the third appends 103. The live list therefore ends as [103], while the
  // sorted result still holds the original three items.
  const Value l = L({I(3), I(1), I(2)});
  int calls = 0;
  // l is captured as a second handle on the same list, and calls by reference so that the count
  // carries over between calls. The append inside has to succeed, so the sort cannot be holding a
  // read on the list while it runs the key function.
  const Value key = Fn([&calls, l](std::span<const Value> a) -> PyResult<Value> {
    ++calls;
    PY_CHECK(py::call_method(l, "append", std::vector<Value>{I(100 + calls)}));
    if (calls == 2) PY_CHECK(py::call_method(l, "clear", {}));
    return a[0];
  });
  const PyResult<Value> sorted = py::sorted_key(l, key, false);
  ASSERT_TRUE(sorted.ok()) << show(sorted);
  EXPECT_EQ(py::repr(sorted.value()), "[1, 2, 3]");
  EXPECT_EQ(py::repr(l), "[103]");

  // py::sort writes its result over whatever the list holds afterwards.
  const Value m = L({I(2), I(1)});
  ASSERT_TRUE(py::sort(m).ok());
  EXPECT_EQ(py::repr(m), "[1, 2]");
}

// ---------------------------------------------------------------------------
// A change to a container that is being read

TEST(MethodBorrows, ChangeWhileReadIsRefused) {
  struct Row {
    Value receiver;
    const char* name;
    std::vector<Value> args;
  };
  // Each row must be a call that succeeds when nobody is reading, because the loop repeats it
  // after the read has ended and expects success. This is why remove, pop and discard start with
  // something to take away.
  const std::vector<Row> changes = {
      {L({I(1)}), "append", {I(2)}},     {L({I(1)}), "appendleft", {I(2)}}, {L({I(1)}), "extend", {L({I(2)})}},
      {L({I(1)}), "insert", {I(0), I(2)}}, {L({I(1)}), "remove", {I(1)}},   {L({I(1)}), "pop", {}},
      {L({I(1)}), "popleft", {}},        {L({I(1)}), "reverse", {}},        {L({I(1)}), "clear", {}},
      {L({I(1)}), "add", {I(2)}},        {L({I(1)}), "update", {L({I(2)})}}, {L({I(1)}), "discard", {I(1)}},
      {D({{I(1), I(1)}}), "pop", {I(1)}}, {D({}), "setdefault", {I(1), I(2)}}, {D({}), "update", {D({{I(1), I(2)}})}},
      {D({{I(1), I(1)}}), "clear", {}},
  };
  for (const Row& r : changes) {
    const std::string before = py::repr(r.receiver);
    // Stands in for a reader in the middle of its work. It has to be paired with end_read, or the
    // later call in this pass would be refused as well.
    ASSERT_TRUE(r.receiver.borrow().try_read());
    const PyResult<Value> res = py::call_method(r.receiver, r.name, r.args);
    // Ends the read before the assertions, since a failing ASSERT returns from the test at once
    // and would leave the container marked as being read.
    r.receiver.borrow().end_read();
    ASSERT_FALSE(res.ok()) << before << " ." << r.name;
    EXPECT_EQ(res.error(), py::changed_while_read(r.receiver)) << before << " ." << r.name;
    EXPECT_EQ(py::repr(r.receiver), before);
    // A state of 0 means that no read or write is open. A refused change must not leave a mark of
    // its own behind, as that would block later calls.
    EXPECT_EQ(r.receiver.borrow().state, 0);
    // Once the reader is done the change goes through.
    EXPECT_TRUE(py::call_method(r.receiver, r.name, r.args).ok()) << before << " ." << r.name;
  }
  EXPECT_EQ(py::changed_while_read(L({})).kind, py::ErrKind::Other);

  // Reads go on beside another reader, and are refused while a change runs.
  const Value l = L({I(1), I(2)});
  // One reader is already open, yet index and copy must succeed, which shows that reads do not
  // exclude one another.
  ASSERT_TRUE(l.borrow().try_read());
  EXPECT_EQ(show(call(l, "index", {I(2)})), "1");
  EXPECT_EQ(show(call(l, "copy")), "[1, 2]");
  l.borrow().end_read();
  // Can be granted because the read above has ended. While this write is open even count and copy
  // fail, as they might see a half-changed list.
  ASSERT_TRUE(l.borrow().try_write());
  EXPECT_FALSE(call(l, "count", {I(1)}).ok());
  EXPECT_FALSE(call(l, "copy").ok());
  l.borrow().end_write();
  EXPECT_EQ(l.borrow().state, 0);
}

// ---------------------------------------------------------------------------
// python3 as the oracle for list and dict methods
//
// Left out, because the runtime deliberately answers otherwise:
// - list appendleft, popleft, add, update and discard (no such list methods
//   in python3; covered by the tables above);
// - index with start or end arguments (ignored here: [1, 2, 1].index(1, 1)
//   is 0), and any extra argument (ignored here, TypeError there);
// - pop of an empty list with a non-integer argument (Index here, TypeError
//   there);
// - setdefault without a default (Type "setdefault() missing an argument"
//   here; python3 stores None), update with pairs that are not a dict
//   (Unsupported "dict.update with a non-dict");
// - NaN items: python3's containers test identity before equality, so a NaN
//   finds itself there and never here;
// - tuple index of an absent item ("{} is not in list" here);
// - the texts of Type errors (only the kind is compared) and of Index errors
//   (which have none here).
// keys, values and items give Lists here; python3's views are listed before
// comparing.

std::string canonical(const Value& v) { return py::repr(v); }

// Builds the same line as the oracle script, so the two can be compared as plain text: the result,
// then the receiver after the call. Removing 5 from [1] gives "Value: list.remove(x): x not in
// list || [1]". Type and Index errors keep just their kind.
std::string outcome(const PyResult<Value>& r, const Value& receiver) {
  std::string out;
  if (r.ok()) {
    out = "ok " + canonical(r.value());
  } else {
    const py::RuntimeError& e = r.error();
    out = py::err_kind_name(e.kind);
    if (e.kind != py::ErrKind::Type && e.kind != py::ErrKind::Index) out += ": " + e.message;
  }
  return out + " || " + canonical(receiver);
}

// Reads one call per line as receiver, method name and arguments, separated by tabs, where the
// arguments must evaluate to something that can be unpacked. Inside them r is the receiver object
// itself, which lets a container be passed to its own method. Output is written once at the end,
// so an exception of a kind not caught here ends the script with no answers at all.
const char* kOracleScript = R"PY(
import sys
views = (type({}.keys()), type({}.values()), type({}.items()))
def canon(v):
    if isinstance(v, views):
        v = list(v)
    return repr(v)
out = []
for line in open(sys.argv[1], encoding='utf-8'):
    rec, name, args = line.rstrip('\n').split('\t')
    r = eval(rec)
    a = eval(args, {'r': r})
    try:
        res = 'ok ' + canon(getattr(r, name)(*a))
    except ValueError as e:
        res = 'Value: ' + str(e)
    except KeyError as e:
        res = 'Key: ' + str(e)
    except IndexError:
        res = 'Index'
    except TypeError:
        res = 'Type'
    out.append(res + ' || ' + canon(r))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

// Makes random calls that stay inside the ground where the runtime and python3 are meant to agree.
// All draws come from one random engine, so adding, removing or reordering a draw changes the
// calls that follow it, even with the same seed.
class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // Answers 0 to n - 1, so n must be at least 1; callers that pick from a container check first
  // that it is not empty. The standard does not fix how the distribution maps engine output, so
  // another standard library may give other calls for the same seed.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Hashable items: equal items are 1, True and 1.0, and 0 and False.
  Value key() {
    // The choices are few and the number ranges small so that equal items turn up often. What is
    // made here also serves as dict keys, so a kind that python3 cannot hash, such as a list, must
    // not be added.
    switch (pick(12)) {
      case 0: return I(pick(5) - 1);
      case 1: return I(pick(5) - 1);
      case 2: return B(pick(2) == 1);
      case 3: return F(1.0);
      case 4: return F(2.5);
      case 5: return S("a");
      case 6: return S("b");
      case 7: return S("é");
      case 8: return T({I(1), S("a")});
      case 9: return Big(k2p70);
      case 10: return None();
      default: return I(pick(3));
    }
  }
  Value item() {
    // Two cases in eight give a list, which suits list items and dict values but not keys.
    switch (pick(8)) {
      case 0: return L({});
      case 1: return L({I(pick(3))});
      default: return key();
    }
  }
  Value list() {
    std::vector<Value> items;
    for (int n = pick(6); n > 0; --n) items.push_back(item());
    return L(std::move(items));
  }
  Value dict() {
    std::vector<py::Pair> pairs;
    for (int n = pick(5); n > 0; --n) {
      Value k = key();
      // Pairs are handed over as they are, so a key equal to an earlier one is skipped here.
      // python3 would merge 1 and True into one entry, and the two sides would then start from
      // different dicts. The dict may thus be smaller than the number drawn.
      bool present = false;
      for (const py::Pair& p : pairs) present = present || py::eq(p.first, k);
      if (!present) pairs.emplace_back(std::move(k), item());
    }
    return D(std::move(pairs));
  }
  Value index() {
    // The default range is -6 to 6, while generated lists have at most five items, so positions
    // beyond both ends occur. A bool is accepted as a position, whereas "1" and 1.0 lead to a Type
    // error on both sides.
    switch (pick(12)) {
      case 0: return B(pick(2) == 1);
      case 1: return S("1");
      case 2: return F(1.0);
      default: return I(pick(13) - 6);
    }
  }
  // Often an item (or key) of the receiver, else any item (or key).
  Value member_of(const Value& seq) {
    // For a dict the answer must be a hashable key, so the fallback is key() and not item(). The
    // half that picks from the receiver keeps successful lookups common, which purely random
    // values would not.
    if (seq.is(Tag::Dict)) {
      const std::vector<py::Pair>& pairs = seq.dict();
      if (!pairs.empty() && pick(2) == 0) return pairs[static_cast<size_t>(pick(static_cast<int>(pairs.size())))].first;
      return key();
    }
    const std::vector<Value>& items = seq.list();
    if (!items.empty() && pick(2) == 0) return items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    return item();
  }
  Value iterable() {
    switch (pick(5)) {
      // 5 and None are not iterable, so extend gets its share of Type errors.
      case 4: return pick(2) ? I(5) : None();
      case 0: return list();
      case 1: {
        std::vector<Value> items;
        for (int n = pick(4); n > 0; --n) items.push_back(item());
        return T(std::move(items));
      }
      case 2: return pick(2) ? S("ab") : S("");
      default: return dict();
    }
  }

  RandomCall list_call() {
    RandomCall c{list(), "", {}, {}};
    switch (pick(11)) {
      case 0: c.name = "append"; c.args = {item()}; break;
      case 1: c.name = "extend"; c.args = {iterable()}; break;
      case 2: c.name = "insert"; c.args = {index(), item()}; break;
      case 3: c.name = "remove"; c.args = {member_of(c.receiver)}; break;
      case 4:
        c.name = "pop";
        // Half of the pops go without an argument and take the last item.
        if (pick(2)) c.args = {index()};
        // An empty list fails before its argument is read; python3 reads it first.
        if (c.receiver.list().empty() && !c.args.empty() && !c.args[0].is_bool_or_int()) c.args = {I(0)};
        break;
      case 5: c.name = "reverse"; break;
      case 6: c.name = "copy"; break;
      case 7: c.name = "clear"; break;
      case 8: c.name = "index"; c.args = {member_of(c.receiver)}; break;
      case 9: c.name = "count"; c.args = {member_of(c.receiver)}; break;
      // Passes the receiver to its own method: extend doubles the list, and the other three look
      // for the list among its own items. The flag in is_self marks the argument as the receiver
      // itself, the case for which the script defines r.
      default: {
        const char* names[] = {"extend", "index", "count", "remove"};
        c.name = names[pick(4)];
        c.args = {c.receiver};
        c.is_self = {true};
      }
    }
    // Gives one flag per argument. Flags already set are kept, and those added are false.
    c.is_self.resize(c.args.size(), false);
    return c;
  }

  RandomCall dict_call() {
    RandomCall c{dict(), "", {}, {}};
    switch (pick(11)) {
      case 0: c.name = "get"; c.args = {member_of(c.receiver)}; break;
      case 1: c.name = "get"; c.args = {member_of(c.receiver), item()}; break;
      case 2: c.name = "pop"; c.args = {member_of(c.receiver)}; break;
      case 3: c.name = "pop"; c.args = {member_of(c.receiver), item()}; break;
      // The default is always supplied, since leaving it out is a case where the two sides differ
      // by design. For the same reason update below is given nothing but dicts.
      case 4: c.name = "setdefault"; c.args = {member_of(c.receiver), item()}; break;
      case 5: c.name = "update"; c.args = {dict()}; break;
      case 6: c.name = "keys"; break;
      case 7: c.name = "values"; break;
      case 8: c.name = "items"; break;
      case 9: c.name = pick(2) ? "copy" : "clear"; break;
      // Updating a dict from itself must leave it unchanged; as in list_call, the argument is
      // flagged as the receiver.
      default: c.name = "update"; c.args = {c.receiver}; c.is_self = {true};
    }
    c.is_self.resize(c.args.size(), false);
    return c;
  }

 private:
  std::mt19937 rng_;
};

TEST(MethodOracle, ListAndDictMethodsAgreeWithPython) {
  // The fixed seed makes a failing call come back on the next run with the same build.
  Generator gen(20240611);
  std::vector<RandomCall> calls;
  for (int i = 0; i < 2500; ++i) calls.push_back(gen.list_call());
  for (int i = 0; i < 2500; ++i) calls.push_back(gen.dict_call());

  // Must run before expect_calls_agree: the calls change their receivers in place, and python3 has
  // to start from the unchanged ones.
  const std::vector<std::string> expected = python_outcomes(kOracleScript, calls);
  // Answers are matched to calls by position, so a missing line would pair the later answers with
  // the wrong calls.
  ASSERT_EQ(expected.size(), calls.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";

  // The random calls reach every outcome, not only successes.
  std::map<std::string, int> kinds;
  // The kind is the text up to the first space or colon: "ok [1] || [1]" counts as ok, "Value: 5
  // is not in list || [1]" as Value and "Index || []" as Index.
  for (const std::string& line : expected) ++kinds[line.substr(0, line.find_first_of(" :"))];
  // Guards the generator rather than the runtime: if a change there made an outcome rare, the
  // comparison could pass while testing little. A kind that did not occur reads as 0 from the map
  // and fails here.
  for (const char* kind : {"ok", "Value", "Key", "Index", "Type"})
    EXPECT_GE(kinds[kind], 20) << kind << " outcomes from python3";

  expect_calls_agree(calls, expected, outcome);
}

}  // namespace
