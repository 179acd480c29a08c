// Nests written in prose: "drive alone -0.5 and carpool -1.3 in the auto
// nest (theta 0.6); bus -1.6 and LRT -1.4 in the transit nest (theta
// 0.45)", "car (V = -0.5) alone in nest 1, bus (V = -1.1) and rail (V =
// -0.9) in nest 2; lambda 1.0 car nest / 0.6 transit".
//
// The question is read as a sequence of four things, in the order written:
// an alternative with its utility (its name before the number, past "V =",
// or in brackets after it), a word that puts the alternative before it in a
// nest of its own ("alone", "on its own"), a nest that the alternatives not
// yet placed go into ("in the auto nest", "sharing a PT nest", "in nest
// 2", "(auto nest)", "in its own nest"), and a nest parameter ("theta
// 0.6", "lambda = 0.6", "dissimilarity parameters 1.0 for the car nest and
// 0.6 for ..."). A parameter goes to the nest written right after it ("1.0
// for the car nest", "0.6 transit": by the nest's name, its number or an
// alternative it holds) or right before it ("nest parameters auto 0.7,
// transit 0.45"), else to the nest it follows in the same clause ("in the
// auto nest (theta 0.6)"). A nest written before the utilities says what it
// holds by the alternatives' names ("nest 2 is public transport (bus,
// tram)"). A nest of one alternative without a parameter takes 1, which
// does not change its share; any other gap is a note and leaves the nests
// unread.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/shapes.h"
#include "ask/shapes_prose.h"
#include "ask/words.h"
#include "ask/values.h"
#include "json/json.h"
#include "model/record.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {
namespace {

// The three inputs nests are read into, told by their meanings: a value
// per nest, a nest per alternative, and the alternatives' utilities.
struct NestInputs {
  const model::InputSpec* utilities = nullptr;
  const model::InputSpec* membership = nullptr;
  const model::InputSpec* parameters = nullptr;
};

std::optional<NestInputs> nest_inputs(const ReadingState& s, const WordSet& nests) {
  NestInputs out;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type != "vector" || s.bound.contains(in.symbol)) continue;
    const std::string meaning = py::to_lower(in.meaning);
    bool per_nest = false, names_nest = false;
    for (const std::string& w : nests) {
      per_nest = per_nest || meaning.find("each " + w) != std::string::npos;
      for (const std::string& m : text_words(meaning)) names_nest = names_nest || m == w;
    }
    const model::InputSpec** slot = per_nest ? &out.parameters : names_nest ? &out.membership : &out.utilities;
    if (*slot != nullptr) return std::nullopt;
    *slot = &in;
  }
  if (out.utilities == nullptr || out.membership == nullptr || out.parameters == nullptr) return std::nullopt;
  return out;
}

struct Alternative {
  std::string name;                // as written, words joined by spaces
  std::vector<std::string> words;  // lower case
  size_t from = 0;                 // the name's first token
  size_t at = 0;                   // the utility's token
  size_t end = 0;                  // past the utility and its closing bracket
  double utility = 0.0;
  bool own = false;  // "car on its own (V = -0.5)"
  std::optional<size_t> nest;
};

struct Nest {
  WordSet names;  // lower case words of its name and its number as written
  std::optional<std::string> number;
  std::vector<size_t> members;  // alternatives, in the order written
  std::optional<double> parameter;
  std::string label;  // how a note names it
  // The clause of a nest written before what it holds ("nest 2: bus -1.3,
  // rail -0.9 (theta 0.5)"): a parameter in it is the nest's.
  size_t clause_from = 0, clause_end = 0;
};

struct Parameter {
  size_t at = 0;
  size_t from = 0, end = 0;  // with the words that name it and the nest after it
  double value = 0.0;
  std::vector<std::string> nest_words;  // the nest written right after it, if any
};

struct Mention {
  size_t word = 0;  // the "nest" token
  size_t from = 0, end = 0;
  WordSet names;
  std::optional<std::string> number;
  std::string label;
  bool puts = false;   // "in the auto nest", "sharing a PT nest": alternatives go into it
  bool holds = false;  // "the auto nest (lambda 0.7) holds car and taxi", "nest 2: bus, rail"
  bool own = false;    // "in its own nest": the one alternative before it, alone
  // "in the PT nest are bus and tram", "Shared nest: pool -0.9, ...": it
  // holds what follows when no alternative before waits for it.
  bool holds_after = false;
  std::optional<size_t> nest;  // the nest it puts alternatives in or names
};

class NestReader {
 public:
  NestReader(ReadingState& s, const ShapeWords& words) : s_(s), t_(s.tokens), w_(words), taken_(s.used) {}

  void read(const NestInputs& inputs);

 private:
  ReadingState& s_;
  const Tokens& t_;
  const ShapeWords& w_;
  std::vector<bool> taken_;  // tokens this reader has given a role
  std::vector<Alternative> alts_;
  std::vector<Alternative> dropped_;  // a label and its number, read like an alternative and its utility
  std::vector<Mention> mentions_;
  std::vector<Parameter> params_;
  std::vector<size_t> owns_;  // positions of "alone", "own"
  std::vector<size_t> holds_marks_;  // the ":" or "holds" after a nest that holds what follows
  std::vector<Nest> nests_;
  // Where an alternative is named again, and where a word puts one in a
  // nest of its own: a parameter after them is that nest's.
  std::vector<std::pair<size_t, size_t>> named_at_;  // position, alternative
  std::vector<std::pair<size_t, size_t>> own_at_;    // position, nest

  bool word(size_t k) const { return k < t_.size() && t_[k].kind == TokenKind::Word; }
  bool is(size_t k, std::string_view text) const { return k < t_.size() && t_[k].text == text; }
  bool free_number(size_t k) const {
    return k < t_.size() && !taken_[k] && t_[k].kind == TokenKind::Number && std::isfinite(t_[k].value);
  }
  bool nest_word(size_t k) const { return word(k) && w_.nests.contains(t_[k].lower); }
  bool marker(size_t k) const {
    return word(k) && (w_.nests.contains(t_[k].lower) || w_.nest_parameters.contains(t_[k].lower) ||
                       w_.own_nest.contains(t_[k].lower) || w_.nest_membership.contains(t_[k].lower) ||
                       w_.nest_holds.contains(t_[k].lower));
  }
  // A word that may be part of a name: no stop word and no word of nests.
  bool name_word(size_t k) const {
    return word(k) && !taken_[k] && !marker(k) && !is_stop_word(t_[k].lower) && !utility_mark(k);
  }
  // "V", "U", "utility" before a utility.
  bool utility_mark(size_t k) const {
    static const std::string utility = normalize_word("utility");
    return word(k) && (one_of(t_[k].lower, {"v", "u"}) || normalize_word(t_[k].lower) == utility);
  }
  // The letter that names a nest ("nest A").
  bool nest_letter(size_t k) const {
    return word(k) && t_[k].text.size() == 1 && std::isupper(static_cast<unsigned char>(t_[k].text[0]));
  }
  // "own car", "solo robotaxi": a word of a nest of one's own that begins a
  // mode's name; "its own", "on its own" never do.
  bool own_name(size_t k) const {
    return word(k) && !taken_[k] && w_.own_names.contains(t_[k].lower) && word(k + 1) &&
           !(k > 0 && word(k - 1) && one_of(t_[k - 1].lower, {"its", "their", "on", "by"}));
  }
  bool clause_end(size_t k) const { return is(k, ";") || is(k, ".") || is(k, "?") || is(k, "!"); }

  void find_mentions();
  void find_parameters();
  void find_alternatives();
  void drop_labels();
  std::optional<size_t> phrase_ending_at(size_t k) const;
  std::vector<std::string> nest_after(size_t& k) const;
  std::optional<std::pair<std::vector<std::string>, size_t>> named_parameter(size_t p) const;
  std::optional<size_t> nest_named(const std::vector<std::string>& words) const;
  // One step of the walk that builds the nests, in the order written.
  struct Step {
    size_t at;
    char kind;  // 'a' alternative, 'o' own, 'm' mention that puts, 'h' mention that holds
    size_t index;
    size_t end;  // past the alternative as written here
  };
  std::vector<size_t> named_by(size_t k, bool after) const;
  std::vector<Step> named_steps(bool after) const;
  bool names_every_alternative(const std::vector<Step>& steps) const;
  bool nests_said_first() const;
  bool sentence_of_nests(size_t k) const;
  std::vector<Step> nest_steps(bool& by_name);
  size_t holds_clause_end(const Mention& m) const;
  void name_by_clause(Nest& n, size_t from, size_t end) const;
  bool walk_steps(const std::vector<Step>& steps, bool by_name);
  bool nests_complete();
  bool build_nests();
  bool place_parameters();
  void give(const NestInputs& inputs);
  void take_all();
};

