// Results the writer already has: "I got 113 m", "my sheet came out at
// 140 m, expected about 160 m". A writer who checks an answer states it
// beside the inputs; it is no input, and left unplaced it would hold back a
// reading that has every input it needs.
#include <algorithm>
#include <cmath>

#include "ask/context.h"
#include "ask/match.h"
#include "ask/reading_derived.h"
#include "ask/reading_state.h"
#include "ask/shapes_prose.h"
#include "ask/words.h"
#include "engine/solution.h"
#include "model/record.h"

namespace ask {
namespace {

// Tokens from the claim word to the number. A bare number ("I get 3")
// may belong to any word near it, so its claim word stands close, with no
// number between; a number with its unit may have the inputs a checker
// restates between ("I computed e for R = 300 m at 80 km/h as 2.8%").
constexpr size_t kClaimReach = 6;
constexpr size_t kClaimReachWithUnit = 24;
// From a bound word to its value: "longer than the 400 m".
constexpr size_t kBoundReach = 3;
// Words from a value to the claim or doubt of it after: "the 45 vehicles
// reported in the memo", "the 160 m curve shown".
constexpr size_t kClaimAfterReach = 4;

// The claim word written before the number in its clause, if any. The
// verbs that claim only a measured value ("has", "shows") count where the
// number's unit has a dimension: "shows a 3 per cent grade" claims nothing.
const QuestionToken* claim_before(const ReadingState& s, size_t p, const WordSet* words = nullptr, bool with_unit = false,
                                  bool measured = false) {
  const Tokens& t = s.tokens;
  const WordSet& claims = words != nullptr ? *words : s.index.field_words.context.claims;
  const size_t reach = with_unit ? kClaimReachWithUnit : kClaimReach;
  bool past_number = false;
  for (size_t back = 1; back <= reach && back <= p; ++back) {
    const QuestionToken& w = t[p - back];
    // Another number owns the claim words before it: any number for a bare
    // one, another value the reading left unplaced for one with a unit.
    const bool owner = w.kind == TokenKind::Number &&
                       (with_unit ? std::find(s.unplaced.begin(), s.unplaced.end(), p - back) != s.unplaced.end()
                                  : !s.used[p - back]);
    if (ends_sentence(w) || owner) return nullptr;
    // "sanity check vs real life: a car doing 100 km/h": the colon opens
    // the facts the comparison is about, none of them compared.
    if (words != nullptr && w.kind == TokenKind::Symbol && w.text == ":") return nullptr;
    past_number = past_number || w.kind == TokenKind::Number;
    if (w.kind != TokenKind::Word) continue;
    if (claims.contains(w.lower)) return &w;
    // "has" and "shows" say what a thing has: past another value of the
    // same list ("has arrivals of 300 veh/h and a service time of 10 s")
    // they claim nothing of this one.
    if (measured && words == nullptr && !past_number && s.index.field_words.context.claims_with_unit.contains(w.lower)) {
      return &w;
    }
  }
  return nullptr;
}

// "I keep getting 0.27", "the answer key says 833": a number without a
// unit after a claim word tells nothing of its kind, so it is left out only
// where every input of the capability already has a value of its own: it
// could then be no input, and read as one it would answer wrongly.
bool every_input_bound(const ReadingState& s) {
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!s.bound.contains(in.symbol)) return false;
  }
  return true;
}

bool claimed(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  const bool measured = u && u->unit.dim != units::Dims{};
  return claim_before(s, p, nullptr, u.has_value(), measured) != nullptr || claim_after(s, p, u);
}

bool claim_without_unit(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  // "the note gives driving -0.4, the bus -1.0 and cycling -1.6": a number
  // a list read goes on from is that list's, claimed or not; the reader
  // asks rather than answer from the rest of it.
  const Tokens& t = s.tokens;
  const bool lists = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                                 [&](const model::InputSpec& in) { return !is_numeric_input(in) && s.bound.contains(in.symbol); });
  for (size_t k = p + 1; lists && k < t.size() && k <= p + 4 && !ends_sentence(t[k]); ++k) {
    if (t[k].kind == TokenKind::Number) {
      if (s.used[k] && !s.setting[k]) return false;
      break;
    }
  }
  return claimed(s, p, u) && every_input_bound(s);
}

