// Values given by words: said values, reciprocal rates and the signs of
// grades.
#include "ask/reading_derived.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "ask/match.h"
#include "ask/shapes_prose.h"
#include "ask/spelling.h"
#include "ask/values.h"
#include "engine/solution.h"
#include "num/text.h"
#include "ask/words.h"
#include "model/record.h"
#include "text/unicode.h"
#include "num/text.h"

namespace ask {
namespace {

constexpr int kQuantityDigits = 12;
constexpr size_t kGapWords = 2;       // "level … road": at most two words between
constexpr size_t kWordsBefore = 8;    // how far back the words of a server's time are looked for
constexpr size_t kWordsAfter = 3;     // and how far after its unit
constexpr size_t kGlossReach = 12;    // tokens back from a time to the rate it glosses ("per rack (i.e. 15 min")
constexpr size_t kSignReach = 4;      // tokens walked from a grade's number to the word that signs it
constexpr size_t kSlopeReach = 3;     // tokens from a sign word to a word naming the slope it signs
constexpr size_t kSiblingReach = 8;   // tokens back from a joined particle to the verb's own particle
constexpr size_t kClauseReach = 10;   // and back through its clause to a grade's verb

// Words that may stand between a grade's number and the word that signs it
// ("down a 3 % grade", "falling at 2 %").
bool between_word(std::string_view w) { return is_rule_word(RuleWords::GradeBetween, w); }

// The normal forms of a word token's pieces ("down-grade" gives "down" and
// "grade").
std::vector<std::string> pieces_of(const QuestionToken& t) {
  std::vector<std::string> out;
  // The pieces view the word, which must outlive them.
  const std::string word = without_apostrophes(t.lower);
  for (const std::string_view p : hyphen_pieces(word)) out.push_back(normalize_word(p));
  return out;
}

bool free_word(const ReadingState& s, size_t k) {
  return k < s.tokens.size() && s.tokens[k].kind == TokenKind::Word && !s.used[k];
}

// The end of `phrase` read from token `k`, or 0.
size_t phrase_end(const ReadingState& s, size_t k, const SaidPhrase& phrase) {
  for (size_t i = 0; i < phrase.pieces.size(); ++i) {
    const PhrasePiece& p = phrase.pieces[i];
    if (p.gap) {
      // Up to two plain words, then the rest of the phrase.
      for (size_t skip = 0; skip <= kGapWords; ++skip) {
        const size_t from = k + skip;
        if (skip > 0 && (!free_word(s, from - 1) || is_stop_word(s.tokens[from - 1].lower))) break;
        SaidPhrase rest{phrase.text, std::vector<PhrasePiece>(phrase.pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                             phrase.pieces.end())};
        if (rest.pieces.empty()) return from;
        if (const size_t end = phrase_end(s, from, rest)) return end;
      }
      return 0;
    }
    if (!free_word(s, k) || !p.words.contains(without_apostrophes(s.tokens[k].lower))) return 0;
    ++k;
  }
  return k;
}

std::string written(const Tokens& t, size_t from, size_t to) {
  std::string out;
  for (size_t k = from; k < to; ++k) out += (out.empty() ? "" : " ") + t[k].text;
  return out;
}

// The rule's value as the input takes it: a quantity of the input's
// dimensions, or a pure number for a pure input.
std::optional<engine::EngineValue> value_for(const ReadingState& s, const model::InputSpec& in, const json::Value& v) {
  if (v.is_string()) {
    const std::string& text = v.text();
    const size_t space = text.find(' ');
    if (!s.dimensional(in) || space == std::string::npos) return std::nullopt;
    const units::UnitResult u = units::parse_unit(std::string_view(text).substr(space + 1));
    if (!u.ok() || u.value().dim != s.kind_of(in)->dim) return std::nullopt;
    return engine::EngineValue(text);
  }
  const std::optional<double> x = v.to_double();
  if (s.dimensional(in) || !x) return std::nullopt;
  return engine::EngineValue(*x);
}

// The words around the number at `p` as written, in lower case: back to
// the previous value or mark, and a few after its unit.
std::vector<std::string> words_around(const ReadingState& s, size_t p, size_t unit_tokens) {
  const Tokens& t = s.tokens;
  std::vector<std::string> before;
  for (size_t k = p, n = 0; k-- > 0 && n < kWordsBefore;) {
    if (t[k].kind != TokenKind::Word) break;
    before.push_back(without_apostrophes(t[k].lower));
    ++n;
  }
  std::vector<std::string> out(before.rbegin(), before.rend());
  out.emplace_back();  // the number: no phrase runs across it
  for (size_t k = p + unit_tokens + 1, n = 0; k < t.size() && n < kWordsAfter && t[k].kind == TokenKind::Word; ++k, ++n) {
    out.push_back(without_apostrophes(t[k].lower));
  }
  return out;
}

bool says_any(const std::vector<std::string>& words, const std::vector<std::vector<std::string>>& phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [&](const std::vector<std::string>& p) {
    return !p.empty() && std::search(words.begin(), words.end(), p.begin(), p.end()) != words.end();
  });
}

bool names_grade(const QuantityWords& q, const std::vector<std::string>& pieces) {
  return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& w) { return q.words.contains(w); });
}

Sign sign_of(const QuantityWords& q, const std::vector<std::string>& pieces) {
  for (const std::string& w : pieces) {
    if (q.down.contains(w)) return Sign::down;
    if (q.up.contains(w)) return Sign::up;
  }
  return Sign::none;
}

// Walks from the number outwards, one way, to the word that signs it:
// past the words that may stand between, and past words naming the grade
// itself ("a downhill grade of 4 %").
SignWords walk_for_sign(const ReadingState& s, size_t from, bool forward, const QuantityWords& q) {
  const Tokens& t = s.tokens;
  for (size_t n = 0, k = from; n < kSignReach && k < t.size(); ++n, k = forward ? k + 1 : k - 1) {
    if (t[k].kind != TokenKind::Word) break;
    const std::vector<std::string> pieces = pieces_of(t[k]);
    if (const Sign sign = sign_of(q, pieces); sign != Sign::none) return {sign, t[k].text};
    if (!between_word(t[k].lower) && !names_grade(q, pieces)) break;
  }
  return {};
}

