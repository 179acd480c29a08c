// The cues of a question: named models, the direction of motion and stated
// options, read from the model's reader data.
#include "ask/cues.h"

#include <algorithm>
#include <optional>

#include "ask/match.h"
#include "ask/vocabulary.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"
#include "text/unicode.h"

namespace ask {
namespace {

// Spaces, hyphens, underscores and apostrophes are how people happen to
// join the pieces of a name ("Erlang-B", "front wheel drive", "Webster's");
// they never tell one name from another.
bool joiner(char c) { return c == ' ' || c == '-' || c == '_' || c == '\'' || c == '\t'; }

bool word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

Spelling spelling_of(std::string_view written) {
  Spelling s;
  for (const char c : py::to_lower(written)) {
    if (!joiner(c)) s.compact += c;
  }
  return s;
}

std::vector<Spelling> spellings(const json::Value* v) {
  std::vector<Spelling> out;
  for (const std::string& t : texts(v)) {
    Spelling s = spelling_of(t);
    if (!s.compact.empty()) out.push_back(std::move(s));
  }
  return out;
}

// An option said in several words ending in a plural is said as well with
// the plural slipped to the singular ("links in both direction"): the
// words before it already make the phrase. A name of one word keeps its
// "s" ("Harders" is no "harder").
std::vector<Spelling> option_spellings(const json::Value* v) {
  std::vector<Spelling> out = spellings(v);
  for (const std::string& t : texts(v)) {
    const size_t space = t.find_last_of(" -");
    if (space == std::string::npos || t.size() < space + 5 || !t.ends_with("s") || t.ends_with("ss")) continue;
    Spelling singular = spelling_of(std::string_view(t).substr(0, t.size() - 1));
    if (!singular.compact.empty()) out.push_back(std::move(singular));
  }
  return out;
}

std::vector<std::string> normal_phrase(std::string_view phrase) {
  std::vector<std::string> out;
  for (const std::string& w : phrase_words(phrase)) out.push_back(normalize_word(w));
  return out;
}

std::vector<std::vector<std::string>> normal_phrases(const json::Value* v) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& t : texts(v)) {
    std::vector<std::string> p = normal_phrase(t);
    if (!p.empty()) out.push_back(std::move(p));
  }
  return out;
}

engine::EngineValue option_value(const json::Value& v) {
  if (v.is_string()) return engine::EngineValue(v.text());
  return engine::EngineValue(v);
}

bool contains(const std::vector<std::string>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

Cues build_cues(const model::Model& model) {
  Cues cues;
  for (const json::Value& m : items_of(model.terms.find("models"))) {
    NamedModel n;
    const std::vector<std::string> names = texts(m.find("names"));
    if (names.empty()) continue;
    n.name = names.front();
    n.spellings = spellings(m.find("names"));
    n.keys = texts(m.find("keys"));
    cues.models.push_back(std::move(n));
  }
  for (const json::Value& c : items_of(model.terms.find("contrasts"))) {
    Contrast contrast;
    for (const json::Value& s : items_of(c.find("senses"))) {
      Sense sense;
      if (const json::Value* name = s.find("name"); name != nullptr && name->is_string()) sense.name = name->text();
      sense.phrases = normal_phrases(s.find("phrases"));
      sense.keys = texts(s.find("keys"));
      contrast.senses.push_back(std::move(sense));
    }
    contrast.settled = normal_phrases(c.find("settled"));
    if (const json::Value* either = c.find("either"); either != nullptr && either->is_bool()) {
      contrast.either = either->as_bool();
    }
    cues.contrasts.push_back(std::move(contrast));
  }
  if (const json::Value* choices = model.terms.find("choices"); choices != nullptr && choices->is_object()) {
    for (const json::Member& c : choices->members()) {
      ChoiceWords w;
      for (const json::Value& o : items_of(c.second.find("options"))) {
        const json::Value* value = o.find("value");
        if (value == nullptr) continue;
        ChoiceOption opt{option_value(*value), value->is_string() ? value->text() : json::write(*value),
                         option_spellings(o.find("words"))};
        if (const json::Value* label = o.find("label"); label != nullptr && label->is_string()) opt.label = label->text();
        w.options.push_back(std::move(opt));
      }
      if (const json::Value* what = c.second.find("what"); what != nullptr && what->is_string()) w.what = what->text();
      w.cues = spellings(c.second.find("cues"));
      w.keys = texts(c.second.find("keys"));
      cues.choices.emplace(c.first, std::move(w));
    }
  }
  return cues;
}

void add_model_names(Vocabulary& vocabulary, const Cues& cues) {
  for (const NamedModel& m : cues.models) {
    for (const std::string& key : m.keys) {
      const auto it = vocabulary.capabilities.find(key);
      if (it == vocabulary.capabilities.end()) continue;
      CapabilityWords& c = it->second;
      c.name_texts.push_back(m.name);
      for (std::string& w : text_words(py::to_lower(m.name))) {
        c.names.insert(w);
        c.all.insert(w);
        vocabulary.calling.insert(std::move(w));
      }
    }
  }
}

QuestionText question_text(const Tokens& tokens) {
  QuestionText out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].spaced && !out.text.empty()) {
      out.text += ' ';
      out.token.push_back(i);
    }
    out.text += tokens[i].lower;
    out.token.resize(out.text.size(), i);
  }
  out.squeezed.reserve(out.text.size());
  out.at.reserve(out.text.size());
  for (size_t i = 0; i < out.text.size(); ++i) {
    if (joiner(out.text[i])) continue;
    out.squeezed += out.text[i];
    out.at.push_back(i);
  }
  return out;
}

