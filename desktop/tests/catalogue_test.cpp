// The built-in index of models and the catalogue: the reading rules and
// their error texts on small documents, the two loaders, and what the
// built-in documents hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/builtin_data.h"
#include "data/index_text.h"
#include "data/record_reader.h"
#include "lib/builtin_model.h"
#include "lib/model_info.h"
#include "model-test-support/generator_fixture.h"
#include "model/record.h"

namespace {

using data::CapData;
using data::ModelCatalogue;

// The reader's error text; empty for a document read.
template <class T>
std::string error_of(const data::ReadResult<T>& r) {
  // The text is asked for only after a failed read. A success gives "", the same value that an
  // ErrorCase holds for a document that reads, so one equality check serves both outcomes.
  return r.ok() ? std::string() : r.error();
}

// ---------------------------------------------------------------- fixtures

const char* const kEntry =
    R"({"id":"transportation","display":"Transportation","field":"Engineering","summary":"s","version":"1.0.3",)"
    R"("topics":[{"name":"Braking and stopping","caps":[["k1","Name one","procedure"]]}]})";

// A catalogue document holding one capability under the id "c".
std::string catalogue_with_cap(const std::string& cap) {
  // The capability text is spliced in as it stands, so a test can put 5, null or an array where
  // the record belongs. With {"name":"n"} the document ends in "caps":{"c":{"name":"n"}}}, and the
  // two braces added here close the caps map and the catalogue.
  return R"({"id":"transportation","display":"Transportation","caps":{"c":)" + cap + "}}";
}

// The counterpart for explanations. The caps map is empty but has to be there, because a catalogue
// without it is refused with "missing field `caps`", which would hide the fault under test. The
// explanation sits under an id that has no capability, and the reader accepts that.
std::string catalogue_with_explain(const std::string& explain) {
  return R"({"id":"transportation","display":"Transportation","caps":{},"explain":{"c":)" + explain + "}}";
}

// One row of the tables in the three tests that read or refuse documents. The error is compared
// whole, not searched for a part, so a change of a single character in the reader's wording fails
// the row.
struct ErrorCase {
  // A whole document in the index table and in the table of explanations and catalogues. In the
  // capability table it is the capability's JSON alone, which the loop wraps with
  // catalogue_with_cap.
  std::string text;
  std::string error;  // "" when the document reads
};

// ---------------------------------------------------------------- models index

TEST(ModelsIndexReader, ReadsOrRefusesEachDocument) {
  // A std::string copy, because "[" + kEntry would try to add two character pointers and not
  // compile.
  const std::string e = kEntry;
  // Shape faults carry no position, only the text shown. A short array names the count it found,
  // so five items give "invalid length 5", while a seventh item gives "trailing characters"
  // because the reader stops after the sixth and expects the closing bracket. In the last row the
  // id has the wrong type and four fields are missing as well. The type fault wins, since a
  // missing field is known only when the object ends.
  const std::vector<ErrorCase> cases = {
      {"[" + e + "]", ""},
      {"[]", ""},
      {" \t\r\n[" + e + "] \t\r\n", ""},
      // Keys in any order; unknown keys skipped whatever they hold.
      {R"([{"topics":[],"version":"v","summary":"s","field":"f","display":"d","id":"x",)"
       R"("extra":{"deep":[1,2,{"x":null}],"n":1e999}}])",
       ""},
      {R"([{"id":"x","display":"d","field":"f","version":"v","topics":[]}])", "missing field `summary`"},
      {R"([{"display":"d","field":"f","summary":"s","version":"v","topics":[]}])", "missing field `id`"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v"}])", "missing field `topics`"},
      {R"([{"id":"x","id":"y","display":"d","field":"f","summary":"s","version":"v","topics":[]}])",
       "duplicate field `id`"},
      // The array form, in declared order.
      {R"([["x","d","f","s","v",[["t",[["a","A","procedure"]]]]]])", ""},
      {R"([["x","d","f","s","v"]])", "invalid length 5, expected struct IndexModel with 6 elements"},
      {R"([[]])", "invalid length 0, expected struct IndexModel with 6 elements"},
      {R"([["x","d","f","s","v",[],"more"]])", "trailing characters"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[["t"]]}])",
       "invalid length 1, expected struct IndexTopic with 2 elements"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"caps":[]}]}])",
       "missing field `name`"},
      // Capability triples: exactly three texts.
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":[["a","A"]]}]}])",
       "invalid length 2, expected a tuple of size 3"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":[["a","A","k","z"]]}]}])",
       "trailing characters"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":[["a",5,"k"]]}]}])",
       "invalid type: integer `5`, expected a string"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":["a"]}]}])",
       "invalid type: string \"a\", expected a tuple of size 3"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":{}}]}])",
       "invalid type: map, expected a sequence"},
      // Wrong JSON types, named the way the deserialiser names them.
      {R"({})", "invalid type: map, expected a sequence"},
      {R"("x")", "invalid type: string \"x\", expected a sequence"},
      {R"([null])", "invalid type: null, expected struct IndexModel"},
      {R"(["x"])", "invalid type: string \"x\", expected struct IndexModel"},
      {R"([7])", "invalid type: integer `7`, expected struct IndexModel"},
      {R"([-7])", "invalid type: integer `-7`, expected struct IndexModel"},
      {R"([true])", "invalid type: boolean `true`, expected struct IndexModel"},
      {R"([{"id":false,"display":"d","field":"f","summary":"s","version":"v","topics":[]}])",
       "invalid type: boolean `false`, expected a string"},
      {R"([{"id":"x","display":["d"],"field":"f","summary":"s","version":"v","topics":[]}])",
       "invalid type: sequence, expected a string"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":"t"}])",
       "invalid type: string \"t\", expected a sequence"},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[3.5]}])",
       "invalid type: floating point `3.5`, expected struct IndexTopic"},
      // The first fault in document order is the one reported.
      {R"([{"id":1,"display":2}])", "invalid type: integer `1`, expected a string"},
  };
  for (const ErrorCase& c : cases) {
    // Adds the document to the message of each failed check in this pass. Without it a failure
    // would point at the loop and not tell which row broke.
    SCOPED_TRACE(c.text);
    data::ReadResult<std::vector<data::IndexModel>> r = data::read_models_index(c.text);
    // Checked apart from the text, because error_of returns "" for a success and would also return
    // it for a failure whose text is empty.
    EXPECT_EQ(r.ok(), c.error.empty());
    EXPECT_EQ(error_of(r), c.error);
  }
}

// These texts break JSON itself, so their errors carry a position, unlike the shape faults in the
// table above. The test asks only for the word "line" and leaves the rest of the wording free.
TEST(ModelsIndexReader, RefusesTextThatIsNotOneJsonDocument) {
  // The brackets balance, so the grammar alone would allow this text. It is refused for its depth,
  // which puts the reader's limit at 128 levels or fewer.
  const std::string deep = std::string(129, '[') + std::string(129, ']');
  const std::string e = kEntry;
  // The entry itself reads without fault in the table above, so each refusal here comes from what
  // is added or cut: a stray word, a comma, a missing bracket, or a form feed, which JSON does not
  // count as white space. The last text hides the deep nesting under an unknown key, which shows
  // that a skipped value is still checked for depth.
  const std::vector<std::string> texts = {"[" + e + "] x", "[" + e + "],", "", "[" + e, "[" + e + "]\f", deep,
                                         R"([{"id":"x","extra":)" + deep + "}]"};
  for (const std::string& text : texts) {
    data::ReadResult<std::vector<data::IndexModel>> r = data::read_models_index(text);
    EXPECT_FALSE(r.ok()) << text;
    // The bare run of brackets also has the wrong shape for an index. Asking for a position here
    // shows that the syntax fault is reported and not "invalid type".
    EXPECT_NE(error_of(r).find("line"), std::string::npos) << error_of(r);
  }
}