// The number a word signs: one reached from it past the words that may
// stand between (forward) or past the grade's own words and a unit
// (backward).
bool signs_a_number(const ReadingState& s, size_t k, const QuantityWords& q) {
  const Tokens& t = s.tokens;
  for (size_t i = k + 1, n = 0; i < t.size() && n < kSignReach; ++i, ++n) {
    if (t[i].kind == TokenKind::Number) return true;
    if (t[i].kind != TokenKind::Word || !(between_word(t[i].lower) || names_grade(q, pieces_of(t[i])))) break;
  }
  for (size_t i = k, n = 0; i-- > 0 && n < kSignReach; ++n) {
    if (t[i].kind == TokenKind::Number) return true;
    if (s.in_unit[i]) continue;
    if (t[i].kind != TokenKind::Word || !names_grade(q, pieces_of(t[i]))) break;
  }
  return false;
}

// Dimensions whose product is a pure number: a time and a rate.
bool reciprocal_dims(const units::Dims& a, const units::Dims& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (units::add(a[i], b[i]) != units::Exponent()) return false;
  }
  return a != units::Dims{};
}

// A rate of `value` per `unit` (the reciprocal of a time as written), as
// text: in the first of the rates per hour, per minute and per the time's
// own unit in which it is written exactly in a few digits ("72 s per car"
// is 50 1/h, not 0.0138888888889 1/s), so that a rate the question makes
// equal to another (a queue at its capacity) is not made to differ by
// rounding.
std::string reciprocal_text(double value, const units::Unit& per, const std::string& unit) {
  static constexpr int kShortDigits = 9;
  auto written = [](double x, std::string_view in) {
    std::string text = num::float_repr(x);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text + " " + std::string(in);
  };
  for (const std::string_view other : {"1/h", "1/min"}) {
    const units::UnitResult u = units::parse_unit(other);
    if (!u.ok() || u.value().dim != per.dim) continue;
    const double in_other = value * per.scale / u.value().scale;
    const double shortened = num::round_sig(in_other, kShortDigits);
    if (std::isfinite(in_other) && std::fabs(shortened - in_other) <= 1e-12 * std::fabs(in_other)) return written(shortened, other);
  }
  // A density from a spacing reads as traffic densities do, per km.
  const units::UnitResult per_km = units::parse_unit("1/km");
  if (per_km.ok() && per_km.value().dim == per.dim) {
    return written(num::round_sig(value * per.scale / per_km.value().scale, kQuantityDigits), "1/km");
  }
  return num::float_repr(num::round_sig(value, kQuantityDigits)) + " " + unit;
}

// Whether the capability is called by one of `words` (its name, keywords
// and the field's names for it): "constant" of a constant service time.
bool called_by_any(const ReadingState& s, const WordSet& words) {
  std::vector<std::string> names{s.procedure.name};
  names.insert(names.end(), s.procedure.keywords.begin(), s.procedure.keywords.end());
  if (s.vocabulary != nullptr) names.insert(names.end(), s.vocabulary->name_texts.begin(), s.vocabulary->name_texts.end());
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    const std::vector<std::string> w = phrase_words(n);
    return std::any_of(w.begin(), w.end(), [&](const std::string& x) { return words.contains(x); });
  });
}

// The one unplaced positive number whose unit `fits` it (a call with its
// place and its unit), and that unit; nothing when none or two do.
template <typename Fits>
std::optional<std::pair<size_t, StatedUnit>> only_number(const ReadingState& s, Fits fits) {
  const Tokens& t = s.tokens;
  std::optional<std::pair<size_t, StatedUnit>> found;
  size_t candidates = 0;
  for (const size_t p : s.unplaced) {
    if (t[p].kind != TokenKind::Number || !std::isfinite(t[p].value) || t[p].value <= 0.0) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, p);
    if (!u || !fits(p, *u)) continue;
    ++candidates;
    found.emplace(p, *u);
  }
  if (candidates != 1) return std::nullopt;
  return found;
}

// After a rate was derived from a server's time, the one stated value
// left whose unit only one open input can take goes to it ("cars turn up
// at 8 per hour" once the service time gave the service rate), unless its
// words name a result of that kind or another value left could take it.
void place_last_of_kind(ReadingState& s) {
  const Tokens& t = s.tokens;
  std::vector<std::pair<size_t, StatedUnit>> left;
  for (const size_t p : s.unplaced) {
    if (t[p].kind != TokenKind::Number || !std::isfinite(t[p].value)) continue;
    if (std::find(s.held.begin(), s.held.end(), p) != s.held.end()) continue;
    if (std::optional<StatedUnit> u = read_unit_after(t, p); u && !is_dimensionless(u->unit)) left.emplace_back(p, *u);
  }
  for (const auto& [p, u] : left) {
    const model::InputSpec* only = nullptr;
    size_t open = 0;
    for (const model::InputSpec& in : s.procedure.inputs) {
      if (!in.required || !is_numeric_input(in) || s.bound.contains(in.symbol) || !s.dimensional(in)) continue;
      if (unit_as(u, s.kind_of(in)->dim)) {
        ++open;
        only = &in;
      }
    }
    if (open != 1) continue;
    const units::Dims& dims = s.kind_of(*only)->dim;
    const size_t here = p;  // a plain name: the lambda below may not capture a structured binding
    const bool rival =
        std::any_of(left.begin(), left.end(), [&](const auto& o) { return o.first != here && unit_as(o.second, dims); });
    if (rival) continue;
    const std::vector<WeightedWord> words = nearby_words(t, p, u.tokens);
    const bool names_result = std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
      const auto k = s.model.kinds.find(o.kind);
      return k != s.model.kinds.end() && k->second.dim == dims && label_score(words, s.output_words(o), s.index.word_weights) > 0.0f;
    });
    if (names_result) continue;
    s.bind(only->symbol, engine::EngineValue(quantity_text(t[p], *unit_as(u, dims))));
    s.take(p, u.tokens);
    return;
  }
}