// "if it's over 30 s we add a bay", "if it is longer than the 400 m
// available", "if < 300 veh/h": a bound word a few tokens before the
// value, and a condition word opening its clause, with no other number
// between.
bool bound_in_condition(const ReadingState& s, size_t p) {
  const ContextWords& w = s.index.field_words.context;
  bool bound = false;
  for (size_t back = 1; back <= p; ++back) {
    const QuestionToken& x = s.tokens[p - back];
    if (ends_sentence(x) || x.kind == TokenKind::Number) return false;
    bound = bound || (back <= kBoundReach && w.bounds.contains(x.lower));
    if (bound && x.kind == TokenKind::Word && w.conditions.contains(x.lower)) return true;
  }
  return false;
}

// "check it against the 80 km/h limit", "is it within 0.15", "enough for
// 100 km/h", "(posted 25 mph)": a value the answer is to be held against,
// with a unit or without. It is no input where every input already has a
// value of its own; where one still wants a value, it may be that one's.
bool compared_value(const ReadingState& s, size_t p) {
  const WordSet& words = s.index.field_words.context.comparisons;
  const Tokens& t = s.tokens;
  // The word right after it, or after its unit: "vs the 60 posted"; or
  // after a copula that judges it: "is the bay of 5 trucks adequate".
  const std::optional<StatedUnit> u = read_unit_after(t, p);
  size_t next = p + 1 + (u ? u->tokens : 0);
  if (!u && next < t.size() && is_counted_noun(t[next].lower)) ++next;
  if (next + 1 < t.size() && t[next].kind == TokenKind::Word && is_rule_word(RuleWords::Copulas, t[next].lower)) ++next;
  const bool after = next < t.size() && t[next].kind == TokenKind::Word && words.contains(t[next].lower);
  return (after || claim_before(s, p, &words) != nullptr || bound_in_condition(s, p)) && every_input_bound(s);
}

// Where a clause ends for the words of a value as it stands now: "the
// current cycle is 3 min, and the lost time 12 s".
bool ends_standing_words(const QuestionToken& w) {
  if (ends_sentence(w) || (w.kind == TokenKind::Symbol && w.text == ",")) return true;
  return w.kind == TokenKind::Word && is_rule_word(RuleWords::ClauseOpeners, w.lower);
}

// "the current one", "it is now", "it's currently": a pronoun a word or two
// from the word that marks the value as standing.
bool stands_for_the_result(const std::string& w) { return one_of(w, {"one", "it", "its"}); }

// "headlight sight distance 130 m (design speed 80 km/h)", "from the 90
// km/h row": a speed that describes the road, where the capability takes
// no speed and gives none, and every input already has its value.
const units::Dims& speed_dims() {
  static const units::Dims speed = units::parse_unit("m/s").value().dim;
  return speed;
}

// The model's kind of that name is a speed.
bool of_speed(const ReadingState& s, const std::string& kind) {
  const auto k = s.model.kinds.find(kind);
  return k != s.model.kinds.end() && k->second.dim == speed_dims();
}

bool gives_speed(const ReadingState& s) {
  return std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(),
                     [&](const model::OutputSpec& o) { return of_speed(s, o.kind); });
}

bool speed_of_the_setting(const ReadingState& s, const std::optional<StatedUnit>& u) {
  if (!u || u->unit.dim != speed_dims()) return false;
  // No input takes a speed, so one with a default (an eye height) cannot be
  // this one's: the inputs that must have a value have one.
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.required && !s.bound.contains(in.symbol)) return false;
  }
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (of_speed(s, in.kind)) return false;
  }
  return !gives_speed(s);
}

// "radar speeds in the 25 mph zone", "a 30 mph limit", "posted at 40 mph":
// the speed the road is signed for, where every input that takes a speed
// holds a value of its own and no word of the sign names one of them (a
// design speed may be said as the posted one).
bool signed_speed(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  if (!u || u->unit.dim != speed_dims()) return false;
  const Tokens& t = s.tokens;
  const WordSet& signs = s.index.field_words.context.signs;
  std::optional<std::string> sign;
  const size_t after = p + 1 + u->tokens;
  if (after < t.size() && t[after].kind == TokenKind::Word && signs.contains(t[after].lower)) sign = t[after].lower;
  for (size_t k = p, seen = 0; !sign && k-- > 0 && seen < 2;) {
    if (t[k].kind != TokenKind::Word) break;
    if (signs.contains(t[k].lower)) sign = t[k].lower;
    seen += !is_stop_word(t[k].lower);
  }
  if (!sign) return false;
  // Where the capability gives a speed, one in the asking clause may be
  // what the answer is held against ("initial speed vs the 50 km/h posted?").
  const std::pair<size_t, size_t> clause = ask_clause(t, &s.index.field_words);
  if (p >= clause.first && p < clause.second && gives_speed(s)) return false;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.required && !s.bound.contains(in.symbol)) return false;
    const std::optional<units::Unit> own = meaning_unit(in.meaning);
    const bool takes_speed = of_speed(s, in.kind) || (own && own->dim == speed_dims());
    if (!takes_speed) continue;
    if (!s.bound.contains(in.symbol) || s.input_words(in).contains(normalize_word(*sign))) return false;
  }
  return true;
}

