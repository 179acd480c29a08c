// Values: sharing, truth, iteration, calls, errors and the operation budget.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/budget.h"
#include "engine/worker.h"
#include "num/bigint.h"
#include "runtime/arith.h"
#include "runtime/value.h"
#include "sym/expr.h"

using namespace py;

// Pins a few tag numbers and the size of a Value. Inserting or moving a tag ahead of one of these
// shifts its number and fails here, as does a field that makes Value grow beyond 24 bytes.
TEST(Value, TagOrderIsFixed) {
  EXPECT_EQ(static_cast<int>(Tag::None), 0);
  EXPECT_EQ(static_cast<int>(Tag::Float), 4);
  EXPECT_EQ(static_cast<int>(Tag::Str), 7);
  EXPECT_EQ(static_cast<int>(Tag::Expr), 15);
  EXPECT_EQ(static_cast<int>(Tag::Mpf), 17);
  EXPECT_EQ(sizeof(Value), 24u);
}

// An integer has one representation: Int when it fits 64 bits, BigInt only when it does not.
// Arithmetic on big operands must therefore shrink its result back.
TEST(Value, IntegersThatFit64BitsAreNeverBigInt) {
  const num::BigInt two70 = num::BigInt(2).pow(70);
  struct Case {
    const char* what;
    PyResult<Value> got;
    Tag tag;
  };
  // The edge cases sit right at the limit. Negating INT64_MIN gives 2**63, one more than
  // INT64_MAX, so it becomes a BigInt, and negating that again must return to Int.
  const Case cases[] = {
      {"2**70", Value::from_bigint(two70), Tag::BigInt},
      {"2**70 - 2**70", sub(Value::from_bigint(two70), Value::from_bigint(two70)), Tag::Int},
      {"2**70 * 0", mul(Value::from_bigint(two70), Value::from_int(0)), Tag::Int},
      {"INT64_MAX + 1 - 1", sub(Value::from_bigint(num::BigInt(INT64_MAX) + num::BigInt(1)), Value::from_int(1)),
       Tag::Int},
      {"INT64_MIN - 1", sub(Value::from_int(INT64_MIN), Value::from_int(1)), Tag::BigInt},
      {"-(INT64_MIN)", neg(Value::from_int(INT64_MIN)), Tag::BigInt},
      {"-(-(INT64_MIN))", neg(neg(Value::from_int(INT64_MIN)).value()), Tag::Int},
      {"(2**70) ** 0", pow(Value::from_bigint(two70), Value::from_int(0)), Tag::Int},
      {"0 ** (2**70)", pow(Value::from_int(0), Value::from_bigint(two70)), Tag::Int},
      {"Fraction(6, -4)", Value::from_fraction(num::Fraction(num::BigInt(6), num::BigInt(-4))), Tag::Fraction},
  };
  for (const Case& c : cases) {
    // The message after << is evaluated only when the check fails, so error() is not asked of a
    // good result. Stopping here also protects the value() calls below.
    ASSERT_TRUE(c.got.ok()) << c.what << ": " << c.got.error().debug();
    EXPECT_EQ(c.got.value().tag(), c.tag) << c.what;
    EXPECT_TRUE(c.got.value().is_canonical()) << c.what;
  }
}

// Copying a Value copies a reference, not the container, so a push through b is visible through a.
TEST(Value, CopiesShareContainers) {
  Value a = Value::from_list({Value::from_int(1)});
  Value b = a;
  b.list().push_back(Value::from_int(2));
  ASSERT_EQ(a.list().size(), 2u);
  EXPECT_EQ(a.obj(), b.obj());
  EXPECT_EQ(a.obj()->refs, 2u);
  {
    // The inner scope shows both halves of the count: the copy raises it to 3 and leaving the
    // scope brings it back to 2.
    Value c = b;
    EXPECT_EQ(a.obj()->refs, 3u);
  }
  EXPECT_EQ(a.obj()->refs, 2u);
  // A move hands over the reference without touching the count, and the source is left as None.
  // The two holders are now a and d.
  Value d = std::move(b);
  EXPECT_TRUE(b.is_none());
  EXPECT_EQ(a.obj()->refs, 2u);
}

