// Numbers of the setting: each rule reads the tokens around a number and
// never its meaning, so a value with a unit after it is never taken.
#include "ask/context.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/values.h"
#include "ask/words.h"

namespace ask {
namespace {

// How far before a number its role's words are looked for.
constexpr size_t kRoleReach = 5;
// A telephone number's digits and groups.
constexpr size_t kMinPhoneDigits = 6;
constexpr size_t kMaxPhoneGroups = 5;
constexpr size_t kMaxCodeChars = 16;
// The words a section's title runs to ("3.4 Quarter-car response of the
// reference car.").
constexpr size_t kTitleReach = 10;
// How far back a bracket's opening, or a set-aside value's clause, is
// looked for.
constexpr size_t kBracketReach = 16;
// The words of a noun said again after a number corrected.
constexpr size_t kSaidAgain = 2;

// Tokens from a report's label to its colon: "Actual (v2.1.0):".
constexpr size_t kLabelReach = 6;

// How near a value and its equivalent in another unit agree: a writer
// rounds the one in brackets ("90 km/h (56 mph)" is 55.9 mph).
constexpr double kSameValue = 0.05;

// The marks that end a sentence, with a blank after them ("3.5" holds no
// end).
bool ends_sentence_at(const Tokens& t, size_t k) {
  return t[k].kind == TokenKind::Symbol && one_of(t[k].text, {".", "?", "!", ";"}) && (k + 1 >= t.size() || t[k + 1].spaced);
}

}  // namespace

bool report_label(const Tokens& t, size_t i, const WordSet& set) {
  const bool opens = i == 0 || t[i].opens_line || ends_sentence_at(t, i - 1);
  if (!opens || i >= t.size() || (t[i].kind != TokenKind::Word && t[i].kind != TokenKind::Symbol) || !set.contains(t[i].lower)) {
    return false;
  }
  for (size_t k = i + 1; k < t.size() && k <= i + kLabelReach && !ends_sentence_at(t, k) && !t[k].opens_line; ++k) {
    if (one_of(t[k].text, {":", "="})) return true;
  }
  return false;
}

namespace {

class Reader {
 public:
  Reader(const Tokens& t, const ContextWords& w) : t_(t), w_(w), out_(t.size(), false) {}

  std::vector<bool> run() {
    for (size_t i = 0; i < t_.size() && !expected_; ++i) expected_ = label(i, w_.expected_labels);
    for (size_t i = 0; i < t_.size() && expected_ && !observed_; ++i) observed_ = label(i, w_.observed_labels);
    names_temperature_ = std::any_of(t_.begin(), t_.end(), [&](const QuestionToken& x) { return w_.temperature_words.contains(x.lower); });
    enumeration();
    choices();
    corrections();
    taken_back_after();
    denied_and_answered();
    revised_values();
    set_aside();
    proposals();
    taken_back_everywhere();
    revisions();
    for (size_t p = 0; p < t_.size(); ++p) {
      if (t_[p].kind != TokenKind::Number || out_[p]) continue;
      if (phone(p) || reference(p) || of_total(p) || code(p) || station(p) || clock(p) || date(p) || span(p) ||
          citation(p) || address(p) || heading(p) || equivalent(p) || repeats(p) || version(p) || humidity(p) || temperature(p) ||
          measured_over(p) || series(p) || decade(p) || tally(p) || score(p) || constant(p) || coefficient(p) || part(p) ||
          type_name(p) || observed(p)) {
        continue;
      }
    }
    sources();
    std::erase_if(corrected_, [&](const Correction& c) { return out_[c.stands]; });
    return std::move(out_);
  }
  const std::vector<Correction>& corrected() const { return corrected_; }

 private:
  bool word(size_t i, const WordSet& set) const {
    return i < t_.size() && (t_[i].kind == TokenKind::Word || t_[i].kind == TokenKind::Symbol) && set.contains(t_[i].lower);
  }
  bool glued(size_t i, std::string_view text) const { return i < t_.size() && !t_[i].spaced && t_[i].text == text; }
  bool unit_after(size_t p) const { return read_unit_after(t_, p).has_value(); }
  // A unit after a reference or a code, unless it is one word that labels
  // a reference itself: "C-104 rev B" is a drawing's revision, not
  // revolutions; in "RTE 9 KM 44.1" the kilometre post's word labels the
  // number after it.
  // "those Class 195s": an "s" glued to a labelled number makes the label
  // plural; it is no second.
  bool unit_after_label(size_t p) const {
    const std::optional<StatedUnit> u = read_unit_after(t_, p);
    const bool labels_next = word(p + 1, w_.roads) && p + 2 < t_.size() && t_[p + 2].kind == TokenKind::Number;
    const bool plural = p > 0 && word(p - 1, w_.ids) && glued(p + 1, "s");
    return u.has_value() && !(u->tokens == 1 && (word(p + 1, w_.ids) || labels_next || plural));
  }
  bool mark(size_t from, size_t to) {
    for (size_t i = from; i <= to; ++i) {
      if (t_[i].kind == TokenKind::Number) out_[i] = true;
    }
    return true;
  }

  // "2:40 pm", "14:30", "07:00:00", "0710 hrs", "at 0615", "9 am", "@ 1715,".
  bool clock(size_t p) {
    const QuestionToken& h = t_[p];
    const auto sixties = [&](size_t k) {
      return glued(k, ":") && k + 1 < t_.size() && !t_[k + 1].spaced && whole_digits(t_[k + 1], 2, 2) && t_[k + 1].value < 60;
    };
    if (whole_digits(h, 1, 2) && h.value <= 24 && sixties(p + 1)) return mark(p, sixties(p + 3) ? p + 4 : p + 2);
    const auto hhmm = [&](size_t k) {
      return k < t_.size() && whole_digits(t_[k], 4, 4) && std::floor(t_[k].value / 100) < 24 && std::fmod(t_[k].value, 100) < 60;
    };
    if (hhmm(p) && (h.text[0] == '0' || word(p + 1, w_.hours) || (at_hour(p) && !unit_after(p)))) {
      // "came at 1510, 1513 and 1521": the times listed after
      // it are times of day too.
      size_t end = p;
      for (size_t k = p + 1; k + 1 < t_.size() && one_of(t_[k].lower, {",", "and"});) {
        const size_t next = t_[k + 1].lower == "and" ? k + 2 : k + 1;
        if (!hhmm(next) || unit_after(next)) break;
        end = next;
        k = next + 1;
      }
      return mark(p, end);
    }
    if (whole_digits(h, 1, 2) && h.value >= 1 && h.value <= 12 && word(p + 1, w_.halves)) {
      return mark(p, p);
    }
    // "7.30 am", "the 8.40 to Dover": hours and minutes parted by a point,
    // with a word of the hour after them, or a service's time of leaving
    // before the place it runs to or from.
    const size_t point = h.text.find('.');
    const auto digit = [&](size_t i) { return i < h.text.size() && h.text[i] >= '0' && h.text[i] <= '9'; };
    if (h.kind == TokenKind::Number && point != std::string::npos && point >= 1 && point <= 2 && h.text.size() == point + 3 &&
        digit(point + 1) && digit(point + 2) && h.text[point + 1] < '6' && h.value >= 1 && h.value < 24 && !unit_after(p)) {
      const bool service = p > 0 && t_[p - 1].lower == "the" && p + 2 < t_.size() && one_of(t_[p + 1].lower, {"to", "from"}) &&
                           capitalised(t_[p + 2].text);
      if (word(p + 1, w_.hours) || service) return mark(p, p);
    }
    return false;
  }

  // "(1) design speed 80 km/h (2) reaction 2.5 s", "1) ... 2) ...", and
  // lines opened by "1." or "1:": the numbers of a list of conditions,
  // told from values by their brackets or by the lines they open, and by
  // counting on from one another.
  enum class Enumerator { Closed, Bracketed, Line };
  void enumeration() {
    std::vector<std::pair<size_t, Enumerator>> marks;
    // "12.5 Inspection Station Replay": the number of a section that opens
    // the question, before a capitalised word that is no unit (a whole
    // number there may be a count: "2 Servers").
    if (t_.size() > 1 && t_[0].kind == TokenKind::Number && t_[0].text.find('.') != std::string::npos && t_[1].spaced &&
        t_[1].kind == TokenKind::Word && capitalised(t_[1].text) && !unit_after(0)) {
      mark(0, 0);
    }
    opening_date();
    for (size_t p = 0; p < t_.size(); ++p) {
      if (!whole_digits(t_[p], 1, 2) || t_[p].value < 1) continue;
      // "1. set the design speed", "2: e = 8%": a line's number, a word or
      // a value after its point; a message run on in one line numbers its
      // paragraphs the same after a full stop ("... 60 kph. 2. DATA.").
      if ((t_[p].opens_line || (p > 0 && ends_sentence(p - 1))) && (glued(p + 1, ".") || glued(p + 1, ":")) &&
          p + 2 < t_.size() && t_[p + 2].spaced) {
        marks.emplace_back(p, Enumerator::Line);
        continue;
      }
      if (!glued(p + 1, ")")) continue;
      const bool opened = p > 0 && glued(p, t_[p].text) && t_[p - 1].text == "(";
      // "of 4) 2)" is no list: a bare label opens its clause.
      if (!opened && p > 0 && t_[p - 1].kind == TokenKind::Number) continue;
      marks.emplace_back(p, opened ? Enumerator::Bracketed : Enumerator::Closed);
    }
    for (size_t i = 0; i < marks.size(); ++i) {
      const auto counts_on = [&](size_t j) {
        return j < marks.size() && marks[j].second == marks[i].second &&
               std::fabs(t_[marks[j].first].value - t_[marks[i].first].value) == 1.0 &&
               (j > i) == (t_[marks[j].first].value > t_[marks[i].first].value);
      };
      if (counts_on(i + 1) || (i > 0 && counts_on(i - 1))) mark(marks[i].first, marks[i].first);
    }
  }