// Whether an input still without a value could take the number: one of
// its unit's kind, or for a number without a unit one that must have a
// value or a ratio left to its default. Such a number stays the writer's to
// place, whatever the words around it.
bool open_input_for(const ReadingState& s, const std::optional<StatedUnit>& u, bool required_only = false) {
  const bool no_kind = !u || u->unit.dim == units::Dims{};
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (s.bound.contains(in.symbol) || (!in.alternative.empty() && s.bound.contains(in.alternative))) continue;
    if (required_only && !in.required) continue;
    if (no_kind ? (in.required || !s.dimensional(in)) : s.model.kinds.contains(in.kind) && s.model.kinds.at(in.kind).dim == u->unit.dim) {
      return true;
    }
  }
  return false;
}

bool operator_sign(const QuestionToken& t) {
  return t.kind == TokenKind::Symbol && one_of(t.text, {"/", "*", "\u00d7", "\u00b7", "^", "+", "-", "\u2212", "\u221a"});
}

// A letter or two that stands for a quantity in a formula ("v", "gR", "ef",
// "kj", "exp", "Δlogsum", "v2²"), not a unit written after a number.
bool formula_letter(const ReadingState& s, size_t k) {
  const QuestionToken& w = s.tokens[k];
  if (w.kind != TokenKind::Word || (s.in_unit[k] && w.spaced)) return false;
  const bool marked = std::any_of(w.text.begin(), w.text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 || c == '_' || (c >= '0' && c <= '9');
  });
  return marked || (char_count(w.text) <= 3 && !is_stop_word(w.lower));
}

bool in_expression(const ReadingState& s, size_t k) {
  const QuestionToken& w = s.tokens[k];
  if (s.in_unit[k] && w.spaced) return false;
  return operator_sign(w) || one_of(w.text, {"(", ")"}) || w.kind == TokenKind::Number || formula_letter(s, k);
}

// Whether the run of a formula around token p, over signs, brackets,
// numbers and letters, holds a sign of arithmetic and a letter, or is
// worked in figures with brackets and two signs or more ("(1.5 × 16 + 5)/
// (1 − 0.75)").
// A formula runs on one line only. Only the run before p is looked at
// where `before_only`.
bool formula_around(const ReadingState& s, size_t p, bool before_only = false) {
  size_t signs = 0;
  bool letter = false, bracket = false;
  const auto look = [&](size_t k) {
    signs += operator_sign(s.tokens[k]) ? 1 : 0;
    letter = letter || formula_letter(s, k);
    bracket = bracket || one_of(s.tokens[k].text, {"(", ")"});
  };
  for (size_t k = p; !s.tokens[k].opens_line && k-- > 0 && in_expression(s, k);) look(k);
  for (size_t k = p + 1; !before_only && k < s.tokens.size() && !s.tokens[k].opens_line && in_expression(s, k); ++k) look(k);
  return signs > 0 && (letter || (bracket && signs >= 2));
}

// "d = v²/2a", "(f − 0.04)", "√(2g(f + G)d)", "(1 − ef)": a number beside a
// sign of a formula the question writes, or written onto a letter after one
// ("2g"), is a coefficient of the formula, no stated value.
bool in_formula(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  const bool beside_sign = (p > 0 && operator_sign(t[p - 1])) || (p + 1 < t.size() && operator_sign(t[p + 1]));
  const bool coefficient = p > 0 && (operator_sign(t[p - 1]) || t[p - 1].text == "(") && p + 1 < t.size() &&
                           !t[p + 1].spaced && formula_letter(s, p + 1);
  return (beside_sign || coefficient) && formula_around(s, p);
}

