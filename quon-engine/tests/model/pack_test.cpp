// Tests of the model package reader: what is strict (with the exact fault
// texts and which fault comes first), what is lenient, and what each member
// reads as.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "model/pack.h"
#include "units/units.h"

namespace {

using model::Model;

// A document with the two required members and `extra` members added.
std::string doc(const std::string& extra = "") {
  // The closing brace is left off here so that extra members can follow after a comma. An empty
  // `extra` adds no comma, since a trailing one would be a syntax fault.
  std::string d = R"({"kinds": {}, "relations": [])";
  if (!extra.empty()) d += ", " + extra;
  return d + "}";
}

// A document holding one relation built from `body` (the relation's members).
std::string relation_doc(const std::string& body) {
  // The kinds table is empty and valid, so a fault reported for this document comes from the
  // relation in it.
  return R"({"kinds": {}, "relations": [{)" + body + "}]}";
}

// The members of a relation that loads, with `symbols`/`order` and
// `forms` replaceable.
std::string relation_body(const std::string& symbols_and_order,
                          const std::string& forms = R"("forms": {})") {
  // The key is fixed to "r1" because some fault texts begin with it, as in "r1: bad default". The
  // two residual lists are present though empty, since a relation without either of them is
  // refused with "expected a list".
  return R"("key": "r1", )" + symbols_and_order + ", " + forms +
         R"(, "residual_terms": [], "residual_bounded": [])";
}

// A document holding one procedure with the given members.
std::string procedure_doc(const std::string& body) { return doc(R"("procedures": [{)" + body + "}]"); }

// EXPECT is used because the ASSERT macros return void and cannot stand in a function that returns
// a value. After a refusal the caller gets an empty Model and the test runs on, so callers should
// check sizes with ASSERT, or use at(), before they index.
Model load_ok(const std::string& text) {
  pack::LoadResult r = pack::load(text);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error()) << "\n  in: " << text;
  return r.ok() ? r.take() : Model{};
}

// When the document loads against expectation, the marker "<loaded>" is returned in place of a
// fault text. The caller's comparison then fails too, with a readable message, and error() is not
// asked of a successful result.
std::string load_error(const std::string& text) {
  pack::LoadResult r = pack::load(text);
  EXPECT_FALSE(r.ok()) << "loaded: " << text;
  return r.ok() ? std::string("<loaded>") : r.error();
}

// ---------------------------------------------------------------------------
// The document

TEST(PackLoad, SyntaxFaultIsTheJsonReadersTextWithItsPosition) {
  // The expected text is built by running the JSON reader on the same input, so the test fixes how
  // the loader joins message, line and column, and leaves the wording to the reader.
  for (const char* text : {"", "{", "{\"kinds\": {}, \"relations\": [],}", "[1 2]", "{\"a\": tru}"}) {
    json::ParseError err;
    // This both proves that the text is malformed and fills `err`, which the next statement needs.
    ASSERT_FALSE(json::parse(text, &err).has_value()) << text;
    EXPECT_EQ(load_error(text), err.message + " at line " + std::to_string(err.line) + " column " +
                                    std::to_string(err.column))
        << text;
  }
}

TEST(PackLoad, SyntaxFaultOnALaterLineCountsLines) {
  const std::string e = load_error("{\n  \"kinds\": {},\n  \"relations\": [}\n}");
  EXPECT_NE(e.find(" at line 3 column "), std::string::npos) << e;
}

// A missing member, a null and a value of the wrong type give the same text, and a root that is
// not an object counts as having no kinds. The last case has no relations either, yet reports the
// dimension: the kinds are read in full before relations are looked for.
TEST(PackLoad, RequiredTopLevelMembers) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {R"({"relations": []})", "no kinds"},
      {R"({"kinds": [], "relations": []})", "no kinds"},
      {R"({"kinds": null, "relations": []})", "no kinds"},
      // Kinds are looked at first, whatever else is wrong.
      {R"({"kinds": 3, "procedures": [{"conditions": [{}]}]})", "no kinds"},
      {R"([])", "no kinds"},
      {R"("text")", "no kinds"},
      {R"({"kinds": {}})", "no relations"},
      {R"({"kinds": {}, "relations": {}})", "no relations"},
      {R"({"kinds": {}, "relations": null})", "no relations"},
      {R"({"kinds": {"x": {"dim": ["y"]}}})", "bad dimension of x"},
  };
  for (const Case& c : cases) EXPECT_EQ(load_error(c.text), c.error) << c.text;
}

TEST(PackLoad, MinimalDocumentLoadsEmpty) {
  Model m = load_ok(doc());
  EXPECT_TRUE(m.kinds.empty());
  EXPECT_TRUE(m.relations.empty());
  EXPECT_TRUE(m.procedures.empty());
  EXPECT_TRUE(m.labels.empty());
  EXPECT_TRUE(m.forms.empty());
  // An absent "terms" stays a JSON null rather than an empty object, so it can be told apart from
  // a table that is present but empty.
  EXPECT_TRUE(m.terms.is_null());
  EXPECT_EQ(m.model, "");
  EXPECT_EQ(m.distribution, "");
  EXPECT_EQ(m.version, "");
  EXPECT_FALSE(static_cast<bool>(m.native));
}