// Freeing a value nested far deeper than any stack could recurse: a list of
// lists, a dict of dicts and a mix, each a million levels, built and dropped
// on this thread; shared inner parts must survive their outer holder.
TEST(Value, FreeingDeepNestingDoesNotRecurseThatDeep) {
  constexpr int kDepth = 1'000'000;
  // Kind 0 uses lists only, kind 1 dicts only, and kind 2 alternates, with dicts at odd levels.
  for (int kind = 0; kind < 3; ++kind) {
    Value inner = Value::from_int(7);
    Value kept;
    for (int i = 0; i < kDepth; ++i) {
      const bool dict = kind == 1 || (kind == 2 && i % 2 == 1);
      // The nested value goes in first place, which is where the walk below looks for it.
      inner = dict ? Value::from_pairs({{Value::from_int(i), inner}}) : Value::from_list({inner, Value::none()});
      // Taken at i = 500000, counting from 0, so kept holds 500001 levels. It is a second
      // reference into the middle of the chain.
      if (i == kDepth / 2) kept = inner;
    }
    inner = Value();  // frees the outer half; the kept half stays whole
    ASSERT_TRUE(kept.tag() == Tag::List || kept.tag() == Tag::Dict);
    Value walk = kept;
    int depth = 0;
    while (walk.tag() == Tag::List || walk.tag() == Tag::Dict) {
      // Assigning over walk is fine while reading from its own container, because kept still holds
      // the whole chain alive.
      walk = walk.tag() == Tag::List ? walk.list()[0] : walk.dict()[0].second;
      ++depth;
    }
    EXPECT_EQ(depth, kDepth / 2 + 1);
    EXPECT_EQ(walk.tag(), Tag::Int);
  }
}

// Zeros of each numeric kind are false, including -0.0, and so are empty texts and containers. NaN
// is true because it is not equal to zero, and one NaN part is enough for a complex. A list counts
// by length, so [None] is true. Among expressions the integer 0 is false, while a symbol, zoo and
// nan are true.
TEST(Value, Truth) {
  double nan = std::nan("");
  struct Case {
    Value v;
    bool want;
  };
  Case cases[] = {
      {Value::none(), false},
      {Value::from_bool(true), true},
      {Value::from_int(0), false},
      {Value::from_int(-3), true},
      {Value::from_bigint(num::BigInt(2).pow(70)), true},
      {Value::from_float(0.0), false},
      {Value::from_float(-0.0), false},
      {Value::from_float(nan), true},
      {Value::from_complex(0.0, nan), true},
      {Value::from_complex(-0.0, 0.0), false},
      {Value::from_complex(nan, 0.0), true},
      {Value::from_fraction(num::Fraction(0)), false},
      {Value::from_fraction(num::Fraction::from_i64(1, 2)), true},
      {Value::from_str(""), false},
      {Value::from_str("a"), true},
      {Value::from_tuple({}), false},
      {Value::from_list({Value::none()}), true},
      {Value::from_pairs({}), false},
      {Value::from_distinct_items({}), false},
      {Value::from_function([](std::span<const Value>) -> PyResult<Value> { return Value(); }), true},
      {Value::from_expr(sym::Expr::integer(0)), false},
      {Value::from_expr(sym::Expr::symbol("x")), true},
      {Value::from_expr(sym::Expr::zoo()), true},
      {Value::from_expr(sym::Expr::nan()), true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(truth(cases[i].v), cases[i].want) << "case " << i;
}

TEST(Value, LiveListIterationSeesAppends) {
  Value l = Value::from_list({Value::from_int(1), Value::from_int(2)});
  auto it = iter(l);
  ASSERT_TRUE(it.ok());
  std::vector<int64_t> seen;
  while (auto v = it.value().next()) {
    seen.push_back(v->as_int());
    // Visiting 1 appends 3, 2 appends 4 and 3 appends 5. From 4 on nothing is added, which lets
    // the loop end after five items.
    if (v->as_int() < 4) l.list().push_back(Value::from_int(v->as_int() + 2));
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

TEST(Value, SnapshotIterationIgnoresLaterChanges) {
  Value s = Value::from_distinct_items({Value::from_int(1)});
  auto it = iter(s);
  ASSERT_TRUE(it.ok());
  // The iterator was made before this push, so it must still yield only the single original item.
  s.set().push_back(Value::from_int(2));
  int n = 0;
  while (it.value().next()) ++n;
  EXPECT_EQ(n, 1);

  // Collecting a dict yields its keys, not its pairs, in insertion order, so the second item is
  // "j".
  Value d = Value::from_pairs({{Value::from_str("k"), Value::from_int(1)}, {Value::from_str("j"), Value::none()}});
  auto keys = collect_items(d);
  ASSERT_TRUE(keys.ok());
  ASSERT_EQ(keys.value().size(), 2u);
  EXPECT_EQ(keys.value()[1].str(), "j");
}

// The text has four bytes but three characters, since the middle one takes two bytes and must stay
// whole. The last check adds a four-byte character: 8 bytes, 4 characters.
TEST(Value, CollectItemsSplitsCharactersNotBytes) {
  auto r = collect_items(Value::from_str("a\xC3\xA9z"));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.value().size(), 3u);
  EXPECT_EQ(r.value()[1].str(), "\xC3\xA9");
  EXPECT_EQ(r.value()[1].str().size(), 2u);
  EXPECT_EQ(utf8_length("a\xC3\xA9z\xF0\x9F\x9A\x97"), 4u);
}

// Both entry points must refuse: collect_items passes on the error, and iter fails at once instead
// of returning an iterator that yields nothing.
TEST(Value, NotIterable) {
  for (const Value& v : {Value::none(), Value::from_int(3), Value::from_float(1.0), Value::from_complex(1, 2),
                         Value::from_expr(sym::Expr::pi())}) {
    auto r = collect_items(v);
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().debug(), "Type(\"object is not iterable\")");
    EXPECT_TRUE(iter(v).is_error());
  }
}

TEST(Value, Call) {
  auto r = call(Value::from_str("f"), {});
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug(), "Type(\"object is not callable\")");

  // The start value 99 cannot come from the calls below, so reading 0 afterwards proves the
  // function ran and got no arguments.
  size_t seen = 99;
  Value f = Value::from_function([&](std::span<const Value> args) -> PyResult<Value> {
    seen = args.size();
    if (args.size() == 1) return value_error("bad \"x\"\n");
    return Value::from_int(7);
  });
  auto ok = call(f, {});
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value().as_int(), 7);
  EXPECT_EQ(seen, 0u);
  Value arg = Value::from_int(1);
  // Passing one argument selects the error branch of f. The error comes back through call
  // unchanged, and its debug form escapes the quotes and the newline.
  auto err = call(f, std::span<const Value>(&arg, 1));
  ASSERT_TRUE(err.is_error());
  EXPECT_EQ(err.error().debug(), "Value(\"bad \\\"x\\\"\\n\")");
}

