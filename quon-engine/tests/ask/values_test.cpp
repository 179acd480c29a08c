// Tests of stated values: the unit read after a number, the list of a group
// token and the agreement of lists and units.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ask/ask_values.h"
#include "json/json.h"

namespace {

// The unit text and token count after the first number, or "-".
std::string unit_after(const std::string& text) {
  const ask::Tokens t = ask::tokenize(text);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != ask::TokenKind::Number) continue;
    const auto u = ask::read_unit_after(t, i);
    return u ? u->text + "/" + std::to_string(u->tokens) : "-";
  }
  return "no number";
}

TEST(StatedValues, UnitAfterNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"41 km/h,", "km/h/3"},
      {"1.2 m/s^2.", "m/s^2/5"},
      {"5 %", "%/1"},
      {"5 \u00b0C", "\u00b0C/2"},
      {"3 kg m/s", "kg/1"},
      {"3 kg / s", "kg/1"},
      {"5 $", "-"},
      {"2 m^", "m/1"},
      {"speed 5", "-"},
      {"5, km", "-"},
      {"5 6 km", "-"},
      {"5 [1] km", "-"},
      {"5 kg*m^2/s^2/s", "kg*m^2/s/7"},  // the eighth token is out of reach
      {"5 = m", "-"},
      {"7 s^-1", "s^-1/4"},
      // A rate or density written with its count reads as the count's "1".
      {"60 1/h", "1/h/3"},
      {"1800 veh/h,", "1/h/3"},
      {"140 veh/km.", "1/km/3"},
      {"900 pcu/h", "1/h/3"},
      {"60 1 / h", "-"},
      {"60 1 h", "-"},
      {"1 1/2", "-"},
      {"5 veh", "-"},
      {"5 vehicles/h", "-"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(unit_after(text), want) << text;
  const ask::Tokens t = ask::tokenize("36 km/h");
  EXPECT_NEAR(ask::read_unit_after(t, 0)->unit.scale, 1000.0 / 3600.0, 1e-15);
}

TEST(StatedValues, UnitTokens) {
  const ask::Tokens t = ask::tokenize("lam = 60 1/h, 3 m/s^2 and 1 2");
  std::string marks;
  for (size_t i = 0; i < t.size(); ++i) marks += ask::unit_token_flags(t)[i] ? 'u' : '.';
  EXPECT_EQ(marks, "...uuu..uuuuu...");
}

std::string group(const std::string& text) {
  const auto v = ask::parse_group(text);
  return v ? json::write(*v) : "-";
}

TEST(StatedValues, Lists) {
  const std::pair<std::string, const char*> cases[] = {
      {"[1, 2]", "[1,2]"},
      {"(1, 2)", "[1,2]"},
      {" [1.50, 2e3] ", "[1.50,2e3]"},  // JSON keeps the digits as written
      {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
      {"[[[1]]]", "[[[1]]]"},
      {"[[[[1]]]]", "-"},
      {"[]", "[]"},
      {"[\"a\"]", "-"},
      {"[1, null]", "-"},
      {"[5, +1e3, .5]", "[5.0,1000.0,0.5]"},  // the loose syntax
      {"[1, 2,]", "[1.0,2.0]"},
      {"[1 2]", "-"},
      {"[1-2]", "-"},
      {"[1, ]x", "-"},
      {"[1e999]", "[1e999]"},  // JSON numbers are kept as written
      {"[1e999,]", "-"},     // the loose syntax wants finite numbers
      {"[[1, 2], [3, 4],]", "[[1.0,2.0],[3.0,4.0]]"},
      {"{\"a\": 1}", "-"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(group(text), want) << text;

  std::string big = "[";
  for (int i = 0; i < 2000; ++i) big += i ? ",1" : "1";
  EXPECT_NE(group(big + "]"), "-");
  EXPECT_EQ(group(big + ",1]"), "-");
  EXPECT_EQ(group(big + ",1,]"), "-");
}

TEST(StatedValues, Agreement) {
  auto agree = [](const char* a, const char* b) {
    return ask::lists_agree(*json::parse(a, nullptr), *json::parse(b, nullptr));
  };
  EXPECT_TRUE(agree("[1, 2]", "[1.0000000001, 2]"));
  EXPECT_FALSE(agree("[1, 2]", "[1.00001, 2]"));
  EXPECT_FALSE(agree("[1, 2]", "[1, 2, 3]"));
  EXPECT_TRUE(agree("[0]", "[1e-310]"));
  EXPECT_FALSE(agree("[1]", "[[1]]"));
  EXPECT_TRUE(agree("[[1, 2]]", "[[1, 2]]"));

  const auto kmh = units::parse_unit("km/h"), ms = units::parse_unit("m/s"), pct = units::parse_unit("%");
  ASSERT_TRUE(kmh.ok() && ms.ok() && pct.ok());
  EXPECT_TRUE(ask::same_dimension(kmh.value(), ms.value()));
  EXPECT_FALSE(ask::same_dimension(kmh.value(), pct.value()));
  EXPECT_TRUE(ask::is_dimensionless(pct.value()));
  EXPECT_FALSE(ask::is_dimensionless(units::parse_unit("rad").value()));  // angle is a dimension
}

}  // namespace
