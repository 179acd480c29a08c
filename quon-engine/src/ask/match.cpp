// Nearby words, label scores, the greedy assignment, phrase words, the asked
// clause and the target reading.
#include "ask/match.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ask/vocabulary.h"
#include "ask/phrase.h"
#include "ask/values.h"
#include "ask/words.h"
#include "model/record.h"
#include "text/unicode.h"
#include "units/written.h"

namespace ask {
namespace {

constexpr size_t kWordsBefore = 6;

// A dash that stands between words sets a clause apart ("nobody waits -
// what share is lost?").
bool is_dash(const QuestionToken& t) {
  return t.kind == TokenKind::Symbol && t.spaced && one_of(t.text, {"-", "\u2013", "\u2014"});
}
bool is_dash(const Tokens& t, size_t i) { return is_dash(t[i]) && (i + 1 == t.size() || t[i + 1].spaced); }

// A word that denies what follows it ("no reaction time") or takes the
// usual values ("standard heights").
bool opens_condition(const Vocabulary& field, const QuestionToken& t) {
  if (t.kind != TokenKind::Word) return false;
  const std::string w = normalize_word(without_apostrophes(t.lower));
  return field.negation.contains(w) || field.defaults.contains(w);
}

bool is_context_stop(const QuestionToken& t) { return ends_sentence(t) || (t.kind == TokenKind::Symbol && t.text == ","); }

// One step of a walk from a value: false when the walk ends at this token.
// A word's pieces are appended with `weight`; other symbols are passed over.
enum class Step { Stop, Skip, Word };
Step walk_step(const QuestionToken& t) {
  if (t.kind != TokenKind::Word && t.kind != TokenKind::Symbol) return Step::Stop;
  // "30 veh/h vs service 40 veh/h": a contrast opens the next value's words.
  if (is_context_stop(t) || one_of(t.lower, {"and", "vs", "versus", "whereas"})) {
    return Step::Stop;
  }
  return t.kind == TokenKind::Symbol ? Step::Skip : Step::Word;
}

// `modified`: the token follows a word of content.
void append_pieces(std::vector<WeightedWord>& out, const QuestionToken& t, float weight, bool modified) {
  size_t from = 0;
  const std::string_view s = t.lower;
  while (from <= s.size()) {
    const size_t to = std::min(s.find('-', from), s.size());
    std::string norm = normalize_word(without_apostrophes(s.substr(from, to - from)));
    const bool stop = is_stop_word(norm);
    if (!stop) out.push_back({std::move(norm), weight, modified});
    modified = !stop;
    from = to + 1;
  }
}

// The largest score of a row (or a column) outside one cell, NaN passed over.
float rival(const ScoreMatrix& m, size_t row, size_t col, bool along_row) {
  float best = 0.0f;
  const size_t n = along_row ? m[row].size() : m.size();
  for (size_t k = 0; k < n; ++k) {
    if (k == (along_row ? col : row)) continue;
    const float v = along_row ? m[row][k] : m[k][col];
    if (!std::isnan(v) && v > best) best = v;
  }
  return best;
}

std::string lower_symbol(std::string_view symbol) { return py::to_lower(symbol); }

// The field's words for output `o`, or none.
const WordSet* field_words(const CapabilityWords* vocabulary, size_t o) {
  return vocabulary != nullptr && o < vocabulary->outputs.size() ? &vocabulary->outputs[o].words : nullptr;
}

// The field's words that put output `o` on one side of a bound, or none.
const WordSet* side_words(const CapabilityWords* vocabulary, size_t o) {
  return vocabulary != nullptr && o < vocabulary->outputs.size() ? &vocabulary->outputs[o].sides : nullptr;
}

std::optional<std::string> clause_target(const model::Procedure& p, const Tokens& tokens, const Vocabulary* field) {
  const CapabilityWords* vocabulary = field != nullptr ? field->of(p.key) : nullptr;
  const auto [a, e] = ask_clause(tokens, field);
  // A common word the field gives one result ("under", "above" of a share
  // of headways) names it all the same.
  auto named_by_field = [&](const std::string& w) {
    for (size_t o = 0; o < p.outputs.size(); ++o) {
      if (const WordSet* f = side_words(vocabulary, o); f != nullptr && f->contains(w)) return true;
    }
    return false;
  };
  WordSet clause;
  for (size_t i = a; i < e && i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    std::string w = normalize_word(without_apostrophes(tokens[i].lower));
    if (is_content_word(w) || (!is_list_noun(w) && named_by_field(w))) clause.insert(std::move(w));
  }
  std::vector<std::pair<size_t, size_t>> scored;  // (score, output)
  for (size_t o = 0; o < p.outputs.size(); ++o) {
    WordSet words;
    for (std::string& w : text_words(p.outputs[o].meaning)) words.insert(std::move(w));
    words.insert(normalize_word(lower_symbol(p.outputs[o].symbol)));
    if (const WordSet* f = field_words(vocabulary, o)) words.insert(f->begin(), f->end());
    if (const WordSet* f = side_words(vocabulary, o)) words.insert(f->begin(), f->end());
    size_t n = 0;
    for (const std::string& w : clause) n += words.contains(w);
    scored.emplace_back(n, o);
  }
  if (scored.empty()) return std::nullopt;
  if (scored.size() == 1) {
    if (scored[0].first > 0) return p.outputs[0].symbol;
    return std::nullopt;
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  if (scored[0].first > 0 && scored[0].first > scored[1].first) return p.outputs[scored[0].second].symbol;
  if (scored[0].first > 0 && p.find_output(p.primary)) {
    for (size_t k = 0; k < scored.size() && scored[k].first == scored[0].first; ++k) {
      if (p.outputs[scored[k].second].symbol == p.primary) return p.primary;
    }
  }
  return std::nullopt;
}

}  // namespace

// "what's" asks as "whats" does.
bool is_ask_word(std::string_view lower) {
  return is_request_word(RequestWord::Opens, lower) || is_request_word(RequestWord::OpensLeading, lower) ||
         (lower.find('\'') != std::string_view::npos && is_request_word(RequestWord::Opens, without_apostrophes(lower)));
}

namespace {

// "Expected flow 1,800 veh/h", "Required sight distance: 160 m": a
// heading word whose words run straight into a value labels that value,
// and asks for nothing; "Need this by Monday" points back at something
// said before, and names nothing it asks for.
bool labels_value(const Tokens& tokens, size_t i) {
  size_t k = i + 1;
  if (k < tokens.size() && tokens[k].text == ":") ++k;
  if (k < tokens.size() && tokens[k].kind == TokenKind::Word) {
    const std::string& w = tokens[k].lower;
    if (one_of(w, {"this", "these", "that", "those", "it", "them"})) return true;
    // "Check whether the gap suffices", "verify if ...": a check of a
    // claim, which names no result asked for.
    if (one_of(w, {"whether", "if"})) return true;
  }
  return opens_data(tokens, k, tokens.size());
}

// "Report Lq.", "Quote the mean wait", "Expected: the offsets", "Need the
// SSD", "return rho, Lq": a word that is also a noun or a participle ("the
// report gives 300 veh/h", "the radius required") opens a request only at
// the head of its sentence or line, and not where it labels a value.
// "Which" after a word of place ("the speed at which it is held") joins a
// clause to a noun; it asks nothing.
// Whether the word at `i` is denied by the word before it ("not", "never",
// "doesn't").
bool denied_at(const Tokens& tokens, size_t i) {
  return i > 0 && tokens[i - 1].kind == TokenKind::Word &&
         (one_of(tokens[i - 1].lower, {"not", "never"}) || tokens[i - 1].lower.ends_with("n't"));
}

bool opens_request(const Tokens& tokens, size_t i) {
  if (tokens[i].kind != TokenKind::Word || !is_ask_word(tokens[i].lower)) return false;
  if (tokens[i].lower == "which" && i > 0 && tokens[i - 1].kind == TokenKind::Word &&
      (is_rule_word(RuleWords::ValueOpeners, tokens[i - 1].lower) || tokens[i - 1].lower == "of")) {
    return false;
  }
  // "MIN RADIUS REQ FOR DESIGN SPD 80": a word that also closes a request
  // ("required") between a name and the value's phrase is that name's.
  if (i > 0 && i + 1 < tokens.size() && tokens[i - 1].kind == TokenKind::Word && tokens[i + 1].kind == TokenKind::Word &&
      is_request_word(RequestWord::Closes, tokens[i].lower) && is_rule_word(RuleWords::ValueOpeners, tokens[i + 1].lower)) {
    return false;
  }
  // "The memo does not identify the friction": a denied verb asks nothing.
  if (denied_at(tokens, i)) return false;
  // "the barrier, which serves 510 veh/h.": a clause after a comma that
  // states a value of the thing before it asks nothing.
  if (tokens[i].lower == "which" && i > 0 && tokens[i - 1].text == ",") {
    bool value = false;
    size_t k = i + 1;
    for (; k < tokens.size() && !ends_sentence(tokens[k]); ++k) value = value || tokens[k].kind == TokenKind::Number;
    if (value && (k == tokens.size() || tokens[k].text != "?")) return false;
  }
  if (!is_request_word(RequestWord::OpensLeading, tokens[i].lower)) return true;
  // A word of courtesy before it ("Please confirm the ...") keeps it at the
  // head of its sentence.
  size_t at = i;
  if (at > 0 && tokens[at - 1].kind == TokenKind::Word && is_request_word(RequestWord::Closes, tokens[at - 1].lower)) --at;
  const bool head =
      at == 0 || ends_sentence(tokens[at - 1]) || one_of(tokens[at - 1].text, {":", "#"}) || tokens[at].opens_line;
  return head && !labels_value(tokens, i);
}

}  // namespace

bool opens_request_at(const Tokens& tokens, size_t i) { return opens_request(tokens, i); }

bool follows_content(const Tokens& tokens, size_t i) {
  return i > 0 && tokens[i - 1].kind == TokenKind::Word && !is_stop_word(normalize_word(without_apostrophes(tokens[i - 1].lower)));
}

std::vector<std::string> symbol_pieces(std::string_view symbol) {
  const std::string lower = py::to_lower(symbol);
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= lower.size()) {
    const size_t to = std::min(lower.find('_', from), lower.size());
    if (to > from) out.push_back(normalize_word(std::string_view(lower).substr(from, to - from)));
    from = to + 1;
  }
  return out;
}

// The word at `i`, or, where it and the particle after it make a word of
// their own, that word.
void append_word(std::vector<WeightedWord>& out, const Tokens& tokens, size_t i, float weight, bool modified) {
  if (std::optional<std::string> joined = verb_particle_word(tokens, i)) {
    out.push_back({std::move(*joined), weight, modified});
    return;
  }
  append_pieces(out, tokens[i], weight, modified);
}

bool restates_clause(const Tokens& tokens, size_t comma, size_t number, const WordSet& neutral) {
  if (tokens[comma].text != "," || comma == 0 || tokens[comma - 1].kind != TokenKind::Word) return false;
  bool hedge = false;
  for (size_t i = comma + 1; i < number; ++i) {
    const std::string w = normalize_word(tokens[i].lower);
    const bool names_nothing = neutral.contains(w) || is_rule_word(RuleWords::Manner, w);
    if (tokens[i].kind != TokenKind::Word || !(names_nothing || is_stop_word(w))) return false;
    hedge = hedge || names_nothing;
  }
  // "20 s after the start of green, about 17 s": a clause with a value of
  // its own is not restated.
  for (size_t i = comma; i-- > 0 && !ends_clause(tokens[i]);) {
    if (tokens[i].kind == TokenKind::Number) return false;
  }
  if (hedge) return true;
  // "and for side friction, 0.14.": a value right after the comma, alone in
  // its clause; "queue, 15 and 12 per hour" names neither of its two.
  if (comma + 1 != number) return false;
  for (size_t i = number + 1; i < tokens.size() && !ends_clause(tokens[i]) && tokens[i].text != ","; ++i) {
    if (tokens[i].kind == TokenKind::Number) return false;
  }
  return true;
}

std::vector<WeightedWord> nearby_words(const Tokens& tokens, size_t position, size_t skip, const WordSet* neutral) {
  std::vector<WeightedWord> out;
  size_t counted = 0, beyond = 0;
  // Words that name nothing: a window full of them ("arrive at random at
  // an average of 20") reaches back to the verb the value is said of.
  auto names_nothing = [&](const std::string& w) { return neutral->contains(w) || is_rule_word(RuleWords::Manner, w); };
  bool plain = neutral != nullptr;
  bool restated = false;
  for (size_t i = std::min(position, tokens.size()); i-- > 0;) {
    const Step s = walk_step(tokens[i]);
    // "the road climbs there, about 2 %", "drivers arrive at random,
    // roughly 5 a minute": a value set apart by a comma and words that
    // only hedge restates the clause before, whose words are its own.
    if (s == Step::Stop && !restated && neutral != nullptr && restates_clause(tokens, i, position, *neutral)) {
      restated = true;
      continue;
    }
    if (s == Step::Stop) {
      // "Upstream, the traffic flows at ...": the word that opens the
      // sentence, set apart by its comma, says what its values are.
      if (tokens[i].text == "," && i >= 1 && tokens[i - 1].kind == TokenKind::Word &&
          (i == 1 || ends_sentence(tokens[i - 2]) || tokens[i - 1].opens_line)) {
        append_word(out, tokens, i - 1, 0.8f, false);
      }
      break;
    }
    if (s == Step::Skip) continue;
    // "each space turns over at a mean rate of": a verb its particle gives
    // the meaning ("turns over", "turn up") is no verb its stem names.
    if (counted == kWordsBefore && i + 1 < tokens.size() && is_rule_word(RuleWords::Particles, tokens[i + 1].lower)) break;
    const size_t before = out.size();
    append_word(out, tokens, i, ++counted <= 2 ? 1.0f : 0.8f, follows_content(tokens, i));
    for (size_t j = before; j < out.size(); ++j) {
      if (counted <= kWordsBefore) plain = plain && names_nothing(out[j].word);
      else beyond += !names_nothing(out[j].word);
    }
    if (counted >= kWordsBefore && (!plain || beyond > 0 || counted == kWordsBefore + 3)) break;
  }
  counted = 0;
  for (size_t i = position + skip + 1; i < tokens.size(); ++i) {
    const Step s = walk_step(tokens[i]);
    if (s == Step::Stop || opens_named_line(tokens, i)) break;
    if (s == Step::Skip) continue;
    // "3 or more arrivals": the bound on the number names nothing; what
    // it counts comes after it.
    if (i == position + skip + 1 && tokens[i].lower == "or" && i + 1 < tokens.size() && is_rule_word(RuleWords::Beyond, tokens[i + 1].lower)) {
      ++i;
      continue;
    }
    ++counted;
    append_word(out, tokens, i, counted == 1 ? 1.5f : 0.5f, follows_content(tokens, i));
    if (counted == 3) break;
  }
  return out;
}

float label_score(const std::vector<WeightedWord>& words, const WordSet& label_words, const WordWeights& weights) {
  if (words.empty() || label_words.empty()) return 0.0f;
  float score = 0.0f;
  bool named = false, qualified = false;
  WordSet counted;
  for (const WeightedWord& w : words) {
    if (!label_words.contains(w.word) || !counted.insert(w.word).second) continue;
    float table = 1.0f;
    if (const auto it = weights.find(w.word); it != weights.end()) {
      table = std::isnan(it->second) ? 0.5f : std::max(it->second, 0.5f);
    }
    score += table * w.weight;
    const bool head = is_rule_word(RuleWords::GeneralHeads, w.word);
    named = named || !head;
    qualified = qualified || (head && w.modified);
  }
  return qualified && !named ? 0.0f : score;
}

Assignment assign_best(const ScoreMatrix& m, float factor) {
  Assignment out;
  const size_t rows = m.size();
  const size_t cols = rows == 0 ? 0 : m[0].size();
  std::vector<bool> row_open(rows, true), col_open(cols, true), row_assigned(rows, false), col_assigned(cols, false);
  if (rows > 0 && cols > 0) {
    for (size_t round = 0; round < rows + cols; ++round) {
      float best = 0.0f;
      size_t br = rows, bc = cols;
      for (size_t r = 0; r < rows; ++r) {
        if (!row_open[r]) continue;
        for (size_t c = 0; c < cols; ++c) {
          if (col_open[c] && m[r][c] > best) {
            best = m[r][c];
            br = r;
            bc = c;
          }
        }
      }
      if (br == rows) break;
      if (rival(m, br, bc, true) * factor > best) {
        row_open[br] = false;
      } else if (rival(m, br, bc, false) * factor > best) {
        col_open[bc] = false;
      } else {
        out.pairs.emplace_back(br, bc);
        row_open[br] = col_open[bc] = false;
        row_assigned[br] = col_assigned[bc] = true;
      }
    }
  }
  for (size_t r = 0; r < rows; ++r) {
    if (!row_assigned[r]) out.rows_left.push_back(r);
  }
  for (size_t c = 0; c < cols; ++c) {
    if (!col_assigned[c]) out.columns_left.push_back(c);
  }
  return out;
}

static std::vector<std::string> read_phrase_words(std::string_view phrase) {
  std::string text = py::to_lower(phrase);
  std::replace(text.begin(), text.end(), '-', ' ');
  std::replace(text.begin(), text.end(), '_', ' ');
  std::vector<std::string> out;
  for (const QuestionToken& t : tokenize(text)) {
    if (t.kind == TokenKind::Word) out.push_back(without_apostrophes(t.lower));
  }
  return out;
}

std::vector<std::string> phrase_words(std::string_view phrase) {
  return remembered_words(phrase, WordList::Phrase, &read_phrase_words);
}

// An arrow between the data and the request ("... kj 185 veh/km -> max
// flow?") reads as "find"; one typed as "->" or "=>" ends at its ">".
static bool is_arrow(const Tokens& tokens, size_t i) {
  const QuestionToken& t = tokens[i];
  if (t.kind != TokenKind::Symbol) return false;
  if (one_of(t.text, {"\u2192", "\u21D2"})) return true;
  return t.text == ">" && i > 0 && tokens[i - 1].kind == TokenKind::Symbol && one_of(tokens[i - 1].text, {"-", "="});
}

// Without an asking word, a question asks in its last segment when that
// segment states no value and either ends in "?" or a word that closes a
// request ("..., duration 45 min. Total delay?", "crest curve L = 600 ft:
// available sight distance?", "... STOP STOPPING DIST PLS") or follows an
// arrow or a dash ("... 2,400 veh/h - both speeds"). The segment's start
// and its end, or nothing.
static std::optional<std::pair<size_t, size_t>> asked_segment_before(const Tokens& tokens, size_t q,
                                                                    const Vocabulary* field) {
  while (q > 0 && tokens[q - 1].kind == TokenKind::Symbol && tokens[q - 1].text != "?") --q;
  bool asked = q > 0 && tokens[q - 1].text == "?";
  size_t end = asked ? q - 1 : q;
  // "... STOP STOPPING DIST PLS", "-- braking dist reqd": words that close
  // a request end the segment that asks, as a question mark does.
  while (end > 0 && tokens[end - 1].kind == TokenKind::Word && is_request_word(RequestWord::Closes, tokens[end - 1].lower)) {
    asked = true;
    --end;
  }
  const size_t last = end;
  while (true) {
    size_t start = end;
    bool words = false, marked = false;
    // Values inside a result written as a function ("P(4 or fewer arrivals)")
    // are its conditions; the segment still asks.
    size_t depth = 0;
    bool valued = false;
    while (start > 0) {
      const QuestionToken& t = tokens[start - 1];
      if (is_arrow(tokens, start - 1) || is_dash(tokens, start - 1)) {
        marked = true;
        break;
      }
      if (t.kind == TokenKind::Symbol && (one_of(t.text, {":", ","}) || ends_sentence(t))) break;
      if (t.kind == TokenKind::Symbol && t.text == ")") ++depth;
      if (t.kind == TokenKind::Symbol && t.text == "(" && depth > 0 && --depth == 0 && valued) {
        const bool called = start >= 2 && !t.spaced && tokens[start - 2].kind == TokenKind::Word;
        if (!called) return std::nullopt;
        valued = false;
      }
      // "distance [m] and time [s] = ?": a unit in brackets is no value.
      const bool unit_only = t.kind == TokenKind::Group && std::none_of(t.text.begin(), t.text.end(), [](char c) {
        return c >= '0' && c <= '9';
      });
      if ((t.kind == TokenKind::Number || t.kind == TokenKind::Group) && !unit_only) {
        if (depth == 0) return std::nullopt;
        valued = true;
      }
      words = words || t.kind == TokenKind::Word;
      --start;
    }
    // In a question that has no question mark, a last line of its own that
    // names a result ("outer and inner wheel loads" under a pasted table),
    // or a last sentence of nothing but results' symbols ("WN + ZETA"),
    // asks as a question mark would.
    size_t naming = 0, symbols = 0, content = 0;
    const bool unmarked = field != nullptr && end == last && start > 0 &&
                          std::none_of(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(start),
                                       [](const QuestionToken& t) { return t.text == "?"; });
    for (size_t i = start; unmarked && i < end; ++i) {
      if (tokens[i].kind != TokenKind::Word || is_stop_word(tokens[i].lower)) continue;
      ++content;
      symbols += field->result_symbols.contains(tokens[i].lower);
      naming += field->result_symbols.contains(tokens[i].lower) || field->result_words.contains(normalize_word(tokens[i].lower));
    }
    const bool names_results = unmarked && naming > 0 &&
                               (tokens[start].opens_line || (symbols == content && ends_sentence(tokens[start - 1])));
    if (start == 0 || !words || valued || (!asked && !marked && !names_results)) return std::nullopt;
    // "Distance to stop, no reaction time?": a segment that denies, or
    // takes the usual values, states a condition; the one before it asks.
    const bool condition = field != nullptr && (opens_condition(*field, tokens[start]) ||
                                                field->negation_after.contains(tokens[end - 1].lower));
    if (!condition || ends_sentence(tokens[start - 1])) return std::make_pair(start, end);
    end = start - 1;
  }
}

// A word written as a symbol: a letter with its subscript ("W_q",
// "d_uniform"), or a short one with a capital or a digit ("Lq", "P0").
static bool symbol_like(const QuestionToken& t) {
  if (t.kind != TokenKind::Word) return false;
  const std::string& w = t.text;
  const size_t bar = w.find('_');
  if (bar != std::string::npos) return bar > 0 && bar + 1 < w.size();
  return w.size() >= 2 && w.size() <= 3 && std::any_of(w.begin(), w.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Of the content words from `start` to `end`, how many name a result (a
// field's symbol of one, a word written as a symbol, and where `words` a
// field's word of one) and how many there are. A lone letter or a unit is
// neither.
static std::pair<size_t, size_t> naming_words(const Tokens& tokens, size_t start, size_t end, const Vocabulary* field,
                                              bool words) {
  size_t naming = 0, content = 0;
  for (size_t i = start; i < end; ++i) {
    // A result written as a function: "P(h >= 6 s)".
    if (tokens[i].kind == TokenKind::Word && i + 1 < end && tokens[i + 1].text == "(" && !tokens[i + 1].spaced) {
      ++naming;
      ++content;
      continue;
    }
    if (tokens[i].kind != TokenKind::Word || is_stop_word(tokens[i].lower) || char_count(tokens[i].lower) == 1) continue;
    // A unit ("per veh", "(kW)") says how a result is given, not which.
    if (!symbol_like(tokens[i]) && units::read_written(tokens[i].text).ok()) continue;
    ++content;
    naming += symbol_like(tokens[i]) || field->result_symbols.contains(tokens[i].lower) ||
              (words && field->result_words.contains(normalize_word(tokens[i].lower)));
  }
  return {naming, content};
}

// "... => d_brake + t_brake? sim logged 48.3 m", "dW and W_out / W_in =>
// compare with ...", "rho, L, L_q, W, W_q, P_0. sim got ...": a note asks
// in a segment of its own that names results and states no value, the
// figures it has to check around it. The segment ends in "?" or stands
// beside an arrow, and at least half its words name results; a sentence
// that only ends names two results or more by their symbols. The last
// such segment asks; nothing where none does.
static std::optional<std::pair<size_t, size_t>> noted_request(const Tokens& tokens, const Vocabulary* field) {
  if (field == nullptr) return std::nullopt;
  // A segment that ends the question is read as every question's last one
  // is; this one stands before remarks.
  size_t last = tokens.size();
  while (last > 0 && tokens[last - 1].kind == TokenKind::Symbol) --last;
  const auto breaks = [&](size_t i) {
    return ends_sentence(tokens[i]) || tokens[i].text == ":" || is_arrow(tokens, i) ||
           (i + 1 < tokens.size() && is_arrow(tokens, i + 1));
  };
  for (size_t end = tokens.size(); end > 0; --end) {
    if (!breaks(end - 1)) continue;
    size_t close = end - 1;
    while (close > 0 && tokens[close - 1].kind == TokenKind::Symbol && breaks(close - 1)) --close;
    size_t start = close, depth = 0;
    bool valued = false, called = false;
    // Values inside a result written as a function ("P(h >= 6 s)") are
    // its conditions.
    while (start > 0 && !breaks(start - 1)) {
      const QuestionToken& t = tokens[start - 1];
      const bool unit_only = t.kind == TokenKind::Group && t.text.find_first_of("0123456789") == std::string::npos;
      if (t.text == ")") ++depth;
      if (t.text == "(" && depth > 0) {
        --depth;
        valued = valued || (called && !(start >= 2 && !t.spaced && tokens[start - 2].kind == TokenKind::Word));
        called = false;
      }
      const bool number = t.kind == TokenKind::Number || (t.kind == TokenKind::Group && !unit_only);
      if (number && depth > 0) called = true;
      valued = valued || (number && depth == 0);
      --start;
    }
    if (valued || start == close || close >= last) continue;
    const bool asked = tokens[close].text == "?" || is_arrow(tokens, close) || (close + 1 < tokens.size() && is_arrow(tokens, close + 1)) ||
                       (start > 0 && is_arrow(tokens, start - 1));
    // Words name results only before "?"; a label before a colon asks
    // nothing; "Home -> Pass" joins two places.
    const size_t joined = start >= 2 && tokens[start - 1].text == ">" ? start - 2 : start - 1;
    if (start > 0 && is_arrow(tokens, start - 1) && close == start + 1 && joined > 0 && tokens[joined - 1].kind == TokenKind::Word) {
      continue;
    }
    const auto [naming, content] = naming_words(tokens, start, close, field, tokens[close].text == "?");
    const bool listed = !asked && tokens[close].text != ":" && naming >= 2 && 2 * naming >= content;
    if (naming > 0 && ((asked && 2 * naming >= content) || listed)) return std::make_pair(start, close);
  }
  return std::nullopt;
}

static std::optional<std::pair<size_t, size_t>> asked_segment(const Tokens& tokens, const Vocabulary* field) {
  if (const auto segment = asked_segment_before(tokens, tokens.size(), field)) return segment;
  // "... Uniform delay and max queue? Deterministic is fine for now.": a
  // remark after the last question mark that states no value leaves that
  // question to ask.
  size_t q = tokens.size();
  while (q > 0 && tokens[q - 1].text != "?") {
    if (tokens[q - 1].kind == TokenKind::Number || tokens[q - 1].kind == TokenKind::Group) return std::nullopt;
    --q;
  }
  if (q == 0 || q == tokens.size()) return std::nullopt;
  return asked_segment_before(tokens, q, field);
}

// A last sentence that ends in "?" after others and opens with a word, not
// a word of checking ("Is the gap over 4 s?" asks for no result): its
// start and the "?", or nothing. A question of one sentence is read from
// its start all the same.
static std::optional<std::pair<size_t, size_t>> last_open_question(const Tokens& tokens) {
  size_t q = tokens.size();
  while (q > 0 && tokens[q - 1].kind == TokenKind::Symbol && tokens[q - 1].text != "?") --q;
  if (q == 0 || tokens[q - 1].text != "?") return std::nullopt;
  const size_t end = q - 1;
  size_t start = end;
  while (start > 0 && !ends_sentence(tokens[start - 1])) --start;
  if (start == 0 || start >= end || tokens[start].kind != TokenKind::Word ||
      is_request_word(RequestWord::Checks, tokens[start].lower)) {
    return std::nullopt;
  }
  return std::make_pair(start, end);
}

// Without an asking word, a last question that bounds what it counts
// ("Probability that a headway is less than 4 s?", "Chance of 2 or fewer
// arrivals in 30 s?") asks, its values being the bounds; the sentences
// before it state the data.
static std::optional<std::pair<size_t, size_t>> bounded_question(const Tokens& tokens) {
  const auto question = last_open_question(tokens);
  if (!question) return std::nullopt;
  bool bound = false, valued = false;
  for (size_t i = question->first; i < question->second; ++i) {
    const QuestionToken& t = tokens[i];
    valued = valued || t.kind == TokenKind::Number || t.kind == TokenKind::Group;
    if (t.kind != TokenKind::Word) continue;
    // "to" also joins two values of a range ("2 to 4"), which bounds nothing.
    bound = bound || (is_request_word(RequestWord::Bound, t.lower) && t.lower != "to") || is_rule_word(RuleWords::Beyond, t.lower);
  }
  if (!bound || !valued) return std::nullopt;
  return question;
}

// "Time and distance to get from standstill to 60 kph?", "Stopping
// distance at 90 km/h on the wet?": without an asking word, a last question
// that opens with a result's name asks for it, however many values qualify
// it.
static std::optional<std::pair<size_t, size_t>> named_result_question(const Tokens& tokens, const Vocabulary* field) {
  const auto question = field != nullptr ? last_open_question(tokens) : std::nullopt;
  if (!question) return std::nullopt;
  const std::string& first = tokens[question->first].lower;
  if (!field->result_symbols.contains(first) && !field->result_words.contains(normalize_word(first))) return std::nullopt;
  return question;
}

// "Maximum safe speed to be confirmed.", "The braking distance is to be
// checked (no reaction).", "SSD should be verified.", "The speed is to be
// estimated from the e + f relation.": a last sentence that asks in the
// passive, its subject being what is asked. A phrase set apart before the
// subject ("Using point-mass equilibrium, the speed ...") says how, not
// what. The subject's start and end, or nothing; a subject that holds a
// value ("a 90 m sight distance") is a statement.
static std::optional<std::pair<size_t, size_t>> passive_request(const Tokens& tokens) {
  size_t end = tokens.size();
  while (end > 0 && tokens[end - 1].kind == TokenKind::Symbol) --end;
  size_t first = end;
  while (first > 0 && !ends_sentence(tokens[first - 1])) --first;
  size_t verb = end;
  for (size_t i = first + 1; i < end; ++i) {
    if (tokens[i - 1].lower == "be" && is_rule_word(RuleWords::PassiveRequests, tokens[i].lower)) verb = i;
  }
  if (verb == end || verb < 2) return std::nullopt;
  size_t subject = verb - 1;
  const std::string& before = tokens[subject - 1].lower;
  bool finite = is_request_word(RequestWord::Auxiliary, before) || one_of(before, {"must", "shall"});
  if (finite || before == "to") --subject;
  if (subject > 0 && one_of(tokens[subject - 1].lower, {"is", "are"})) {
    finite = true;
    --subject;
  }
  // Words after the verb ("... estimated using the e + f relation") go on
  // a request only of a whole clause: "braking rate to be confirmed by the
  // team" notes a value still open. A closing remark in brackets ("(no
  // reaction)") goes on any.
  size_t after = verb + 1;
  if (after < end && tokens[after].text == "(") {
    while (after < end && tokens[after].text != ")") ++after;
    if (after < end) ++after;
  }
  if (after < end && !finite) return std::nullopt;
  size_t start = subject;
  while (start > 0 && !ends_sentence(tokens[start - 1]) && tokens[start - 1].text != ":") {
    if (tokens[start - 1].kind == TokenKind::Number || tokens[start - 1].kind == TokenKind::Group) return std::nullopt;
    --start;
  }
  if (start < subject && is_phrase_word(PhraseWord::Stop, tokens[start].lower)) {
    while (start < subject && tokens[start].text != ",") ++start;
    if (start < subject) ++start;
  }
  if (start >= subject) return std::nullopt;
  return std::make_pair(start, subject);
}

// The asking words that a noun can follow ("what sight distance", "which
// speed", "how much delay"), unlike the verbs of a request ("find").
static bool is_interrogative(std::string_view lower) {
  return one_of(lower, {"what", "which", "how"}) || without_apostrophes(lower) == "whats";
}

// "What sight distance does a crest curve give for a 150 m length, with
// grades of ...?", "Which speed would the bend allow, given ...?": an
// asking verb after the subject of a question that an interrogative opens
// is that question's own verb, and what the question asks is the
// interrogative's phrase, up to the auxiliary before the subject. Between
// the auxiliary and the verb no comma, number or "and" stands (a second
// request), nor a "to" right before the verb ("what formula do I use to
// compute ...").
static std::optional<std::pair<size_t, size_t>> interrogative_before(const Tokens& tokens, size_t verb) {
  if (verb == 0 || tokens[verb - 1].lower == "to") return std::nullopt;
  size_t aux = verb;
  for (size_t i = verb; i-- > 0 && verb - i <= 6;) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::Word || t.lower == "and") return std::nullopt;
    if (is_request_word(RequestWord::Auxiliary, t.lower)) {
      aux = i;
      break;
    }
  }
  if (aux == verb || aux + 1 == verb) return std::nullopt;
  for (size_t i = aux; i-- > 0 && aux - i <= 6;) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::Word) return std::nullopt;
    if (is_interrogative(t.lower)) {
      if (i + 1 == aux) return std::nullopt;
      return std::make_pair(i, aux);
    }
  }
  return std::nullopt;
}

