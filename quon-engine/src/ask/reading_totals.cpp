// Totals and their parts. A total written per item: "4 phases with 3 s
// lost each" is a lost time of 12 s per cycle. The items are those a list input of the capability is
// given for ("critical flow ratio of each phase"); their count is the one
// the question states ("4 phases", "a four-phase signal") or, when it states
// none, the length of that list. A value said per item whose count the
// question does not settle is placed nowhere, with a note. And a whole
// given in place of a part: "a 90 s cycle with 40 s of effective green" is
// an effective red of 50 s.
#include <algorithm>
#include <cmath>

#include "ask/reading_derived.h"
#include "ask/shapes.h"
#include "ask/shapes_prose.h"
#include "ask/spelling.h"
#include "ask/values.h"
#include "ask/words.h"
#include "model/record.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {
namespace {

constexpr int kQuantityDigits = 12;
constexpr size_t kReachBack = 8;  // tokens walked back from a value for the words that make it per item
constexpr size_t kReachOn = 6;    // and on after its unit ("of lost time in each phase")

bool has_word(std::string_view text, std::string_view word) {
  const Tokens t = tokenize(text);
  return std::any_of(t.begin(), t.end(), [&](const QuestionToken& x) { return x.lower == word; });
}

struct Item {
  std::string word;    // as the meaning writes it
  std::string normal;  // its normal form
};

// The item a list input is given for: the noun after "each" in its meaning
// ("critical flow ratio v/s of each phase" gives "phase").
std::optional<Item> item_of(const model::InputSpec& in) {
  const Tokens t = tokenize(in.meaning);
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k].lower == "each" && t[k + 1].kind == TokenKind::Word) return Item{t[k + 1].lower, normalize_word(t[k + 1].lower)};
  }
  return std::nullopt;
}

// The item's nouns, normal forms: the meaning's, and those the reader data
// lists beside it for this total ("stage" beside "phase").
using ItemNouns = std::vector<std::string>;

bool is_item_noun(std::string_view word, const ItemNouns& item) {
  const std::string n = normalize_word(word);
  return std::find(item.begin(), item.end(), n) != item.end();
}

// Whether the word token at `k` is the item (or the item after a hyphen
// joined to the word before it: "per-phase").
bool is_item(const Tokens& t, size_t k, const ItemNouns& item) {
  if (k < t.size() && t[k].text == "-" && !t[k].spaced) ++k;
  return k < t.size() && t[k].kind == TokenKind::Word && is_item_noun(t[k].lower, item);
}

// Whether "each of" or "every one of" at `k` leads to the item past an
// article and a count ("each of the 3 phases", "each of the four stages").
bool each_of_item(const ReaderIndex& index, const Tokens& t, size_t k, const ItemNouns& item) {
  if (!one_of(t[k].lower, {"each", "every", "all"})) return false;
  size_t j = k + 1;
  if (j < t.size() && t[j].lower == "one") ++j;
  if (j >= t.size() || t[j].lower != "of") return false;
  for (++j; j < t.size() && j < k + 6; ++j) {
    if (is_item(t, j, item)) return true;
    if (!(one_of(t[j].lower, {"the", "its", "their"}) || t[j].kind == TokenKind::Number ||
          count_in_words(index, t[j].lower))) {
      return false;
    }
  }
  return false;
}

// Whether the words of the clause around the value at `p` (its unit
// `unit_tokens` long) make it a value per item: "per phase", "each phase",
// "every phase", "a phase" after it, or "each" that ends its clause ("3 s
// lost each"); "per phase", "each phase" or "every phase" before it.
bool said_per_item(const ReaderIndex& index, const Tokens& t, size_t p, size_t unit_tokens, const ItemNouns& item) {
  auto per_word = [](const QuestionToken& w) { return one_of(w.lower, {"per", "each", "every"}); };
  for (size_t k = p, n = 0; k-- > 0 && n < kReachBack; ++n) {
    // "lost time per phase: 3.5 s": a colon right before the value heads it.
    if ((ends_clause(t[k]) && !(t[k].text == ":" && k + 1 == p)) || t[k].kind == TokenKind::Number) break;
    if (per_word(t[k]) && is_item(t, k + 1, item)) return true;
    // "3 phases, each losing 5 s", "each of the phases loses 4 s": "each"
    // after the item's noun, or before "of" and the item.
    if (one_of(t[k].lower, {"each", "every"})) {
      const size_t before = k >= 2 && t[k - 1].text == "," ? k - 2 : k - 1;
      if (k >= 1 && is_item(t, before, item)) return true;
      for (size_t j = k + 2; j < k + 5 && j < p && t[k + 1].lower == "of"; ++j) {
        if (is_item(t, j, item)) return true;
      }
    }
  }
  for (size_t k = p + unit_tokens + 1, n = 0; k < t.size() && n < kReachOn; ++k, ++n) {
    if (ends_clause(t[k]) || t[k].kind == TokenKind::Number) break;
    if (each_of_item(index, t, k, item)) return true;
    if ((per_word(t[k]) || one_of(t[k].lower, {"a", "an"})) && is_item(t, k + 1, item)) return true;
    if ((one_of(t[k].lower, {"each", "apiece"})) &&
        (k + 1 == t.size() || ends_clause(t[k + 1]) || t[k + 1].kind != TokenKind::Word)) {
      return true;
    }
  }
  return false;
}