TEST(ModelsIndexReader, ReadsTheFieldsOfAnEntry) {
  data::ReadResult<std::vector<data::IndexModel>> r = data::read_models_index("[" + std::string(kEntry) + "]");
  ASSERT_TRUE(r.ok()) << error_of(r);
  // The test has to stop here on a wrong count, because front() on an empty vector is undefined
  // behaviour.
  ASSERT_EQ(r.value().size(), 1u);
  const data::IndexModel& m = r.value().front();
  EXPECT_EQ(m.id, "transportation");
  EXPECT_EQ(m.display, "Transportation");
  EXPECT_EQ(m.field, "Engineering");
  EXPECT_EQ(m.summary, "s");
  EXPECT_EQ(m.version, "1.0.3");
  ASSERT_EQ(m.topics.size(), 1u);
  EXPECT_EQ(m.topics[0].name, "Braking and stopping");
  ASSERT_EQ(m.topics[0].caps.size(), 1u);
  // A triple is a plain array in the document, so its members are known by place alone: id, name,
  // kind. Three distinct texts in kEntry let these checks notice a swapped pair.
  EXPECT_EQ(m.topics[0].caps[0].id, "k1");
  EXPECT_EQ(m.topics[0].caps[0].name, "Name one");
  EXPECT_EQ(m.topics[0].caps[0].kind, "procedure");
}

TEST(ModelsIndexLoader, KeepsOnlyTheBuiltInModelsInDocumentOrder) {
  // Dropped by the loader, since no built-in model has this id.
  const std::string other =
      R"({"id":"other","display":"Other","field":"f","summary":"s","version":"1","topics":[]})";
  // Shares its id with kEntry and differs in display and version, so the checks can tell which of
  // the two entries came first.
  const std::string second =
      R"({"id":"transportation","display":"Second","field":"f","summary":"s","version":"2","topics":[]})";
  // Differs from the built-in id only in the case of its first letter. It is dropped, so ids are
  // matched exactly.
  const std::string upper =
      R"({"id":"Transportation","display":"Upper","field":"f","summary":"s","version":"3","topics":[]})";
  // Four entries go in and two come out. The filter goes by id alone and does not merge
  // duplicates, so both "transportation" entries stay, in the order of the document.
  std::vector<data::IndexModel> kept =
      data::parse_models_index("[" + other + "," + kEntry + "," + upper + "," + second + "]");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].display, "Transportation");
  EXPECT_EQ(kept[1].display, "Second");
  // Every lookup uses the first.
  const data::IndexModel* found = data::find_index_model(kept, "transportation");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->display, "Transportation");
  EXPECT_EQ(data::find_index_model(kept, "Transportation"), nullptr);
  // An index that reads but lists no built-in model gives an empty list and no error. The fatal
  // error is for a text that does not read.
  EXPECT_TRUE(data::parse_models_index("[" + other + "]").empty());
}

// The index loader throws where parse_catalogue returns an empty catalogue. Its message is a fixed
// opening followed by the reader's error in quotes, so special characters in the error are escaped
// once more.
TEST(ModelsIndexLoader, AnIndexThatDoesNotReadIsFatal) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The last row goes through two rounds of quoting. The reader names the offending string and
  // turns its quote into \" and its line feed into \n. The loader then quotes the whole error,
  // which turns them into \\\" and \\n. The C++ literal doubles the backslashes again. The rows
  // with quotes and line feeds in other places show that only the value at fault is quoted, and
  // that a faulty map is named by its type without its contents.
  const std::vector<Case> cases = {
      {R"([{"id":"x","display":"d","field":"f","version":"v","topics":[]}])",
       "the bundled index is valid: \"missing field `summary`\""},
      {R"([["x","d","f","s","v"]])",
       "the bundled index is valid: \"invalid length 5, expected struct IndexModel with 6 elements\""},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":[["a","A"]]}]}])",
       "the bundled index is valid: \"invalid length 2, expected a tuple of size 3\""},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":[["a","A\n","k",1]]}]}])",
       "the bundled index is valid: \"trailing characters\""},
      {R"([{"id":"x","display":"d","field":"f","summary":"s","version":"v","topics":[{"name":"t","caps":[["a\\\"b",1,"k"]]}]}])",
       "the bundled index is valid: \"invalid type: integer `1`, expected a string\""},
      {R"([{"id":{"a":"q\"\n"},"display":"d","field":"f","summary":"s","version":"v","topics":[]}])",
       "the bundled index is valid: \"invalid type: map, expected a string\""},
      {R"([{"id":"q\"\n","display":1,"field":"f","summary":"s","version":"v","topics":[]}])",
       "the bundled index is valid: \"invalid type: integer `1`, expected a string\""},
      {R"([{"id":"x","display":"q\"\\\n","field":"f","summary":"s","version":"v","topics":{}}])",
       "the bundled index is valid: \"invalid type: map, expected a sequence\""},
      {R"(["q\"\\\n\t\u0001"])",
       "the bundled index is valid: \"invalid type: string \\\"q\\\\\\\"\\\\\\\\\\\\n\\\\t\\\\u{1}\\\", expected "
       "struct IndexModel\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A plain try block and not EXPECT_THROW, because the message has to be compared too. An
    // exception of another type is not caught here and fails the test through the framework.
    try {
      data::parse_models_index(c.text);
      // Reached only when the loader returned. Without this line a loader that accepted the bad
      // index would pass unnoticed, as the check of the message sits in the handler.
      ADD_FAILURE() << "no fatal error";
    } catch (const model::FatalLoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  try {
    data::parse_models_index("[1,");
    ADD_FAILURE() << "no fatal error";
  } catch (const model::FatalLoadError& e) {
    std::string m = e.what();
    // rfind with start position 0 can match only at the very beginning, so this asks whether the
    // message starts with the given words.
    EXPECT_EQ(m.rfind("the bundled index is valid: \"", 0), 0u) << m;
    EXPECT_NE(m.find("line 1 column"), std::string::npos) << m;
  }
}

// ---------------------------------------------------------------- catalogue records