namespace {

bool label_separator(const QuestionToken& t) {
  return t.kind == TokenKind::Symbol && (one_of(t.text, {",", ":", ")"}) || is_dash(t));
}

// "Volume 3, Part 2 (Package 4): the minimum radius ...": where a question
// opens with a document's labels, each a label word and its number, the
// clause it asks in begins after them.
size_t after_leading_labels(const Tokens& tokens, const Vocabulary* field) {
  if (field == nullptr) return 0;
  size_t at = 0;
  for (size_t k = 0; k < tokens.size();) {
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Symbol && (t.text == "(" || label_separator(t))) {
      ++k;
      continue;
    }
    if (t.kind != TokenKind::Word || !field->context.ids.contains(t.lower) || k + 1 >= tokens.size() ||
        tokens[k + 1].kind != TokenKind::Number) {
      break;
    }
    k += 2;
    // "Package 2B", "Part 3a": a letter glued to the number is the label's.
    if (k < tokens.size() && tokens[k].kind == TokenKind::Word && !tokens[k].spaced && tokens[k].text.size() <= 2) ++k;
    at = k;
  }
  while (at > 0 && at < tokens.size() && label_separator(tokens[at])) ++at;
  return at;
}

// "Give 3 sig figs", "state it to 2 decimal places": a request that names
// only the precision of the answer is not where the question asks.
bool asks_only_precision(const Tokens& tokens, size_t verb, const Vocabulary* field) {
  if (field == nullptr) return false;
  bool precision = false;
  for (size_t k = verb + 1; k < tokens.size() && !ends_sentence(tokens[k]); ++k) {
    if (tokens[k].kind != TokenKind::Word) continue;
    if (field->context.precision.contains(tokens[k].lower)) {
      precision = true;
      // The noun it qualifies: "decimal places", "sig figs".
      if (k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word) ++k;
      continue;
    }
    if (!is_stop_word(tokens[k].lower) && !field->is_neutral(tokens[k].lower)) return false;
  }
  return precision;
}

}  // namespace