// The one time written beside a server's words ("each takes 15 s") for a
// list of times that may hold one for all, in the unit its meaning names.
void read_one_time_for_all(ReadingState& s, const ReciprocalRule& rule) {
  const Tokens& t = s.tokens;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type != "vector" || s.bound.contains(in.symbol) || !takes_one_for_all(in)) continue;
    // The times of the rule's own thing: a service time is no time between arrivals.
    const std::vector<std::string> meant = phrase_words(in.meaning);
    if (std::none_of(rule.quantity.of.begin(), rule.quantity.of.end(), [&](const std::vector<std::string>& q) {
          return !q.empty() && std::find(meant.begin(), meant.end(), q.front()) != meant.end();
        })) {
      continue;
    }
    const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
    if (!wanted || wanted->dim != units::parse_unit("s").value().dim) continue;
    const auto found = only_number(s, [&](size_t p, const StatedUnit& u) {
      return u.unit.dim == wanted->dim && says_any(words_around(s, p, u.tokens), rule.words);
    });
    if (!found) continue;
    const auto& [p, u] = *found;
    json::Value one = json::Value::array();
    one.push(json::Value::number(num::round_sig(t[p].value * u.unit.scale / wanted->scale, kQuantityDigits)));
    s.bind(in.symbol, engine::EngineValue(std::move(one)));
    s.take(p, u.tokens);
    s.reading.said.emplace_back(in.symbol, t[p].text + " " + u.written + " for every one");
  }
}

}  // namespace

const model::InputSpec* only_input(const ReadingState& s, const QuantityPhrase& q, const model::InputSpec* besides) {
  const model::InputSpec* found = nullptr;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (&in == besides || !is_numeric_input(in) || !q.names(in)) continue;
    if (found != nullptr) return nullptr;
    found = &in;
  }
  return found;
}

void read_said_values(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const SaidValue& rule : s.index.value_words.said) {
    const model::InputSpec* in = only_input(s, rule.quantity);
    if (in == nullptr || s.bound.contains(in->symbol)) continue;
    const std::optional<engine::EngineValue> value = value_for(s, *in, rule.value);
    if (!value) continue;
    for (size_t k = 0; k < t.size(); ++k) {
      size_t end = 0;
      for (const SaidPhrase& phrase : rule.says) {
        end = phrase_end(s, k, phrase);
        // "from a stop line" is a place, not a speed.
        if (end != 0 && end < t.size() && t[end].kind == TokenKind::Word && rule.unless.contains(t[end].lower)) end = 0;
        if (end != 0) break;
      }
      if (end == 0) continue;
      s.bind(in->symbol, *value);
      for (size_t i = k; i < end; ++i) s.used[i] = true;
      s.reading.said.emplace_back(in->symbol, "said as '" + written(t, k, end) + "'");
      ++s.reading.stated;
      break;
    }
  }
}

// The rate an input holds, in SI units, when it holds one with a unit.
std::optional<double> held_rate(const ReadingState& s, const model::InputSpec& in) {
  const auto it = s.bound.find(in.symbol);
  if (it == s.bound.end()) return std::nullopt;
  const std::string* text = std::get_if<std::string>(&it->second);
  if (text == nullptr) return std::nullopt;
  const size_t space = text->find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::optional<double> x = num::read_decimal(text->substr(0, space));
  const units::UnitResult u = units::parse_unit(std::string_view(*text).substr(space + 1));
  if (!x || !u.ok()) return std::nullopt;
  return *x * u.value().scale;
}

// Whether the last number before `p`, a few tokens back, is written as
// the rate the input holds ("4 an hour per bay (so 15 min)"): the time
// then glosses that rate, whatever words it has.
bool just_after_rate(const ReadingState& s, const model::InputSpec& in, size_t p) {
  const Tokens& t = s.tokens;
  const auto it = s.bound.find(in.symbol);
  const std::string* text = it == s.bound.end() ? nullptr : std::get_if<std::string>(&it->second);
  if (text == nullptr) return false;
  const std::optional<double> x = num::read_decimal(text->substr(0, text->find(' ')));
  for (size_t k = p, n = 0; k-- > 0 && n < kGlossReach; ++n) {
    if (t[k].kind != TokenKind::Number) continue;
    return x && numbers_agree(t[k].value, *x, 1e-9);
  }
  return false;
}

// "each bay turns over 3 cars an hour (a stay of 20 minutes)": once the
// rate is read, a time in the rule's words whose reciprocal is that rate
// says the same thing again and is no value of its own. Writers round
// such asides ("about 20 min" beside 3 an hour), so a few percent apart
// still agree; a time further off stays unplaced, for a rate and its time
// that disagree leave the writer to say which holds.
void pass_over_restated_times(ReadingState& s, const ReciprocalRule& rule) {
  const Tokens& t = s.tokens;
  const model::InputSpec* in = only_input(s, rule.quantity);
  if (in == nullptr || !s.dimensional(*in)) return;
  const std::optional<double> rate = held_rate(s, *in);
  if (!rate || *rate <= 0.0) return;
  const units::Dims& dims = s.kind_of(*in)->dim;
  const std::vector<size_t> left = s.unplaced;
  for (const size_t p : left) {
    if (t[p].kind != TokenKind::Number || !std::isfinite(t[p].value) || t[p].value <= 0.0) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, p);
    if (!u || !reciprocal_dims(u->unit.dim, dims)) continue;
    const std::vector<std::string> around = words_around(s, p, u->tokens);
    if (!says_any(around, rule.words) && !just_after_rate(s, *in, p)) continue;
    const double time = t[p].value * u->unit.scale;
    if (!numbers_agree(time * *rate, 1.0, 0.05)) continue;
    s.take(p, u->tokens);
  }
}