// Kinds without a message print as the bare name, and the others add the message quoted and
// escaped. The pretty form puts the message on its own indented line with a trailing comma, and
// leaves a bare name as it is.
TEST(RuntimeErrorText, DebugForms) {
  EXPECT_EQ(zero_division().debug(), "ZeroDivision");
  EXPECT_EQ(overflow_error().debug(), "Overflow");
  EXPECT_EQ(index_error().debug(), "Index");
  EXPECT_EQ(unsupported("work limit").debug(), "Unsupported(\"work limit\")");
  EXPECT_EQ(other_error("a\\b\tc").debug(), "Other(\"a\\\\b\\tc\")");
  EXPECT_EQ(type_error("object is not callable").debug_pretty(), "Type(\n    \"object is not callable\",\n)");
  EXPECT_EQ(zero_division().debug_pretty(), "ZeroDivision");
  EXPECT_EQ(unsupported_operand("unary -").message, "unsupported operand for unary -");
}

TEST(Budget, ChargesAndLimits) {
  // A fresh thread starts at zero with no limit.
  uint64_t first = 99;
  engine::WorkerThread t;
  ASSERT_TRUE(t.start([&] {
    // One charge adds one to the count, so a thread that starts at zero reads 1. An error would
    // leave 0, which the check below tells apart.
    auto r = charge_work();
    first = r.ok() ? WorkBudget::count() : 0;
  }));
  t.join();
  EXPECT_EQ(first, 1u);

  uint64_t c = WorkBudget::count();
  // With the limit at the current count, the very next charge goes over it. The failed charge is
  // still counted, hence c + 1 below.
  WorkBudget::set_limit(c);
  WorkBudget::clear_exhausted();
  auto r = charge_work();
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug(), "Unsupported(\"work limit\")");
  EXPECT_EQ(WorkBudget::count(), c + 1);
  // Taking the flag also clears it, so the second call must answer false.
  EXPECT_TRUE(WorkBudget::take_exhausted());
  EXPECT_FALSE(WorkBudget::take_exhausted());
  // Lifts the limit again, as otherwise later charges on this thread would keep failing.
  WorkBudget::set_limit(WorkBudget::kUnlimited);
  EXPECT_TRUE(charge_work().ok());
}

TEST(WorkerThreadTest, LargeStackAndCaughtPanic) {
  // Deep recursion that would overflow a default 8 MiB stack.
  std::function<int(int)> deep = [&](int n) -> int {
    // The volatile array keeps about 1 KiB in each frame, so 30000 calls need roughly 30 MB. The +
    // 1 after the recursive call keeps work pending in the caller, and since the deepest frame
    // returns 0, the result equals n.
    volatile char pad[1024];
    pad[0] = static_cast<char>(n);
    return n == 0 ? pad[0] : deep(n - 1) + 1;
  };
  int got = 0;
  engine::WorkerThread t;
  ASSERT_TRUE(t.start([&] { got = deep(30000); }));
  // The worker writes got through a reference, so it may be read only after the join.
  t.join();
  EXPECT_EQ(got, 30000);

  engine::WorkerThread p;
  // An exception that escapes a thread's entry function ends the whole process, so reaching the
  // end of this test shows that the worker caught it. start still reports success, as the throw
  // happens inside the job.
  ASSERT_TRUE(p.start([] { throw std::runtime_error("boom"); }));
  p.join();  // the exception stays on the worker
}
