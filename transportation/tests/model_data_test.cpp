// The built-in model package: it loads, and what it declares is what the
// model's capabilities take and give. The package reader reads a misspelt or
// mistyped member as empty without a word, so these checks are the guard on
// the data; the generator's own refusals are tested at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "lib/model_data.h"
#include "model-test-support/generator_fixture.h"
#include "model/pack.h"
#include "num/text.h"
#include "units/units.h"
#include "units/written.h"

namespace {

using model::InputSpec;
using model::Model;
using model::OutputSpec;
using model::Procedure;

// The length comes from builtin_package_size and not from a search for the ending zero byte;
// LoadsWithItsIdentity checks that both give the same number. The view owns nothing and points
// into the built-in text.
std::string_view package_text() {
  return std::string_view(model::builtin_package_json(), model::builtin_package_size());
}

// Loaded once: every test reads the same record.
const Model& model_record() {
  // The lambda runs on the first call, so a load error is reported in whichever test asks first.
  // After an error, later tests get an empty Model and fail on their own checks instead of on a
  // null pointer. The record is not freed, so references and pointers into it hold for the whole
  // run.
  static const Model* m = [] {
    pack::LoadResult r = pack::load(package_text());
    if (!r.ok()) {
      ADD_FAILURE() << "the package does not load: " << r.error();
      return new Model();
    }
    return new Model(r.take());
  }();
  return *m;
}

// Looks a procedure up by its key in the shared record. An unknown key is reported as a failure of
// the running test, which still goes on: the caller gets a reference to a static default
// Procedure, because a local one would be gone on return.
const Procedure& proc(std::string_view key) {
  const Procedure* p = model_record().find_procedure(key);
  if (p == nullptr) {
    ADD_FAILURE() << "no procedure " << key;
    static const Procedure empty;
    return empty;
  }
  return *p;
}

// Returns a pointer into p.inputs, good only while that procedure exists, or null when no input
// has the symbol. The search goes through the list in order and the first match wins.
const InputSpec* input(const Procedure& p, std::string_view sym) {
  for (const InputSpec& i : p.inputs)
    if (i.symbol == sym) return &i;
  return nullptr;
}

// The symbols keep the order of the list, so a comparison with an expected list tests the order of
// declaration as well as the names.
std::vector<std::string> symbols(const std::vector<InputSpec>& v) {
  std::vector<std::string> out;
  for (const InputSpec& i : v) out.push_back(i.symbol);
  return out;
}

std::vector<std::string> symbols(const std::vector<OutputSpec>& v) {
  std::vector<std::string> out;
  for (const OutputSpec& o : v) out.push_back(o.symbol);
  return out;
}

// ---------------------------------------------------------------- the document

TEST(ModelPackage, LoadsWithItsIdentity) {
  // strlen stops at the first zero byte, so equality shows that the text holds none inside and
  // that the stated size leaves out the terminator. A size one too large would add a zero byte to
  // the text that the other tests parse.
  ASSERT_EQ(std::strlen(model::builtin_package_json()), model::builtin_package_size());
  // Loads afresh instead of through model_record, so the loader's own error text appears in this
  // test and the checks below run on a result that is known to hold a model.
  pack::LoadResult r = pack::load(package_text());
  ASSERT_TRUE(r.ok()) << r.error();
  const Model& m = r.value();
  EXPECT_EQ(m.model, "transportation");
  EXPECT_EQ(m.distribution, "transportation-ostrel");
  EXPECT_EQ(m.version, "1.0.3");
  // These totals change with a procedure or kind added. The topic counts in ThirteenTopics also
  // add up to 77, and the unit table of the kinds test has 75 entries, so those places must change
  // along with these.
  EXPECT_EQ(m.procedures.size(), 77u);
  EXPECT_EQ(m.kinds.size(), 75u);
  EXPECT_TRUE(m.relations.empty());
  EXPECT_FALSE(m.native);
}

// Works on the parsed text and not on the loaded Model, so that an unknown top-level name shows
// up. The document written back must give the same bytes, which ties the package to the form that
// json::write uses.
TEST(ModelPackage, TopLevelMembersInFormatOrder) {
  json::ParseError err;
  std::optional<json::Value> doc = json::parse(package_text(), &err);
  ASSERT_TRUE(doc.has_value()) << err.to_string();
  ASSERT_TRUE(doc->is_object());
  std::vector<std::string> names;
  for (const json::Member& m : doc->members()) names.push_back(m.first);
  // The comparison is by position, so a member added, dropped or moved out of alphabetical order
  // fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"distribution", "forms", "kinds", "labels", "model", "procedures",
                                             "relations", "skipped", "terms", "version"}));
  // Both lists must be present although they are empty. A missing one makes find return null, and
  // the ASSERT then ends the test before the pointer is used.
  for (const char* empty_list : {"relations", "skipped"}) {
    const json::Value* v = doc->find(empty_list);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->is_array() && v->items().empty()) << empty_list;
  }
  // The package is compact: no blank outside a text.
  EXPECT_EQ(json::write(*doc), std::string(package_text()));
}