TEST(CatalogueReader, ReadsOrRefusesEachCapability) {
  // A style has to be an integer token that fits into 8 bits. 256 is an integer out of range,
  // while 1.0 and 1e2 are refused as floating point although their values would fit. Integers are
  // named as such from -9223372036854775808 to 18446744073709551615, and one step beyond either
  // end the number is named as floating point. Floats are written out up to 1e15 and take an
  // exponent from 1e16. 1e400 fits no double and is out of range, yet 1e999 under an unknown key
  // is skipped.
  const std::vector<ErrorCase> cases = {
      {R"({"name":"n"})", ""},
      {R"({"kind":"procedure"})", "missing field `name`"},
      {R"({"name":"n","name":"m"})", "duplicate field `name`"},
      {R"({"name":"n","kind":"a","purpose":"p","kind":"b"})", "duplicate field `kind`"},
      {R"({"name":"n","example":{},"example":{}})", "duplicate field `example`"},
      {R"({"name":"n","unknown":[{"x":1e999}],"alsoUnknown":null})", ""},
      {R"({"name":5})", "invalid type: integer `5`, expected a string"},
      {R"({"name":"n","question":null})", "invalid type: null, expected a string"},
      {R"({"name":"n","purpose":{}})", "invalid type: map, expected a string"},
      // Styles: integers from 0 to 255.
      {R"({"name":"n","eq":[["a",0],["b",1],["c",2],["d",255]]})", ""},
      {R"({"name":"n","eq":[["a",256]]})", "invalid value: integer `256`, expected u8"},
      {R"({"name":"n","eq":[["a",-1]]})", "invalid value: integer `-1`, expected u8"},
      {R"({"name":"n","eq":[["a",1.5]]})", "invalid type: floating point `1.5`, expected u8"},
      {R"({"name":"n","eq":[["a",1.0]]})", "invalid type: floating point `1.0`, expected u8"},
      {R"({"name":"n","eq":[["a",-0]]})", "invalid type: floating point `-0.0`, expected u8"},
      {R"({"name":"n","eq":[["a",1e2]]})", "invalid type: floating point `100.0`, expected u8"},
      {R"({"name":"n","eq":[["a",1e21]]})", "invalid type: floating point `1e21`, expected u8"},
      {R"({"name":"n","eq":[["a",1e15]]})", "invalid type: floating point `1000000000000000.0`, expected u8"},
      {R"({"name":"n","eq":[["a",1e16]]})", "invalid type: floating point `1e16`, expected u8"},
      {R"({"name":"n","eq":[["a",12345e13]]})", "invalid type: floating point `1.2345e17`, expected u8"},
      {R"({"name":"n","eq":[["a",0.0001]]})", "invalid type: floating point `0.0001`, expected u8"},
      {R"({"name":"n","eq":[["a",-1.25e-7]]})", "invalid type: floating point `-1.25e-7`, expected u8"},
      {R"({"name":"n","eq":[["a",18446744073709551615]]})",
       "invalid value: integer `18446744073709551615`, expected u8"},
      {R"({"name":"n","eq":[["a",18446744073709551616]]})",
       "invalid type: floating point `1.8446744073709552e19`, expected u8"},
      {R"({"name":"n","eq":[["a",-9223372036854775808]]})",
       "invalid value: integer `-9223372036854775808`, expected u8"},
      {R"({"name":"n","eq":[["a",-9223372036854775809]]})",
       "invalid type: floating point `-9.223372036854776e18`, expected u8"},
      {R"({"name":"n","eq":[["a",1e400]]})", "number out of range"},
      {R"({"name":"n","eq":[["a","1"]]})", "invalid type: string \"1\", expected u8"},
      {R"({"name":"n","eq":[["a",null]]})", "invalid type: null, expected u8"},
      {R"({"name":"n","eq":[["a",true]]})", "invalid type: boolean `true`, expected u8"},
      // Pieces: arrays of exactly two items.
      {R"({"name":"n","eq":[["a"]]})", "invalid length 1, expected a tuple of size 2"},
      {R"({"name":"n","eq":[[]]})", "invalid length 0, expected a tuple of size 2"},
      {R"({"name":"n","eq":[["a",1,2]]})", "trailing characters"},
      {R"({"name":"n","eq":["a"]})", "invalid type: string \"a\", expected a tuple of size 2"},
      {R"({"name":"n","eq":[[1,1]]})", "invalid type: integer `1`, expected a string"},
      {R"({"name":"n","eq":{}})", "invalid type: map, expected a sequence"},
      // Example inputs.
      {R"({"name":"n","example":{"v":["1",""]}})", ""},
      {R"({"name":"n","example":{"v":["1"]}})", "invalid length 1, expected a tuple of size 2"},
      {R"({"name":"n","example":{"v":["1","",""]}})", "trailing characters"},
      {R"({"name":"n","example":{"v":[1,""]}})", "invalid type: integer `1`, expected a string"},
      {R"({"name":"n","example":{"v":"1"}})", "invalid type: string \"1\", expected a tuple of size 2"},
      {R"({"name":"n","example":[]})", "invalid type: sequence, expected a map"},
      // Conditions hold any JSON value; cond_math items any value or null.
      {R"({"name":"n","conditions":[null,1,"v > 0",{"a":[]},[true]]})", ""},
      {R"({"name":"n","conditions":"v > 0"})", "invalid type: string \"v > 0\", expected a sequence"},
      {R"({"name":"n","cond_math":[null,["g",[]],7]})", ""},
      {R"({"name":"n","cond_math":null})", "invalid type: null, expected a sequence"},
      {R"({"name":"n","math":{"any":"tree"}})", ""},
      // Targets: a text or null.
      {R"({"name":"n","target":"d"})", ""},
      {R"({"name":"n","target":null})", ""},
      {R"({"name":"n","target":1})", "invalid type: integer `1`, expected a string"},
      // Outputs.
      {R"j({"name":"n","outputs":[{"symbol":"d","meaning":"m (m)","unit":"m"},{},["t","time (s)","s"],["x"]]})j", ""},
      {R"j({"name":"n","outputs":[["t","time (s)","s","more"]]})j", "trailing characters"},
      {R"({"name":"n","outputs":[{"symbol":"d","symbol":"e"}]})", "duplicate field `symbol`"},
      {R"({"name":"n","outputs":[{"unit":null}]})", "invalid type: null, expected a string"},
      {R"({"name":"n","outputs":["d"]})", "invalid type: string \"d\", expected struct Output"},
      // The array form of a capability.
      {R"(["n"])", ""},
      {R"([])", "invalid length 0, expected struct CapData with 11 elements"},
      {R"(["n","procedure","p",[["x",0]],null,["c"],[null],[["d","m","m"]],"q",null,{"v":["1",""]}])", ""},
      {R"(["n","procedure","p",[],null,[],[],[],"q",null,{},"more"])", "trailing characters"},
      {R"([5])", "invalid type: integer `5`, expected a string"},
      {R"(5)", "invalid type: integer `5`, expected struct CapData"},
      {R"(null)", "invalid type: null, expected struct CapData"},
      {R"("n")", "invalid type: string \"n\", expected struct CapData"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The surrounding catalogue is valid, so a fault can come only from the capability. The array
    // form of a capability needs just its first item: ["n"] reads and the other ten fields take
    // their defaults. In an index entry all six items are required.
    data::ReadResult<ModelCatalogue> r = data::read_catalogue(catalogue_with_cap(c.text));
    EXPECT_EQ(r.ok(), c.error.empty());
    EXPECT_EQ(error_of(r), c.error);
    // Any fault empties the whole catalogue.
    ModelCatalogue parsed = data::parse_catalogue(catalogue_with_cap(c.text));
    // parse_catalogue neither throws nor returns the error. One bad capability gives a catalogue
    // without any, not a catalogue that lacks that one.
    EXPECT_EQ(parsed.caps.size(), c.error.empty() ? 1u : 0u);
    // The id stood before the fault in the document and was already read by then. Finding it empty
    // shows that the loader hands out a fresh catalogue and not a half-filled one.
    EXPECT_EQ(parsed.id, c.error.empty() ? "transportation" : "");
  }
}

TEST(CatalogueReader, ReadsOrRefusesExplanationsAndTheCatalogueItself) {
  // Both texts of an explanation are optional, so {} and [] read. The catalogue itself has no
  // array form, unlike its capabilities and explanations. Duplicates are refused only for keys the
  // record knows, so "topics" may stand twice with two different types.
  const std::vector<ErrorCase> cases = {
      {catalogue_with_explain(R"({"standard":"a","short":"b"})"), ""},
      {catalogue_with_explain(R"({})"), ""},
      {catalogue_with_explain(R"(["a","b"])"), ""},
      {catalogue_with_explain(R"([])"), ""},
      {catalogue_with_explain(R"(["a","b","c"])"), "trailing characters"},
      {catalogue_with_explain(R"({"short":5})"), "invalid type: integer `5`, expected a string"},
      {catalogue_with_explain(R"({"short":"a","short":"b"})"), "duplicate field `short`"},
      {catalogue_with_explain(R"("x")"), "invalid type: string \"x\", expected struct Explain"},
      // The catalogue: an object only, with id, display and caps.
      {R"({"id":"i","display":"d","caps":{}})", ""},
      {R"({"display":"d","caps":{}})", "missing field `id`"},
      {R"({"id":"i","caps":{}})", "missing field `display`"},
      {R"({"id":"i","display":"d"})", "missing field `caps`"},
      {R"({"id":"i","id":"j","display":"d","caps":{}})", "duplicate field `id`"},
      {R"(["i","dist","d","v",{},{}])", "invalid type: sequence, expected struct ModelCatalogue"},
      {R"(null)", "invalid type: null, expected struct ModelCatalogue"},
      {R"({"id":"i","display":"d","caps":[]})", "invalid type: sequence, expected a map"},
      {R"({"id":"i","display":"d","caps":{},"explain":null})", "invalid type: null, expected a map"},
      {R"({"id":"i","display":"d","caps":{},"dist":1})", "invalid type: integer `1`, expected a string"},
      // "field", "summary" and "topics" are not part of the record: any
      // valid JSON in them is skipped.
      {R"({"id":"i","field":5,"summary":[null,{"a":{}}],"topics":{"x":[1,"2",[3]]},"display":"d","caps":{}})", ""},
      {R"({"id":"i","display":"d","caps":{},"topics":"t","topics":7})", ""},
      // Only JSON white space may follow the closing brace.
      {"{\"id\":\"i\",\"display\":\"d\",\"caps\":{}} \t\r\n", ""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    data::ReadResult<ModelCatalogue> r = data::read_catalogue(c.text);
    EXPECT_EQ(r.ok(), c.error.empty());
    EXPECT_EQ(error_of(r), c.error);
  }
  // The document before the tail reads on its own, as the table above shows, so each refusal is
  // due to the tail. The last one is a no-break space in UTF-8, which is a space to the eye but
  // not to JSON.
  for (const char* tail : {"x", "}", ",", "\f", "\v", "0", "{}", "\xC2\xA0"}) {
    std::string text = std::string(R"({"id":"i","display":"d","caps":{}})") + tail;
    EXPECT_FALSE(data::read_catalogue(text).ok()) << text;
    ModelCatalogue parsed = data::parse_catalogue(text);
    // The loader drops a catalogue that was complete before the stray tail. The end of the text is
    // part of what it checks.
    EXPECT_EQ(parsed.id, "") << text;
  }
}

TEST(CatalogueReader, ACapabilityWithOnlyANameTakesEveryDefault) {
  data::ReadResult<ModelCatalogue> r = data::read_catalogue(catalogue_with_cap(R"({"name":"n"})"));
  ASSERT_TRUE(r.ok()) << error_of(r);
  // at() throws when the id is missing, where operator[] could not be used on a const map and
  // would otherwise add an empty record.
  const CapData& c = r.value().caps.at("c");
  EXPECT_EQ(c.name, "n");
  EXPECT_EQ(c.kind, "");
  EXPECT_EQ(c.purpose, "");
  EXPECT_EQ(c.question, "");
  EXPECT_TRUE(c.eq.empty());
  EXPECT_TRUE(c.conditions.empty());
  EXPECT_TRUE(c.cond_math.empty());
  EXPECT_TRUE(c.outputs.empty());
  // An absent tree is an empty optional and not a JSON null, so code that uses math has to test it
  // before it dereferences.
  EXPECT_FALSE(c.math.has_value());
  EXPECT_FALSE(c.target.has_value());
  EXPECT_TRUE(c.example.empty());
  // The catalogue's own optional fields.
  EXPECT_EQ(r.value().dist, "");
  EXPECT_EQ(r.value().version, "");
  EXPECT_TRUE(r.value().explain.empty());
}

TEST(CatalogueReader, ReadsEveryFieldOfACapability) {
  // The keys stand in the reverse of the order that the array form uses, so a reader that went by
  // position would fail. The lines with outputs use the delimiter j because "distance (m)"
  // contains a closing parenthesis followed by a quote, which would end a plain raw string early.
  const std::string cap =
      R"({"example":{"v":["1",""],"a":["3.4","m/s^2"],"v":["2",""]},"target":"d","question":"q?",)"
      R"j("outputs":[{"unit":"m","symbol":"d","meaning":"distance (m)"},["t"]],"cond_math":[null,["g",[["n","0"]]]],)j"
      R"("conditions":["v > 0",{"c":1}],"math":["i","d"],"eq":[["d = v",0],["2",1]],"purpose":"p","kind":"procedure",)"
      R"("name":"n"})";
  data::ReadResult<ModelCatalogue> r = data::read_catalogue(catalogue_with_cap(cap));
  ASSERT_TRUE(r.ok()) << error_of(r);
  const CapData& c = r.value().caps.at("c");
  EXPECT_EQ(c.name, "n");
  EXPECT_EQ(c.kind, "procedure");
  EXPECT_EQ(c.purpose, "p");
  ASSERT_EQ(c.eq.size(), 2u);
  EXPECT_EQ(c.eq[0].text, "d = v");
  EXPECT_EQ(c.eq[0].style, 0);
  EXPECT_EQ(c.eq[1].text, "2");
  EXPECT_EQ(c.eq[1].style, 1);
  ASSERT_TRUE(c.math.has_value());
  // Trees are compared by writing them out again. The writer puts no white space between the
  // items, so the expected text must have none either.
  EXPECT_EQ(json::write(*c.math), R"(["i","d"])");
  ASSERT_EQ(c.conditions.size(), 2u);
  EXPECT_EQ(json::write(c.conditions[0]), R"("v > 0")");
  EXPECT_EQ(json::write(c.conditions[1]), R"({"c":1})");
  // null: no tree for the first condition; the tree for the second.
  ASSERT_EQ(c.cond_math.size(), 2u);
  // The null keeps its place in the list. If it were dropped, the tree of the second condition
  // would move to index 0 and pair with the first condition.
  EXPECT_FALSE(c.cond_math[0].has_value());
  ASSERT_TRUE(c.cond_math[1].has_value());
  EXPECT_EQ(json::write(*c.cond_math[1]), R"(["g",[["n","0"]]])");
  ASSERT_EQ(c.outputs.size(), 2u);
  EXPECT_EQ(c.outputs[0].symbol, "d");
  EXPECT_EQ(c.outputs[0].meaning, "distance (m)");
  EXPECT_EQ(c.outputs[0].unit, "m");
  // This output was given as ["t"]. An output needs none of its three texts, so the array may stop
  // early and the rest stay empty.
  EXPECT_EQ(c.outputs[1].symbol, "t");
  EXPECT_EQ(c.outputs[1].meaning, "");
  EXPECT_EQ(c.question, "q?");
  // The optional is compared with the text directly. An empty optional is unequal to any text, so
  // this checks the presence as well.
  EXPECT_EQ(c.target, "d");
  // A name given twice: the later entry holds.
  ASSERT_EQ(c.example.size(), 2u);
  EXPECT_EQ(c.example.at("v").value, "2");
  EXPECT_EQ(c.example.at("a").value, "3.4");
  EXPECT_EQ(c.example.at("a").unit, "m/s^2");
}

TEST(CatalogueReader, NullsReadAsNoneAndMapsKeepTheLaterEntry) {
  const std::string text =
      R"({"id":"i","display":"d","version":"7","dist":"x",)"
      R"("caps":{"a":{"name":"first","math":null,"target":null},"b":{"name":"b"},"a":{"name":"second"}},)"
      R"("explain":{"a":{"standard":null,"short":"s"},"b":{"standard":"t"},"a":{"standard":"later"}}})";
  data::ReadResult<ModelCatalogue> r = data::read_catalogue(text);
  ASSERT_TRUE(r.ok()) << error_of(r);
  const ModelCatalogue& m = r.value();
  EXPECT_EQ(m.id, "i");
  EXPECT_EQ(m.dist, "x");
  EXPECT_EQ(m.display, "d");
  EXPECT_EQ(m.version, "7");
  // The document lists a, b and a again, which leaves two capabilities.
  ASSERT_EQ(m.caps.size(), 2u);
  EXPECT_EQ(m.caps.at("a").name, "second");
  ASSERT_EQ(m.explain.size(), 2u);
  EXPECT_EQ(m.explain.at("a").standard, "later");
  // The later entry replaces the earlier one as a whole. The first "a" had the short text "s" and
  // the second has none, so a merge of the two would leave "s" here.
  EXPECT_FALSE(m.explain.at("a").short_.has_value());
  EXPECT_EQ(m.explain.at("b").standard, "t");
  // No "short" key was given for "b", while the document below gives null. Both end as an empty
  // optional.
  EXPECT_FALSE(m.explain.at("b").short_.has_value());

  // Null is accepted for these four members only because they are optional. A plain text such as
  // question refuses it, as the capability table shows.
  data::ReadResult<ModelCatalogue> nulls = data::read_catalogue(
      R"({"id":"i","display":"d","caps":{"a":{"name":"n","math":null,"target":null}},)"
      R"("explain":{"a":{"standard":null,"short":null}}})");
  ASSERT_TRUE(nulls.ok()) << error_of(nulls);
  EXPECT_FALSE(nulls.value().caps.at("a").math.has_value());
  EXPECT_FALSE(nulls.value().caps.at("a").target.has_value());
  EXPECT_FALSE(nulls.value().explain.at("a").standard.has_value());
  EXPECT_FALSE(nulls.value().explain.at("a").short_.has_value());
}

// Numbers inside free JSON values are held as written and not converted to a double. 1e999 would
// overflow and 1.0 could come back as 1, and either would change the text that is written out.
TEST(CatalogueReader, NumbersKeepTheirText) {
  data::ReadResult<ModelCatalogue> r =
      data::read_catalogue(catalogue_with_cap(R"({"name":"n","math":["s",1.0],"conditions":[1e999,-0]})"));
  ASSERT_TRUE(r.ok()) << error_of(r);
  const CapData& c = r.value().caps.at("c");
  EXPECT_EQ(json::write(*c.math), R"(["s",1.0])");
  // The same kind of number is refused as a style, since there it has to become a value. Here
  // nothing needs the value.
  EXPECT_EQ(json::write(c.conditions[0]), "1e999");
  EXPECT_EQ(json::write(c.conditions[1]), "-0");
}

// Each JSON string stands where a capability record belongs, so the reader has to name it in the
// error and its quoting becomes visible.
TEST(CatalogueReader, QuotesTextsInErrorsAsTheDeserialiserDoes) {
  struct Case {
    std::string json_text;  // a JSON string
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {R"("plain")", R"("plain")"},
      {R"("a\"b\\c")", R"("a\"b\\c")"},
      {R"("tab\tcr\rlf\n")", R"("tab\tcr\rlf\n")"},
      {R"("nul\u0000 bell\u0007 del\u007f")", R"("nul\0 bell\u{7} del\u{7f}")"},
      {R"("c1\u0085")", R"("c1\u{85}")"},
      {R"("it's")", R"("it's")"},
      {R"("café → 🚗")", "\"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x9A\x97\""},
  };
  for (const Case& c : cases) {
    data::ReadResult<ModelCatalogue> r = data::read_catalogue(catalogue_with_cap(c.json_text));
    EXPECT_EQ(error_of(r), "invalid type: string " + c.quoted + ", expected struct CapData") << c.json_text;
  }
}

// ---------------------------------------------------------------- the built-in documents

TEST(BuiltinIndex, HoldsThisModelWithItsTopics) {
  // Held by reference, because the address is compared with that of a later call further down.
  const std::vector<data::IndexModel>& index = data::models_index();
  ASSERT_EQ(index.size(), 1u);
  const data::IndexModel& m = index[0];
  EXPECT_EQ(m.id, "transportation");
  EXPECT_EQ(m.display, "Transportation");
  EXPECT_EQ(m.field, "Engineering");
  EXPECT_EQ(m.version, "1.0.3");
  EXPECT_EQ(m.summary,
            "vehicle dynamics, braking and stopping distances, traffic flow, highway geometry, railway operations, "
            "route planning and transit capacity");
  // Name and number of capabilities of each topic, in the order of the index. The numbers add up
  // to the 77 checked below, so adding a capability to the data means changing its row here and
  // the total.
  const std::vector<std::pair<std::string, size_t>> topics = {
      {"Braking and stopping", 6}, {"Highway geometry", 12},    {"Mode choice", 5},
      {"Queueing", 5},             {"Railway operations", 4},   {"Route planning", 2},
      {"Traffic flow", 14},        {"Traffic signals", 5},      {"Traffic studies", 2},
      {"Travel demand", 4},        {"Unsignalized intersections", 1}, {"Vehicle dynamics", 9},
      {"Vehicle performance", 8},
  };
  ASSERT_EQ(m.topics.size(), topics.size());
  size_t triples = 0;
  // Declared outside the loop, so an id that appears under two topics is caught as well as one
  // repeated within a topic.
  std::set<std::string> ids;
  for (size_t k = 0; k < topics.size(); ++k) {
    const data::IndexTopic& t = m.topics[k];
    EXPECT_EQ(t.name, topics[k].first);
    EXPECT_EQ(t.caps.size(), topics[k].second) << t.name;
    for (size_t j = 0; j < t.caps.size(); ++j) {
      EXPECT_EQ(t.caps[j].kind, "procedure");
      // insert reports false in second when the id is already in the set, so a duplicate fails
      // here and names itself.
      EXPECT_TRUE(ids.insert(t.caps[j].id).second) << t.caps[j].id;
      // In the byte order of their display names.
      if (j > 0) {
        // The comparison is strict, so two capabilities of one topic with the same name fail too.
        EXPECT_LT(t.caps[j - 1].name, t.caps[j].name) << t.name;
      }
    }
    triples += t.caps.size();
  }
  EXPECT_EQ(triples, 77u);
  // The same list on every call.
  EXPECT_EQ(&data::models_index(), &index);

  // The hit points at a topic and a triple and does not hold their texts, so it may be used only
  // as long as the index it was found in exists.
  std::optional<data::TripleHit> hit = data::find_triple(m, "transport_braking_distance");
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->topic->name, "Braking and stopping");
  EXPECT_EQ(hit->triple->name, "Braking distance from speed and deceleration");
  EXPECT_EQ(hit->triple->kind, "procedure");
  EXPECT_FALSE(data::find_triple(m, "Transport_braking_distance").has_value());
  EXPECT_FALSE(data::find_triple(m, "").has_value());
}

TEST(BuiltinCatalogue, HoldsEveryCapabilityOfTheIndex) {
  // The catalogue text that the model record carries reads without a fault.
  data::ReadResult<ModelCatalogue> read = data::read_catalogue(model::BUILTIN.catalogue());
  // Read directly first because data::catalogue returns a pointer without any error text. A fault
  // in the document is named here.
  ASSERT_TRUE(read.ok()) << error_of(read);

  const ModelCatalogue* c = data::catalogue("transportation");
  ASSERT_NE(c, nullptr);
  // The same object on each call, so callers can keep the pointer.
  EXPECT_EQ(data::catalogue("transportation"), c);
  EXPECT_EQ(c->id, "transportation");
  EXPECT_EQ(c->dist, "transportation-ostrel");
  EXPECT_EQ(c->display, "Transportation");
  EXPECT_EQ(c->version, "1.0.3");
  EXPECT_EQ(c->caps.size(), 77u);

  size_t triples = 0;
  for (const data::IndexTopic& t : data::models_index()[0].topics) {
    for (const data::CapTriple& triple : t.caps) {
      ++triples;
      // The index and the catalogue are separate documents, and the id is what joins them. Name
      // and kind are stored in both, so the checks below keep the two copies equal.
      const CapData* cap = data::find_cap(*c, triple.id);
      ASSERT_NE(cap, nullptr) << triple.id;
      EXPECT_EQ(cap->name, triple.name);
      EXPECT_EQ(cap->kind, triple.kind);
      EXPECT_FALSE(cap->target.has_value()) << triple.id;
    }
  }
  // Each triple was found in the catalogue above, and the index test shows that the ids do not
  // repeat. Equal counts therefore also mean that no capability is missing from the index.
  EXPECT_EQ(triples, c->caps.size());

  // Exact ids only; no catalogue for another model.
  EXPECT_EQ(data::catalogue("Transportation"), nullptr);
  // A trailing space is enough to miss, so the id is not trimmed before the lookup.
  EXPECT_EQ(data::catalogue("transportation "), nullptr);
  EXPECT_EQ(data::catalogue(""), nullptr);
  EXPECT_EQ(data::catalogue("structural"), nullptr);
  EXPECT_EQ(data::find_cap(*c, "TRANSPORT_BRAKING_DISTANCE"), nullptr);

  // A capability may have a record and no explanation.
  EXPECT_NE(data::find_cap(*c, "transport_crest_curve_length"), nullptr);
  // Callers have to expect a null pointer here even for an id that find_cap knows.
  EXPECT_EQ(data::find_explain(*c, "transport_crest_curve_length"), nullptr);
}

TEST(BuiltinCatalogue, TheBrakingDistanceRecordExactly) {
  const ModelCatalogue* c = data::catalogue("transportation");
  ASSERT_NE(c, nullptr);
  const CapData* cap = data::find_cap(*c, "transport_braking_distance");
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->name, "Braking distance from speed and deceleration");
  EXPECT_EQ(cap->kind, "procedure");
  EXPECT_EQ(cap->purpose,
            "Distance and time for a vehicle to stop from speed v at a constant deceleration a (no reaction time).");
  ASSERT_EQ(cap->eq.size(), 3u);
  // The formula is stored as pieces of text with a style each. Put together they give d = v, 2,
  // /2a, and the tree below has that 2 as the exponent of v. A reader that dropped the styles
  // would turn v squared over 2a into v2/2a.
  EXPECT_EQ(cap->eq[0].text, "d = v");
  EXPECT_EQ(cap->eq[0].style, 0);
  EXPECT_EQ(cap->eq[1].text, "2");
  EXPECT_EQ(cap->eq[1].style, 1);
  EXPECT_EQ(cap->eq[2].text, "/2a,    t = v/a");
  EXPECT_EQ(cap->eq[2].style, 0);
  ASSERT_TRUE(cap->math.has_value());
  // The same formula as the eq pieces, as a tree. The 1.0 in it has to come back with its decimal,
  // which works because numbers keep their text.
  EXPECT_EQ(json::write(*cap->math),
            R"(["g",[["i","d"],["o","="],["f",["g",[["^",["i","v"],["g",[["n","2"]]]]]],["g",[["n","2"],["i","a"]]]],)"
            R"(["p",","],["s",1.0],["i","t"],["o","="],["f",["g",[["i","v"]]],["g",[["i","a"]]]]]])");
  ASSERT_EQ(cap->conditions.size(), 2u);
  EXPECT_EQ(json::write(cap->conditions[0]), R"("v > 0")");
  EXPECT_EQ(json::write(cap->conditions[1]), R"("a > 0")");
  ASSERT_EQ(cap->cond_math.size(), 2u);
  ASSERT_TRUE(cap->cond_math[0].has_value());
  ASSERT_TRUE(cap->cond_math[1].has_value());
  // The tree at each index belongs to the condition at the same index: v > 0 here and a > 0 below.
  EXPECT_EQ(json::write(*cap->cond_math[0]), R"(["g",[["i","v"],["o",">"],["n","0"]]])");
  EXPECT_EQ(json::write(*cap->cond_math[1]), R"(["g",[["i","a"],["o",">"],["n","0"]]])");
  ASSERT_EQ(cap->outputs.size(), 2u);
  EXPECT_EQ(cap->outputs[0].symbol, "d");
  EXPECT_EQ(cap->outputs[0].meaning, "braking distance (m)");
  EXPECT_EQ(cap->outputs[0].unit, "m");
  EXPECT_EQ(cap->outputs[1].symbol, "t");
  EXPECT_EQ(cap->outputs[1].meaning, "braking time (s)");
  EXPECT_EQ(cap->outputs[1].unit, "s");
  EXPECT_EQ(cap->question, "Braking distance with speed = 100 km/h and deceleration = 3.4 m/s^2.");
  EXPECT_FALSE(cap->target.has_value());
  ASSERT_EQ(cap->example.size(), 2u);
  // The question speaks of 100 km/h, and 100 / 3.6 = 27.777... is the same speed in m/s. Values
  // are texts, so the digits are compared as written and not as a rounded number.
  EXPECT_EQ(cap->example.at("v").value, "27.77777777777778");
  EXPECT_EQ(cap->example.at("v").unit, "");
  EXPECT_EQ(cap->example.at("a").value, "3.4");
  EXPECT_EQ(cap->example.at("a").unit, "");

  const data::Explain* explain = data::find_explain(*c, "transport_braking_distance");
  ASSERT_NE(explain, nullptr);
  // The record keeps the templates unfilled. The names in braces are symbols of this capability,
  // with out: for the outputs d and t and in: for the inputs v and a.
  EXPECT_EQ(explain->short_, "The braking distance is {out:d} and the stopping time is {out:t}.");
  EXPECT_EQ(explain->standard,
            "This calculation determines the distance a vehicle travels to stop completely from an initial speed of "
            "{in:v} under a constant deceleration of {in:a}. The resulting braking distance is {out:d}, and the time "
            "required to reach a full stop is {out:t}. These values assume no driver reaction time and level ground.");
}

