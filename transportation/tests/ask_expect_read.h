// One check of a question read end to end, for the reader's tables: the
// capability, every value read (quantities with their units), the outcome
// and, where given, a piece of the message that says why.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ask_answer_text.h"
#include "json/json.h"
#include "lib/entries.h"
#include "model-test-support/read_values.h"

namespace ask_test {

// `key` without the "transport_" prefix; `inputs` every value read, as
// JSON; `outcome` "SOLVED", or "NEEDS_INPUT" where the reader must ask.
inline void expect_read(const char* question, const char* key, const char* inputs, const char* outcome,
                        const char* note = "") {
  const json::Value a = ask::ask(question);
  const json::Value want = json::parse(inputs, nullptr).value();
  std::string why;
  EXPECT_EQ(member(a, "capability"), std::string("transport_") + key) << question;
  const json::Value* read = a.find("inputs");
  EXPECT_TRUE(read != nullptr && read_values::same_inputs(*read, want, &why))
      << question << "\n  " << why << "\n  " << json::write(a);
  EXPECT_EQ(member(a, "outcome"), outcome) << question << "\n  " << member(a, "message");
  EXPECT_NE(member(a, "message").find(note), std::string::npos) << question << "\n  " << member(a, "message");
}

// A question, the capability it is read as and every value read.
struct Case {
  const char* question;
  const char* key;     // without the "transport_" prefix
  const char* inputs;  // every value read, as JSON
};

// Read as `key` with exactly these inputs, and solved.
inline void expect_solved(const Case& c) { expect_read(c.question, c.key, c.inputs, "SOLVED"); }

// A question solved as `key` with `headline` the result that heads the
// answer: the one asked for, and the one the answer's value is.
struct Asked {
  const char* question;
  const char* key;       // without the "transport_" prefix
  const char* headline;  // the result that heads the answer
};

inline void expect_headline(const Asked& c) {
  const json::Value a = ask::ask(c.question);
  EXPECT_EQ(member(a, "capability"), std::string("transport_") + c.key) << c.question;
  EXPECT_EQ(member(a, "outcome"), "SOLVED") << c.question << "\n  " << member(a, "message");
  EXPECT_EQ(member(a, "target"), c.headline) << c.question;
  const json::Value* answer = a.find("answer");
  EXPECT_EQ(answer != nullptr ? member(*answer, "solved_for") : "", c.headline) << c.question << "\n  " << json::write(a);
}

// Never solved: the reader asks.
inline void expect_asked(const char* question) {
  const json::Value a = ask::ask(question);
  EXPECT_NE(member(a, "outcome"), "SOLVED") << question << "\n  " << json::write(a);
}

}  // namespace ask_test