void read_reciprocal_rates(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const ReciprocalRule& rule : s.index.value_words.reciprocal) read_one_time_for_all(s, rule);
  for (const ReciprocalRule& rule : s.index.value_words.reciprocal) {
    const model::InputSpec* in = only_input(s, rule.quantity);
    if (in == nullptr || s.bound.contains(in->symbol) || !s.dimensional(*in)) continue;
    const units::Dims& rate = s.kind_of(*in)->dim;
    const auto found = only_number(s, [&](size_t p, const StatedUnit& u) {
      if (!reciprocal_dims(u.unit.dim, rate)) return false;
      const std::vector<std::string> around = words_around(s, p, u.tokens);
      if (!says_any(around, rule.words) || (!rule.needs.empty() && !says_any(around, rule.needs))) return false;
      const auto fixed = std::find_if(around.begin(), around.end(), [&](const std::string& w) { return rule.fixed.contains(w); });
      if (fixed != around.end() && !called_by_any(s, rule.fixed)) {
        s.note(t[p].text + " " + u.written + ", said '" + *fixed + "', is no mean of random times: " + rule.as +
               " varies in this capability");
        return false;
      }
      return true;
    });
    // Two such times leave the writer to say which is the server's.
    if (!found) continue;
    const auto& [p, u] = *found;
    const std::string unit = "1/" + u.text;
    const units::UnitResult per = units::parse_unit(unit);
    if (!per.ok() || per.value().dim != rate) continue;
    const double x = t[p].value * u.factor;
    s.bind(in->symbol, engine::EngineValue(reciprocal_text(1.0 / x, per.value(), unit)));
    s.take(p, u.tokens);
    s.reading.said.emplace_back(in->symbol, "1 / (" + t[p].text + " " + u.written + "), " + rule.as);
    place_last_of_kind(s);
  }
  for (const ReciprocalRule& rule : s.index.value_words.reciprocal) pass_over_restated_times(s, rule);
}

// Verbs of a road's way that a bare "down" or "up" after them signs ("the
// road goes down with 2 %", "heads up at 3 %"); after any other verb the
// particle is the verb's own ("slows down").
bool way_verb(const std::string& w) { return is_rule_word(RuleWords::WayVerbs, w); }

bool clause_end(const QuestionToken& w) {
  return w.kind == TokenKind::Number || ends_clause(w);
}

// A word of the number's clause that signs a grade: a verb or noun of the
// way itself ("falls", "drops", "a descent", "downhill"), or "down" or
// "up" after a word of the grade or a verb of the road's way.
Sign clause_word_sign(const Tokens& t, size_t k, const QuantityWords& q) {
  if (t[k].kind != TokenKind::Word) return Sign::none;
  const std::vector<std::string> pieces = pieces_of(t[k]);
  const Sign sign = sign_of(q, pieces);
  if (sign == Sign::none) return sign;
  const bool particle = one_of(t[k].lower, {"down", "up"});
  if (!particle) return sign;
  if (k > 0 && t[k - 1].kind == TokenKind::Word &&
      (names_grade(q, pieces_of(t[k - 1])) || way_verb(t[k - 1].lower))) {
    return sign;
  }
  // "climbs at 3 % and down the far side at 2.5 %": the verb said once
  // serves the particle after the join as well.
  if (k > 1 && is_rule_word(RuleWords::ClauseJoins, t[k - 1].lower)) {
    for (size_t i = k - 1, n = 0; i-- > 0 && n < kSiblingReach && !ends_sentence(t[i]); ++n) {
      if (i > 0 && one_of(t[i].lower, {"down", "up"}) && t[i - 1].kind == TokenKind::Word && way_verb(t[i - 1].lower)) return sign;
    }
  }
  return Sign::none;
}

// "the street runs downhill, 4 %", "falls gently, about 1 %": a grade's
// number right after a comma, or after hedges only, is the figure of the
// clause before, unless that clause has a number of its own.
bool restates_grade_clause(const ReadingState& s, size_t comma, size_t number) {
  const Tokens& t = s.tokens;
  if (restates_clause(t, comma, number, s.index.field_words.neutral)) return true;
  if (t[comma].text != "," || comma == 0 || t[comma - 1].kind != TokenKind::Word) return false;
  // "downhill, about 3 %", "downhill here, a 2 % slope": hedges and an
  // article only.
  for (size_t i = comma + 1; i < number; ++i) {
    if (t[i].kind != TokenKind::Word) return false;
    const bool article = i + 1 == number && s.index.field_words.context.articles.contains(t[i].lower);
    if (!article && !is_rule_word(RuleWords::Hedges, t[i].lower)) return false;
  }
  for (size_t i = comma; i-- > 0 && !ends_clause(t[i]);) {
    if (t[i].kind == TokenKind::Number) return false;
  }
  return true;
}

// The sign the words of the number's own clause give, before it ("the road
// slopes down towards the lights at 2 %", "goes down with 2 %") or after
// its unit ("a 3 % grade going downhill"). Words of both ways, or "away
// from" a place between the verb and the number ("drops away from the
// lights"), leave it to the writer; "falls away at 3 %" falls ahead.
SignWords clause_sign(const ReadingState& s, size_t number, size_t unit_tokens, const QuantityWords& q) {
  const Tokens& t = s.tokens;
  SignWords out;
  auto take = [&](size_t k) {
    const Sign sign = clause_word_sign(t, k, q);
    if (sign == Sign::none) return;
    if (out.sign == Sign::none) {
      out = {sign, t[k].text};
    } else if (out.sign != sign) {
      out.sign = Sign::both;
    }
  };
  // "runs gently downhill, about 3 %": past a comma after which only
  // hedges stand before the number, the clause before is the number's.
  bool restated = false;
  for (size_t k = number, n = 0; k-- > 0 && n < kClauseReach; ++n) {
    if (clause_end(t[k]) && (restated || !restates_grade_clause(s, k, number))) break;
    if (clause_end(t[k])) {
      restated = true;
      continue;
    }
    const Sign before = out.sign;
    take(k);
    if (before == Sign::none && out.sign != Sign::none) {
      for (size_t i = k + 1; i < number; ++i) {
        if (t[i].lower == "away" && i + 1 < t.size() && t[i + 1].lower == "from") return {Sign::both, t[k].text};
      }
    }
  }
  for (size_t k = number + unit_tokens + 1, n = 0; k < t.size() && n < kClauseReach && !clause_end(t[k]); ++k, ++n) {
    take(k);
  }
  return out;
}

SignWords sign_beside(const ReadingState& s, size_t number, size_t unit_tokens, const QuantityWords& grade) {
  const SignWords before = number == 0 ? SignWords{} : walk_for_sign(s, number - 1, false, grade);
  const SignWords after = walk_for_sign(s, number + unit_tokens + 1, true, grade);
  if (before.sign != Sign::none && after.sign != Sign::none && before.sign != after.sign) return {Sign::both, before.word};
  if (before.sign == Sign::none && after.sign == Sign::none) return clause_sign(s, number, unit_tokens, grade);
  return before.sign != Sign::none ? before : after;
}

