// Reading the words that deny what follows them, per reading.
#include "ask/negation.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/cues.h"
#include "ask/index.h"
#include "ask/reading_state.h"
#include "ask/words.h"
#include "model/record.h"

namespace ask {
namespace {

// The most words a denial governs: "no perception reaction time allowance".
constexpr size_t kMaxGoverned = 4;

using Word = NormalWord;

// The denial at `token` is part of a phrase the reader data reads whole:
// a value said in words ("no super"), a sense of a contrast ("nobody
// waits"), an option or a model's name.
bool in_known_phrase(const ReadingState& s, const std::vector<Word>& words, const QuestionText& text, size_t token) {
  if (s.used[token]) return true;
  auto covers = [&](const std::vector<std::vector<std::string>>& phrases) {
    for (size_t i = 0; i < words.size(); ++i) {
      for (const std::vector<std::string>& p : phrases) {
        if (runs_at(words, i, p) && words[i].token <= token && token <= words[i + p.size() - 1].token) return true;
      }
    }
    return false;
  };
  // "26 min with no traffic": a phrase that names an input of the reading
  // by what is absent.
  if (s.vocabulary != nullptr) {
    for (const QuantityWords& q : s.vocabulary->inputs) {
      if (covers(q.denying)) return true;
    }
  }
  for (const Contrast& c : s.index.cues.contrasts) {
    if (covers(c.settled)) return true;
    for (const Sense& sense : c.senses) {
      if (covers(sense.phrases)) return true;
    }
  }
  auto spelled_over = [&](const std::vector<Spelling>& spellings) {
    return std::any_of(spellings.begin(), spellings.end(), [&](const Spelling& sp) {
      const auto at = spelled_at(text, sp);
      return at && at->first <= token && token <= at->second;
    });
  };
  for (const NamedModel& m : s.index.cues.models) {
    if (spelled_over(m.spellings)) return true;
  }
  for (const auto& [symbol, choice] : s.index.cues.choices) {
    for (const ChoiceOption& o : choice.options) {
      if (spelled_over(o.spellings)) return true;
    }
  }
  return false;
}

bool ends_governed(const QuestionToken& t) {
  if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) return true;
  if (t.kind == TokenKind::Symbol) return !one_of(t.text, {"'", "\u2019"});
  return is_rule_word(RuleWords::ClauseJoins, t.lower);
}

// The words a denial at `token` governs: those after it ("no reaction
// time"), or before it for a denial written after its object ("reaction
// ignored"), up to the end of the clause, a value or a joining word; stop
// words left out.
std::vector<Word> governed(const Tokens& t, size_t token, bool after) {
  std::vector<Word> out;
  auto take = [&](size_t i) {
    if (ends_governed(t[i])) return false;
    if (t[i].kind != TokenKind::Word) return true;
    for (const std::string_view piece : hyphen_pieces(t[i].lower)) {
      std::string w = normalize_word(without_apostrophes(piece));
      if (is_content_word(w)) out.push_back({std::move(w), i, {}});
    }
    return true;
  };
  if (after) {
    for (size_t i = token; i-- > 0 && out.size() < kMaxGoverned;) {
      if (!take(i)) break;
    }
  } else {
    for (size_t i = token + 1; i < t.size() && out.size() < kMaxGoverned; ++i) {
      if (!take(i)) break;
    }
  }
  return out;
}

// Whether a value follows a word that turns the question at `token`
// within its clause ("rather 90 km/h"); a word of content between says the
// turn is of that word ("a rather sad case on Route 30").
bool before_value(const Tokens& t, size_t token) {
  for (size_t i = token + 1; i < t.size() && i <= token + kMaxGoverned + 1; ++i) {
    if (t[i].kind == TokenKind::Number || t[i].kind == TokenKind::Group) return true;
    if (ends_governed(t[i]) || (t[i].kind == TokenKind::Word && is_content_word(normalize_word(t[i].lower)))) return false;
  }
  return false;
}

// Whether one of the words names an input, a result or the capability
// itself: a word of the reading's role.
bool names_a_role(const ReadingState& s, const std::vector<Word>& words) {
  const model::Procedure& p = s.procedure;
  auto role = [&](const std::string& w) {
    if (s.neutral(w)) return false;
    for (const model::InputSpec& in : p.inputs) {
      if (s.input_words(in).contains(w)) return true;
    }
    for (const model::OutputSpec& o : p.outputs) {
      if (s.output_words(o).contains(w)) return true;
    }
    return s.vocabulary != nullptr && s.vocabulary->names.contains(w);
  };
  return std::any_of(words.begin(), words.end(), [&](const Word& w) { return role(w.normal); });
}

bool all_in(const std::vector<const Word*>& words, const WordSet& set) {
  return std::all_of(words.begin(), words.end(), [&](const Word* w) { return set.contains(w->normal); });
}

// Whether every word is a noun of a queue's servers ("guard",
// "attendant") or says that people serve ("staffing", "manned").
bool all_people_serving(const ReadingState& s, const std::vector<const Word*>& words) {
  return std::all_of(words.begin(), words.end(), [&](const Word* w) {
    return s.index.field_words.servers.contains(w->normal) || is_rule_word(RuleWords::Staffing, w->normal);
  });
}

enum class Denial { Read, Zero, AgainstInput, Unread };

struct Verdict {
  Denial denial = Denial::Read;
  const model::InputSpec* input = nullptr;
};

Verdict judge(ReadingState& s, const std::vector<Word>& object) {
  std::vector<const Word*> meant;
  for (const Word& w : object) {
    if (!s.neutral(w.normal)) meant.push_back(&w);
  }
  // "If not, ...", "no more than 4", "not exactly": nothing of the question
  // is denied. A word of the setting is ("not level", "not dry").
  if (meant.empty()) {
    const WordSet& asking = s.index.field_words.asking;
    const bool setting = std::any_of(object.begin(), object.end(), [&](const Word& w) { return !asking.contains(w.normal); });
    return {setting ? Denial::Unread : Denial::Read};
  }
  auto mark = [&] {
    for (const Word& w : object) s.used[w.token] = true;
  };
  // "Without sliding", "without tipping": the limit the capability computes.
  if (std::any_of(meant.begin(), meant.end(), [&](const Word* w) { return s.index.field_words.limits.contains(w->normal); })) {
    mark();
    return {};
  }
  // A value read from the words denied ("not level") is no value.
  if (std::any_of(object.begin(), object.end(), [&](const Word& w) { return s.used[w.token]; })) return {Denial::Unread};
  const model::Procedure& p = s.procedure;
  // "No guard, just the barrier", "no one staffing the booth": who serves
  // is of the setting where the capability counts no servers.
  const bool counts_servers = std::any_of(p.inputs.begin(), p.inputs.end(), [](const model::InputSpec& in) {
    return in.meaning.find("servers") != std::string::npos;
  });
  if (!counts_servers && all_people_serving(s, meant)) {
    mark();
    return {};
  }
  for (const model::InputSpec& in : p.inputs) {
    if (!all_in(meant, s.input_words(in))) continue;
    // The question states the quantity it denies: it says two things.
    if (s.bound.contains(in.symbol)) return {Denial::Unread};
    // "a deceleration of 3.4 m/s² (not friction)": of two ways to give one
    // quantity, the one denied is the other chosen, never a zero of it.
    if (!in.alternative.empty()) {
      mark();
      return {};
    }
    // An optional ratio left out is zero ("grade neglected", "ignoring
    // rolling resistance"), when zero is a value it may take.
    if (!in.required && !s.dimensional(in) && is_numeric_input(in) && (!in.min || in.min->value <= 0.0) &&
        (!in.max || in.max->value >= 0.0)) {
      mark();
      return {Denial::Zero, &in};
    }
    return {Denial::AgainstInput, &in};
  }
  // Denying what the capability gives or is called by turns the question
  // around ("without braking" of a braking distance).
  for (const model::OutputSpec& o : p.outputs) {
    if (all_in(meant, s.output_words(o))) return {Denial::Unread};
  }
  WordSet names;
  for (std::string& w : text_words(p.name)) names.insert(std::move(w));
  if (s.vocabulary != nullptr) names.insert(s.vocabulary->names.begin(), s.vocabulary->names.end());
  // "no on-site waiting" of a queue "with no waiting room": what the name
  // itself denies, the question denies with it.
  WordSet denied_by_name;
  const std::vector<Word> name_words = normal_words(tokenize(p.name));
  for (size_t i = 0; i + 1 < name_words.size(); ++i) {
    if (s.index.field_words.negation.contains(name_words[i].normal)) denied_by_name.insert(name_words[i + 1].normal);
  }
  if (!denied_by_name.empty() && all_in(meant, denied_by_name)) {
    mark();
    return {};
  }
  if (all_in(meant, names)) return {Denial::Unread};
  // Words this capability does not take: the question leaves out what the
  // capability leaves out ("no reaction time" of a braking distance), or
  // denies something of its setting ("I don't trust the drawing").
  mark();
  return {};
}

// Whether the token at `k` stands on a report's line of what a program
// should give or gave ("Expected: a queue, not zero", "Actual: 0 with or
// without the change"): its denials are of the program, not of the question.
bool on_report_line(const Tokens& t, size_t k, const ContextWords& w) {
  size_t head = k;
  while (head > 0 && !t[head].opens_line) --head;
  return report_label(t, head, w.expected_labels) || report_label(t, head, w.observed_labels);
}

}  // namespace