TEST(PackLoad, NamesAndRawTables) {
  // "terms" and "forms" are kept as raw JSON, so the items 3 and null survive in "forms", whereas
  // lists of texts drop items that are not text. "skipped" must not stop the load, though nothing
  // below reads it.
  Model m = load_ok(doc(R"("model": "transportation", "distribution": "transportation-ostrel",
      "version": "1.0.3", "skipped": [], "terms": {"sign": {"a": 1}, "context": []},
      "forms": [{"q": "x"}, 3, "t", null])"));
  EXPECT_EQ(m.model, "transportation");
  EXPECT_EQ(m.distribution, "transportation-ostrel");
  EXPECT_EQ(m.version, "1.0.3");
  ASSERT_TRUE(m.terms.is_object());
  // Writing the value back compares the whole tree at once, including the order of its members.
  // The writer puts in no spaces.
  EXPECT_EQ(json::write(m.terms), R"({"sign":{"a":1},"context":[]})");
  ASSERT_EQ(m.forms.size(), 4u);
  EXPECT_EQ(json::write(m.forms[0]), R"({"q":"x"})");
  EXPECT_TRUE(m.forms[3].is_null());
}

TEST(PackLoad, LenientTopLevelMembers) {
  // Wrong JSON types read as empty, without a message.
  Model m = load_ok(doc(R"("model": 5, "distribution": null, "version": [], "forms": {"a": 1},
      "procedures": {"key": "x"}, "labels": [])"));
  EXPECT_EQ(m.model, "");
  EXPECT_EQ(m.version, "");
  EXPECT_TRUE(m.forms.empty());
  EXPECT_TRUE(m.procedures.empty());
  EXPECT_TRUE(m.labels.empty());

  // "terms" is stored whatever its JSON type, unlike "forms" above, which reads as empty when it
  // is not a list.
  Model t = load_ok(doc(R"("terms": [])"));
  ASSERT_TRUE(t.terms.is_array());
  EXPECT_TRUE(t.terms.items().empty());
  EXPECT_TRUE(load_ok(doc(R"("terms": "x")")).terms.is_string());
}

// ---------------------------------------------------------------------------
// Kinds

units::Dims dims(std::initializer_list<std::pair<int64_t, int64_t>> ratios) {
  // Value initialisation sets the exponents that the list does not reach, so dims({{1, 1}}) stands
  // for a first exponent of 1 and zeros after it.
  units::Dims d{};
  size_t i = 0;
  // Neither the index nor the result of ratio() is checked, so callers must pass no more pairs
  // than Dims has places, and no zero denominator.
  for (auto [n, den] : ratios) d[i++] = *units::Exponent::ratio(n, den);
  return d;
}

TEST(PackKinds, DimensionLists) {
  // Positions without a text stay at zero, and a "dim" that is not a list gives all zeros without
  // a fault. Decimal texts become exact ratios: "0.5" equals 1/2 and "-1.25" equals -5/4.
  struct Case {
    const char* dim;
    units::Dims want;
  } cases[] = {
      {R"(["0", "1"])", dims({{0, 1}, {1, 1}})},
      {R"(["0", "1", "-2", "0", "0", "0", "0", "1"])",
       dims({{0, 1}, {1, 1}, {-2, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}})},
      // A number item is passed over, so the text after it is the mass exponent.
      {R"([0, "1"])", dims({{1, 1}})},
      {R"(["1/2"])", dims({{1, 2}})},
      {R"(["0.5", "-1.25"])", dims({{1, 2}, {-5, 4}})},
      // Texts after the eighth are not read at all.
      {R"(["1", "1", "1", "1", "1", "1", "1", "1", "x"])",
       dims({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}})},
      {R"([true, null, "1", "2", "3", "4", "5", "6", "7", "8", "bad"])",
       dims({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}})},
      {R"([])", dims({})},
      {R"("1")", dims({})},
  };
  for (const Case& c : cases) {
    Model m = load_ok(std::string(R"({"kinds": {"k": {"dim": )") + c.dim + R"(}}, "relations": []})");
    ASSERT_EQ(m.kinds.count("k"), 1u) << c.dim;
    EXPECT_EQ(m.kinds.at("k").dim, c.want) << c.dim;
  }
}

TEST(PackKinds, BadDimensionNamesTheKind) {
  // Exponent notation is refused: "2e3" stands in the eighth place, the last one that is read, so
  // it is still seen. A bad text in ninth place would pass unnoticed, as the cases of the test
  // before show.
  for (const char* dim :
       {R"(["0", "1", "x"])", R"([""])", R"(["1/0"])", R"(["0", "0", "0", "0", "0", "0", "0", "2e3"])"}) {
    // A valid kind comes first, so the name in the message must be that of the kind at fault and
    // not simply the first in the table.
    EXPECT_EQ(load_error(std::string(R"({"kinds": {"ok": {"dim": ["1"]}, "speed_kmh": {"dim": )") + dim +
                         R"(}}, "relations": []})"),
              "bad dimension of speed_kmh")
        << dim;
  }
}

TEST(PackKinds, UnitDifferenceAndName) {
  Model m = load_ok(R"({"kinds": {
      "temperature_difference": {"dim": ["0","0","0","0","1","0","0","0"], "unit": "K", "difference": true},
      "speed_kmh": {"dim": ["0","1","-1"], "unit": "km/h", "difference": "yes"},
      "odd": 7}, "relations": []})");
  // "odd" is the number 7, yet it still gets an entry, with an empty unit and zero exponents. A
  // kind that is not an object is neither dropped nor refused.
  ASSERT_EQ(m.kinds.size(), 3u);
  const model::Kind& t = m.kinds.at("temperature_difference");
  EXPECT_EQ(t.name, "temperature_difference");
  EXPECT_EQ(t.unit, "K");
  EXPECT_TRUE(t.difference);
  // The fifth text of the list fills the temperature exponent.
  EXPECT_EQ(t.dim[units::Temperature], units::Exponent(1));
  const model::Kind& s = m.kinds.at("speed_kmh");
  EXPECT_EQ(s.unit, "km/h");
  EXPECT_FALSE(s.difference);  // a text is not a flag
  const model::Kind& odd = m.kinds.at("odd");
  EXPECT_EQ(odd.unit, "");
  EXPECT_EQ(odd.dim, dims({}));
}

TEST(PackKinds, RepeatedKindKeepsTheFirst) {
  // The repeated name is no fault. Plain assignment into a map would leave the last unit, "s", so
  // the reader has to insert only when the name is new.
  Model m = load_ok(R"({"kinds": {"a": {"unit": "m"}, "a": {"unit": "s"}}, "relations": []})");
  EXPECT_EQ(m.kinds.at("a").unit, "m");
}

// ---------------------------------------------------------------------------
// Procedures