std::optional<Sign> sign_by_words(ReadingState& s, const std::string& symbol, size_t number, size_t unit_tokens,
                                  const QuantityWords& grade) {
  const Tokens& t = s.tokens;
  const QuestionToken& num = t[number];
  const bool written = num.text.starts_with("+") || num.text.starts_with("-") ||
                       (number > 0 && (t[number - 1].text == "+" || t[number - 1].text == "-"));
  engine::EngineValue& v = s.bound.at(symbol);
  const double* x = std::get_if<double>(&v);
  if (written || x == nullptr) return std::nullopt;
  const SignWords sign = sign_beside(s, number, unit_tokens, grade);
  if (sign.sign == Sign::both) {
    s.note("the words beside " + num.text + " say both that the grade rises and that it falls");
  } else if (sign.sign == Sign::down) {
    if (*x > 0.0) v = engine::EngineValue(-*x);
    s.reading.said.emplace_back(symbol, "falling, as '" + sign.word + "' says");
  }
  return sign.sign;
}

// A sign word that speaks of the slope itself: after a verb of the road's
// way ("tilts outward") or a few words from one naming the quantity
// ("adverse crossfall", "the bank there is reversed"), not of the weather
// or of a skid ("in adverse weather").
bool of_the_slope(const Tokens& t, size_t k, const QuantityWords& q) {
  if (k > 0 && way_verb(t[k - 1].lower)) return true;
  for (size_t i = k > kSlopeReach ? k - kSlopeReach : 0; i <= k + kSlopeReach && i < t.size(); ++i) {
    if (i != k && t[i].kind == TokenKind::Word && names_grade(q, pieces_of(t[i]))) return true;
  }
  return false;
}

std::optional<std::string> unplaced_down_word(const ReadingState& s, size_t number, const QuantityWords& grade) {
  const Tokens& t = s.tokens;
  size_t first = number, last = number;
  while (first > 0 && !ends_sentence(t[first - 1])) --first;
  while (last < t.size() && !ends_sentence(t[last])) ++last;
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind != TokenKind::Word || s.used[k] || s.in_unit[k]) continue;
    const std::vector<std::string> pieces = pieces_of(t[k]);
    const bool down_grade = std::any_of(pieces.begin(), pieces.end(), [&](const std::string& w) {
      return grade.down.contains(w) && grade.words.contains(w);
    });
    const bool down_here = k >= first && k < last && clause_word_sign(t, k, grade) == Sign::down && of_the_slope(t, k, grade);
    if ((down_grade || down_here) && !signs_a_number(s, k, grade)) return t[k].text;
  }
  return std::nullopt;
}

const model::InputSpec* servers_input(const model::Procedure& p) {
  const model::InputSpec* count = nullptr;
  for (const model::InputSpec& in : p.inputs) {
    if (in.type == "integer" && in.meaning.find("servers") != std::string::npos) count = &in;
  }
  return count;
}

void doubt_one_server(ReadingState& s) {
  const model::InputSpec* count = servers_input(s.procedure);
  const auto bound = count == nullptr ? s.bound.end() : s.bound.find(count->symbol);
  if (bound == s.bound.end()) return;
  double n = 0.0;
  if (const auto* i = std::get_if<int64_t>(&bound->second)) n = static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&bound->second)) n = *d;
  if (n == 1.0 || n == 0.0) return;
  const Tokens& t = s.tokens;
  const WordSet& servers = s.index.field_words.servers;
  auto server_noun = [&](size_t k) { return k < t.size() && t[k].kind == TokenKind::Word && servers.contains(normalize_word(t[k].lower)); };
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string& w = t[k].lower;
    bool one = false;
    if (w == "only" && k + 1 < t.size() && one_of(t[k + 1].lower, {"one", "1"})) {
      one = true;
    } else if (w.starts_with("single-") || w.starts_with("one-")) {
      one = w.ends_with("server") || servers.contains(normalize_word(w.substr(w.find('-') + 1)));
    } else if (t[k].kind == TokenKind::Word && w.size() > 2 && w.ends_with("/1") && w.find('/') < w.size() - 2) {
      one = true;  // "M/M/1"
    } else if (w == "single") {
      // "a single toll booth"; "one bay can serve 2 veh/h" speaks of each
      // server, not of how many there are.
      for (size_t j = k + 1; j < t.size() && j <= k + 3 && t[j].kind == TokenKind::Word && t[j].lower != "of"; ++j) {
        if (server_noun(j) || t[j].lower == "server") {
          one = true;
          break;
        }
      }
    }
    if (!one) continue;
    s.note("the question speaks of one server and of " + std::to_string(static_cast<long long>(n)) +
           ": say how many serve at once");
    return;
  }
}

void doubt_unread_grade(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const model::InputSpec& in : s.procedure.inputs) {
    const QuantityWords* q = s.words_of(in);
    if (in.required || q == nullptr || q->down.empty() || s.bound.contains(in.symbol)) continue;
    for (size_t k = 0; k < t.size(); ++k) {
      if (t[k].kind != TokenKind::Word || s.used[k] || s.in_unit[k]) continue;
      const std::vector<std::string> pieces = pieces_of(t[k]);
      const bool ways = std::any_of(pieces.begin(), pieces.end(), [&](const std::string& w) {
        return (q->down.contains(w) || q->up.contains(w)) && q->words.contains(w);
      });
      if (!ways) continue;
      s.note("the question says '" + t[k].text + "' but gives no value of " + in.symbol + ": state it");
      return;
    }
  }
}

namespace {
// The tokens from `from` to `to` as written, spaces where the question has them.
std::string written_from(const Tokens& t, size_t from, size_t to) {
  std::string out = t[from].text;
  for (size_t i = from + 1; i <= to && i < t.size(); ++i) out += (t[i].spaced ? " " : "") + t[i].text;
  return out;
}
}  // namespace