void read_negations(ReadingState& s) {
  const Vocabulary& field = s.index.field_words;
  if (field.negation.empty() && field.negation_after.empty() && field.turns.empty()) return;
  const Tokens& t = s.tokens;
  const std::vector<Word> words = normal_words(t);
  const QuestionText text = question_text(t);
  const std::vector<WayDenied>& ways = s.denied_ways;
  std::optional<std::string> unread;
  for (const Word& word : words) {
    // A word that turns the question round leaves it open only where it
    // stands before a value or a word of the reading's role ("rather 90
    // km/h", "except the braking distance"); "rather than the long
    // version" turns nothing the reading takes.
    if (field.turns.contains(word.normal)) {
      // "3.4 m/s2 rather than a friction coefficient", "rather than the
      // defaults": what the phrase denies is the other way or the usual
      // values, which leaves the question as it reads.
      if (const size_t n = phrase_at(t, word.token, field.context.instead); n > 0) {
        const std::vector<Word> object = governed(t, word.token + n - 1, false);
        const bool usual =
            std::all_of(object.begin(), object.end(), [&](const Word& w) { return s.neutral(w.normal); }) ||
            std::any_of(object.begin(), object.end(), [&](const Word& w) { return field.defaults.contains(w.normal); });
        if (usual || judge(s, object).denial == Denial::Read) continue;
      }
      // "run the Underwood fit instead", "taking instead a Greenshields
      // road": alone, the head of such a phrase affirms what it stands
      // beside and takes back something unsaid; only a value after it
      // ("instead 90 km/h") takes back one the question gave.
      const bool head = std::any_of(field.context.instead.begin(), field.context.instead.end(),
                                    [&](const std::string& p) { return p.starts_with(word.normal + " "); });
      if (!unread && (before_value(t, word.token) || (!head && names_a_role(s, governed(t, word.token, false))))) {
        unread = word.written;
      }
      continue;
    }
    const bool after = field.negation_after.contains(word.written);
    if ((!after && !field.negation.contains(word.normal)) || in_known_phrase(s, words, text, word.token)) continue;
    if (on_report_line(t, word.token, field.context)) continue;
    // "not just the brakes", "not only the friction": more, nothing less;
    // "if not, what speed": the other outcome asked about; "no capacity is
    // given", "grade not known": a value the question lacks, which the
    // reading asks for or computes.
    const bool additive = word.token + 1 < t.size() && is_rule_word(RuleWords::Additive, t[word.token + 1].lower);
    const bool otherwise = word.token > 0 && field.context.conditions.contains(t[word.token - 1].lower);
    bool missing = false;
    for (size_t i = word.token + 1; i < t.size() && i <= word.token + kMaxGoverned + 1 && !ends_sentence(t[i]); ++i) {
      missing = missing || is_rule_word(RuleWords::Missing, t[i].lower);
    }
    // "cannot follow closer than 1.5 s", "never less than about 4 m": a bound
    // denied on one side is the value stated on the other.
    bool bound = false;
    for (size_t i = word.token + 1; i + 1 < t.size() && i <= word.token + kMaxGoverned + 1 && !ends_sentence(t[i]); ++i) {
      size_t k = i + 1;
      while (k + 1 < t.size() && t[k].kind == TokenKind::Word && is_rule_word(RuleWords::Hedges, t[k].lower)) ++k;
      bound = bound || (t[i].lower == "than" && t[k].kind == TokenKind::Number);
    }
    if (!after && (additive || otherwise || missing || bound)) continue;
    // "Ignoring the ef product", "not the simplified one": a way of the
    // calculation denied is the other way asked for, which the cues read.
    const auto way = std::find_if(ways.begin(), ways.end(), [&](const WayDenied& d) { return d.denial == word.token; });
    if (way != ways.end()) {
      for (size_t k = way->first; k <= way->last; ++k) s.used[k] = true;
      continue;
    }
    const Verdict v = judge(s, governed(t, word.token, after));
    if (v.denial == Denial::Zero) {
      s.bind(v.input->symbol, engine::EngineValue(0.0));
      s.reading.said.emplace_back(v.input->symbol, "0, the question leaves it out ('" + word.written + "')");
      ++s.reading.stated;
    } else if (v.denial == Denial::AgainstInput) {
      // Named outright, it is still the reading meant, with its note.
      s.reading.denied = !called_by_a_name(s);
      s.note("the question says there is no " + quantity_name(v.input->meaning, v.input->symbol) +
             ", which this capability takes");
    } else if (v.denial == Denial::Unread && !unread) {
      unread = word.written;
    }
  }
  if (unread) s.note("the word '" + *unread + "' changes the meaning in a way this reader does not read");
}

}  // namespace ask