  // "(A) 41 m (B) 58 m (C) 73 m (D) 96 m", "a) 12 s b) 15 s c) 18 s": the
  // answers an exam question offers, never values. Told by at least three
  // letters in order from A, each before a number alone (with a unit, the
  // same for all), with nothing but a separator up to the next letter.
  void choices() {
    for (size_t p = 0; p < t_.size(); ++p) {
      const char first = choice_letter(p);
      if (first != 'a' && first != 'A') continue;
      std::vector<size_t> numbers;
      std::optional<std::string> unit;
      size_t at = p;
      for (char letter = first; at < t_.size() && choice_letter(at) == letter; ++letter) {
        const size_t n = at + (t_[at].text == "(" ? 3 : 2);
        if (n >= t_.size() || t_[n].kind != TokenKind::Number) break;
        const std::optional<StatedUnit> u = read_unit_after(t_, n);
        const std::string written = u ? u->text : std::string();
        if (unit.has_value() && *unit != written) break;
        unit = written;
        numbers.push_back(n);
        at = n + 1 + (u ? u->tokens : 0);
        while (at < t_.size() && (one_of(t_[at].text, {",", ";", "|"}) || t_[at].lower == "or")) ++at;
      }
      if (numbers.size() < 3) continue;
      for (const size_t n : numbers) out_[n] = true;
      p = numbers.back();
    }
  }
  // The letter of a choice's label that opens at `i` ("(A)", "A)", "A.",
  // "A:"), 0 where none does.
  char choice_letter(size_t i) const {
    const size_t l = i < t_.size() && t_[i].text == "(" ? i + 1 : i;
    if (l + 1 >= t_.size() || t_[l].kind != TokenKind::Word || t_[l].text.size() != 1) return 0;
    const char c = t_[l].text[0];
    if (!((c >= 'a' && c <= 'e') || (c >= 'A' && c <= 'E'))) return 0;
    const std::string& close = t_[l + 1].text;
    const bool closed = l != i ? close == ")" : one_of(close, {")", ".", ":"});
    return closed && !t_[l + 1].spaced ? c : 0;
  }

  // "80, sorry, 90 km/h", "35 m, no, 40 m", "2.5 s - I mean 2 s", "make
  // that": a number taken back for the one after it, which alone is the
  // value. Only words of correction and filler stand between them, at
  // least one of correction.
  // The noun after the number may be said again after the one that
  // stands: "four phases, no sorry, three phases".
  void corrections() {
    for (size_t p = 0; p < t_.size(); ++p) {
      if (t_[p].kind != TokenKind::Number) continue;
      const std::optional<StatedUnit> u = read_unit_after(t_, p);
      bool corrected = false;
      size_t k = p + 1 + (u ? u->tokens : 0);
      const size_t noun = k;
      while (k < t_.size() && k < noun + kSaidAgain && t_[k].kind == TokenKind::Word && !word(k, w_.corrections) &&
             !word(k, w_.fillers)) {
        ++k;
      }
      const size_t nouns = k - noun;
      for (; k < t_.size() && t_[k].kind != TokenKind::Number; ++k) {
        const QuestionToken& w = t_[k];
        if (w.kind == TokenKind::Symbol && one_of(w.text, {",", "-", "—", "–", ".", "…", "(", ")"})) {
          continue;
        }
        if (word(k, w_.corrections)) {
          corrected = true;
        } else if (!word(k, w_.fillers)) {
          break;
        }
      }
      if (!corrected || k >= t_.size() || t_[k].kind != TokenKind::Number) continue;
      // "3.4 m/s2, scratch that, 45 km/h" corrects a speed, not the
      // deceleration: a revision clause finds the value it replaces.
      const std::optional<StatedUnit> v = read_unit_after(t_, k);
      if (u && v && u->unit.dim != v->unit.dim) continue;
      const size_t again = k + 1 + (v ? v->tokens : 0);
      bool same = true;
      for (size_t i = 0; i < nouns && same; ++i) {
        same = again + i < t_.size() && normalize_word(t_[again + i].lower) == normalize_word(t_[noun + i].lower);
      }
      if (same) correct(k, p);
    }
  }

  // "235 veh/h, not 220", "2.5 s (not 1.5 s)", "126 ft to rest, not 112":
  // the number after the denial, a few words of the value's clause between,
  // is the one taken back, when it is bare or of the value's own kind. A
  // bare number right before the denial ("65, not 60 km/h") takes back one
  // with a unit.
  void taken_back_after() {
    for (size_t p = 0; p < t_.size(); ++p) {
      if (t_[p].kind != TokenKind::Number || out_[p]) continue;
      const std::optional<StatedUnit> u = read_unit_after(t_, p);
      const size_t denial = p + 1 + (p + 1 < t_.size() && t_[p + 1].text == "," ? 1 : 0);
      if (!u && !(word(denial, w_.replaced) && denial + 1 < t_.size() && unit_after(denial + 1))) continue;
      size_t k = p + 1 + (u ? u->tokens : 0);
      for (size_t words = 0; k < t_.size() && !word(k, w_.replaced); ++k) {
        if (one_of(t_[k].text, {",", "("})) continue;
        if (t_[k].kind != TokenKind::Word || ++words > kRoleReach) break;
      }
      if (!word(k, w_.replaced)) continue;
      ++k;
      if (k >= t_.size() || t_[k].kind != TokenKind::Number) continue;
      const std::optional<StatedUnit> v = read_unit_after(t_, k);
      if (!v || !u || v->unit.dim == u->unit.dim) {
        take_back(k);
        corrected_.push_back({p, k});
      }
    }
  }

  // "Not 0.7, as your draft said?" / "No. 0.68 is the number.": a value
  // denied where its sentence opens goes when the next line denies it too
  // and states another of its kind. An answer that agrees keeps it.
  void denied_and_answered() {
    for (size_t i = 0; i + 1 < t_.size(); ++i) {
      const bool opens = i == 0 || t_[i].opens_line || ends_sentence(i - 1);
      if (!opens || !word(i, w_.replaced) || t_[i + 1].kind != TokenKind::Number || out_[i + 1]) continue;
      const size_t k = i + 1;
      size_t line = k + 1;
      while (line < t_.size() && !t_[line].opens_line) ++line;
      if (line >= t_.size() || !word(line, w_.corrections)) continue;
      for (size_t q = line + 1; q < t_.size() && !t_[q].opens_line; ++q) {
        if (t_[q].kind == TokenKind::Number && !out_[q] && (!unit_after(k) || same_kind(q, k))) {
          take_back(k);
          break;
        }
      }
    }
  }

  void take_back(size_t k) {
    out_[k] = true;
    taken_back_.push_back(k);
  }
  void correct(size_t stands, size_t replaced) {
    out_[replaced] = true;
    corrected_.push_back({stands, replaced});
  }

  // A value taken back is taken back where else it is written: the reply's
  // "not 112" is the quoted message's "112 ft of skid". The same number,
  // bare or of the same kind, outside the taking back's sentence; where a
  // sentence writes it twice ("green 30 s, red 30 s"), which one is meant
  // is left to the words of the correction.
  void taken_back_everywhere() {
    for (const size_t k : taken_back_) {
      const std::optional<StatedUnit> v = read_unit_after(t_, k);
      std::vector<size_t> same;
      for (size_t p = 0; p < t_.size(); ++p) {
        if (p == k || out_[p] || t_[p].kind != TokenKind::Number || t_[p].value != t_[k].value || same_sentence(p, k)) {
          continue;
        }
        const std::optional<StatedUnit> u = read_unit_after(t_, p);
        if (!u || !v || u->unit.dim == v->unit.dim) same.push_back(p);
      }
      const bool twice = same.size() > 1 && std::adjacent_find(same.begin(), same.end(), [&](size_t a, size_t b) {
                                              return same_sentence(a, b);
                                            }) != same.end();
      for (const size_t p : same) out_[p] = !twice;
    }
  }

  bool same_sentence(size_t a, size_t b) const {
    for (size_t i = std::min(a, b); i < std::max(a, b); ++i) {
      if (ends_sentence(i) || t_[i + 1].opens_line) return false;
    }
    return true;
  }

  // "3.4 m/s2, revised to 2.9 m/s2", "first quoted as 0.40, then corrected
  // to 0.35", "0.35 (revised from 0.40)", "updated from 60 to 50 km/h": of
  // two values of one kind in a sentence, the one a revision leads to
  // stands and the one it leads from is taken back.
  void revised_values() {
    for (size_t i = 0; i + 2 < t_.size(); ++i) {
      if (!word(i, w_.revised)) continue;
      // "revised down from 0.21": the way it went says nothing of which stands.
      const size_t at = one_of(t_[i + 1].lower, {"down", "up"}) ? i + 2 : i + 1;
      if (at + 1 >= t_.size()) continue;
      const bool to = t_[at].lower == "to", from = t_[at].lower == "from";
      if ((!to && !from) || t_[at + 1].kind != TokenKind::Number || out_[at + 1]) continue;
      const size_t said = at + 1;
      const std::optional<StatedUnit> u = read_unit_after(t_, said);
      // "from 80 to 70 km/h": the pair's own "to" names the value kept.
      if (from) {
        const size_t after = said + 1 + (u ? u->tokens : 0);
        if (after + 1 < t_.size() && t_[after].lower == "to" && t_[after + 1].kind == TokenKind::Number &&
            (!u || same_kind(said, after + 1))) {
          take_back(said);
          continue;
        }
      }
      // The other value of the kind in the sentence: the one stated before
      // a "to", any one beside a "from"; exactly one before a "to". Inside
      // a bracket the revision's own bracket is looked in first: "40 m
      // (the first 30 m revised to 40 m)".
      const std::optional<size_t> bracket = opening_bracket(i);
      std::optional<size_t> other, inner;
      size_t others = 0, inside = 0;
      for (size_t p = 0; p < t_.size(); ++p) {
        if (p == said || out_[p] || t_[p].kind != TokenKind::Number || !same_sentence(p, said)) continue;
        if (to && p > said) continue;
        if (!same_kind(p, said)) continue;
        other = p;
        ++others;
        if (bracket && p > *bracket && p < i) {
          inner = p;
          ++inside;
        }
      }
      if (to && (inside == 1 || others == 1)) {
        take_back(inside == 1 ? *inner : *other);
        corrected_.push_back({said, inside == 1 ? *inner : *other});
      } else if (from && others >= 1) {
        take_back(said);
      }
    }
  }

  // The bracket still open at `i`, inside the sentence that holds it:
  // "(per JM; PV queried 60 mph ...": the bracket's ";" ends no sentence.
  std::optional<size_t> opening_bracket(size_t i) const {
    for (size_t k = i; k-- > 0 && i - k <= kBracketReach;) {
      const std::string& x = t_[k].text;
      if (x == "(") return k;
      if (x == ")" || (ends_sentence(k) && x != ";")) return std::nullopt;
    }
    return std::nullopt;
  }