// "the auto nest", "a public transport nest 2", "nest 1", "PT nest": the
// words before "nest" up to an article or a word of nests, and the number
// after it.
void NestReader::find_mentions() {
  for (size_t k = 0; k < t_.size(); ++k) {
    if (taken_[k] || !nest_word(k)) continue;
    Mention m;
    m.word = k;
    m.from = k;
    m.end = k + 1;
    if (k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Number && !taken_[k + 1] &&
        t_[k + 1].value == std::trunc(t_[k + 1].value) && t_[k + 1].value >= 1.0 && t_[k + 1].value <= 99.0) {
      m.number = t_[k + 1].text;
      m.names.insert(t_[k + 1].text);
      m.end = k + 2;
    } else if (!taken_[k + 1] && nest_letter(k + 1)) {
      // "nest A", "nest B"
      m.names.insert(t_[k + 1].lower);
      m.end = k + 2;
    }
    // "bus and rail nested together": the words before are its members.
    const bool together = word(m.end) && t_[m.end].lower == "together";
    std::vector<std::string> before;
    // "an 'intermodal' nest": the name in quotes.
    auto quote = [&](size_t q) { return q < t_.size() && (is(q, "'") || is(q, "\"")); };
    const size_t top = k >= 2 && quote(k - 1) && name_word(k - 2) ? k - 1 : k;
    auto article = [&](size_t q) {
      return word(q) && one_of(t_[q].lower, {"the", "a", "an", "same", "one", "its", "their"});
    };
    for (size_t p = top; !together && p-- > 0 && top - p <= 3 && name_word(p) && !article(p);) {
      before.insert(before.begin(), t_[p].text);
      m.names.insert(t_[p].lower);
      m.from = p;
    }
    if (top < k && m.from > 0 && quote(m.from - 1)) --m.from;
    size_t p = m.from;
    while (p > 0 && word(p - 1) &&
           (article(p - 1) ||
            (m.from == k && !taken_[p - 1] && w_.own_nest.contains(t_[p - 1].lower)))) {
      --p;
      // "car in its own nest", "car alone, with its own nest": the nest of
      // the one alternative before it.
      if (w_.own_nest.contains(t_[p].lower)) {
        m.own = true;
        m.from = p;
      }
    }
    // "bus+metro same nest": the alternatives before it share it.
    m.puts = m.own || (p > 0 && word(p - 1) && w_.nest_membership.contains(t_[p - 1].lower)) ||
             (m.from == k && k > 0 && word(k - 1) && t_[k - 1].lower == "same" && !(k > 1 && article(k - 2)));
    if (together) {
      m.puts = true;
      ++m.end;
    }
    // "carpool -0.4 (auto nest)": the alternatives before it go into it.
    if (!m.puts && m.from > 0 && is(m.from - 1, "(") && (is(m.end, ")") || is(m.end, ","))) m.puts = true;
    // The alternatives after it in its clause: past its parameter in
    // brackets, a colon or a word that says the nest holds them.
    size_t q = m.end;
    while (is(q, "*")) ++q;  // "**Shared nest** (lambda 0.5): ..."
    if (is(q, "(")) {
      while (q < t_.size() && q < m.end + 8 && !is(q, ")")) ++q;
      q = is(q, ")") ? q + 1 : m.end;
    }
    // "in two nests: ..." says how many, not what one holds.
    const bool one = t_[k].lower.back() != 's';
    if (!m.own && one && (is(q, ":") || (word(q) && w_.nest_holds.contains(t_[q].lower)))) {
      (m.puts ? m.holds_after : m.holds) = true;
      holds_marks_.push_back(q);
    }
    // "public transport nest" is the "PT nest" too.
    if (before.size() >= 2) {
      std::string initials;
      for (const std::string& b : before) initials += static_cast<char>(std::tolower(static_cast<unsigned char>(b[0])));
      m.names.insert(initials);
    }
    for (const std::string& b : before) m.label += b + " ";
    m.label += t_[k].text;
    if (m.number) m.label += " " + *m.number;
    mentions_.push_back(std::move(m));
  }
  // "car and taxi together (theta 0.7), bus and tram together (theta 0.4)":
  // a nest without a name, where the clause names none after it.
  for (size_t k = 0; k < t_.size(); ++k) {
    if (taken_[k] || !word(k) || t_[k].lower != "together" || (k > 0 && nest_word(k - 1))) continue;
    bool named = false;
    for (size_t q = k + 1; q < t_.size() && !clause_end(q) && !named; ++q) named = nest_word(q);
    if (named) continue;
    Mention m;
    m.word = m.from = k;
    m.end = k + 1;
    m.puts = true;
    mentions_.push_back(std::move(m));
  }
  std::sort(mentions_.begin(), mentions_.end(), [](const Mention& x, const Mention& y) { return x.word < y.word; });
  for (const Mention& m : mentions_) {
    for (size_t q = m.from; q < m.end; ++q) taken_[q] = true;
  }
  for (const size_t q : holds_marks_) taken_[q] = true;
}

// The nest written right after a parameter, from k: "for the car nest",
// "(transit)", "car nest", "transit". Its lower-case words; k moves past
// them.
std::vector<std::string> NestReader::nest_after(size_t& k) const {
  size_t p = k;
  const bool bracket = is(p, "(");
  if (bracket) ++p;
  if (word(p) && one_of(t_[p].lower, {"for", "in", "on"})) ++p;
  while (word(p) && one_of(t_[p].lower, {"the", "a"})) ++p;
  std::vector<std::string> out;
  bool nest = false;
  for (; out.size() < 4 && p < t_.size(); ++p) {
    if (nest_word(p)) {
      nest = true;
      out.push_back(t_[p].lower);
      if (p + 1 < t_.size() && t_[p + 1].kind == TokenKind::Number && t_[p + 1].value == std::trunc(t_[p + 1].value)) {
        out.push_back(t_[++p].text);
      } else if (nest_letter(p + 1)) {
        out.push_back(t_[++p].lower);
      }
      ++p;
      break;
    }
    if (!word(p) || one_of(t_[p].lower, {"and", "or"}) || marker(p) || is_stop_word(t_[p].lower)) break;
    out.push_back(t_[p].lower);
  }
  if (out.empty()) return out;
  if (bracket) {
    if (!is(p, ")")) return {};
    ++p;
  } else if (p < t_.size() && !nest && (t_[p].kind != TokenKind::Symbol || is(p, "(")) &&
             !(word(p) && one_of(t_[p].lower, {"and", "or"}))) {
    // "0.5 since they are alike", "0.5 car on its own": no nest's name
    // but the words of a sentence that goes on.
    return {};
  }
  k = p;
  return out;
}

// "theta 0.6", "(lambda = 0.6)", "dissimilarity parameters are 1.0 for the
// car nest and 0.6 for the PT nest", "lambda 1.0 car nest / 0.6 transit".
void NestReader::find_parameters() {
  auto says_parameter = [](const std::string& w) {
    return one_of(w, {"parameter", "parameters", "params", "coefficient", "coefficients", "value", "values"});
  };
  for (size_t k = 0; k < t_.size(); ++k) {
    if (taken_[k] || !word(k)) continue;
    // "theta"; "nest parameters" as one, or a parameter a nest has ("a
    // nest with a parameter of 0.7"); a nest's value after "at" ("a transit
    // nest at 0.45").
    // "in a nest on its own with parameter 1": a nest of its own too.
    const auto nest_before = [&](size_t back, bool own) {
      for (size_t b = 1; b <= back && b <= k; ++b) {
        if (nest_word(k - b) || (own && word(k - b) && w_.own_nest.contains(t_[k - b].lower))) return true;
      }
      return false;
    };
    const bool at_nest = t_[k].lower == "at" && nest_before(1, false) && free_number(k + 1);
    const bool had = says_parameter(t_[k].lower) && nest_before(3, one_of(t_[k].lower, {"parameter", "parameters"}));
    if (!w_.nest_parameters.contains(t_[k].lower) && !had && !at_nest) continue;
    size_t p = k + 1;
    for (size_t skipped = 0; skipped < 4 && p < t_.size() && !free_number(p); ++skipped, ++p) {
      const std::string& w = t_[p].lower;
      const bool filler = is(p, "=") || is(p, ":") || is(p, "(") || one_of(w, {"is", "are", "of"}) ||
                          says_parameter(w) || one_of(w, {"the", "each", "nest"}) || w_.nest_parameters.contains(w);
      if (!filler) break;
    }
    size_t from = k;
    // "lambda auto 0.7, transit 0.45": each nest named before its value.
    if (named_parameter(p)) {
      while (const auto named = named_parameter(p)) {
        Parameter param;
        param.at = named->second;
        param.from = from;
        param.value = t_[param.at].value;
        param.nest_words = named->first;
        param.end = param.at + 1;
        for (size_t x = from; x < param.end; ++x) taken_[x] = true;
        params_.push_back(std::move(param));
        from = p = params_.back().end;
        if (is(p, ",") || is(p, "/")) ++p;
        if (word(p) && t_[p].lower == "and") ++p;
      }
      k = from;
      continue;
    }
    while (free_number(p)) {
      Parameter param;
      param.at = p;
      param.from = from;
      param.value = t_[p].value;
      size_t q = p + 1;
      param.nest_words = nest_after(q);
      param.end = q;
      params_.push_back(std::move(param));
      for (size_t x = from; x < q; ++x) taken_[x] = true;
      // The next of a list of parameters: "1.0 for car and 0.6 for PT",
      // "1.0 car nest / 0.6 transit".
      const size_t separator = q;
      if (is(q, ",") || is(q, "/")) ++q;
      if (word(q) && t_[q].lower == "and") ++q;
      // "0.7 pt" names a nest, no unit.
      if (!free_number(q)) break;
      from = separator;
      p = q;
    }
    k = p;
  }
}