// "Lq ≈ 1.36 veh", "= (v1² − v2²)/2g(f − 0.04) = 81.2 m", "= 20.3 m/s ≈ 73
// km/h": a value the question equates with a result of the capability
// named by its symbol (and by no input's), with a formula, or with a result
// it states just before.
bool stated_result(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  if (p < 2 || t[p - 1].kind != TokenKind::Symbol || !one_of(t[p - 1].text, {"=", "\u2248", "~"})) return false;
  size_t k = p - 2;
  if (t[k].kind == TokenKind::Word && !s.in_unit[k]) {
    const std::string w = normalize_word(t[k].lower);
    const auto names = [&](const WordSet& words) { return words.contains(w) || words.contains(t[k].lower); };
    // The symbol as the model writes it, or its head before a subscript
    // ("F" of "F_max").
    const auto symbol = [&](const std::string& own) { return own == t[k].text || own.substr(0, own.find('_')) == t[k].text; };
    const bool of_result = std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
      return symbol(o.symbol) || names(s.output_words(o));
    });
    const bool of_input = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
      return symbol(in.symbol) || names(s.input_words(in));
    });
    if (of_result && !of_input) return true;
  }
  // A result stated just before, with its unit: "= 20.3 m/s ≈ 73 km/h".
  while (k > 0 && s.in_unit[k]) --k;
  if (t[k].kind == TokenKind::Number && std::find(s.reading.set_aside.begin(), s.reading.set_aside.end(), k) != s.reading.set_aside.end()) {
    return true;
  }
  // The end of a formula: "... (f − 0.04) =", "√(2s/a) =", "kj/e =".
  return (t[p - 2].text == ")" || formula_letter(s, p - 2) || t[p - 2].kind == TokenKind::Number) &&
         formula_around(s, p - 1, true);
}

// "squared 72 without converting": a number without a unit that a value
// placed with its unit has written already says that value again.
bool restates_placed(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  const Tokens& t = s.tokens;
  // "3 trucks": a number before a noun counts it.
  if (u) return false;
  if (p + 1 < t.size() && t[p + 1].kind == TokenKind::Word) {
    const std::string& w = t[p + 1].lower;
    if (!is_stop_word(w) && !is_rule_word(RuleWords::ClauseJoins, w) && !s.index.field_words.negation.contains(normalize_word(w))) {
      return false;
    }
  }
  for (size_t k = 0; k < t.size(); ++k) {
    if (k == p || t[k].kind != TokenKind::Number || t[k].value != t[p].value) continue;
    const std::optional<StatedUnit> placed = read_unit_after(t, k);
    // Given to an input: neither of the setting nor left unplaced, passed
    // over or set aside.
    const auto among = [&](const std::vector<size_t>& v) { return std::find(v.begin(), v.end(), k) != v.end(); };
    const bool given = !s.setting[k] && !s.in_unit[k] && !among(s.unplaced) && !among(s.passed_labels) && !among(s.reading.set_aside);
    if (placed && placed->unit.dim != units::Dims{} && given) return true;
  }
  return false;
}

// "V = −2.455, −2.600, −2.440", "k ≈ 31.6 and 108.4 veh/km": a value of the
// same unit (or of none) right after a result the question states, in a
// list of them.
bool listed_after_result(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  const Tokens& t = s.tokens;
  // "319 m (318.6)": the same result to more figures.
  if (p < 2 || !(one_of(t[p - 1].text, {",", "("}) || t[p - 1].lower == "and")) return false;
  size_t k = p - 2;
  while (k > 0 && s.in_unit[k]) --k;
  if (t[k].kind != TokenKind::Number ||
      std::find(s.reading.set_aside.begin(), s.reading.set_aside.end(), k) == s.reading.set_aside.end()) {
    return false;
  }
  const std::optional<StatedUnit> before = read_unit_after(t, k);
  // "31.6 and 108.4 veh/km": the unit written once, after the last.
  if (!before || !u) return true;
  return before->unit.dim == u->unit.dim;
}

}  // namespace

// "$350,000", "AUD 4.2M", "1.2 million euros": an amount of money, by the
// currency's sign or word before it or the currency's word after it.
bool money_amount(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  const WordSet& currencies = shape_words(s.model).currencies;
  if (p > 0 && (is_currency_sign(t[p - 1].text) || currencies.contains(t[p - 1].lower))) return true;
  for (size_t k = p + 1; k < t.size() && k <= p + 2 && t[k].kind == TokenKind::Word; ++k) {
    if (currencies.contains(t[k].lower)) return true;
  }
  return false;
}

