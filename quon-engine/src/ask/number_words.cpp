// Numbers in words before a unit, mixed fractions of digits, and rates said
// with an article: each is rewritten in place, so every later phase reads
// them as it reads "45 mi/h".
#include "ask/number_words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/values.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"
#include "num/text.h"
#include "units/written.h"

namespace ask {
namespace {

// A number in words beyond this is no value anyone writes in words.
constexpr double kMaxWords = 1e7;
// A mixed fraction's denominator at most this ("1 1/2", "3 3/4", "2 5/16").
constexpr double kMaxDenominator = 64;
// The tokens after a number that a unit may span, and one more.
constexpr size_t kUnitLookahead = kMaxUnitTokens + 1;

void read_table(std::unordered_map<std::string, double>& out, const json::Value* table) {
  if (table == nullptr || !table->is_object()) return;
  for (const json::Member& m : table->members()) {
    if (const std::optional<double> v = finite_number(m.second)) out.emplace(m.first, *v);
  }
}

void read_list(WordSet& out, const json::Value* list) {
  for (const std::string& w : texts(list)) out.insert(w);
}

bool is_word(const Tokens& t, size_t i) { return i < t.size() && t[i].kind == TokenKind::Word; }
bool word_in(const Tokens& t, size_t i, const WordSet& set) { return is_word(t, i) && set.contains(t[i].lower); }

template <typename Map>
const double* found(const Map& map, std::string_view w) {
  const auto it = map.find(std::string(w));
  return it == map.end() ? nullptr : &it->second;
}

std::string number_text(double v);

// A number said in words: its value, the token past it, and whether it is
// a part of a whole alone ("half", "a third", "three quarters"), which may
// lead to its unit by "of" and an article ("half a g", "a third of a g").
struct Said {
  double value = 0;
  size_t end = 0;
  bool part = false;
  bool decimal = false;  // said with its point ("point three")
  // "point 7": figures after a point no whole is said before may be a
  // decimal or a place's label ("at point 3"), which the writer is to say.
  bool unsure = false;
  bool mixed = false;  // a whole and a part ("two and a half")
};

// Figures alone, no sign, point or separator ("5", "35").
bool plain_figures(const QuestionToken& t) {
  return t.kind == TokenKind::Number && t.spaced && std::isfinite(t.value) &&
         t.text.find_first_not_of("0123456789") == std::string::npos;
}

// Words that say a number wherever they stand, as digits do: a decimal
// with its point ("point three"), a whole and a part ("four and a half"),
// or twenty and more ("eighteen hundred", "sixty", "forty five"). "One",
// "ten" or "second" alone may be no number at all ("the one behind"):
// those are read only before a unit.
bool stands_alone(const Said& s) { return s.decimal || s.mixed || (!s.part && s.value >= 20); }

class Reader {
 public:
  Reader(const Tokens& t, const NumberWords& w) : t_(t), w_(w) {}

  std::optional<Said> at(size_t i) const {
    // "2 point five", "3 point 4": figures before a point said in words.
    if (i < t_.size() && plain_figures(t_[i])) {
      std::optional<Said> d = decimal(Said{t_[i].value, i + 1}, i + 1);
      return d && d->end > i + 1 ? d : std::nullopt;
    }
    std::optional<Said> whole = cardinal(i);
    if (word_in(t_, whole ? whole->end : i, w_.points)) return decimal(whole, whole ? whole->end : i);
    // "one oh five", "nineteen oh two": digits said one by one after a whole.
    if (whole && whole->value == std::floor(whole->value) && word_in(t_, whole->end, w_.zeros)) {
      std::string digits;
      bool figures = false;
      const size_t end = said_digits(whole->end, true, digits, figures);
      if (digits.size() >= 2) return Said{std::strtod((number_text(whole->value) + digits).c_str(), nullptr), end};
    }
    if (!whole) return part(i);
    // "three quarters", "two thirds", "one half".
    if (is_word(t_, whole->end)) {
      if (const double* d = found(w_.parts, t_[whole->end].lower)) {
        return Said{whole->value / *d, whole->end + 1, true};
      }
    }
    // "two and a half", "one and three quarters".
    if (word_in(t_, whole->end, w_.joins)) {
      if (const std::optional<Said> p = part(whole->end + 1)) {
        Said mixed{whole->value + p->value, p->end, false};
        mixed.mixed = true;
        return mixed;
      }
    }
    return whole;
  }

  // "eleven point two", "point four", "zero point oh six", "zero point 3
  // one": the digits after the point are said one word or written one
  // figure each; after a whole, figures of several digits are read too
  // ("two point 25"). A point with no digit after it leaves the whole as
  // it was.
  std::optional<Said> decimal(const std::optional<Said>& whole, size_t point) const {
    std::string digits;
    bool figures = false;
    const size_t k = said_digits(point + 1, whole.has_value(), digits, figures);
    if (digits.empty() || (whole && whole->value != std::floor(whole->value))) return whole;
    const std::string text = (whole ? number_text(whole->value) : std::string("0")) + "." + digits;
    return Said{std::strtod(text.c_str(), nullptr), k, false, true, figures && !whole};
  }

  // "a half", "a quarter", or a bare "half" before "of" or an article
  // ("half a minute"); a bare "third" is the ordinal ("the third hour").
  std::optional<Said> part(size_t i) const {
    const bool article = word_in(t_, i, w_.articles);
    const size_t p = article ? i + 1 : i;
    if (!is_word(t_, p)) return std::nullopt;
    const double* d = found(w_.parts, t_[p].lower);
    if (d == nullptr) {
      // "three quarters" reads as a whole and a part.
      const std::optional<Said> whole = cardinal(i);
      if (!whole || !is_word(t_, whole->end)) return std::nullopt;
      const double* q = found(w_.parts, t_[whole->end].lower);
      if (q == nullptr) return std::nullopt;
      return Said{whole->value / *q, whole->end + 1, true};
    }
    if (!article && !word_in(t_, p + 1, w_.of) && !word_in(t_, p + 1, w_.articles)) return std::nullopt;
    return Said{1.0 / *d, p + 1, true};
  }

