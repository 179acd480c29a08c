// Facts pasted as a conversation: a meeting's transcript or a chat's log,
// with speakers' labels ("Priya:", "[00:14:32] Tom:", "SPEAKER 2 —", "Dan
// wrote:"), timestamps, fillers ("um", "you know") and turns that only keep
// the talk going ("yeah", "right, okay"). Labels and timestamps are context,
// fillers and such turns go, and a value answered in the turn after a
// question that names its role ("and the friction?" / "point three five")
// is written after that role ("friction point three five"). Where the
// question names no role, or several, the reader asks which the value is.
// Apart from conversations: a row's or an item's label before a named value
// ("Row 9: speed 40 mph", "Item 3 - grade 4%") is context too. Read before
// the layouts, on the question as pasted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace model {
struct Model;
}

namespace ask {

struct NumberWords;

// The reader data for conversations ("turns" in the model's terms). The
// phrases are lists of lower-case words.
struct TurnWords {
  // Words that label a speaker with or without a number ("speaker 2",
  // "participant B", "Q", "A").
  std::unordered_set<std::string> speakers;
  // Said without meaning anything ("um", "you know").
  std::vector<std::vector<std::string>> fillers;
  // Said to keep the talk going ("yeah", "got it"); a turn of nothing else says nothing.
  std::vector<std::vector<std::string>> backchannel;
  // Said before an answered value ("about", "call it", "we're using").
  std::vector<std::vector<std::string>> hedges;
  // A question turn's words that name no quantity ("what", "using", "we").
  std::unordered_set<std::string> asking;
  // Words after which a question's noun is the setting of the role it asks
  // about, not another role ("for", "of": "the friction for the curve").
  std::unordered_set<std::string> setting;
  // The last word of a line that heads a quote ("wrote", "said").
  std::unordered_set<std::string> quoting;
  // Words that label a row or an item ("row", "item", "case").
  std::unordered_set<std::string> items;
  // The fields of a mail's header ("from", "sent", "cc").
  std::unordered_set<std::string> headers;
  // Said to close a message ("thanks in advance", "kind regards").
  std::vector<std::vector<std::string>> closings;
  // Open the line a mail program signs with ("sent from my").
  std::vector<std::vector<std::string>> sent_from;
  // Open a mail's subject line ("subject", "re", "fw").
  std::unordered_set<std::string> subjects;
};

TurnWords build_turn_words(const model::Model& model);

struct Turns {
  std::string text;                 // the question with its conversation written as statements
  std::vector<std::string> doubts;  // what of it only the writer can settle
};

// `known` tells a word the model knows in lower case: a label made of such
// words ("Speed:") is a field's name, never a speaker's. Never fails: a
// question that is no conversation and labels no row comes back as it is.
Turns read_turns(std::string_view question, const TurnWords& words, const NumberWords& numbers,
                 const std::function<bool(std::string_view)>& known);

}  // namespace ask
