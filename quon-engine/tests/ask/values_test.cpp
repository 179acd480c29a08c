// Tests of stated values: the unit read after a number, the list of a group
// token and the agreement of lists and units.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ask/values.h"
#include "ask/words.h"
#include "json/json.h"
#include "units/units.h"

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
  // The trade's words a model's reader data gives: counted nouns and the
  // words that go on a phrase after "in".
  ask::add_rule_words(ask::RuleWords::Counted, {"arrivals", "cars"});
  ask::add_rule_words(ask::RuleWords::AfterIn, {"service"});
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
      {"5 kg*m^2/s^2/s", "kg*m^2/s^2/9"},  // the tenth token is out of reach
      {"8 N/(m/s)^2", "N*s^2/m^2/9"},      // a rate in brackets, written without them
      {"100 N s/m", "N*s/m/4"},            // a force times a time, with a space
      {"2 m s/b", "m/1"},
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
      {"5 vehicles/h", "1/h/3"},
      // A number and its unit made one word by a hyphen; a count of things
      // is no unit.
      {"a 40-tonne truck", "t/2"},
      {"a 20-second interval", "s/2"},
      {"15-minute counts", "min/2"},
      {"a 3-lane road", "-"},
      {"80-120 km/h", "-"},
      {"a 12 -second", "-"},
      // "in" is the inch where it ends the value or stands before a plain
      // noun, and the preposition where a phrase goes on after it.
      {"h = 22 in, track 61 in", "ft/1"},
      {"a 70 in track", "ft/1"},
      {"CG at 25 in.", "ft/1"},
      {"25in wide", "ft/1"},
      {"4 in the queue", "-"},
      {"3 in 10 drivers", "-"},
      {"2 in each lane", "-"},
      {"5 in service", "-"},
      {"40 s in the queue", "s/1"},
      {"12 inches", "ft/1"},
      {"track 72 in (brochure figure)", "ft/1"},
      // A unit joined by hyphens to its number and to the noun after it.
      {"a 300-foot-radius ramp", "ft/2"},
      {"a 66-inch-wide track", "ft/2"},
      {"a 12-slug-ft2 wheel", "kg*m^2/2"},  // a unit whole stays one word
      // US customary units inside units, spelled out and spoken.
      {"250 lb/deg", "kg/deg/3"},
      {"5 lb per inch", "kg/ft/3"},
      {"1,800 slug-ft\u00b2 of yaw inertia", "kg*m\u00b2/1"},
      {"300 horsepower", "hp/1"},
      {"26 sq ft", "ft^2/2"},
      {"2 cycles per second", "Hz/3"},
      {"2.5 mph/sec", "mph/s/3"},
      // speeds and rates as the trade writes them
      {"66 fps", "ft/s/1"},
      {"about 35 cars/hr", "1/h/3"},
      {"1700 pc/hr/ln", "1/h/5"},  // a flow, never picocoulombs
      {"12 kips", "kN/1"},
      {"24 an hour", "1/h/2"},
      {"18 arrivals per hour", "1/h/3"},
      {"40 cars per km", "1/km/3"},
      {"3 trips per day", "-"},  // trips are no flow of the model's
      {"2 lanes per direction", "-"},
      // Units said in words, compound and spoken.
      {"3 miles per hour per second", "mi/h/s/5"},
      {"3 mph per second", "mph/s/3"},
      {"1500 newton seconds per meter", "N*s/m/4"},
      {"1500 newton-seconds per metre", "N*s/m/3"},
      {"2.5 kN\u00b7s/m", "kN*s/m/5"},
      {"2.5 kN-s/m", "kN*s/m/3"},
      {"0.4 newton seconds squared per meter squared", "N*s^2/m^2/6"},
      {"30 kilonewtons per meter", "kN/m/3"},
      {"30 kN per metre", "kN/m/3"},
      {"80 cars per mile per lane", "1/mi/3"},
      {"80 per mile per lane", "1/mi/2"},
      {"5 m s", "m/1"},
      {"1400 kilos", "kg/1"},
      {"12 metric tons", "t/2"},
      {"2 kilonewton seconds per metre", "kN*s/m/4"},
      {"90 an hour", "1/h/2"},
      {"90 cars per hour per lane", "1/h/3"},
      {"220 per mile", "1/mi/2"},
      // An inertia said as a product that ends squared, and small lengths
      // and frequencies spelled out.
      {"2600 kilogram metres squared", "kg*m^2/3"},
      {"1900 kilograms meters squared of yaw inertia", "kg*m^2/3"},
      {"3 metres seconds", "m/1"},
      {"850 millimetres up", "mm/1"},
      {"55 centimeters high", "cm/1"},
      {"1.5 hertz", "Hz/1"},
      {"2400 kgm2 yaw", "kg*m^2/1"},
      {"65000 newtons per radian", "N/rad/3"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(unit_after(text), want) << text;
  const ask::Tokens t = ask::tokenize("36 km/h");
  EXPECT_NEAR(ask::read_unit_after(t, 0)->unit.scale, 1000.0 / 3600.0, 1e-15);
}