  // "don't forget the 50 m margin", "never ignore the 2 % grade", "not to
  // disregard": a word that sets a value aside, itself denied, keeps it.
  bool denied(size_t i) const {
    size_t k = i;
    if (k >= 1 && t_[k - 1].lower == "to") --k;
    return k >= 1 && t_[k - 1].kind == TokenKind::Word && w_.negation.contains(normalize_word(without_apostrophes(t_[k - 1].lower)));
  }

  // "ignore the 0.8 g below", "use 0.011 rather than 0.015", "instead of
  // the 50 km/h", "the withdrawn 0.15": a word or phrase that sets aside
  // the number after it, a word or two of determiner between; the value
  // beside it stands, and where none does the reader asks. A superseding
  // word after its value ("the 420 m of the old drawings is superseded")
  // sets aside the one of its clause with a unit, or its clause's only number.
  void set_aside() {
    for (size_t i = 0; i < t_.size(); ++i) {
      const bool superseding = word(i, w_.superseded);
      const size_t n = superseding || word(i, w_.ignored) ? 1 : phrase_at(t_, i, w_.instead);
      if (n == 0 || denied(i)) continue;
      size_t k = i + n;
      while (k < t_.size() && k <= i + n + 1 && t_[k].kind == TokenKind::Word && is_stop_word(t_[k].lower)) ++k;
      if (k < t_.size() && t_[k].kind == TokenKind::Number && !out_[k]) {
        take_back(k);
        continue;
      }
      if (!superseding) continue;
      std::vector<size_t> numbers, with_unit;
      for (size_t q = i; q-- > 0 && i - q <= kBracketReach;) {
        if (ends_sentence(q) || one_of(t_[q].text, {"(", ")", ","})) break;
        if (t_[q].kind != TokenKind::Number || out_[q]) continue;
        numbers.push_back(q);
        if (unit_after(q)) with_unit.push_back(q);
      }
      if (with_unit.size() == 1) {
        take_back(with_unit.front());
      } else if (numbers.size() == 1) {
        take_back(numbers.front());
      }
    }
  }

  // "TR wanted 85 km/h, HF argued for 100 km/h and this was agreed",
  // "0.14 (ST had suggested 0.15)", "AB initially quoted 0.40, later the
  // figure is 0.35": a value someone proposed goes where the words settle
  // that another of its kind stands: that one is agreed or confirmed, the
  // proposal is remarked in a bracket after a value of its kind, or a
  // word of contrast leads from it to one of its kind. A proposal agreed
  // ("HK suggested 0.16 and everyone agreed") stands, and one nothing
  // settles stays a value, so the reader asks which is meant.
  void proposals() {
    std::vector<bool> proposed(t_.size(), false);
    for (size_t p = 0; p < t_.size(); ++p) {
      proposed[p] = t_[p].kind == TokenKind::Number && !out_[p] && proposal(p) && !kept(p);
    }
    for (size_t r = 0; r < t_.size(); ++r) {
      if (!proposed[r]) continue;
      const auto stands = [&](size_t q) {
        return q != r && t_[q].kind == TokenKind::Number && !out_[q] && !proposed[q] && same_kind(q, r);
      };
      bool settled = false;
      for (size_t q = 0; q < t_.size() && !settled; ++q) settled = stands(q) && same_sentence(q, r) && kept(q);
      // In a bracket, the proposal is remarked on a value of its kind
      // before it in the sentence; a bare one on the value it follows.
      if (const std::optional<size_t> b = opening_bracket(r); b && !settled) {
        const std::optional<size_t> v = value_before(*b);
        settled = v && !proposed[*v] && !unit_after(r);
        for (size_t q = 0; q < *b && !settled; ++q) settled = stands(q) && same_sentence(q, *b);
      }
      // The contrast in the proposal's sentence or the next one: "I said
      // 50 mph earlier; it should be 45 mph".
      size_t ends = 0;
      for (size_t c = r + 1; c < t_.size() && !settled && ends < 2 && !(c > r + 1 && t_[c].opens_line); ++c) {
        if (ends_sentence(c)) ++ends;
        if (!word(c, w_.contrasts)) continue;
        for (size_t q = c + 1; q < t_.size() && !settled && !ends_sentence(q); ++q) settled = stands(q);
      }
      if (settled) {
        out_[r] = true;
        restated_after(r);
      }
    }
  }

  // "190 veh/km (JP queried 180; the consultant confirmed 190)", "-0.25
  // (... but the recalibrated -0.25 stands)": after a proposal set aside,
  // the value that stands is often said again as it is kept, which adds
  // no value of its own: the same number before the proposal.
  void restated_after(size_t r) {
    const std::optional<size_t> bracket = opening_bracket(r);
    for (size_t q = r + 1; q < t_.size(); ++q) {
      if (bracket ? t_[q].text == ")" : ends_sentence(q)) return;
      if (t_[q].kind != TokenKind::Number || out_[q] || !kept(q)) continue;
      for (size_t p = 0; p < r; ++p) {
        if (t_[p].kind == TokenKind::Number && !out_[p] && t_[p].value == t_[q].value &&
            (!unit_after(q) || same_kind(p, q))) {
          out_[q] = true;
          break;
        }
      }
    }
  }

  // Whether a word that proposes stands before the number at `p` in its
  // clause, a few words between and no other number.
  bool proposal(size_t p) const {
    for (size_t k = p; k-- > 0 && p - k <= kRoleReach;) {
      if (t_[k].kind == TokenKind::Number || ends_sentence(k) || one_of(t_[k].text, {"(", ")"})) return false;
      if (word(k, w_.proposals)) return true;
      if (word(k, w_.sayings) && k > 0 && word(k - 1, w_.said_first)) return true;
      // "I said 50 mph earlier", "we gave 0.6 before", "I typed 2 s".
      if (word(k, w_.own_words) && k > 0 && word(k - 1, w_.writers)) return true;
      if (word(k, w_.sayings) && p - k <= 2) return said_first_after(p);
    }
    return false;
  }
  bool said_first_after(size_t p) const {
    for (size_t k = p + 1; k < t_.size() && k <= p + kRoleReach; ++k) {
      if (ends_clause(t_[k]) || one_of(t_[k].text, {"(", ")"})) return false;
      if (word(k, w_.said_first)) return true;
    }
    return false;
  }

  // Whether a word that keeps a value stands with the number at `p`: in
  // its clause after it, before another number or a word of contrast
  // ("100 km/h ... and this was agreed", but not "0.15 but accepted the
  // lower figure"), or a few words before it ("confirmed 190").
  bool kept(size_t p) const {
    const std::optional<StatedUnit> u = read_unit_after(t_, p);
    for (size_t k = p + 1 + (u ? u->tokens : 0); k < t_.size(); ++k) {
      if (t_[k].kind == TokenKind::Number || ends_sentence(k) || one_of(t_[k].text, {"(", ")"}) ||
          word(k, w_.contrasts)) {
        break;
      }
      if (word(k, w_.kept)) return true;
    }
    for (size_t k = p; k-- > 0 && p - k <= kRoleReach;) {
      if (t_[k].kind == TokenKind::Number || ends_sentence(k) || one_of(t_[k].text, {"(", ")"})) break;
      if (word(k, w_.kept)) return true;
    }
    return false;
  }

  // The value a bracket opened at `b` remarks on: the number just before
  // it in its sentence, a few words between.
  std::optional<size_t> value_before(size_t b) const {
    for (size_t k = b; k-- > 0 && b - k <= kRoleReach + 2;) {
      if (ends_sentence(k) || t_[k].text == ")") return std::nullopt;
      if (t_[k].kind == TokenKind::Number) return out_[k] ? std::nullopt : std::optional<size_t>(k);
    }
    return std::nullopt;
  }

  // Two numbers of one kind: their units of one dimension, or both bare.
  bool same_kind(size_t a, size_t b) const {
    const std::optional<StatedUnit> u = read_unit_after(t_, a), v = read_unit_after(t_, b);
    if (!u || !v) return !u && !v;
    return u->unit.dim == v->unit.dim;
  }

  // "EDIT: reaction time is 2.5 s", "Correction: arrivals are 235 veh/h",
  // "the grade is actually 4%", "sorry, I meant 55 mph": a clause that
  // revises restates a value stated before, which is then no value of the
  // question. The earlier one goes only when it is the one value of that
  // kind whose role words are among the revision's (or the revision's
  // among its), or, where the revision names no role, the one earlier
  // value with a unit of its kind: "EDIT: the departure speed is 50 km/h"
  // revises no approach speed, and "speed is 50 km/h" or "I meant 50 km/h"
  // beside two speeds revises neither. "meant to" revises nothing.
  void revisions() {
    std::vector<bool> revising(t_.size(), false);
    for (size_t i = 0; i < t_.size(); ++i) {
      if (!word(i, w_.revisions) || (i + 1 < t_.size() && t_[i + 1].lower == "to")) continue;
      for (size_t k = i + 1; k < t_.size() && !ends_sentence(k); ++k) revising[k] = true;
    }
    for (size_t q = 0; q < t_.size(); ++q) {
      if (!revising[q] || t_[q].kind != TokenKind::Number || out_[q]) continue;
      const std::optional<StatedUnit> u = read_unit_after(t_, q);
      const std::vector<std::string> roles = role_words(q);
      if (!u) continue;
      std::optional<size_t> earlier;
      size_t matches = 0;
      for (size_t p = 0; p < t_.size(); ++p) {
        if (p == q || revising[p] || t_[p].kind != TokenKind::Number || out_[p]) continue;
        const std::optional<StatedUnit> v = read_unit_after(t_, p);
        if (v ? v->unit.dim != u->unit.dim : roles.empty() || !t_[p].spaced) continue;
        const std::vector<std::string> other = role_words(p);
        if (!roles.empty() && (other.empty() || !(among(roles, other) || among(other, roles)))) continue;
        earlier = p;
        ++matches;
      }
      if (matches == 1) correct(q, *earlier);
    }
  }

  bool ends_sentence(size_t k) const { return ends_sentence_at(t_, k); }

  // The words that name a number's role: up to two content words before
  // it in its clause ("reaction time is 2.5 s": reaction, time).
  std::vector<std::string> role_words(size_t p) const {
    std::vector<std::string> out;
    for (size_t k = p; k-- > 0 && p - k <= kRoleReach && out.size() < 2;) {
      if (t_[k].kind == TokenKind::Number || ends_sentence(k) || t_[k].text == ",") break;
      if (t_[k].kind != TokenKind::Word || word(k, w_.revisions) || !is_content_word(t_[k].lower)) continue;
      out.push_back(normalize_word(t_[k].lower));
    }
    return out;
  }