TEST(PackProcedures, AllMembersInOrder) {
  // The raw string needs the delimiter j because the JSON itself contains a parenthesis followed
  // by a quote, as in "(2a)". Without the delimiter the literal would end there.
  Model m = load_ok(doc(R"j("procedures": [{
      "key": "transport_braking_distance", "name": "Braking distance", "method": "d = v^2 / (2a)",
      "primary": "d", "assumptions": ["v > 0", 3, "a > 0"], "structured_example": "v=100 km/h, a=3.4 m/s^2",
      "native": true, "topic": "braking", "keywords": ["brake"], "templates": ["t1", "t2"],
      "questions": ["q?"],
      "inputs": [{"symbol": "v", "kind": "speed", "meaning": "speed", "type": "number"},
                 {"symbol": "a", "kind": "acceleration", "meaning": "deceleration", "required": false}],
      "outputs": [{"expr": null, "symbol": "d", "kind": "length", "meaning": "braking distance (m)"},
                  {"symbol": "t", "kind": "time", "meaning": "time"}]},
      {"key": "second"}])j"));
  ASSERT_EQ(m.procedures.size(), 2u);
  const model::Procedure& p = m.procedures[0];
  EXPECT_EQ(p.key, "transport_braking_distance");
  EXPECT_EQ(p.name, "Braking distance");
  EXPECT_EQ(p.method, "d = v^2 / (2a)");
  EXPECT_EQ(p.primary, "d");
  // The number 3 between the two texts is dropped and the texts close up, so positions in this
  // list may differ from those in the document.
  EXPECT_EQ(p.assumptions, (std::vector<std::string>{"v > 0", "a > 0"}));
  EXPECT_EQ(p.structured_example, "v=100 km/h, a=3.4 m/s^2");
  EXPECT_TRUE(p.native);
  EXPECT_EQ(p.topic, "braking");
  EXPECT_EQ(p.keywords, std::vector<std::string>{"brake"});
  EXPECT_EQ(p.templates, (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(p.questions, std::vector<std::string>{"q?"});
  ASSERT_EQ(p.inputs.size(), 2u);
  EXPECT_EQ(p.inputs[0].symbol, "v");
  EXPECT_EQ(p.inputs[0].kind, "speed");
  EXPECT_EQ(p.inputs[0].meaning, "speed");
  EXPECT_EQ(p.inputs[0].type, "number");
  // This input has no "required" member, and absence means required.
  EXPECT_TRUE(p.inputs[0].required);
  EXPECT_EQ(p.inputs[1].type, "");
  EXPECT_FALSE(p.inputs[1].required);
  ASSERT_EQ(p.outputs.size(), 2u);
  // The first output has a null "expr" and the second has none; both read as no expression.
  EXPECT_FALSE(p.outputs[0].expr.has_value());
  EXPECT_FALSE(p.outputs[1].expr.has_value());
  EXPECT_EQ(p.outputs[0].meaning, "braking distance (m)");
  EXPECT_EQ(p.outputs[1].kind, "time");
  EXPECT_TRUE(p.conditions.empty());
  EXPECT_TRUE(p.equations.empty());
  EXPECT_EQ(m.procedures[1].key, "second");
  EXPECT_FALSE(m.procedures[1].native);

  // The result points into the model's own list, so it lasts only as long as that list is neither
  // changed nor destroyed. Keys are compared exactly, with case: "Second" is not "second".
  EXPECT_EQ(m.find_procedure("second"), &m.procedures[1]);
  EXPECT_EQ(m.find_procedure("Second"), nullptr);
  EXPECT_EQ(m.find_procedure(""), nullptr);
}

TEST(PackProcedures, EachInputAndOutputIsLinkedToTheKindTheModelLists) {
  // Links are made by exact name, so "Speed", "unlisted" and an input with no kind find nothing.
  // "number" finds nothing either, although the kinds table lists it: an input of that kind is
  // deliberately left without a link.
  Model m = load_ok(R"j({"kinds": {"speed": {"unit": "m/s", "dim": ["0", "1", "-1"]},
                                   "temperature_difference": {"unit": "K", "difference": true},
                                   "number": {"unit": "x"}, "odd": {"unit": "furlong"}},
                         "relations": [],
                         "procedures": [{"key": "k",
                           "inputs": [{"symbol": "v", "kind": "speed"}, {"symbol": "dT", "kind": "temperature_difference"},
                                      {"symbol": "n", "kind": "number"}, {"symbol": "q", "kind": "unlisted"},
                                      {"symbol": "w"}],
                           "outputs": [{"symbol": "u", "kind": "speed"}, {"symbol": "z", "kind": "Speed"}]}]})j");
  ASSERT_EQ(m.procedures.size(), 1u);
  const model::Procedure& p = m.procedures[0];
  struct Case {
    // A reference, so the cases look at the links inside `m` itself. They must not be used after
    // `m` is replaced further down.
    const model::KindLink& link;
    const char* unit;  // nullptr: no kind
  } cases[] = {{p.inputs[0].kind_link, "m/s"}, {p.inputs[1].kind_link, "K"},  {p.inputs[2].kind_link, nullptr},
               {p.inputs[3].kind_link, nullptr}, {p.inputs[4].kind_link, nullptr}, {p.outputs[0].kind_link, "m/s"},
               {p.outputs[1].kind_link, nullptr}};
  for (const Case& c : cases) {
    // `linked` is true even where no kind was found. It tells that the lookup was done, while
    // `kind` tells whether it found something.
    EXPECT_TRUE(c.link.linked);
    ASSERT_EQ(c.link.kind.has_value(), c.unit != nullptr) << (c.unit ? c.unit : "none");
    if (!c.unit) continue;
    EXPECT_EQ(c.link.kind->unit, c.unit);
  }
  EXPECT_EQ(p.inputs[0].kind_link.kind->dim, m.kinds.at("speed").dim);
  EXPECT_TRUE(p.inputs[1].kind_link.kind->difference);
  EXPECT_FALSE(p.inputs[0].kind_link.kind->difference);

  // Each kind's own unit is read with it, when it is one.
  ASSERT_TRUE(m.kinds.at("speed").unit_read.has_value());
  // A unit is read once into `unit_read`, and the kind held by a link carries the same reading. An
  // unreadable unit such as "furlong" leaves it empty and does not stop the load.
  EXPECT_EQ(*m.kinds.at("speed").unit_read, units::parse_unit("m/s").value());
  EXPECT_EQ(*p.inputs[0].kind_link.kind->unit_read, units::parse_unit("m/s").value());
  EXPECT_FALSE(m.kinds.at("odd").unit_read.has_value());
  EXPECT_FALSE(m.kinds.at("number").unit_read.has_value());  // "x" is no unit

  // A copy of the model keeps links of its own, whole once the first is gone.
  Model copy = m;
  // Emptying the first model before reading the copy is what makes the next check count. Links
  // that pointed into the first model would dangle here.
  m = Model{};
  EXPECT_EQ(copy.procedures[0].inputs[0].kind_link.kind->unit, "m/s");
}

TEST(PackProcedures, DuplicateKeysAreKeptAndTheFirstIsFound) {
  // Unlike a repeated kind, a repeated procedure is stored, so the list has two entries. Lookup by
  // key takes the first, and the second can be reached only by position.
  Model m = load_ok(doc(R"("procedures": [{"key": "k", "name": "one"}, {"key": "k", "name": "two"}])"));
  ASSERT_EQ(m.procedures.size(), 2u);
  EXPECT_EQ(m.find_procedure("k")->name, "one");
}

TEST(PackProcedures, ItemThatIsNotAnObjectIsAnEmptyProcedure) {
  Model m = load_ok(doc(R"("procedures": [3, "x", null, [], {"key": "k", "native": "yes", "name": 4}])"));
  // Items that are not objects still take a place, so a procedure's index in the model matches its
  // index in the document.
  ASSERT_EQ(m.procedures.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    const model::Procedure& p = m.procedures[i];
    EXPECT_EQ(p.key, "");
    EXPECT_TRUE(p.inputs.empty());
    EXPECT_TRUE(p.assumptions.empty());
    EXPECT_FALSE(p.native);
  }
  EXPECT_EQ(m.procedures[4].key, "k");
  // A name of the wrong type reads as empty text; the number 4 is not turned into "4". In the same
  // way the text "yes" does not set `native`.
  EXPECT_EQ(m.procedures[4].name, "");
  EXPECT_FALSE(m.procedures[4].native);
}