// Every row of the written-unit table, after a number: the unit the units
// reader reads, its factor, and its scale to SI.
TEST(StatedValues, EveryWrittenUnit) {
  for (const ask::UnitWord& w : ask::unit_words()) {
    // A rate's slash is glued to its number ("300/hr").
    const ask::Tokens t = ask::tokenize((w.written.starts_with("/") ? "5" : "5 ") + std::string(w.written) + " later");
    const auto u = ask::read_unit_after(t, 0);
    ASSERT_TRUE(u.has_value()) << w.written;
    const units::Unit read_as = units::parse_unit(w.reads_as).value();
    if (w.written == "g") {  // grams, but standard gravities for an acceleration
      EXPECT_EQ(u->text, "g");
      const auto g = ask::unit_as(*u, units::parse_unit("m/s^2").value().dim);
      ASSERT_TRUE(g.has_value());
      EXPECT_EQ(g->text, w.reads_as);
      EXPECT_EQ(g->factor, w.factor);
      continue;
    }
    EXPECT_EQ(u->text, w.reads_as) << w.written;
    EXPECT_EQ(u->factor, w.factor) << w.written;
    EXPECT_EQ(u->written, w.written) << w.written;
    EXPECT_EQ(u->unit.dim, read_as.dim) << w.written;
    EXPECT_DOUBLE_EQ(u->unit.scale, read_as.scale * w.factor) << w.written;
  }
}