// "auto 0.7", "transit nest = 0.45", "nest 2: 0.5": a nest named before its
// parameter, at p. Its lower-case words and the number's position.
std::optional<std::pair<std::vector<std::string>, size_t>> NestReader::named_parameter(size_t p) const {
  std::vector<std::string> words;
  while (words.size() < 4 && (name_word(p) || nest_word(p))) {
    words.push_back(t_[p].lower);
    if (nest_word(p) && p + 1 < t_.size() &&
        ((t_[p + 1].kind == TokenKind::Number && taken_[p + 1]) || nest_letter(p + 1))) {
      words.push_back(t_[++p].lower);
    }
    ++p;
  }
  if (words.empty() || std::all_of(words.begin(), words.end(), [&](const std::string& w) { return w_.nests.contains(w); })) {
    return std::nullopt;
  }
  if (is(p, "=") || is(p, ":")) ++p;
  if (!free_number(p) || read_unit_after(t_, p)) return std::nullopt;
  return std::make_pair(std::move(words), p);
}

// A name of two words or more of the reader data ending at k ("drive
// alone"): its first token.
std::optional<size_t> NestReader::phrase_ending_at(size_t k) const {
  for (const std::vector<std::string>& phrase : w_.alternative_phrases) {
    if (k + 1 < phrase.size()) continue;
    const size_t from = k + 1 - phrase.size();
    bool all = true;
    for (size_t i = 0; i < phrase.size() && all; ++i) all = word(from + i) && !taken_[from + i] && t_[from + i].lower == phrase[i];
    if (all) return from;
  }
  return std::nullopt;
}

// "bus -1.6", "car driver (V = -0.5)", "bus V = -1.1", "car on its own (V =
// -0.5", "drive alone -0.5", "-0.7 (car)".
void NestReader::find_alternatives() {
  for (size_t k = 0; k < t_.size(); ++k) {
    // A utility has no unit: "-0.6 in pt nest 2" is no length in inches.
    if (!free_number(k) || (read_unit_after(t_, k) && !marker(k + 1))) continue;
    // "4 alts", "3 options": a count of what the word after it names.
    if (t_[k].value >= 2.0 && t_[k].value == std::trunc(t_[k].value) && name_word(k + 1) &&
        !w_.alternatives.contains(t_[k + 1].lower)) {
      continue;
    }
    Alternative a;
    a.at = k;
    a.end = k + 1;
    a.utility = t_[k].value;
    size_t p = k;
    bool opened = false;
    if (p > 0 && (is(p - 1, "=") || is(p - 1, ":"))) --p;
    if (p > 0 && utility_mark(p - 1)) --p;
    if (p > 0 && is(p - 1, "(")) {
      --p;
      opened = true;
    }
    // Between the name and its utility: "on its own".
    size_t q = p;
    while (q > 0 && word(q - 1) && !taken_[q - 1] &&
           (w_.own_nest.contains(t_[q - 1].lower) || one_of(t_[q - 1].lower, {"on", "its", "by"}))) {
      --q;
    }
    const bool own = q < p && std::any_of(t_.begin() + static_cast<std::ptrdiff_t>(q), t_.begin() + static_cast<std::ptrdiff_t>(p),
                                          [&](const QuestionToken& x) { return w_.own_nest.contains(x.lower); });
    // "on its own" counts only with a mark before the utility ("car on its
    // own (V = -0.5)"): "drive alone -0.5" is a name.
    const bool marked = p < k;
    a.from = k;
    if (p > 0) {
      if (const std::optional<size_t> phrase = phrase_ending_at(p - 1)) {
        a.from = *phrase;
      } else if (own && marked && q > 0 && name_word(q - 1)) {
        a.own = true;
        a.from = q - 1;
        p = q;
        if (q >= 2 && name_word(q - 2)) a.from = q - 2;
      } else if (name_word(p - 1)) {
        a.from = p - 1;
        // "own car -0.4", "solo robotaxi V = -0.7": a name, no nest.
        if (p >= 2 && (name_word(p - 2) || own_name(p - 2))) a.from = p - 2;
      }
    }
    if (a.from < p) {
      for (size_t x = a.from; x < p; ++x) {
        a.name += (a.name.empty() ? "" : " ") + t_[x].text;
        a.words.push_back(t_[x].lower);
      }
      // "(V = -0.5)" closes here; "(V = -0.5, lambda 1.0)" later.
      if (opened && is(a.end, ")")) ++a.end;
    } else if (!opened && is(k + 1, "(") && name_word(k + 2) && is(k + 3, ")")) {
      // "-0.7 (car)"
      a.from = k;
      a.name = t_[k + 2].text;
      a.words.push_back(t_[k + 2].lower);
      a.end = k + 4;
    } else {
      continue;
    }
    for (size_t x = a.from; x < a.end; ++x) taken_[x] = true;
    k = a.end - 1;
    alts_.push_back(std::move(a));
  }
  drop_labels();
  for (size_t k = 0; k < t_.size(); ++k) {
    const bool names = own_name(k) && std::any_of(alts_.begin(), alts_.end(), [&](const Alternative& a) {
      return std::find(a.words.begin(), a.words.end(), t_[k + 1].lower) != a.words.end();
    });
    // "Drive alone and carpool are in the car nest": the end of an
    // alternative's name said again is no nest of its own.
    if (!taken_[k] && word(k) && w_.own_nest.contains(t_[k].lower) && !names && !phrase_ending_at(k)) owns_.push_back(k);
  }
}

// A word and a number that label the setting ("Meeting 7.", "Scenario 2:",
// "Run 4 ...") read like an alternative and its utility. Only a name the
// trade gives a mode, or one written in a list with other alternatives
// (nothing but a comma, "and" or "or" between them), has a utility; any
// other number is left to the user, never made a utility the answer would
// share the probabilities with.
void NestReader::drop_labels() {
  auto known = [&](const Alternative& a) {
    if (a.words.size() > 1 && std::any_of(w_.alternative_phrases.begin(), w_.alternative_phrases.end(),
                                          [&](const std::vector<std::string>& ph) { return ph == a.words; })) {
      return true;
    }
    return std::any_of(a.words.begin(), a.words.end(), [&](const std::string& x) {
      return names_alternative(w_.alternatives, x) && !w_.attributes.contains(x);
    });
  };
  auto joined = [&](size_t end, size_t from) {
    if (end > from) return false;
    for (size_t k = end; k < from; ++k) {
      if (!(is(k, ",") || is(k, "/") || is(k, "&") || (word(k) && one_of(t_[k].lower, {"and", "or"})))) return false;
    }
    return true;
  };
  std::vector<Alternative> kept;
  for (size_t i = 0; i < alts_.size(); ++i) {
    const Alternative& a = alts_[i];
    const bool listed = (i > 0 && joined(alts_[i - 1].end, a.from)) || (i + 1 < alts_.size() && joined(a.end, alts_[i + 1].from));
    if (known(a) || listed) {
      kept.push_back(a);
      continue;
    }
    dropped_.push_back(a);
  }
  alts_ = std::move(kept);
}

// The clause of a nest that holds what follows it: to the end of the
// sentence or the next nest.
size_t NestReader::holds_clause_end(const Mention& m) const {
  size_t end = m.end;
  while (end < t_.size() && !clause_end(end) && !nest_word(end)) ++end;
  return end;
}

// The words of the clause of a nest that holds what follows that name no
// alternative and come before those that do name it too ("nest 2 is public
// transport (bus, tram)"), as do their initials ("PT").
void NestReader::name_by_clause(Nest& n, size_t from, size_t end) const {
  auto names_alternative = [&](size_t k) {
    return std::any_of(alts_.begin(), alts_.end(), [&](const Alternative& a) {
      return std::find(a.words.begin(), a.words.end(), t_[k].lower) != a.words.end();
    });
  };
  std::string initials;
  for (size_t k = from; k < end; ++k) {
    if (word(k) && !taken_[k] && names_alternative(k)) break;
    if (!word(k) || taken_[k] || is_stop_word(t_[k].lower) || marker(k) || utility_mark(k)) {
      if (initials.empty()) continue;
      break;
    }
    n.names.insert(t_[k].lower);
    initials += t_[k].lower[0];
  }
  if (initials.size() >= 2) n.names.insert(initials);
}

// A word that names alternatives again: one alone ("bus"), or several
// that share the word and are counted ("the two car ones", "both trains").
std::vector<size_t> NestReader::named_by(size_t k, bool after) const {
  std::vector<size_t> found;
  const std::string stem = normalize_word(t_[k].lower);
  for (size_t i = 0; i < alts_.size(); ++i) {
    const bool placed = after ? alts_[i].end <= k : k < alts_[0].from;
    if (!placed) continue;
    for (const std::string& w : alts_[i].words) {
      if (w == t_[k].lower || normalize_word(w) == stem) {
        found.push_back(i);
        break;
      }
    }
  }
  if (found.size() < 2) return found;
  for (size_t b = 1; b <= 2 && b <= k; ++b) {
    const QuestionToken& c = t_[k - b];
    const bool counted = (c.kind == TokenKind::Number && c.value == static_cast<double>(found.size())) ||
                         (found.size() == 2 && word(k - b) && w_.nest_pairs.contains(c.lower));
    if (counted) return found;
  }
  return {};
}

std::vector<NestReader::Step> NestReader::named_steps(bool after) const {
  std::vector<Step> out;
  for (size_t k = 0; k < t_.size(); ++k) {
    if (taken_[k] || !word(k) || (!after && !sentence_of_nests(k))) continue;
    const std::vector<size_t> found = named_by(k, after);
    // "light rail" named again is one step.
    if (found.size() == 1 && !out.empty() && out.back().index == found[0] && out.back().at + 1 == k) continue;
    for (const size_t i : found) out.push_back({k, 'a', i, k + 1});
  }
  return out;
}