// The counts of the item the question states: a whole number or a count in
// words before the item's noun ("4 phases", "4-phase", "four-phase"), each
// with the tokens that say it.
std::vector<std::pair<int, size_t>> stated_counts(const ReaderIndex& index, const Tokens& t, const ItemNouns& item) {
  std::vector<std::pair<int, size_t>> out;
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k].kind == TokenKind::Number && k + 1 < t.size() && t[k].value >= 1.0 && t[k].value <= 1000.0 &&
        t[k].value == std::trunc(t[k].value) && is_item(t, k + 1, item)) {
      out.emplace_back(static_cast<int>(t[k].value), k);
    } else if (t[k].kind == TokenKind::Word) {
      const std::vector<std::string_view> pieces = hyphen_pieces(t[k].lower);
      if (pieces.size() == 2 && is_item_noun(pieces[1], item)) {
        if (const std::optional<int> n = count_in_words(index, pieces[0])) out.emplace_back(*n, k);
      } else if (const std::optional<int> n = count_in_words(index, t[k].lower); n && is_item(t, k + 1, item)) {
        out.emplace_back(*n, k);
      }
    }
  }
  return out;
}

// The ends of the phrases of `runs` written from token `k`.
std::vector<size_t> run_ends(const Tokens& t, size_t k, const std::vector<std::vector<std::string>>& runs) {
  std::vector<size_t> out;
  for (const std::vector<std::string>& run : runs) {
    size_t i = 0;
    while (i < run.size() && k + i < t.size() && t[k + i].kind == TokenKind::Word && without_apostrophes(t[k + i].lower) == run[i]) ++i;
    if (i == run.size() && !run.empty()) out.push_back(k + i);
  }
  return out;
}

// Whether the value at `p` (its unit `unit_tokens` long) is the whole: a
// phrase of the whole right after its unit ("a 90 s cycle"), or right
// before it, past "of", "is", "=" or ":" ("cycle of 90 s", "cycle length
// 90 s").
bool names_whole(const Tokens& t, size_t p, size_t unit_tokens, const WholeRule& rule) {
  if (!run_ends(t, p + unit_tokens + 1, rule.whole).empty()) return true;
  auto filler = [](const QuestionToken& w) { return one_of(w.lower, {"of", "is", "=", ":", "a", "an", "the"}); };
  size_t k = p;
  while (k > 0 && p - k < 3 && filler(t[k - 1])) --k;
  for (size_t from = k >= 3 ? k - 3 : 0; from < k; ++from) {
    const std::vector<size_t> ends = run_ends(t, from, rule.whole);
    if (std::find(ends.begin(), ends.end(), k) != ends.end()) return true;
  }
  return false;
}

}  // namespace