// The value and unit that a number written in a question gives, as the
// compute entry reads it, or "unread"; `as` names the dimensions of the
// input it would go to (a mass, an acceleration, or none).
TEST(StatedValues, NumbersAndUnitsRead) {
  const units::Dims accel = units::parse_unit("m/s^2").value().dim, mass = units::parse_unit("kg").value().dim,
                    force = units::parse_unit("N").value().dim, spring = units::parse_unit("N/m").value().dim,
                    cornering = units::parse_unit("N/rad").value().dim, inertia = units::parse_unit("kg*m^2").value().dim,
                    davis_c = units::parse_unit("N*s^2/m^2").value().dim;
  struct Case {
    const char* text;
    const units::Dims* as;
    const char* read;
  } cases[] = {
      {"a 1,400 kg car", &mass, "1400 kg"},
      {"12,500 veh/day", nullptr, "12500 1/day"},
      {"2,400 vph", nullptr, "2400 1/h"},
      {"3,4 m/s^2", nullptr, "3.4 m/s^2"},  // a decimal comma, with no decimal point written
      {"3,4 m/s^2 at 0.5 g", nullptr, "unread"},
      {"speeds 50,60,70 km/h", nullptr, "unread"},
      {".30", nullptr, ".30"},
      {"0.5g decel", &accel, "4.903325 m/s^2"},
      {"0.35 g", &accel, "3.4323275 m/s^2"},
      {"500 g", &mass, "500 g"},
      {"0.35 g", &mass, "0.35 g"},
      {"85th percentile", nullptr, "unread"},
      {"3 percent", nullptr, "3 %"},
      {"3 per cent", nullptr, "3 %"},
      {"3 pct", nullptr, "3 %"},
      {"3%", nullptr, "3 %"},
      {"-2.5% grade", nullptr, "-2.5 %"},
      {"2.5 sec", nullptr, "2.5 s"},
      {"30 secs", nullptr, "30 s"},
      {"45 seconds", nullptr, "45 s"},
      {"15 mins", nullptr, "15 min"},
      {"20 minutes", nullptr, "20 min"},
      {"2 hrs", nullptr, "2 h"},
      {"1 hour", nullptr, "1 h"},
      {"300 per hour", nullptr, "300 1/h"},
      {"10 per minute", nullptr, "10 1/min"},
      {"300/hr", nullptr, "300 1/h"},
      {"1800 veh/h", nullptr, "1800 1/h"},
      {"1800 veh/hr", nullptr, "1800 1/h"},
      {"1800 vph", nullptr, "1800 1/h"},
      {"1800 vphpl", nullptr, "1800 1/h"},
      {"1900 pcphpl", nullptr, "1900 1/h"},
      {"1900 pc/h/ln", nullptr, "1900 1/h"},
      {"120 veh/mi", nullptr, "120 1/mi"},
      {"120 vpm", nullptr, "120 1/mi"},
      {"80 veh/km/lane", nullptr, "80 1/km"},
      {"11.2 ft/s2", nullptr, "11.2 ft/s^2"},
      {"3.4 m/s2", nullptr, "3.4 m/s^2"},
      {"2.2 m2", nullptr, "2.2 m^2"},
      {"23 ft^2", nullptr, "23 ft^2"},
      {"23 ft2", nullptr, "23 ft^2"},
      {"100 kph", nullptr, "100 km/h"},
      {"100 km/hr", nullptr, "100 km/h"},
      {"60 mi/h", nullptr, "60 mi/h"},
      {"3,500 lb", &mass, "1587.573295 kg"},
      // A pound where only a force-based unit fits: the pound-force.
      {"a 450 lb rolling resistance", &force, "2001.69972687 N"},
      {"3,500 pounds", &force, "15568.7756534 N"},
      {"a 150 lb/in spring", &spring, "26269.025287 N/m"},
      {"150 pounds per inch", &spring, "26269.025287 N/m"},
      {"cornering stiffness 280 lb per degree", &cornering, "1245.50205227 N/deg"},
      {"260 lbf/deg", &cornering, "1156.53761997 N/deg"},
      {"1,800 slug-ft\u00b2", &inertia, "2440.472307 kg*m\u00b2"},
      {"C = 20 lb per mph squared", &davis_c, "445.167697131 N*s^2/m^2"},
      {"3,500 lb", &spring, "3500"},
      // A ton is a short ton only in a question in pounds and nothing metric.
      {"a 4,000-ton train with 60,000 lbf of brake force", &mass, "3628.73896 t"},
      {"a 4,000 ton train with 60,000 lb of brake force at 50 km/h", &mass, "4000"},
      {"a 4,000 ton train", &mass, "4000"},
      {"2500 kg m^2", nullptr, "2500 kg*m^2"},
      // The power raised after the unit, as typed on a phone or pasted.
      {"2500 kg m\u00b2", nullptr, "2500 kg*m\u00b2"},
      {"a 3,100 kg m\u00b2 yaw inertia", nullptr, "3100 kg*m\u00b2"},
      {"40 N s\u00b2", nullptr, "40 N*s\u00b2"},
      {"2500 kg m2", nullptr, "2500 kg*m^2"},
      {"400 kg m2 45 kg", nullptr, "400 kg"},  // a symbol labelling the next value, not a power
      {"400 kg m2 = 45 kg", nullptr, "400 kg"},
      {"a 1500 kg m", nullptr, "1500 kg"},
      {"a 1500 kg car", nullptr, "1500 kg"},
      {"60 MPH", nullptr, "60 mph"},  // another letter case where it means one unit
      {"60 MS", nullptr, "60 MS"},    // a unit as written is read as written
      {"3 MM", nullptr, "3"},         // mm or Mm: no reading
      {"5 per", nullptr, "5"},
      {"5 per day", nullptr, "5"},
  };
  for (const Case& c : cases) {
    const ask::Tokens t = ask::tokenize(c.text);
    size_t i = 0;
    while (i < t.size() && t[i].kind != ask::TokenKind::Number) ++i;
    std::string read = "unread";
    if (i < t.size() && !std::isnan(t[i].value)) {
      auto u = ask::read_unit_after(t, i);
      if (u && c.as != nullptr) u = ask::unit_as(*u, *c.as);
      read = u ? ask::quantity_text(t[i], *u) : t[i].text;
    }
    EXPECT_EQ(read, c.read) << c.text;
  }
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
