// The records of the capability search and of a question in words as the
// application keeps them: ranked capabilities, a question that was read and
// one that was not.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One ranked capability.
struct SearchHit {
  std::string key;
  std::string name;
  std::string topic;
  std::string model_name;
  std::string model_id;
  float score = 0.0f;
  // The share of the query the capability answers, 0 to 1 (the search's
  // "match"); 1 for a hit named by the reader itself.
  float match = 1.0f;
};

// One value read from a question.
struct ReadValue {
  std::string name;
  std::string value;
  std::string unit;  // empty when there is none
  std::string how;   // how the words gave it ("said as 'from rest'"), when not by a number alone
};

// A question that was read. Copies are deep (every member is owned).
struct QuestionResult {
  SearchHit hit;
  std::vector<ReadValue> values;
  std::vector<SearchHit> alternatives;  // at most 6
  std::string outcome;
  std::string message;
  std::vector<std::string> needs;
  std::optional<std::string> target;
  // The result the question asks for (one of the capability's outputs, or
  // an input the capability can also find), when the reader says.
  std::optional<std::string> asked;
  // How many values the question states that the reader could not place.
  size_t unplaced = 0;
  bool answered = false;
  // The question as it was read: the card echoes it, not later edits of
  // the ask box.
  std::string question;
};

// A question that was not read: a message and at most six capabilities.
struct UnreadQuestion {
  std::string message;
  std::vector<SearchHit> closest;
  std::string question;  // as it was read
};

}  // namespace app