 private:
  // The digits said one word or written one figure each from `k` on
  // (figures of several digits too where `several`); gives where they end.
  size_t said_digits(size_t k, bool several, std::string& digits, bool& figures) const {
    for (; k < t_.size(); ++k) {
      const double* d = is_word(t_, k) ? found(w_.ones, t_[k].lower) : nullptr;
      if (d != nullptr && *d < 10) {
        digits += static_cast<char>('0' + static_cast<int>(*d));
      } else if (is_word(t_, k) && w_.zeros.contains(t_[k].lower)) {
        digits += '0';
      } else if (plain_figures(t_[k]) && (several || t_[k].text.size() == 1)) {
        digits += t_[k].text;
        figures = true;
      } else {
        break;
      }
    }
    return k;
  }

  // "forty-five", "one hundred and ten", "twelve hundred", "a thousand".
  std::optional<Said> cardinal(size_t i) const {
    double total = 0, group = 0;
    bool any = false, small = false;  // a word of ones or tens read in this group
    bool tens = false;                // and it was a tens word alone ("forty")
    bool hundreds = false;            // this group was said in hundreds
    double hundreds_group = 0;        // and held this right after them,
    size_t hundreds_end = 0;          // which end here
    size_t k = i;
    if (word_in(t_, k, w_.articles) && is_word(t_, k + 1) && found(w_.scales, t_[k + 1].lower)) {
      group = 1;
      any = true;
      ++k;
    }
    size_t end = k;
    for (; is_word(t_, k); ++k) {
      const std::string& w = t_[k].lower;
      if (any && w_.joins.contains(w) && !small && group > 0 && is_word(t_, k + 1) &&
          (found(w_.ones, t_[k + 1].lower) || found(w_.tens, t_[k + 1].lower) || pieces_small(t_[k + 1].lower))) {
        continue;  // "one hundred and ten"
      }
      if (const double* s = found(w_.scales, w)) {
        if (group == 0) break;
        // "four hundred and five hundred": two numbers, no 40,500; the
        // first ends at its "hundred".
        if (*s < 1000 && hundreds) {
          group = hundreds_group;
          end = hundreds_end;
          break;
        }
        if (*s < 1000) {
          hundreds = true;
          group *= *s;
          hundreds_group = group;
          hundreds_end = k + 1;
        } else {
          total += group * *s;
          group = 0;
          hundreds = false;
        }
        small = tens = false;
        end = k + 1;
        continue;
      }
      std::optional<double> v = small_number(w);
      // "forty five" as "forty-five"; "five four" is two numbers.
      if (!v || (small && !(tens && *v < 10 && *v > 0))) break;
      tens = !small && found(w_.tens, w) != nullptr;
      group += *v;
      small = any = true;
      end = k + 1;
    }
    if (!any || end == i) return std::nullopt;
    const double value = total + group;
    if (value > kMaxWords) return std::nullopt;
    return Said{value, end, false};
  }

  bool pieces_small(const std::string& w) const { return small_number(w).has_value(); }

  // A number below a hundred in one word, hyphenated or not: "seven",
  // "forty", "forty-five"; "half-full" and "one-way" are none.
  std::optional<double> small_number(const std::string& w) const {
    if (const double* o = found(w_.ones, w)) return *o;
    if (const double* t = found(w_.tens, w)) return *t;
    const std::vector<std::string_view> pieces = hyphen_pieces(w);
    if (pieces.size() != 2) return std::nullopt;
    const double* t = found(w_.tens, pieces[0]);
    const double* o = found(w_.ones, pieces[1]);
    if (t == nullptr || o == nullptr || *o >= 10 || *o == 0) return std::nullopt;
    return *t + *o;
  }