std::pair<size_t, size_t> ask_clause(const Tokens& tokens, const Vocabulary* field) {
  size_t ask = 0;
  bool found = false;
  for (size_t i = tokens.size(); i-- > 0;) {
    // "What sight distance does it give?": an asking word that ends its
    // clause is the verb of the request, not its start.
    // "SSD REQ 45MPH PRT 2.5S": an asking word with a value right after it
    // names nothing it asks for; what it asks for stands before it.
    const bool ends = i + 1 == tokens.size() || ends_sentence(tokens[i + 1]) || tokens[i + 1].kind == TokenKind::Number;
    if (opens_request(tokens, i) && !ends && !asks_only_precision(tokens, i, field)) {
      ask = i;
      found = true;
      break;
    }
  }
  if (!found) {
    if (const auto passive = passive_request(tokens)) return *passive;
    if (const auto segment = asked_segment(tokens, field)) return *segment;
    if (const auto bounded = bounded_question(tokens)) return *bounded;
    if (const auto noted = noted_request(tokens, field)) return *noted;
    if (const auto named = named_result_question(tokens, field)) return *named;
    ask = after_leading_labels(tokens, field);
  }
  if (found && !is_interrogative(tokens[ask].lower)) {
    if (const auto question = interrogative_before(tokens, ask)) return *question;
  }
  size_t end = tokens.size();
  for (size_t i = ask + 1; i < tokens.size(); ++i) {
    if (ends_sentence(tokens[i])) {
      end = i;
      break;
    }
  }
  // "asked what speed the coach would overturn at", "how far the kerb could
  // be moved": a question reported in the order of a statement, its
  // subject and auxiliary after the noun asked for, ends where its subject
  // begins, as the question asked outright ends at its auxiliary. Only a
  // subject an article opens: "what share of the time does it sit idle"
  // asks outright.
  if (found && field != nullptr && is_interrogative(tokens[ask].lower)) {
    size_t noun = ask + 1;
    while (noun < end && tokens[noun].kind == TokenKind::Word && !is_stop_word(tokens[noun].lower) &&
           !is_request_word(RequestWord::Auxiliary, tokens[noun].lower)) {
      ++noun;
    }
    if (noun > ask + 1 && noun < end && field->context.articles.contains(tokens[noun].lower)) {
      for (size_t i = noun + 1; i < end && i <= noun + 4 && tokens[i].kind == TokenKind::Word; ++i) {
        if (is_request_word(RequestWord::Auxiliary, tokens[i].lower)) return {ask, noun};
      }
    }
  }
  // "What shares does the model predict?": the request ends where its own
  // verb's subject begins, a few words before that verb ("how fast do cars
  // move in the congested state" ends in a noun).
  if (end > ask + 1 && tokens[end - 1].kind == TokenKind::Word && is_ask_word(tokens[end - 1].lower)) {
    for (size_t i = end - 1; i-- > ask + 1 && i + 5 >= end;) {
      if (tokens[i].kind != TokenKind::Word) break;
      if (is_request_word(RequestWord::Auxiliary, tokens[i].lower)) {
        end = i;
        break;
      }
      if (is_stop_word(tokens[i].lower) && !one_of(tokens[i].lower, {"the", "a", "an", "it", "this", "they"})) {
        break;
      }
    }
  }
  return {ask, end};
}