// The sentence of k says what a nest holds: a nest or a word that puts
// one alternative in a nest of its own stands in it.
bool NestReader::sentence_of_nests(size_t k) const {
  auto ends = [&](size_t q) { return is(q, ".") || is(q, "?") || is(q, "!"); };
  size_t from = k, to = k;
  while (from > 0 && !ends(from - 1)) --from;
  while (to < t_.size() && !ends(to)) ++to;
  for (size_t q = from; q < to; ++q) {
    if (std::any_of(owns_.begin(), owns_.end(), [&](size_t o) { return o == q; })) return true;
    const auto puts = [&](const Mention& m) { return m.word == q && (m.puts || m.holds); };
    if (std::any_of(mentions_.begin(), mentions_.end(), puts)) return true;
  }
  return false;
}

bool NestReader::names_every_alternative(const std::vector<Step>& steps) const {
  std::vector<bool> named(alts_.size(), false);
  for (const Step& step : steps) named[step.index] = true;
  return std::all_of(named.begin(), named.end(), [](bool x) { return x; });
}

// Every word that puts alternatives in nests stands before the first
// utility.
bool NestReader::nests_said_first() const {
  const size_t first = alts_[0].from;
  if (std::any_of(owns_.begin(), owns_.end(), [&](size_t k) { return k > first; })) return false;
  const auto later = [&](const Mention& m) { return (m.puts || m.holds) && m.word > first; };
  return std::none_of(mentions_.begin(), mentions_.end(), later);
}

// Walks the question in order: alternatives wait until a nest takes them.
// When the question names every alternative again after its utility ("car
// alone, bus and rail in a PT nest"), those names place them; otherwise the
// alternatives where their utilities are written.
// The alternatives, the words that put one in a nest of its own and the
// mentions of nests, in the order written. When every alternative is named
// again after the list that gives it ("car and bus in nest 1"), those names
// are the steps instead of the list.
std::vector<NestReader::Step> NestReader::nest_steps(bool& by_name) {
  // The alternatives named after their utilities, else, when the nests are
  // all said before the utilities ("bus and tram share a nest, car alone.
  // Utilities: ..."), before them.
  std::vector<Step> named_again = named_steps(true);
  by_name = names_every_alternative(named_again);
  if (!by_name && nests_said_first()) {
    named_again = named_steps(false);
    by_name = names_every_alternative(named_again);
  }
  std::vector<Step> steps;
  if (by_name) {
    steps = named_again;
    for (const Step& step : steps) {
      taken_[step.at] = true;
      named_at_.emplace_back(step.at, step.index);
    }
  } else {
    for (size_t i = 0; i < alts_.size(); ++i) steps.push_back({alts_[i].at, 'a', i, alts_[i].end});
  }
  // "nest 1 is car (driver, passenger)" before the utilities: the names in
  // the clause of a nest that holds what follows put those alternatives
  // in it.
  for (const Mention& m : mentions_) {
    if (!(m.holds || m.holds_after) || (by_name && m.word < alts_[0].from)) continue;
    for (size_t k = m.end; k < holds_clause_end(m); ++k) {
      if (taken_[k] || !word(k)) continue;
      std::vector<size_t> found;
      for (size_t i = 0; i < alts_.size(); ++i) {
        const std::vector<std::string>& w = alts_[i].words;
        if (k < alts_[i].from && std::find(w.begin(), w.end(), t_[k].lower) != w.end()) found.push_back(i);
      }
      if (found.size() == 1) steps.push_back({k, 'a', found[0], k + 1});
    }
  }
  for (size_t i = 0; i < owns_.size(); ++i) steps.push_back({owns_[i], 'o', i, owns_[i] + 1});
  for (size_t i = 0; i < mentions_.size(); ++i) {
    // "theta 0.5 (transit nest)" names the nest of a parameter.
    const bool of_parameter = std::any_of(params_.begin(), params_.end(), [&](const Parameter& p) {
      return p.from <= mentions_[i].word && mentions_[i].word < p.end;
    });
    if (mentions_[i].puts && !of_parameter) steps.push_back({mentions_[i].word, 'm', i, mentions_[i].end});
    if (mentions_[i].holds) steps.push_back({mentions_[i].word, 'h', i, mentions_[i].end});
  }
  std::sort(steps.begin(), steps.end(), [](const Step& x, const Step& y) { return x.at < y.at; });
  return steps;
}

// The nests the steps build: a mention that holds what follows it in its
// clause, alternatives waiting for the mention that closes them, one put in
// a nest of its own. False, with a note, when an alternative is put in two
// nests or the word that puts one alone stands by none.
bool NestReader::walk_steps(const std::vector<Step>& steps, bool by_name) {
  std::optional<size_t> filling;  // the nest that holds the alternatives after it in its clause
  size_t filling_end = 0;
  std::vector<size_t> waiting;
  size_t waiting_end = 0;         // past the last alternative that waits
  std::optional<size_t> unnamed;  // a nest of its own that the next mention may name ("alone in nest 1")
  std::optional<std::pair<size_t, size_t>> closed;  // the nest a mention just closed, and the mention's end
  auto open_nest = [&](std::vector<size_t> members) {
    Nest n;
    n.members = std::move(members);
    for (const size_t a : n.members) {
      if (alts_[a].nest) return std::optional<size_t>();
      alts_[a].nest = nests_.size();
    }
    n.label = "the nest of " + alts_[n.members[0]].name;
    nests_.push_back(std::move(n));
    return std::optional<size_t>(nests_.size() - 1);
  };
  auto twice = [&](size_t a) {
    s_.note(alts_[a].name + " is put in two nests");
    return false;
  };
  // A nest that holds the alternatives after it in its clause.
  auto fill = [&](size_t mention) {
    const Mention& m = mentions_[mention];
    Nest n;
    n.names = m.names;
    n.number = m.number;
    n.label = "the " + m.label;
    nests_.push_back(std::move(n));
    filling = nests_.size() - 1;
    mentions_[mention].nest = filling;
    filling_end = holds_clause_end(m);
    name_by_clause(nests_.back(), m.end, filling_end);
    nests_.back().clause_from = m.word;
    nests_.back().clause_end = filling_end;
    unnamed.reset();
  };
  for (const Step& step : steps) {
    if (step.kind == 'a' && filling && step.at < filling_end) {
      if (alts_[step.index].nest == filling) continue;  // "light rail", both words
      if (alts_[step.index].nest) return twice(step.index);
      alts_[step.index].nest = *filling;
      nests_[*filling].members.push_back(step.index);
      continue;
    }
    if (step.kind == 'h') {
      fill(step.index);
      continue;
    }
    if (step.kind == 'a') {
      if (alts_[step.index].own && !by_name) {
        unnamed = open_nest({step.index});
        if (!unnamed) return twice(step.index);
      } else {
        waiting.push_back(step.index);
        waiting_end = step.end;
        unnamed.reset();
      }
    } else if (step.kind == 'o') {
      // "car (V = -0.5) alone", "car alone", "car by itself", "car sits
      // alone": right after the alternative;
      // "car is in nest 1 alone" says again what the nest holds.
      // "the coach sits in a nest on its own": the same, past "on its".
      bool again = waiting.empty() && closed && closed->second <= step.at && step.at - closed->second <= 2 &&
                   nests_[closed->first].members.size() == 1;
      for (size_t k = again ? closed->second : step.at; k < step.at; ++k) again = again && word(k) && !taken_[k];
      if (again) {
        for (size_t k = closed->second; k <= step.at; ++k) taken_[k] = true;
        own_at_.emplace_back(step.at, closed->first);
        continue;
      }
      bool next_to = !waiting.empty() && waiting_end <= step.at && step.at - waiting_end <= 2;
      for (size_t k = waiting_end; next_to && k < step.at; ++k) next_to = word(k) && !taken_[k];
      if (!next_to) {
        s_.note("which alternative the word '" + t_[step.at].text + "' puts in a nest of its own is not clear");
        return false;
      }
      unnamed = open_nest({waiting.back()});
      if (!unnamed) return twice(waiting.back());
      own_at_.emplace_back(step.at, *unnamed);
      for (size_t k = waiting_end; k <= step.at; ++k) taken_[k] = true;  // "forms its own"
      waiting.pop_back();
    } else {
      const Mention& m = mentions_[step.index];
      size_t n = 0;
      // A nest of its own holds one alternative: the one just written, or
      // the one "alone" has just put there.
      if (m.own && (waiting.size() > 1 || (waiting.empty() && !unnamed))) {
        s_.note("which alternative the words '" + t_[m.from].text + " " + t_[m.word].text +
                "' put in a nest of its own is not clear");
        return false;
      }
      if (!waiting.empty()) {
        const std::optional<size_t> opened = open_nest(waiting);
        if (!opened) return twice(waiting[0]);
        n = *opened;
        waiting.clear();
      } else if (unnamed) {
        n = *unnamed;
      } else {
        if (m.holds_after) fill(step.index);  // else a nest named again
        continue;
      }
      unnamed.reset();
      mentions_[step.index].nest = n;
      closed.emplace(n, m.end);
      nests_[n].names.insert(m.names.begin(), m.names.end());
      nests_[n].number = m.number;
      if (!m.label.empty()) nests_[n].label = "the " + m.label;
    }
  }
  return true;
}