TEST(ModelPackage, ReaderTablesAreWellFormed) {
  const Model& m = model_record();
  EXPECT_TRUE(m.labels.empty());
  ASSERT_TRUE(m.terms.is_object());
  std::vector<std::string> names;
  for (const json::Member& t : m.terms.members()) {
    names.push_back(t.first);
    // The names in this condition must be objects; the others, such as "context", "implied" and
    // "sign", must be lists. A new member that is an object has to be added here as well as to the
    // expected names below, or it is tested as a list.
    if (t.first == "kind_tags" || t.first == "vocabulary" || t.first == "choices" ||
        t.first == "shapes" || t.first == "layout" || t.first == "turns" || t.first == "values" || t.first == "words" ||
        t.first == "corpus")
      EXPECT_TRUE(t.second.is_object()) << t.first;
    else
      EXPECT_TRUE(t.second.is_array()) << t.first;
  }
  // Unlike the top level, these names do not stand in alphabetical order. The comparison is by
  // position, so the expected list has to follow the order of the package.
  EXPECT_EQ(names, (std::vector<std::string>{"context", "implied", "kind_tags", "models", "contrasts", "choices", "refine",
                                             "role_default_tags", "shapes", "layout", "turns", "sign", "unsupported",
                                             "values", "vocabulary", "words", "corpus"}));
  // The word lists the reader compares with one word of a question as
  // written: each a list of single lower-case words, and those of a request
  // never empty, for without them no question says what it asks.
  const json::Value* words = m.terms.find("words");
  ASSERT_NE(words, nullptr);
  // A list that is missing or of the wrong type ends the test, because the loop below could not go
  // through it. A bad word is only an EXPECT failure, so one run can show several of them.
  for (const char* list : {"request_opens", "request_opens_leading", "request_checks", "auxiliaries", "bounds", "counted", "after_in", "list_nouns",
                           "list_nouns_as_written", "phrase_fillers", "phrase_stops", "qualifier_openers",
                           "qualifier_skips"}) {
    const json::Value* v = words->find(list);
    ASSERT_TRUE(v != nullptr && v->is_array()) << list;
    EXPECT_FALSE(v->items().empty()) << list;
    for (const json::Value& w : v->items()) {
      ASSERT_TRUE(w.is_string()) << list;
      const std::string& t = w.text();
      // all_of is true for an empty text, hence the separate test for emptiness. Only the bytes a
      // to z pass, so a capital, a digit, a hyphen or a blank inside a word fails.
      EXPECT_TRUE(!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
          << list << ": '" << t << "'";
    }
  }
  // The stop words: single lower-case words, with an apostrophe where a
  // question writes one ("what's"); the Greek letters: each spelled.
  const json::Value* stop = words->find("stop_words");
  ASSERT_TRUE(stop != nullptr && stop->is_array() && !stop->items().empty());
  for (const json::Value& w : stop->items()) {
    ASSERT_TRUE(w.is_string());
    const std::string& t = w.text();
    // The accepted apostrophe is the plain ASCII one. A typographic apostrophe takes several bytes
    // in UTF-8, none of them in the accepted set, so a word written with it fails.
    EXPECT_TRUE(!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; }))
        << "stop_words: '" << t << "'";
  }
  // The short lists of single rules of reading: single lower-case words.
  const json::Value* rules = words->find("rules");
  ASSERT_TRUE(rules != nullptr && rules->is_object());
  // These lists sit one level deeper, in the "rules" object inside "words". Emptying one of them
  // fails just as removing it does.
  for (const char* list : {"value_openers", "grade_between", "way_verbs", "comparatives", "back", "change_beside",
                           "staffing", "metric_after_number"}) {
    const json::Value* v = rules->find(list);
    ASSERT_TRUE(v != nullptr && v->is_array() && !v->items().empty()) << list;
    for (const json::Value& w : v->items()) {
      // The order of the conditions matters: text() is reached only once is_string has held.
      EXPECT_TRUE(w.is_string() && !w.text().empty() &&
                  std::all_of(w.text().begin(), w.text().end(), [](char c) { return c >= 'a' && c <= 'z'; }))
          << list;
    }
  }
  const json::Value* letters = words->find("letters");
  ASSERT_TRUE(letters != nullptr && letters->is_object() && !letters->members().empty());
  // The key serves to name a failing entry; what is tested is the value, which must be a text that
  // is not empty.
  for (const json::Member& l : letters->members()) {
    EXPECT_TRUE(l.second.is_string() && !l.second.text().empty()) << l.first;
  }
}

// ---------------------------------------------------------------- kinds

