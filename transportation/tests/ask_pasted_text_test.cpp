// Questions and search queries pasted from elsewhere: the byte-order mark,
// zero-width characters, direction marks and soft hyphens that such texts
// carry show nothing, and must not change what the reader or the search
// makes of the text.
#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "lib/entries.h"

namespace {

// The plain text with format characters put where pasting puts them: a
// byte-order mark first, and one of the others at every space in turn.
std::string pasted(const std::string& plain) {
  static const char* const kInvisible[] = {"\u200b", "\u200c", "\u200d", "\u200e", "\u2060", "\u00ad", "\u202c"};
  std::string out = "\ufeff";
  size_t next = 0;
  for (const char c : plain) {
    if (c == ' ') {
      const char* mark = kInvisible[next++ % std::size(kInvisible)];
      out += (next % 2 == 0) ? std::string(mark) + " " : std::string(" ") + mark;
      continue;
    }
    out += c;
  }
  return out;
}

TEST(AskPastedText, QuestionsReadAsTheirPlainText) {
  const char* const questions[] = {
      "How far does a car travel while braking from 90 km/h at 4 m/s^2?",
      "stopping sight distance, 100 km/h, reaction time 2.5 s, friction 0.35",
      "Space mean speed of spot speeds [52, 61, 47, 58] km/h",
      "queue at a toll booth with arrivals of 300 veh/h and service of 400 veh/h",
      "what is the capital of France",
  };
  for (const char* q : questions) {
    EXPECT_EQ(json::write(ask::ask(pasted(q))), json::write(ask::ask(q))) << q;
  }
}

TEST(AskPastedText, SearchesFindWhatThePlainQueryFinds) {
  for (const char* query : {"braking distance", "signal timing ", "queue", "superelevation of a curve"}) {
    EXPECT_EQ(ask::search(pasted(query), 6), ask::search(query, 6)) << query;
  }
  // A mark after the last word does not make it a word still being typed.
  EXPECT_EQ(ask::search("signal \u200b", 6), ask::search("signal ", 6));
  EXPECT_EQ(ask::search("signal\u200b", 6), ask::search("signal", 6));
}

}  // namespace