bool asks_in_words(const Tokens& tokens, size_t ask) {
  return ask > 0 || (ask < tokens.size() && tokens[ask].kind == TokenKind::Word && is_ask_word(tokens[ask].lower));
}

std::vector<std::pair<size_t, size_t>> request_clauses(const Tokens& tokens, const Vocabulary* field) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word || denied_at(tokens, i)) continue;
    size_t end = i + 1;
    while (end < tokens.size() && !ends_sentence(tokens[end])) ++end;
    if (!is_ask_word(tokens[i].lower)) {
      // "..., and tell me the capacity", "Draw the line through them": a
      // word of asking at the head of a clause asks, where nothing after
      // it is a value ("Maximum speed 100 km/h" states one).
      const bool head = i == 0 || ends_sentence(tokens[i - 1]) || one_of(tokens[i - 1].text, {",", ":", ";"}) ||
                        one_of(tokens[i - 1].lower, {"and", "then", "please", "so", "now"});
      if (field == nullptr || !head || !field->asking.contains(tokens[i].lower) ||
          std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.begin() + static_cast<std::ptrdiff_t>(end),
                      [](const QuestionToken& t) { return t.kind == TokenKind::Number; })) {
        continue;
      }
    }
    // "tell me the capacity": the words that name nothing before the noun
    // are not what is asked.
    size_t from = i + 1;
    while (from < end && tokens[from].kind == TokenKind::Word && is_stop_word(tokens[from].lower)) ++from;
    if (from < end) out.emplace_back(from, end);
  }
  if (!out.empty() || field == nullptr) return out;
  // "..., cruising at 30 m/s. Natural frequency of the yaw motion.": where
  // nothing asks in words, a sentence that states no value names what is
  // asked.
  for (size_t start = 0; start < tokens.size();) {
    size_t end = start;
    bool value = false;
    for (; end < tokens.size() && !ends_sentence(tokens[end]); ++end) {
      if (tokens[end].kind == TokenKind::Number) value = true;
    }
    size_t from = start;
    while (from < end && tokens[from].kind == TokenKind::Word && is_stop_word(tokens[from].lower)) ++from;
    if (!value && from < end) out.emplace_back(from, end);
    start = end + 1;
  }
  return out;
}

std::vector<std::string> asked_phrase(const Tokens& tokens, const Vocabulary* field) {
  const auto [a, e] = ask_clause(tokens, field);
  if (a < tokens.size() && tokens[a].kind == TokenKind::Word && is_ask_word(tokens[a].lower)) {
    return read_phrase(tokens, a + 1, e).head;
  }
  if (a >= tokens.size() || tokens[a].kind != TokenKind::Word || is_request_word(RequestWord::Checks, tokens[a].lower)) return {};
  return read_phrase(tokens, a, e).head;
}

std::optional<std::string> read_target(const model::Procedure& p, const Tokens& tokens, const Vocabulary* field) {
  return read_target_reading(p, tokens, field).symbol;
}