  static bool among(const std::vector<std::string>& few, const std::vector<std::string>& many) {
    return std::all_of(few.begin(), few.end(),
                       [&](const std::string& w) { return std::find(many.begin(), many.end(), w) != many.end(); });
  }

  // "@ 1715" or "at 1715" closed by punctuation: an hour of the day, where
  // a value of four digits would carry its unit or a word it counts.
  bool at_hour(size_t p) const {
    if (p == 0 || (t_[p - 1].text != "@" && t_[p - 1].lower != "at")) return false;
    if (t_[p - 1].text == "@") return true;
    return p + 1 >= t_.size() || (t_[p + 1].kind == TokenKind::Symbol && !one_of(t_[p + 1].text, {"/", "-", "^", "*"}));
  }

  // "forty years on the force", "a 12-year-old truck", "6 months ago": a
  // span of years, months or weeks, which no input of the field takes; and
  // "to 2 decimal places", "3 sig figs": the precision the answer is wanted to.
  bool span(size_t p) {
    size_t k = p + 1;
    if (glued(k, "-")) ++k;
    return word(k, w_.spans) || word(k, w_.precision) ? mark(p, p) : false;
  }

  // "12 June", "June 12, 2024", "12/06/2024", "in 2019".
  bool date(size_t p) {
    const QuestionToken& d = t_[p];
    // "surveyed 09/2023": a month and its year in one figure, no fraction
    // anyone writes.
    if (month_and_year(d.text) && !unit_after(p)) return mark(p, p);
    // "12/02 EARLY SHIFT", "LOG 03/03 LATES": a day and a month, two
    // digits each, in one figure, no fraction anyone writes.
    if (slashed_day_and_month(d.text) && !unit_after(p)) return mark(p, p);
    if (whole_digits(d, 2, 2) && glued(p + 1, "/") && p + 2 < t_.size() && !t_[p + 2].spaced &&
        (month_and_year(d.text + "/" + t_[p + 2].text) || slashed_day_and_month(d.text + "/" + t_[p + 2].text)) &&
        !glued(p + 3, "/") && !(p > 0 && glued(p - 1, "/")) &&
        !unit_after(p + 2)) {
      return mark(p, p + 2);
    }
    const bool day = whole_digits(d, 1, 2) && d.value >= 1 && d.value <= 31;
    // "Aug. 9": the month's abbreviation keeps its point.
    const bool month_before = p > 0 && (word(p - 1, w_.months) || (p > 1 && t_[p - 1].text == "." && word(p - 2, w_.months)));
    if (day && (word(p + 1, w_.months) || month_before)) {
      mark(p, p);
      // The year after the day: "June 12, 2024", "12 June 2024".
      for (size_t q = p + 1; q < t_.size() && q <= p + 3; ++q) {
        if (whole_digits(t_[q], 4, 4) && !unit_after(q)) return mark(q, q);
      }
      return true;
    }
    // "Tues 03/14", "Wed 10/9/25": a date in figures after the day of the week.
    if (day && p > 0 && word(p - 1, w_.weekdays) && glued(p + 1, "/") && p + 2 < t_.size() && !t_[p + 2].spaced &&
        whole_digits(t_[p + 2], 1, 2)) {
      size_t end = p + 2;
      if (glued(end + 1, "/") && end + 2 < t_.size() && !t_[end + 2].spaced && whole_digits(t_[end + 2], 2, 4)) end += 2;
      if (!unit_after(end)) return mark(p, end);
    }
    // Exactly three numbers and no unit: "20/25/18/30 s" is a list, and so
    // is each row of "500/120/1900, 710/90/2300", a number before or after
    // it in the same list.
    const auto listed_with = [&](size_t mark_at, size_t number_at) {
      return mark_at < t_.size() && number_at < t_.size() && one_of(t_[mark_at].text, {",", ";"}) &&
             t_[number_at].kind == TokenKind::Number;
    };
    if (whole_digits(d, 1, 4) && glued(p + 1, "/") && p + 4 < t_.size() && whole_digits(t_[p + 2], 1, 2) &&
        glued(p + 3, "/") && whole_digits(t_[p + 4], 2, 4) && !t_[p + 2].spaced && !t_[p + 4].spaced &&
        !(p > 0 && glued(p - 1, "/")) && !glued(p + 5, "/") && !unit_after(p + 4) &&
        !(p >= 2 && listed_with(p - 1, p - 2)) && !listed_with(p + 5, p + 6)) {
      return mark(p, p + 4);
    }
    const bool year = whole_digits(d, 4, 4) && d.value >= 1900 && d.value <= 2099 && !unit_after(p);
    const bool ends = p + 1 >= t_.size() || t_[p + 1].kind == TokenKind::Symbol;
    if (year && ends && p > 0 && (word(p - 1, w_.years) || word(p - 1, w_.months))) return mark(p, p);
    // "March 3rd, 2022", "3rd March 2022": the day written as an ordinal,
    // one word.
    size_t day_at = p > 0 && t_[p - 1].text == "," ? p - 1 : p;
    if (year && day_at > 1 && ordinal_day(t_[day_at - 1]) && (word(day_at - 2, w_.months) || word(day_at, w_.months))) return mark(p, p);
    if (year && p > 1 && word(p - 1, w_.months) && ordinal_day(t_[p - 2])) return mark(p, p);
    // "the winter of 1979", "in May of 2003": a year of the season or the
    // month before it, whatever follows.
    if (year && p > 1 && t_[p - 1].lower == "of" && (word(p - 2, w_.years) || word(p - 2, w_.months))) return mark(p, p);
    // "the 2019 survey", "(2004 pickup, loaded)", "in 2045 traffic": a
    // year before a noun, where no number stands beside it as in a list;
    // "the 2000 vehicles" is a count.
    const bool opens = p == 0 || word(p - 1, w_.years) || t_[p - 1].text == "(";
    const bool noun = p + 1 < t_.size() && t_[p + 1].kind == TokenKind::Word && !is_counted_noun(t_[p + 1].lower);
    const bool listed = (p > 0 && (t_[p - 1].kind == TokenKind::Number || t_[p - 1].text == ",")) ||
                        (p + 2 < t_.size() && t_[p + 2].kind == TokenKind::Number);
    if (year && opens && noun && !listed) return mark(p, p);
    // "Marcus Oyel, 2019 Ford F-150", "our insured's 2014 Buick": a model
    // year before a make, a name with a capital that no unit or count is.
    const auto make = [&](size_t i) {
      const std::string& w = t_[i].text;
      return t_[i].kind == TokenKind::Word && w.size() >= 2 && w[0] >= 'A' && w[0] <= 'Z' && t_[i].spaced &&
             !is_counted_noun(t_[i].lower);
    };
    const bool after_number = (p > 0 && t_[p - 1].kind == TokenKind::Number) ||
                              (p > 1 && t_[p - 1].text == "," && t_[p - 2].kind == TokenKind::Number);
    return year && p + 1 < t_.size() && make(p + 1) && !after_number && mark(p, p);
  }

  // "my 1970s textbook", "a 1950s bus", "in the 1980s": a decade, whose
  // "s" is no second.
  bool decade(size_t p) {
    const QuestionToken& d = t_[p];
    if (!whole_digits(d, 4, 4) || d.value < 1800 || d.value > 2090 || std::fmod(d.value, 10.0) != 0.0) return false;
    if (!glued(p + 1, "s") || (p > 0 && one_of(t_[p - 1].text, {"=", ":"}))) return false;
    return mark(p, p + 1);
  }

  // "carried 8-1", "the vote was 6-0", "(passed 5-2)": a vote's tally,
  // two small whole numbers joined by a dash after a word of voting.
  bool tally(size_t p) {
    if (!whole_digits(t_[p], 1, 2) || p + 2 >= t_.size() || !one_of(t_[p + 1].text, {"-", "\u2013", "\u2014"}) ||
        t_[p + 1].spaced || t_[p + 2].spaced || !whole_digits(t_[p + 2], 1, 2)) {
      return false;
    }
    for (size_t k = p, words = 0; k-- > 0 && words < 3;) {
      if (t_[k].kind != TokenKind::Word) continue;
      if (word(k, w_.tallies)) return mark(p, p + 2);
      ++words;
    }
    return false;
  }

  // "4(b)", "Question 2(a)", "asked in 5(c)": a question's number with the
  // letter of its part in brackets glued to it.
  bool part(size_t p) {
    if (!whole_digits(t_[p], 1, 3) || p + 3 >= t_.size() || !glued(p + 1, "(") || t_[p + 3].text != ")") return false;
    const std::string& x = t_[p + 2].lower;
    const bool letter = t_[p + 2].kind == TokenKind::Word &&
                        ((x.size() == 1 && x[0] >= 'a' && x[0] <= 'h') || one_of(x, {"i", "ii", "iii", "iv", "v", "vi"}));
    return letter && mark(p, p + 3);
  }

  // "[3 marks]", "(5 marks)", "Q4 - 6 marks": what a task is worth.
  bool score(size_t p) { return whole_digits(t_[p], 1, 3) && p + 1 < t_.size() && word(p + 1, w_.scored) && mark(p, p + 1); }

  // "not just v^2/2mu g", "d = v^2/2a": a coefficient written onto a
  // letter after a division, which no unit is.
  bool coefficient(size_t p) {
    return p > 0 && glued(p - 1, "/") && p + 1 < t_.size() && !t_[p + 1].spaced && t_[p + 1].kind == TokenKind::Word &&
           !unit_after(p) && mark(p, p);
  }

  // "take g = 9.81 m/s^2", "g = 32.2 ft/s^2", "e ≈ 2.718": a constant of
  // nature or of mathematics, which no capability takes as an input.
  bool constant(size_t p) {
    size_t k = p;
    if (k > 0 && one_of(t_[k - 1].text, {"=", "\u2248", "~"})) --k;
    if (k == 0 || (t_[k - 1].kind != TokenKind::Word && t_[k - 1].kind != TokenKind::Symbol)) return false;
    const std::optional<StatedUnit> u = read_unit_after(t_, p);
    const double si = t_[p].value * (u ? u->unit.scale : 1.0);
    const auto near = [&](double x, double tolerance) { return std::fabs(si - x) <= tolerance * x; };
    const std::string& symbol = t_[k - 1].text;
    const bool gravity = symbol == "g" && near(9.80665, 0.005) && (!u || u->unit.dim == units::acceleration_dims());
    const bool feet = symbol == "g" && !u && std::fabs(t_[p].value - 32.17) <= 0.1;
    const bool euler = symbol == "e" && !u && near(2.71828, 0.0005);
    const bool pi = (symbol == "\u03c0" || t_[k - 1].lower == "pi") && !u && near(3.14159, 0.001);
    return (gravity || feet || euler || pi) && mark(p, p + (u ? u->tokens : 0));
  }