// Compares two sources of the same facts, the procedures of the model package and the catalogue
// document. A name, question, assumption, output or unit changed in one of them alone fails here
// with the key of the procedure.
TEST(BuiltinCatalogue, AgreesWithTheModelPackage) {
  const model::Model& model = model::builtin_model();
  const ModelCatalogue* c = data::catalogue("transportation");
  ASSERT_NE(c, nullptr);
  // Equal counts, together with the lookup of each procedure below, show that the catalogue holds
  // no capability without a procedure, provided that keys do not repeat.
  ASSERT_EQ(model.procedures.size(), c->caps.size());
  for (const model::Procedure& p : model.procedures) {
    SCOPED_TRACE(p.key);
    const CapData* cap = data::find_cap(*c, p.key);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->name, p.name);
    // Only the first question of a procedure goes into the catalogue. A procedure without
    // questions has an empty text there, and the test for empty also keeps questions[0] from
    // reading past the end.
    EXPECT_EQ(cap->question, p.questions.empty() ? "" : p.questions[0]);
    // The loop indexes both lists with the same k, so a difference in length has to end the test
    // before it.
    ASSERT_EQ(cap->conditions.size(), p.assumptions.size());
    for (size_t k = 0; k < p.assumptions.size(); ++k) {
      // A condition may be any JSON value for the reader, as the capability table shows. In the
      // built-in catalogue each one has to be a text that equals the assumption.
      ASSERT_TRUE(cap->conditions[k].is_string());
      EXPECT_EQ(cap->conditions[k].text(), p.assumptions[k]);
    }
    ASSERT_EQ(cap->outputs.size(), p.outputs.size());
    for (size_t k = 0; k < p.outputs.size(); ++k) {
      EXPECT_EQ(cap->outputs[k].symbol, p.outputs[k].symbol);
      EXPECT_EQ(cap->outputs[k].meaning, p.outputs[k].meaning);
      // The unit of the output's kind; none for a bare number, a text or a
      // dimensionless kind.
      auto kind = model.kinds.find(p.outputs[k].kind);
      // Two cases give an empty text: a kind that is not in the model's table, and a kind whose
      // unit is "1". Otherwise the kind's own unit is expected, such as "m" for the braking
      // distance. The end test has to come first, since the iterator may not be dereferenced
      // there.
      std::string unit = kind == model.kinds.end() || kind->second.unit == "1" ? "" : kind->second.unit;
      EXPECT_EQ(cap->outputs[k].unit, unit) << p.outputs[k].symbol;
    }
    // The worked example: inputs of the procedure only, every required one,
    // every unit left to the input's kind.
    ASSERT_FALSE(cap->example.empty());
    for (const auto& [name, in] : cap->example) {
      // The inputs are a list and not a map, so the symbol is searched for. The end iterator means
      // that the example names an input the procedure does not have.
      auto spec = std::find_if(p.inputs.begin(), p.inputs.end(), [&](const auto& i) { return i.symbol == name; });
      EXPECT_NE(spec, p.inputs.end()) << name;
      EXPECT_FALSE(in.value.empty()) << name;
      EXPECT_EQ(in.unit, "") << name;
    }
    for (const model::InputSpec& in : p.inputs) {
      if (in.required) {
        // The loop above goes from the example to the inputs and this one from the inputs to the
        // example. Only required inputs have to be present, so an optional one may be left out
        // without a fault.
        EXPECT_EQ(cap->example.count(in.symbol), 1u) << in.symbol;
      }
    }
    // The eq pieces and condition trees that are given are well formed.
    for (const data::EqPiece& piece : cap->eq) EXPECT_LE(piece.style, 2);
    // Trees may be missing altogether, but once there is one there has to be an entry for each
    // condition, since they are paired by index.
    if (!cap->cond_math.empty()) {
      EXPECT_EQ(cap->cond_math.size(), cap->conditions.size());
    }
  }
}