TEST(PackProcedures, EmptyProceduresListIsAccepted) {
  EXPECT_TRUE(load_ok(doc(R"("procedures": [])")).procedures.empty());
}

// In a procedure, a list member of any other JSON type counts as an empty list. Relations are
// stricter: there a form's terms or a residual list of the wrong type is refused with "expected a
// list".
TEST(PackProcedures, ListMembersOfTheWrongTypeReadEmpty) {
  Model m = load_ok(procedure_doc(R"("inputs": {}, "outputs": "d", "conditions": 1, "equations": null,
      "assumptions": "v > 0", "keywords": {"a": "b"})"));
  const model::Procedure& p = m.procedures.at(0);
  EXPECT_TRUE(p.inputs.empty());
  EXPECT_TRUE(p.outputs.empty());
  EXPECT_TRUE(p.conditions.empty());
  EXPECT_TRUE(p.equations.empty());
  EXPECT_TRUE(p.assumptions.empty());
  EXPECT_TRUE(p.keywords.empty());
}

TEST(PackInputs, RequiredFlag) {
  // Only a JSON false makes an input optional. A value of the wrong type falls back to true,
  // whereas `native` and `difference` fall back to false.
  struct Case {
    const char* member;
    bool want;
  } cases[] = {
      {"", true}, {R"(, "required": true)", true}, {R"(, "required": false)", false},
      {R"(, "required": "no")", true}, {R"(, "required": 0)", true}, {R"(, "required": null)", true},
  };
  for (const Case& c : cases) {
    Model m = load_ok(procedure_doc(std::string(R"("inputs": [{"symbol": "x")") + c.member + "}]"));
    EXPECT_EQ(m.procedures.at(0).inputs.at(0).required, c.want) << c.member;
  }
}

TEST(PackInputs, Bounds) {
  // `text` is produced from the number read, not copied from the document: "2.50" becomes "2.5"
  // and "1e3" becomes "1000.0". Whole numbers keep no decimal point. "-0" is read as an integer
  // and loses its sign, while "-0.0" keeps it. A number too large for a double, such as 1e999,
  // leaves the bound unset and raises no fault.
  struct Case {
    const char* json;
    std::optional<double> value;
    const char* text;
  } cases[] = {
      {"5", 5.0, "5"},
      {"-3", -3.0, "-3"},
      {"-0", 0.0, "0"},
      {"0.5", 0.5, "0.5"},
      {"1e3", 1000.0, "1000.0"},
      {"1E-5", 1e-5, "1e-05"},
      {"2.50", 2.5, "2.5"},
      {"1e16", 1e16, "1e+16"},
      {"-0.0", -0.0, "-0.0"},
      // Beyond 64 bits: read as a double.
      {"9223372036854775808", 9223372036854775808.0, "9.223372036854776e+18"},
      {"1e999", std::nullopt, ""},
      {"\"5\"", std::nullopt, ""},
      {"null", std::nullopt, ""},
      {"true", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    Model m = load_ok(procedure_doc(std::string(R"("inputs": [{"min": )") + c.json + R"(, "max": )" + c.json + "}]"));
    const model::InputSpec& in = m.procedures.at(0).inputs.at(0);
    // Both members were given the same JSON, so one expectation serves for the two bounds.
    for (const auto* b : {&in.min, &in.max}) {
      ASSERT_EQ(b->has_value(), c.value.has_value()) << c.json;
      if (!c.value) continue;
      EXPECT_EQ((*b)->value, *c.value) << c.json;
      // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
      EXPECT_EQ(std::signbit((*b)->value), std::signbit(*c.value)) << c.json;
      EXPECT_EQ((*b)->text, c.text) << c.json;
    }
  }
}

TEST(PackInputs, Counts) {
  // A count must be written as a plain whole number from 0 to 2^64 - 1. A sign, a decimal point or
  // an exponent rules it out even where the value is whole, as in "-0", "2.0" and "1e3". Whatever
  // is refused reads as absent; it is neither clamped nor reported.
  struct Case {
    const char* json;
    std::optional<uint64_t> want;
  } cases[] = {
      {"2", 2},
      {"0", 0},
      {"18446744073709551615", std::numeric_limits<uint64_t>::max()},
      {"18446744073709551616", std::nullopt},
      {"2.0", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"1e3", std::nullopt},
      {"\"2\"", std::nullopt},
      {"[2]", std::nullopt},
  };
  for (const Case& c : cases) {
    Model m = load_ok(
        procedure_doc(std::string(R"("inputs": [{"min_length": )") + c.json + R"(, "max_length": )" + c.json + "}]"));
    const model::InputSpec& in = m.procedures.at(0).inputs.at(0);
    EXPECT_EQ(in.min_length, c.want) << c.json;
    EXPECT_EQ(in.max_length, c.want) << c.json;
  }
}

TEST(PackInputs, ChoicesAndNonObjectItems) {
  // Choices keep only the texts. The item 5 becomes an input with default members, so it is
  // required and unbounded, and "choices": "front" gives an empty list, not a list of one.
  Model m = load_ok(procedure_doc(R"("inputs": [{"symbol": "mode", "type": "choice",
      "choices": ["front", 1, "rear", null]}, 5, {"symbol": 3, "choices": "front"}])"));
  const auto& ins = m.procedures.at(0).inputs;
  ASSERT_EQ(ins.size(), 3u);
  EXPECT_EQ(ins[0].choices, (std::vector<std::string>{"front", "rear"}));
  EXPECT_EQ(ins[0].type, "choice");
  EXPECT_EQ(ins[1].symbol, "");
  EXPECT_TRUE(ins[1].required);
  EXPECT_FALSE(ins[1].min.has_value());
  EXPECT_EQ(ins[2].symbol, "");
  EXPECT_TRUE(ins[2].choices.empty());
}

TEST(PackOutputs, ExpressionIsANodeUnlessAbsentOrNull) {
  Model m = load_ok(procedure_doc(R"("outputs": [{"symbol": "a", "expr": {"*": [{"s": "v"}, {"n": 2}]}},
      {"symbol": "b", "expr": null}, {"symbol": "c"}])"));
  const auto& outs = m.procedures.at(0).outputs;
  ASSERT_EQ(outs.size(), 3u);
  ASSERT_TRUE(outs[0].expr.has_value());
  // as<T>() gives a null pointer when the node is of another type, so the result is checked before
  // its factors are read. The pointer refers to a node inside `m`.
  const auto* mul = outs[0].expr->as<expr::ModelExpr::Mul>();
  ASSERT_NE(mul, nullptr);
  EXPECT_EQ(mul->factors.size(), 2u);
  EXPECT_FALSE(outs[1].expr.has_value());
  EXPECT_FALSE(outs[2].expr.has_value());
}

TEST(PackOutputs, ConditionsAndEquations) {
  Model m = load_ok(procedure_doc(R"("conditions": [{"text": "v > 0", "diff": {"s": "v"}, "op": ">"}],
      "equations": [{"lhs": {"s": "d"}, "rhs": {"n": 1.5}}])"));
  const model::Procedure& p = m.procedures.at(0);
  ASSERT_EQ(p.conditions.size(), 1u);
  EXPECT_EQ(p.conditions[0].text, "v > 0");
  // A condition is held in parts: the text for "v > 0", the operator, and an expression node in
  // `diff`, here the symbol v.
  EXPECT_EQ(p.conditions[0].op, ">");
  ASSERT_NE(p.conditions[0].diff.as<expr::ModelExpr::Symbol>(), nullptr);
  EXPECT_EQ(p.conditions[0].diff.as<expr::ModelExpr::Symbol>()->name, "v");
  ASSERT_EQ(p.equations.size(), 1u);
  ASSERT_NE(p.equations[0].rhs.as<expr::ModelExpr::Const>(), nullptr);
  // 1.5 has an exact binary value, so plain equality is sound here.
  EXPECT_EQ(p.equations[0].rhs.as<expr::ModelExpr::Const>()->x, 1.5);
}

// A condition needs "diff" and an equation needs both "lhs" and "rhs"; if one is missing or null,
// the node reader gets something that is not an object and says so. The "text" of a condition does
// not stand in for "diff". Only an output's "expr" may be absent or null. These messages do not
// name the procedure.
TEST(PackOutputs, NodeFaultsStopTheLoad) {
  const std::string not_object = "an expression node must be an object";
  struct Case {
    const char* body;
    std::string error;
  } cases[] = {
      {R"("outputs": [{"expr": 5}])", not_object},
      {R"("outputs": [{"expr": {"n": "x"}}])", "bad number"},
      {R"("outputs": [{"expr": {"zz": 1}}])", "unknown expression node"},
      {R"("conditions": [{"text": "v > 0", "op": ">"}])", not_object},
      {R"("conditions": [{"diff": null}])", not_object},
      {R"("conditions": ["v > 0"])", not_object},
      {R"("equations": [{"lhs": {"s": "d"}}])", not_object},
      {R"("equations": [{"rhs": {"s": "d"}}])", not_object},
      {R"("equations": [{"lhs": {"s": 1}, "rhs": {"k": "tau"}}])", "bad symbol"},
      {R"("equations": [{"lhs": {"s": "x"}, "rhs": {"k": "tau"}}])", "unknown constant tau"},
      // Inputs are read first, outputs before conditions, conditions before equations.
      {R"("equations": [{}], "outputs": [{"expr": {"n": null}}])", "bad number"},
      {R"("equations": [{"lhs": {"n": null}}], "conditions": [{}])", not_object},
  };
  // The order of reading is the reader's own, not that of the document. "equations" is written
  // before "outputs" in one case, and still the fault in the outputs is reported. Within an
  // equation "lhs" comes before "rhs": with both bad, "bad symbol" wins over the unknown constant.
  for (const Case& c : cases) EXPECT_EQ(load_error(procedure_doc(c.body)), c.error) << c.body;
}

// ---------------------------------------------------------------------------
// Labels

TEST(PackLabels, PairsOnly) {
  // A label must be a list of exactly two items; other shapes are skipped without a fault. Within
  // a pair, an item that is not a text reads as empty, so "start" and "nulls" stay. With the
  // repeated "initial speed" keeping its first value, three labels remain.
  Model m = load_ok(doc(R"("labels": {"initial speed": ["speed", "initial"], "start": [1, "initial"],
      "three": ["a", "b", "c"], "one": ["a"], "text": "speed", "obj": {"a": 1},
      "nulls": [null, false], "initial speed": ["length", "x"]})"));
  ASSERT_EQ(m.labels.size(), 3u);
  EXPECT_EQ(m.labels.at("initial speed").kind, "speed");
  EXPECT_EQ(m.labels.at("initial speed").role, "initial");
  EXPECT_EQ(m.labels.at("start").kind, "");
  EXPECT_EQ(m.labels.at("start").role, "initial");
  EXPECT_EQ(m.labels.at("nulls").kind, "");
  EXPECT_EQ(m.labels.at("nulls").role, "");
}

// ---------------------------------------------------------------------------
// Relations

TEST(PackRelations, FullRelation) {
  Model m = load_ok(relation_doc(R"("key": "kinematics", "name": "Uniform acceleration",
      "equation": "v = u + a*t", "lhs": "v", "family": "motion", "examples": ["e1", 2],
      "assumptions": ["a constant"], "requires": ["r"], "excludes": ["x", "y"],
      "dimensions_consistent": true,
      "order": ["v", "u"],
      "symbols": {"u": {"kind": "speed", "desc": "initial", "role": "initial", "sign": "positive",
                        "default": {"value": 0, "unit": "m/s", "assumption": "from rest", "unless": ["moving", 1]}},
                  "v": {"kind": "speed", "role": "", "default": 4},
                  "unused": {"default": {"value": true}}},
      "forms": {"v": [{"form": {"+": [{"s": "u"}, {"*": [{"s": "a"}, {"s": "t"}]}]},
                        "alt": {"s": "u"}, "variants": [{"n": 1}, {"n": 2}],
                        "terms": [{"s": "u"}], "bounded_terms": []}],
                "u": []},
      "residual_terms": [{"s": "v"}, {"n": -1}], "residual_bounded": [{"s": "v"}])"));
  ASSERT_EQ(m.relations.size(), 1u);
  const model::Relation& r = m.relations[0];
  EXPECT_EQ(r.key, "kinematics");
  EXPECT_EQ(r.name, "Uniform acceleration");
  EXPECT_EQ(r.equation, "v = u + a*t");
  EXPECT_EQ(r.lhs, "v");
  EXPECT_EQ(r.family, "motion");
  EXPECT_EQ(r.examples, std::vector<std::string>{"e1"});
  EXPECT_EQ(r.assumptions, std::vector<std::string>{"a constant"});
  // The trailing underscore is there because `requires` is a keyword since C++20, just as
  // `default` forces the name `default_`.
  EXPECT_EQ(r.requires_, std::vector<std::string>{"r"});
  EXPECT_EQ(r.excludes, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(r.dimensions_consistent);
  // Three symbols are listed but "order" names two. "unused" is left out and its default is never
  // examined; if it were, the value true would stop the load with "kinematics: bad default".
  ASSERT_EQ(r.symbols.size(), 2u);
  // In the relation's own order, not the members' order.
  const model::RelationSymbol& v = r.symbols[0];
  EXPECT_EQ(v.name, "v");
  // The role is given as empty text and the sign is absent. The reader fills in "plain" and "any",
  // so later code need not deal with empty ones.
  EXPECT_EQ(v.role, "plain");
  EXPECT_EQ(v.sign, "any");
  EXPECT_FALSE(v.default_.has_value());
  const model::RelationSymbol& u = r.symbols[1];
  EXPECT_EQ(u.name, "u");
  EXPECT_EQ(u.kind, "speed");
  EXPECT_EQ(u.desc, "initial");
  EXPECT_EQ(u.role, "initial");
  EXPECT_EQ(u.sign, "positive");
  ASSERT_TRUE(u.default_.has_value());
  EXPECT_EQ(u.default_->value, 0.0);
  EXPECT_EQ(u.default_->unit, "m/s");
  EXPECT_EQ(u.default_->assumption, std::optional<std::string>("from rest"));
  EXPECT_EQ(u.default_->unless, std::vector<std::string>{"moving"});
  ASSERT_EQ(r.forms.size(), 2u);
  // A target with an empty list keeps its entry, so finding a name in `forms` does not mean that
  // there is a form to use.
  EXPECT_TRUE(r.forms.at("u").empty());
  ASSERT_EQ(r.forms.at("v").size(), 1u);
  const model::RelationForm& f = r.forms.at("v")[0];
  EXPECT_NE(f.form.as<expr::ModelExpr::Add>(), nullptr);
  ASSERT_TRUE(f.alt.has_value());
  EXPECT_NE(f.alt->as<expr::ModelExpr::Symbol>(), nullptr);
  EXPECT_EQ(f.variants.size(), 2u);
  EXPECT_EQ(f.terms.size(), 1u);
  EXPECT_TRUE(f.bounded_terms.empty());
  EXPECT_EQ(r.residual_terms.size(), 2u);
  EXPECT_EQ(r.residual_bounded.size(), 1u);
}

TEST(PackRelations, WithoutOrderThereAreNoSymbols) {
  // The reader walks "order" and looks each name up in "symbols", so a table without an order
  // yields nothing and raises no fault.
  Model m = load_ok(relation_doc(relation_body(R"("symbols": {"x": {}})")));
  EXPECT_TRUE(m.relations.at(0).symbols.empty());
}

TEST(PackRelations, OrderNamingAnAbsentSymbolIsAFault) {
  // The opposite mismatch is strict: a name in "order" must be in the table, and the message gives
  // the relation's key and the missing name.
  EXPECT_EQ(load_error(relation_doc(relation_body(R"("symbols": {"x": {}}, "order": ["x", "z"])"))),
            "r1: unknown symbol z");
}

TEST(PackRelations, SymbolThatIsNotAnObjectReadsEmpty) {
  // The symbol is present, so this is not an unknown symbol; its members simply take their
  // defaults.
  Model m = load_ok(relation_doc(relation_body(R"("symbols": {"x": 5}, "order": ["x"])")));
  const model::RelationSymbol& s = m.relations.at(0).symbols.at(0);
  EXPECT_EQ(s.name, "x");
  EXPECT_EQ(s.role, "plain");
  EXPECT_EQ(s.sign, "any");
  EXPECT_EQ(s.kind, "");
  EXPECT_FALSE(s.default_.has_value());
}

// A relation whose one symbol "x" has the default given as JSON text
// (the value of its "default" member).
std::string default_doc(const std::string& default_json) {
  // "x" has to be named in "order", or its default would not be read at all.
  return relation_doc(relation_body(R"("symbols": {"x": {"default": )" + default_json + R"(}}, "order": ["x"])"));
}

TEST(PackRelations, DefaultValues) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* value;
    double want;
  } cases[] = {
      {"2.5", 2.5},
      {"-4", -4.0},
      {"1e999", 0.0},
      {"-1e999", 0.0},
      {R"(" 2.5 ")", 2.5},
      {"\"\\t2.5\\n\"", 2.5},
      {"\"\u00a02.5\u2003\"", 2.5},
      {R"("+.5")", 0.5},
      {R"("1.")", 1.0},
      {R"("-1.5E2")", -150.0},
      {R"("1e+2")", 100.0},
      {R"("007")", 7.0},
      {R"("inf")", inf},
      {R"("-Infinity")", -inf},
      {R"("+INF")", inf},
      {R"("1e999")", inf},
  };
  for (const Case& c : cases) {
    Model m = load_ok(default_doc(std::string(R"({"value": )") + c.value + "}"));
    const auto& d = m.relations.at(0).symbols.at(0).default_;
    ASSERT_TRUE(d.has_value()) << c.value;
    // Exact comparison also works for the infinite cases, since an infinity equals itself.
    EXPECT_EQ(d->value, c.want) << c.value;
    EXPECT_EQ(d->unit, "");
    EXPECT_FALSE(d->assumption.has_value());
  }
  // NaN is unequal to itself, so it cannot go into the table above and is tested with isnan.
  Model nan = load_ok(default_doc(R"({"value": "NaN"})"));
  EXPECT_TRUE(std::isnan(nan.relations.at(0).symbols.at(0).default_->value));
}

TEST(PackRelations, DefaultFaults) {
  // There are two families. A text that does not parse gives a message without the relation's key;
  // a value that is missing or neither number nor text gives "bad default" after the key. The
  // whole trimmed text must be a decimal number: strtod on its own would accept "0x10" and would
  // read 2.5 from "2.5 m".
  struct Case {
    const char* def;
    const char* error;
  } cases[] = {
      {R"({"value": "  "})", "cannot parse float from empty string"},
      {R"({"value": ""})", "cannot parse float from empty string"},
      {"{\"value\": \"\u3000\"}", "cannot parse float from empty string"},
      {R"({"value": "abc"})", "invalid float literal"},
      {R"({"value": "1_000"})", "invalid float literal"},
      {R"({"value": "."})", "invalid float literal"},
      {R"({"value": "1e"})", "invalid float literal"},
      {R"({"value": "e5"})", "invalid float literal"},
      {R"({"value": "0x10"})", "invalid float literal"},
      {R"({"value": "2.5 m"})", "invalid float literal"},
      {R"({"value": "--1"})", "invalid float literal"},
      {R"({"value": "infinit"})", "invalid float literal"},
      {R"({"value": true})", "r1: bad default"},
      {R"({"value": null})", "r1: bad default"},
      {R"({"value": [1]})", "r1: bad default"},
      {R"({"unit": "m"})", "r1: bad default"},
  };
  for (const Case& c : cases) EXPECT_EQ(load_error(default_doc(c.def)), c.error) << c.def;
}

TEST(PackRelations, BadDefaultWithoutAKeyHasAnEmptyKey) {
  // The members are written out in full because relation_body would supply the key "r1". The colon
  // of the prefix stays even when there is no key before it.
  EXPECT_EQ(load_error(relation_doc(R"("symbols": {"x": {"default": {"value": false}}}, "order": ["x"],
      "forms": {}, "residual_terms": [], "residual_bounded": [])")),
            ": bad default");
}

TEST(PackRelations, DefaultThatIsNotAnObjectIsNoDefault) {
  // A bare number is not short for an object with that value: 4 gives no default at all.
  for (const char* d : {"4", R"("2.5")", "null", "[]"}) {
    Model m = load_ok(default_doc(d));
    EXPECT_FALSE(m.relations.at(0).symbols.at(0).default_.has_value()) << d;
  }
  // Inside a default only "value" is strict. An assumption that is not a text reads as absent, and
  // an "unless" that is not a list reads as empty.
  Model m = load_ok(default_doc(R"({"value": 1, "assumption": 3, "unless": "x"})"));
  EXPECT_FALSE(m.relations.at(0).symbols.at(0).default_->assumption.has_value());
  EXPECT_TRUE(m.relations.at(0).symbols.at(0).default_->unless.empty());
}

TEST(PackRelations, StructuralFaults) {
  // A valid, empty start for the cases that are about forms, so that "no symbols" cannot come
  // first.
  const std::string so = R"("symbols": {}, "order": [])";
  // The three members a form must have. The cases put an optional "alt" or "variants" in front, so
  // only that member can cause the fault.
  const std::string ok_form = R"("form": {"s": "x"}, "terms": [], "bounded_terms": [])";
  // The cases together fix the order of reading: symbols with their defaults, then forms, then
  // residual_terms, then residual_bounded. Several bodies have two faults at once to show it: with
  // "forms": {"x": 1} and "residual_terms": 1, the answer is "bad forms". Reordering the reader
  // changes which message a user sees.
  struct Case {
    std::string body;
    std::string error;
  } cases[] = {
      {R"("forms": {}, "residual_terms": [], "residual_bounded": [])", "no symbols"},
      {R"("symbols": [], "forms": {}, "residual_terms": [], "residual_bounded": [])", "no symbols"},
      {R"("key": "r1", "symbols": {}, "residual_terms": [], "residual_bounded": [])", "no forms"},
      {relation_body(so, R"("forms": [])"), "no forms"},
      {relation_body(so, R"("forms": {"x": {}})"), "bad forms"},
      {relation_body(so, R"("forms": {"x": [{"terms": [], "bounded_terms": []}]})"),
       "an expression node must be an object"},
      {relation_body(so, R"("forms": {"x": [3]})"), "an expression node must be an object"},
      {relation_body(so, R"("forms": {"x": [{"form": {"s": "x"}, "bounded_terms": []}]})"), "expected a list"},
      {relation_body(so, R"("forms": {"x": [{"form": {"s": "x"}, "terms": {}, "bounded_terms": []}]})"),
       "expected a list"},
      {relation_body(so, R"("forms": {"x": [{"form": {"s": "x"}, "terms": []}]})"), "expected a list"},
      {relation_body(so, R"("forms": {"x": [{"form": {"s": "x"}, "terms": [{"q": 1}], "bounded_terms": []}]})"),
       "unknown expression node"},
      {relation_body(so, R"("forms": {"x": [{"form": {"s": "x"}, "terms": [], "bounded_terms": [7]}]})"),
       "an expression node must be an object"},
      {relation_body(so, R"("forms": {"x": [{"alt": {"n": []}, )" + ok_form + "}]}"), "bad number"},
      {relation_body(so, R"("forms": {"x": [{"variants": [{"s": "x"}, {"c": 1}], )" + ok_form + "}]}"),
       "bad complex"},
      // "alt" is read before "form", "form" before the lists.
      {relation_body(so, R"("forms": {"x": [{"alt": {"n": []}, "terms": 1}]})"), "bad number"},
      {relation_body(so, R"("forms": {"x": [{"form": {"s": 1}, "terms": 1}]})"), "bad symbol"},
      {R"("symbols": {}, "forms": {}, "residual_bounded": [])", "expected a list"},
      {R"("symbols": {}, "forms": {}, "residual_terms": [])", "expected a list"},
      {R"("symbols": {}, "forms": {}, "residual_terms": {}, "residual_bounded": [])", "expected a list"},
      {R"("symbols": {}, "forms": {}, "residual_terms": [{"^": [{"s": "x"}]}], "residual_bounded": [])",
       "bad power"},
      {R"("symbols": {}, "forms": {}, "residual_terms": [], "residual_bounded": [{"f": "sqrt", "a": []}])",
       "unsupported function sqrt"},
      // The symbols' defaults come before the forms.
      {R"("key": "k", "symbols": {"x": {"default": {}}}, "order": ["x"], "forms": 1)", "k: bad default"},
      {R"("symbols": {}, "forms": {"x": 1}, "residual_terms": 1)", "bad forms"},
  };
  // Apart from the default faults, these messages do not say which relation is meant.
  for (const Case& c : cases) EXPECT_EQ(load_error(relation_doc(c.body)), c.error) << c.body;
}

TEST(PackRelations, LenientFormMembers) {
  // "alt" is read only when it is an object: 3 and null both mean no alternative, while a
  // malformed object such as {"n": []} stops the load. An output's "expr" differs, as 5 is a fault
  // there. "variants" likewise counts only when it is a list.
  Model m = load_ok(relation_doc(relation_body(
      R"("symbols": {}, "order": [])",
      R"("forms": {"y": [{"alt": 3, "variants": {"n": 1}, "form": {"k": "pi"}, "terms": [], "bounded_terms": []},
                         {"alt": null, "variants": null, "form": {"n": 1}, "terms": [], "bounded_terms": []}]})")));
  const auto& forms = m.relations.at(0).forms.at("y");
  ASSERT_EQ(forms.size(), 2u);
  for (const model::RelationForm& f : forms) {
    EXPECT_FALSE(f.alt.has_value());
    EXPECT_TRUE(f.variants.empty());
  }
  // A named constant such as "pi" is stored as its numeric value, in the same node type as a
  // literal number.
  EXPECT_DOUBLE_EQ(forms[0].form.as<expr::ModelExpr::Const>()->x, 3.141592653589793);
}

TEST(PackRelations, RelationsComeBeforeProceduresAndAfterKinds) {
  // Each of these has one fault, "symbols" missing here and "diff" missing below, so the message
  // tells which part was read first.
  const std::string bad_relation = R"([{"forms": {}}])";
  const std::string bad_procedure = R"([{"conditions": [{}]}])";
  EXPECT_EQ(load_error(R"({"kinds": {}, "relations": )" + bad_relation + R"(, "procedures": )" + bad_procedure + "}"),
            "no symbols");
  // With sound relations the procedure's fault comes through. This shows that the check before it
  // really had two faults to choose from.
  EXPECT_EQ(load_error(R"({"kinds": {}, "relations": [], "procedures": )" + bad_procedure + "}"),
            "an expression node must be an object");
  EXPECT_EQ(load_error(R"({"kinds": {"k": {"dim": ["?"]}}, "relations": )" + bad_relation + "}"), "bad dimension of k");
  // The first bad relation is the one reported.
  EXPECT_EQ(load_error(R"({"kinds": {}, "relations": [{"symbols": {}}, 4]})"), "no forms");
  // A relation that is not an object is read as one without members, so 4 fails with "no symbols".
  // A procedure that is not an object is accepted as empty. Swapping the two items of the case
  // above changes the message, so position in the list decides.
  EXPECT_EQ(load_error(R"({"kinds": {}, "relations": [4, {"symbols": {}}]})"), "no symbols");
}

// Counts the values of a JSON tree (the root included).
size_t count_values(const json::Value& v) {
  // Both loops run for a value of any type, which relies on items() and members() being empty
  // where they do not apply.
  size_t n = 1;
  for (const json::Value& item : v.items()) n += count_values(item);
  for (const json::Member& m : v.members()) n += count_values(m.second);
  return n;
}

// The value at pre-order position `index` (the root is 0).
json::Value* value_at(json::Value& v, size_t& index) {
  // `index` is shared by reference through the recursion and drops by one for each value passed.
  // In {"a": [1, 2], "b": 3}, position 4 counts down over the root, the list, 1 and 2, and reaches
  // 0 at 3. Items come before members, as in count_values, so positions 0 to count - 1 each name
  // one value. A larger position gives nullptr.
  if (index == 0) return &v;
  --index;
  for (json::Value& item : v.items()) {
    if (json::Value* hit = value_at(item, index)) return hit;
  }
  for (json::Member& m : v.members()) {
    if (json::Value* hit = value_at(m.second, index)) return hit;
  }
  return nullptr;
}

TEST(PackLoad, AnyValueOfAnyTypeAnywhereLoadsOrGivesAKnownFault) {
  const std::string full = R"({"kinds": {"length": {"dim": ["0", "1"], "unit": "m", "difference": false}},
      "relations": [{"key": "r", "symbols": {"x": {"role": "a", "default": {"value": "2", "unless": ["u"]}}},
                     "order": ["x"], "requires": ["q"],
                     "forms": {"x": [{"alt": {"s": "x"}, "variants": [{"n": 1}], "form": {"s": "x"},
                                      "terms": [{"s": "x"}], "bounded_terms": []}]},
                     "residual_terms": [{"^": [{"s": "x"}, {"q": [1, 3]}]}], "residual_bounded": []}],
      "procedures": [{"key": "k", "inputs": [{"symbol": "v", "min": 0.5, "min_length": 2, "choices": ["a"]}],
                      "outputs": [{"symbol": "d", "expr": {"f": "LambertW", "a": [{"s": "v"}, {"n": -1}]}}],
                      "conditions": [{"diff": {"+": [{"s": "v"}, {"n": -1}]}, "op": ">"}],
                      "equations": [{"lhs": {"s": "d"}, "rhs": {"*": [{"s": "v"}, {"k": "e"}]}}]}],
      "labels": {"speed": ["speed", "plain"]}, "terms": {"sign": []}, "forms": [{"a": 1}]})";
  json::ParseError err;
  // This variable hides the doc() helper for the rest of the test.
  std::optional<json::Value> doc = json::parse(full, &err);
  ASSERT_TRUE(doc.has_value()) << err.to_string();
  // The unchanged document must load; otherwise a refusal below could not be put down to the
  // replaced value.
  ASSERT_TRUE(pack::load(full).ok());

  // The names in these texts, "length", "r" and "x", are those of the document above and must
  // change with it. Just one value is replaced at a time, so when the default is at fault the key
  // is still "r".
  const std::vector<std::string> fixed = {
      "no kinds", "bad dimension of length", "no relations", "no symbols", "r: unknown symbol x",
      "cannot parse float from empty string", "invalid float literal", "r: bad default", "no forms",
      "bad forms", "expected a list",
      // the node reader's texts
      "an expression node must be an object", "unknown expression node", "bad number", "bad complex",
      "bad symbol", "bad list", "bad power", "bad ratio", "bad LambertW arguments", "bad LambertW branch"};
  // One value each of null, number, text, list and object; booleans are not tried.
  const std::vector<json::Value> replacements = {json::Value(), json::Value::number(int64_t{5}),
                                                 json::Value::string("x"), json::Value::array(),
                                                 json::Value::object()};
  const size_t n = count_values(*doc);
  size_t loaded = 0;
  size_t refused = 0;
  for (size_t i = 0; i < n; ++i) {
    for (const json::Value& r : replacements) {
      json::Value copy = *doc;
      // A separate variable is needed because value_at counts its argument down, while `i` is
      // still wanted for the loop and the message.
      size_t index = i;
      json::Value* target = value_at(copy, index);
      ASSERT_NE(target, nullptr);
      *target = r;
      // The changed tree is written out and loaded as text, so each try goes through the same
      // entry point as a real package.
      pack::LoadResult res = pack::load(json::write(copy));
      if (res.ok()) {
        ++loaded;
        continue;
      }
      ++refused;
      const std::string& e = res.error();
      // rfind with start position 0 tests for a prefix. These three messages end in a name or
      // number taken from the document, so they cannot be matched as whole texts: replacing the
      // constant "e" by "x" gives "unknown constant x".
      const bool known = std::find(fixed.begin(), fixed.end(), e) != fixed.end() ||
                         e.rfind("unknown constant ", 0) == 0 || e.rfind("unsupported function ", 0) == 0 ||
                         e.rfind("unsupported LambertW branch ", 0) == 0;
      EXPECT_TRUE(known) << e << " at value " << i << " replaced by " << json::write(r);
    }
  }
  // Both outcomes must occur. Without this the sweep could pass while loading everything or
  // refusing everything.
  EXPECT_GT(loaded, 0u);
  EXPECT_GT(refused, 0u);
}

TEST(PackLoad, ModelIsACompleteCopyableRecord) {
  Model m = load_ok(R"({"kinds": {"length": {"dim": ["0", "1"], "unit": "m"}}, "relations": [],
      "procedures": [{"key": "k", "outputs": [{"symbol": "d", "expr": {"^": [{"s": "x"}, {"n": 2}]}}]}]})");
  Model copy = m;
  ASSERT_TRUE(copy.procedures.at(0).outputs.at(0).expr.has_value());
  const auto* pow = copy.procedures.at(0).outputs.at(0).expr->as<expr::ModelExpr::Pow>();
  ASSERT_NE(pow, nullptr);
  // Both models are alive at this point, so differing addresses show that the copy has its own
  // base node. Sharing one node between the two would make the pointers equal.
  EXPECT_NE(pow->base.get(), m.procedures.at(0).outputs.at(0).expr->as<expr::ModelExpr::Pow>()->base.get());
  EXPECT_EQ(copy.kinds.at("length").unit, "m");
}

}  // namespace