void read_wholes(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const WholeRule& rule : s.index.value_words.wholes) {
    std::vector<const model::InputSpec*> parts;
    for (const QuantityPhrase& q : rule.parts) parts.push_back(only_input(s, q));
    if (std::any_of(parts.begin(), parts.end(), [](const model::InputSpec* in) { return in == nullptr; })) continue;
    if (!s.dimensional(*parts[0])) continue;
    const units::Dims& dims = s.kind_of(*parts[0])->dim;
    if (std::any_of(parts.begin(), parts.end(), [&](const model::InputSpec* in) {
          return !s.dimensional(*in) || s.kind_of(*in)->dim != dims;
        })) {
      continue;
    }
    // A capability that takes the whole itself places it as any other value.
    const bool takes_whole = std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const model::InputSpec& in) {
      const std::vector<std::string> meaning = phrase_words(in.meaning);
      return std::any_of(rule.whole.begin(), rule.whole.end(), [&](const std::vector<std::string>& run) {
        return std::search(meaning.begin(), meaning.end(), run.begin(), run.end()) != meaning.end();
      });
    });
    if (takes_whole) continue;
    struct Stated {
      size_t at;
      StatedUnit unit;
    };
    std::optional<Stated> whole;
    std::vector<std::optional<Stated>> given(parts.size());
    bool unsure = false;
    for (size_t k = 0; k < t.size(); ++k) {
      if (!s.free_number(k)) continue;
      const std::optional<StatedUnit> u = read_unit_after(t, k);
      const std::optional<StatedUnit> a = u ? unit_as(*u, dims) : std::nullopt;
      if (!a) continue;
      if (names_whole(t, k, a->tokens, rule)) {
        unsure = unsure || whole.has_value();
        whole = Stated{k, *a};
        continue;
      }
      // The part whose words the value's words name, above every other.
      const std::vector<WeightedWord> words = nearby_words(t, k, a->tokens);
      std::vector<float> score;
      for (const model::InputSpec* in : parts) score.push_back(label_score(words, s.input_words(*in), s.index.word_weights));
      const auto best = std::max_element(score.begin(), score.end());
      const bool alone = *best > 0.0f && std::count(score.begin(), score.end(), *best) == 1;
      if (!alone) continue;
      const size_t i = static_cast<size_t>(best - score.begin());
      unsure = unsure || given[i].has_value();
      given[i] = Stated{k, *a};
    }
    if (!whole) continue;
    // A part already read by its name ("g = 30 s") is not subtracted here.
    unsure = unsure || std::any_of(parts.begin(), parts.end(), [&](const model::InputSpec* in) { return s.bound.contains(in->symbol); });
    auto take = [&](const Stated& v) {
      s.used[v.at] = true;
      for (size_t j = 1; j <= v.unit.tokens && v.at + j < t.size(); ++j) s.used[v.at + j] = true;
      ++s.reading.stated;
    };
    take(*whole);
    const std::string whole_text = quantity_text(t[whole->at], whole->unit);
    std::vector<size_t> missing;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!given[i]) missing.push_back(i);
    }
    double rest = t[whole->at].value * whole->unit.unit.scale;
    for (const std::optional<Stated>& g : given) {
      if (g) rest -= t[g->at].value * g->unit.unit.scale;
    }
    if (unsure || missing.size() != 1 || !(rest > 0.0)) {
      // Every part stated, several values of one, or a whole no larger than
      // its parts: the whole is not placed, and what is asked is said.
      if (!unsure && missing.empty() && std::fabs(rest) <= 1e-9 * std::fabs(t[whole->at].value * whole->unit.unit.scale)) continue;
      s.leave_unplaced(whole->at);
      s.note("the " + rule.whole.front().front() + " " + whole_text + " is no input here, and the words do not settle which of " +
             [&] {
               std::string names;
               for (const model::InputSpec* in : parts) names += (names.empty() ? "" : " and ") + in->symbol;
               return names;
             }() +
             " it gives");
      continue;
    }
    const model::InputSpec& part = *parts[missing[0]];
    std::string how = whole_text;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!given[i]) continue;
      take(*given[i]);
      s.bind(parts[i]->symbol, engine::EngineValue(quantity_text(t[given[i]->at], given[i]->unit)));
      how += " less " + parts[i]->symbol;
    }
    const double in_unit = rest / whole->unit.unit.scale * whole->unit.factor;
    s.bind(part.symbol, engine::EngineValue(num::float_repr(num::round_sig(in_unit, kQuantityDigits)) + " " + whole->unit.text));
    s.reading.said.emplace_back(part.symbol, "the " + rule.whole.front().front() + " " + how);
  }
}