TEST(BuiltinDocuments, ReadOnceWhicheverThreadAsksFirst) {
  // Each thread writes to its own slot, so the arrays need no lock. The slots start as null, and a
  // thread that stored nothing would show up in the checks below.
  const std::vector<data::IndexModel>* index[8] = {};
  const ModelCatalogue* catalogues[8] = {};
  std::vector<std::thread> threads;
  for (int k = 0; k < 8; ++k) {
    // k is copied because the loop changes it while the threads run. The arrays are captured by
    // reference and outlive the threads, which are joined before the function ends.
    threads.emplace_back([&, k] {
      index[k] = &data::models_index();
      catalogues[k] = data::catalogue("transportation");
    });
  }
  // All threads have to be joined before the slots are read. The join also makes their writes
  // visible to this thread, and a std::thread destroyed while joinable would end the program.
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 8; ++k) {
    // Every thread has to have seen the one object that later calls return too. A second copy
    // built in a race would have another address.
    EXPECT_EQ(index[k], &data::models_index());
    EXPECT_EQ(catalogues[k], data::catalogue("transportation"));
    EXPECT_NE(catalogues[k], nullptr);
  }
}

TEST(BuiltinDocuments, OneBuiltInModel) {
  ASSERT_EQ(data::builtin_models().size(), 1u);
  EXPECT_EQ(data::builtin_models()[0]->id, "transportation");
  // The list points at the record itself, so there is no copy that could differ from it.
  EXPECT_EQ(data::builtin_models()[0], &model::BUILTIN);
}