  const Tokens& t_;
  const NumberWords& w_;
};

std::string number_text(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return num::float_repr(v);
}

QuestionToken number_token(double v, bool spaced) {
  std::string text = number_text(v);
  std::string lower = text;
  return QuestionToken{std::move(lower), std::move(text), v, spaced, TokenKind::Number};
}

// Whether a unit follows a number that would stand right before `from`.
bool unit_follows(const Tokens& t, size_t from) {
  Tokens probe{number_token(1, true)};
  for (size_t k = from; k < t.size() && k < from + kUnitLookahead; ++k) probe.push_back(t[k]);
  return read_unit_after(probe, 0).has_value();
}

void replace(Tokens& t, size_t from, size_t to, double value) {
  const bool spaced = t[from].spaced;
  t.erase(t.begin() + static_cast<std::ptrdiff_t>(from) + 1, t.begin() + static_cast<std::ptrdiff_t>(to));
  t[from] = number_token(value, spaced);
}

// "three cars", "a dozen trucks", "twenty arrivals": a whole number said
// before what it counts, and not before a rate of it ("two vehicles per
// minute" reads as a unit does). Such a count is read as the number it
// says, marked as said in words: a capability that counts nothing of the
// kind leaves it out as context, as it leaves the words.
bool says_count(const Tokens& t, const Said& s) {
  if (s.part || s.decimal || s.value < 1 || s.value != std::floor(s.value)) return false;
  if (!is_word(t, s.end) || !is_counted_noun(t[s.end].lower)) return false;
  Tokens probe{number_token(1, true)};
  for (size_t k = s.end; k < t.size() && k < s.end + kUnitLookahead; ++k) probe.push_back(t[k]);
  const std::optional<StatedUnit> unit = read_unit_after(probe, 0);
  return !unit || unit->tokens <= 1;
}

// "four or more", "at least three", "exactly two": a whole number a bound
// holds is a count the question asks about, however small, and is read
// as digits are; which input it is, if any, is the placing's to say.
bool says_bounded_count(const Tokens& t, const NumberWords& w, size_t at, const Said& s) {
  if (s.part || s.decimal || s.value < 1 || s.value != std::floor(s.value)) return false;
  if (at > 0 && is_word(t, at - 1) && is_request_word(RequestWord::Bound, t[at - 1].lower) && t[at - 1].lower != "to") return true;
  return is_word(t, s.end) && t[s.end].lower == "or" && word_in(t, s.end + 1, w.beyond);
}

// "1 1/2 s", "3 3/4 mi", "1/2 mile": a whole and a part of digits (or the
// part alone) before a unit is one number. The strokes of a list or a date
// ("14/9/22", "job 24/117") are never one.
void read_fractions(Tokens& t) {
  auto whole = [&](size_t i) {
    return i < t.size() && t[i].kind == TokenKind::Number && std::isfinite(t[i].value) && t[i].value >= 0 &&
           t[i].value == std::floor(t[i].value) && t[i].text.find_first_not_of("0123456789") == std::string::npos;
  };
  auto glued = [&](size_t i, std::string_view s) { return i < t.size() && !t[i].spaced && t[i].text == s; };
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (!whole(i) || !glued(i + 1, "/") || !whole(i + 2) || t[i + 2].spaced) continue;
    if ((i > 0 && glued(i, "/")) || glued(i + 3, "/") || (i > 0 && !t[i].spaced)) continue;
    const double a = t[i].value, b = t[i + 2].value;
    if (a <= 0 || a >= b || b > kMaxDenominator || !unit_follows(t, i + 3)) continue;
    size_t from = i;
    double value = a / b;
    // The whole before it, unless a stroke before the whole makes it a list.
    if (i > 0 && whole(i - 1) && !(i >= 2 && t[i - 2].text == "/" && !t[i - 1].spaced)) {
      from = i - 1;
      value += t[i - 1].value;
    }
    replace(t, from, i + 3, value);
    i = from;
  }
}

bool unit_of(const QuestionToken& t, const units::Dims& dims) {
  if (t.kind != TokenKind::Word) return false;
  const units::WrittenResult r = units::read_written(t.text);
  return r.ok() && r.value().unit.dim == dims;
}

// "miles an hour", "feet a second", "vehicles an hour": an article between
// a word and a unit of time is "per"; so it is between what is counted and
// a length ("vehicles a mile"). "A second" before a noun is the ordinal
// ("20 mph a second car").
void read_rates(Tokens& t, const NumberWords& w) {
  static const units::Dims time_dims = units::parse_unit("s").value().dim, length_dims = units::parse_unit("m").value().dim,
                           per_time = units::parse_unit("1/s").value().dim, per_length = units::parse_unit("1/m").value().dim;
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    if (!word_in(t, i, w.articles) || !is_word(t, i - 1)) continue;
    const bool time = unit_of(t[i + 1], time_dims);
    if (!time && !unit_of(t[i + 1], length_dims)) continue;
    // Only after what a number's unit may open with: a unit ("miles") or
    // what is counted ("vehicles"), as the unit reader reads them.
    Tokens probe{number_token(1, true), t[i - 1]};
    if (w.ordinals.contains(t[i + 1].lower) && is_word(t, i + 2) && !is_stop_word(t[i + 2].lower)) {
      // "20 mph a second car": a rate already, before the ordinal of a
      // noun. A length is no speed without it ("20 metres a second brakes").
      const std::optional<StatedUnit> before = read_unit_after(probe, 0);
      if (!before || before->unit.dim[units::Time] != units::Exponent()) continue;
    }
    for (size_t k = i; k < t.size() && k < i + kUnitLookahead; ++k) probe.push_back(t[k]);
    // The word alone must be a unit where it stands ("3 in an hour" is no
    // inch), or what is counted in a count per time.
    const std::optional<StatedUnit> alone = read_unit_after(probe, 0);
    probe[2].lower = "per";
    const std::optional<StatedUnit> rate = read_unit_after(probe, 0);
    if (!rate || rate->tokens < 3) continue;
    const bool counted = same_dims(rate->unit.dim, time ? per_time : per_length);
    if (alone ? time && alone->tokens == 1 : counted) t[i].lower = "per";
  }
}

// "a second and a half", "a mile and a quarter": one of a unit and a part
// more, said around the unit's own word, is that many of the unit.
void read_one_and_a_part(Tokens& t, const NumberWords& w) {
  const Reader reader(t, w);
  for (size_t i = t.size(); i-- > 0;) {
    if (!word_in(t, i, w.articles) || !is_word(t, i + 1) || !word_in(t, i + 2, w.joins)) continue;
    const Tokens probe{number_token(1, true), t[i + 1]};
    const std::optional<StatedUnit> unit = read_unit_after(probe, 0);
    if (!unit || unit->tokens != 1) continue;
    const std::optional<Said> part = reader.part(i + 3);
    if (!part || !part->part) continue;
    const QuestionToken unit_word = t[i + 1];
    replace(t, i, part->end, 1.0 + part->value);
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, unit_word);
  }
}

// The tokens from `from` to `to` rewritten as `tokens`.
struct Rewrite {
  size_t from = 0;
  size_t to = 0;
  Tokens tokens;
};

bool is_comma(const Tokens& t, size_t i) { return i < t.size() && t[i].kind == TokenKind::Symbol && t[i].text == ","; }

