// The built-in model record: built once and shared by every thread, with
// the dispatcher in place; its descriptor; the engine's accessor; and the
// fatal message of a package that does not read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lib/builtin_model.h"
#include "lib/model_info.h"
#include "model/record.h"
#include "procedures/dispatch.h"

namespace {

// The vector is sized before any thread starts, so it never reallocates. Each thread writes only
// its own element, chosen by an i captured by value, so the writes need no lock.
TEST(BuiltinModel, ThreadsAskingAtOnceGetTheSameRecord) {
  constexpr int kThreads = 8;
  std::vector<const model::Model*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &model::builtin_model(); });
  }
  // Joining first makes every write to seen visible here; reading it sooner would be a data race.
  for (std::thread& t : threads) t.join();
  for (const model::Model* m : seen) EXPECT_EQ(m, &model::builtin_model());
}

TEST(BuiltinModel, RecordHasTheDispatcherAndSeventySevenNativeProcedures) {
  model::force_builtin_model();
  const model::Model& m = model::builtin_model();
  EXPECT_EQ(m.native, &procedures::dispatch);
  EXPECT_EQ(m.model, "transportation");
  // The vector's size alone would let a repeated key through. The set drops duplicates, so 77 in
  // both means 77 distinct keys.
  ASSERT_EQ(m.procedures.size(), 77u);
  std::set<std::string> keys;
  for (const model::Procedure& p : m.procedures) {
    EXPECT_TRUE(p.native) << p.key;
    keys.insert(p.key);
  }
  EXPECT_EQ(keys.size(), 77u);
}

TEST(BuiltinModel, DescriptorAndAccessorReachTheSameRecord) {
  EXPECT_EQ(model::BUILTIN.id, "transportation");
  EXPECT_EQ(model::BUILTIN.id, model::builtin_model().model);
  EXPECT_EQ(std::string(model::model_id()), model::BUILTIN.id);
  const model::Model& first = model::BUILTIN.model();
  // Addresses are compared, not contents, so an accessor that built an equal second record would
  // fail.
  EXPECT_EQ(&first, &model::BUILTIN.model());
  EXPECT_EQ(&first, &model::builtin_model());
}

TEST(BuiltinModel, TheRecordAnswersTheWorkedQuestionThroughItsDispatcher) {
  const model::Model& m = model::builtin_model();
  // The dispatcher takes plain SI numbers, with no unit text to read: 100 km/h is 100 / 3.6 =
  // 27.777... m/s.
  model::NativeOutcome out = m.native("transport_braking_distance", {{"v", 27.77777777777778}, {"a", 3.4}});
  // An assertion that ends the test, because the next line dereferences this pointer.
  ASSERT_NE(out.outputs(), nullptr);
  EXPECT_EQ(out.outputs()->outputs.front().first, "d");
}

TEST(FatalLoadMessage, QuotesAndEscapesTheReaderError) {
  struct Case {
    std::string error;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no kinds", "the bundled model data is valid: \"no kinds\""},
      {"", "the bundled model data is valid: \"\""},
      {"bad \"kind\" at C:\\x", "the bundled model data is valid: \"bad \\\"kind\\\" at C:\\\\x\""},
      {"line\nbreak\ttab\r", "the bundled model data is valid: \"line\\nbreak\\ttab\\r\""},
      {std::string("nul\0here", 8), "the bundled model data is valid: \"nul\\0here\""},
      {"bell\x07", "the bundled model data is valid: \"bell\\u{7}\""},
      {"caf\xc3\xa9", "the bundled model data is valid: \"caf\xc3\xa9\""},
  };
  // Quotes, backslashes and control characters come out escaped, while the UTF-8 bytes of an
  // accented letter pass unchanged. The NUL case gives its length, 8, since a plain literal would
  // end at the NUL.
  for (const Case& c : cases) EXPECT_EQ(model::fatal_load_message(c.error), c.message);
}

TEST(BuildRecord, SetsTheDispatcherOnAReadablePackage) {
  model::Model m = model::build_record(R"({"model": "m", "kinds": {}, "relations": []})");
  EXPECT_EQ(m.model, "m");
  EXPECT_EQ(m.native, &procedures::dispatch);
}

TEST(BuildRecord, UnreadablePackageIsFatalWithTheMessage) {
  // The first text is valid JSON without the package's members, the second is not JSON at all;
  // both must end in the same kind of error.
  for (const char* text : {"{}", "not json"}) {
    try {
      (void)model::build_record(text);
      ADD_FAILURE() << "no fatal error for " << text;
    } catch (const model::FatalLoadError& e) {
      // rfind with position 0 tests for a prefix, so the reader's own wording after the opening
      // quote is left free.
      EXPECT_EQ(std::string(e.what()).rfind("the bundled model data is valid: \"", 0), 0u) << e.what();
    }
  }
}

}  // namespace