// Every nest holds an alternative, every alternative is in a nest, and
// there are two nests at least; otherwise a note says what to write.
bool NestReader::nests_complete() {
  for (const Nest& n : nests_) {
    if (n.members.empty()) {
      s_.note("no alternative is written in " + n.label);
      return false;
    }
  }
  for (size_t a = 0; a < alts_.size(); ++a) {
    if (alts_[a].nest) continue;
    s_.note("which nest " + alts_[a].name + " is in is not written: say 'in nest 1', 'in the transit nest' or 'alone'");
    return false;
  }
  if (nests_.size() < 2) {
    s_.note("the words put the alternatives in one nest only: say which nest each is in");
    return false;
  }
  return true;
}

bool NestReader::build_nests() {
  bool by_name = false;
  const std::vector<Step> steps = nest_steps(by_name);
  return walk_steps(steps, by_name) && nests_complete();
}

// The nest that words written after a parameter name: by its number, its
// name, or an alternative it holds.
std::optional<size_t> NestReader::nest_named(const std::vector<std::string>& words) const {
  std::vector<size_t> found;
  for (size_t n = 0; n < nests_.size(); ++n) {
    bool named = false;
    for (const std::string& w : words) {
      if (w_.nests.contains(w)) continue;
      named = named || nests_[n].names.contains(w);
      for (const size_t a : nests_[n].members) {
        named = named || std::find(alts_[a].words.begin(), alts_[a].words.end(), w) != alts_[a].words.end();
      }
    }
    if (named) found.push_back(n);
  }
  if (found.size() != 1) return std::nullopt;
  return found[0];
}

bool NestReader::place_parameters() {
  std::vector<const Parameter*> plain;
  for (const Parameter& p : params_) {
    std::optional<size_t> n;
    if (!p.nest_words.empty()) {
      n = nest_named(p.nest_words);
      if (!n) {
        s_.note("which nest the parameter " + t_[p.at].text + " is for is not clear from the words that name its nest");
        return false;
      }
    } else if (const auto in = std::find_if(nests_.begin(), nests_.end(),
                                            [&](const Nest& x) { return x.clause_from < p.at && p.at < x.clause_end; });
               in != nests_.end()) {
      n = static_cast<size_t>(in - nests_.begin());
    } else {
      // The nest or the alternative of a nest of its own that the parameter
      // follows in its clause: "in the auto nest (theta 0.6)", "car on its
      // own (V = -0.5, lambda 1.0)".
      std::optional<size_t> last;
      for (size_t k = p.from; k-- > 0;) {
        if (clause_end(k)) break;
        const auto alt = std::find_if(alts_.begin(), alts_.end(), [&](const Alternative& a) { return a.at == k; });
        if (alt != alts_.end()) {
          if (alt->nest && nests_[*alt->nest].members.size() == 1) last = alt->nest;
          break;
        }
        // "truck sits alone (lambda 1)", "car by itself (theta 1.0)".
        const auto own = std::find_if(own_at_.begin(), own_at_.end(), [&](const auto& x) { return x.first == k; });
        if (own != own_at_.end()) {
          last = own->second;
          break;
        }
        const auto m = std::find_if(mentions_.begin(), mentions_.end(), [&](const Mention& x) { return x.word == k; });
        if (m != mentions_.end()) {
          last = m->nest;
          break;
        }
        if (std::any_of(params_.begin(), params_.end(), [&](const Parameter& x) { return x.at == k; })) break;
      }
      n = last;
    }
    if (!n) {
      plain.push_back(&p);
      continue;
    }
    if (nests_[*n].parameter) {
      s_.note("two parameters are written for " + nests_[*n].label);
      return false;
    }
    nests_[*n].parameter = p.value;
  }
  if (plain.empty()) return true;
  // Parameters written as a list with no nest beside them go to the nests
  // in order, when there is one for each.
  if (plain.size() != nests_.size() ||
      std::any_of(nests_.begin(), nests_.end(), [](const Nest& n) { return n.parameter.has_value(); })) {
    s_.note("which nest the parameter " + t_[plain[0]->at].text + " is for is not clear: write it after its nest");
    return false;
  }
  for (size_t n = 0; n < nests_.size(); ++n) nests_[n].parameter = plain[n]->value;
  return true;
}

void NestReader::take_all() {
  for (size_t k = 0; k < t_.size(); ++k) {
    if (!taken_[k] || s_.used[k]) continue;
    s_.used[k] = true;
    if (t_[k].kind != TokenKind::Number) s_.in_unit[k] = true;
  }
}

void NestReader::give(const NestInputs& inputs) {
  // Numbered as the question numbers them when it numbers every nest 1 to
  // K, else in the order of the utilities: the nest of the first
  // alternative is nest 1, whichever nest the words say first.
  std::vector<size_t> by_member(nests_.size());
  for (size_t n = 0; n < nests_.size(); ++n) by_member[n] = n;
  auto first_member = [&](size_t n) { return *std::min_element(nests_[n].members.begin(), nests_[n].members.end()); };
  std::sort(by_member.begin(), by_member.end(), [&](size_t x, size_t y) { return first_member(x) < first_member(y); });
  std::vector<size_t> order(nests_.size());
  for (size_t i = 0; i < by_member.size(); ++i) order[by_member[i]] = i;
  std::vector<bool> seen(nests_.size() + 1, false);
  bool numbered = true;
  for (const Nest& n : nests_) {
    const std::optional<double> x = n.number ? num::read_decimal(*n.number) : std::nullopt;
    if (!x || *x < 1 || *x > static_cast<double>(nests_.size()) || seen[static_cast<size_t>(*x)]) {
      numbered = false;
      break;
    }
    seen[static_cast<size_t>(*x)] = true;
  }
  if (numbered) {
    for (size_t n = 0; n < nests_.size(); ++n) order[n] = static_cast<size_t>(*num::read_decimal(*nests_[n].number)) - 1;
  }
  json::Value v = json::Value::array(), nest = json::Value::array();
  for (const Alternative& a : alts_) {
    v.push(json::Value::number(a.utility));
    nest.push(json::Value::number(static_cast<double>(order[*a.nest] + 1)));
  }
  s_.bind(inputs.utilities->symbol, engine::EngineValue(std::move(v)));
  s_.bind(inputs.membership->symbol, engine::EngineValue(std::move(nest)));
  s_.reading.stated += 2;
  std::vector<double> lam(nests_.size(), 0.0);
  for (size_t n = 0; n < nests_.size(); ++n) {
    if (nests_[n].parameter) {
      lam[order[n]] = *nests_[n].parameter;
      continue;
    }
    if (nests_[n].members.size() != 1) {
      s_.note("the parameter of " + nests_[n].label + " is not written");
      return;
    }
    lam[order[n]] = 1.0;
    s_.reading.said.emplace_back(inputs.parameters->symbol,
                                 "the nest of " + alts_[nests_[n].members[0]].name +
                                     " alone takes the parameter 1, which does not change its share");
  }
  ++s_.reading.stated;
  json::Value l = json::Value::array();
  for (const double x : lam) l.push(json::Value::number(x));
  s_.bind(inputs.parameters->symbol, engine::EngineValue(std::move(l)));
  s_.by_shape = true;
}

void NestReader::read(const NestInputs& inputs) {
  find_mentions();
  if (mentions_.empty() && std::none_of(t_.begin(), t_.end(), [&](const QuestionToken& x) { return w_.own_nest.contains(x.lower); })) {
    return;
  }
  find_parameters();
  find_alternatives();
  // Nests need a word that puts alternatives in them.
  const bool puts = std::any_of(mentions_.begin(), mentions_.end(), [](const Mention& m) { return m.puts || m.holds; }) ||
                    !owns_.empty() || std::any_of(alts_.begin(), alts_.end(), [](const Alternative& a) { return a.own; });
  if (alts_.size() < 2 || !puts) return;
  for (const Alternative& a : dropped_) {
    s_.leave_unplaced(a.at);
    s_.note(t_[a.at].text + " after \"" + a.name + "\" is read as no alternative's utility: \"" + a.name +
            "\" is no mode and stands in no list of them; write it with the others if it is one");
  }
  // From here on the numbers are the nests' data, read or not.
  const bool built = build_nests() && place_parameters();
  take_all();
  if (built) {
    give(inputs);
    return;
  }
  // The utilities as one list, and each parameter stated and left.
  s_.reading.stated += 1 + params_.size();
  for (const Parameter& p : params_) s_.leave_unplaced(p.at);
  json::Value v = json::Value::array();
  for (const Alternative& a : alts_) v.push(json::Value::number(a.utility));
  s_.bind(inputs.utilities->symbol, engine::EngineValue(std::move(v)));
}

}  // namespace

