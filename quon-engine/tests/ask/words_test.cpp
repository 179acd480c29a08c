// Tests of the word lists, the word normal form, the word lists of texts and
// tokens, and the phrase reader.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "ask/phrase.h"
#include "ask/words.h"

namespace {

using Words = std::vector<std::string>;

TEST(Words, NormalForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"\u03bc", "mu"},   {"\u00b5", "mu"},     {"\u0394", "delta"}, {"\u03b4", "delta"},  {"\u03b3", "\u03b3"},
      {"\u03c9", "omega"}, {"times", "times"},  {"bus", "bus"},      {"ties", "tie"},       {"cities", "city"},
      {"series", "sery"}, {"mass", "mass"},     {"radius", "radius"}, {"axis", "axis"},     {"gas", "gas"},
      {"s", "s"},         {"", ""},             {"speeds", "speed"}, {"lanes", "lane"},     {"class", "class"},
      {"\u00e9t\u00e9s", "\u00e9t\u00e9"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ask::normalize_word(in), out) << in;
}

TEST(Words, Lists) {
  EXPECT_TRUE(ask::is_stop_word("what's"));
  EXPECT_TRUE(ask::is_stop_word("answer"));
  EXPECT_FALSE(ask::is_stop_word("What"));  // exact comparison
  EXPECT_TRUE(ask::is_list_noun("measurement"));
  EXPECT_TRUE(ask::is_list_noun("series"));
  EXPECT_FALSE(ask::is_list_noun("sery"));
}

TEST(Words, TextWords) {
  const std::pair<const char*, Words> cases[] = {
      {"What is the stopping distance?", {"stopping", "distance"}},
      {"stopping-sight distances", {"stopping-sight", "stopping", "sight", "distance"}},
      {"the driver's speed", {"driver", "speed"}},
      {"What's", {}},
      {"values", {}},
      {"the-speed", {"the-speed", "speed"}},
      {"x = 5 [1, 2] km/h", {"x", "km", "h"}},
      {"Speeds speed", {"speed", "speed"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(ask::text_words(text), words) << text;
}

TEST(Words, QuestionWords) {
  EXPECT_EQ(ask::question_words(ask::tokenize("Counter-clockwise, isn't it?")),
            (Words{"counter", "clockwise", "isnt", "it"}));
  EXPECT_EQ(ask::question_words(ask::tokenize("The speeds = 5")), (Words{"the", "speeds"}));
}

TEST(Words, ContentWords) {
  auto all = [](const char* text, size_t n, std::unordered_set<std::string> seen = {}) {
    const ask::Tokens tokens = ask::tokenize(text);
    ask::ContentWords words(tokens, seen, n);
    Words out;
    while (auto w = words.next()) {
      EXPECT_EQ(w->second, 1.0f);
      out.push_back(w->first);
    }
    return out;
  };
  EXPECT_EQ(all("speed speeds speed", 60), Words{"speed"});
  EXPECT_EQ(all("grade speed", 1), Words{"grade"});
  EXPECT_EQ(all("What's the stopping-sight value?", 60), Words{"stopping-sight"});
  EXPECT_EQ(all("grade speed", 60, {"grade"}), Words{"speed"});
  EXPECT_EQ(all("5 [1] +", 60), Words{});
}

TEST(Phrase, Reading) {
  struct Case {
    const char* text;
    size_t start;
    Words head;
    Words qualifier;
  };
  const Case cases[] = {
      {"the total stopping distance of the car", 0, {"stopping", "distance"}, {"car"}},
      {"when the car stops", 0, {"when", "the", "car", "stops"}, {}},  // fillers only lead
      {"speed when braking", 0, {"speed"}, {}},
      {"5 % braking distance", 0, {"braking", "distance"}, {}},
      {"= 5 m", 0, {}, {}},
      {"the value", 0, {}, {}},
      {"time for each of these vehicles to stop", 0, {"time"}, {"vehicles"}},
      {"a b c d e f g h i j", 0, {"b", "c", "d", "e", "f", "g", "h", "i"}, {}},
      {"speed in a b c d e f g h", 0, {"speed"}, {"b", "c", "d", "e", "f", "g"}},
      {"x driver's speed, y", 1, {"drivers", "speed"}, {}},
      {"flow of 5 cars", 0, {"flow"}, {}},
  };
  for (const Case& c : cases) {
    const ask::Tokens t = ask::tokenize(c.text);
    const ask::Phrase p = ask::read_phrase(t, c.start, 1000);
    EXPECT_EQ(p.head, c.head) << c.text;
    EXPECT_EQ(p.qualifier, c.qualifier) << c.text;
  }
  const ask::Tokens t = ask::tokenize("braking distance of car");
  EXPECT_EQ(ask::read_phrase(t, 0, 1).head, Words{"braking"});
  EXPECT_TRUE(ask::read_phrase(t, 0, 1).qualifier.empty());
}

}  // namespace