// Whether an input of the capability is priced: named by a word of money
// ("cost coefficient", "fare").
bool takes_money(const ReadingState& s) {
  const ShapeWords& words = shape_words(s.model);
  return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    const WordSet& named = s.input_words(in);
    return std::any_of(words.money_words.begin(), words.money_words.end(), [&](const std::string& w) { return named.contains(w); });
  });
}

bool claim_after(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  const Tokens& t = s.tokens;
  for (size_t k = p + 1 + (u ? u->tokens : 0), words = 0; k < t.size() && words < kClaimAfterReach; ++k) {
    // A table's or a section's number between ("£2.40 in Table 6.3 looks
    // high") is no value that would own the words after it.
    if (ends_sentence(t[k]) || (t[k].kind == TokenKind::Number && !s.used[k] && !s.setting[k])) return false;
    if (t[k].text == "," && !(k + 1 < t.size() && t[k + 1].lower == "which")) return false;
    if (t[k].kind != TokenKind::Word) continue;
    if (s.index.field_words.context.claims_after.contains(t[k].lower)) return true;
    ++words;
  }
  return false;
}

bool result_at_hand(const ReadingState& s, size_t p) {
  const Tokens& t = s.tokens;
  if (p >= t.size() || t[p].kind != TokenKind::Number) return false;
  const std::optional<StatedUnit> u = read_unit_after(t, p);
  if (!u) return false;
  // "the present cross slope is 3 %": a percentage stands as a result
  // only where a word names that result; a pronoun tells not its kind.
  const bool ratio = u->unit.dim == units::Dims{};
  const ContextWords& context = s.index.field_words.context;
  size_t from = p;
  while (from > 0 && !ends_standing_words(t[from - 1]) && !(t[from - 1].kind == TokenKind::Number && !s.in_unit[from - 1])) {
    --from;
  }
  const size_t unit_end = p + 1 + u->tokens;
  size_t to = unit_end;
  for (size_t seen = 0; to < t.size() && seen < 2 && t[to].kind == TokenKind::Word && !ends_standing_words(t[to]); ++seen) ++to;
  // "the yellow, at 3 s now, is too brief", "the curve, 120 m today, is too
  // short": a value set off by commas belongs to the words before the first
  // comma, and what the writer judges of it follows the second.
  std::vector<size_t> looked;
  for (size_t k = from; k < to; ++k) looked.push_back(k);
  if (from >= 2 && t[from - 1].text == ",") {
    for (size_t k = from - 1, seen = 0; k-- > 0 && seen < 3 && t[k].kind == TokenKind::Word && !ends_standing_words(t[k]); ++seen) {
      looked.push_back(k);
    }
    if (to < t.size() && t[to].text == ",") {
      for (size_t k = to + 1, seen = 0; k < t.size() && seen < 4 && t[k].kind == TokenKind::Word && !ends_standing_words(t[k]); ++k, ++seen) {
        looked.push_back(k);
      }
    }
  }
  std::vector<size_t> marks, pronouns;
  std::vector<std::string> words;
  for (const size_t k : looked) {
    if ((k >= p && k < unit_end) || t[k].kind != TokenKind::Word) continue;
    const std::string w = without_apostrophes(t[k].lower);
    // "too short at 3 s": "too" judges the adjective after it.
    if (context.standing.contains(w) || (context.judged.contains(w) && k + 1 < t.size() && t[k + 1].kind == TokenKind::Word)) {
      marks.push_back(k);
      continue;
    }
    if (stands_for_the_result(w)) pronouns.push_back(k);
    for (std::string& piece : hyphen_pieces_normal(w)) {
      if (char_count(piece) >= 2 && !is_stop_word(piece) && !s.neutral(piece)) words.push_back(std::move(piece));
    }
  }
  if (marks.empty()) return false;
  const auto same_kind = [&](const std::string& kind) {
    const auto k = s.model.kinds.find(kind);
    return k != s.model.kinds.end() && k->second.dim == u->unit.dim;
  };
  // The result asked for, when the question names one; else any result of
  // the value's kind.
  const std::optional<std::string> asked = read_target_reading(s.procedure, t, &s.index.field_words).symbol;
  std::vector<const WordSet*> results, inputs;
  for (const model::OutputSpec& out : s.procedure.outputs) {
    if (same_kind(out.kind) && (!asked || *asked == out.symbol)) results.push_back(&s.output_words(out));
  }
  if (results.empty()) return false;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (same_kind(in.kind)) inputs.push_back(&s.input_words(in));
  }
  const auto in_any = [](const std::vector<const WordSet*>& sets, const std::string& w) {
    return std::any_of(sets.begin(), sets.end(), [&](const WordSet* set) { return set->contains(w); });
  };
  bool named = false;
  for (const std::string& w : words) {
    const bool of_result = in_any(results, w), of_input = in_any(inputs, w);
    // A word of an input it could be, and of no such result, makes it that
    // input's: "the current lost time is 12 s".
    if (of_input && !of_result) return false;
    named = named || (of_result && !of_input && char_count(w) >= 3);
  }
  if (named) return true;
  return !ratio && std::any_of(pronouns.begin(), pronouns.end(), [&](size_t k) {
    return std::any_of(marks.begin(), marks.end(), [&](size_t m) { return (k > m ? k - m : m - k) <= 2; });
  });
}