TEST(ModelPackage, KindsAreTheSeventyFiveWithTheirUnits) {
  // Units are compared as texts, so "V/m" in place of "N/C" for electric_field would fail although
  // the two units are equal. Several kinds may share a unit, as the ones with "1" do.
  static const std::map<std::string, std::string> kUnits = {
      {"acceleration", "m/s^2"}, {"amount", "mol"}, {"angle", "rad"}, {"angle_deg", "deg"},
      {"angular_acceleration", "rad/s^2"}, {"angular_frequency", "rad/s"}, {"angular_momentum", "kg*m^2/s"},
      {"area", "m^2"}, {"capacitance", "F"}, {"charge", "C"}, {"cornering_stiffness", "N/rad"},
      {"coulomb_constant", "N*m^2/C^2"}, {"current", "A"}, {"damping", "kg/s"}, {"damping_ratio", "1"},
      {"davis_b", "N*s/m"}, {"davis_c", "N*s^2/m^2"}, {"density", "kg/m^3"}, {"drag_coefficient", "1"},
      {"efficiency", "1"}, {"electric_field", "N/C"}, {"energy", "J"}, {"expansion_coefficient", "1/K"},
      {"flow_rate", "m^3/s"}, {"force", "N"}, {"frequency", "Hz"}, {"friction_coefficient", "1"},
      {"gas_constant", "J/(mol*K)"}, {"grade", "1"}, {"gravitational_constant", "N*m^2/kg^2"}, {"impulse", "N*s"},
      {"inductance", "H"}, {"intensity", "W/m^2"}, {"latent_heat", "J/kg"}, {"length", "m"}, {"length_km", "km"},
      {"magnetic_field", "T"}, {"magnetic_flux", "Wb"}, {"magnification", "1"}, {"mass", "kg"},
      {"moment_of_inertia", "kg*m^2"}, {"momentum", "kg*m/s"}, {"permeability", "T*m/A"},
      {"permittivity", "C^2/(N*m^2)"}, {"percent", "%"}, {"planck_constant", "J*s"}, {"power", "W"},
      {"power_kw", "kW"}, {"pressure", "Pa"},
      {"refractive_index", "1"}, {"resistance", "ohm"}, {"resistivity", "ohm*m"}, {"service_frequency", "1/h"},
      {"specific_heat", "J/(kg*K)"}, {"speed", "m/s"}, {"speed_kmh", "km/h"}, {"spring_constant", "N/m"},
      {"superelevation_rate", "1"}, {"temperature", "K"}, {"temperature_difference", "K"}, {"time", "s"},
      {"time_min", "min"}, {"torque", "N*m"}, {"traffic_density", "1/km"}, {"traffic_flow", "1/h"},
      {"turn_density", "1/m"}, {"understeer_gradient", "rad*s^2/m"}, {"understeer_gradient_deg_per_g", "deg"},
      {"vehicle_density", "1/m"}, {"vehicle_flow", "1/s"}, {"vehicle_hours", "veh\xC2\xB7h"}, {"vehicle_seconds", "veh\xC2\xB7s"},
      {"voltage", "V"}, {"volume", "m^3"}, {"yaw_rate", "rad/s"},
  };
  // A std::map drops a second entry with a name it already holds, so this count catches a name
  // repeated in the table above.
  ASSERT_EQ(kUnits.size(), 75u);
  const Model& m = model_record();
  // Equal sizes, together with each expected name being found below, mean that the package has no
  // further kind.
  ASSERT_EQ(m.kinds.size(), kUnits.size());
  for (const auto& [name, unit] : kUnits) {
    auto it = m.kinds.find(name);
    ASSERT_NE(it, m.kinds.end()) << name;
    const model::Kind& k = it->second;
    EXPECT_EQ(k.name, name);
    EXPECT_EQ(k.unit, unit) << name;
    // The two temperature kinds share their unit and dimensions, so the flag is what tells them
    // apart: 20 degrees Celsius is 293.15 K as a temperature but 20 K as a difference.
    EXPECT_EQ(k.difference, name == "temperature_difference") << name;
    // A kind's dimensions are exactly those of its unit text; a count of
    // vehicles times a time ("veh\xC2\xB7h") has the time's.
    units::WrittenResult u = units::read_written(k.unit);
    ASSERT_TRUE(u.ok()) << name << ": " << u.error().message;
    EXPECT_EQ(k.dim, u.value().unit.dim) << name;
    // The loaded kind carries its unit already read, and this must equal a fresh reading of the
    // unit text. Whether it is set is checked first because the next line dereferences it.
    ASSERT_TRUE(k.unit_read.has_value()) << name;
    EXPECT_EQ(*k.unit_read, u.value().unit) << name;
    // Exponents must be whole numbers from -4 to 4. Capacitance reaches the limit: F is
    // A^2*s^4/(kg*m^2), with time to the power 4. The generator refuses an exponent of -5 by the
    // same range, as RefusesFaultyData shows.
    for (const units::Exponent& e : k.dim) {
      EXPECT_EQ(e.den(), 1) << name;
      EXPECT_TRUE(e.num() >= -4 && e.num() <= 4) << name;
    }
  }
}

// The example a message gives for a kind, and the units it names, are read
// by the program as a value of that kind.
TEST(ModelPackage, KindsCarryAnExampleAndUnitsOfTheirOwnKind) {
  const Model& m = model_record();
  for (const auto& [name, k] : m.kinds) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(k.example.empty());
    // The example is cut at its first blank: "100 km/h" would give the number "100" and the unit
    // "km/h", which joins a copy of the kind's units. Without a blank, find returns npos, no unit
    // is added, and substr(0, npos) is the whole text, to be read as a bare number.
    const size_t blank = k.example.find(' ');
    std::vector<std::string> units = k.units;
    if (blank != std::string::npos) units.push_back(k.example.substr(blank + 1));
    EXPECT_TRUE(num::read_decimal(k.example.substr(0, blank)).has_value()) << k.example;
    for (const std::string& unit : units) {
      // The kind's dimensions are passed in with the text, yet the result is compared with them
      // again below, so a unit that reads well but belongs to other dimensions still fails.
      units::WrittenResult u = units::read_written(unit, &k.dim);
      ASSERT_TRUE(u.ok()) << unit << ": " << u.error().message;
      EXPECT_TRUE(units::same_dims(u.value().unit.dim, k.dim)) << unit;
    }
    // The limit of three applies to the kind's own list, not to the local copy, which may also
    // hold the example's unit.
    EXPECT_LE(k.units.size(), 3u);
  }
}