  // Numbers glued by hyphens into a code or a date: "2023-11-30",
  // "0412-07-118", "24-0871"; three groups or more, or two where one opens
  // with a zero, which no range of values does ("80-120 km/h" is one).
  bool code(size_t p) {
    if (!whole_digits(t_[p], 1, 8) || (p > 0 && glued(p - 1, "-") && !t_[p].spaced)) return false;
    size_t end = p, groups = 1;
    bool zero = t_[p].text.size() > 1 && t_[p].text[0] == '0';
    while (glued(end + 1, "-") && end + 2 < t_.size() && !t_[end + 2].spaced && whole_digits(t_[end + 2], 1, 8)) {
      end += 2;
      ++groups;
      zero = zero || (t_[end].text.size() > 1 && t_[end].text[0] == '0');
    }
    // "(2023-10)", "Motion 2024-152", "By-law 2024-31": a year and a
    // month or a number of that year, which no range runs down to.
    const bool of_a_year = groups == 2 && whole_digits(t_[p], 4, 4) && t_[p].value >= 1900 && t_[p].value <= 2099 &&
                           t_[end].value < t_[p].value;
    if (groups < 2 || (groups == 2 && !zero && !of_a_year) || unit_after_label(end)) return false;
    return mark(p, end);
  }

  // "13/02 high-speed run", "26.02.24 PSD check", "8.3 -- logsum", "21/2
  // (2) curve #7": a note's entry opens with its day and month in figures
  // (a year after them), no unit after; the entry's number of that day in
  // brackets goes with it, as does one that opens a note whose date went
  // before ("(2) same params").
  void opening_date() {
    size_t end = 0;
    if (!t_.empty() && t_[0].kind == TokenKind::Number && day_and_month(t_[0].text)) {
      end = 1;
    } else if (t_.size() > 2 && whole_digits(t_[0], 1, 2) && glued(1, "/") && !t_[2].spaced &&
               day_and_month(t_[0].text + "/" + t_[2].text)) {
      end = 3;
      if (glued(3, "/") && t_.size() > 4 && !t_[4].spaced && (whole_digits(t_[4], 2, 2) || whole_digits(t_[4], 4, 4))) end = 5;
    }
    // A name in capitals or with a subscript after it is no unit: "3/4 US
    // freeway set", "15/5 K_us check".
    const auto named = [&](size_t i) {
      const std::string& w = t_[i].text;
      return t_[i].kind == TokenKind::Word &&
             (w.find_first_of("0123456789_") != std::string::npos ||
              (w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; })));
    };
    if (end > 0 && end < t_.size() && (!t_[end].spaced || (unit_after(end - 1) && !named(end)))) return;
    if (end > 0) mark(0, end - 1);
    if (end + 3 < t_.size() && t_[end].text == "(" && whole_digits(t_[end + 1], 1, 1) && glued(end + 2, ")") &&
        t_[end + 3].spaced && t_[end + 3].kind != TokenKind::Number && !unit_after(end + 1)) {
      mark(end + 1, end + 1);
    }
  }
  // A day and a month, and maybe a year, in one figure: "13/02", "8.3",
  // "26.02.24".
  static bool day_and_month(const std::string& text) {
    const char mark = text.find('/') != std::string::npos ? '/' : '.';
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
      const size_t to = std::min(text.find(mark, from), text.size());
      parts.push_back(text.substr(from, to - from));
      if (to == text.size()) break;
      from = to + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string& x = parts[i];
      const bool year = i == 2 && (x.size() == 2 || x.size() == 4);
      if ((x.empty() || x.size() > 2) && !year) return false;
      if (x.find_first_not_of("0123456789") != std::string::npos) return false;
    }
    const int day = std::stoi(parts[0]), month = std::stoi(parts[1]);
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
  }
  // Two digits each side of a slash, either way round: "12/02", "03/14".
  // Anywhere in a question, no fraction anyone writes.
  static bool slashed_day_and_month(const std::string& text) {
    if (text.size() != 5 || text[2] != '/' || text.find_first_not_of("0123456789/") != std::string::npos ||
        text.find('/', 3) != std::string::npos) {
      return false;
    }
    const int a = std::stoi(text.substr(0, 2)), b = std::stoi(text.substr(3));
    return a >= 1 && b >= 1 && ((a <= 31 && b <= 12) || (a <= 12 && b <= 31));
  }
  static bool month_and_year(const std::string& text) {
    const size_t slash = text.find('/');
    // Two digits of the month: "1/2000" may be a slope of one in 2000.
    if (slash != 2 || text.size() != slash + 5) return false;
    if (text.find_first_not_of("0123456789/") != std::string::npos || text.find('/', slash + 1) != std::string::npos) return false;
    const int month = std::stoi(text.substr(0, slash)), year = std::stoi(text.substr(slash + 1));
    return month >= 1 && month <= 12 && year >= 1900 && year <= 2099;
  }

  // "call me on 0412 555 019", "Mob: +44 7700 900123", "ph (604)
  // 555-0199", "T 02 9555 0147": a telephone number, its groups of digits
  // after a phone's word or a "+", none with a unit.
  bool phone(size_t p) {
    size_t at = p;
    if (at > 0 && t_[at - 1].text == "(" && !t_[at].spaced) --at;
    size_t word_at = at;
    while (word_at > 0 && one_of(t_[word_at - 1].text, {":", "."})) --word_at;
    const bool plus = t_[p].text.starts_with("+") || (p > 0 && glued(p, t_[p].text) && t_[p - 1].text == "+");
    // "call me on 0412 ...", "reach us at +61 ...": the phone's word a few words before.
    bool named = word_at > 0 && word(word_at - 1, w_.phones);
    if (!named && word_at > 1 && one_of(t_[word_at - 1].lower, {"on", "at"})) {
      named = word(word_at - 2, w_.phones) || (word_at > 2 && word(word_at - 3, w_.phones));
    }
    if (!plus && !named) return false;
    size_t end = p, digits = 0, groups = 0;
    for (size_t k = p; k < t_.size() && groups < kMaxPhoneGroups;) {
      const std::string_view d = std::string_view(t_[k].text).substr(t_[k].text.starts_with("+") ? 1 : 0);
      if (t_[k].kind != TokenKind::Number || d.empty() || d.find_first_not_of("0123456789") != std::string_view::npos) break;
      // A group with a unit makes the run values ("T 20 30 40 s").
      if (unit_after(k)) return false;
      digits += d.size();
      ++groups;
      end = k;
      size_t next = k + 1;
      // "(604) 555", "555-0199", "02.9555": a bracket, a hyphen or a point between groups.
      while (next < t_.size() && (t_[next].text == ")" || ((one_of(t_[next].text, {"-", "."})) && !t_[next].spaced)) &&
             next <= k + 2) {
        ++next;
      }
      k = next;
    }
    if (digits < kMinPhoneDigits) return false;
    return mark(p, end);
  }

  // "job 24/117", "fleet no. 87", "#214", "CC-2291", "I-71", "SR 3",
  // "milepost 112.4".
  bool reference(size_t p) {
    if (unit_after_label(p)) return false;
    size_t before = p;
    // "Eq. (3)", "Table (2)": the number in brackets of its own.
    const bool bracketed = p > 0 && t_[p - 1].text == "(" && p + 1 < t_.size() && t_[p + 1].text == ")";
    if (bracketed) --before;
    if (before > 0 && t_[before - 1].text == "." && !t_[before - 1].spaced) --before;
    const bool dotted = before != p - (bracketed ? 1 : 0);
    // "s/n 20417", "P/N 7781": a label written with a slash between its letters.
    const bool slashed = before >= 3 && !t_[before - 1].spaced && glued(before - 2, "/") &&
                         t_[before - 1].kind == TokenKind::Word && t_[before - 3].kind == TokenKind::Word &&
                         w_.ids.contains(t_[before - 3].lower + "/" + t_[before - 1].lower);
    // "9.5 km 70": a road's word that is the unit of a value before it
    // labels no number after it, as "RTE 9 KM 44.1" does.
    const bool unit_before = before >= 2 && t_[before - 2].kind == TokenKind::Number && !out_[before - 2] &&
                             read_unit_after(t_, before - 2).has_value() && read_unit_after(t_, before - 2)->tokens == 1;
    // "VEH 1189", "BUS 2231 BRAKE CHECK": a vehicle's fleet number, three
    // digits or more; a count is written before its noun.
    // A works vehicle capitalised as a name ("Truck 22 is doing 40"), two
    // digits do; a mode's word ("Bus 66") may name its alternative's value.
    const bool named_vehicle = p > 0 && !t_[p - 1].text.empty() && t_[p - 1].text[0] >= 'A' && t_[p - 1].text[0] <= 'Z' &&
                               one_of(t_[p - 1].lower, {"truck", "lorry", "van", "pickup", "ute"});
    const bool fleet = before == p && p > 0 && word(p - 1, w_.fleet_nouns) && whole_digits(t_[p], named_vehicle ? 2 : 3, 6);
    const bool heads_values = p + 2 < t_.size() && one_of(t_[p + 1].text, {":", "="}) && t_[p + 2].kind == TokenKind::Number;
    const bool row = before == p && p > 0 && word(p - 1, w_.rows) && !heads_values;
    // "Rt 9" is a route; "RT 1.2 sec" a reaction time by its initials.
    const bool road = word(before - 1, w_.roads) && !unit_before && (t_[before - 1].lower != "rt" || whole_digits(t_[p], 1, 4));
    const bool named = before > 0 && (word(before - 1, w_.ids) || fleet || row || road ||
                                      (dotted && word(before - 1, w_.abbreviated)) || slashed ||
                                      (before == p && (proper_name(before - 1) || line_label(p))));
    // Capitals glued to the number by a hyphen: a code, not a sign.
    // "C-104", where the hyphen was read as the number's sign. By a slash
    // two capitals or more: a file's or a claim's code ("MV/2290",
    // "HL/4471/22"), never a rate, whose unit follows its number.
    const auto capitals_at = [&](size_t i, size_t least) {
      return t_[i].kind == TokenKind::Word && t_[i].text.size() >= least && (all_capitals(t_[i].text, 1, 8) || is_code(t_[i].text));
    };
    // A capitalised word glued the same way: a call sign ("Kilo-6",
    // "Unit-22").
    const auto label_at = [&](size_t i) {
      const std::string& w = t_[i].text;
      return capitals_at(i, 1) || (t_[i].kind == TokenKind::Word && w.size() >= 3 && w[0] >= 'A' && w[0] <= 'Z' &&
                                   std::all_of(w.begin() + 1, w.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    };
    const bool coded = (p >= 2 && !t_[p].spaced && glued(p - 1, "-") && label_at(p - 2)) ||
                       (p >= 2 && !t_[p].spaced && glued(p - 1, "/") && capitals_at(p - 2, 2)) ||
                       (p >= 1 && !t_[p].spaced && t_[p].text.starts_with("-") && label_at(p - 1));
    if (!named && !coded) return false;
    // "item 3 booths", "unit 2 servers": a number that counts the noun after
    // it is a count, whatever labels stand before it.
    // "C-104 rev B": a label word after it labels on.
    if (p + 1 < t_.size() && t_[p + 1].kind == TokenKind::Word && t_[p + 1].spaced && is_counted_noun(t_[p + 1].lower) &&
        !word(p + 1, w_.ids)) {
      return false;
    }
    // "count station 42, 38, 55 and 47 mph": a number a list goes on from
    // is the list's first item, whatever word stands before it.
    if (list_goes_on(p)) return false;
    // The pieces glued to it: "24/117", "24-0871", "61-AX-7730", a
    // station's "12+50".
    size_t end = p;
    while ((glued(end + 1, "/") || glued(end + 1, "-") || glued(end + 1, "+")) && end + 2 < t_.size() && !t_[end + 2].spaced &&
           (t_[end + 2].kind == TokenKind::Number || (t_[end + 2].kind == TokenKind::Word && all_capitals(t_[end + 2].text, 1, 8)))) {
      end += 2;
    }
    // "lines 12 through 15", "pages 10 to 12": the range's end is a label
    // too, where no unit follows it.
    if (end == p && end + 2 < t_.size() && one_of(t_[end + 1].lower, {"through", "thru", "to"}) &&
        whole_digits(t_[end + 2], 1, 6) && !unit_after(end + 2) && word(p - 1, w_.ids)) {
      end += 2;
    }
    return mark(p, end);
  }

  // "Point 140: Mill Lane approach", "Minute 77: Pelham Road": a
  // capitalised word and a whole number that open a line, before a colon
  // and a name, head what follows. Rows of data ("Zone 1: 4, 12, 20"),
  // and items a shape reads by their numbers ("Nest 1: walk 0.2. Nest 2:
  // bus ..."), go on with numbers after the colon or open another line
  // with the same word.
  bool line_label(size_t p) const {
    if (p == 0 || p + 2 >= t_.size() || !whole_digits(t_[p], 1, 6)) return false;
    const size_t at = p - 1;
    if (!capitalised(t_[at].text) || !(at == 0 || t_[at].opens_line || ends_sentence(at - 1))) return false;
    if (t_[p + 1].text != ":" || t_[p + 2].kind != TokenKind::Word || !capitalised(t_[p + 2].text)) return false;
    for (size_t k = 0; k + 1 < t_.size(); ++k) {
      if (k != at && t_[k].lower == t_[at].lower && t_[k + 1].kind == TokenKind::Number &&
          (k == 0 || t_[k].opens_line || ends_sentence(k - 1))) {
        return false;
      }
    }
    return true;
  }

  // "Ward 4", "Stop 12", "Class 47": a whole number after a name written
  // with a capital inside a sentence of small letters numbers that name;
  // a measure has its unit, a parameter its decimals.
  bool proper_name(size_t i) const {
    const std::string& w = t_[i].text;
    if (t_[i].kind != TokenKind::Word || w.size() < 3 || w[0] < 'A' || w[0] > 'Z' || t_[i].opens_line) return false;
    if (i == 0 || ends_sentence(i - 1) || one_of(t_[i - 1].text, {":", "(", "[", "*", "-", "|"})) return false;
    // "North to Tip 60", "Pit1 to Dump 140": the second of two places a trip
    // or a link joins, and its value.
    if (i >= 2 && t_[i - 1].lower == "to" && t_[i - 2].kind == TokenKind::Word && !t_[i - 2].text.empty() &&
        t_[i - 2].text[0] >= 'A' && t_[i - 2].text[0] <= 'Z') {
      return false;
    }
    if (!std::all_of(w.begin() + 1, w.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
    const QuestionToken& n = t_[i + 1];
    if (n.text.find_first_not_of("0123456789") != std::string::npos || n.text.size() > 3) return false;
    // "Zones 1, 2 and 3", "Zone 1: 4, 12, 20": a run of numbers the name
    // goes on to, or a row it heads, which a table's shape reads.
    if (i + 2 >= t_.size() || one_of(t_[i + 2].text, {",", ":"})) return i + 2 >= t_.size();
    return !(one_of(t_[i + 2].lower, {"and", "to", "-", "&", "/", "or"}) && i + 3 < t_.size() &&
             t_[i + 3].kind == TokenKind::Number);
  }

  // "stuck behind the 47 at the lights", "an 812 with the old engine":
  // a whole number an article sets before a word that counts nothing names
  // a type of train, bus or truck; a value has its unit or its decimals,
  // and a count the noun it counts. Not a number another goes on from ("a
  // 1 in 200", "the 48 and 52").
  bool type_name(size_t p) {
    if (!whole_digits(t_[p], 2, 3) || p == 0 || !word(p - 1, w_.articles) || unit_after(p) || p + 1 >= t_.size()) return false;
    const QuestionToken& next = t_[p + 1];
    if (next.kind != TokenKind::Word || !is_stop_word(next.lower) || one_of(next.lower, {"of", "per"})) return false;
    if (p + 2 < t_.size() && (t_[p + 2].kind == TokenKind::Number || t_[p + 2].kind == TokenKind::Group)) return false;
    return mark(p, p);
  }

  // "mean of 5 runs", "over 4 trials", "12 braking tests": how often a value
  // was measured, never a value of the question.
  bool repeats(size_t p) {
    if (!whole_digits(t_[p], 1, 3) || unit_after(p)) return false;
    const bool named = word(p + 1, w_.repeats) ||
                       (p + 2 < t_.size() && t_[p + 1].kind == TokenKind::Word && word(p + 2, w_.repeats));
    return named && mark(p, p);
  }

  // "Expected: ...", "Actual (v2.1): ...": a word from `set` opening the
  // text, a line or a sentence, closed by a colon a few tokens on (or the
  // layout's "=" for a bracket it read as a unit).
  bool label(size_t i, const WordSet& set) const { return report_label(t_, i, set); }

  // "Expected: the stopping time. Actual: the tile shows 31 s": a report
  // that sets what a program should give beside what it gave. Every number
  // of what it gave, to the end of its line or sentence, is the program's
  // output, never a value of the question.
  //
  // So is every number of what it should give ("Expected: about 40 m"), where
  // the report says what it gave as well.
  bool observed(size_t p) {
    if (!expected_) return false;
    for (size_t k = p + 1; k-- > 0;) {
      if (label(k, w_.observed_labels) || (observed_ && label(k, w_.expected_labels))) return mark(p, p);
      if (k < p && (t_[k].opens_line || (k > 0 && ends_sentence(k - 1)))) return false;
    }
    return false;
  }

  // "build 4.7.2-rc1", "firmware 2024.11.3", "route-svc 3.14.2", "fixed in
  // 1.0.1": the version of a program, numbers joined by two points or
  // more, which is no way to write a value. Without the word that names a
  // version, one given a unit or set to a role ("grade = 1.2.3 %") is a
  // value mistyped, which the reader asks for again.
  bool version(size_t p) {
    const std::string& x = t_[p].text;
    if (p == 0 || std::count(x.begin(), x.end(), '.') < 2 || x.find_first_not_of("0123456789.") != std::string::npos) {
      return false;
    }
    const bool set_to = one_of(t_[p - 1].text, {"=", ":", "~"}) || one_of(t_[p - 1].lower, {"of", "is", "at", "was", "be"});
    return (word(p - 1, w_.versions) || (!unit_after(p) && !set_to)) && mark(p, p);
  }

  // "-9 C", "28 °C", "75 degrees F": the weather's temperature, which no
  // capability takes. A letter that labels what follows ("0.4, C = 0.01")
  // is no scale. A question that names a temperature as a quantity ("what
  // temperature do the discs reach") is of another field, and its value is
  // left for the reader to weigh.
  bool temperature(size_t p) {
    if (names_temperature_) return false;
    size_t k = p + 1;
    if (k < t_.size() && t_[k].text == "\u00b0") ++k;
    else if (k < t_.size() && one_of(t_[k].lower, {"degrees", "degree", "deg"})) ++k;
    if (k >= t_.size() || !word(k, w_.temperatures) || t_[k].opens_line) return false;
    const bool letter = t_[k].lower.size() == 1;
    // "400\nB->D 250": a place's letter on the next line or joined to
    // another is no scale.
    if (letter && k + 1 < t_.size() && !t_[k + 1].spaced && !ends_sentence(k + 1) && t_[k + 1].text != ",") return false;
    if (letter && k == p + 1 && t_[k].text != "C" && t_[k].text != "F") return false;
    if (letter && k + 1 < t_.size() && (one_of(t_[k + 1].text, {"=", ":", "("}) || t_[k + 1].kind == TokenKind::Number)) return false;
    return mark(p, p);
  }

  // "RH 62 %", "55 % RH", "relative humidity of 40%": the air's humidity,
  // a percentage of no grade or share the field computes with.
  bool humidity(size_t p) {
    if (p + 1 >= t_.size() || t_[p + 1].text != "%") return false;
    const auto link = [&](size_t i) {
      return i < t_.size() && (one_of(t_[i].lower, {"of", "at", "is"}) || one_of(t_[i].text, {"=", ":"}));
    };
    const bool before = p > 0 && (word(p - 1, w_.humidity) || (p > 1 && link(p - 1) && word(p - 2, w_.humidity)));
    const bool after = word(p + 2, w_.humidity) || (p + 3 < t_.size() && t_[p + 2].lower == "relative" && word(p + 3, w_.humidity));
    return (before || after) && mark(p, p);
  }

  // "(mean of 120 vehicles, dry)", "(average of a 30-vehicle fleet
  // sample)": how many a value was measured over, in the bracket that
  // follows it; a number with a unit of its own there is a value.
  bool measured_over(size_t p) {
    if (!whole_digits(t_[p], 1, 6)) return false;
    size_t k = p;
    if (k > 0 && one_of(t_[k - 1].lower, {"a", "the"})) --k;
    // Or before the values it counts: "sample of 8: 88, 94, ...".
    const bool listed = glued(p + 1, ":") && p + 2 < t_.size() && t_[p + 2].kind == TokenKind::Number;
    if (k < 3 || t_[k - 1].lower != "of" || !word(k - 2, w_.statistics) || (t_[k - 3].text != "(" && !listed)) return false;
    const std::optional<StatedUnit> u = read_unit_after(t_, p);
    return (!u || is_dimensionless(u->unit)) && mark(p, p);
  }

  // "Run 14: 80 km/h ...", "Test 7 - ...", "(Trial 3)": which one of a
  // series of measurements, named where a sentence, a line or a bracket
  // opens (or in capitals) and closed by a colon, a comma, a dash or a
  // bracket; "we run 3 booths" counts.
  bool series(size_t p) {
    if (p == 0 || !word(p - 1, w_.repeats) || !whole_digits(t_[p], 1, 4) || unit_after(p) || list_goes_on(p)) {
      return false;
    }
    const size_t w = p - 1;
    // "runs 1-8", "tests 3–5": which ones of the series, a range of labels.
    if ((glued(p + 1, "-") || glued(p + 1, "\u2013")) && p + 2 < t_.size() && !t_[p + 2].spaced &&
        whole_digits(t_[p + 2], 1, 4) && t_[p + 2].value > t_[p].value && !unit_after(p + 2) &&
        t_[w].lower.ends_with('s')) {
      return mark(p, p + 2);
    }
    const bool opens = w == 0 || t_[w].opens_line || ends_sentence(w - 1) || one_of(t_[w - 1].text, {"(", ":", ","}) ||
                       capitalised(t_[w].text);
    if (!opens || p + 1 >= t_.size()) return opens && p + 1 >= t_.size() && mark(p, p);
    const std::string& c = t_[p + 1].text;
    return (one_of(c, {":", ",", ")", ".", "-", "\u2013", "\u2014"})) && mark(p, p);
  }

  // "run 3 of 5", "page 2 of 4": which one of a series, where no unit and no
  // counted noun follows ("2 of 3 booths" counts). In "3 of the 8 lanes"
  // the total is all there are, never the count the question is about.
  bool of_total(size_t p) {
    if (!whole_digits(t_[p], 1, 3) || p + 2 >= t_.size() || t_[p + 1].lower != "of") return false;
    const size_t q = t_[p + 2].lower == "the" ? p + 3 : p + 2;
    if (q >= t_.size() || !whole_digits(t_[q], 1, 3) || t_[q].value < t_[p].value || unit_after(q)) return false;
    const bool noun = q + 1 < t_.size() && t_[q + 1].kind == TokenKind::Word;
    if (q > p + 2) return noun && mark(q, q);
    if (p == 0 || t_[p - 1].kind != TokenKind::Word || (noun && is_counted_noun(t_[q + 1].lower))) return false;
    return mark(p, q);
  }

  // "3.2 Design basis.", "4.3.2 Existing conditions:", "5. Compute ...":
  // the number of a report's section or of an item heading the text. A
  // number of three parts or more ("4.3.2") reads as no value anywhere and
  // only needs a capitalised word after it. "3.2" or an appendix's "C.2"
  // heads the text, a line, a sentence or a part of a title line ("Access
  // review, 2.6 Ticket booth.") before a short title that ends before any
  // other number, and a whole number heads the text with its point. A
  // capitalised unit after the number ("2.5 Seconds") makes it a value, and
  // so does a counted noun after a whole number or in the plural ("3
  // Trucks", "2.5 Lanes") and a lead zero ("0.35 Friction ...").
  bool heading(size_t p) {
    const std::string& x = t_[p].text;
    const bool appendix = x.size() >= 2 && x.front() == '.' && !t_[p].spaced && p > 0 && appendix_letter(p - 1);
    const size_t at = appendix ? p - 1 : p;
    const bool line = t_[at].opens_line;
    // "3.5 A sag is formed": an article, not amperes.
    const bool article = p + 2 < t_.size() && t_[p + 1].text == "A" && t_[p + 2].kind == TokenKind::Word &&
                         !capitalised(t_[p + 2].text);
    if (x.empty() || x.find_first_not_of("0123456789.") != std::string::npos || x.front() == '0' ||
        (x.front() == '.' && !appendix) || x.back() == '.' || (unit_after(p) && !(line && article))) {
      return false;
    }
    const size_t points = static_cast<size_t>(std::count(x.begin(), x.end(), '.')) - (appendix ? 1 : 0);
    // "A.1 Twenty vehicles were ...", "5.2 Three zones were ...": a count
    // in words after it, or nothing but an appendix's section opens a line
    // so ("C.2" is no way to write a value).
    if ((points == 1 || appendix) && line && p + 1 < t_.size() && (t_[p + 1].said_count || appendix)) return mark(p, p);
    // After a comma only in a title line's words: "5.0, 1.5, 2.5 RESP." is a list.
    const bool opens = at == 0 || one_of(t_[at - 1].text, {".", ":"}) ||
                       (t_[at - 1].text == "," && at >= 2 && t_[at - 2].kind != TokenKind::Number);
    size_t k = p + 1;
    // "17 - The study takes ...", "5) Skid marks ...", "4.2.7 - The sag
    // ...": a dash or a bracket after a number that opens the text or a
    // line closes the number of a comment or an item.
    const bool closed = (at == 0 || line) && k < t_.size() && one_of(t_[k].text, {"-", "\u2013", "\u2014", ")"});
    if (points == 0 && !appendix && (p != 0 || !(glued(k, ".") || closed))) return false;
    if ((points == 0 && !appendix) || closed) ++k;
    const auto title = [&](size_t i) {
      if (i >= t_.size() || t_[i].kind != TokenKind::Word || !capitalised(t_[i].text)) return false;
      if (read_unit_after(t_, i - 1) && !(line && article)) return false;
      return !is_counted_noun(t_[i].lower) || (points + (appendix ? 1 : 0) > 0 && !t_[i].lower.ends_with('s'));
    };
    if (!title(k)) return false;
    if (points != 1 && !appendix) return mark(p, p);
    // Opening a line, it heads a paragraph that opens with a sentence
    // ("2.3 A total mass of 3,600 t is hauled ...", "5.2 For the test the
    // mass was 1,950 kg") as well as a title.
    if ((points == 1 || appendix) && line) {
      if (article || one_of(t_[k].lower, {"an", "the"})) return mark(p, p);
      for (size_t i = k + 1; i < t_.size() && !ends_sentence(i); ++i) {
        if (t_[i].kind == TokenKind::Number) return mark(p, p);
      }
    }
    if (!opens && !line) return false;
    // A title names and states nothing: "2.5 Reaction time is assumed." is
    // a sentence about a value.
    for (size_t i = k + 1; i < t_.size() && i <= k + kTitleReach; ++i) {
      if (line && t_[i].opens_line) return mark(p, p);
      if (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::Group || is_verb_of_being(t_[i].lower)) return false;
      if (one_of(t_[i].text, {".", ":"})) return mark(p, p);
    }
    return false;
  }
  // The letter of an appendix's section ("C" of "C.2"), a capital alone.
  bool appendix_letter(size_t i) const {
    const std::string& l = t_[i].text;
    return t_[i].kind == TokenKind::Word && l.size() == 1 && l[0] >= 'A' && l[0] <= 'Z' &&
           (t_[i].spaced || i == 0 || t_[i - 1].kind == TokenKind::Symbol);
  }

  // "60 mph (97 km/h)", "90 km/h (approx. 56 mph)": the same value written
  // again in another unit of its kind, which adds no value of its own. Only
  // where the two agree once converted: "60 mph (80 km/h)" states two.
  bool equivalent(size_t p) {
    const std::optional<StatedUnit> a = read_unit_after(t_, p);
    if (!a || std::isnan(t_[p].value)) return false;
    size_t k = p + 1 + a->tokens;
    if (k >= t_.size() || t_[k].text != "(") return false;
    ++k;
    while (word(k, w_.equivalents)) ++k;
    if (k >= t_.size() || t_[k].kind != TokenKind::Number || out_[k] || std::isnan(t_[k].value)) return false;
    const std::optional<StatedUnit> b = read_unit_after(t_, k);
    if (!b || k + 1 + b->tokens >= t_.size() || t_[k + 1 + b->tokens].text != ")") return false;
    if (!same_dimension(a->unit, b->unit) || a->text == b->text || a->unit.offset != 0.0 || b->unit.offset != 0.0) {
      return false;
    }
    const double x = std::fabs(t_[p].value * a->unit.scale), y = std::fabs(t_[k].value * b->unit.scale);
    if (x == 0.0 || !(std::fabs(x - y) <= kSameValue * std::max(x, y))) return false;
    return mark(k, k);
  }

  // "[4]", "[2, 5]", "[3-5]": the sources a report cites for what it
  // states, told by where the bracket stands: right after a value and its
  // unit, after a number of the setting ("Table 3-1 [5]"), after a bracket
  // that holds numbers ("(Ch 2+100 to Ch 3+450) [4]") or after a word that
  // cites ("adopted [4]", "et al. [2]"). After a quantity's own name
  // ("capacity [110]") the bracket holds its value, and so does one with
  // a unit after it ("measured [84, 93, 77] km/h").
  void sources() {
    for (size_t g = 1; g < t_.size(); ++g) {
      if (t_[g].kind != TokenKind::Group || out_[g] || !source_numbers(t_[g].text) || unit_after(g)) continue;
      const size_t b = g - 1;
      bool cites = word(b, w_.cited) || (t_[b].text == "." && b > 0 && word(b - 1, w_.cited)) || source_name(b);
      // The power of a unit ("m/s^2 [4]") is the unit's.
      const auto power = [&](size_t q) { return q > 0 && t_[q - 1].text == "^"; };
      if (t_[b].kind == TokenKind::Number && !power(b)) cites = out_[b];
      for (size_t q = b; !cites && q + 8 > b && q < t_.size(); --q) {
        if (t_[q].kind != TokenKind::Number || power(q)) continue;
        const std::optional<StatedUnit> u = read_unit_after(t_, q);
        cites = u.has_value() && q + 1 + u->tokens == g;
        break;
      }
      if (!cites && t_[b].text == ")") {
        for (size_t q = b; q > 0 && q + 12 > b; --q) {
          if (t_[q - 1].text == "(") break;
          cites = cites || t_[q - 1].kind == TokenKind::Number;
        }
      }
      // "f = 0.35 [3].": one source, or a run of them, after a bare number
      // and closing its sentence; a list of values there holds more than
      // one number, and no bracket is a unit.
      if (!cites && t_[b].kind == TokenKind::Number && !power(b) && (g + 1 == t_.size() || ends_sentence(g + 1)) &&
          t_[g].text.find(',') == std::string::npos && t_[g].text.find(' ') == std::string::npos) {
        cites = true;
      }
      if (cites) out_[g] = true;
    }
  }
  // "per AASHTO [2]", "after Wong [3]": a name inside its sentence, where a
  // quantity is named in lower case.
  bool source_name(size_t i) const {
    return t_[i].kind == TokenKind::Word && capitalised(t_[i].text) && i > 0 && t_[i - 1].kind == TokenKind::Word &&
           !unit_after(i - 1);
  }
  // A bracket of source numbers: one to three digits each, parted by commas
  // or dashes.
  static bool source_numbers(const std::string& text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
    size_t run = 0, runs = 0;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        if (++run > 3) return false;
        if (run == 1) ++runs;
      } else if (c == ',' || c == ' ' || c == '-') {
        run = 0;
      } else {
        return false;
      }
    }
    return runs > 0;
  }

  // "4+620", "12+50", "0+000 to 0+210": a chainage or a station, whole
  // kilometres (or hundreds of feet) and the metres (feet) past them, with
  // or without a word before it. Two or three digits after the "+" are
  // no sum of values a question writes without a unit.
  bool station(size_t p) {
    if (!whole_digits(t_[p], 1, 4) || (p > 0 && !t_[p].spaced && (glued(p - 1, "+") || glued(p - 1, "-")))) return false;
    if (!glued(p + 1, "+") || p + 2 >= t_.size() || t_[p + 2].spaced || t_[p + 2].kind != TokenKind::Number) return false;
    const std::string& m = t_[p + 2].text;
    const size_t point = m.find('.');
    const size_t whole = point == std::string::npos ? m.size() : point;
    if (whole < 2 || whole > 3) return false;
    for (size_t i = 0; i < m.size(); ++i) {
      if (i != point && (m[i] < '0' || m[i] > '9')) return false;
    }
    if (glued(p + 3, "+") || unit_after(p + 2)) return false;
    return mark(p, p + 2);
  }

  // "Webster (1958)", "Fambro et al. (1997)", "(Greenshields, 1935)",
  // "(Wong, 2008, Eq. 3.49)": the year of a work cited, told by the name
  // or the "et al." right before it and the bracket it closes.
  bool citation(size_t p) {
    const QuestionToken& y = t_[p];
    if (!whole_digits(y, 4, 4) || y.value < 1900 || y.value > 2099 || p < 2 || unit_after(p)) return false;
    if (p + 1 < t_.size() && !one_of(t_[p + 1].text, {")", ",", ";", "]"})) {
      return false;
    }
    const auto author = [&](size_t i) {
      if (i < t_.size() && t_[i].kind == TokenKind::Word && capitalised(t_[i].text)) return true;
      // "et al." written with its point.
      return i >= 1 && i < t_.size() && t_[i].text == "." && t_[i - 1].lower == "al";
    };
    if (t_[p - 1].text == "(" && author(p - 2)) return mark(p, p);
    // "(wind tunnel, 2023)", "(rev 2, 2022)": the year closing a bracket of
    // words says when a value or a document was made, as an author's would.
    const bool remark = t_[p - 1].text == "," && p + 1 < t_.size() && t_[p + 1].text == ")" &&
                        t_[p - 2].kind == TokenKind::Word;
    if (t_[p - 1].text != "," || !(author(p - 2) || remark)) return false;
    // "(Wong, 2008": the bracket opens the citation a few words before.
    for (size_t back = 3; back <= (remark ? kTitleReach + 4 : 7) && back <= p; ++back) {
      const std::string& b = t_[p - back].text;
      if (b == ")" || (t_[p - back].kind == TokenKind::Number && !out_[p - back])) return false;
      if (one_of(b, {"(", "["})) return mark(p, p);
    }
    return false;
  }

  // "412 Maple Ave", "18 Main Street", "33 Bypass Frontage Rd", "1120 Route
  // 30", "County Road 12": the number of a house or of a named road. The
  // name is written in capitals, and the street word after it closes it.
  bool address(size_t p) {
    if (!whole_digits(t_[p], 1, 5) || unit_after(p) || list_goes_on(p)) return false;
    const auto street = [&](size_t i) { return word(i, w_.streets) && capitalised(t_[i].text); };
    const auto name = [&](size_t i) {
      return i < t_.size() && t_[i].kind == TokenKind::Word && t_[i].spaced && capitalised(t_[i].text) && !word(i, w_.streets);
    };
    size_t k = p + 1;
    while (k <= p + 3 && name(k)) ++k;
    if (street(k) && t_[k].spaced && (k > p + 1 || (k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Number))) {
      return mark(p, p);
    }
    // The number after the road's name: "Old County Road 12".
    if (p >= 2 && street(p - 1) && name(p - 2) &&
        !(p + 1 < t_.size() && t_[p + 1].kind == TokenKind::Word && is_counted_noun(t_[p + 1].lower))) {
      return mark(p, p);
    }
    return false;
  }

  static bool is_verb_of_being(const std::string& w) {
    return one_of(w, {"is", "are", "was", "were", "be", "been", "has", "have"});
  }
  static bool capitalised(const std::string& text) { return !text.empty() && text[0] >= 'A' && text[0] <= 'Z'; }

  bool list_goes_on(size_t p) const {
    auto is = [&](size_t i, std::string_view text) { return i < t_.size() && t_[i].text == text; };
    return is(p + 1, ",") && p + 2 < t_.size() && t_[p + 2].kind == TokenKind::Number &&
           (is(p + 3, ",") || (p + 3 < t_.size() && t_[p + 3].lower == "and"));
  }

  // A code's letters: "C", "MV", "SPRINT" (a word of capitals no longer
  // than a code is written).
  // A code's leading parts glued by hyphens, or with digits after its
  // first capital: "KBE-DBR" of "KBE-DBR-101", "IC4" of "TM-IC4-22".
  static bool is_code(const std::string& text) {
    if (text.empty() || text.size() > kMaxCodeChars || text[0] < 'A' || text[0] > 'Z' || text.back() == '-') return false;
    size_t capitals = 0;
    for (const char c : text) {
      if (c >= 'A' && c <= 'Z') {
        ++capitals;
      } else if (!((c >= '0' && c <= '9') || c == '-')) {
        return false;
      }
    }
    return capitals >= 2;
  }

  const Tokens& t_;
  const ContextWords& w_;
  std::vector<size_t> taken_back_;  // the numbers a denial or a word that sets aside took back
  std::vector<Correction> corrected_;
  bool expected_ = false;  // a line or a sentence says what a program was expected to give
  bool observed_ = false;  // ... and one says what it gave
  bool names_temperature_ = false;  // a word names a temperature as a quantity
  std::vector<bool> out_;
};

}  // namespace