// Tokens from a tried value to the claim of what it gave ("tried 150 m for
// the sight distance and got 96 m").
constexpr size_t kTriedResultReach = 8;

void read_tried_values(ReadingState& s) {
  const Tokens& t = s.tokens;
  const ContextWords& w = s.index.field_words.context;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word || !w.trials.contains(t[i].lower)) continue;
    size_t p = i + 1;
    // "tried with a value of 2 m2", "plugged in f = 0.7".
    while (p < t.size() && t[p].kind == TokenKind::Word && w.trial_fillers.contains(t[p].lower)) ++p;
    if (p + 1 < t.size() && t[p].kind == TokenKind::Word && t[p + 1].text == "=") p += 2;
    if (p >= t.size() || t[p].kind != TokenKind::Number || s.used[p]) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, p);
    // A bare number before a noun counts things: "we tried 3 layouts".
    const size_t next = p + 1 + (u ? u->tokens : 0);
    if (!u && next < t.size() && t[next].kind == TokenKind::Word && t[next].lower != "for" &&
        !is_rule_word(RuleWords::ClauseJoins, t[next].lower)) {
      continue;
    }
    for (size_t k = i; k < next; ++k) s.used[k] = true;
    // "... and got 205 km/h": what the guess gave is no given either.
    for (size_t k = next; k < t.size() && k < next + kTriedResultReach && !ends_sentence(t[k]); ++k) {
      if (!w.claims.contains(t[k].lower) || k + 1 >= t.size() || t[k + 1].kind != TokenKind::Number) continue;
      const std::optional<StatedUnit> got = read_unit_after(t, k + 1);
      for (size_t g = k; g <= k + 1 + (got ? got->tokens : 0); ++g) s.used[g] = true;
      break;
    }
    s.note("the writer tried " + t[p].text + (u ? " " + u->written : std::string()) +
           ", which is no given: state the value to use");
  }
}

namespace {

// "the study claims 95 m ... that 95 m puzzles us", "the lane is 250 m
// long ... say if 250 m is adequate": a figure with a unit said again
// where it is set aside once is the same figure.
void set_aside_said_again(ReadingState& s) {
  const Tokens& t = s.tokens;
  const auto written = [&](size_t p) {
    const std::optional<StatedUnit> u = t[p].kind == TokenKind::Number ? read_unit_after(t, p) : std::nullopt;
    return u && u->unit.dim != units::Dims{} ? u : std::nullopt;
  };
  for (size_t i = 0; i < s.unplaced.size();) {
    const size_t p = s.unplaced[i];
    const std::optional<StatedUnit> u = written(p);
    const bool again = u && std::any_of(s.reading.set_aside.begin(), s.reading.set_aside.end(), [&](size_t q) {
                         const std::optional<StatedUnit> v = written(q);
                         return q != p && v && t[q].value == t[p].value && v->text == u->text;
                       });
    if (!again) {
      ++i;
      continue;
    }
    s.take(p, u->tokens);
    s.reading.set_aside.push_back(p);
  }
}

// The capability's first result, beside which a value that says no result
// apart is noted.
std::string first_result(const ReadingState& s) {
  return s.procedure.outputs.empty() ? std::string() : s.procedure.outputs.front().symbol;
}

}  // namespace