// Every unit the model writes reads back as a unit of what it is written
// for: the unit of each kind, of each input and output by its kind, and the
// unit an output's meaning names in its last parentheses ("capacity
// (veh/h)"), which figures show on their axes. A meaning whose kind has no
// unit names counts ("(veh)") or words ("(decimal)"), not units.
TEST(ModelPackage, EveryUnitTheModelWritesReadsAsAUnit) {
  const Model& m = model_record();
  // kinds.at throws on an unknown name, so the callers look the kind up first. A failed ASSERT
  // returns from this lambda alone, and the loops go on to the next unit; `where` puts the
  // procedure and symbol into the message.
  auto reads_as = [&](const std::string& unit, const std::string& kind_name, const std::string& where) {
    const model::Kind& kind = m.kinds.at(kind_name);
    const units::WrittenResult u = units::read_written(unit, &kind.dim);
    ASSERT_TRUE(u.ok()) << where << ": '" << unit << "': " << u.error().message;
    EXPECT_TRUE(units::same_dims(u.value().unit.dim, kind.dim)) << where << ": '" << unit << "'";
  };
  size_t meanings = 0;
  for (const Procedure& p : m.procedures) {
    for (const InputSpec& in : p.inputs) {
      // The kind "number" has no entry in the table and so no unit to read. A misspelt kind is
      // passed over here too, and is caught by KindsNamedByInputsAndOutputsExist.
      if (m.kinds.count(in.kind) != 0) reads_as(m.kinds.at(in.kind).unit, in.kind, p.key + " " + in.symbol);
    }
    for (const OutputSpec& out : p.outputs) {
      if (m.kinds.count(out.kind) == 0) continue;
      const model::Kind& kind = m.kinds.at(out.kind);
      reads_as(kind.unit, out.kind, p.key + " " + out.symbol);
      const bool dimensionless = std::all_of(kind.dim.begin(), kind.dim.end(), [](const units::Exponent& e) { return e.is_zero(); });
      // The last opening parenthesis is taken because a meaning can hold an earlier one, as
      // "static stability factor t / (2h) (rollover threshold in g)" does. The closing one must
      // end the text, or the words in parentheses are not taken as a unit.
      const size_t open = out.meaning.rfind('(');
      if (dimensionless || open == std::string::npos || !out.meaning.ends_with(")")) continue;
      // "braking distance (m)" has 20 characters and its parenthesis at 17, so the unit starts at
      // 18 and is 20 - 17 - 2 = 1 character long: "m".
      reads_as(out.meaning.substr(open + 1, out.meaning.size() - open - 2), out.kind, p.key + " " + out.symbol);
      ++meanings;
    }
  }
  // Guards the test itself: if the meanings lost their closing parentheses, the loop would skip
  // them and pass without having read a unit.
  EXPECT_GT(meanings, 100u);
}