namespace {

// The rule of the reader data for this total and the item of this list, if
// any.
const TotalRule* total_rule(const ReadingState& s, const model::InputSpec& total, const std::string& item) {
  for (const TotalRule& r : s.index.value_words.totals) {
    if (r.total.names(total) && normalize_word(r.items.front()) == item) return &r;
  }
  return nullptr;
}

// A quantity the data writes ("2 s") in SI, when it is one of `dims`.
std::optional<double> data_quantity(const std::string& text, const units::Dims& dims) {
  const Tokens t = tokenize(text);
  if (t.empty() || t[0].kind != TokenKind::Number) return std::nullopt;
  const std::optional<StatedUnit> u = read_unit_after(t, 0);
  const std::optional<StatedUnit> a = u ? unit_as(*u, dims) : std::nullopt;
  if (!a) return std::nullopt;
  return t[0].value * a->unit.scale;
}

// Whether a word of the clause around the value at `p` makes it the whole
// ("in total", "per cycle"), or the total's symbol stands right before it
// ("L 12 s").
bool said_whole(const Tokens& t, size_t p, size_t unit_tokens, const WordSet& whole, const std::string& symbol) {
  if (p > 0 && t[p - 1].text == symbol) return true;
  for (size_t k = p, n = 0; k-- > 0 && n < kReachBack; ++n) {
    if (ends_clause(t[k]) || t[k].kind == TokenKind::Number) break;
    if (whole.contains(t[k].lower)) return true;
  }
  for (size_t k = p + unit_tokens + 1, n = 0; k < t.size() && n < kReachOn; ++k, ++n) {
    if (ends_clause(t[k]) || t[k].kind == TokenKind::Number) break;
    if (whole.contains(t[k].lower)) return true;
  }
  return false;
}

}  // namespace