// "Show that the road carries the most when the density is about 51
// veh/km", "show that the shares add up to 100 %": a value in a clause that
// asks to check a claim, of a result's kind where no input still open could
// take it, is the claim to check, not an input.
bool checked_claim(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  const Tokens& t = s.tokens;
  bool checked = false;
  for (size_t k = p; k-- > 1 && !checked;) {
    if (ends_sentence(t[k])) break;
    checked = t[k].kind == TokenKind::Word && t[k].lower == "that" && s.index.field_words.context.checked.contains(t[k - 1].lower);
  }
  if (!checked || open_input_for(s, u)) return false;
  const units::Dims dims = u ? u->unit.dim : units::Dims{};
  return std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), [&](const model::OutputSpec& o) {
    const model::Kind* k = engine::kind_of(s.model, o);
    return k != nullptr && k->dim == dims;
  });
}

namespace {

constexpr size_t kQuoteReach = 16;  // tokens: a quoted claim, not a quoted problem

// A double quote, not the inch mark glued to a number ("12\"").
bool quote_mark(const Tokens& t, size_t k) {
  return t[k].kind == TokenKind::Symbol && t[k].text == "\"" && !(k > 0 && !t[k].spaced && t[k - 1].kind == TokenKind::Number);
}

// The driver insists he was "well under forty", the firm says "queues
// will average fewer than two cars": a figure in a short quotation, where
// every input already has a value of its own and none left open could
// take it, is what someone claimed, not an input: one of a kind the
// capability takes.
bool quoted_claim(const ReadingState& s, size_t p, const std::optional<StatedUnit>& u) {
  const Tokens& t = s.tokens;
  size_t marks = 0, open = t.size();
  for (size_t k = 0; k < p; ++k) {
    if (!quote_mark(t, k)) continue;
    ++marks;
    open = k;
  }
  if (marks % 2 == 0 || p - open > kQuoteReach) return false;
  size_t close = p + 1;
  while (close < t.size() && close - open <= kQuoteReach && !quote_mark(t, close)) ++close;
  if (close >= t.size() || close - open > kQuoteReach) return false;
  // Of a kind the capability takes: a figure of another kind is left to
  // the readings that take it.
  const bool no_kind = !u || u->unit.dim == units::Dims{};
  const bool of_its_kind = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
    if (no_kind) return !s.dimensional(in);
    const auto k = s.model.kinds.find(in.kind);
    return k != s.model.kinds.end() && k->second.dim == u->unit.dim;
  });
  return of_its_kind && !open_input_for(s, u);
}

}  // namespace