TEST(ModelPackage, KindDimensionsOfTheTellingRows) {
  const Model& m = model_record();
  // The numerators are enough, because the test of the kinds with their units requires each
  // denominator to be 1.
  auto dims = [&](const char* kind) {
    std::vector<int64_t> out;
    for (const units::Exponent& e : m.kinds.at(kind).dim) out.push_back(e.num());
    return out;
  };
  using V = std::vector<int64_t>;
  // Angle has a slot of its own, the last, so a radian is not dimensionless here. Degrees and
  // radians differ in scale and not in dimensions, which is why both rows are the same.
  EXPECT_EQ(dims("angle"), (V{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(dims("angle_deg"), (V{0, 0, 0, 0, 0, 0, 0, 1}));
  // N/rad is kg*m/(s^2*rad): mass, length and time fill the first three slots with 1, 1 and -2,
  // and the angle gives -1 in the last. In the same way rad*s^2/m in the next row has length -1,
  // time 2 and angle 1.
  EXPECT_EQ(dims("cornering_stiffness"), (V{1, 1, -2, 0, 0, 0, 0, -1}));
  EXPECT_EQ(dims("understeer_gradient"), (V{0, -1, 2, 0, 0, 0, 0, 1}));
  EXPECT_EQ(dims("damping_ratio"), (V{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dims("speed_kmh"), dims("speed"));
  EXPECT_EQ(dims("temperature_difference"), dims("temperature"));
}

// ---------------------------------------------------------------- procedures

TEST(ModelPackage, EveryProcedureIsNativeWithoutFormulas) {
  std::set<std::string> keys;
  // The starting values lie outside the expected lengths on either side, so the first key replaces
  // both.
  size_t shortest = 1000, longest = 0;
  for (const Procedure& p : model_record().procedures) {
    SCOPED_TRACE(p.key);
    EXPECT_TRUE(p.native);
    // The formula of a procedure stands in its method text; the record itself holds no condition,
    // equation or output expression to evaluate.
    EXPECT_TRUE(p.conditions.empty());
    EXPECT_TRUE(p.equations.empty());
    for (const OutputSpec& o : p.outputs) EXPECT_FALSE(o.expr.has_value()) << o.symbol;
    EXPECT_TRUE(keys.insert(p.key).second) << "key used twice";
    // rfind with a start of 0 can match at position 0 alone, which makes this a test of the
    // prefix.
    EXPECT_EQ(p.key.rfind("transport_", 0), 0u);
    shortest = std::min(shortest, p.key.size());
    longest = std::max(longest, p.key.size());
    EXPECT_FALSE(p.name.empty());
    EXPECT_FALSE(p.method.empty());
    EXPECT_FALSE(p.assumptions.empty());
    EXPECT_GE(p.keywords.size(), 2u);
    EXPECT_LE(p.keywords.size(), 4u);
  }
  // "transport_mm1_queue" has 19 bytes and "transport_traction_limited_acceleration" has 39. A key
  // beyond either end changes these numbers; the generator has a rule on length too, and refuses
  // "transport_md1" with its 13 bytes.
  EXPECT_EQ(shortest, 19u);
  EXPECT_EQ(longest, 39u);
}

// Totals over the whole model notice a change in a procedure that the sampled tests do not look
// at, such as an input that turns optional or a lost assumption.
TEST(ModelPackage, DeclaredCounts) {
  size_t inputs = 0, required = 0, with_min = 0, with_min_length = 0, with_max = 0, outputs = 0, assumptions = 0;
  std::map<std::string, size_t> types;
  for (const Procedure& p : model_record().procedures) {
    outputs += p.outputs.size();
    assumptions += p.assumptions.size();
    for (const InputSpec& i : p.inputs) {
      ++inputs;
      required += i.required ? 1 : 0;
      ++types[i.type];
      with_min += i.min.has_value() ? 1 : 0;
      with_min_length += i.min_length.has_value() ? 1 : 0;
      // An input with both kinds of upper limit would count once. The expected total is 0, so a
      // first upper limit in the data has to be entered here.
      with_max += (i.max.has_value() || i.max_length.has_value()) ? 1 : 0;
      EXPECT_EQ(i.choices.empty(), i.type != "choice") << p.key << " " << i.symbol;
    }
  }
  // The figures hang together: the eight type counts add up to 311, and so do 258 and 53. The
  // table in OptionalInputsMatchTheDispatcherDefaults lists 53 symbols as well, so a new optional
  // input changes both tests.
  EXPECT_EQ(inputs, 311u);
  EXPECT_EQ(required, 258u);
  EXPECT_EQ(inputs - required, 53u);
  EXPECT_EQ(types, (std::map<std::string, size_t>{{"number", 259}, {"vector", 33}, {"integer", 4}, {"matrix", 4},
                                                  {"edges", 4}, {"choice", 3}, {"text", 2}, {"boolean", 2}}));
  // The four are the integer inputs that ChoicesAndBounds lists with a minimum of "0" or "1", so
  // that table covers each declared minimum.
  EXPECT_EQ(with_min, 4u);
  EXPECT_EQ(with_min_length, 20u);
  EXPECT_EQ(with_max, 0u);
  EXPECT_EQ(outputs, 217u);
  EXPECT_EQ(assumptions, 166u);
}

TEST(ModelPackage, KindsNamedByInputsAndOutputsExist) {
  const Model& m = model_record();
  for (const Procedure& p : m.procedures) {
    SCOPED_TRACE(p.key);
    for (const InputSpec& i : p.inputs) {
      // "number" is accepted by name because it is not in the kinds table. Outputs may also have
      // the kind "text", which no input may.
      EXPECT_TRUE(i.kind == "number" || m.kinds.count(i.kind)) << i.symbol << " " << i.kind;
      // Only a number input carries a unit; every other type is a bare number.
      if (i.type != "number") {
        EXPECT_EQ(i.kind, "number") << i.symbol;
      }
    }
    std::vector<std::string> outs = symbols(p.outputs);
    // The primary output is given by its symbol, which must be among the procedure's own outputs.
    // The generator refuses a primary of "dist" for braking distance by the same rule.
    EXPECT_NE(std::find(outs.begin(), outs.end(), p.primary), outs.end()) << "primary " << p.primary;
    for (const OutputSpec& o : p.outputs)
      EXPECT_TRUE(o.kind == "number" || o.kind == "text" || m.kinds.count(o.kind)) << o.symbol << " " << o.kind;
  }
}

TEST(ModelPackage, ThirteenTopics) {
  std::map<std::string, size_t> topics;
  for (const Procedure& p : model_record().procedures) ++topics[p.topic];
  // The counts add up to 77, the number of procedures, so moving a procedure to another topic
  // changes two of them. A topic spelled differently would appear as a further key and fail. The
  // map sorts its keys, so the order of topics in the package is not tested here.
  EXPECT_EQ(topics, (std::map<std::string, size_t>{{"braking and stopping", 6},
                                                   {"highway geometry", 12},
                                                   {"mode choice", 5},
                                                   {"queueing", 5},
                                                   {"railway operations", 4},
                                                   {"route planning", 2},
                                                   {"traffic flow", 14},
                                                   {"traffic signals", 5},
                                                   {"traffic studies", 2},
                                                   {"travel demand", 4},
                                                   {"unsignalized intersections", 1},
                                                   {"vehicle dynamics", 9},
                                                   {"vehicle performance", 8}}));
}

// The optional inputs of each capability are exactly those for which the
// native dispatcher keeps a default; every other input is required.
TEST(ModelPackage, OptionalInputsMatchTheDispatcherDefaults) {
  // Symbols stand in the order in which the procedure declares its inputs, because the lists are
  // compared by position.
  static const std::map<std::string, std::vector<std::string>> kOptional = {
      {"transport_top_speed", {"rho", "f_r", "G", "eta"}},
      {"transport_vehicle_resistance", {"rho", "f_r", "G"}},
      {"transport_acceleration_under_power", {"rho", "f_r", "G", "eta", "gamma"}},
      {"transport_coast_down", {"rho", "f_r", "G", "gamma"}},
      {"transport_braking_with_air_resistance", {"rho", "f_r", "G", "eta", "gamma", "v2"}},
      {"transport_train_braking_distance", {"G", "gamma", "v2"}},
      {"transport_train_acceleration", {"G", "gamma"}},
      {"transport_traction_limited_acceleration", {"f_r", "drive"}},
      {"transport_stopping_sight_distance", {"f", "a", "G"}},
      {"transport_skid_speed", {"G"}},
      {"transport_impact_speed", {"G"}},
      {"transport_speed_reduction_distance", {"G"}},
      {"transport_yellow_change_interval", {"G"}},
      {"transport_rollover_threshold", {"e"}},
      {"transport_rail_station_headway", {"s_m"}},
      {"transport_crest_curve_length", {"h1", "h2"}},
      {"transport_crest_curve_sight_distance", {"h1", "h2"}},
      {"transport_headway_probability", {"tau"}},
      {"transport_fifo_queue_simulation", {"c"}},
      {"transport_gap_acceptance_capacity", {"model"}},
      {"transport_gravity_model", {"deterrence"}},
      {"transport_fastest_route", {"directed"}},
      {"transport_travel_time_skim", {"directed"}},
      {"transport_simplified_curve_formula", {"v", "R"}},
      {"transport_clothoid_coordinates", {"s"}},
      {"transport_logit_from_attributes", {"asc"}},
      {"transport_trip_generation_regression", {"x_new"}},
  };
  for (const Procedure& p : model_record().procedures) {
    std::vector<std::string> optional;
    for (const InputSpec& i : p.inputs)
      if (!i.required) optional.push_back(i.symbol);
    auto it = kOptional.find(p.key);
    // A procedure without an entry is compared with an empty list, so an input that becomes
    // optional fails here until it is entered in the table.
    EXPECT_EQ(optional, it == kOptional.end() ? std::vector<std::string>{} : it->second) << p.key;
  }
}

TEST(ModelPackage, StructuredExamplesGiveEveryRequiredInput) {
  for (const Procedure& p : model_record().procedures) {
    SCOPED_TRACE(p.key);
    const std::string& ex = p.structured_example;
    // The closing quote belongs to the expected start, so a key that merely begins with this one
    // does not pass.
    EXPECT_EQ(ex.rfind("solve('" + p.key + "'", 0), 0u) << ex;
    for (const InputSpec& i : p.inputs) {
      if (i.required) {
        // The comma, blank and equals sign keep a short symbol from matching inside another: ",
        // v=" is not found in ", v1=". The key comes first in the call, so even the first input
        // has a comma before it. Optional inputs may be given or left out.
        EXPECT_NE(ex.find(", " + i.symbol + "="), std::string::npos) << i.symbol;
      }
    }
  }
}

// ---------------------------------------------------------------- exact texts

TEST(ModelPackage, BrakingDistanceInFull) {
  const Procedure& p = proc("transport_braking_distance");
  EXPECT_EQ(p.name, "Braking distance from speed and deceleration");
  EXPECT_EQ(p.method, "d = v^2 / (2a), t = v / a");
  EXPECT_EQ(p.primary, "d");
  EXPECT_EQ(p.topic, "braking and stopping");
  EXPECT_EQ(p.assumptions, (std::vector<std::string>{"v > 0", "a > 0"}));
  // The sizes are asserted before the lists are indexed, because operator[] on a vector does not
  // check its bounds.
  ASSERT_EQ(p.inputs.size(), 2u);
  EXPECT_EQ(p.inputs[0].symbol, "v");
  EXPECT_EQ(p.inputs[0].kind, "speed");
  EXPECT_EQ(p.inputs[0].meaning, "initial speed");
  EXPECT_EQ(p.inputs[1].symbol, "a");
  EXPECT_EQ(p.inputs[1].kind, "acceleration");
  EXPECT_EQ(p.inputs[1].meaning, "deceleration (magnitude)");
  for (const InputSpec& i : p.inputs) {
    EXPECT_EQ(i.type, "number");
    EXPECT_TRUE(i.required);
  }
  ASSERT_EQ(p.outputs.size(), 2u);
  EXPECT_EQ(p.outputs[0].symbol, "d");
  EXPECT_EQ(p.outputs[0].kind, "length");
  EXPECT_EQ(p.outputs[0].meaning, "braking distance (m)");
  EXPECT_EQ(p.outputs[1].symbol, "t");
  EXPECT_EQ(p.outputs[1].kind, "time");
  EXPECT_EQ(p.outputs[1].meaning, "braking time (s)");
  // The example gives the speed in m/s and the question below gives it in km/h, but it is the same
  // speed: 100 / 3.6 = 27.7778.
  EXPECT_EQ(p.structured_example, "solve('transport_braking_distance', v='27.7778 m/s', a='3.4 m/s^2')");
  ASSERT_FALSE(p.questions.empty());
  EXPECT_EQ(p.questions[0], "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.");
}

// The expected texts of one procedure. The two lists hold symbols in declared order, which is how
// they are compared.
struct TextCase {
  const char* key;
  const char* name;
  const char* primary;
  const char* method;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

TEST(ModelPackage, NamesMethodsAndSymbolsOfSampledCapabilities) {
  // Adjacent string literals are joined with nothing between them, so a method split over two
  // lines must keep its blank on one side of the break, as "(numerical " does.
  const std::vector<TextCase> cases = {
      {"transport_vehicle_resistance", "Vehicle resistance forces and power at a speed", "F_roll",
       "F = f_r m g cos(theta) + rho C_D A v^2/2 + m g sin(theta), tan(theta) = G; P = F v",
       {"m", "v", "C_D", "A", "rho", "f_r", "G"},
       {"F_roll", "F_aero", "F_grade", "F_total", "P", "P_kW"}},
      {"transport_acceleration_under_power", "Acceleration time and distance under constant engine power", "t",
       "t = integral of gamma m dv / (eta P / v - F0 - K v^2), d = integral of gamma m v dv / (...) (numerical "
       "quadrature)",
       {"m", "P", "v1", "v2", "C_D", "A", "rho", "f_r", "G", "eta", "gamma"},
       {"t", "d"}},
      {"transport_yaw_natural_frequency", "Yaw natural frequency and damping of the bicycle model", "wn",
       "wn^2 = C_f C_r L^2 / (m Iz u^2) (1 + K u^2 / L), 2 zeta wn = (C_f + C_r)/(m u) + (C_f l_f^2 + C_r "
       "l_r^2)/(Iz u)",
       {"m", "Iz", "L", "l_f", "C_f", "C_r", "u"},
       {"wn", "zeta", "f_n"}},
      {"transport_spot_speed_percentiles", "85th, 50th and 15th percentile spot speeds", "p85",
       "sort; the p-th percentile at position (n - 1) p / 100 by linear interpolation",
       {"speeds"},
       {"p85", "p50", "p15"}},
      {"transport_fifo_queue_simulation", "First-come-first-served queue from arrival and service times", "waits",
       "each arrival starts at max(arrival, earliest free server) (Kiefer-Wolfowitz recursion)",
       {"arrivals", "service", "c"},
       {"waits", "mean_wait", "max_wait", "mean_time_in_system", "last_departure", "max_queue"}},
      {"transport_nested_logit", "Nested logit choice probabilities", "P",
       "I_k = ln sum_{j in k} exp(V_j / lam_k); P(k) = exp(lam_k I_k) / sum_m exp(lam_m I_m); P(i|k) = "
       "exp(V_i/lam_k - I_k)",
       {"V", "nest", "lam"},
       {"P", "P_nest"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.key);
    // An unknown key is reported by proc, and the comparisons below then fail against its default
    // Procedure; the loop still goes on to the next case.
    const Procedure& p = proc(c.key);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.primary, c.primary);
    EXPECT_EQ(p.method, c.method);
    EXPECT_EQ(symbols(p.inputs), c.inputs);
    EXPECT_EQ(symbols(p.outputs), c.outputs);
  }
}

TEST(ModelPackage, ChoicesAndBounds) {
  // What one input must declare. A null min_text or a min_length of -1 does not mean that the
  // value is left open: the test then requires that the input has no such limit.
  struct Case {
    const char* key;
    const char* symbol;
    const char* type;
    std::vector<std::string> choices;
    const char* min_text;  // nullptr: no min
    int min_length;        // -1: no min_length
  };
  // The rows cover the seven types other than "number", which is why the kind is expected to be
  // "number" for each of them.
  const std::vector<Case> cases = {
      {"transport_traction_limited_acceleration", "drive", "choice", {"rear", "front", "all"}, nullptr, -1},
      {"transport_gap_acceptance_capacity", "model", "choice", {"harders", "siegloch"}, nullptr, -1},
      {"transport_gravity_model", "deterrence", "choice", {"exponential", "power"}, nullptr, -1},
      {"transport_poisson_arrivals", "n", "integer", {}, "0", -1},
      {"transport_mmc_queue", "c", "integer", {}, "1", -1},
      {"transport_erlang_b_blocking", "c", "integer", {}, "1", -1},
      {"transport_fifo_queue_simulation", "c", "integer", {}, "1", -1},
      {"transport_greenshields_fit", "densities", "vector", {}, nullptr, 3},
      {"transport_travel_time_reliability", "times", "vector", {}, nullptr, 5},
      {"transport_webster_optimum_cycle", "y", "vector", {}, nullptr, 2},
      {"transport_fastest_route", "roads", "edges", {}, nullptr, 1},
      {"transport_fastest_route", "origin", "text", {}, nullptr, -1},
      {"transport_travel_time_skim", "directed", "boolean", {}, nullptr, -1},
      {"transport_all_or_nothing_assignment", "od", "edges", {}, nullptr, 1},
      {"transport_furness_balancing", "base", "matrix", {}, nullptr, -1},
      {"transport_interval_queue", "capacity", "vector", {}, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.symbol);
    const InputSpec* i = input(proc(c.key), c.symbol);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->type, c.type);
    EXPECT_EQ(i->kind, "number");
    EXPECT_EQ(i->choices, c.choices);
    if (c.min_text) {
      ASSERT_TRUE(i->min.has_value());
      // The minimum is compared by its text, so the table gives "0" and "1" as strings.
      EXPECT_EQ(i->min->text, c.min_text);
    } else {
      EXPECT_FALSE(i->min.has_value());
    }
    if (c.min_length >= 0) {
      ASSERT_TRUE(i->min_length.has_value());
      // The declared length is compared as an unsigned number. The branch has already ruled out
      // -1, which the cast would turn into a huge value.
      EXPECT_EQ(*i->min_length, static_cast<uint64_t>(c.min_length));
    } else {
      EXPECT_FALSE(i->min_length.has_value());
    }
  }
}

TEST(ModelPackage, SampledMeaningsAndKeywords) {
  const Procedure& rollover = proc("transport_rollover_threshold");
  const InputSpec* e = input(rollover, "e");
  // Stops here when the symbol is not found, because the lines below dereference the pointer.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, "superelevation_rate");
  EXPECT_FALSE(e->required);
  EXPECT_EQ(e->meaning, "superelevation rate");
  EXPECT_EQ(rollover.outputs[0].meaning, "static stability factor t / (2h) (rollover threshold in g)");

  const Procedure& cornering = proc("transport_steady_state_cornering");
  EXPECT_EQ(input(cornering, "delta")->kind, "angle");
  EXPECT_EQ(input(cornering, "delta")->meaning, "front-wheel steer angle");
  EXPECT_EQ(cornering.assumptions, (std::vector<std::string>{"below the critical speed", "delta != 0"}));

  const Procedure& mm1 = proc("transport_mm1_queue");
  EXPECT_EQ(input(mm1, "lam")->meaning, "arrival rate");
  // Keywords are compared in order, so moving one fails as well as changing it. The samples show
  // three here and four for the Webster procedure, within the two to four that each procedure must
  // have.
  EXPECT_EQ(mm1.keywords, (std::vector<std::string>{"single server random queue", "single server queue",
                                                     "markovian single server queue"}));

  const Procedure& webster = proc("transport_webster_optimum_cycle");
  EXPECT_EQ(webster.keywords, (std::vector<std::string>{"webster optimum cycle length", "webster optimum cycle",
                                                         "webster cycle length", "optimum cycle length"}));
  EXPECT_EQ(webster.assumptions,
            (std::vector<std::string>{"0 < y_i < 1", "Y < 0.95", "fixed-time signal, Webster's delay model"}));
  // A quantity with a unit is quoted in the call and a list of bare numbers is not. The values
  // meet the stated assumptions: each y lies between 0 and 1, and their sum, 0.3 + 0.25 + 0.15 =
  // 0.70, is below 0.95.
  EXPECT_EQ(webster.structured_example, "solve('transport_webster_optimum_cycle', L='12 s', y=[0.3, 0.25, 0.15])");

  const Procedure& route = proc("transport_fastest_route");
  // The outputs are picked by position, so these lines also fix their order: the route, then a
  // time in minutes, then a length in kilometres.
  EXPECT_EQ(route.outputs[0].kind, "text");
  EXPECT_EQ(route.outputs[1].kind, "time_min");
  EXPECT_EQ(route.outputs[2].kind, "length_km");
  EXPECT_EQ(route.outputs[0].meaning, "fastest route (places joined by '-')");

  const Procedure& headway = proc("transport_rail_station_headway");
  EXPECT_EQ(headway.outputs[1].kind, "service_frequency");
  EXPECT_EQ(headway.outputs[1].meaning, "line capacity (trains/h)");
}

// ---------------------------------------------------------------- the generator

using generator_test::read_file;

// Runs the generator for the model package.
int run_generator(const std::filesystem::path& data, const std::filesystem::path& out, std::string* said) {
  // Asks for the JSON text and the C++ file in one run, both under `out`. The result is 0 on
  // success, and the tests look in `said` for the reason of a refusal.
  return generator_test::run_generator(
      data, {"--json", (out / "p.json").string(), "--cpp", (out / "p.cpp").string()}, said);
}

// The empty body gives these tests a suite name of their own; root_, edit, SetUp and TearDown come
// from the base class.
class ModelDataGenerator : public generator_test::DataCopy {};

TEST_F(ModelDataGenerator, RebuildsTheEmbeddedPackageExactly) {
  std::string said;
  // A failed run ends the test with the generator's message, since there would be no output worth
  // comparing.
  ASSERT_EQ(run_generator(root_ / "data", root_ / "out", &said), 0) << said;
  // The comparison is byte for byte, so a change to the data fails here until the embedded package
  // is built again from it.
  EXPECT_EQ(read_file(root_ / "out" / "p.json"), std::string(package_text()));
}

TEST_F(ModelDataGenerator, RefusesFaultyData) {
  // One edit that spoils the data: in `file`, the text `from` becomes `to`. `from` has to match
  // the data as written, blanks included, so a change of layout in a data file can require a
  // change here.
  struct Fault {
    const char* file;
    const char* from;
    const char* to;
    const char* message;  // a part of what the generator says
  };
  // Each row breaks one rule. Changing the key "transport_mm1_queue" to "transport_md1_queue", for
  // example, makes a key that the same file already has, and the generator must answer "used
  // twice".
  const std::vector<Fault> faults = {
      {"topics/braking-and-stopping.json", "\"kind\": \"speed\"", "\"kind\": \"sped\"", "not in the kinds table"},
      {"topics/braking-and-stopping.json", "\"required\": true", "\"required\": \"yes\"", "required must be"},
      {"topics/braking-and-stopping.json", "\"assumptions\"", "\"assumption\"", "unknown members"},
      {"topics/braking-and-stopping.json", "\"primary\": \"d\"", "\"primary\": \"dist\"", "is not one of the outputs"},
      {"topics/braking-and-stopping.json", "\"type\": \"number\"", "\"type\": \"numbr\"", "is not one of"},
      {"topics/queueing.json", "\"key\": \"transport_mm1_queue\"", "\"key\": \"transport_md1_queue\"", "used twice"},
      {"topics/queueing.json", "\"key\": \"transport_md1_queue\"", "\"key\": \"transport_md1\"", "bytes"},
      {"topics/braking-and-stopping.json", "a='3.4 m/s^2')", "acc='3.4 m/s^2')", "no input"},
      {"kinds.json", "\"dim\": [\"0\", \"1\", \"-2\"", "\"dim\": [\"0\", \"1\", \"-5\"", "between -4 and 4"},
      {"reader.json", "\"unsupported\": []", "\"unsupported\": {}", "must be a list"},
      {"reader.json", "\"level … {ground}\"", "\"level … {grounds}\"", "which its rule lacks"},
      {"reader.json", "\"value\": 0, \"says\": [\"unbanked\"", "\"value\": true, \"says\": [\"unbanked\"",
       "must be a number or a quantity text"},
      {"reader.json", "\"hundred\": 100", "\"hundred\": \"100\"", "must map lower-case words to whole numbers"},
      {"reader.json", "\"half\": 2", "\"half\": 1", "denominators of 2 or more"},
      {"model.json", "\"topic\": \"queueing\"", "\"topic\": \"queues\"", "where the model lists"},
      {"model.json", "\"topic\": \"mode choice\"", "\"topic\": \"zz mode choice\"", "alphabetical"},
      // Defaults: exactly the optional inputs have one, of their input's type.
      {"topics/braking-and-stopping.json", "\"required\": false, \"default\": 0.0", "\"required\": false",
       "an optional input has a default"},
      {"topics/braking-and-stopping.json", "\"required\": true", "\"required\": true, \"default\": 1.0",
       "an optional input has a default"},
      {"topics/braking-and-stopping.json", "\"default\": 0.0", "\"default\": \"0.0\"", "is not null or a value of type number"},
      {"topics/queueing.json", "\"default\": 1", "\"default\": 1.5", "is not null or a value of type integer"},
      {"topics/route-planning.json", "\"default\": false", "\"default\": 0", "is not null or a value of type boolean"},
      {"topics/travel-demand.json", "\"default\": \"exponential\"", "\"default\": \"linear\"",
       "is not null or a value of type choice"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(std::string(f.file) + ": " + f.to);
    // Calling TearDown and then SetUp renews the fixture for each fault, so that edits do not pile
    // up and hide one another. The order keeps the calls paired with those of the test framework,
    // which runs SetUp before this body and TearDown after it.
    TearDown();
    SetUp();
    edit(f.file, f.from, f.to);
    std::string said;
    EXPECT_NE(run_generator(root_ / "data", root_ / "out", &said), 0);
    // A non-zero result alone could come from some other failure; the expected part of the message
    // shows that the intended rule refused the data.
    EXPECT_NE(said.find(f.message), std::string::npos) << said;
    // A refused run must leave no C++ file behind, so that faulty data cannot reach a build
    // through a half-finished output.
    EXPECT_FALSE(std::filesystem::exists(root_ / "out" / "p.cpp"));
  }
}

}  // namespace