// Nests read whatever the order of the words: people write the nests
// before the utilities as often as after, say "tram and metro are grouped
// together at 0.4" where others write "in nest 2 (theta 0.4)", and leave a
// nest of one alternative to words like "the taxi sits on its own".
//
// First each utility is bound to the alternative it is written with ("taxi
// -0.4", "ferry (V = -1.2)", "-0.7 for the van", "the van, with a utility
// of -0.7", "van, taxi and tram have utilities of ..."). Then each clause
// is read on its own for the alternatives it names, whether it puts them
// together in one nest or each apart in a nest of its own, and the one
// parameter in (0, 1] it gives. A clause that counts the alternatives it
// groups without naming them ("the two ferries share a nest") takes those
// no other clause placed when their number fits. Anything the words leave
// open is a note and no nest is read: a wrong nest gives a confident wrong
// share, a note only asks again.
namespace any_order {
namespace {

struct Alt {
  std::vector<std::string> words;  // lower case
  std::string name;
  size_t from = 0, end = 0;  // the name's tokens
  size_t at = 0;             // the utility
  double utility = 0.0;
  std::optional<size_t> nest;
};

struct FreeNest {
  std::vector<size_t> members;
  std::optional<double> parameter;
  WordSet names;  // words its clause names it by ("transit", "pt")
};

// What one clause says of nests.
struct Clause {
  size_t from = 0, end = 0;
  std::vector<size_t> members;  // alternatives named, each once, in order
  bool ambiguous = false;       // a word that names more than one alternative
  bool apart = false;           // "alone", "on its own", "a nest to itself"
  bool groups = false;          // "share", "together", "in a nest"
  bool each = false;
  size_t counted = 0;             // "the two ferries": alternatives grouped without their names
  bool of_parameters = false;     // a word for a parameter ("lambda", "parameter")
  WordSet nest_numbers;           // "nest 2"
  std::vector<size_t> numbers;    // numbers that are no utility nor nest number
  std::vector<std::string> nest_names;
  // Nest names and parameters in the order written, for a clause that
  // puts nothing in a nest ("0.35 for the rail nest and 0.8 for the road nest").
  std::vector<std::pair<size_t, bool>> refs;  // position, true for a parameter
};

class FreeReader {
 public:
  FreeReader(ReadingState& s, const ShapeWords& w) : s_(s), t_(s.tokens), w_(w) {}
  bool read(const std::string& v, const std::string& nest, const std::string& lam);
  // Why the nests stay unread, once read() has failed where the words
  // speak of nests; empty when they say nothing of them.
  const std::string& why() const { return why_; }

 private:
  ReadingState& s_;
  const Tokens& t_;
  const ShapeWords& w_;
  std::vector<Alt> alts_;
  std::vector<FreeNest> nests_;
  std::vector<bool> mine_ = std::vector<bool>(t_.size(), false);  // tokens this reader reads
  std::string why_;  // the note when the nests stay unread