std::optional<std::pair<size_t, size_t>> spelled_at(const QuestionText& q, const Spelling& s) {
  const std::string& text = q.text;
  if (s.compact.empty()) return std::nullopt;
  // Found in the question squeezed as the spelling is; the boundaries are
  // judged on the text.
  const std::string& squeezed = q.squeezed;
  const std::vector<size_t>& at = q.at;
  for (size_t from = squeezed.find(s.compact); from != std::string::npos; from = squeezed.find(s.compact, from + 1)) {
    const size_t first = at[from];
    const size_t last = at[from + s.compact.size() - 1];
    const bool open = first == 0 || !word_char(text[first - 1]) || !word_char(text[first]);
    size_t after = last + 1;
    // A possessive or plural "s" belongs to the name ("Webster's", "Greenshields'").
    if (after < text.size() && text[after] == '\'') ++after;
    if (after < text.size() && text[after] == 's' && (after + 1 == text.size() || !word_char(text[after + 1]))) ++after;
    const bool close = after >= text.size() || !word_char(text[after]) || !word_char(text[last]);
    if (open && close) return std::make_pair(q.token[first], q.token[last]);
  }
  return std::nullopt;
}

namespace {

// A token that ends what a denial governs: a clause's punctuation or a word
// that joins clauses. Numbers and the signs of a formula do not ("without
// the (1 - ef) term").
bool ends_denial(const QuestionToken& t) {
  if (t.kind == TokenKind::Symbol) return ends_clause(t);
  if (t.kind != TokenKind::Word) return false;
  return is_rule_word(RuleWords::ClauseJoins, t.lower);
}

// Content words a denial may stand before its object with: "don't use the
// simplified one" denies the formula, "not sure whether to use the
// simplified one" does not. A word joined by hyphens is one word: "without
// the small-angle simplification".
constexpr size_t kDenialReach = 1;

// The first word of a phrase of the field ("rather than", "compare with")
// that ends at words[j], if one does.
std::optional<size_t> phrase_ending(const std::vector<NormalWord>& words, size_t j, const std::vector<std::string>& phrases) {
  for (const std::string& written : phrases) {
    const std::vector<std::string> p = normal_phrase(written);
    if (!p.empty() && p.size() <= j + 1 && runs_at(words, j + 1 - p.size(), p)) return j + 1 - p.size();
  }
  return std::nullopt;
}

// The token of a word or phrase that sets aside what follows it, ending at
// words[j]: a denial ("not", "without"), a turn ("rather than", "instead
// of") or a comparison ("compare with"): what it names is not what is asked.
std::optional<size_t> setting_aside(const std::vector<NormalWord>& words, size_t j, const Vocabulary& field) {
  if (field.negation.contains(words[j].normal)) return words[j].token;
  for (const std::vector<std::string>* phrases : {&field.context.instead, &field.context.set_aside}) {
    if (const std::optional<size_t> first = phrase_ending(words, j, *phrases)) return words[*first].token;
  }
  return std::nullopt;
}

// The token of the denial of the phrase that runs over words [from, to),
// if it is denied: a word that sets it aside before it in its clause ("not
// the simplified one", "neglecting the ef term", "rather than", "compared
// with"), with a verb of use between ("without using", "instead of
// applying"), or a word written after what it denies right after it ("the
// ef term ignored").
std::optional<size_t> denial_of(const std::vector<NormalWord>& words, const Tokens& tokens, size_t from, size_t to,
                                const Vocabulary& field) {
  size_t content = 0;
  size_t counted = tokens.size();
  for (size_t j = from; j-- > 0;) {
    bool ended = false;
    for (size_t t = words[j].token + 1; t < words[j + 1].token && !ended; ++t) ended = ends_denial(tokens[t]);
    if (ended || ends_denial(tokens[words[j].token])) break;
    if (const std::optional<size_t> denial = setting_aside(words, j, field)) return denial;
    if (j > 0 && field.context.uses.contains(words[j].written) && setting_aside(words, j - 1, field)) continue;
    if (is_content_word(words[j].normal) && words[j].token != counted) {
      counted = words[j].token;
      if (++content > kDenialReach) break;
    }
  }
  if (to < words.size()) {
    for (size_t t = words[to - 1].token + 1; t < words[to].token; ++t) {
      if (ends_denial(tokens[t])) return std::nullopt;
    }
    if (field.negation_after.contains(tokens[words[to].token].lower)) return words[to].token;
  }
  return std::nullopt;
}

struct SensesRead {
  SensesSaid said;
  std::vector<WayDenied> denied;
};

SensesRead read_senses(const Cues& cues, const Tokens& tokens, const Vocabulary* field) {
  const std::vector<NormalWord> words = normal_words(tokens);
  SensesRead out;
  for (size_t c = 0; c < cues.contrasts.size(); ++c) {
    const Contrast& contrast = cues.contrasts[c];
    // "from a stop", "stop-to-stop": words of a sense that describe where a
    // motion starts or what the run is, not a braking.
    std::vector<bool> hidden(words.size(), false);
    for (size_t i = 0; i < words.size(); ++i) {
      for (const std::vector<std::string>& p : contrast.settled) {
        if (!runs_at(words, i, p)) continue;
        for (size_t j = i; j < i + p.size(); ++j) hidden[j] = true;
      }
    }
    const bool denials = contrast.either && contrast.senses.size() == 2 && field != nullptr;
    // Whether the question speaks of the sense, and whether only to deny it.
    struct Heard {
      bool affirmed = false;
      bool denied = false;
    };
    auto hear = [&](const Sense& sense) {
      Heard heard;
      for (size_t i = 0; i < words.size(); ++i) {
        for (const std::vector<std::string>& p : sense.phrases) {
          if (!runs_at(words, i, p)) continue;
          if (std::any_of(hidden.begin() + static_cast<std::ptrdiff_t>(i),
                          hidden.begin() + static_cast<std::ptrdiff_t>(i + p.size()), [](bool b) { return b; })) {
            continue;
          }
          const std::optional<size_t> denial =
              denials ? denial_of(words, tokens, i, i + p.size(), *field) : std::nullopt;
          if (denial) {
            heard.denied = true;
            out.denied.push_back({*denial, words[i].token, words[i + p.size() - 1].token});
          } else {
            heard.affirmed = true;
          }
        }
      }
      return heard;
    };
    std::vector<Heard> heard;
    for (const Sense& sense : contrast.senses) heard.push_back(hear(sense));
    std::vector<size_t> senses;
    for (size_t s = 0; s < heard.size(); ++s) {
      // A way denied is the other way asked for: "the full formula, not the
      // simplified one" says the full formula twice.
      const bool other_denied = denials && heard[1 - s].denied;
      if (heard[s].affirmed || (other_denied && !heard[s].denied)) senses.push_back(s);
    }
    // Only a question that speaks of one sense rules out the others.
    if (senses.size() == 1) out.said.emplace_back(c, senses[0]);
  }
  return out;
}

}  // namespace