namespace {

// The asked words that may name a result (`asked`: no stop word, list
// noun or neutral word) and every asked word but the stop words (`said`:
// between results that the other words name alike, the one whose meaning
// says them is meant, "mean number waiting"), with the words after "in",
// "of" or "for" ("mean time in the system" from the mean waiting time).
struct AskedWords {
  std::vector<std::string> asked, said;
};

AskedWords read_asked_words(const Tokens& tokens, const Vocabulary* field) {
  // Words of the request or the setting ("distance needed", "radius
  // allowed") name no result.
  auto neutral = [&](const std::string& w) { return field != nullptr && field->is_neutral(w); };
  std::vector<std::string> asked, said;
  for (const std::string& h : asked_phrase(tokens, field)) {
    std::vector<std::string> forms{normalize_word(h)};
    if (h.find('-') != std::string::npos) {
      for (const std::string_view piece : hyphen_pieces(h)) forms.push_back(normalize_word(piece));
    }
    for (std::string& w : forms) {
      if (is_stop_word(w)) continue;
      said.push_back(w);
      if (is_content_word(w) && !neutral(w)) asked.push_back(std::move(w));
    }
  }
  {
    const auto [a, e] = ask_clause(tokens, field);
    const size_t skip = a < tokens.size() && tokens[a].kind == TokenKind::Word && is_ask_word(tokens[a].lower) ? 1 : 0;
    if (!said.empty()) {
      for (const std::string& q : read_phrase(tokens, a + skip, e).qualifier) {
        std::string w = normalize_word(q);
        if (!is_stop_word(w)) said.push_back(std::move(w));
      }
    }
  }
  return {std::move(asked), std::move(said)};
}

// The asked word that names the result: the only one, else the last of two
// characters or more.
std::optional<std::string> asked_key(const std::vector<std::string>& asked) {
  if (asked.size() == 1) return asked[0];
  for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
    if (char_count(*it) >= 2) return *it;
  }
  return std::nullopt;
}

// Each result's words (its meaning, its symbol and its pieces, the field's
// words for it), and the results the key word `k` names by the head of
// their meaning, a symbol piece or a field's word; every result when it
// names none.
struct OutputNames {
  std::vector<WordSet> words;
  std::vector<bool> named;
};

OutputNames output_names(const model::Procedure& p, const CapabilityWords* vocabulary, const std::string& k) {
  OutputNames out;
  std::vector<WordSet>& output_words = out.words;
  std::vector<bool>& names = out.named;
  for (const model::OutputSpec& o : p.outputs) {
    WordSet words;
    for (std::string& w : text_words(o.meaning)) words.insert(std::move(w));
    const std::string lower = lower_symbol(o.symbol);
    const std::vector<std::string> pieces = symbol_pieces(lower);
    words.insert(pieces.begin(), pieces.end());
    words.insert(normalize_word(lower));
    const WordSet* said = field_words(vocabulary, static_cast<size_t>(&o - p.outputs.data()));
    if (said != nullptr) words.insert(said->begin(), said->end());
    output_words.push_back(std::move(words));
    const Tokens meaning = tokenize(o.meaning);
    const std::vector<std::string> head = read_phrase(meaning, 0, meaning.size()).head;
    names.push_back((!head.empty() && normalize_word(head.back()) == k) ||
                    std::find(pieces.begin(), pieces.end(), k) != pieces.end() ||
                    (said != nullptr && said->contains(k)));
  }
  if (std::none_of(names.begin(), names.end(), [](bool b) { return b; })) names.assign(names.size(), true);

  return out;
}

// The results the key names, each with the count of asked words that name
// it; of a tie, only the results the other asked words name best stay in
// the running.
std::string_view without_unit(std::string_view meaning);

std::vector<std::pair<size_t, size_t>> scored_outputs(const model::Procedure& p, const CapabilityWords* vocabulary,
                                                      const Tokens& tokens, const OutputNames& names,
                                                      const AskedWords& words, const std::string& k) {
  const std::vector<std::string>& asked = words.asked;
  const std::vector<std::string>& said = words.said;
  const std::vector<WordSet>& output_words = names.words;
  std::vector<std::pair<size_t, size_t>> scores;  // (output, score)
  for (size_t o = 0; o < p.outputs.size(); ++o) {
    if (!names.named[o] || !output_words[o].contains(k)) continue;
    size_t n = 0;
    for (const std::string& w : asked) n += output_words[o].contains(w);
    scores.emplace_back(o, n);
  }
  if (scores.size() > 1) {
    size_t top = 0;
    for (const auto& sc : scores) top = std::max(top, sc.second);
    // "The waiting time of each truck": a word of each one asks for the
    // result given for each one, not the mean or the largest of them.
    const auto [from, to] = ask_clause(tokens);
    auto of_each = [](const std::vector<std::string>& words) {
      return std::any_of(words.begin(), words.end(), [](const std::string& w) { return one_of(w, {"each", "every"}); });
    };
    std::vector<std::string> clause;
    for (size_t i = from; i < to && i < tokens.size(); ++i) clause.push_back(tokens[i].lower);
    if (of_each(clause)) {
      std::vector<bool> each(scores.size(), false);
      for (size_t i = 0; i < scores.size(); ++i) {
        each[i] = scores[i].second == top && of_each(phrase_words(without_unit(p.outputs[scores[i].first].meaning)));
      }
      if (std::any_of(each.begin(), each.end(), [](bool b) { return b; })) {
        for (size_t i = 0; i < scores.size(); ++i) {
          if (scores[i].second == top && !each[i]) scores[i].second = 0;
        }
      }
    }
    // The result whose own phrase the asking clause writes, words in a
    // row, goes before the others ("average wait" of a mean wait, "wait in
    // the queue" of a mean waiting time beside the number waiting).
    if (vocabulary != nullptr) {
      const auto [a, e] = ask_clause(tokens);
      std::vector<std::string> run;
      for (size_t i = a; i < e && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        for (std::string& w : text_words(without_apostrophes(tokens[i].lower))) run.push_back(std::move(w));
      }
      std::vector<size_t> phrased(scores.size(), 0);
      size_t longest = 0, with_longest = 0;
      for (size_t i = 0; i < scores.size(); ++i) {
        if (scores[i].second != top || scores[i].first >= vocabulary->outputs.size()) continue;
        for (const std::vector<std::string>& ph : vocabulary->outputs[scores[i].first].phrases) {
          if (std::search(run.begin(), run.end(), ph.begin(), ph.end()) != run.end()) {
            phrased[i] = std::max(phrased[i], ph.size());
          }
        }
        if (phrased[i] > longest) {
          longest = phrased[i];
          with_longest = 0;
        }
        with_longest += phrased[i] == longest && longest > 0;
      }
      if (with_longest == 1) {
        for (size_t i = 0; i < scores.size(); ++i) {
          if (scores[i].second == top && phrased[i] < longest) scores[i].second = 0;
        }
      }
    }
    std::vector<size_t> with_said(scores.size(), 0);
    size_t most = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
      if (scores[i].second != top) continue;
      const std::vector<std::string> meaning = text_words(p.outputs[scores[i].first].meaning);
      for (const std::string& w : said) with_said[i] += std::find(meaning.begin(), meaning.end(), w) != meaning.end();
      most = std::max(most, with_said[i]);
    }
    // Only the results the other asked words name best stay in the running.
    for (size_t i = 0; i < scores.size(); ++i) {
      if (scores[i].second == top && with_said[i] < most) scores[i].second = 0;
    }
  }
  return scores;
}

// The question names the capability: by its name, or by one of the
// keywords it is also known by ("clothoid coordinates").
TargetReading target_by_name(const model::Procedure& p, const CapabilityWords* vocabulary,
                             const std::vector<std::string>& asked, const std::string& k) {
  // A name names the capability when the asked words end in its head
  // word, or when every one of two or more asked words is one of its
  // words ("fit Greenshields" of "Fit the Greenshields model").
  auto names_it = [&](std::string_view text) {
    const Tokens name = tokenize(text);
    const std::vector<std::string> head = read_phrase(name, 0, name.size()).head;
    if (!head.empty() && normalize_word(head.back()) == k) return true;
    const std::vector<std::string> words = text_words(text);
    return asked.size() >= 2 && std::all_of(asked.begin(), asked.end(), [&](const std::string& w) {
      return std::find(words.begin(), words.end(), w) != words.end();
    });
  };
  const std::vector<std::string>* called = vocabulary != nullptr ? &vocabulary->name_texts : nullptr;
  if (p.outputs.empty() || (!names_it(p.name) && std::none_of(p.keywords.begin(), p.keywords.end(), names_it) &&
                            (called == nullptr || std::none_of(called->begin(), called->end(), names_it)))) {
    return {};
  }
  if (p.find_output(p.primary)) return {p.primary, true};
  if (p.outputs.size() == 1) return {p.outputs[0].symbol, true};
  return {};
}

// Results that the asked words name alike are told apart by the words
// the field gives only one of them in the rest of the asking clause
// ("what share of headways are under 2 s" asks for the share below).
std::optional<size_t> told_by_field(const Tokens& tokens, const Vocabulary* field, const CapabilityWords* vocabulary,
                                    const std::vector<std::pair<size_t, size_t>>& scores, size_t best,
                                    const std::vector<WordSet>& output_words, const std::string& k) {
  auto neutral = [&](const std::string& w) { return field != nullptr && field->is_neutral(w); };
  const auto [a, e] = ask_clause(tokens, field);
  std::optional<size_t> only;
  bool several = false;
  for (const auto& [o, n] : scores) {
    if (n != best) continue;
    const WordSet* own = field_words(vocabulary, o);
    const WordSet* sides = side_words(vocabulary, o);
    if (own == nullptr) continue;
    bool named = false;
    for (size_t i = a; i < e && i < tokens.size() && !named; ++i) {
      if (tokens[i].kind != TokenKind::Word) continue;
      const std::string w = normalize_word(without_apostrophes(tokens[i].lower));
      if (neutral(w) || k == w) continue;
      if (!own->contains(w) && !sides->contains(w)) continue;
      // A word that names every tied result tells none of them apart.
      bool shared = false;
      for (const auto& [o2, n2] : scores) {
        if (n2 != best || o2 == o) continue;
        const WordSet* other = side_words(vocabulary, o2);
        shared = shared || (other != nullptr && other->contains(w)) || output_words[o2].contains(w);
      }
      named = !shared;
    }
    if (!named) continue;
    several = several || only.has_value();
    only = o;
  }
  if (only && !several) return only;
  return std::nullopt;
}

// Two results are one result given in two units when the words of one
// meaning, its units left out, begin the other's: "power (kW)" and "power to
// overcome the resistance (W)", "duration of the queue (min)" and
// "duration of the queue from the start of the reduction (s)".
bool one_result(std::string_view a, std::string_view b) {
  auto words = [](std::string_view meaning) {
    if (const size_t unit = meaning.find(" ("); unit != std::string_view::npos) meaning = meaning.substr(0, unit);
    return phrase_words(meaning);
  };
  const std::vector<std::string> x = words(a), y = words(b);
  if (x.empty() || y.empty()) return false;
  const size_t n = std::min(x.size(), y.size());
  return std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin());
}