// "three twenty, four ten, four fifty feet": a list parted by commas or
// "and" whose items are each one number or hundreds said as two (a whole
// below twenty, then ten to ninety-nine) holds the hundreds; nothing when
// any item is three numbers or more, or none is two.
std::optional<Rewrite> read_hundreds_list(const Tokens& t, const std::vector<Said>& run,
                                          const std::vector<bool>& parted, size_t from, size_t to) {
  const auto whole_in = [](double v, double lo, double hi) { return v == std::floor(v) && v >= lo && v <= hi; };
  std::vector<double> items;
  bool pairs = false, parts = false;
  for (size_t n = 0; n < run.size();) {
    const bool pair = n + 1 < run.size() && !parted[n];
    if (!pair) {
      items.push_back(run[n].value);
      parts = parts || n + 1 < run.size();
      n += 1;
      continue;
    }
    if (!whole_in(run[n].value, 1, 19) || !whole_in(run[n + 1].value, 10, 99)) return std::nullopt;
    if (n + 2 < run.size() && !parted[n + 1]) return std::nullopt;
    items.push_back(run[n].value * 100 + run[n + 1].value);
    pairs = true;
    parts = parts || n + 2 < run.size();
    n += 2;
  }
  if (!pairs || !parts) return std::nullopt;
  Rewrite out{from, to, {}};
  for (size_t n = 0; n < items.size(); ++n) {
    out.tokens.push_back(number_token(items[n], n == 0 ? t[from].spaced : true));
    if (n + 1 < items.size()) out.tokens.push_back(QuestionToken{",", ",", std::nan(""), false, TokenKind::Symbol});
  }
  return out;
}

// Numbers said one after another before a unit. A speaker says hundreds as
// two numbers: "four fifty feet" is 450 feet, "twelve thirty metres" 1230
// metres. Any other run ("twenty thirty five fifty and seventy veh/mi") is a
// list, each number with a comma after it as written lists have, so that no
// number of it is lost and the last read alone.
std::optional<Rewrite> read_run(const Tokens& t, const NumberWords& w, const Reader& reader, size_t from,
                                const Said& first) {
  if (first.part) return std::nullopt;
  std::vector<Said> run{first};
  std::vector<bool> parted;  // a comma or "and" before each number after the first
  size_t k = first.end;
  for (;;) {
    size_t next = k;
    const bool comma = is_comma(t, next);
    if (comma) ++next;
    const bool join = word_in(t, next, w.joins);
    if (join) ++next;
    if (!is_word(t, next)) break;
    const std::optional<Said> s = reader.at(next);
    if (!s || s->part) break;
    run.push_back(*s);
    parted.push_back(comma || join);
    k = s->end;
  }
  // Numbers that stand alone, or hundreds in a list, need no unit after
  // them ("point two eight, point two two and point one five", "three
  // twenty, four ten, four fifty").
  const bool alone = std::all_of(run.begin(), run.end(), [](const Said& s) { return stands_alone(s); });
  const bool hundreds = read_hundreds_list(t, run, parted, from, k).has_value();
  if (run.size() < 2 || !(alone || hundreds || unit_follows(t, k))) return std::nullopt;
  const bool spaced = t[from].spaced;
  const auto whole_in = [](double v, double lo, double hi) { return v == std::floor(v) && v >= lo && v <= hi; };
  if (run.size() == 2 && !parted[0] && whole_in(run[0].value, 1, 19) && whole_in(run[1].value, 20, 99)) {
    return Rewrite{from, k, {number_token(run[0].value * 100 + run[1].value, spaced)}};
  }
  if (std::optional<Rewrite> hundreds = read_hundreds_list(t, run, parted, from, k)) return hundreds;
  Rewrite out{from, k, {}};
  for (size_t n = 0; n + 1 < run.size(); ++n) {
    // "two forty three thirty": hundreds or a list, which no one can tell;
    // the run stays words, and its last number is not read alone either.
    if (!parted[n] && whole_in(run[n].value, 0, 19)) {
      out.tokens.assign(t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(k));
      return out;
    }
  }
  for (size_t n = 0; n < run.size(); ++n) {
    out.tokens.push_back(number_token(run[n].value, n == 0 ? spaced : true));
    if (n + 1 == run.size()) break;
    // The comma and the "and" between two numbers stay; a comma goes where
    // neither was said.
    if (!parted[n]) out.tokens.push_back(QuestionToken{",", ",", std::nan(""), false, TokenKind::Symbol});
    for (size_t g = run[n].end; is_comma(t, g) || word_in(t, g, w.joins); ++g) out.tokens.push_back(t[g]);
  }
  return out;
}

// "from ten up to forty miles an hour", "between five and 8 seconds": the
// first end of a range said in words before the link to a second number
// with its unit, which is the unit of both ("between two and three lanes"
// counts lanes).
bool opens_range(const Tokens& t, const NumberWords& w, const Reader& reader, size_t at, const Said& s) {
  if (s.part || at == 0 || !word_in(t, at - 1, w.range_opens)) return false;
  size_t k = s.end;
  while (k < s.end + 2 && word_in(t, k, w.range_links)) ++k;
  if (k == s.end || k >= t.size()) return false;
  if (t[k].kind == TokenKind::Number) return unit_follows(t, k + 1);
  const std::optional<Said> second = reader.at(k);
  return second && unit_follows(t, second->end);
}

// "zero for car, -0.5 for bus": a number said in words before "for" and a
// name, in a list whose next item is written in figures the same way.
bool listed_for(const Tokens& t, const NumberWords& w, size_t end) {
  if (!is_word(t, end) || t[end].lower != "for" || !is_word(t, end + 1)) return false;
  for (size_t k = end + 2; k < t.size() && k < end + 6; ++k) {
    if (t[k].text != "," && !word_in(t, k, w.joins)) continue;
    size_t q = k + 1;
    if (word_in(t, q, w.joins)) ++q;
    if (word_in(t, q, w.signs)) ++q;
    return q + 1 < t.size() && t[q].kind == TokenKind::Number && is_word(t, q + 1) && t[q + 1].lower == "for";
  }
  return false;
}

// "minus 2.5 percent", "negative three percent": a sign said as a word
// before a number, never between two numbers ("90 minus 40").
void read_signs(Tokens& t, const NumberWords& w) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (!word_in(t, i, w.signs) || t[i + 1].kind != TokenKind::Number) continue;
    QuestionToken& n = t[i + 1];
    if (!std::isfinite(n.value) || n.value < 0 || n.text.starts_with('+') || n.text.starts_with('-')) continue;
    if (i > 0 && t[i - 1].kind == TokenKind::Number) continue;
    n.value = -n.value;
    n.text = "-" + n.text;
    n.lower = "-" + n.lower;
    n.spaced = t[i].spaced;
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