void read_claimed_results(ReadingState& s) {
  const Tokens& t = s.tokens;
  s.reading.prices = takes_money(s);
  const model::Procedure& proc = s.procedure;
  for (size_t i = 0; i < s.unplaced.size();) {
    const size_t p = s.unplaced[i];
    if (std::find(s.held.begin(), s.held.end(), p) != s.held.end()) {
      ++i;
      continue;
    }
    // "£2.40 in Table 6.3": an amount of money has its unit before it, and
    // the word after it is no inch.
    const bool money = t[p].kind == TokenKind::Number && money_amount(s, p);
    const std::optional<StatedUnit> u = t[p].kind == TokenKind::Number && !money ? read_unit_after(t, p) : std::nullopt;
    if (std::find(s.at_hand.begin(), s.at_hand.end(), p) != s.at_hand.end()) {
      const std::string beside = first_result(s);
      const std::string written = u ? t[p].text + " " + u->written : t[p].text;
      // Where an input still wants a value, it stays unplaced: the reader
      // asks rather than answer beside the writer's own figure unread.
      if (!every_input_bound(s)) {
        s.reading.said.emplace_back(beside, written + ", the asked result as it stands now, not an input");
        ++i;
        continue;
      }
      s.take(p, u ? u->tokens : 0);
      s.reading.set_aside.push_back(p);
      s.reading.said.emplace_back(beside, written + ", the asked result as it stands now, a value to compare with, not an input");
      continue;
    }
    // A contract's sum or a budget, where no input is priced: context.
    if (money && !s.reading.prices) {
      s.take(p, u ? u->tokens : 0);
      s.reading.money.push_back(p);
      continue;
    }
    if (t[p].kind == TokenKind::Number && (speed_of_the_setting(s, u) || signed_speed(s, p, u))) {
      s.take(p, u->tokens);
      const std::string beside = first_result(s);
      s.reading.said.emplace_back(beside, t[p].text + " " + u->written + ", a speed of the setting, which this capability does not take");
      continue;
    }
    if (t[p].kind == TokenKind::Number && quoted_claim(s, p, u)) {
      s.take(p, u ? u->tokens : 0);
      s.reading.set_aside.push_back(p);
      s.reading.said.emplace_back(first_result(s), (u ? t[p].text + " " + u->written : t[p].text) +
                                                      ", a figure quoted as someone's claim, not an input");
      continue;
    }
    // A number without a unit, or with one of no dimension ("2.8%"), is of
    // any kind.
    const bool no_kind = !u || u->unit.dim == units::Dims{};
    const bool compared = t[p].kind == TokenKind::Number && (compared_value(s, p) || checked_claim(s, p, u));
    if (t[p].kind == TokenKind::Number && ((no_kind && claim_without_unit(s, p, u)) || compared)) {
      s.take(p, u ? u->tokens : 0);
      s.reading.set_aside.push_back(p);
      // Beside the first result: the number says not which one it claims.
      const std::string beside = first_result(s);
      const std::string written = u ? t[p].text + " " + u->written : t[p].text;
      s.reading.said.emplace_back(beside, written + (compared ? ", a value to compare with, not an input"
                                                              : ", a result the question already has, not an input"));
      continue;
    }
    // A coefficient of a formula the question writes, or a result it states
    // beside a formula or a result's symbol, where no input still wants it.
    // A result equated with its symbol or a formula is plainly one: only an
    // input that must still have a value keeps it the writer's to place.
    if (t[p].kind == TokenKind::Number && !open_input_for(s, u, true)) {
      // A coefficient or a value said again is no result either.
      const bool open = open_input_for(s, u);
      const bool formula = !open && (in_formula(s, p) || restates_placed(s, p, u));
      if (formula || stated_result(s, p) || (!open && listed_after_result(s, p, u))) {
        s.take(p, u ? u->tokens : 0);
        if (!formula) {
          s.reading.set_aside.push_back(p);
          const std::string beside = first_result(s);
          s.reading.said.emplace_back(beside, (u ? t[p].text + " " + u->written : t[p].text) + ", a result the question already has, not an input");
        }
        continue;
      }
    }
    // A unit of no dimension tells a result from an input by nothing.
    if (no_kind || !claimed(s, p, u)) {
      ++i;
      continue;
    }
    const auto same = [&](const std::string& kind) {
      const auto k = s.model.kinds.find(kind);
      return k != s.model.kinds.end() && k->second.dim == u->unit.dim;
    };
    const model::OutputSpec* result = nullptr;
    for (const model::OutputSpec& out : proc.outputs) {
      if (result == nullptr && same(out.kind)) result = &out;
    }
    // A value an input still without one could take is the writer's to
    // place; an input that is the result asked for ("the speed or the
    // radius", asked the radius) wants none.
    const std::optional<std::string> asked = read_target_reading(proc, t, &s.index.field_words).symbol;
    bool input_kind = false;
    for (const model::InputSpec& in : proc.inputs) {
      input_kind = input_kind || (same(in.kind) && !s.bound.contains(in.symbol) && asked != in.symbol);
    }
    if (result == nullptr || input_kind) {
      ++i;
      continue;
    }
    s.take(p, u->tokens);
    s.reading.set_aside.push_back(p);
    s.reading.said.emplace_back(result->symbol, t[p].text + " " + u->written + ", a result the question already has, not an input");
  }
  set_aside_said_again(s);
}

namespace {

// "[7]", "[12]": one number of one to three digits in square brackets.
bool one_source(const QuestionToken& t) {
  const std::string& x = t.text;
  if (t.kind != TokenKind::Group || x.size() < 3 || x.size() > 5 || x.front() != '[' || x.back() != ']') return false;
  return std::all_of(x.begin() + 1, x.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void read_closing_sources(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.required && in.alternative.empty() && !s.bound.contains(in.symbol)) return;
  }
  for (size_t i = 0; i < s.unplaced.size();) {
    const size_t p = s.unplaced[i];
    const bool closes = p + 1 == t.size() || ends_sentence(t[p + 1]) || t[p + 1].text == ",";
    bool stated = false, named = false;
    if (p > 0 && t[p - 1].kind == TokenKind::Word) {
      const std::string w = normalize_word(t[p - 1].lower);
      for (const model::InputSpec& in : s.procedure.inputs) named = named || s.input_words(in).contains(w);
    }
    for (size_t k = p; k-- > 0 && !ends_sentence(t[k]);) stated = stated || t[k].kind == TokenKind::Number || t[k].said_count;
    if (!one_source(t[p]) || !closes || !stated || named) {
      ++i;
      continue;
    }
    s.take(p, 0);
  }
}

}  // namespace ask