// A meaning without the unit written after it ("braking distance (m)").
std::string_view without_unit(std::string_view meaning) {
  if (meaning.ends_with(")") && meaning.rfind(" (") != std::string_view::npos) {
    meaning = meaning.substr(0, meaning.rfind(" ("));
  }
  return meaning;
}

// A clause's words in a row, each with the token it comes from, so that
// phrases of every kind are placed alike.
struct WordRun {
  std::vector<std::string> words;
  std::vector<size_t> at;
  void add(std::string w, size_t i) {
    words.push_back(std::move(w));
    at.push_back(i);
  }
};

// The asking clause's words three ways: its content words, its words as
// written, and its content words without the second of two words parted by
// a slash ("outer/inner wheel loads": they share the noun after them, and
// the first of them is asked first), empty where that changes nothing.
struct ClauseRuns {
  WordRun content, written, first_of;
};

ClauseRuns clause_runs(const Tokens& tokens, size_t a, size_t e) {
  ClauseRuns out;
  for (size_t i = a; i < e && i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    for (std::string& w : text_words(without_apostrophes(tokens[i].lower))) out.content.add(std::move(w), i);
    for (const std::string_view piece : hyphen_pieces(tokens[i].lower)) out.written.add(without_apostrophes(piece), i);
    const bool second = i >= 2 && tokens[i - 1].text == "/" && !tokens[i - 1].spaced && !tokens[i].spaced &&
                        tokens[i - 2].kind == TokenKind::Word && i + 1 < e && tokens[i + 1].kind == TokenKind::Word;
    if (second) continue;
    for (std::string& w : text_words(without_apostrophes(tokens[i].lower))) out.first_of.add(std::move(w), i);
  }
  if (out.first_of.words == out.content.words) out.first_of = {};
  return out;
}

// A phrase with a value after it ("for a design speed of 70 km/h") states
// that value; it asks for nothing. "at least 3", "no more than 2", "a gap
// below 4 s" bound the value the result is of.
bool states_value(const Tokens& tokens, size_t last) {
  if (is_request_word(RequestWord::Bound, tokens[last].lower)) return false;
  for (size_t i = last + 1; i < tokens.size() && i < last + 4; ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) return true;
    const bool between =
        t.kind == TokenKind::Symbol ? one_of(t.text, {"=", ":"}) : one_of(t.lower, {"of", "is", "was"});
    if (!between) return false;
  }
  return false;
}

// The single words and symbols that name one result each: `single` maps
// each to its result (to the count of results where two share it), and
// `spellings` holds each result's symbols as written.
struct ResultNames {
  std::unordered_map<std::string, size_t> single;
  std::vector<std::vector<std::string>> spellings;
  size_t shared = 0;
  void name(const std::string& w, size_t o) {
    const auto [it, fresh] = single.emplace(w, o);
    if (!fresh && it->second != o) it->second = shared;
  }
};

// A result's own symbol that is no word ("vf", "kj", "r2", "Lq"), as a
// superscript power too ("R²"); a letter with a numbered subscript is
// written without its underscore ("k2" of k_2). Nothing for a symbol that
// reads as a word.
std::vector<std::string> own_symbol_spellings(std::string symbol) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (const size_t bar = symbol.find('_'); bar != std::string::npos && bar > 0 && bar + 1 < symbol.size() &&
                                           symbol.find('_', bar + 1) == std::string::npos &&
                                           std::all_of(symbol.begin() + static_cast<std::ptrdiff_t>(bar) + 1,
                                                       symbol.end(), digit)) {
    symbol.erase(bar, 1);
  }
  // A symbol with a subscript of letters is written as it is ("q_max",
  // "x_c", "F_roll").
  if (const size_t bar = symbol.find('_'); bar != std::string::npos) {
    if (bar == 0 || bar + 1 == symbol.size()) return {};
    return {py::to_lower(symbol)};
  }
  const bool digits = std::any_of(symbol.begin(), symbol.end(), digit);
  const bool upper = std::any_of(symbol.begin(), symbol.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool vowel = symbol.find_first_of("aeiouyAEIOUY") != std::string::npos;
  if (symbol.size() < 2 || symbol.size() > 3 || !(digits || upper || !vowel)) return {};
  const std::string lower = py::to_lower(symbol);
  if (is_stop_word(lower)) return {};
  // The letter and its subscript, parted as a note types them: "L_q",
  // "P_0", "v_f".
  std::vector<std::string> out{lower, lower.substr(0, 1) + "_" + lower.substr(1)};
  if (lower.back() == '2') out.push_back(lower.substr(0, lower.size() - 1) + "\u00b2");
  if (lower.back() == '3') out.push_back(lower.substr(0, lower.size() - 1) + "\u00b3");
  return out;
}

ResultNames result_names(const model::Procedure& p, const CapabilityWords& vocabulary, const Vocabulary* field) {
  ResultNames out;
  out.shared = p.outputs.size();
  out.spellings.resize(p.outputs.size());
  // A single word names a result only when it is the word of no other
  // result of the capability ("utilisation", not "waiting" of a count and of
  // a time): so the first of two results asked ("utilisation and average
  // queue") heads the answer even when it is said in one word. A word of
  // the capability's names names the capability ("Greenshields fit"), none
  // of its results.
  const std::vector<std::string> named = text_words(p.name);
  for (size_t o = 0; o < p.outputs.size() && o < vocabulary.outputs.size(); ++o) {
    for (const std::string& ph : vocabulary.outputs[o].asked) {
      const std::vector<std::string> w = text_words(ph);
      if (w.size() != 1 || w[0].size() < 4 || (field != nullptr && field->is_neutral(w[0]))) continue;
      if (vocabulary.names.contains(w[0]) || std::find(named.begin(), named.end(), w[0]) != named.end()) continue;
      out.name(w[0], o);
    }
  }
  for (size_t o = 0; o < p.outputs.size(); ++o) {
    out.spellings[o] = own_symbol_spellings(p.outputs[o].symbol);
    for (const std::string& w : out.spellings[o]) out.name(w, o);
  }
  // The symbols the field writes a result by ("rho" of a utilisation,
  // "r_min", "wn") name it as written too, unless a result's own symbol or
  // an input of the capability is written so, or it is a unit ("km").
  WordSet taken;
  for (const auto& [w, o] : out.single) taken.insert(w);
  for (size_t i = 0; i < p.inputs.size(); ++i) {
    taken.insert(py::to_lower(p.inputs[i].symbol));
    if (i < vocabulary.inputs.size()) taken.insert(vocabulary.inputs[i].symbols.begin(), vocabulary.inputs[i].symbols.end());
  }
  for (size_t o = 0; o < p.outputs.size() && o < vocabulary.outputs.size(); ++o) {
    for (const std::string& w : vocabulary.outputs[o].symbols) {
      if (char_count(w) < 2 || is_stop_word(w) || taken.contains(w) || units::read_written(w).ok()) continue;
      out.spellings[o].push_back(w);
      out.name(w, o);
    }
  }
  return out;
}

// The result whose phrase stands first in the clause, the longest of those
// that start together; tied where two results' phrases stand at one place.
class EarliestPhrase {
 public:
  EarliestPhrase(const model::Procedure& p, const Tokens& tokens, const ResultNames& names)
      : p_(p), tokens_(tokens), names_(names), start_(tokens.size()) {}

  void consider(size_t o, const std::vector<std::string>& ph, const WordRun& run) {
    if (ph.empty()) return;
    if (ph.size() == 1) {
      const auto it = names_.single.find(ph[0]);
      if (it == names_.single.end() || it->second != o) return;
    }
    const std::vector<std::string>& words = run.words;
    auto it = std::search(words.begin(), words.end(), ph.begin(), ph.end());
    while (it != words.end() && states_value(tokens_, run.at[static_cast<size_t>(it - words.begin()) + ph.size() - 1])) {
      it = std::search(it + 1, words.end(), ph.begin(), ph.end());
    }
    if (it == words.end()) return;
    const size_t k = static_cast<size_t>(it - words.begin());
    const size_t s = run.at[k], n = run.at[k + ph.size() - 1] - s + 1;
    // Of two phrases that share words the one that ends later holds the
    // head noun: "the average queue wait" asks for a wait, not a queue.
    const bool overlap = found_ && s < start_ + span_ && start_ < s + n;
    if (overlap ? s + n < start_ + span_ || (s + n == start_ + span_ && n < span_) : s > start_) return;
    if (s == start_ && n == span_ && found_) {
      if (*found_ == o) return;
      // One result in two units is that result, the first of them.
      tied_ = tied_ || !one_result(p_.outputs[*found_].meaning, p_.outputs[o].meaning);
      if (p_.outputs[o].symbol == p_.primary) found_ = o;
      return;
    }
    start_ = s;
    span_ = n;
    found_ = o;
    tied_ = false;
  }

  std::optional<size_t> found() const { return tied_ ? std::nullopt : found_; }

 private:
  const model::Procedure& p_;
  const Tokens& tokens_;
  const ResultNames& names_;
  size_t start_, span_ = 0;
  std::optional<size_t> found_;
  bool tied_ = false;
};

// The letters that stand alone as items asked ("Expected: y at 40 m", "x
// and y"): after the asking word, a colon, a comma or "and", and before the
// clause's end, another item, brackets or a word that opens a value's
// phrase.
WordRun letters_alone(const Tokens& tokens, size_t a, size_t e) {
  WordRun alone;
  for (size_t i = a; i < e && i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind != TokenKind::Word) continue;
    // "d_brake", "t_clear": a letter with a word written as its subscript
    // is that letter.
    const size_t bar = t.lower.find('_');
    const bool worded = bar == 1 && t.lower.size() >= 5 &&
                        std::all_of(t.lower.begin() + 2, t.lower.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    const std::string letter = worded ? t.lower.substr(0, 1) : t.lower;
    if (char_count(letter) != 1 || is_stop_word(letter)) continue;
    const QuestionToken* before = i > a ? &tokens[i - 1] : nullptr;
    const bool copula = before != nullptr && one_of(before->lower, {"is", "are"}) && i >= a + 2 &&
                        tokens[i - 2].kind == TokenKind::Word && is_ask_word(tokens[i - 2].lower);
    const bool opens = before == nullptr || one_of(before->text, {":", ",", "+", "&"}) || before->lower == "and" ||
                       before->text == "(" || (before->kind == TokenKind::Word && is_ask_word(before->lower)) || copula;
    const QuestionToken* after = i + 1 < e && i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
    const bool closes = after == nullptr || one_of(after->text, {",", "(", ")", "+", "&"}) || after->lower == "and" ||
                        (after->kind == TokenKind::Word && is_rule_word(RuleWords::ValueOpeners, after->lower));
    if (opens && closes) alone.add(letter, i);
  }
  return alone;
}