void doubt_unreadable_value(ReadingState& s) {
  const Tokens& t = s.tokens;
  const WordSet& unknowns = s.index.field_words.context.unknowns;
  for (size_t k = 1; k < t.size(); ++k) {
    // "grade 0x1b": digits that read as no number; "grade | TBD", "grade
    // unknown", "grade ??": a value the writer does not have.
    const bool digits = t[k].kind == TokenKind::Word && !t[k].text.empty() &&
                        std::isdigit(static_cast<unsigned char>(t[k].text[0])) != 0;
    const bool unknown = (t[k].kind == TokenKind::Word && unknowns.contains(t[k].lower)) ||
                         (t[k].lower == "known" && t[k - 1].lower == "not") ||
                         (t[k].text == "?" && k + 1 < t.size() && t[k + 1].text == "?" && !t[k + 1].spaced);
    if (!digits && !unknown) continue;
    size_t end = k;
    while (end + 1 < t.size() && t[end + 1].text == "?" && !t[end + 1].spaced) ++end;
    size_t j = k;
    // A pasted table's row gives the name and what stands for its value
    // apart: "grade; TBD".
    while (j > 0 && one_of(t[j - 1].text, {"=", ":", ";", "|", "is", "of", "still", "not", "as", "yet"})) --j;
    if (j == 0 || t[j - 1].kind != TokenKind::Word) continue;
    const std::string name = normalize_word(without_apostrophes(t[j - 1].lower));
    for (const model::InputSpec& in : s.procedure.inputs) {
      if (in.required || s.bound.contains(in.symbol) || !s.input_words(in).contains(name)) continue;
      s.note(digits ? "'" + t[k].text + "' after '" + t[j - 1].text + "' is no number: state " + in.symbol + " as a number"
                    : "the question gives no value of " + in.symbol + " ('" + written_from(t, j - 1, end) +
                          "'): state it, for its default may not hold");
      return;
    }
  }
}

void doubt_unread_server_count(ReadingState& s) {
  const model::InputSpec* count = servers_input(s.procedure);
  if (count == nullptr || count->required || s.bound.contains(count->symbol)) return;
  const Tokens& t = s.tokens;
  const std::string_view meaning = std::string_view(count->meaning).substr(0, count->meaning.find(" ("));
  // "a two-booth plaza", "3-server system": the count glued to what serves.
  const WordSet& servers = s.index.field_words.servers;
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string& w = t[k].lower;
    const size_t hyphen = w.find('-');
    if (t[k].kind != TokenKind::Word || hyphen == std::string::npos || hyphen == 0) continue;
    const std::string noun = normalize_word(w.substr(hyphen + 1));
    if (noun != "server" && !servers.contains(noun)) continue;
    const std::optional<int> n = count_in_words(s.index, w.substr(0, hyphen));
    if (!n || *n < 2) continue;
    s.note("the question counts a " + t[k].text + " queue: where they serve at once, give the " + std::string(meaning) +
           " (" + count->symbol + ")");
    return;
  }
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    // A figure set aside as the story's ("A. 2 loading bays") still counts
    // what serves.
    if (t[k + 1].kind != TokenKind::Word || (s.used[k] && t[k].kind != TokenKind::Number)) continue;
    auto plural = [](const std::string& w) { return w.size() >= 4 && w.ends_with('s'); };
    std::optional<int> n;
    if (t[k].kind == TokenKind::Word) {
      n = t[k].lower == "both" ? std::optional<int>(2) : count_in_words(s.index, t[k].lower);
    } else if (t[k].kind == TokenKind::Number && t[k].value == std::floor(t[k].value) && t[k].value <= 100) {
      // "2 loading bays", "3 booths": figures count only what serves.
      size_t noun = k + 1;
      while (noun < t.size() && noun <= k + 2 && t[noun].kind == TokenKind::Word && !plural(t[noun].lower)) ++noun;
      if (noun < t.size() && noun <= k + 2 && t[noun].kind == TokenKind::Word && servers.contains(normalize_word(t[noun].lower))) {
        n = static_cast<int>(t[k].value);
      }
    }
    if (!n || *n < 2 || *n > 100 || read_unit_after(t, k)) continue;
    // The noun counted, or one word that says what kind of it ("two
    // weighing platforms"), never a count or "of" ("two hundred cars").
    size_t noun = k + 1;
    if (!plural(t[noun].lower) && noun + 1 < t.size() && t[noun + 1].kind == TokenKind::Word &&
        !one_of(t[noun].lower, {"of", "and"}) && !count_in_words(s.index, t[noun].lower)) {
      ++noun;
    }
    if (!plural(t[noun].lower)) continue;
    std::string counted;
    for (size_t j = k + 1; j <= noun; ++j) counted += " " + t[j].text;
    s.note("the question counts " + t[k].lower + counted + ": where they serve at once, give the " +
           std::string(meaning) + " (" + count->symbol + ")");
    return;
  }
}

void doubt_bare_named_values(ReadingState& s) {
  for (const auto& [symbol, x] : s.wants_unit) {
    const auto it = s.bound.find(symbol);
    const std::string* held = it == s.bound.end() ? nullptr : std::get_if<std::string>(&it->second);
    const std::optional<double> v = held != nullptr ? num::read_decimal(held->substr(0, held->find(' '))) : std::nullopt;
    if (!v || *v != x) s.note(symbol + " needs a unit of its kind");
  }
}

void doubt_split_numbers(ReadingState& s) {
  const Tokens& t = s.tokens;
  auto bare_pair = [&](size_t a) {
    return a + 1 < t.size() && t[a].kind == TokenKind::Number && t[a + 1].kind == TokenKind::Number && t[a + 1].spaced &&
           !(a + 1 < s.in_unit.size() && s.in_unit[a + 1]);
  };
  for (const size_t u : std::vector<size_t>(s.unplaced)) {
    // The number left over is the first of the pair or the second.
    const size_t a = bare_pair(u) ? u : (u > 0 && bare_pair(u - 1) ? u - 1 : t.size());
    if (a >= t.size()) continue;
    const std::optional<StatedUnit> unit = read_unit_after(t, a + 1);
    if (!unit) continue;
    const std::string first = quantity_text(t[a], *unit), second = quantity_text(t[a + 1], *unit);
    for (const model::InputSpec& in : s.procedure.inputs) {
      const auto b = s.bound.find(in.symbol);
      if (b == s.bound.end() || is_list_input(in)) continue;
      const auto* v = std::get_if<std::string>(&b->second);
      if (v == nullptr || (*v != first && *v != second)) continue;
      s.bound.erase(b);
      s.leave_unplaced(a == u ? a + 1 : a);
      s.note("'" + t[a].text + " " + t[a + 1].text + " " + unit->written +
             "' is no number the reader is sure of: write it without the space, or as two values with a comma "
             "between them");
      break;
    }
  }
}