bool ordinal_day(const QuestionToken& t) {
  const std::string& w = t.lower;
  if (t.kind != TokenKind::Word || w.size() < 3 || w.size() > 4) return false;
  const std::string digits = w.substr(0, w.size() - 2);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int day = std::stoi(digits);
  return day >= 1 && day <= 31 && one_of(w.substr(w.size() - 2), {"st", "nd", "rd", "th"});
}

bool whole_digits(const QuestionToken& t, size_t min, size_t max) {
  if (t.kind != TokenKind::Number || t.text.size() < min || t.text.size() > max) return false;
  for (const char c : t.text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool counts_lanes_of_a_road(const Tokens& t, size_t count, size_t noun, const ContextWords& words) {
  if (noun >= t.size() || count >= noun || normalize_word(t[noun].lower) != "lane") return false;
  const auto is = [&](size_t i, std::string_view w) { return i < t.size() && t[i].lower == w; };
  const auto road_word = [&](size_t i) { return i < t.size() && words.carriageways.contains(normalize_word(t[i].lower)); };
  // "of traffic", "of the road", "of the motorway".
  if (is(noun + 1, "of") && (is(noun + 2, "traffic") || road_word(noun + 2) || road_word(noun + 3))) return true;
  // "in each direction", "each way", "per direction", "in both directions".
  for (size_t k = noun + 1; k < t.size() && k <= noun + 3; ++k) {
    const std::string w = normalize_word(t[k].lower);
    if (one_of(w, {"direction", "way"})) return is(k - 1, "each") || is(k - 1, "both") || is(k - 1, "per");
  }
  // "in both lanes", "across two lanes", "over both lanes": where the
  // traffic is, not who serves it.
  if (count == 0) return false;
  const std::string& before = t[count - 1].lower;
  return one_of(before, {"in", "across", "over", "along", "from", "into", "on"});
}

size_t phrase_at(const Tokens& tokens, size_t i, const std::vector<std::string>& phrases) {
  for (const std::string& phrase : phrases) {
    size_t k = i, from = 0;
    bool all = true;
    while (all && from < phrase.size()) {
      const size_t space = std::min(phrase.find(' ', from), phrase.size());
      all = k < tokens.size() && tokens[k].kind == TokenKind::Word &&
            tokens[k].lower == std::string_view(phrase).substr(from, space - from);
      from = space + 1;
      ++k;
    }
    if (all) return k - i;
  }
  return 0;
}

std::vector<bool> context_numbers(const Tokens& tokens, const ContextWords& words, std::vector<Correction>* corrected) {
  Reader r(tokens, words);
  std::vector<bool> out = r.run();
  if (corrected != nullptr) *corrected = r.corrected();
  return out;
}

}  // namespace ask