// The result whose own phrase the asking clause writes first, its words in
// a row: "how long is the queue" asks for the queue before any word of it
// names a time, "the braking part of the stopping sight distance" for the
// braking distance. Of phrases that start together the longest counts; a
// result given in several units is the first of them. None when two
// results' phrases stand at the same place.
std::optional<size_t> first_phrased(const model::Procedure& p, const CapabilityWords* vocabulary,
                                    const Tokens& tokens, const Vocabulary* field) {
  if (vocabulary == nullptr || p.outputs.size() < 2) return std::nullopt;
  const auto [a, e] = ask_clause(tokens, field);
  const ClauseRuns runs = clause_runs(tokens, a, e);
  ResultNames names = result_names(p, *vocabulary, field);
  EarliestPhrase first(p, tokens, names);
  for (size_t o = 0; o < p.outputs.size() && o < vocabulary->outputs.size(); ++o) {
    const std::vector<std::string> meaning = text_words(without_unit(p.outputs[o].meaning));
    first.consider(o, meaning, runs.content);
    if (!runs.first_of.words.empty()) first.consider(o, meaning, runs.first_of);
    for (const std::string& w : names.spellings[o]) first.consider(o, {w}, runs.written);
    // Read now, as the question's words are, with the forms in use.
    for (const std::string& ph : vocabulary->outputs[o].asked) {
      // A phrase that opens or ends in a short word ("no more than", "when
      // is the queue at its longest") is read only as written.
      const std::vector<std::string> written_words = phrase_words(ph);
      if (!written_words.empty() && !is_stop_word(written_words.front()) && !is_stop_word(written_words.back())) {
        const std::vector<std::string> content = text_words(ph);
        first.consider(o, content, runs.content);
        if (!runs.first_of.words.empty()) first.consider(o, content, runs.first_of);
      }
      first.consider(o, written_words, runs.written);
    }
  }
  // A result's own symbol of one letter names it where it stands alone as
  // an item asked. A letter some input is written as, or two results are,
  // names none.
  const WordRun alone = letters_alone(tokens, a, e);
  if (!alone.words.empty()) {
    std::unordered_map<std::string, size_t> letters;
    for (size_t o = 0; o < p.outputs.size(); ++o) {
      if (char_count(p.outputs[o].symbol) != 1) continue;
      const auto [it, fresh] = letters.emplace(py::to_lower(p.outputs[o].symbol), o);
      if (!fresh) it->second = p.outputs.size();
    }
    for (const model::InputSpec& in : p.inputs) letters.erase(py::to_lower(in.symbol));
    for (const auto& [letter, o] : letters) {
      if (o == p.outputs.size() || names.single.contains(letter)) continue;
      names.single.emplace(letter, o);
      first.consider(o, {letter}, alone);
    }
  }
  return first.found();
}

// The target of a question that asks for one result.
TargetReading read_one_target(const model::Procedure& p, const Tokens& tokens, const Vocabulary* field) {
  const CapabilityWords* vocabulary = field != nullptr ? field->of(p.key) : nullptr;
  const AskedWords words = read_asked_words(tokens, field);
  const std::optional<std::string> key = asked_key(words.asked);
  if (const std::optional<size_t> o = first_phrased(p, vocabulary, tokens, field)) {
    return {p.outputs[*o].symbol, false, true};
  }
  if (!key) return {clause_target(p, tokens, field)};
  const std::string& k = *key;
  const OutputNames names = output_names(p, vocabulary, k);
  const std::vector<std::pair<size_t, size_t>> scores = scored_outputs(p, vocabulary, tokens, names, words, k);
  if (scores.empty()) return target_by_name(p, vocabulary, words.asked, k);
  size_t best = 0;
  for (const auto& s : scores) best = std::max(best, s.second);
  // A tie that holds the primary result is the primary result; a tie of
  // one result given in several units ("speed (m/s)", "speed (km/h)") is
  // that result, the first of them: one result asked for.
  std::optional<std::string> found;
  std::optional<std::string_view> one;
  size_t tied = 0;
  bool alike = true;
  for (const auto& [o, n] : scores) {
    if (n != best) continue;
    ++tied;
    if (!found || p.outputs[o].symbol == p.primary) found = p.outputs[o].symbol;
    if (!one) one = without_unit(p.outputs[o].meaning);
    alike = alike && (*one == without_unit(p.outputs[o].meaning) || one_result(*one, p.outputs[o].meaning));
  }
  if (tied > 1 && vocabulary != nullptr) {
    if (const std::optional<size_t> only = told_by_field(tokens, field, vocabulary, scores, best, names.words, k)) {
      return {p.outputs[*only].symbol};
    }
  }
  // "The two speeds", "what are the densities": a plural names every
  // result it names alike, and the first of them heads.
  if (tied > 1 && found != p.primary && !alike) {
    const std::vector<std::string> head = asked_phrase(tokens, field);
    if (!head.empty() && is_plural(head.back()) && normalize_word(head.back()) == k) {
      for (const auto& [o, n] : scores) {
        if (n == best) return {p.outputs[o].symbol};
      }
    }
  }
  // "What is the delay?" of a total delay per cycle and an average delay
  // per vehicle: the asked word is the noun every tied result is, so it
  // asks for one of them, never for the primary result of another noun
  // (the largest queue) that a capability named after the word would give.
  // The writer says which.
  if (tied > 1 && found != p.primary && !alike) {
    TargetReading which;
    bool all_of_noun = true;
    for (const auto& [o, n] : scores) {
      if (n != best) continue;
      const Tokens meaning = tokenize(p.outputs[o].meaning);
      const std::vector<std::string> head = read_phrase(meaning, 0, meaning.size()).head;
      all_of_noun = all_of_noun && !head.empty() && normalize_word(head.back()) == k;
      which.alike.push_back(o);
    }
    if (all_of_noun) {
      which.tied = true;
      return which;
    }
  }
  // Results that the field's words name alike ("cornering" of a lateral
  // acceleration and of a turn radius) leave the capability's name to say.
  if (tied > 1 && found != p.primary && !alike) {
    return vocabulary != nullptr ? target_by_name(p, vocabulary, words.asked, k) : TargetReading{};
  }
  TargetReading out{found};
  out.tied = tied > 1 && !alike;
  return out;
}

// A word or sign that joins two requests ("the time and the distance",
// "what distance, and how long", "wait + time in system"); one after a
// value joins values ("between 2 and 4").
bool joins_requests(const Tokens& tokens, size_t i) {
  const QuestionToken& t = tokens[i];
  const bool joins = t.kind == TokenKind::Word ? one_of(t.lower, {"and", "plus"}) : one_of(t.text, {",", "&", "+"});
  return joins && i > 0 && tokens[i - 1].kind != TokenKind::Number && tokens[i - 1].kind != TokenKind::Group;
}

// Of several results asked together, the first asked heads the answer:
// "the time and the distance to stop", "what distance does it need, and
// how long?", "space-mean and time-mean speeds?". The first request, on its
// own as a question ("What is the time?"), or nothing when the question
// asks for one thing. The requests begin at the first asking word of the
// sentence when a later request is joined to it ("..., and how long").
struct FirstRequest {
  Tokens tokens;
  size_t cut = 0;  // where the next request joins, in the question's tokens
  // The question opens with the requests, as a heading, with no asking
  // word ("Time-mean and space-mean speed for these spot speeds").
  bool heading = false;
  // The words that qualify the last request and may qualify every one
  // ("density and speed on the congested branch").
  Tokens tail;
};
std::optional<FirstRequest> first_request(const Tokens& tokens, const Vocabulary* field) {
  const std::pair<size_t, size_t> clause = ask_clause(tokens, field);
  size_t a = clause.first;
  const size_t e = clause.second;
  if (a >= e || e > tokens.size()) return std::nullopt;
  size_t from = a;
  // "..., and how long?", "... and for how long?"
  const bool joined = (a > 0 && joins_requests(tokens, a - 1)) ||
                      (a > 1 && tokens[a - 1].kind == TokenKind::Word && is_stop_word(tokens[a - 1].lower) &&
                       joins_requests(tokens, a - 2));
  for (size_t i = a; joined && i-- > 0 && !ends_sentence(tokens[i]);) {
    if (opens_request(tokens, i)) from = i;
  }
  // "Time, distance and final speed?": a list asked without an asking word
  // begins at its first item, words alone after the sentence's start.
  const bool listed = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(a),
                                  tokens.begin() + static_cast<std::ptrdiff_t>(e), [](const QuestionToken& t) {
                                    return t.lower == "and" || one_of(t.text, {"&", "+"});
                                  });
  while (listed && from == a && from > 1 && tokens[from - 1].text == "," && !is_ask_word(tokens[a].lower)) {
    size_t p = from - 1;
    while (p > 0 && tokens[p - 1].kind == TokenKind::Word && from - p <= 4) --p;
    if (p == from - 1 || (p > 0 && !ends_sentence(tokens[p - 1]) && tokens[p - 1].text != ":" && !is_dash(tokens, p - 1))) {
      break;
    }
    from = a = p;
  }
  // "...: minimum headway, and how many trains an hour?": without an
  // asking word, the words after a colon or a dash ask first.
  for (size_t i = a; joined && from == a && i-- > 0;) {
    const QuestionToken& t = tokens[i];
    if (t.kind == TokenKind::Number || t.kind == TokenKind::Group || ends_sentence(t)) break;
    if ((t.kind == TokenKind::Symbol && t.text == ":") || is_dash(tokens, i)) {
      if (i + 1 < a && tokens[i + 1].kind == TokenKind::Word && !joins_requests(tokens, i + 1)) from = i + 1;
      break;
    }
  }
  // A comma joins requests in a list that an "and" or another request goes
  // on to ("utilisation, mean wait and queue length"); alone it sets words
  // apart ("how many vehicles, on average, are waiting").
  // Items of a few words each, every one opening with a word of its own
  // and stating no value, list requests without an "and" too ("rho, Lq,
  // Wq", "mean, T95, buffer index, PTI").
  auto short_items_follow = [&](size_t comma) {
    size_t items = 0, words = 0;
    for (size_t i = comma + 1; i <= e; ++i) {
      if (i == e || tokens[i].text == ",") {
        if (words == 0 || words > 3) return false;
        ++items;
        words = 0;
        continue;
      }
      const QuestionToken& t = tokens[i];
      if (t.kind == TokenKind::Number || (t.kind == TokenKind::Symbol && one_of(t.text, {"=", ":"}))) return false;
      if (t.kind != TokenKind::Word) continue;
      if (words == 0 && is_stop_word(normalize_word(t.lower))) return false;
      ++words;
    }
    return items >= 2;
  };
  auto list_goes_on = [&](size_t comma) {
    for (size_t i = comma + 1; i < e; ++i) {
      if ((tokens[i].text != "," && joins_requests(tokens, i)) ||
          (tokens[i].kind == TokenKind::Word && is_ask_word(tokens[i].lower))) {
        return true;
      }
    }
    return short_items_follow(comma);
  };
  size_t cut = e;
  for (size_t i = from + 1; i < e; ++i) {
    if (joins_requests(tokens, i) && (tokens[i].text != "," || list_goes_on(i))) {
      cut = i;
      break;
    }
  }
  if (cut == e) return std::nullopt;
  // Without an asking word, words before values ("a car at 80 km/h and
  // ...") state data rather than ask.
  if (tokens[from].kind != TokenKind::Word || !is_ask_word(tokens[from].lower)) {
    for (size_t i = from; i < cut; ++i) {
      if (tokens[i].kind == TokenKind::Number || tokens[i].kind == TokenKind::Group) return std::nullopt;
    }
  }
  FirstRequest out{Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(cut)),
                   cut, from == 0 && !is_ask_word(tokens[0].lower), {}};
  out.tokens.push_back({"?", "?", std::nan(""), false, TokenKind::Symbol});
  // The last request's words from a word of place on ("on the congested
  // branch", "at capacity", "to stop").
  size_t last = cut;
  for (size_t i = cut + 1; i < e; ++i) {
    if (joins_requests(tokens, i)) last = i;
  }
  bool named = false;
  for (size_t i = last + 1; i < e; ++i) {
    const std::string& w = tokens[i].lower;
    const bool place = one_of(w, {"on", "in", "at", "for", "with", "to", "under", "during", "from"});
    if (named && place && tokens[i].kind == TokenKind::Word) {
      out.tail.assign(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(e));
      break;
    }
    named = named || (tokens[i].kind == TokenKind::Word && is_content_word(normalize_word(w)));
  }
  return out;
}