namespace {

// The unit a question asks its result in, read where only a result's unit
// stands: "how many hp", "how much kW", "in kW?", "need kW to ...", or a
// clause that is the unit alone ("kW?"). A unit written after a number
// states a value and asks nothing. Only units before `until` are read.
std::optional<StatedUnit> asked_unit(const ReadingState& s, size_t until) {
  const Tokens& t = s.tokens;
  const std::pair<size_t, size_t> asked = ask_clause(t, &s.index.field_words);
  std::optional<StatedUnit> out;
  for (size_t k = 0; k < t.size() && k < until; ++k) {
    if (t[k].kind != TokenKind::Word || s.used[k] || s.in_unit[k]) continue;
    const std::string& w = t[k].lower;
    const bool how = one_of(w, {"many", "much"}) && k > 0 && t[k - 1].lower == "how";
    // "needed in kW": the "in" after it opens the unit; it is no inch.
    const bool need = one_of(w, {"need", "needs", "needed", "require", "requires", "required"}) &&
                      !(k + 1 < t.size() && one_of(t[k + 1].lower, {"in", "into"}));
    const bool in_unit = one_of(w, {"in", "into"});
    const bool alone = !how && !need && !in_unit && (k == 0 || (t[k - 1].kind == TokenKind::Symbol && t[k - 1].text != "/"));
    std::optional<StatedUnit> u;
    size_t end = 0;
    if (how || need || in_unit) {
      u = read_unit_after(t, k);
      end = u ? k + u->tokens + 1 : 0;
    } else if (alone) {
      u = k > 0 ? read_unit_after(t, k - 1) : std::nullopt;
      end = u ? k + u->tokens : 0;
    }
    if (!u || is_dimensionless(u->unit) || u->written.size() < 2) continue;
    // "in kW?", "kW?", "in km/h, and ...": the unit ends its clause; "how
    // many hp does it need" and "need kW to" go on with words.
    // A unit heading data ("runs in minutes: 18.5, 21.0") asks for nothing.
    auto numbers_follow = [&](size_t from) {
      for (size_t i = from; i < t.size() && i < from + 4; ++i) {
        if (t[i].kind == TokenKind::Number || t[i].kind == TokenKind::Group) return true;
      }
      return false;
    };
    // "(in m)": a unit in brackets of its own; "natural frequency (Hz)" in
    // the asking clause, no value after it, asks in that unit too.
    const bool closed = k > 0 && t[k - 1].text == "(" && end < t.size() && t[end].text == ")";
    const bool bracketed = closed && (in_unit || (alone && k >= asked.first && k < asked.second && !numbers_follow(end + 1)));
    const bool clause_ends = end >= t.size() || bracketed || one_of(t[end].text, {"?", "!"}) ||
                             (t[end].text == "." && end + 1 == t.size()) ||
                             ((one_of(t[end].text, {",", ";"}) || one_of(t[end].lower, {"and", "please", "pls"})) &&
                              !numbers_follow(end + 1));
    if ((in_unit || alone) && !clause_ends) continue;
    if (need && end < t.size() && t[end].kind == TokenKind::Number) continue;
    if (out && out->unit.dim != u->unit.dim) return std::nullopt;  // two results asked in two kinds
    out = u;
    k = end > k ? end - 1 : k;
  }
  return out;
}

// Whether the request that opens at `k` is joined ("and", ",", "and for")
// to an earlier request of its sentence, one with an asking word.
bool joined_after_request(const Tokens& t, size_t k) {
  auto joins = [&](size_t i) { return t[i].lower == "and" || t[i].text == ","; };
  const bool joined = (k > 0 && joins(k - 1)) || (k > 1 && t[k - 1].lower == "for" && joins(k - 2));
  if (!joined) return false;
  for (size_t i = k; i-- > 0;) {
    const QuestionToken& w = t[i];
    if (ends_sentence(w)) return false;
    if (w.kind == TokenKind::Word && is_ask_word(w.lower)) return true;
  }
  return false;
}

// The kind a question asks by its first words: "how far" a length, "how
// fast" a speed, "how long does it take" a time ("how long is the lane"
// may be either, and says nothing here). The unit stands for the kind.
std::optional<StatedUnit> asked_kind(const ReadingState& s) {
  const Tokens& t = s.tokens;
  auto unit = [](const char* text) -> std::optional<StatedUnit> {
    const Tokens u = tokenize(text);
    return u.size() >= 2 ? read_unit_after(u, 0) : std::nullopt;
  };
  std::optional<StatedUnit> out;
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k].lower != "how" || s.used[k + 1]) continue;
    const std::string& w = t[k + 1].lower;
    std::optional<StatedUnit> u;
    if (w == "far") {
      u = unit("1 m");
    } else if (w == "fast") {
      u = unit("1 m/s");
    } else if (w == "long" && k + 2 < t.size()) {
      const std::string& n = t[k + 2].lower;
      // "how long does it take", "how long to ...": a time; "how long does
      // the queue get" is a length.
      bool takes = one_of(n, {"to", "until", "till"});
      for (size_t j = k + 3; !takes && j < t.size() && j < k + 6 && one_of(n, {"does", "did", "do", "will", "would"});
           ++j) {
        takes = one_of(t[j].lower, {"take", "takes", "last", "lasts"});
      }
      // "How long and how far?": beside a length asked, a time.
      for (size_t j = k + 3; !takes && one_of(n, {"and", ","}) && j + 1 < t.size() && j < k + 5; ++j) {
        takes = t[j].lower == "how" && t[j + 1].lower == "far";
      }
      if (takes) u = unit("1 s");
    }
    if (!u) continue;
    // "What is the quickest route, and how long does it take?": a request
    // joined after an earlier one of the sentence heads nothing.
    if (!out && joined_after_request(t, k)) continue;
    if (out && out->unit.dim != u->unit.dim) {
      // "How long does it take, and how far does it go?": of two results
      // asked together, the first asked heads; two kinds asked apart leave
      // the reading to the words.
      if (joined_after_request(t, k)) break;
      return std::nullopt;
    }
    out = u;
    if (out) out->written = t[k].text + " " + t[k + 1].text;
  }
  return out;
}

