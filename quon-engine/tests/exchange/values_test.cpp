// Model inputs to runtime values and runtime values to JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "exchange/values.h"
#include "json/json.h"
#include "model/input.h"
#include "sym/expr.h"
#include "test-support/test_values.h"

using namespace py;
using num::BigInt;

namespace {
using test_values::Big;
// The square root of two, as the algebra holds it.
Value root_two() { return Value::from_expr(sym::Expr::raw_pow(sym::Expr::integer(2), sym::Expr::number(num::Fraction::from_i64(1, 2)))); }
}  // namespace

TEST(Bridges, ValueFromInput) {
  // The second edge has no weight, so it must come out as a two-element tuple, not as a triple
  // with an empty last slot.
  std::vector<model::Edge> edges{{"A", "B", 2.5}, {"B", "C", std::nullopt}};
  Value v = value_from_input(model::InputValue(edges));
  // The fatal asserts stop the test here on a wrong tag or size, because the lines below index
  // into the list.
  ASSERT_TRUE(v.is(Tag::List));
  ASSERT_EQ(v.list().size(), 2u);
  EXPECT_EQ(v.list()[0].tuple().size(), 3u);
  EXPECT_EQ(v.list()[0].tuple()[2].as_float(), 2.5);
  EXPECT_EQ(v.list()[1].tuple().size(), 2u);
  EXPECT_EQ(v.list()[1].tuple()[1].str(), "C");

  Value m = value_from_input(model::InputValue(std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
  // Rows become nested lists, so row 1, column 0 of the input is 3.
  EXPECT_EQ(m.list()[1].list()[0].as_float(), 3.0);
  EXPECT_TRUE(value_from_input(model::InputValue(int64_t{4})).is(Tag::Int));
  // A bool keeps its own tag and is not folded into Int.
  EXPECT_TRUE(value_from_input(model::InputValue(true)).is(Tag::Bool));
  EXPECT_EQ(value_from_input(model::InputValue(std::string("fast"))).str(), "fast");
}

TEST(Bridges, ValueToJson) {
  struct Case {
    Value v;
    const char* want;
  };
  // NaN and infinity have no JSON number, so they become null, even inside a complex. JSON keys
  // are strings, so int 1 and string "1" collide and the later pair's value wins. 10^4300 has 4301
  // digits and gives null.
  Case cases[] = {
      {Value::none(), "null"},
      {Value::from_bool(false), "false"},
      {Value::from_int(-12), "-12"},
      {Value::from_float(-0.0), "0.0"},
      {Value::from_float(1e16), "1e+16"},
      {Value::from_float(NAN), "null"},
      {Value::from_complex(1.0, INFINITY), "{\"re\":1.0,\"im\":null}"},
      {Value::from_fraction(num::Fraction::from_i64(1, 4)), "0.25"},
      {Big(BigInt(2).pow(70)), "1180591620717411303424"},
      {Big(BigInt(10).pow(4300)), "null"},
      {Value::from_str("a\"b"), "\"a\\\"b\""},
      {Value::from_tuple({Value::from_int(1), Value::from_str("x")}), "[1,\"x\"]"},
      {Value::from_pairs({{Value::from_int(1), Value::from_str("first")}, {Value::from_str("1"), Value::from_str("second")},
                          {Value::from_str("b"), Value::none()}}),
       "{\"1\":\"second\",\"b\":null}"},
      {root_two(), "1.4142135623730951"},
      {Value::from_expr(sym::Expr::symbol("x")), "\"x\""},
      {Value::from_function([](std::span<const Value>) -> PyResult<Value> { return Value(); }), "null"},
  };
  // The rows have no names, so the streamed index tells which one failed.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(json::write(value_to_json(cases[i].v).value()), cases[i].want) << i;
  // 4300 digits exactly are written in full.
  std::string digits = json::write(value_to_json(Big(BigInt(10).pow(4299))).value());
  // 10^4299 is a 1 and 4299 zeros; with the null row for 10^4300 this pins the limit from both
  // sides.
  EXPECT_EQ(digits.size(), 4300u);
}