void read_totals_per_item(ReadingState& s) {
  const Tokens& t = s.tokens;
  const model::Procedure& p = s.procedure;
  for (const model::InputSpec& total : p.inputs) {
    if (!is_numeric_input(total) || !s.dimensional(total) || s.bound.contains(total.symbol)) continue;
    if (!has_word(total.meaning, "total")) continue;
    for (const model::InputSpec& list : p.inputs) {
      const std::optional<Item> item = is_list_input(list) ? item_of(list) : std::nullopt;
      if (!item) continue;
      const TotalRule* rule = total_rule(s, total, item->normal);
      ItemNouns nouns{item->normal};
      if (rule != nullptr) {
        for (const std::string& w : rule->items) nouns.push_back(normalize_word(w));
      }
      const units::Dims& dims = s.kind_of(total)->dim;
      // The value said per item; the words near it name the total, or no
      // other open input of its kind.
      auto score = [&](size_t k, size_t unit_tokens, const model::InputSpec& in) {
        return label_score(nearby_words(t, k, unit_tokens), s.input_words(in), s.index.word_weights);
      };
      auto names = [&](size_t k, size_t unit_tokens, const model::InputSpec& in) { return score(k, unit_tokens, in) > 0.0f; };
      auto other_of_kind = [&](const model::InputSpec& in) {
        return &in != &total && is_numeric_input(in) && !s.bound.contains(in.symbol) && s.dimensional(in) &&
               s.kind_of(in)->dim == dims;
      };
      std::optional<size_t> at;
      std::optional<StatedUnit> unit;
      for (size_t k = 0; k < t.size() && !at; ++k) {
        if (!s.free_number(k)) continue;
        const std::optional<StatedUnit> u = read_unit_after(t, k);
        const std::optional<StatedUnit> a = u ? unit_as(*u, dims) : std::nullopt;
        if (!a || !said_per_item(s.index, t, k, a->tokens, nouns)) continue;
        // "10 s lost total; green for each phase?", "10 s in total":
        // the value the next word calls the whole is not each item's,
        // whatever the clause asks per item.
        if (rule != nullptr) {
          size_t next = k + a->tokens + 1;
          if (next < t.size() && t[next].lower == "in") ++next;
          if (next < t.size() && rule->whole.contains(t[next].lower)) continue;
        }
        const bool other = std::any_of(p.inputs.begin(), p.inputs.end(), [&](const model::InputSpec& in) {
          return other_of_kind(in) && names(k, a->tokens, in);
        });
        if (other && !names(k, a->tokens, total)) continue;
        at = k;
        unit = a;
      }
      std::vector<int> counts;
      for (const auto& [n, where] : stated_counts(s.index, t, nouns)) {
        // "four phases, no sorry, three phases": a count taken back counts nothing.
        if (s.setting[where]) continue;
        if (std::find(counts.begin(), counts.end(), n) == counts.end()) counts.push_back(n);
        if (at && t[where].kind == TokenKind::Number) {
          s.used[where] = true;
          s.in_unit[where] = true;
        }
      }
      std::optional<size_t> listed;
      if (const auto it = s.bound.find(list.symbol); it != s.bound.end()) {
        if (const json::Value* j = std::get_if<json::Value>(&it->second); j != nullptr && j->is_array()) {
          listed = j->items().size();
        }
      }
      if (!at) {
        // A value named only as the total ("lost time 5 s") beside a count
        // of the items: the total where no item could have it alone, else
        // which it is is asked, never guessed.
        if (rule == nullptr) continue;
        const std::optional<double> least = data_quantity(rule->least_per_item, dims);
        const std::optional<double> most = data_quantity(rule->most_per_item, dims);
        std::optional<size_t> n;
        if (counts.size() == 1) n = static_cast<size_t>(counts[0]);
        else if (counts.empty() && listed && *listed > 0) n = *listed;
        if (!least || !most || !n) continue;
        for (size_t k = 0; k < t.size(); ++k) {
          if (!s.free_number(k)) continue;
          const std::optional<StatedUnit> u = read_unit_after(t, k);
          const std::optional<StatedUnit> a = u ? unit_as(*u, dims) : std::nullopt;
          if (!a) continue;
          // Named by the total's words above every other open input of its
          // kind, or the only one of its kind open.
          const float own = score(k, a->tokens, total);
          const bool others = std::any_of(p.inputs.begin(), p.inputs.end(), other_of_kind);
          if ((others && !(own > 0.0f)) || std::any_of(p.inputs.begin(), p.inputs.end(), [&](const model::InputSpec& in) {
                return other_of_kind(in) && score(k, a->tokens, in) >= own;
              })) {
            continue;
          }
          if (said_whole(t, k, a->tokens, rule->whole, total.symbol)) break;
          const double si = t[k].value * a->unit.scale;
          if (si > *most && si / static_cast<double>(*n) >= *least) break;
          s.used[k] = true;
          for (size_t j = 1; j <= a->tokens && k + j < t.size(); ++j) s.used[k + j] = true;
          ++s.reading.stated;
          s.leave_unplaced(k);
          s.note("the words do not say whether " + quantity_text(t[k], *a) + " is the " + total.meaning + " or that of each " + item->word + " (" + std::to_string(*n) +
                 " of them): write \"per " + item->word + "\" or \"in total\"");
          break;
        }
        continue;
      }
      const size_t k = *at;
      s.used[k] = true;
      for (size_t j = 1; j <= unit->tokens && k + j < t.size(); ++j) s.used[k + j] = true;
      ++s.reading.stated;
      const std::string value = quantity_text(t[k], *unit);
      std::optional<size_t> count;
      std::string how;
      if (counts.size() == 1 && (!listed || *listed == static_cast<size_t>(counts[0]))) {
        count = static_cast<size_t>(counts[0]);
        how = "the " + std::to_string(*count) + " stated";
      } else if (counts.empty() && listed && *listed > 0) {
        count = *listed;
        how = std::to_string(*count) + ", one per value of " + list.symbol;
      }
      if (!count) {
        s.leave_unplaced(k);
        s.note(value + " is given per " + item->word +
               (counts.empty() ? ", and the question does not say how many there are"
                               : ", and the question's counts of them disagree (with each other or with " + list.symbol + ")"));
        break;
      }
      const double sum = t[k].value * unit->factor * static_cast<double>(*count);
      s.bind(total.symbol, engine::EngineValue(num::float_repr(num::round_sig(sum, kQuantityDigits)) + " " + unit->text));
      s.reading.said.emplace_back(total.symbol, value + " per " + item->word + " times " + how);
      break;
    }
  }
}

namespace {

const model::InputSpec* list_input_named(const ReadingState& s, const QuantityPhrase& q) {
  const model::InputSpec* found = nullptr;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type != "vector" || !q.names(in)) continue;
    if (found != nullptr) return nullptr;
    found = &in;
  }
  return found;
}