NumberWords build_number_words(const model::Model& model) {
  NumberWords out;
  const json::Value* words = model.terms.is_object() ? model.terms.find("words") : nullptr;
  const json::Value* n = words != nullptr && words->is_object() ? words->find("numbers") : nullptr;
  if (n == nullptr || !n->is_object()) return out;
  read_table(out.ones, n->find("ones"));
  read_table(out.tens, n->find("tens"));
  read_table(out.scales, n->find("scales"));
  read_table(out.parts, n->find("parts"));
  read_list(out.joins, n->find("joins"));
  read_list(out.articles, n->find("articles"));
  read_list(out.of, n->find("of"));
  read_list(out.ordinals, n->find("ordinals"));
  read_list(out.points, n->find("points"));
  read_list(out.zeros, n->find("zeros"));
  read_list(out.signs, n->find("signs"));
  read_list(out.beyond, n->find("beyond"));
  read_list(out.determiners, n->find("determiners"));
  read_list(out.grades, n->find("grades"));
  read_list(out.range_opens, n->find("range_opens"));
  read_list(out.range_links, n->find("range_links"));
  read_list(out.per_words, n->find("per_words"));
  const auto phrases = [&](const char* name, std::vector<std::vector<std::string>>& into) {
    for (const std::string& phrase : texts(n->find(name))) {
      std::vector<std::string> words;
      for (size_t from = 0; from < phrase.size();) {
        const size_t to = std::min(phrase.find(' ', from), phrase.size());
        if (to > from) words.push_back(phrase.substr(from, to - from));
        from = to + 1;
      }
      if (!words.empty()) into.push_back(std::move(words));
    }
  };
  phrases("per_phrases", out.per_phrases);
  phrases("rate_verbs", out.rate_verbs);
  if (const json::Value* c = words->find("context"); c != nullptr && c->is_object()) read_list(out.halves, c->find("halves"));
  return out;
}

// "1.2 lakh", "1.5 million", "20 thousand": digits and the scale after
// them are one number; left apart, the digits alone would be read. A
// hundred is left to the words around it: a table may count in hundreds.
void read_scaled_digits(Tokens& tokens, const NumberWords& words) {
  Tokens out;
  out.reserve(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    if (t.kind == TokenKind::Number && std::isfinite(t.value) && i + 1 < tokens.size() &&
        tokens[i + 1].kind == TokenKind::Word && tokens[i + 1].spaced) {
      if (const double* scale = found(words.scales, tokens[i + 1].lower); scale != nullptr && *scale >= 1000) {
        out.push_back(number_token(t.value * *scale, t.spaced));
        ++i;
        continue;
      }
    }
    out.push_back(t);
  }
  tokens = std::move(out);
}

// "a rising gradient of 1 in 50", "falling 1 in 200", "a 1:40 grade": one
// unit of rise in so many along is a grade of 100/N %, read as the percent
// a writer would write, so its words sign it as they sign any grade. Only
// beside a grade's words in the same clause: "1 in 4 trucks" is a share
// and "row 1: 5" a label.
void read_grade_ratios(Tokens& t, const NumberWords& w) {
  if (w.grades.empty()) return;
  const auto one = [&](size_t i) {
    return i < t.size() && ((t[i].kind == TokenKind::Number && t[i].text == "1") || (is_word(t, i) && t[i].lower == "one"));
  };
  const auto whole = [&](size_t i) {
    return i < t.size() && t[i].kind == TokenKind::Number && t[i].value >= 2 && t[i].value <= 10000 &&
           t[i].text.find_first_not_of("0123456789") == std::string::npos;
  };
  const auto clause_end = [](const QuestionToken& x) {
    return x.kind == TokenKind::Symbol && one_of(x.text, {".", ";", "?", "!", ","});
  };
  // "the lane climbs steadily, 1 in 40": a comma right before the ratio
  // parts it from no word of its clause.
  const auto graded = [&](size_t from, size_t to) {
    for (size_t k = from; k-- > 0 && from - k <= 5;) {
      if (clause_end(t[k]) && !(k + 1 == from && t[k].text == ",")) break;
      if (word_in(t, k, w.grades)) return true;
    }
    for (size_t k = to; k < t.size() && k < to + 2; ++k) {
      if (clause_end(t[k])) break;
      if (word_in(t, k, w.grades)) return true;
    }
    return false;
  };
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (!one(i) || (i > 0 && !t[i].spaced)) continue;
    const bool in = is_word(t, i + 1) && t[i + 1].lower == "in" && t[i + 2].spaced;
    const bool colon = t[i + 1].text == ":" && !t[i + 1].spaced && !t[i + 2].spaced;
    if (!(in || colon) || !whole(i + 2) || (i + 3 < t.size() && !t[i + 3].spaced && t[i + 3].kind != TokenKind::Symbol)) {
      continue;
    }
    // A unit or a counted noun after it makes it no ratio: "1 in 20 s",
    // "1 in 20 trucks".
    if (unit_follows(t, i + 3) || (is_word(t, i + 3) && is_counted_noun(t[i + 3].lower)) || !graded(i, i + 3)) continue;
    QuestionToken percent{"%", "%", std::nan(""), false, TokenKind::Symbol};
    const double value = 100.0 / t[i + 2].value;
    replace(t, i, i + 3, value);
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, percent);
    ++i;
  }
}