// ---------------------------------------------------------------- the generator of the documents

using generator_test::read_file;

// Runs the generator for the application's documents.
int run_generator(const std::filesystem::path& data, const std::filesystem::path& out, std::string* said) {
  // Asks for the two documents under the fixed names c.json and i.json, which the tests below look
  // for in the same directory. The return value is the generator's status, 0 for success, and its
  // words go to said for the failure messages.
  return generator_test::run_generator(
      data, {"--catalogue-json", (out / "c.json").string(), "--index-json", (out / "i.json").string()}, said);
}

// Adds nothing to the shared fixture. TEST_F takes the class name as the name of the suite, so the
// class gives these tests a suite of their own.
class DocumentGenerator : public generator_test::DataCopy {};

TEST_F(DocumentGenerator, RebuildsTheEmbeddedTextsExactly) {
  std::string said;
  ASSERT_EQ(run_generator(root_ / "data", root_ / "out", &said), 0) << said;
  // Byte for byte, so a change of the data without renewing the embedded texts fails here, as does
  // a change in how the generator lays out its JSON.
  EXPECT_EQ(read_file(root_ / "out" / "c.json"), std::string(model::BUILTIN.catalogue()));
  // The index is given as a pointer and a size, and building the string from both does not depend
  // on a terminating zero.
  EXPECT_EQ(read_file(root_ / "out" / "i.json"), std::string(data::builtin_index_json(), data::builtin_index_size()));
}