// The list's item that the words right before "to <number>" name ("the bus
// goes up to", "V_bus rises to", "only bus changes, to"), back to the last
// number or sentence end: its index, or nothing when no label or several.
// With `restated`, the number need not follow "to": "car still -1.5"
// names the item it restates.
std::optional<size_t> changed_item(const Tokens& t, size_t number, const std::vector<std::string>& labels,
                                   bool restated = false) {
  const bool to = number >= 2 && t[number - 1].kind == TokenKind::Word && t[number - 1].lower == "to";
  if (!to && !(restated && number >= 1)) return std::nullopt;
  // "bus from -1.2 to -0.9": the label is before the value it changes from.
  size_t start = to ? number - 1 : number;
  if (number >= 3 && t[number - 2].kind == TokenKind::Number && t[number - 3].lower == "from") start = number - 3;
  std::optional<size_t> found;
  for (size_t k = start; k-- > 0 && k + 10 > start;) {
    if (t[k].kind == TokenKind::Number || one_of(t[k].text, {".", ";", "?"})) break;
    if (t[k].kind != TokenKind::Word) continue;
    std::vector<std::string> pieces;
    for (size_t from = 0, cut = 0; cut != std::string::npos; from = cut + 1) {
      cut = t[k].lower.find('_', from);
      pieces.push_back(t[k].lower.substr(from, cut == std::string::npos ? cut : cut - from));
    }
    for (size_t i = 0; i < labels.size(); ++i) {
      const std::string label = py::to_lower(labels[i]);
      if (std::find(pieces.begin(), pieces.end(), label) == pieces.end()) continue;
      if (found && *found != i) return std::nullopt;
      found = i;
    }
  }
  return found;
}

// The number at `k` counts things: a whole number of two or more right
// before a plural noun that names no item of the list ("18 signals").
bool counts_things(const Tokens& t, size_t k, const std::vector<std::string>& labels) {
  if (t[k].value < 2 || std::floor(t[k].value) != t[k].value || k + 1 >= t.size()) return false;
  const QuestionToken& w = t[k + 1];
  if (w.kind != TokenKind::Word || w.lower.size() < 4 || !w.lower.ends_with("s")) return false;
  return std::none_of(labels.begin(), labels.end(), [&](const std::string& l) { return py::to_lower(l) == w.lower; });
}

// The labelled list that gave the list of `from`, when one did.
const ReadingState::LabelledList* list_before(const ReadingState& s, const model::InputSpec& from) {
  const auto bound = s.bound.find(from.symbol);
  const json::Value* given = bound == s.bound.end() ? nullptr : std::get_if<json::Value>(&bound->second);
  if (given == nullptr || !given->is_array()) return nullptr;
  const ReadingState::LabelledList* before = nullptr;
  for (const ReadingState::LabelledList& l : s.labelled) {
    if (l.values.size() != given->items().size()) continue;
    bool same = true;
    for (size_t i = 0; i < l.values.size(); ++i) same = same && given->items()[i].to_double() == l.values[i];
    if (same) before = &l;
  }
  return before;
}

// The inputs of a change rule, the one after the change still open, and the
// labelled list that gave the one before it.
struct Change {
  const model::InputSpec* from;
  const model::InputSpec* to;
  const ReadingState::LabelledList* before;
};

std::optional<Change> open_change(const ReadingState& s, const ChangeRule& rule) {
  const model::InputSpec* from = list_input_named(s, rule.from);
  const model::InputSpec* to = list_input_named(s, rule.to);
  if (from == nullptr || to == nullptr || from == to || s.bound.contains(to->symbol)) return std::nullopt;
  const ReadingState::LabelledList* before = list_before(s, *from);
  if (before == nullptr) return std::nullopt;
  return Change{from, to, before};
}

}  // namespace

void keep_changed_items(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const ChangeRule& rule : s.index.value_words.changes) {
    const std::optional<Change> change = open_change(s, rule);
    if (!change) continue;
    const ReadingState::LabelledList* before = change->before;
    const bool kept_said = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(before->end), t.end(),
                                       [&](const QuestionToken& w) { return w.kind == TokenKind::Word && rule.kept.contains(w.lower); });
    if (!kept_said) continue;
    // "the tram utility improves to -0.95", "car still -1.5": the new value
    // of an item of the list, or its value said again, is no value of a
    // single input.
    for (size_t k = before->end; k < t.size(); ++k) {
      if (!s.free_number(k) || read_unit_after(t, k)) continue;
      const std::optional<size_t> same = changed_item(t, k, before->labels, true);
      if (!changed_item(t, k, before->labels) && !(same && before->values[*same] == t[k].value)) continue;
      s.used[k] = true;
      ++s.reading.stated;
      s.leave_unplaced(k);
    }
  }
}

