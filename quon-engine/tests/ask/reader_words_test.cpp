// The reader's English words (its stop words, the words of a phrase, the
// spelled Greek letters) are the reader data's, not the engine's: every test
// of this program reads questions with the project's own reader data in
// force, as the application does once its model is loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ask/phrase.h"
#include "ask/vocabulary.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"

namespace {

class ReaderWordsInForce : public ::testing::Environment {
 public:
  void SetUp() override {
    std::ifstream in(QUON_READER_DATA);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<json::Value> data = json::parse(text.str(), nullptr);
    ASSERT_TRUE(data && data->is_object()) << QUON_READER_DATA;
    const json::Value* terms = data->find("terms");
    ASSERT_TRUE(terms != nullptr && terms->find("words") != nullptr);
    model::Model m;
    m.terms = json::Value::object({{"words", *terms->find("words")}});
    (void)ask::build_vocabulary(m);
  }
};

const ::testing::Environment* const reader_words_env = ::testing::AddGlobalTestEnvironment(new ReaderWordsInForce);

TEST(ReaderWords, InForceFromTheReaderData) {
  EXPECT_TRUE(ask::is_stop_word("the"));
  EXPECT_TRUE(ask::is_stop_word("what's"));
  EXPECT_EQ(ask::normalize_word("\u03bb"), "lambda");
  EXPECT_TRUE(ask::is_phrase_word(ask::PhraseWord::Stop, "given"));
  EXPECT_TRUE(ask::is_phrase_word(ask::PhraseWord::QualifierOpener, "of"));
}

}  // namespace
