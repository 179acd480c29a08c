// The choice phase of a reading: an option the question states in any of
// the words engineers use for it ("FWD", "rear-drive", "one-way",
// "Siegloch") is read; a question that speaks of the choice in words this
// reader cannot settle gets a note instead of the default, since a default
// taken against the question's words is a confident wrong answer.
#include <algorithm>

#include "ask/cues.h"
#include "ask/reading_state.h"
#include "ask/words.h"
#include "model/record.h"

namespace ask {
namespace {

const ChoiceWords* choice_words(const ReadingState& s, const model::InputSpec& in) {
  const auto it = s.index.cues.choices.find(in.symbol);
  if (it == s.index.cues.choices.end()) return nullptr;
  const std::vector<std::string>& keys = it->second.keys;
  if (!keys.empty() && std::find(keys.begin(), keys.end(), s.procedure.key) == keys.end()) return nullptr;
  return &it->second;
}

// A choice input the reader data says nothing of: its options as written.
void read_written_options(ReadingState& s, const model::InputSpec& in, const std::vector<std::string>& words) {
  std::vector<const std::string*> written;
  for (const std::string& choice : in.choices) {
    const std::vector<std::string> pw = phrase_words(choice);
    if (pw.empty()) continue;
    if (std::search(words.begin(), words.end(), pw.begin(), pw.end()) != words.end()) written.push_back(&choice);
  }
  if (written.size() == 1) {
    s.bind(in.symbol, engine::EngineValue(*written[0]));
  } else if (written.size() > 1) {
    s.note("several values of " + in.symbol + " are written");
  }
}

std::string options_list(const ChoiceWords& w) {
  std::string out;
  for (size_t i = 0; i < w.options.size(); ++i) {
    out += (i == 0 ? "" : i + 1 == w.options.size() ? " or " : ", ") + w.options[i].label;
  }
  return out;
}

const std::string& what(const ChoiceWords& w, const model::InputSpec& in) { return w.what.empty() ? in.meaning : w.what; }

// The question speaks of the choice without naming an option; the tokens
// of the words it uses are no stated value either.
bool said_cue(ReadingState& s, const ChoiceWords& w, const QuestionText& text) {
  bool said = false;
  for (const Spelling& sp : w.cues) {
    const auto at = spelled_at(text, sp);
    if (!at) continue;
    said = true;
    for (size_t k = at->first; k <= at->second && k < s.used.size(); ++k) s.used[k] = s.used[k] || s.tokens[k].kind == TokenKind::Number;
  }
  return said;
}

}  // namespace

void read_choices(ReadingState& s) {
  const std::vector<std::string> words = question_words(s.tokens);
  QuestionText text;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (s.bound.contains(in.symbol)) continue;
    const ChoiceWords* w = choice_words(s, in);
    if (w == nullptr) {
      if (in.type == "choice") read_written_options(s, in, words);
      continue;
    }
    if (text.text.empty()) text = question_text(s.tokens);
    std::vector<const ChoiceOption*> written;
    for (const ChoiceOption& o : w->options) {
      bool said = false;
      for (const Spelling& sp : o.spellings) {
        const auto at = spelled_at(text, sp);
        if (!at) continue;
        said = true;
        // "4x4", "2WD": the digits of an option's name are no stated value.
        for (size_t k = at->first; k <= at->second && k < s.used.size(); ++k) s.used[k] = true;
      }
      if (said) written.push_back(&o);
    }
    if (written.size() == 1) {
      s.bind(in.symbol, written[0]->value);
    } else if (written.size() > 1) {
      s.note("the question states more than one " + what(*w, in) + ": choose " + options_list(*w));
    } else if (said_cue(s, *w, text)) {
      s.note("the question speaks of the " + what(*w, in) + " in words this reader does not read: choose " +
             options_list(*w));
    }
  }
}

}  // namespace ask