TEST_F(DocumentGenerator, RefusesCatalogueFieldsTheReaderWouldRefuseOrMisread) {
  // One edit of the data, from one text to another, and the words the generator has to say about
  // it. An empty message marks an edit that the generator has to accept.
  struct Fault {
    const char* file;
    const char* from;
    const char* to;
    const char* message;  // a part of what the generator says
  };
  const char* braking = "topics/braking-and-stopping.json";
  // Some rows would break the reader: it refuses the style 1.0 as floating point and a piece or a
  // pair with one item. Others would read without an error and still be wrong. Style 3 fits into 8
  // bits, a misspelt "maths" would be skipped as an unknown key, and a template that names
  // {out:dd} is plain text to the reader. The generator is the place where those are caught.
  const std::vector<Fault> faults = {
      {braking, R"(["2", 1])", R"(["2", 3])", "style 0, 1 or 2"},
      {braking, R"(["2", 1])", R"(["2", 1.0])", "style 0, 1 or 2"},
      {braking, R"(["2", 1])", R"(["2"])", "style 0, 1 or 2"},
      {braking, R"("eq": [[)", R"("eq": [], "x": [[)", "unknown members"},
      {braking, R"("eq": [["d = v", 0], )", R"("eq": [)", ""},  // still well formed: no fault
      {braking, R"("example": {"v": ["27.77777777777778", ""], "a": ["3.4", ""]})",
       R"("example": {"a": ["3.4", ""], "v": ["27.77777777777778", ""]})", "order of the inputs"},
      {braking, R"("example": {"v": ["27.77777777777778", ""], "a": ["3.4", ""]})",
       R"("example": {"v": ["27.77777777777778", ""]})", "leaves out the required input 'a'"},
      {braking, R"("example": {"v": ["27.77777777777778", ""], "a": ["3.4", ""]})",
       R"("example": {"v": ["27.77777777777778", ""], "a": ["3.4", ""], "w": ["1", ""]})", "which is no input"},
      {braking, R"("a": ["3.4", ""]})", R"("a": ["3.4"]})", "[value, unit] pair"},
      {braking, R"("a": ["3.4", ""]})", R"("a": ["", ""]})", "must not be empty"},
      {braking, "{out:d} and the stopping", "{out:dd} and the stopping", "names nothing"},
      {braking, "speed of {in:v}", "speed of {in:d}", "names nothing"},
      {braking, R"("explain": {)", R"("explain": {"long": "x", )", "the two templates"},
      {braking, R"(, ["g", [["i", "a"], ["o", ">"], ["n", "0"]]]])", "]", "per assumption"},
      {braking, R"("purpose": "Distance)", R"("purpose": " Distance)", "white space"},
      // Every capability has its presentation and its worked example.
      {braking, R"("example": {"v": ["27.77777777777778", ""], "a": ["3.4", ""]},)", "", "missing members ['example']"},
      {braking, R"("purpose": "Distance and time for a vehicle to stop from speed v at a constant deceleration a (no reaction time).",)",
       "", "missing members ['purpose']"},
      {braking, R"("math": [)", R"("maths": [)", "unknown members ['maths']"},
      // A template must fill for the worked example, which sends only the
      // inputs it gives.
      {braking, "The vehicle reaches the obstacle at {out:v_impact_kmh}", "At {in:G} the vehicle reaches the obstacle",
       "names an input the worked example leaves out"},
      {"model.json", R"("display": "Transportation",)", "", "holds model"},
      {"model.json", R"("summary": "vehicle)", R"("summary": " vehicle)", "white space"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(std::string(f.file) + ": " + f.to);
    // Renews the copy of the data by hand between rows, so that each edit is made to unchanged
    // files. Otherwise the faults would pile up, and a text that an earlier row replaced could no
    // longer be found. The framework's own SetUp before the test and TearDown after it complete
    // the pairs.
    TearDown();
    SetUp();
    edit(f.file, f.from, f.to);
    std::string said;
    int status = run_generator(root_ / "data", root_ / "out", &said);
    // Handled apart, because searching for an empty text succeeds in any output and would say
    // nothing about the status.
    if (std::string(f.message).empty()) {
      EXPECT_EQ(status, 0) << said;
      continue;
    }
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find(f.message), std::string::npos) << said;
    // A refused run must leave neither document behind, so that a failed build cannot pick up
    // output made from faulty data.
    EXPECT_FALSE(std::filesystem::exists(root_ / "out" / "c.json"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "out" / "i.json"));
  }
}

