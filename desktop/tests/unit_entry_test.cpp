// A value typed into a capability's form in the units engineers write: each
// row the value box and the unit box as a user types them, and the SI value
// the engine computes with, or the message the user reads. The same value
// and unit sent as a compute request read the same, and every written unit
// of the engine's table reads in the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "compute/compute_request.h"
#include "data/open_capability.h"
#include "json/json.h"
#include "lib/entries.h"
#include "units/written.h"

namespace {

constexpr double kNoValue = NAN;

struct Row {
  const char* key;
  const char* input;
  const char* value;    // the value box
  const char* unit;     // the unit box; nullptr keeps the worked example's
  double si;            // the SI value computed with, when `message` is null
  const char* message;  // a part of the message, when the value is refused
};

// What a computation made of one input: its SI value, or the message.
struct Reading {
  std::optional<double> si;
  std::string message;
  std::string unit_box;  // the form's unit box after Compute
};

Reading reading_of(const std::string& response, const std::string& input) {
  Reading out;
  const std::optional<json::Value> r = json::parse(response, nullptr);
  if (!r) return out;
  if (const json::Value* si = r->find("si"); si != nullptr && si->is_array()) {
    for (const json::Value& pair : si->items()) {
      if (pair.items().size() == 2 && pair.items()[0].text() == input) out.si = pair.items()[1].to_double();
    }
  }
  if (const json::Value* m = r->find("message"); m != nullptr && m->is_string()) out.message = m->text();
  return out;
}

app::InputField* field_of(app::CapabilityForm& form, const std::string& name) {
  for (app::InputField& f : form.inputs) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// The worked example's form with the row typed in, computed as Compute
// does: the value's own unit taken into the unit box, then the request.
Reading through_form(const Row& row) {
  std::optional<app::CapabilityForm> form = data::capability_inputs(row.key);
  if (!form) return {};
  app::InputField* field = field_of(*form, row.input);
  if (field == nullptr) return {};
  field->value = row.value;
  if (row.unit != nullptr) field->unit = row.unit;
  compute::take_own_units(*form);
  Reading out = reading_of(engine::compute_json(compute::build_request(*form).text), row.input);
  out.unit_box = field_of(*form, row.input)->unit;
  return out;
}

// The worked example's request with the row's value and unit as one text.
Reading through_request(const Row& row) {
  std::optional<app::CapabilityForm> form = data::capability_inputs(row.key);
  if (!form) return {};
  json::Value request = *json::parse(compute::build_request(*form).text, nullptr);
  std::string typed = row.value;
  if (row.unit != nullptr && *row.unit != '\0') typed += std::string(" ") + row.unit;
  json::Value inputs = json::Value::object();
  for (const json::Member& m : request.find("inputs")->members()) {
    if (m.first != row.input) inputs.add(m.first, m.second);
  }
  inputs.add(row.input, json::Value::string(typed));
  json::Value sent = json::Value::object();
  sent.add("key", json::Value::string(row.key));
  sent.add("inputs", std::move(inputs));
  return reading_of(engine::compute_json(json::write(sent)), row.input);
}

void expect_row(const Row& row) {
  SCOPED_TRACE(std::string(row.key) + " " + row.input + " = '" + row.value + "' '" + (row.unit ? row.unit : "") + "'");
  const Reading form = through_form(row);
  const Reading request = through_request(row);
  if (row.message == nullptr) {
    ASSERT_TRUE(form.si.has_value()) << form.message;
    EXPECT_NEAR(*form.si, row.si, 1e-12 * std::fabs(row.si));
    ASSERT_TRUE(request.si.has_value()) << request.message;
    EXPECT_NEAR(*request.si, row.si, 1e-12 * std::fabs(row.si));
  } else {
    EXPECT_FALSE(form.si.has_value());
    EXPECT_NE(form.message.find(row.message), std::string::npos) << form.message;
    EXPECT_NE(request.message.find(row.message), std::string::npos) << request.message;
  }
}

constexpr const char* kErlang = "transport_erlang_b_blocking";
constexpr const char* kBraking = "transport_braking_distance";
constexpr const char* kJam = "transport_greenshields_capacity";
constexpr const char* kResistance = "transport_vehicle_resistance";
constexpr const char* kSight = "transport_stopping_sight_distance";
constexpr const char* kSkid = "transport_skid_speed";

TEST(UnitEntry, ValuesAsEngineersTypeThem) {
  const Row rows[] = {
      // Flows and densities counted in vehicles, lanes and cars.
      {kErlang, "lam", "60", "veh/h", 60.0 / 3600, nullptr},
      {kErlang, "lam", "60", "vph", 60.0 / 3600, nullptr},
      {kErlang, "lam", "60", "VPH", 60.0 / 3600, nullptr},
      {kErlang, "lam", "60", "1/h", 60.0 / 3600, nullptr},
      {kErlang, "lam", "2", "veh/min", 2.0 / 60, nullptr},
      {kErlang, "lam", "60", "pc/h", 60.0 / 3600, nullptr},
      {kErlang, "lam", "1,500 vph", nullptr, 1500.0 / 3600, nullptr},
      {kErlang, "lam", "1,500", "veh/h", 1500.0 / 3600, nullptr},
      {kErlang, "lam", "60 per hour", nullptr, 60.0 / 3600, nullptr},
      {kJam, "kj", "120", "veh/km", 0.12, nullptr},
      {kJam, "kj", "190", "veh/mi", 190 / 1609.344, nullptr},
      {kJam, "kj", "190", "veh/mi/ln", 190 / 1609.344, nullptr},
      {kJam, "kj", "190", "pc/mi", 190 / 1609.344, nullptr},
      {kJam, "kj", "120 pc/km/ln", nullptr, 0.12, nullptr},
      // Speeds in any case that means one unit.
      {kBraking, "v", "100", "KM/H", 100 / 3.6, nullptr},
      {kBraking, "v", "100", "Km/h", 100 / 3.6, nullptr},
      {kBraking, "v", "100", "kph", 100 / 3.6, nullptr},
      {kBraking, "v", "100 KPH", nullptr, 100 / 3.6, nullptr},
      {kBraking, "v", "100", "km/hr", 100 / 3.6, nullptr},
      {kBraking, "v", "60", "MPH", 60 * 0.44704, nullptr},
      {kBraking, "v", "60", "mi/h", 60 * 0.44704, nullptr},
      {kBraking, "v", "30", "knots", 30 * 1.852 / 3.6, nullptr},
      // Gravities in an acceleration box, grams in a mass box.
      {kBraking, "a", "0.35", "g", 0.35 * 9.80665, nullptr},
      {kBraking, "a", "0.35 g", nullptr, 0.35 * 9.80665, nullptr},
      {kBraking, "a", "0.35", "G", 0.35 * 9.80665, nullptr},
      {kBraking, "a", "11.2", "ft/s2", 11.2 * 0.3048, nullptr},
      {kBraking, "a", "3.4", "m/s2", 3.4, nullptr},
      {kResistance, "m", "1500000", "g", 1500, nullptr},
      {kResistance, "m", "1,500 kg", nullptr, 1500, nullptr},
      {kResistance, "m", "3300", "lbs", 3300 * 0.45359237, nullptr},
      {kSight, "t_r", "2.5", "SEC", 2.5, nullptr},
      {kSight, "t_r", "2500", "ms", 2.5, nullptr},
      // What does not read, and what to write instead.
      {kBraking, "a", "3,4", nullptr, kNoValue, "use a point for decimals: 3.4"},
      {kSkid, "d", "30,5", "m", kNoValue, "use a point for decimals: 30.5"},
      {kErlang, "c", "1,20", nullptr, kNoValue, "use a point for decimals: 1.20"},
      {kSkid, "d", "3", "MM", kNoValue, "'MM' is mm or Mm by its letter case"},
      {kBraking, "v", "100", "furlongs", kNoValue, "for a speed write km/h, m/s or mph"},
      {kErlang, "lam", "60", "veh/fortnight", kNoValue, "for a vehicle flow write veh/h, vph or 1/h"},
      {kBraking, "v", "60", "kg", kNoValue, "v is a speed: its unit must be like km/h, m/s or mph, not 'kg'"},
  };
  for (const Row& row : rows) expect_row(row);
}

// What follows a number moves into the unit box only when it is a unit.
TEST(UnitEntry, TheUnitBoxKeepsItsUnitUnlessAUnitIsTyped) {
  const std::pair<Row, const char*> rows[] = {
      {{kBraking, "a", "3,4", nullptr, 0, nullptr}, "m/s^2"},
      {{kBraking, "a", "3 , 4", nullptr, 0, nullptr}, "m/s^2"},
      {{kBraking, "a", "0.35 g", nullptr, 0, nullptr}, "g"},
      {{kBraking, "v", "100 KM/H", nullptr, 0, nullptr}, "KM/H"},
      {{kBraking, "v", "100 sideways", nullptr, 0, nullptr}, "km/h"},  // the worked example's unit
      {{kResistance, "m", "1,500", nullptr, 0, nullptr}, "kg"},
  };
  for (const auto& [row, unit_box] : rows) EXPECT_EQ(through_form(row).unit_box, unit_box) << row.value;
}

// The form says how it reads "g": gravities where an acceleration is meant.
TEST(UnitEntry, TheFormSaysGIsGravities) {
  std::optional<app::CapabilityForm> form = data::capability_inputs(kBraking);
  ASSERT_TRUE(form.has_value());
  app::InputField& a = *field_of(*form, "a");
  a.unit = "g";
  EXPECT_NE(compute::unit_note(a).find("standard gravities"), std::string::npos);
  a.unit = "m/s^2";
  a.value = "0.35 g";
  EXPECT_NE(compute::unit_note(a).find("standard gravities"), std::string::npos);
  a.value = "3.4";
  EXPECT_EQ(compute::unit_note(a), "");
  std::optional<app::CapabilityForm> resistance = data::capability_inputs(kResistance);
  app::InputField& m = *field_of(*resistance, "m");
  m.unit = "g";
  EXPECT_EQ(compute::unit_note(m), "");
}

// Every unit of the engine's written-unit table, typed into a box of its
// kind, computes with the SI value of its reading.
TEST(UnitEntry, EveryWrittenUnitReadsInTheForm) {
  struct Probe {
    const char* key;
    const char* input;
    const char* unit;  // a unit of the input's kind
  } const probes[] = {
      {kBraking, "v", "m/s"},     {kBraking, "a", "m/s^2"},     {kSight, "t_r", "s"},
      {kErlang, "lam", "1/s"},    {kJam, "kj", "1/m"},           {kResistance, "m", "kg"},
      {kResistance, "A", "m^2"},  {kSight, "G", "1"},            {"transport_steady_state_cornering", "delta", "rad"},
      {"transport_skid_speed", "d", "m"},          {"transport_train_braking_distance", "F_b", "N"},
      {"transport_train_acceleration", "P", "W"}, {"transport_yaw_natural_frequency", "Iz", "kg*m^2"},
      {"transport_quarter_car_transmissibility", "c_s", "kg/s"}, {"transport_train_acceleration", "C", "N*s^2/m^2"},
  };
  // Other fields' units are read only so that a question stating one is
  // known for what it is: no box of this model takes them.
  const char* const other_fields[] = {"V", "ohm", "A", "m^3", "Pa", "N/m^3"};
  for (const units::WrittenUnit& w : units::written_units()) {
    const units::Unit unit = units::read_written(w.written, w.written == units::kGravities ? &units::acceleration_dims()
                                                                                           : nullptr)
                                 .value()
                                 .unit;
    if (std::any_of(std::begin(other_fields), std::end(other_fields),
                    [&](const char* u) { return units::parse_unit(u).value().dim == unit.dim; })) {
      continue;
    }
    const Probe* probe = nullptr;
    for (const Probe& p : probes) {
      if (units::parse_unit(p.unit).value().dim == unit.dim) probe = &p;
    }
    ASSERT_NE(probe, nullptr) << w.written << " has no box of its kind here";
    // A pure number has no unit box: its unit is typed after it.
    const std::string written(w.written);
    if (std::string_view(probe->unit) == "1") {
      expect_row(Row{probe->key, probe->input, ("7 " + written).c_str(), nullptr, 7 * unit.scale, nullptr});
    } else {
      expect_row(Row{probe->key, probe->input, "7", written.c_str(), 7 * unit.scale, nullptr});
    }
  }
}

}  // namespace
