// Written units: every row of the table reads as the unit it names, letter
// case is folded only where no other unit is meant, "g" is chosen by the
// quantity, and a product may be written with a space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "units/units.h"
#include "units/written.h"

namespace {

using units::Dims;

Dims dims_of(const char* unit) { return units::parse_unit(unit).value().dim; }

// Every row, alone and with white space around it: the unit the reader
// reads, and a scale that carries the row's factor.
TEST(WrittenUnits, EveryRowReadsAsTheUnitItNames) {
  for (const units::WrittenUnit& w : units::written_units()) {
    SCOPED_TRACE(std::string(w.written));
    const units::Unit named = units::parse_unit(w.reads_as).value();
    if (w.written == units::kGravities) {
      // The gram, but standard gravities where an acceleration is meant.
      EXPECT_EQ(units::read_written(w.written).value().unit, units::parse_unit("g").value());
      const units::WrittenResult g = units::read_written(w.written, &units::acceleration_dims());
      ASSERT_TRUE(g.ok());
      EXPECT_TRUE(g.value().gravities);
      EXPECT_EQ(g.value().unit.dim, named.dim);
      EXPECT_DOUBLE_EQ(g.value().unit.scale, named.scale * w.factor);
      continue;
    }
    for (const std::string& text : {std::string(w.written), " " + std::string(w.written) + "\t"}) {
      const units::WrittenResult r = units::read_written(text, &named.dim);
      ASSERT_TRUE(r.ok()) << text << ": " << r.error().message;
      // A row the reader reads itself ("km/hr") may keep its spelling.
      if (!units::parse_unit(w.written).ok()) {
        EXPECT_EQ(r.value().text, w.reads_as);
      }
      EXPECT_EQ(r.value().factor, w.factor);
      EXPECT_FALSE(r.value().gravities);
      EXPECT_EQ(r.value().unit.dim, named.dim);
      EXPECT_DOUBLE_EQ(r.value().unit.scale, named.scale * w.factor);
      EXPECT_EQ(units::find_written(text.substr(text.find_first_not_of(' '))) != nullptr,
                text == std::string(w.written));
    }
    // A row the reader reads as written means what the reader means, or is
    // of other dimensions ("deg/g" is degrees per gram to it).
    if (const units::UnitResult as_written = units::parse_unit(w.written); as_written.ok()) {
      const units::Unit& u = as_written.value();
      EXPECT_TRUE(u.dim != named.dim || std::fabs(u.scale - named.scale * w.factor) <= 1e-12 * u.scale);
    }
  }
}

// A count over a time or a length, whatever is counted and however the
// "per" is written, is a rate or a density of that count; per lane, the
// lane's. A noun that counts nothing, or a unit of no time, is no rate.
TEST(WrittenUnits, CountsOverATimeOrALengthAreRates) {
  const struct {
    const char* text;
    const char* reads_as;  // nullptr: no row reads it
  } cases[] = {
      {"veh/h", "1/h"},          {"pcu/hour", "1/h"},         {"Vehicles per hour", "1/h"},
      {"trucks per minute", "1/min"}, {"pax/hr", "1/h"},      {"veh/hr/lane", "1/h"}, {"Kfz/h", "1/h"}, {"Lkw/Tag", nullptr},
      {"pc/h/ln", "1/h"},        {"cars/mile", "1/mi"},       {"veh/km per lane", "1/km"},
      {"arrivals/sec", "1/s"},   {"buses/day", "1/day"},      {"PCU/H", "1/h"},
      {"veh/m", nullptr},        {"apples/h", nullptr},       {"veh/", nullptr},
      {"cars per", nullptr},     {"veh/h/kg", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const units::WrittenUnit* w = units::find_written(c.text);
    if (c.reads_as == nullptr) {
      EXPECT_EQ(w, nullptr);
      continue;
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->reads_as, c.reads_as);
    EXPECT_EQ(w->factor, 1.0);
  }
  // The start of one is a prefix the question reader may go on from.
  for (const char* prefix : {"vehicles per", "pcu per hou", "trucks/"}) EXPECT_TRUE(units::written_prefix(prefix)) << prefix;
  EXPECT_FALSE(units::written_prefix("apples per"));
}

// What a text reads as, for a quantity of the given dimensions (or any),
// written as the reader's spelling and its scale to SI; or the spellings
// among which letter case decides; or "-" when it does not read.
TEST(WrittenUnits, LetterCaseIsFoldedOnlyWhereNoOtherUnitIsMeant) {
  const Dims speed = dims_of("m/s"), length = dims_of("m"), time = dims_of("s"), pressure = dims_of("Pa"),
             mass = dims_of("kg"), power = dims_of("W"), flow = dims_of("1/h");
  struct Case {
    const char* text;
    const Dims* dims;
    const char* read;  // "spelling scale", "a|b" for the spellings of a case refusal, or "-"
  } cases[] = {
      // Capitals that name nothing: the one reading in another case.
      {"MPH", &speed, "mph 0.44704"},
      {"Mph", nullptr, "mph 0.44704"},
      {"KM/H", &speed, "km/h 0.277777777778"},
      {"KM/H", nullptr, "km/h 0.277777777778"},  // lower case chooses over km per henry
      {"Km/h", &speed, "km/h 0.277777777778"},
      {"KPH", &speed, "km/h 0.277777777778"},
      {"Kph", nullptr, "km/h 0.277777777778"},
      {"VPH", &flow, "1/h 0.000277777777778"},
      {"Veh/H", &flow, "1/h 0.000277777777778"},
      {"KNOTS", &speed, "km/h 0.514444444444"},
      {"KG", &mass, "kg 1"},
      {"KW", &power, "kW 1000"},
      {"kw", &power, "kW 1000"},
      {"HP", &power, "hp 745.699871582"},
      {"MIN", &time, "min 60"},
      {"SEC", &time, "s 1"},
      {"HRS", &time, "h 3600"},
      {"kpa", &pressure, "kPa 1000"},
      {"FT/S^2", nullptr, "ft/s^2 0.3048"},
      // A unit as written is read as written, whatever else it could be.
      {"Mm", &length, "Mm 1000000"},
      {"mm", &length, "mm 0.001"},
      {"MS", &time, "MS 1000000"},  // megasiemens: the caller refuses its dimensions
      {"S", &time, "S 1"},
      {"ms", &time, "ms 0.001"},
      // Two units in other cases: the user says which.
      {"MM", &length, "mm|Mm"},
      {"MPA", &pressure, "MPa|mPa"},
      {"mw", &power, "MW|mW"},
      // One letter is never folded.
      {"M", &length, "-"},
      {"l", nullptr, "-"},
      {"KMH/X", nullptr, "-"},
      // A rate of one word at the head of a unit needs no brackets; below a
      // slash or under a power it keeps them.
      {"kph/s", nullptr, "km/h/s 0.277777777778"},
      {"N/kph", nullptr, "N/(km/h) 3.6"},
      // Products written with a space, and the dot of a product.
      {"N m", nullptr, "N*m 1"},
      {"rad s^2/m", nullptr, "rad*s^2/m 1"},
      {"kg m / s", nullptr, "kg*m/s 1"},
      {"veh\u00b7h", &time, "h 3600"},
      {"veh\u22c5s", &time, "s 1"},
  };
  for (const Case& c : cases) {
    const units::WrittenResult r = units::read_written(c.text, c.dims);
    std::string got = "-";
    if (r.ok()) {
      char scale[32];
      std::snprintf(scale, sizeof scale, "%.12g", r.value().unit.scale);
      got = r.value().text + " " + scale;
    } else if (!r.error().spellings.empty()) {
      got.clear();
      for (const std::string& s : r.error().spellings) got += (got.empty() ? "" : "|") + s;
    }
    EXPECT_EQ(got, c.read) << c.text;
  }
}

TEST(WrittenUnits, GravitiesOnlyWhereAnAccelerationIsMeant) {
  const Dims mass = dims_of("kg");
  for (const char* g : {"g", "G", " g "}) {
    const units::WrittenResult a = units::read_written(g, &units::acceleration_dims());
    ASSERT_TRUE(a.ok()) << g;
    EXPECT_TRUE(a.value().gravities);
    EXPECT_EQ(a.value().text, "g");
    EXPECT_DOUBLE_EQ(a.value().unit.scale, 9.80665);
  }
  const units::WrittenResult gram = units::read_written("g", &mass);
  ASSERT_TRUE(gram.ok());
  EXPECT_FALSE(gram.value().gravities);
  EXPECT_DOUBLE_EQ(gram.value().unit.scale, 0.001);
  EXPECT_FALSE(units::read_written("G", &mass).ok());
  EXPECT_FALSE(units::read_written("mg", &units::acceleration_dims()).value().gravities);
}

TEST(WrittenUnits, WhatDoesNotReadKeepsTheReadersMessage) {
  EXPECT_EQ(units::read_written("veh").error().message, "unknown unit: veh");
  EXPECT_EQ(units::read_written("  ").error().message, "empty or oversized unit");
  EXPECT_EQ(units::read_written(",4").error().message, "not a unit: ,4");
  EXPECT_TRUE(units::read_written("MM").error().spellings.size() == 2);
  // A prefix of a row written in two words, in any case.
  EXPECT_TRUE(units::written_prefix("per"));
  EXPECT_TRUE(units::written_prefix("Vehicles per"));
  EXPECT_FALSE(units::written_prefix("km/h/x"));
}

}  // namespace

// US customary units inside a unit, spelled out or spoken, for a quantity of
// the given dimensions (or any): the reader's spelling and the scale to SI;
// "-" where the text reads as no unit. A pound is a mass wherever a mass
// fits, and a pound-force where only a force-based unit does; a pound read
// as a kilogram or a newton takes its feet, inches and mph into metric units
// with it, so that no unit of two systems is shown ("lb/in" as N/m).
TEST(WrittenUnits, UsCustomaryUnitsInsideUnitsAndPoundsByTheQuantity) {
  constexpr double lbf = 4.4482216152605, lb = 0.45359237, ft = 0.3048, in = 0.0254, mph = 0.44704;
  constexpr double deg = 3.14159265358979323846 / 180.0, slug = lbf / ft;
  const Dims force = dims_of("N"), mass = dims_of("kg"), spring = dims_of("N/m"), cornering = dims_of("N/rad"),
             inertia = dims_of("kg*m^2"), torque = dims_of("N*m"), davis_b = dims_of("N*s/m"),
             davis_c = dims_of("N*s^2/m^2"), power = dims_of("W"), accel = dims_of("m/s^2"), area = dims_of("m^2"),
             frequency = dims_of("Hz"), damping = dims_of("kg/s");
  struct Case {
    const char* text;
    const Dims* dims;
    const char* read;  // the reader's spelling, or "-"
    double scale;
  } cases[] = {
      // Written units in products and quotients.
      {"lbf/deg", &cornering, "N/deg", lbf / deg},
      {"lbf/in", &spring, "N/m", lbf / in},
      {"kip/ft", &spring, "kN/m", 1000 * lbf / ft},
      {"slug*ft^2", &inertia, "kg*m^2", slug * ft * ft},
      {"slug-ft\u00b2", &inertia, "kg*m\u00b2", slug * ft * ft},
      {"slug\u00b7ft^2", nullptr, "kg*m^2", slug * ft * ft},
      {"lbf*ft*s^2", &inertia, "N*m*s^2", lbf * ft},
      {"mph/sec", &accel, "mph/s", mph},
      {"lbf/mph^2", &davis_c, "N*s^2/m^2", lbf / (mph * mph)},
      // A pound where only a force fits: the pound-force.
      {"lb", &force, "N", lbf},
      {"lbs", &force, "N", lbf},
      {"pounds", &force, "N", lbf},
      {"lb/deg", &cornering, "N/deg", lbf / deg},
      {"lb/in", &spring, "N/m", lbf / in},
      {"lb-ft", &torque, "N*m", lbf * ft},
      {"ft-lb", &torque, "N*m", lbf * ft},
      {"foot-pounds", &torque, "N*m", lbf * ft},
      {"lb\u00b7s\u00b2/ft", &mass, "N*s\u00b2/m", slug},
      {"lb*s/in", &damping, "N*s/m", lbf / in},
      {"lb/mph", &davis_b, "N*s/m", lbf / mph},
      // Where a mass fits, a mass; and without a quantity, a mass.
      {"lb", &mass, "kg", lb},
      {"pounds", &mass, "kg", lb},
      {"lb-ft\u00b2", &inertia, "kg*m\u00b2", lb * ft * ft},
      {"lb/in", nullptr, "kg/m", lb / in},
      {"lb/in", &mass, "kg/m", lb / in},  // of other dimensions: the caller refuses it
      // Spelled out and spoken.
      {"pounds per inch", &spring, "N/m", lbf / in},
      {"lb per degree", &cornering, "N/deg", lbf / deg},
      {"lb per mph squared", &davis_c, "N*s^2/m^2", lbf / (mph * mph)},
      {"horsepower", &power, "hp", 745.6998715822702},
      {"sq ft", &area, "ft^2", ft * ft},
      {"square feet", &area, "ft^2", ft * ft},
      {"cubic feet", nullptr, "ft^3", ft * ft * ft},
      {"cycles per second", &frequency, "Hz", 1.0},
      {"short tons", &mass, "t", 2000 * lb},
      {"long ton", &mass, "t", 2240 * lb},
      // No unit: a word that is none, an operator word alone, and a ton,
      // which customs read three ways.
      {"lb per banana", &spring, "-", 0},
      {"per", nullptr, "-", 0},
      {"squared lb", nullptr, "-", 0},
      {"sq", nullptr, "-", 0},
      {"ton", &mass, "-", 0},
      {"lb lb-", nullptr, "-", 0},
  };
  for (const Case& c : cases) {
    const units::WrittenResult r = units::read_written(c.text, c.dims);
    if (std::string_view(c.read) == "-") {
      EXPECT_FALSE(r.ok()) << c.text << " reads as " << r.value().text;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message;
    EXPECT_EQ(r.value().text, c.read) << c.text;
    EXPECT_NEAR(r.value().unit.scale, c.scale, 1e-12 * c.scale) << c.text;
    // The reader's spelling, times the factor, is the unit as written.
    const units::Unit spelled = units::parse_unit(r.value().text).value();
    EXPECT_EQ(spelled.dim, r.value().unit.dim) << c.text;
    EXPECT_NEAR(spelled.scale * r.value().factor, c.scale, 1e-12 * c.scale) << c.text;
  }
}

// Metric units spelled out as they are said: small lengths, a frequency, a
// stiffness per radian and an inertia, each in the reader's spelling.
TEST(WrittenUnits, MetricUnitsSpelledOut) {
  const Dims length = dims_of("m"), frequency = dims_of("Hz"), spring = dims_of("N/m"), cornering = dims_of("N/rad"),
             inertia = dims_of("kg*m^2"), damping = dims_of("N*s/m");
  struct Case {
    const char* text;
    const Dims* dims;
    const char* read;
    double scale;
  } cases[] = {
      {"millimetres", &length, "mm", 1e-3},
      {"Millimeters", &length, "mm", 1e-3},
      {"centimetre", &length, "cm", 1e-2},
      {"centimeters", nullptr, "cm", 1e-2},
      {"hertz", &frequency, "Hz", 1.0},
      {"kilonewtons per metre", &spring, "kN/m", 1e3},
      {"newtons per millimetre", &spring, "N/mm", 1e3},
      {"newtons per radian", &cornering, "N/rad", 1.0},
      {"kilonewtons per radian", &cornering, "kN/rad", 1e3},
      {"kilogram metres squared", &inertia, "kg*m^2", 1.0},
      {"newton seconds per metre", &damping, "N*s/m", 1.0},
  };
  for (const Case& c : cases) {
    const units::WrittenResult r = units::read_written(c.text, c.dims);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message;
    EXPECT_EQ(r.value().text, c.read) << c.text;
    EXPECT_NEAR(r.value().unit.scale, c.scale, 1e-12 * c.scale) << c.text;
  }
}