TEST_F(DocumentGenerator, WritesTheWorkedExampleAsTheRecordGivesIt) {
  std::string said;
  ASSERT_EQ(run_generator(root_ / "data", root_ / "out", &said), 0) << said;
  // The generated file goes through the real reader, so the cases below check what the application
  // would see and not the layout of the file.
  data::ReadResult<ModelCatalogue> r = data::read_catalogue(read_file(root_ / "out" / "c.json"));
  ASSERT_TRUE(r.ok()) << error_of(r);
  struct Case {
    const char* cap;
    const char* input;
    const char* value;
  };
  // Expected texts after the generator has turned the structured example into input texts. Speeds
  // and percentages arrive in base units: 40 / 3.6 = 11.111... and 3 / 100 = 0.03. A list is
  // joined with commas. A matrix has a semicolon between rows and a space between columns, so the
  // X shown has three rows of two. Numbers keep their spelling, and -1.0 does not become -1.
  const std::vector<Case> cases = {
      {"transport_speed_reduction_distance", "v2", "11.11111111111111"},              // 40 km/h
      {"transport_speed_reduction_distance", "G", "0.03"},                            // 3 %
      {"transport_braking_with_air_resistance", "f_r", "0.012"},                      // a bare number
      {"transport_logit_mode_shares", "V", "-1.2, -0.8, -2.1"},                       // a list
      {"transport_logit_from_attributes", "X", "30 2.5; 45 1.5; 60 0.8"},             // a matrix
      {"transport_logit_from_attributes", "asc", "0, -0.5, -1.0"},                    // numbers as written
      {"transport_fastest_route", "roads", "A-B 4, A-C 2.5, B-C 1.2, B-D 5, C-D 8, C-E 10, D-E 2"},
      {"transport_fastest_route", "origin", "A"},
      {"transport_traction_limited_acceleration", "drive", "rear"},
      {"transport_erlang_b_blocking", "c", "120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cap) + " " + c.input);
    const CapData* cap = data::find_cap(r.value(), c.cap);
    ASSERT_NE(cap, nullptr);
    auto it = cap->example.find(c.input);
    // Stops before the iterator is dereferenced when the example lacks this input.
    ASSERT_NE(it, cap->example.end());
    EXPECT_EQ(it->second.value, c.value);
    EXPECT_EQ(it->second.unit, "");
  }
  // Optional inputs the structured example leaves out stay out.
  const CapData* skid = data::find_cap(r.value(), "transport_skid_speed");
  ASSERT_NE(skid, nullptr);
  // The entry itself has to be missing. An entry with an empty value would not do, since the check
  // against the model package refuses empty values.
  EXPECT_EQ(skid->example.count("G"), 0u);
}

}  // namespace