void read_changed_lists(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const ChangeRule& rule : s.index.value_words.changes) {
    const std::optional<Change> change = open_change(s, rule);
    if (!change || s.unplaced.empty()) continue;
    const auto [from, to, before] = *change;
    // Every value left unplaced after that list is a change of one item,
    // and the words say the others stay. Those before it are no part of the
    // change ("sprint 44"), and stay unplaced.
    std::vector<double> after = before->values;
    std::vector<bool> changed(after.size(), false);
    std::vector<size_t> taken;
    bool all_changes = true;
    for (const size_t k : s.unplaced) {
      if (k < before->end) continue;
      // "at all 18 signals", "3 storms", "12 cm": a count of things or a
      // measure, never a utility, which is a bare number; it stays unplaced.
      if (read_unit_after(t, k) || counts_things(t, k, before->labels)) continue;
      taken.push_back(k);
      // "bus from -1.4 to -1.0": the value before, as the list has it.
      if (k + 2 < t.size() && k > 0 && t[k - 1].lower == "from" && t[k + 1].lower == "to") {
        const std::optional<size_t> i = changed_item(t, k + 2, before->labels);
        if (i && before->values[*i] == t[k].value) continue;
      }
      // "car still -1.5": an item said again as it was.
      if (const std::optional<size_t> same = changed_item(t, k, before->labels, true);
          same && !changed_item(t, k, before->labels) && before->values[*same] == t[k].value) {
        continue;
      }
      const std::optional<size_t> i = changed_item(t, k, before->labels);
      // A number out of range ("1e400") stays unplaced, with its own message.
      if (!i || changed[*i] || read_unit_after(t, k) || !std::isfinite(t[k].value)) {
        all_changes = false;
        break;
      }
      changed[*i] = true;
      after[*i] = t[k].value;
    }
    const bool kept_said = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(before->end), t.end(),
                                       [&](const QuestionToken& w) { return w.kind == TokenKind::Word && rule.kept.contains(w.lower); });
    const auto changes = std::count(changed.begin(), changed.end(), true);
    if (!all_changes || !kept_said || changes == 0 || static_cast<size_t>(changes) == changed.size()) continue;
    json::Value items = json::Value::array();
    std::string how;
    for (size_t i = 0; i < after.size(); ++i) {
      items.push(json::Value::number(after[i]));
      if (changed[i]) how += (how.empty() ? "" : ", ") + before->labels[i] + " at " + num::float_repr(after[i]);
    }
    s.bind(to->symbol, engine::EngineValue(std::move(items)));
    s.reading.said.emplace_back(to->symbol, "the " + from->meaning + " with " + how + ", the others unchanged");
    s.reading.unread -= taken.size();
    for (const size_t k : taken) {
      s.used[k] = true;
      s.unplaced.erase(std::find(s.unplaced.begin(), s.unplaced.end(), k));
    }
  }
}

namespace {

// The one alternative named in the words right before `position`, back to
// the last number or the end of a sentence ("the bus utility", "car stays
// at", "walk ("): nothing when none is named, or more than one.
std::optional<std::string> alternative_before(const ReadingState& s, size_t position) {
  const Tokens& t = s.tokens;
  const ShapeWords& words = shape_words(s.model);
  std::optional<std::string> found;
  for (size_t k = position; k-- > 0 && k + 10 > position;) {
    if (t[k].kind == TokenKind::Number || ends_sentence(t[k])) break;
    if (t[k].kind != TokenKind::Word) continue;
    std::string w = t[k].lower;
    if (w.size() > 2 && (w.ends_with("'s") || w.ends_with("’s"))) w = w.substr(0, w.rfind(w.ends_with("'s") ? "'" : "’"));
    if (!names_alternative(words.alternatives, w) || words.attributes.contains(w)) continue;
    if (found && *found != w) return std::nullopt;
    found = w;
  }
  return found;
}

// The token range of the sentence that holds `k`.
std::pair<size_t, size_t> sentence_of(const Tokens& t, size_t k) {
  size_t first = k, end = k;
  while (first > 0 && !ends_sentence(t[first - 1])) --first;
  while (end < t.size() && !ends_sentence(t[end])) ++end;
  return {first, end};
}

}  // namespace