  bool word(size_t k) const { return k < t_.size() && t_[k].kind == TokenKind::Word; }
  bool is(size_t k, std::string_view x) const { return k < t_.size() && t_[k].text == x; }
  bool number(size_t k) const {
    return k < t_.size() && t_[k].kind == TokenKind::Number && !s_.used[k] && std::isfinite(t_[k].value);
  }
  bool in(const WordSet& set, size_t k) const { return word(k) && set.contains(t_[k].lower); }
  bool cue(size_t k) const {
    return in(w_.nests, k) || in(w_.nest_parameters, k) || in(w_.own_nest, k) || in(w_.nest_groups, k) ||
           in(w_.nest_apart, k) || in(w_.utilities, k);
  }
  bool name_word(size_t k) const {
    return word(k) && !cue(k) && !in(w_.parameter_words, k) && !is_stop_word(t_[k].lower) &&
           !one_of(t_[k].lower, {"minus", "plus", "negative"});
  }
  bool boundary(size_t k) const {
    return k < t_.size() && (ends_sentence(t_[k]) || is(k, "|") || (k > 0 && t_[k].opens_line));
  }
  double signed_value(size_t k) const {
    const bool minus = k > 0 && word(k - 1) && one_of(t_[k - 1].lower, {"minus", "negative"}) && t_[k].value > 0;
    return minus ? -t_[k].value : t_[k].value;
  }
  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  std::optional<size_t> phrase_ending(size_t k) const;
  std::optional<size_t> name_before(size_t k) const;
  size_t name_after(size_t k, std::vector<std::string>& words) const;
  void bind_utilities();
  void bind_listed();
  std::vector<size_t> named_at(size_t k, size_t& next) const;
  std::vector<Clause> clauses() const;
  Clause read_clause(size_t from, size_t end) const;
  bool place(const std::vector<Clause>& cs);
  bool name_parameters(const Clause& c);
  std::optional<size_t> nest_named_by(size_t k) const;
  void give(const std::string& v, const std::string& nest, const std::string& lam);
};

bool same_word(const std::string& a, const std::string& b) { return a == b || normalize_word(a) == normalize_word(b); }

// "light rail", "drives alone": a name of two words of the data ending at k.
std::optional<size_t> FreeReader::phrase_ending(size_t k) const {
  for (const std::vector<std::string>& phrase : w_.alternative_phrases) {
    if (k + 1 < phrase.size()) continue;
    const size_t from = k + 1 - phrase.size();
    bool all = true;
    for (size_t i = 0; i < phrase.size() && all; ++i) all = word(from + i) && same_word(t_[from + i].lower, phrase[i]);
    if (all) return from;
  }
  return std::nullopt;
}

// The first token of the name of one or two words that ends at k ("own
// car", "local bus").
std::optional<size_t> FreeReader::name_before(size_t k) const {
  if (const auto phrase = phrase_ending(k)) return phrase;
  if (!name_word(k)) return std::nullopt;
  size_t from = k;
  if (k > 0 && (name_word(k - 1) || in(w_.own_names, k - 1))) from = k - 1;
  // "lambda rail = 0.4", "theta road 0.85": the name of a nest.
  if (from > 0 && (in(w_.nest_parameters, from - 1) || in(w_.parameter_words, from - 1))) return std::nullopt;
  return from;
}

// The name of up to three words that begins at k, past "the"; its end.
size_t FreeReader::name_after(size_t k, std::vector<std::string>& words) const {
  if (word(k) && t_[k].lower == "the") ++k;
  for (const std::vector<std::string>& phrase : w_.alternative_phrases) {
    if (phrase_ending(k + phrase.size() - 1) == k) {
      words = phrase;
      return k + phrase.size();
    }
  }
  size_t p = k;
  while (p < t_.size() && p < k + 3 && (name_word(p) || (p > k && phrase_ending(p)))) words.push_back(t_[p++].lower);
  return p;
}

// "taxi -0.4", "ferry (V = -1.2)", "the van, with a utility of -0.7",
// "Taxi has U = -0.4", "the tram at -0.9"; "-0.7 for the van" in a sentence
// of utilities.
void FreeReader::bind_utilities() {
  for (size_t k = 0; k < t_.size(); ++k) {
    if (!number(k) || read_unit_after(t_, k)) continue;
    Alt a;
    a.at = k;
    a.end = k + 1;
    a.utility = signed_value(k);
    size_t p = k > 0 && one_of(t_[k - 1].lower, {"minus", "negative"}) ? k - 1 : k;
    bool marked = false;
    for (size_t skipped = 0; p > 0 && skipped < 6; ++skipped) {
      const size_t q = p - 1;
      const bool comma = is(q, ",") && word(q + 1) && t_[q + 1].lower == "with";
      const bool filler = one_of(t_[q].text, {"=", ":", "(", "$"}) || comma ||
                          (word(q) && one_of(t_[q].lower, {"of", "a", "an", "with", "has", "is", "at"}));
      if (in(w_.utilities, q)) marked = true;
      if (!filler && !in(w_.utilities, q)) break;
      p = q;
    }
    const std::optional<size_t> from = p > 0 ? name_before(p - 1) : std::nullopt;
    if (from) {
      a.from = *from;
      a.end = p;
    } else {
      // "-0.7 for the van", where the sentence speaks of utilities.
      if (!(word(k + 1) && t_[k + 1].lower == "for")) continue;
      size_t b = k;
      bool utilities = false;
      while (b > 0 && !boundary(b - 1)) {
        if (in(w_.utilities, --b)) utilities = true;
      }
      std::vector<std::string> words;
      const size_t end = name_after(k + 2, words);
      if (!utilities || words.empty() || in(w_.nests, end)) continue;
      a.from = end - words.size();
      a.end = end;
      marked = true;
    }
    for (size_t x = a.from; x < a.end; ++x) {
      if (word(x) && !in(w_.own_names, x)) a.words.push_back(t_[x].lower);
      if (word(x)) a.name += (a.name.empty() ? "" : " ") + t_[x].text;
    }
    if (a.words.empty()) continue;
    // A name the trade gives a mode, one marked as a utility's, or one named
    // again elsewhere: "Table 12" or "appendix 4" is none.
    bool known = marked || phrase_ending(a.end - 1).has_value();
    for (const std::string& x : a.words) known = known || (names_alternative(w_.alternatives, x) && !w_.attributes.contains(x));
    for (size_t x = 0; x < t_.size() && !known; ++x) {
      if ((x < a.from || x >= a.end) && word(x)) {
        for (const std::string& y : a.words) known = known || same_word(t_[x].lower, y);
      }
    }
    if (!known) continue;
    alts_.push_back(std::move(a));
  }
}

// "van, taxi and tram have utilities of -0.3, -0.9 and -1.1", "modes [van,
// taxi, tram], utilities [-0.3, -0.9, -1.1]": the names and the numbers
// as two lists of one length, the names before the word for utilities.
void FreeReader::bind_listed() {
  for (size_t u = 0; u < t_.size() && alts_.empty(); ++u) {
    if (!in(w_.utilities, u) || t_[u].lower.size() < 3) continue;
    std::vector<size_t> values;
    std::vector<double> group;
    size_t q = u + 1;
    while (q < t_.size() && (one_of(t_[q].lower, {"of", "are", ":", "=", "(", "respectively"}))) ++q;
    if (q < t_.size() && t_[q].kind == TokenKind::Group) {
      const std::string& g = t_[q].text;
      for (const QuestionToken& x : tokenize(g.substr(1, g.size() - 2))) {
        if (x.kind == TokenKind::Number) group.push_back(x.value);
      }
    } else {
      while (number(q) && !read_unit_after(t_, q)) {
        values.push_back(q++);
        if (is(q, ",") || is(q, "/") || is(q, ";")) ++q;
        if (word(q) && t_[q].lower == "and") ++q;
      }
    }
    const size_t count = values.empty() ? group.size() : values.size();
    if (count < 2) continue;
    std::vector<std::vector<std::string>> names;
    std::vector<std::pair<size_t, size_t>> spans;
    size_t p = u;
    while (p > 0 && (one_of(t_[p - 1].lower, {"have", "has", "with", "are", "their", ",", "of", "the", "respective"}))) --p;
    if (p > 0 && t_[p - 1].kind == TokenKind::Group) {
      const std::string& g = t_[p - 1].text;
      names.emplace_back();
      for (const QuestionToken& x : tokenize(g.substr(1, g.size() - 2))) {
        if (x.text == ",") names.emplace_back();
        if (x.kind == TokenKind::Word) names.back().push_back(x.lower);
      }
      spans.assign(names.size(), {p - 1, p});
    } else {
      while (p > 0) {
        size_t e = p;
        while (e > 0 && e + 3 > p && name_word(e - 1)) --e;
        if (e == p) break;
        std::vector<std::string> words;
        for (size_t x = e; x < p; ++x) words.push_back(t_[x].lower);
        names.insert(names.begin(), words);
        spans.insert(spans.begin(), {e, p});
        p = e;
        if (p > 0 && (is(p - 1, ",") || (word(p - 1) && one_of(t_[p - 1].lower, {"and", "or"})))) --p;
        if (p > 0 && is(p - 1, ",")) --p;
        if (p > 0 && !name_word(p - 1)) break;
      }
    }
    if (names.size() != count) continue;
    for (size_t i = 0; i < count; ++i) {
      if (names[i].empty()) return;
      Alt a;
      a.words = names[i];
      for (const std::string& x : names[i]) a.name += (a.name.empty() ? "" : " ") + x;
      a.from = spans[i].first;
      a.end = spans[i].second;
      a.at = values.empty() ? q : values[i];
      a.utility = values.empty() ? group[i] : signed_value(values[i]);
      alts_.push_back(std::move(a));
    }
  }
}

// The alternatives the words at k name ("light rail" as one, "car" of "car
// driver" and "car passenger" as both); `next` moves past them.
std::vector<size_t> FreeReader::named_at(size_t k, size_t& next) const {
  next = k + 1;
  std::vector<size_t> found;
  for (size_t i = 0; i < alts_.size(); ++i) {
    const std::vector<std::string>& w = alts_[i].words;
    bool whole = w.size() > 1;
    for (size_t j = 0; j < w.size() && whole; ++j) whole = word(k + j) && same_word(t_[k + j].lower, w[j]);
    if (whole) {
      next = k + w.size();
      return {i};
    }
  }
  if (!word(k) || is_stop_word(t_[k].lower)) return found;
  for (size_t i = 0; i < alts_.size(); ++i) {
    for (const std::string& w : alts_[i].words) {
      if (same_word(w, t_[k].lower)) {
        found.push_back(i);
        break;
      }
    }
  }
  return found;
}

Clause FreeReader::read_clause(size_t from, size_t end) const {
  Clause c;
  c.from = from;
  c.end = end;
  for (size_t k = from; k < end;) {
    size_t next = k + 1;
    const bool nest_name = [&] {
      size_t q = k;
      while (q < end && q < k + 3 && name_word(q)) ++q;
      return q > k && in(w_.nests, q);
    }();
    const std::vector<size_t> found = nest_name ? std::vector<size_t>{} : named_at(k, next);
    if (nest_name) {
      // "the car nest", "a public transport nest": a nest's name, no member.
      std::string initials;
      for (; k < end && name_word(k); ++k) {
        c.nest_names.push_back(t_[k].lower);
        initials += t_[k].lower[0];
      }
      if (initials.size() > 1) c.nest_names.push_back(initials);
      c.refs.emplace_back(k, false);
      continue;
    }
    if (found.size() > 1) c.ambiguous = true;
    if (found.size() == 1) {
      if (std::find(c.members.begin(), c.members.end(), found[0]) == c.members.end()) c.members.push_back(found[0]);
      if (c.refs.empty() || c.refs.back().second || c.refs.back().first + 1 < k) c.refs.emplace_back(k, false);
      k = next;
      continue;
    }
    const std::string& x = t_[k].lower;
    const bool of_name = in(w_.own_names, k) && !named_at(k + 1, next).empty();
    if ((in(w_.own_nest, k) || in(w_.nest_apart, k)) && !of_name) c.apart = true;
    // "nested logit", "a nested model": the model's name, no grouping.
    if ((in(w_.nest_groups, k) || in(w_.nests, k)) && !(in(w_.nests, k) && name_word(k + 1))) c.groups = true;
    if (x == "each") c.each = true;
    if (in(w_.nest_parameters, k) || in(w_.parameter_words, k)) c.of_parameters = true;
    // "the two ferries", "both vans": a count said in words.
    const bool said = t_[k].kind == TokenKind::Number && t_[k].value == std::trunc(t_[k].value) && t_[k].value >= 2 && t_[k].value <= 9 &&
                      k > 0 && word(k - 1) && t_[k - 1].lower == "the" && name_word(k + 1);
    const bool count = (in(w_.nest_pairs, k) || said) && !in(w_.nests, k + 1);
    if (count) c.counted = word(k) ? 2 : static_cast<size_t>(t_[k].value);
    if (number(k) && !count && !read_unit_after(t_, k)) {
      const bool utility = std::any_of(alts_.begin(), alts_.end(), [&](const Alt& a) { return a.at == k; });
      const bool numbers_nest = k > 0 && in(w_.nests, k - 1);
      if (numbers_nest) c.nest_numbers.insert(t_[k].text);
      if (!utility && !numbers_nest) {
        c.numbers.push_back(k);
        c.refs.emplace_back(k, true);
      }
    }
    ++k;
  }
  // A clause that writes utilities holds the alternatives it writes them
  // for: "the tram depot's plan puts van (-0.3) and taxi (-0.8) together"
  // says nothing of the tram.
  std::vector<size_t> valued;
  for (const size_t a : c.members) {
    if (from <= alts_[a].at && alts_[a].at < end) valued.push_back(a);
  }
  if (!valued.empty()) c.members = valued;
  return c;
}

// Clauses end at a sentence's end, a new line or a comma that begins
// another statement of nests; a piece that names no alternative goes with
// the one before it ("..., theta 0.35"), and a piece that names some but
// says nothing of nests with the one after it ("the van, with a utility
// of -0.7, is by itself").
std::vector<Clause> FreeReader::clauses() const {
  std::vector<Clause> out;
  size_t from = 0;
  for (size_t k = 0; k <= t_.size(); ++k) {
    if (k < t_.size() && !boundary(k)) continue;
    std::vector<Clause> pieces;
    size_t p = from;
    for (size_t q = from; q <= k; ++q) {
      if (q < k && !is(q, ",")) continue;
      if (q > p) pieces.push_back(read_clause(p, q));
      p = q + 1;
    }
    // A question asks about nests it does not set up ("how much of the
    // demand do tram and metro get together?"): only its pieces that give a
    // number count.
    if (k < t_.size() && is(k, "?")) {
      std::erase_if(pieces, [](const Clause& c) { return c.numbers.empty(); });
    }
    std::vector<std::pair<size_t, size_t>> spans;
    for (const Clause& c : pieces) {
      if (!spans.empty() && c.members.empty() && c.counted == 0) {
        spans.back().second = c.end;
      } else {
        spans.emplace_back(c.from, c.end);
      }
    }
    for (size_t i = 0; i < spans.size(); ++i) {
      Clause c = read_clause(spans[i].first, spans[i].second);
      const bool says = c.apart || c.groups;
      if (!says && !c.members.empty() && i + 1 < spans.size()) {
        spans[i + 1].first = spans[i].first;
        continue;
      }
      // "Rail nest (theta 0.4): tram -1.1, metro -0.6": the last of a list.
      if (!says && !c.members.empty() && !out.empty() && out.back().from >= from && out.back().end + 1 == c.from &&
          out.back().groups && !out.back().apart) {
        c = read_clause(out.back().from, c.end);
        out.pop_back();
      }
      out.push_back(std::move(c));
    }
    from = k + 1;
  }
  return out;
}

// The nest the words at k name: by a name its clause gave it, or by an
// alternative it holds.
std::optional<size_t> FreeReader::nest_named_by(size_t k) const {
  std::vector<size_t> found;
  for (size_t q = k; q < t_.size() && q < k + 3 && name_word(q); ++q) {
    for (size_t n = 0; n < nests_.size(); ++n) {
      bool named = nests_[n].names.contains(t_[q].lower);
      for (const size_t a : nests_[n].members) {
        for (const std::string& w : alts_[a].words) named = named || same_word(w, t_[q].lower);
      }
      if (named && std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
    }
  }
  if (found.size() != 1) return std::nullopt;
  return found[0];
}

// "0.35 for the rail nest and 0.8 for the road nest", "the rail nest takes a
// theta of 0.45": each parameter beside the name of its nest, all before
// their names or all after.
bool FreeReader::name_parameters(const Clause& c) {
  const std::vector<std::pair<size_t, bool>>& r = c.refs;
  const bool before = !r.empty() && !r.front().second;
  if (r.size() % 2 != 0) return fail("which nest each parameter is for is not clear: write it after its nest");
  for (size_t i = 0; i < r.size(); i += 2) {
    const auto& name = before ? r[i] : r[i + 1];
    const auto& value = before ? r[i + 1] : r[i];
    if (name.second || !value.second) return fail("which nest each parameter is for is not clear: write it after its nest");
    size_t start = name.first;
    while (start > c.from && name_word(start - 1)) --start;
    const std::optional<size_t> n = nest_named_by(name.first < c.end && name_word(name.first) ? name.first : start);
    if (!n || nests_[*n].parameter) return fail("which nest the parameter " + t_[value.first].text + " is for is not clear");
    nests_[*n].parameter = t_[value.first].value;
    mine_[value.first] = true;
  }
  return true;
}

bool FreeReader::place(const std::vector<Clause>& cs) {
  struct Counted {
    size_t count;
    std::optional<double> parameter;
    WordSet names;
  };
  std::vector<Counted> counted;
  std::optional<std::optional<double>> rest_apart;  // "the others each in a nest of their own"
  bool rest_each = false;
  std::vector<const Clause*> naming;                // clauses that only give parameters
  auto parameter = [&](const Clause& c) -> std::optional<std::optional<double>> {
    if (c.numbers.size() > 1) return std::nullopt;
    if (c.numbers.empty()) return std::optional<double>();
    const double x = t_[c.numbers[0]].value;
    if (!(x > 0.0 && x <= 1.0)) return std::nullopt;
    return std::optional<double>(x);
  };
  auto open = [&](const std::vector<size_t>& members, std::optional<double> lam, const Clause& c) {
    // The same nest said twice ("metro and tram belong together ... metro
    // and tram take theta 0.4").
    for (FreeNest& n : nests_) {
      if (members.size() < 2 || !std::is_permutation(n.members.begin(), n.members.end(), members.begin(), members.end())) {
        continue;
      }
      if (n.parameter && lam && *n.parameter != *lam) return fail("two parameters are written for one nest");
      if (lam) n.parameter = lam;
      for (const std::string& x : c.nest_names) n.names.insert(x);
      return true;
    }
    for (const size_t a : members) {
      if (alts_[a].nest) return fail(alts_[a].name + " is put in two nests");
    }
    FreeNest n;
    n.members = members;
    n.parameter = lam;
    for (const std::string& x : c.nest_names) n.names.insert(x);
    for (const size_t a : members) alts_[a].nest = nests_.size();
    nests_.push_back(std::move(n));
    return true;
  };
  for (const Clause& c : cs) {
    if (!c.apart && !c.groups && !(c.of_parameters && c.members.empty())) continue;
    if (c.ambiguous) return fail("a word names more than one alternative where the nests are said");
    if (c.nest_numbers.size() > 1) return fail("one sentence names two nests: say which alternatives each holds");
    const auto lam = parameter(c);
    const bool states = c.apart || c.members.size() >= 2 || c.counted > 0;
    if (!lam && states) return fail("which nest each parameter is for is not clear: write one parameter with its nest");
    for (const size_t x : c.numbers) mine_[x] = true;
    if (c.apart && (c.members.size() == 1 || (c.each && !c.members.empty()))) {
      for (const size_t a : c.members) {
        if (!open({a}, *lam, c)) return false;
      }
    } else if (c.apart && c.members.empty()) {
      rest_apart = *lam;
      rest_each = c.each;
    } else if (c.apart) {
      return fail("whether the alternatives said to be on their own share a nest is not clear");
    } else if (c.members.size() >= 2) {
      if (!open(c.members, *lam, c)) return false;
    } else if (c.members.empty() && c.counted > 0) {
      Counted x{c.counted, *lam, {}};
      for (const std::string& w : c.nest_names) x.names.insert(w);
      counted.push_back(std::move(x));
    } else if (c.members.empty() && !c.numbers.empty() && (c.groups || c.of_parameters)) {
      for (const size_t x : c.numbers) mine_[x] = false;
      naming.push_back(&c);
    } else if (!c.numbers.empty()) {
      return fail("which nest " + alts_[c.members[0]].name + " is in is not clear");
    }
  }
  std::vector<size_t> left;
  for (size_t a = 0; a < alts_.size(); ++a) {
    if (!alts_[a].nest) left.push_back(a);
  }
  // The alternatives a clause counts without naming them are those left,
  // when just so many are.
  if (counted.size() == 1 && left.size() == counted[0].count) {
    Clause c;
    c.nest_names.assign(counted[0].names.begin(), counted[0].names.end());
    if (!open(left, counted[0].parameter, c)) return false;
    left.clear();
  } else if (!counted.empty()) {
    return fail("which alternatives the nest of the ones counted holds is not clear: name them");
  }
  if (!left.empty() && rest_apart && (left.size() == 1 || rest_each)) {
    for (const size_t a : left) {
      if (!open({a}, *rest_apart, Clause{})) return false;
    }
    left.clear();
  }
  if (!left.empty()) {
    return fail("which nest " + alts_[left[0]].name +
                " is in is not written: say 'in the transit nest with ...', or 'alone' for a nest of its own");
  }
  if (nests_.size() < 2) return fail("the words put the alternatives in one nest only: say which nest each is in");
  for (const Clause* c : naming) {
    if (!name_parameters(*c)) return false;
  }
  return true;
}

void FreeReader::give(const std::string& v, const std::string& nest, const std::string& lam) {
  // Nests numbered by their first alternative in the order of the utilities.
  std::vector<size_t> order(nests_.size());
  size_t next = 0;
  std::vector<bool> seen(nests_.size(), false);
  json::Value vs = json::Value::array(), ns = json::Value::array();
  for (const Alt& a : alts_) {
    if (!seen[*a.nest]) {
      seen[*a.nest] = true;
      order[*a.nest] = next++;
    }
    vs.push(json::Value::number(a.utility));
    ns.push(json::Value::number(static_cast<double>(order[*a.nest] + 1)));
  }
  for (size_t k = 0; k < t_.size(); ++k) {
    if (!mine_[k] || s_.used[k]) continue;
    s_.used[k] = true;
    if (t_[k].kind != TokenKind::Number) s_.in_unit[k] = true;
  }
  s_.bind(v, engine::EngineValue(std::move(vs)));
  s_.bind(nest, engine::EngineValue(std::move(ns)));
  s_.reading.stated += 2;
  s_.by_shape = true;
  std::vector<double> lams(nests_.size(), 1.0);
  for (size_t n = 0; n < nests_.size(); ++n) {
    if (nests_[n].parameter) {
      lams[order[n]] = *nests_[n].parameter;
    } else if (nests_[n].members.size() == 1) {
      s_.reading.said.emplace_back(lam, "the nest of " + alts_[nests_[n].members[0]].name +
                                            " alone takes the parameter 1, which does not change its share");
    } else {
      s_.note("the parameter of the nest of " + alts_[nests_[n].members[0]].name + " and " +
              alts_[nests_[n].members[1]].name + " is not written");
      return;
    }
  }
  ++s_.reading.stated;
  json::Value l = json::Value::array();
  for (const double x : lams) l.push(json::Value::number(x));
  s_.bind(lam, engine::EngineValue(std::move(l)));
}

bool FreeReader::read(const std::string& v, const std::string& nest, const std::string& lam) {
  bind_utilities();
  if (alts_.size() < 2) {
    alts_.clear();
    bind_listed();
  }
  if (alts_.size() < 2) return false;
  for (size_t i = 0; i < alts_.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (alts_[i].words == alts_[j].words) return false;
    }
  }
  for (const Alt& a : alts_) {
    mine_[a.at] = true;
    for (size_t x = a.from; x < a.end; ++x) mine_[x] = true;
  }
  if (!place(clauses())) return false;
  give(v, nest, lam);
  return true;
}

}  // namespace
}  // namespace any_order

void read_nests(ReadingState& s) {
  const ShapeWords& words = shape_words(s.model);
  if (words.nests.empty()) return;
  const std::optional<NestInputs> inputs = nest_inputs(s, words.nests);
  if (!inputs) return;
  // The reader in the order written first, on a copy: what it reads in
  // full stands; what it leaves open the reader by clauses may read.
  ReadingState trial = s;
  NestReader(trial, words).read(*inputs);
  if (!trial.bound.contains(inputs->parameters->symbol)) {
    any_order::FreeReader free(s, words);
    if (free.read(inputs->utilities->symbol, inputs->membership->symbol, inputs->parameters->symbol)) return;
    if (trial.reading.doubt.empty() && !free.why().empty()) trial.note(free.why());
  }
  s.reading = std::move(trial.reading);
  s.used = std::move(trial.used);
  s.in_unit = std::move(trial.in_unit);
  s.bound = std::move(trial.bound);
  s.unplaced = std::move(trial.unplaced);
  s.by_shape = trial.by_shape;
}

}  // namespace ask