// "a two-second reaction time", "a thirty-second interval", "a
// forty-five-foot bus": a number in words glued by hyphens to a unit of
// one word is that many of the unit, as "a 2-second" is. Whatever else is
// glued so ("two-lane", "one-way") stays one word.
void split_hyphenated_values(Tokens& t, const NumberWords& w) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != TokenKind::Word) continue;
    const std::vector<std::string_view> pieces = hyphen_pieces(t[i].lower);
    if (pieces.size() < 2) continue;
    Tokens said;
    for (size_t k = 0; k + 1 < pieces.size(); ++k) {
      said.push_back(QuestionToken{std::string(pieces[k]), std::string(pieces[k]), std::nan(""), true, TokenKind::Word});
    }
    const std::optional<Said> s = Reader(said, w).at(0);
    if (!s || s->end != said.size() || s->part) continue;
    const std::string unit_text = t[i].text.substr(t[i].text.rfind('-') + 1);
    // Glued to its number as in "a 2-second": what reads the digits so
    // reads the words alike.
    const QuestionToken unit{std::string(pieces.back()), unit_text, std::nan(""), false, TokenKind::Word};
    if (is_counted_noun(unit.lower)) continue;
    const Tokens probe{number_token(1, true), unit};
    const std::optional<StatedUnit> read = read_unit_after(probe, 0);
    if (!read || read->tokens != 1) continue;
    const bool spaced = t[i].spaced;
    t[i] = number_token(s->value, spaced);
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, unit);
    ++i;
  }
}

// "one-sixty", "three-ten": hundreds a speaker glues by a hyphen.
bool said_hundreds(const NumberWords& w, const QuestionToken& t) {
  if (t.kind != TokenKind::Word) return false;
  const std::vector<std::string_view> pieces = hyphen_pieces(t.lower);
  if (pieces.size() != 2) return false;
  const double* h = found(w.ones, pieces[0]);
  const double* r = found(w.tens, pieces[1]);
  if (r == nullptr) r = found(w.ones, pieces[1]);
  return h != nullptr && r != nullptr && *h >= 1 && *r >= 10;
}

// Whether the number that ends at `at` (walking back) or opens at it
// (walking on) is a hundred or more: figures, said hundreds, or words
// with a scale ("four hundred and five").
bool hundreds_item(const Tokens& t, const NumberWords& w, size_t at, bool back) {
  if (at >= t.size()) return false;
  if (t[at].kind == TokenKind::Number) return std::isfinite(t[at].value) && t[at].value >= 100;
  for (size_t n = 0, k = at; n < 6 && k < t.size() && is_word(t, k); ++n, k = back ? k - 1 : k + 1) {
    if (said_hundreds(w, t[k])) return n == 0;
    const std::string& x = t[k].lower;
    if (const double* scale = found(w.scales, x); scale != nullptr && *scale >= 100) return true;
    if (found(w.ones, x) == nullptr && found(w.tens, x) == nullptr && !w.joins.contains(x) &&
        hyphen_pieces(x).size() != 2) {
      return false;
    }
    if (k == 0 && back) break;
  }
  return false;
}

// Whether said hundreds at `i` stand in a list beside another number of
// hundreds, parted by a comma or "and".
bool beside_hundreds(const Tokens& t, const NumberWords& w, size_t i) {
  const auto parts = [&](size_t k) { return is_comma(t, k) || word_in(t, k, w.joins); };
  return (parts(i + 1) && hundreds_item(t, w, i + 2, false)) || (i >= 2 && parts(i - 1) && hundreds_item(t, w, i - 2, true));
}

// "fifteen-fifty kilos", "one-sixty per kilometre", "three-twenty": a
// speaker's hundreds glued by a hyphen, a whole below twenty and ten to
// ninety, are the two numbers a run of words reads as hundreds; they are
// split so that it does. "Twenty-five" is one number and stays one word.
void split_said_hundreds(Tokens& t, const NumberWords& w) {
  // Each is judged among its neighbours as written, before any is split.
  std::vector<size_t> split;
  for (size_t i = 0; i < t.size(); ++i) {
    if (!said_hundreds(w, t[i])) continue;
    // "two-thirty pm" is a time of day. Apart, "sixty" alone would be read
    // where "one-sixty" was meant: they part only before a unit, or in a
    // list beside another number of hundreds ("three hundred and ten,
    // three-sixty, three-eighty"); a recap of several quantities ("ninety,
    // three-twenty, point one three") is no list of one.
    if (word_in(t, i + 1, w.halves)) continue;
    if (unit_follows(t, i + 1) || beside_hundreds(t, w, i)) split.push_back(i);
  }
  for (auto it = split.rbegin(); it != split.rend(); ++it) {
    QuestionToken& first = t[*it];
    const size_t cut = first.text.find('-');
    const std::string lower = first.lower;
    QuestionToken second{lower.substr(lower.find('-') + 1), first.text.substr(cut + 1), std::nan(""), true, TokenKind::Word};
    first.lower = lower.substr(0, lower.find('-'));
    first.text = first.text.substr(0, cut);
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(*it) + 1, std::move(second));
  }
}

// "150 to the kilometre", "40 cars to the mile", "190 vehicles in every
// mile", "one-sixty to the km": a count "to the", "in every" length or
// time is so many per length or time. Read before the numbers in words,
// so that they find their unit.
void read_counts_per(Tokens& t, const NumberWords& w) {
  static const units::Dims length_dims = units::parse_unit("m").value().dim, time_dims = units::parse_unit("s").value().dim;
  const auto number = [&](size_t k) {
    if (t[k].kind == TokenKind::Number) return true;
    if (!is_word(t, k)) return false;
    const std::vector<std::string_view> pieces = hyphen_pieces(t[k].lower);
    return !pieces.empty() && std::all_of(pieces.begin(), pieces.end(), [&](std::string_view p) {
      return found(w.ones, p) != nullptr || found(w.tens, p) != nullptr || found(w.scales, p) != nullptr;
    });
  };
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    if (!number(i - 1) && !(i >= 2 && is_word(t, i - 1) && is_counted_noun(t[i - 1].lower) && number(i - 2))) continue;
    for (const std::vector<std::string>& phrase : w.per_phrases) {
      const size_t unit = i + phrase.size();
      if (unit >= t.size()) continue;
      bool said = true;
      for (size_t k = 0; k < phrase.size() && said; ++k) said = is_word(t, i + k) && t[i + k].lower == phrase[k];
      const bool length = unit_of(t[unit], length_dims);
      if (!said || !(length || unit_of(t[unit], time_dims))) continue;
      // "to the mile marker", "to the km post": a place, no rate.
      if (length && is_word(t, unit + 1) && !is_stop_word(t[unit + 1].lower)) continue;
      // A unit that opens with "per" is read from its text.
      t[i].lower = t[i].text = "per";
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t.begin() + static_cast<std::ptrdiff_t>(unit));
      break;
    }
  }
}

