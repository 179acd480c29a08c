// Question reading for the application: the reader's answer to a question in
// words turned into a reading (QuestionResult) or an unread question with
// the closest capabilities, and the ask box's runner that stores it and
// opens the reading. Drawing either record is the question page's business.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app/question_records.h"

namespace app {
class AppState;
}

namespace search {

using QuestionAnswer = std::variant<app::QuestionResult, app::UnreadQuestion>;

// Reads a question; a blank question never reaches the reader. Never fails.
QuestionAnswer read_question(std::string_view question);

// Reads AppState.question_text, stores the record and opens a reading's
// capability with the values read. A blank ask box changes nothing. UI
// thread.
void run_question(app::AppState& app);

// A text value of the reader split into a number prefix and a unit:
// "100 km/h" gives ("100", "km/h"); "100km/h" and "dry" stay whole.
struct SplitValue {
  std::string value;
  std::string unit;
};
SplitValue split_value_text(std::string_view text);

}  // namespace search