NamedIn named_models(const Cues& cues, const QuestionText& text, const Tokens* tokens, const Vocabulary* field) {
  struct Hit {
    const NamedModel* model;
    size_t length;
    std::pair<size_t, size_t> at;
  };
  std::vector<Hit> hits;
  for (const NamedModel& m : cues.models) {
    Hit hit{&m, 0, {}};
    for (const Spelling& s : m.spellings) {
      const auto at = spelled_at(text, s);
      if (at && s.compact.size() > hit.length) hit = {&m, s.compact.size(), *at};
    }
    if (hit.length > 0) hits.push_back(hit);
  }
  const std::vector<NormalWord> words = tokens != nullptr ? normal_words(*tokens) : std::vector<NormalWord>{};
  // "rather than M/M/1", "compared with the Greenshields fit": the words
  // before the name set it aside.
  const auto set_aside = [&](const Hit& h) {
    if (tokens == nullptr || field == nullptr) return false;
    size_t from = 0, to = 0;
    while (from < words.size() && words[from].token < h.at.first) ++from;
    for (to = from; to < words.size() && words[to].token <= h.at.second;) ++to;
    return from > 0 && denial_of(words, *tokens, from, to, *field).has_value();
  };
  NamedIn out;
  for (const Hit& h : hits) {
    // "logit" inside "nested logit", "Erlang" inside "Erlang C": the longer
    // name is the one meant.
    const bool inside = std::any_of(hits.begin(), hits.end(), [&](const Hit& other) {
      if (other.model == h.model || other.length <= h.length) return false;
      return std::any_of(other.model->spellings.begin(), other.model->spellings.end(), [&](const Spelling& os) {
        return spelled(text, os) && std::any_of(h.model->spellings.begin(), h.model->spellings.end(),
                                                [&](const Spelling& hs) {
                                                  return spelled(text, hs) && os.compact.find(hs.compact) != std::string::npos;
                                                });
      });
    });
    if (inside) continue;
    const bool aside = set_aside(h);
    (aside ? out.aside_names : out.names).push_back(h.model->name);
    std::vector<std::string>& keys = aside ? out.aside_keys : out.keys;
    for (const std::string& k : h.model->keys) {
      if (!contains(keys, k)) keys.push_back(k);
    }
  }
  return out;
}

