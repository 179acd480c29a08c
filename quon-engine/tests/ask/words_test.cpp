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
  // Written forms kept as they are: Greek letters spelled, "times" (it
  // multiplies), words too short to have a form.
  const std::pair<const char*, const char*> kept[] = {
      {"\u03bc", "mu"},    {"\u00b5", "mu"}, {"\u0394", "delta"}, {"\u03b4", "delta"}, {"\u03b3", "\u03b3"},
      {"\u03c9", "omega"}, {"times", "times"}, {"s", "s"},         {"", ""},             {"kg", "kg"},
      {"bus", "bus"},      {"gas", "gas"},   {"speed", "speed"},   {"mass", "mass"},     {"radius", "radius"},
      {"class", "class"}};
  for (const auto& [in, out] : kept) EXPECT_EQ(ask::normalize_word(in), out) << in;
  // The forms of one word share one normal form, whatever the suffix.
  const std::vector<Words> same = {
      {"stop", "stops", "stopping", "stopped"},
      {"overtake", "overtaking", "overtakes"},
      {"decelerate", "deceleration", "decelerating", "decelerations"},
      {"accelerate", "acceleration", "accelerating"},
      {"brake", "brakes", "braking", "braked"},
      {"speed", "speeds"},
      {"lane", "lanes"},
      {"density", "densities"},
      {"city", "cities"},
      {"queue", "queues", "queueing"},
      {"stopping-sight", "stopped-sight"},
  };
  for (const Words& forms : same) {
    for (const std::string& w : forms) EXPECT_EQ(ask::normalize_word(w), ask::normalize_word(forms[0])) << w;
  }
  // Words of different meanings stay apart.
  const std::pair<const char*, const char*> apart[] = {
      {"speed", "spend"}, {"grade", "gradient"}, {"time", "timer"}, {"pass", "passenger"}, {"times", "time"}};
  for (const auto& [a, b] : apart) EXPECT_NE(ask::normalize_word(a), ask::normalize_word(b)) << a << " " << b;
}

// The reader data's forms: written forms the stemmer cannot fold reach their
// word, and words it would fold into another meaning are kept as written.
// The forms stay in force for the process, as a model's index puts them.
TEST(Words, FormsOfTheData) {
  ask::add_word_forms({{"decel", "deceleration"}, {"outran", "outrun"}, {"spacings", "spacing"}}, {"spacing"});
  EXPECT_EQ(ask::normalize_word("decel"), ask::normalize_word("decelerating"));
  EXPECT_EQ(ask::normalize_word("decels"), ask::normalize_word("decelerating"));
  EXPECT_EQ(ask::normalize_word("outran"), ask::normalize_word("outrunning"));
  EXPECT_EQ(ask::normalize_word("spacing"), "spacing");
  EXPECT_EQ(ask::normalize_word("spacings"), "spacing");
  EXPECT_NE(ask::normalize_word("spacing"), ask::normalize_word("spaces"));
  EXPECT_EQ(ask::normalize_word("stop-spacing"), "stop-spacing");
  EXPECT_EQ(ask::normalize_word("space"), ask::normalize_word("spaces"));
}

TEST(Words, Plurals) {
  for (const char* w : {"speeds", "densities", "lanes", "queues", "buses", "cities"}) EXPECT_TRUE(ask::is_plural(w)) << w;
  for (const char* w : {"speed", "density", "stopping", "mass", "radius", "axis", "bus", "gas"}) {
    EXPECT_FALSE(ask::is_plural(w)) << w;
  }
}

// Notes show a word as the question or the model wrote it, never its stem.
TEST(Words, WrittenForm) {
  const Words written = {"the", "stopping-sight", "distances", "decelerating"};
  EXPECT_EQ(ask::written_form(ask::normalize_word("distance"), written), "distances");
  EXPECT_EQ(ask::written_form(ask::normalize_word("stop"), written), "stopping");
  EXPECT_EQ(ask::written_form(ask::normalize_word("deceleration"), written), "decelerating");
  EXPECT_EQ(ask::written_form("grade", written), "grade");
}

TEST(Words, Lists) {
  EXPECT_TRUE(ask::is_stop_word("what's"));
  EXPECT_TRUE(ask::is_stop_word("answer"));
  EXPECT_FALSE(ask::is_stop_word("What"));  // exact comparison
  // The list nouns a model's reader data gives.
  ask::add_list_nouns({"measurement", "series"}, {"following"});
  EXPECT_TRUE(ask::is_list_noun("measurement"));
  EXPECT_TRUE(ask::is_list_noun("series"));
  // Stop words and list nouns in any form, as the normal form gives them.
  EXPECT_TRUE(ask::is_stop_word(ask::normalize_word("values")));
  EXPECT_TRUE(ask::is_stop_word(ask::normalize_word("calculating")));
  EXPECT_TRUE(ask::is_list_noun(ask::normalize_word("measurements")));
  // "following" names a car-following quantity in normal form.
  EXPECT_TRUE(ask::is_list_noun("following"));
  EXPECT_FALSE(ask::is_list_noun(ask::normalize_word("following")));
}

TEST(Words, TextWords) {
  const std::pair<const char*, Words> cases[] = {
      {"What is the stopping distance?", {"stop", "distanc"}},
      {"stopping-sight distances", {"stop-sight", "stop", "sight", "distanc"}},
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
  EXPECT_EQ(all("What's the stopping-sight value?", 60), Words{"stop-sight"});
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