void read_scattered_changes(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const ChangeRule& rule : s.index.value_words.changes) {
    const model::InputSpec* from = list_input_named(s, rule.from);
    const model::InputSpec* to = list_input_named(s, rule.to);
    if (from == nullptr || to == nullptr || from == to || s.bound.contains(to->symbol)) continue;
    // The items that stay may have been read as a list of their own ("tram
    // (-0.7) and cycle (-2.3) are unchanged"): that list is read again here.
    const ReadingState::LabelledList* prior = nullptr;
    if (s.bound.contains(from->symbol)) {
      prior = list_before(s, *from);
      if (prior == nullptr) continue;
    }
    // Each alternative once, in the order written: its value before and
    // after, and the numbers that say so.
    struct Item {
      std::string name;
      double before, after;
      std::vector<size_t> numbers;
      bool listed = false;  // read before as a list of the items that stay
    };
    std::vector<Item> items;
    bool clear = true;
    std::vector<bool> sentence(t.size(), false);
    auto mark_sentence = [&](size_t k) {
      const auto [first, end] = sentence_of(t, k);
      for (size_t j = first; j < end; ++j) sentence[j] = true;
    };
    std::vector<bool> taken(t.size(), false);
    for (size_t k = 0; k < t.size() && clear; ++k) {
      const bool listed = prior != nullptr && k < prior->end && t[k].kind == TokenKind::Number && s.used[k];
      if ((!s.free_number(k) && !listed) || taken[k] || read_unit_after(t, k)) continue;
      // "the bus utility goes from -1.4 (up) to -1.0": one that changes.
      size_t next = k + 1;
      if (next < t.size() && one_of(t[next].lower, {"up", "down"})) ++next;
      if (!listed && k > 0 && t[k - 1].lower == "from" && next + 1 < t.size() && t[next].lower == "to" &&
          s.free_number(next + 1) && !read_unit_after(t, next + 1)) {
        const std::optional<std::string> name = alternative_before(s, k - 1);
        if (!name) {
          clear = false;
          break;
        }
        items.push_back({*name, t[k].value, t[next + 1].value, {k, next + 1}, false});
        taken[k] = taken[next + 1] = true;
        mark_sentence(k);
        continue;
      }
      // "tram stays at -0.7", "tram (-0.7) and cycle (-2.3) are unchanged": one
      // that keeps its value, said so in its sentence.
      const std::optional<std::string> name = alternative_before(s, k);
      if (!name) continue;
      const auto [first, end] = sentence_of(t, k);
      const bool kept = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(first), t.begin() + static_cast<std::ptrdiff_t>(end),
                                    [&](const QuestionToken& w) { return w.kind == TokenKind::Word && rule.kept.contains(w.lower); });
      if (!kept) continue;
      items.push_back({*name, t[k].value, t[k].value, {k}, listed});
      taken[k] = true;
      mark_sentence(k);
    }
    if (!clear || items.size() < 2) continue;
    const auto changes = std::count_if(items.begin(), items.end(), [](const Item& i) { return i.numbers.size() == 2; });
    if (changes == 0 || static_cast<size_t>(changes) == items.size()) continue;
    bool distinct = true;
    for (size_t i = 0; i < items.size(); ++i) {
      for (size_t j = i + 1; j < items.size(); ++j) distinct = distinct && items[i].name != items[j].name;
    }
    // Any other number in the sentences that say the change leaves its role
    // unclear: nothing is read.
    bool others = false;
    for (size_t k = 0; k < t.size(); ++k) {
      others = others || (sentence[k] && s.free_number(k) && !taken[k] && !read_unit_after(t, k));
    }
    if (!distinct || others) continue;
    if (prior != nullptr) {
      std::vector<std::string> names;
      std::vector<double> values;
      for (const Item& i : items) {
        if (!i.listed) continue;
        names.push_back(i.name);
        values.push_back(i.before);
      }
      std::vector<std::string> labels;
      for (const std::string& l : prior->labels) labels.push_back(py::to_lower(l));
      if (names != labels || values != prior->values) continue;
    }
    json::Value before = json::Value::array(), after = json::Value::array();
    std::string how;
    for (const Item& i : items) {
      before.push(json::Value::number(i.before));
      after.push(json::Value::number(i.after));
      if (i.numbers.size() == 2) how += (how.empty() ? "" : ", ") + i.name + " at " + num::float_repr(i.after);
      for (const size_t k : i.numbers) {
        if (!i.listed) ++s.reading.stated;
        s.used[k] = true;
      }
    }
    s.bind(from->symbol, engine::EngineValue(std::move(before)));
    s.bind(to->symbol, engine::EngineValue(std::move(after)));
    s.reading.said.emplace_back(to->symbol, "the " + from->meaning + " with " + how + ", the others unchanged");
  }
}

}  // namespace ask