bool joins_qualifiers(const QuestionToken& t) {
  return one_of(t.lower, {"and", "then", "or"}) || one_of(t.text, {",", "/"});
}

// "The speeds, congested and uncongested", "the two densities, congested
// then uncongested": the qualifiers listed after a plural noun ask for its
// results in their order, and the first heads.
std::optional<TargetReading> first_listed_qualifier(const model::Procedure& p, const Tokens& tokens,
                                                    const Vocabulary* field) {
  const auto [a, e] = ask_clause(tokens, field);
  for (size_t i = a; i + 3 < e && i + 3 < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word || !is_plural(tokens[i].lower)) continue;
    const QuestionToken& mark = tokens[i + 1];
    if (mark.kind != TokenKind::Symbol || (!one_of(mark.text, {",", ":"}) && !is_dash(tokens, i + 1))) continue;
    size_t end = i + 2;
    while (end < e && tokens[end].kind == TokenKind::Word && !joins_qualifiers(tokens[end]) &&
           !is_stop_word(normalize_word(tokens[end].lower))) {
      ++end;
    }
    // One or two words, and another item after them.
    if (end == i + 2 || end > i + 4 || end >= e || !joins_qualifiers(tokens[end])) continue;
    Tokens with(tokens.begin() + static_cast<std::ptrdiff_t>(a), tokens.begin() + static_cast<std::ptrdiff_t>(i));
    with.insert(with.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2),
                tokens.begin() + static_cast<std::ptrdiff_t>(end));
    with.push_back(tokens[i]);
    with.push_back({"?", "?", std::nan(""), false, TokenKind::Symbol});
    TargetReading r = read_one_target(p, with, field);
    if (r.symbol && !r.tied) return r;
  }
  return std::nullopt;
}

// Of results one noun names alike ("delay": the total per cycle, the
// average per vehicle), the one the words settle: the only one whose own
// qualifier the question says anywhere ("if the stream is congested, what
// is its speed"), else the only one whose qualifiers say nothing of a kind
// of their own ("average ... per vehicle" beside "per cycle"), the one the
// noun said alone means. None when the words settle none.
std::optional<size_t> settled_among(const model::Procedure& p, const Tokens& tokens, const Vocabulary* field,
                                    const std::vector<size_t>& alike) {
  std::vector<WordSet> words;
  for (const size_t o : alike) {
    WordSet w;
    for (std::string& x : text_words(without_unit(p.outputs[o].meaning))) {
      if (!is_stop_word(x)) w.insert(std::move(x));
    }
    words.push_back(std::move(w));
  }
  // A word that labels a value ("cycle 100 s", "cost = 2", "a 90 s cycle")
  // names the value, not the result.
  std::vector<bool> after_value(tokens.size() + 1, false);
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Number) continue;
    const std::optional<StatedUnit> u = read_unit_after(tokens, k);
    after_value[k + 1 + (u ? u->tokens : 0)] = true;
  }
  WordSet said;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word || after_value[i]) continue;
    size_t next = i + 1;
    while (next < tokens.size() &&
           (one_of(tokens[next].text, {"=", ":"}) || one_of(tokens[next].lower, {"of", "is", "at"}))) {
      ++next;
    }
    if (next < tokens.size() && (tokens[next].kind == TokenKind::Number || tokens[next].kind == TokenKind::Group)) continue;
    said.insert(normalize_word(without_apostrophes(tokens[i].lower)));
  }
  const auto neutral = [&](const std::string& w) { return field != nullptr && field->is_neutral(w); };
  std::optional<size_t> by_word, plain;
  size_t with_word = 0, plain_count = 0;
  for (size_t i = 0; i < alike.size(); ++i) {
    bool says = false, only_neutral = true;
    for (const std::string& w : words[i]) {
      const bool own = std::none_of(words.begin(), words.end(), [&](const WordSet& x) { return &x != &words[i] && x.contains(w); });
      if (!own) continue;
      says = says || said.contains(w);
      only_neutral = only_neutral && neutral(w);
    }
    if (says) {
      by_word = alike[i];
      ++with_word;
    }
    if (only_neutral) {
      plain = alike[i];
      ++plain_count;
    }
  }
  if (with_word == 1) return by_word;
  if (with_word == 0 && plain_count == 1) return plain;
  return std::nullopt;
}

// The result the asking words name, before the words of the whole
// question settle a tie.
TargetReading asked_target(const model::Procedure& p, const Tokens& tokens, const Vocabulary* field) {
  TargetReading whole = read_one_target(p, tokens, field);
  if (p.outputs.size() < 2) return whole;
  if (std::optional<TargetReading> listed = first_listed_qualifier(p, tokens, field)) return std::move(*listed);
  const std::optional<FirstRequest> first = first_request(tokens, field);
  if (!first) return whole;
  TargetReading own = read_one_target(p, first->tokens, field);
  // A heading that names the capability ("trip generation model with
  // population and employment, ...") asks for no one result by it.
  if (first->heading && own.by_name) return whole;
  // "Direct and cross elasticities", "uncongested and congested speeds": a
  // word that only qualifies the plural noun the requests end in asks for
  // that noun; a word that names no result alone ("space-mean") asks for
  // the noun the requests end in.
  size_t words = 0;
  for (const QuestionToken& t : first->tokens) {
    if (t.kind == TokenKind::Word && !is_ask_word(t.lower) && !is_stop_word(normalize_word(t.lower))) ++words;
  }
  const size_t e = ask_clause(tokens, field).second;
  if (words == 1 && e > 0 && e <= tokens.size() && tokens[e - 1].kind == TokenKind::Word) {
    // The next request goes straight on to its own qualifier and the noun
    // ("and cross elasticities"), not to a phrase of its own ("and the
    // waiting times").
    size_t next_words = 0;
    for (size_t i = first->cut + 1; i < e; ++i) {
      if (tokens[i].kind == TokenKind::Word && !is_stop_word(normalize_word(tokens[i].lower))) ++next_words;
    }
    const bool straight = first->cut + 1 < e && tokens[first->cut + 1].kind == TokenKind::Word &&
                          !is_stop_word(normalize_word(tokens[first->cut + 1].lower));
    const bool plural = is_plural(tokens[e - 1].lower);
    const bool shared = straight && (next_words == 2 || (plural && next_words > 2));
    if (shared && (!own.symbol || own.tied || plural)) {
      Tokens with_noun(first->tokens.begin(), first->tokens.end() - 1);
      with_noun.push_back(tokens[e - 1]);
      with_noun.push_back(first->tokens.back());
      if (TargetReading of_noun = read_one_target(p, with_noun, field); of_noun.symbol) own = std::move(of_noun);
    }
  }
  // "Density and speed on the congested branch?": words the first request
  // names several results by are told apart by what qualifies the last.
  if (own.tied && !first->tail.empty()) {
    Tokens with_tail(first->tokens.begin(), first->tokens.end() - 1);
    with_tail.insert(with_tail.end(), first->tail.begin(), first->tail.end());
    with_tail.push_back(first->tokens.back());
    if (TargetReading qualified = read_one_target(p, with_tail, field); qualified.symbol && !qualified.tied) {
      own = std::move(qualified);
    }
  }
  if (own.symbol && own.symbol != whole.symbol) return own;
  return whole;
}

}  // namespace

TargetReading read_target_reading(const model::Procedure& p, const Tokens& tokens, const Vocabulary* field) {
  TargetReading r = asked_target(p, tokens, field);
  if (!r.symbol && !r.alike.empty()) {
    if (const std::optional<size_t> o = settled_among(p, tokens, field, r.alike)) return {p.outputs[*o].symbol};
  }
  if (r.symbol || !r.alike.empty() || field == nullptr) return r;
  // "Straight-line fans: ... Draw the line through them and tell me the
  // capacity": where no word the reader takes for a request asks, each
  // clause that still asks is read as a question of its own.
  if (asks_in_words(tokens, ask_clause(tokens, field).first)) return r;
  for (const auto& [from, end] : request_clauses(tokens, field)) {
    Tokens request{tokens[from]};
    request.front().text = request.front().lower = "find";
    request.insert(request.end(), tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(end));
    if (TargetReading own = asked_target(p, request, field); own.symbol) return own;
  }
  return r;
}

std::optional<size_t> later_requests_at(const Tokens& tokens, const Vocabulary* field) {
  const std::optional<FirstRequest> first = first_request(tokens, field);
  if (!first) return std::nullopt;
  return first->cut;
}

}  // namespace ask