// "40 customers arrive an hour", "400 cars turn up per hour": a verb of
// arriving between a count of things and its rate goes after the rate, so
// that the count reads as the rate it is. Not "an hour before ...", a time.
void read_counted_verb_rates(Tokens& t, const NumberWords& w) {
  static const units::Dims time_dims = units::parse_unit("s").value().dim;
  for (size_t i = 2; i + 2 < t.size(); ++i) {
    if (t[i - 2].kind != TokenKind::Number || !is_word(t, i - 1) || !is_counted_noun(t[i - 1].lower)) continue;
    for (const std::vector<std::string>& verb : w.rate_verbs) {
      const size_t rate = i + verb.size();
      if (rate + 1 >= t.size()) continue;
      bool said = true;
      for (size_t k = 0; k < verb.size() && said; ++k) said = is_word(t, i + k) && t[i + k].lower == verb[k];
      if (!said || !is_word(t, rate) || !one_of(t[rate].lower, {"per", "an", "a", "each", "every"}) ||
          !unit_of(t[rate + 1], time_dims)) {
        continue;
      }
      if (is_word(t, rate + 2) && one_of(t[rate + 2].lower, {"before", "after", "later", "ago", "earlier", "early", "late"})) {
        continue;
      }
      std::rotate(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(rate),
                  t.begin() + static_cast<std::ptrdiff_t>(rate + 2));
      break;
    }
  }
}

// "3.4 metres a second every second", "seven metres per second, per
// second": a speed "every" or "each" unit of time is an acceleration, as
// "per second per second" is. Read after the numbers in words are
// numbers, so that the unit before is known.
void read_said_acceleration(Tokens& t, const NumberWords& w) {
  static const units::Dims time_dims = units::parse_unit("s").value().dim, speed = units::parse_unit("m/s").value().dim;
  for (size_t i = 2; i + 1 < t.size(); ++i) {
    if (!is_word(t, i) || !unit_of(t[i + 1], time_dims)) continue;
    const bool per = t[i].lower == "per";
    if (!per && !w.per_words.contains(t[i].lower)) continue;
    const bool comma = is_comma(t, i - 1);
    if (per && !comma) continue;
    const size_t last = comma ? i - 2 : i - 1;
    for (size_t k = last; k-- > 0 && last - k <= kMaxUnitTokens;) {
      if (t[k].kind != TokenKind::Number || !std::isfinite(t[k].value)) continue;
      const std::optional<StatedUnit> u = read_unit_after(t, k);
      if (!u) continue;
      if (k + u->tokens == last && same_dims(u->unit.dim, speed)) {
        t[i].lower = "per";
        if (comma) {
          t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) - 1);
          --i;
        }
      }
      break;
    }
  }
}

// "1 minute 30 seconds", "5 ft 6 in", "1 mile 40 chains", "2 h and 15
// min": a measure and a smaller one of the same kind right after it, less
// than one of the first unit, are one measure, as a speaker means it.
void read_compound_measures(Tokens& t, const NumberWords& w) {
  const auto plain = [&](size_t k) {
    return k < t.size() && t[k].kind == TokenKind::Number && std::isfinite(t[k].value) && t[k].value >= 0 &&
           t[k].text.find_first_not_of("0123456789.") == std::string::npos;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    if (!plain(i)) continue;
    const std::optional<StatedUnit> first = read_unit_after(t, i);
    if (!first || first->unit.offset != 0 || first->unit.dim == units::Dims{}) continue;
    const size_t after = i + 1 + first->tokens;
    const size_t j = word_in(t, after, w.joins) ? after + 1 : after;
    if (!plain(j) || !t[j].spaced) continue;
    const std::optional<StatedUnit> second = read_unit_after(t, j);
    if (!second || second->unit.offset != 0 || second->unit.dim != first->unit.dim) continue;
    const double small = second->unit.scale, large = first->unit.scale;
    if (!(small < large) || !(t[j].value * small < large)) continue;
    // In the smaller unit, which holds it exactly: 5 ft 6 in is 66 in.
    double ratio = large / small;
    if (std::fabs(ratio - std::round(ratio)) < 1e-9 * ratio) ratio = std::round(ratio);
    const bool spaced = t[i].spaced;
    const double value = t[i].value * ratio + t[j].value;
    if (!std::isfinite(value)) continue;
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t.begin() + static_cast<std::ptrdiff_t>(j) + 1);
    t[i] = number_token(value, spaced);
  }
}

// "ninety k-p-h", "70 m-p-h": a unit spelled out letter by letter is the
// unit its letters write.
void join_spelled_units(Tokens& t) {
  for (QuestionToken& w : t) {
    if (w.kind != TokenKind::Word) continue;
    // Three letters or more, in small letters: "N-S" and "A-B" name links.
    const std::vector<std::string_view> pieces = hyphen_pieces(w.lower);
    if (w.text != w.lower || pieces.size() < 3 ||
        std::any_of(pieces.begin(), pieces.end(), [](std::string_view p) { return p.size() != 1; })) {
      continue;
    }
    std::string joined;
    for (const std::string_view p : pieces) joined += p;
    if (!units::read_written(joined).ok()) continue;
    w.lower = joined;
    w.text = joined;
  }
}