SensesSaid senses_said(const Cues& cues, const Tokens& tokens, const Vocabulary* field) {
  return read_senses(cues, tokens, field).said;
}

std::vector<WayDenied> ways_denied(const Cues& cues, const Tokens& tokens, const Vocabulary& field) {
  return read_senses(cues, tokens, &field).denied;
}

std::string cue_conflict(const Cues& cues, const NamedIn& named, const SensesSaid& said, std::string_view key) {
  if (contains(named.aside_keys, key) && !contains(named.keys, key)) {
    for (const NamedModel& m : cues.models) {
      if (contains(named.aside_names, m.name) && contains(m.keys, key)) {
        return "the question names the " + m.name + " model only to set it aside";
      }
    }
  }
  if (!named.keys.empty() && contains(named.keys, key)) {
    // A sense said counts against the named model's capability whether it
    // tells the named model's own capabilities apart or speaks for another
    // model's ("deterministic" service beside M/M/1): the name and the
    // words disagree, and only the writer can say which holds.
    for (const auto& [c, s] : said) {
      const Contrast& contrast = cues.contrasts[c];
      for (size_t o = 0; o < contrast.senses.size(); ++o) {
        if (o == s || !contains(contrast.senses[o].keys, key)) continue;
        return "the question is about " + contrast.senses[s].name + ", and this capability is about " +
               contrast.senses[o].name;
      }
    }
    return {};
  }
  if (!named.keys.empty()) {
    std::string names;
    for (size_t i = 0; i < named.names.size(); ++i) names += (i == 0 ? "" : i + 1 == named.names.size() ? " or " : ", ") + named.names[i];
    return "the question names the " + names + " model, which this capability does not use";
  }
  for (const auto& [c, s] : said) {
    const Contrast& contrast = cues.contrasts[c];
    for (size_t o = 0; o < contrast.senses.size(); ++o) {
      if (o == s || !contains(contrast.senses[o].keys, key)) continue;
      return "the question is about " + contrast.senses[s].name + ", and this capability is about " + contrast.senses[o].name;
    }
  }
  return {};
}

}  // namespace ask