// "e in percent", "e (%)", "the superelevation in pct": a result asked in
// percent, the sign closing what is asked; "e (%) 6" heads a value.
bool asks_in_percent(const Tokens& t, size_t until) {
  for (size_t k = 1; k < t.size() && k < until; ++k) {
    if (t[k].text != "%" && !one_of(t[k].lower, {"percent", "pct"})) continue;
    if (t[k - 1].lower != "in" && t[k - 1].text != "(") continue;
    size_t after = k + 1;
    if (t[k - 1].text == "(") {
      if (after >= t.size() || t[after].text != ")") continue;
      ++after;
    }
    if (after >= t.size() || one_of(t[after].text, {".", "?", "!", ";", ","}) || t[after].lower == "and") {
      return true;
    }
  }
  return false;
}

}  // namespace

void read_asked_unit(ReadingState& s) {
  const model::Procedure& p = s.procedure;
  // Of several results asked, the first heads: a unit asked for a later
  // one ("total resistance and power needed in kW") is that one's.
  const size_t until = later_requests_at(s.tokens, &s.index.field_words).value_or(s.tokens.size());
  // A result asked in percent that the capability gives in percent too
  // ("superelevation rate (decimal)" beside "(%)") is the one in percent.
  if (const model::OutputSpec* read = s.reading.target ? p.find_output(*s.reading.target) : nullptr;
      read != nullptr && engine::kind_unit(engine::kind_of(s.model, *read)) != "%" && asks_in_percent(s.tokens, until)) {
    const std::string_view first = std::string_view(read->meaning).substr(0, read->meaning.find(' '));
    for (const model::OutputSpec& o : p.outputs) {
      if (&o != read && std::string_view(o.meaning).substr(0, o.meaning.find(' ')) == first &&
          engine::kind_unit(engine::kind_of(s.model, o)) == "%") {
        s.reading.target = o.symbol;
        return;
      }
    }
  }
  std::optional<StatedUnit> unit = asked_unit(s, until);
  // A unit written asks for itself; one a question's first words stand for
  // ("how fast" a speed) only for its kind.
  const bool stated = unit.has_value();
  if (!unit) unit = asked_kind(s);
  if (!unit) return;
  auto dims_of = [&](const model::OutputSpec& o) -> std::optional<units::Dims> {
    const model::Kind* k = engine::kind_of(s.model, o);
    if (k == nullptr) return std::nullopt;
    return k->dim;
  };
  auto first_word = [](const std::string& meaning) { return meaning.substr(0, meaning.find(' ')); };
  const model::OutputSpec* target = s.reading.target ? p.find_output(*s.reading.target) : nullptr;
  if (target != nullptr && dims_of(*target) == unit->unit.dim) {
    // "What is the rollover speed in km/h?": the result read, given also in
    // the very unit asked, is that one.
    if (!stated) return;
    for (const model::OutputSpec& o : p.outputs) {
      if (&o != target && first_word(o.meaning) == first_word(target->meaning) &&
          engine::kind_unit(engine::kind_of(s.model, o)) == unit->text &&
          engine::kind_unit(engine::kind_of(s.model, *target)) != unit->text) {
        s.reading.target = o.symbol;
        return;
      }
    }
    return;
  }
  std::vector<const model::OutputSpec*> kind;
  for (const model::OutputSpec& o : p.outputs) {
    if (dims_of(o) == unit->unit.dim) kind.push_back(&o);
  }
  // "How many cars an hour could get out?" of a probability: a unit asked
  // that no result has, where no words name one, asks for another result.
  // Only a unit of another capability's result says so ("in C7" of a
  // spreadsheet's cell names none); "how many pounds better off" asks for
  // money, which a pound's word also names.
  if (kind.empty()) {
    const auto given_elsewhere = [&] {
      return std::any_of(s.model.procedures.begin(), s.model.procedures.end(), [&](const model::Procedure& o) {
        return std::any_of(o.outputs.begin(), o.outputs.end(), [&](const model::OutputSpec& r) { return dims_of(r) == unit->unit.dim; });
      });
    };
    if (stated && !s.reading.target && !shape_words(s.model).currencies.contains(py::to_lower(unit->written)) &&
        given_elsewhere()) {
      s.note("the question asks for a result in " + unit->written + ", which this capability does not give");
    }
    return;
  }
  // Of several results of that kind, the one the question's words name
  // best ("minutes in the queue" of a waiting time, not the time in the
  // system); one result given in several units is the one in the unit
  // asked, or the first of them.
  // Only the first request's words name it, where several are asked.
  WordSet first_words;
  if (until < s.tokens.size()) {
    const Tokens before(s.tokens.begin(), s.tokens.begin() + static_cast<std::ptrdiff_t>(until));
    for (const std::string& w : question_words(before)) first_words.insert(normalize_word(w));
  }
  const WordSet& said = until < s.tokens.size() ? first_words : s.question_words;
  auto named = [&](const model::OutputSpec& o) {
    size_t n = 0;
    for (const std::string& w : s.output_words(o)) {
      if (!s.neutral(w) && said.contains(w)) ++n;
    }
    return n;
  };
  size_t best = 0;
  for (const model::OutputSpec* o : kind) best = std::max(best, named(*o));
  std::vector<const model::OutputSpec*> tied;
  for (const model::OutputSpec* o : kind) {
    if (named(*o) == best) tied.push_back(o);
  }
  const bool one_result = std::all_of(tied.begin(), tied.end(), [&](const model::OutputSpec* o) {
    return first_word(o->meaning) == first_word(tied.front()->meaning);
  });
  const model::OutputSpec* chosen = tied.size() == 1 || one_result ? tied.front() : nullptr;
  // The same result given in the very unit asked ("power (kW)") is that one.
  for (const model::OutputSpec* o : kind) {
    if (chosen != nullptr && o != chosen && first_word(o->meaning) == first_word(chosen->meaning) &&
        engine::kind_unit(engine::kind_of(s.model, *o)) == unit->text) {
      chosen = o;
    }
  }
  if (chosen == nullptr) {
    s.note(unit->written.starts_with("how ") || unit->written.starts_with("How ")
               ? "the question asks \"" + unit->written + "\", which this capability answers with several results"
               : "the question asks for a result in " + unit->written + ", which this capability gives as several results");
    return;
  }
  std::erase(s.reading.doubt, std::string(kNoResultNote));
  s.reading.target = chosen->symbol;
}

}  // namespace ask