// "they need a second to react", "a minute per customer": "a" before a
// unit of time and a word that says what the time is for is one of it. So
// is one measured against ("no nearer than a second to the next", "about
// a minute apart"), unless a noun or a part follows ("a minute and a
// quarter" is read whole later). Not "a second car", nor the "an hour" of a rate ("40 cars
// an hour for ...").
void read_one_time_unit(Tokens& t) {
  const auto measured = [&](size_t i) {
    if (i == 0 || !is_word(t, i - 1) ||
        (!is_rule_word(RuleWords::Hedges, t[i - 1].lower) &&
         !one_of(t[i - 1].lower, {"than", "under", "over", "least", "most", "only", "just"}))) {
      return false;
    }
    return i + 2 >= t.size() || !is_word(t, i + 2) ||
           one_of(t[i + 2].lower, {"behind", "apart", "after", "before", "between", "later", "ahead", "or", "but",
                                   "though", "so", "of", "in", "on", "at", "gap", "headway"});
  };
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (!is_word(t, i) || !one_of(t[i].lower, {"a", "an"}) || !is_word(t, i + 1) ||
        !one_of(t[i + 1].lower, {"second", "minute", "hour"})) {
      continue;
    }
    // "half a minute to cross", "a quarter of a minute": a part of one,
    // which the words' reader reads whole.
    const auto part = [&](size_t k) {
      return is_word(t, k) && one_of(t[k].lower, {"half", "quarter", "third", "fifth", "tenth", "halves", "quarters", "thirds"});
    };
    if (i > 0 && (part(i - 1) || (i > 1 && t[i - 1].lower == "of" && part(i - 2)))) continue;
    const bool said_for = i + 2 < t.size() && is_word(t, i + 2) && one_of(t[i + 2].lower, {"to", "per", "for", "each"});
    if (!said_for && !measured(i)) continue;
    // "40 cars an hour each", "seven hundred cars an hour each": a count
    // of things before "an hour", in figures or still in words, makes it
    // the count's rate.
    bool rate = i > 0 && is_word(t, i - 1) && is_counted_noun(t[i - 1].lower);
    for (size_t k = i; k-- > 0 && i - k <= 3;) rate = rate || t[k].kind == TokenKind::Number;
    if (!rate) replace(t, i, i + 1, 1.0);
  }
}

void read_values_in_words(Tokens& tokens, const NumberWords& words) {
  join_spelled_units(tokens);
  read_fractions(tokens);
  read_grade_ratios(tokens, words);
  read_one_time_unit(tokens);
  if (words.empty()) return;
  split_hyphenated_values(tokens, words);
  read_counted_verb_rates(tokens, words);
  read_counts_per(tokens, words);
  split_said_hundreds(tokens, words);
  read_scaled_digits(tokens, words);
  read_one_and_a_part(tokens, words);
  // Rates first: "one hundred cars an hour" has its unit once "an" is "per".
  read_rates(tokens, words);
  const Reader reader(tokens, words);
  std::vector<Rewrite> rewrites;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word && !(plain_figures(tokens[i]) && word_in(tokens, i + 1, words.points))) continue;
    // "the point 60 m along", "a point 40 m in": a place, no decimal.
    if (word_in(tokens, i, words.points) && i > 0 &&
        (word_in(tokens, i - 1, words.determiners) || word_in(tokens, i - 1, words.articles))) {
      continue;
    }
    const std::optional<Said> s = reader.at(i);
    if (!s) continue;
    if (s->unsure) {
      std::string text = tokens[i].text;
      for (size_t k = i + 1; k < s->end; ++k) text += " " + tokens[k].text;
      std::string lower = text;
      rewrites.push_back(Rewrite{i, s->end, {QuestionToken{std::move(lower), std::move(text), std::nan(""), tokens[i].spaced, TokenKind::Number}}});
      i = s->end - 1;
      continue;
    }
    if (std::optional<Rewrite> run = read_run(tokens, words, reader, i, *s)) {
      rewrites.push_back(std::move(*run));
      i = rewrites.back().to - 1;
      continue;
    }
    if (says_count(tokens, *s) || says_bounded_count(tokens, words, i, *s)) {
      rewrites.push_back(Rewrite{i, s->end, {number_token(s->value, tokens[i].spaced)}});
      // A bounded count is asked about: never context.
      rewrites.back().tokens.front().said_count = !says_bounded_count(tokens, words, i, *s);
      i = s->end - 1;
      continue;
    }
    size_t end = s->end;
    // "half a g", "a third of a g", "three quarters of a mile".
    if (s->part) {
      if (word_in(tokens, end, words.of)) ++end;
      if (word_in(tokens, end, words.articles)) ++end;
    }
    if ((stands_alone(*s) || listed_for(tokens, words, s->end)) && !unit_follows(tokens, end)) {
      // "friction point three two", "saturation flow eighteen hundred":
      // read as "0.32" and "1800" are.
      rewrites.push_back(Rewrite{i, s->end, {number_token(s->value, tokens[i].spaced)}});
      i = s->end - 1;
      continue;
    }
    if (!unit_follows(tokens, end) && !opens_range(tokens, words, reader, i, *s)) {
      if (end == s->end || !unit_follows(tokens, s->end)) continue;
      end = s->end;
    }
    rewrites.push_back(Rewrite{i, end, {number_token(s->value, tokens[i].spaced)}});
    i = end - 1;
  }
  // From the last, so that earlier positions stay where they were.
  for (auto it = rewrites.rbegin(); it != rewrites.rend(); ++it) {
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(it->from),
                 tokens.begin() + static_cast<std::ptrdiff_t>(it->to));
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(it->from), it->tokens.begin(), it->tokens.end());
  }
  read_said_acceleration(tokens, words);
  read_compound_measures(tokens, words);
  // "one in twenty" once its words are numbers.
  read_grade_ratios(tokens, words);
  read_signs(tokens, words);
}

}  // namespace ask
