// Reading a conversation pasted as a question, line by line: each line's
// quote marks, timestamp and speaker's label go, fillers and back-channel
// turns go, and a question turn that names a role lends it to the value
// that opens the next turn. Rows' and items' labels go from any question.
#include "ask/turns.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

#include "ask/layout.h"
#include "ask/number_words.h"
#include "ask/tokens.h"
#include "ask/values.h"
#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"

namespace ask {
namespace {

constexpr size_t kMaxNameWords = 3;     // "Dr Ana Ruiz:"
constexpr size_t kMaxRoleChars = 24;    // "Tom (PM):"
constexpr size_t kMaxHeaderWords = 12;  // "On Tue 3 May, Dan Reyes wrote:"
constexpr size_t kMaxItemDigits = 4;

bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool has_digit(std::string_view s) { return std::any_of(s.begin(), s.end(), is_digit); }

size_t skip_blanks(std::string_view s, size_t i) {
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

// A dash that parts a label from what is said: "-", "–" or "—".
size_t dash_at(std::string_view s, size_t i) {
  if (i < s.size() && s[i] == '-') return 1;
  if (s.substr(i, 3) == "\xE2\x80\x93" || s.substr(i, 3) == "\xE2\x80\x94") return 3;
  return 0;
}

// What parts a label from its line at `i` ("Tom:", "SPEAKER 2 —", "Item 3 -
// grade"): a colon, or a dash with a blank after it; its end past the
// blanks after it, or 0.
size_t separator_end(std::string_view s, size_t i) {
  const size_t at = skip_blanks(s, i);
  if (at < s.size() && s[at] == ':' && (at + 1 == s.size() || is_blank(s[at + 1]))) return skip_blanks(s, at + 1);
  if (const size_t d = dash_at(s, at); d > 0 && at > i && (at + d == s.size() || is_blank(s[at + d]))) {
    return skip_blanks(s, at + d);
  }
  return 0;
}

// "14:32", "00:14:32", "00:14:32.250", "10:02 am": the length of a time
// of day or of a recording at `i`, or 0.
size_t time_length(std::string_view s, size_t i) {
  size_t j = i;
  while (j < s.size() && j - i < 2 && is_digit(s[j])) ++j;
  if (j == i) return 0;
  size_t groups = 0;
  while (groups < 2 && j + 2 < s.size() && s[j] == ':' && is_digit(s[j + 1]) && is_digit(s[j + 2])) {
    j += 3;
    ++groups;
  }
  if (groups == 0 || (j < s.size() && is_digit(s[j]))) return 0;
  if (j + 1 < s.size() && (s[j] == '.' || s[j] == ',') && is_digit(s[j + 1])) {
    ++j;
    while (j < s.size() && is_digit(s[j])) ++j;
  }
  const size_t m = skip_blanks(s, j);
  const std::string meridiem = lower_ascii(s.substr(m, 2));
  if ((one_of(meridiem, {"am", "pm"})) && (m + 2 == s.size() || !is_alpha(s[m + 2]))) return m + 2 - i;
  return j - i;
}

// A speaker's call sign or desk written beside a time in the brackets
// ("DISP", "RD-2", "Ops"): the end of one such word at `i`, or `i`.
size_t call_sign_end(std::string_view s, size_t i) {
  size_t j = i;
  while (j < s.size() && (is_alpha(s[j]) || is_digit(s[j]) || s[j] == '-')) ++j;
  return j > i && is_alpha(s[i]) && j < s.size() && (is_blank(s[j]) || s[j] == ']' || s[j] == ')') ? j : i;
}

// A timestamp in brackets that opens a line ("[00:14:32]", "(14:32)"),
// with the call sign of whoever speaks, if any ("[DISP 16:05]", "[RD-2
// 04:55]", "[14:02 Ops]"): where the line goes on after it, or 0.
size_t bracketed_time_end(std::string_view s) {
  if (s.empty() || (s[0] != '[' && s[0] != '(')) return 0;
  const char close = s[0] == '[' ? ']' : ')';
  size_t from = skip_blanks(s, 1);
  if (const size_t sign = call_sign_end(s, from); sign > from && sign < s.size() && is_blank(s[sign])) {
    from = skip_blanks(s, sign);
  }
  const size_t t = time_length(s, from);
  if (t == 0) return 0;
  size_t end = skip_blanks(s, from + t);
  if (end < s.size() && s[end] != close) end = skip_blanks(s, call_sign_end(s, end));
  return end < s.size() && s[end] == close ? skip_blanks(s, end + 1) : 0;
}

// A time with a speaker's label after it ("13:48 U14: copy"), after a
// sentence's end.
bool opens_timed_turn(std::string_view s, size_t i) {
  size_t back = i;
  while (back > 0 && is_blank(s[back - 1])) --back;
  if (back == i || back == 0 || (s[back - 1] != '.' && s[back - 1] != '?' && s[back - 1] != '!')) return false;
  const size_t t = time_length(s, i);
  if (t == 0 || i + t >= s.size() || !is_blank(s[i + t])) return false;
  size_t j = skip_blanks(s, i + t);
  const size_t word = j;
  while (j < s.size() && (is_alpha(s[j]) || is_digit(s[j]) || s[j] == '-')) ++j;
  return j > word && is_alpha(s[word]) && j < s.size() && s[j] == ':';
}

// A log pasted as one line ("[05:47] BASE: ... [05:48] U22: ...", "...
// over? 13:48 U14: copy"): each bracketed timestamp after a blank, and each
// time with a speaker's label after a sentence, opens a turn of its own.
std::vector<std::string> lines_by_timestamp(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    size_t from = 0;
    for (size_t i = 1; i < l.size(); ++i) {
      if (!is_blank(l[i - 1])) continue;
      if ((l[i] == '[' && bracketed_time_end(std::string_view(l).substr(i)) > 0) || opens_timed_turn(l, i)) {
        out.push_back(l.substr(from, i - from));
        from = i;
      }
    }
    out.push_back(l.substr(from));
  }
  return out;
}

// After a timestamp, the dash or bar that parts it from the rest: where
// the rest opens, or `i` itself.
size_t past_bar(std::string_view s, size_t i) {
  const size_t at = skip_blanks(s, i);
  if (const size_t d = dash_at(s, at)) return skip_blanks(s, at + d);
  if (at < s.size() && s[at] == '|') return skip_blanks(s, at + 1);
  return i;
}

struct Word {
  std::string raw;
  std::string core;  // lower case, without the marks around it
};

std::vector<Word> split_words(std::string_view s) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < s.size()) {
    i = skip_blanks(s, i);
    size_t j = i;
    while (j < s.size() && !is_blank(s[j])) ++j;
    if (j == i) break;
    std::string_view w = s.substr(i, j - i);
    std::string_view core = w;
    while (!core.empty() && std::string_view(",.;:!?\"()[]").find(core.front()) != std::string_view::npos) core.remove_prefix(1);
    while (!core.empty() && std::string_view(",.;:!?\"()[]").find(core.back()) != std::string_view::npos) core.remove_suffix(1);
    // "what’s" as "what's".
    std::string plain = lower_ascii(core);
    for (size_t q = plain.find("\xE2\x80\x99"); q != std::string::npos; q = plain.find("\xE2\x80\x99", q)) {
      plain.replace(q, 3, "'");
    }
    out.push_back({std::string(w), std::move(plain)});
    i = j;
  }
  return out;
}

std::string join(const std::vector<Word>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (!out.empty()) out += ' ';
    out += words[i].raw;
  }
  return out;
}

// The length of the longest phrase of `phrases` said from word `i`, or 0.
size_t phrase_at(const std::vector<Word>& w, size_t i, const std::vector<std::vector<std::string>>& phrases) {
  size_t best = 0;
  for (const std::vector<std::string>& p : phrases) {
    if (p.size() <= best || i + p.size() > w.size()) continue;
    bool same = true;
    for (size_t k = 0; k < p.size() && same; ++k) same = w[i + k].core == p[k];
    if (same) best = p.size();
  }
  return best;
}

// A word after which a turn goes on with a new thought ("yeah," "okay.").
bool pauses(const Word& w) {
  const char c = w.raw.back();
  return c == ',' || c == '.' || c == '!' || c == ';' || w.raw.ends_with("\xE2\x80\x94") || w.raw.ends_with("...");
}

class Reader {
 public:
  Reader(const TurnWords& w, const NumberWords& n, const std::function<bool(std::string_view)>& known, bool transcript)
      : w_(w), n_(n), known_(known), transcript_(transcript) {}

  // One line's parts: what opens it (a timestamp, a speaker's label) and
  // what is said.
  struct Line {
    std::string rest;           // the line after its quote marks and timestamp
    size_t label = 0;           // the length of the speaker's label that opens `rest`
    std::string name;           // the label's words, in lower case
    bool known_name = false;    // a word of the label is one the model knows
    bool timed = false;         // a timestamp opened it
    bool strong = false;        // a timestamp, a speaker's number or a chat's name mark it a turn of talk
    bool quoted = false;        // it opens with a quote's marks ("> ")
    bool turn = false;          // a turn of talk by its marks; any other line is kept as written
    std::string body;           // what is said, once the labels are settled
  };

  Line read_line(std::string_view raw) const {
    Line out;
    std::string_view s = trim_blanks(raw);
    while (!s.empty() && s.front() == '>') {
      out.quoted = true;
      s = trim_blanks(s.substr(1));
    }
    if (const size_t t = bracketed_time_end(s)) {
      out.timed = true;
      s = s.substr(past_bar(s, t));
    } else if (const size_t bare = time_length(s, 0); bare > 0 && bare < s.size() && is_blank(s[bare])) {
      // A bare time only before a label or a bar: "1:50 grade" is no time
      // of the talk.
      const size_t rest = past_bar(s, bare);
      Line probe;
      if (rest != bare || label_end(s.substr(skip_blanks(s, bare)), probe) > 0) {
        out.timed = true;
        s = s.substr(rest != bare ? rest : skip_blanks(s, bare));
      }
    }
    out.strong = out.timed || heads_a_quote(split_words(s));
    out.rest = std::string(s);
    out.label = label_end(s, out);
    return out;
  }

  // The end of a speaker's label that opens `s` ("Tom:", "Ana Ruiz (PM):",
  // "SPEAKER 2 —"), or 0; its name and marks go to `line`. A name's words
  // are capitalised.
  size_t label_end(std::string_view s, Line& line) const {
    // "@anna:": a chat's handle, in any case, marks a turn of talk.
    if (!s.empty() && s[0] == '@') {
      size_t j = 1;
      while (j < s.size() && (is_alpha(s[j]) || is_digit(s[j]) || s[j] == '_' || s[j] == '.' || s[j] == '-')) ++j;
      const size_t end = j > 1 ? separator_end(s, j) : 0;
      if (end == 0) return 0;
      line.name = lower_ascii(s.substr(1, j - 1));
      line.strong = true;
      return end;
    }
    size_t i = 0;
    size_t names = 0;
    bool speaker_word = false;
    bool known = false;
    std::string name;
    while (names < kMaxNameWords) {
      size_t j = i;
      while (j < s.size() && (is_alpha(s[j]) || s[j] == '\'' || s[j] == '.' || (j > i && s[j] == '-'))) ++j;
      while (j < s.size() && j > i && is_digit(s[j])) ++j;  // "Spk1"
      if (j == i) return 0;
      const std::string word = lower_ascii(s.substr(i, j - i));
      const bool lettered = word.size() == 2 && word.back() == '.';  // "Q.", "A."
      const std::string_view spoken = lettered ? std::string_view(word).substr(0, 1) : trim_digits(word);
      if (names == 0 && w_.speakers.contains(std::string(spoken))) {
        speaker_word = true;
      } else if (!speaker_word && (!is_upper(s[i]) || word.size() < 2)) {
        return 0;
      }
      known = known || (!speaker_word && known_(word));
      name += (name.empty() ? "" : " ") + word;
      ++names;
      i = j;
      const size_t k = skip_blanks(s, i);
      size_t end = separator_end(s, i);
      // "Q. How fast ...", "A. About 40": a transcript's marks, a letter
      // of a speaker's and a point.
      if (end == 0 && transcript_ && names == 1 && speaker_word && lettered && k > i && k < s.size()) {
        line.strong = true;
        end = k;
      }
      if (end == 0 && speaker_word && k < s.size() &&
          (is_digit(s[k]) || (is_upper(s[k]) && (k + 1 == s.size() || !is_alpha(s[k + 1]))))) {
        // "SPEAKER 2", "Participant B": the speaker's number or letter.
        size_t e = k + 1;
        while (e < s.size() && is_digit(s[e])) ++e;
        end = separator_end(s, e);
        if (end == 0) return 0;
        line.strong = true;
        name += " " + lower_ascii(s.substr(k, e - k));
      } else if (end == 0 && k < s.size() && s[k] == '(') {
        // "Tom (PM):": the speaker's role in brackets.
        const size_t close = s.find(')', k);
        if (close == std::string_view::npos || close - k > kMaxRoleChars) return 0;
        end = separator_end(s, close + 1);
        if (end == 0) return 0;
      }
      if (end > 0) {
        line.name = std::move(name);
        line.known_name = known;
        return end;
      }
      if (k == i || k >= s.size()) return 0;
      i = k;
    }
    return 0;
  }

  static std::string_view trim_digits(std::string_view w) {
    while (!w.empty() && is_digit(w.back())) w.remove_suffix(1);
    return w;
  }

  // Whether the word opens a number, in digits or said in words.
  bool opens_number(const std::vector<Word>& w, size_t i) const {
    if (i >= w.size()) return false;
    const std::string& c = w[i].core;
    if (c.empty()) return false;
    if (is_digit(c[0]) || ((c[0] == '.' || c[0] == '-' || c[0] == '~') && c.size() > 1 && is_digit(c[1]))) return true;
    if (n_.ones.contains(c) || n_.tens.contains(c) || n_.points.contains(c) || n_.signs.contains(c)) return true;
    if (const size_t dash = c.find('-'); dash != std::string::npos && n_.tens.contains(c.substr(0, dash))) return true;
    // "a half", "a quarter of a g".
    return n_.articles.contains(c) && i + 1 < w.size() && n_.parts.contains(w[i + 1].core);
  }

  // The words of the number that opens at `i` and of what follows it
  // that says no quantity: whether the turn is a bare number.
  bool bare_number(const std::vector<Word>& w, size_t i) const {
    for (size_t k = i; k < w.size(); ++k) {
      const std::string& c = w[k].core;
      if (c.empty() || is_digit(c[0]) || c[0] == '.' || c[0] == '-') continue;
      if (n_.ones.contains(c) || n_.tens.contains(c) || n_.points.contains(c) || n_.zeros.contains(c) ||
          n_.joins.contains(c) || n_.articles.contains(c) || n_.parts.contains(c) || n_.scales.contains(c)) {
        continue;
      }
      if (const size_t dash = c.find('-'); dash != std::string::npos && n_.tens.contains(c.substr(0, dash))) continue;
      if (phrase_at(w, k, w_.fillers) > 0 || phrase_at(w, k, w_.backchannel) > 0) continue;
      return false;
    }
    return true;
  }

  // The roles a question turn names: its words that are no asking words,
  // in runs parted by "and", "or" and commas ("speed and grade" names two).
  // A word that names no quantity parts two runs: after a setting's word
  // the run is the role's setting ("the speed of the truck", "friction for
  // the curve"), unless no role came before it ("what do we take for
  // reaction time").
  // The measure after "how" ("the curve is how long", "how long is the
  // curve") qualifies the one role the turn names, or is the role itself.
  std::vector<std::string> roles(const std::vector<Word>& w) const {
    std::vector<std::string> out;
    std::string measure;
    bool open = false;
    bool setting = false;
    bool aside = false;  // "measured to the centre of the lane": how the role before was taken
    for (size_t i = 0; i < w.size(); ++i) {
      const Word& x = w[i];
      // "how many booths were open", "how many loading bays were working":
      // the things counted, up to the verb, are the role.
      if (i > 1 && w[i - 2].core == "how" && w[i - 1].core == "many" && !w_.asking.contains(x.core)) {
        std::string counted = x.core;
        for (size_t j = i + 1; j < w.size() && w[j - 1].raw.back() != ',' && !w[j].core.empty() &&
                               !is_stop_word(w[j].core) && !w_.asking.contains(w[j].core);
             ++j) {
          counted += " " + w[j].core;
        }
        return {counted};
      }
      if (aside) {
        aside = x.raw.back() != ',';
        continue;
      }
      if (!out.empty() && !open && i > 0 && w[i - 1].raw.back() == ',' && x.core.size() > 4 && x.core.ends_with("ed")) {
        aside = x.raw.back() != ',';
        continue;
      }
      if (one_of(x.core, {"and", "or", "&", "/"})) {
        open = setting = false;
        continue;
      }
      if (i > 0 && w[i - 1].core == "how" && !w_.asking.contains(x.core) && measure.empty()) {
        measure = x.core;
        continue;
      }
      if (w_.setting.contains(x.core)) setting = true;
      if (x.core.empty() || w_.asking.contains(x.core) || w_.setting.contains(x.core)) {
        open = open && x.core.empty();
        continue;
      }
      if (!(setting && !out.empty())) {
        if (!open) out.emplace_back();
        if (!out.back().empty()) out.back() += ' ';
        out.back() += x.core;
        open = true;
      }
      if (x.raw.back() == ',') open = setting = false;
    }
    if (!measure.empty() && out.empty()) out.push_back(measure);
    else if (!measure.empty() && out.size() == 1) out[0] += " " + measure;
    return out;
  }

  // Where the clause that asks opens in a question turn: after the last
  // stop or comma that an asking word follows ("for the van, what speed?"),
  // else, in a transcript, after the last sentence's stop ("It was rebuilt
  // in 2016. The curve is how long?"), else at the turn's start ("speed,
  // grade?" asks both).
  size_t asking_clause(const std::vector<Word>& w) const {
    for (size_t i = w.size(); i-- > 1;) {
      const char c = w[i - 1].raw.back();
      if ((c == '.' || c == ',' || c == ';' || c == ':' || c == '!') && w_.asking.contains(w[i].core)) return i;
    }
    for (size_t i = w.size(); transcript_ && i-- > 1;) {
      const char c = w[i - 1].raw.back();
      if (c == '.' || c == ';' || c == '!') return i;
    }
    return 0;
  }

  // The words of a turn without its fillers.
  std::vector<Word> said(std::string_view body) const {
    std::vector<Word> w = split_words(body);
    std::vector<Word> out;
    for (size_t i = 0; i < w.size();) {
      if (const size_t f = phrase_at(w, i, w_.fillers)) {
        i += f;
        continue;
      }
      out.push_back(std::move(w[i]));
      ++i;
    }
    return out;
  }

  // Where the value of an answer opens: past the back-channel words and
  // hedges said before it ("yeah, um, about eighty-five"); nothing when the
  // turn does not open with a number.
  // The number at `i` stands alone in its clause: nothing follows it, or
  // a comma, a dash or a word of talk ("actually", "ok") does.
  bool names_no_quantity_after(const std::vector<Word>& w, size_t i) const {
    const std::string& c = w[i].core;
    // A numeral: no ordinal ("15th") nor a number in words.
    if (c.empty() || !std::all_of(c.begin(), c.end(), [](char x) { return is_digit(x) || x == '.' || x == ',' || x == '-' || x == '+'; })) {
      return false;
    }
    if (i + 1 >= w.size() || w[i].raw.ends_with(",")) return true;
    const std::string& next = w[i + 1].raw;
    return dash_at(next, 0) == next.size() || phrase_at(w, i + 1, w_.backchannel) > 0 || phrase_at(w, i + 1, w_.fillers) > 0;
  }

  const std::vector<std::vector<std::string>>& backchannel() const { return w_.backchannel; }

  std::optional<size_t> answer_at(const std::vector<Word>& w) const {
    size_t i = 0;
    while (i < w.size()) {
      if (opens_number(w, i)) return i;
      const size_t b = phrase_at(w, i, w_.backchannel);
      if (b > 0 && (pauses(w[i + b - 1]) || opens_number(w, i + b))) {
        i += b;
        continue;
      }
      const size_t h = phrase_at(w, i, w_.hedges);
      if (h == 0) return std::nullopt;
      i += h;
    }
    return std::nullopt;
  }

  // "Dan wrote:", "On Tue 3 May, Ana Ruiz wrote:": the line that heads a
  // quote says nothing itself.
  bool heads_a_quote(const std::vector<Word>& w) const {
    return !w.empty() && w.size() <= kMaxHeaderWords && w.back().raw.ends_with(':') && w_.quoting.contains(w.back().core);
  }

  bool says_nothing(const std::vector<Word>& w) const {
    for (size_t i = 0; i < w.size();) {
      if (w[i].core.empty()) {
        ++i;
        continue;
      }
      const size_t b = phrase_at(w, i, w_.backchannel);
      if (b == 0) return false;
      i += b;
    }
    return true;
  }

 private:
  const TurnWords& w_;
  const NumberWords& n_;
  const std::function<bool(std::string_view)>& known_;
  bool transcript_;  // lines open "Q." and "A.", and no line "B.": a transcript, not a list of options
};

// A transcript's lines open "Q." and "A."; options of a choice ("A. 60
// km/h", "B. 70 km/h") are no turns of talk.
bool is_transcript(const std::vector<std::string>& lines) {
  bool q = false, a = false, b = false;
  for (const std::string& l : lines) {
    const std::string_view s = trim_blanks(l);
    if (s.size() < 3 || s[1] != '.' || !is_blank(s[2])) continue;
    q = q || s[0] == 'Q';
    a = a || s[0] == 'A';
    b = b || s[0] == 'B';
  }
  return q && a && !b;
}

// The end of a row's or an item's label at `i` ("Row 9: ", "Item 3 - ",
// "case #2) ") before a named value, or 0.
size_t item_label_end(std::string_view s, size_t i, const TurnWords& w) {
  size_t j = i;
  while (j < s.size() && is_alpha(s[j])) ++j;
  if (j == i || !w.items.contains(lower_ascii(s.substr(i, j - i)))) return 0;
  j = skip_blanks(s, j);
  if (j < s.size() && s[j] == '#') j = skip_blanks(s, j + 1);
  const size_t digits = j;
  while (j < s.size() && is_digit(s[j])) ++j;
  if (j == digits || j - digits > kMaxItemDigits) return 0;
  if (j < s.size() && is_alpha(s[j]) && (j + 1 == s.size() || !is_alpha(s[j + 1]))) ++j;  // "3a"
  size_t end = separator_end(s, j);
  if (end == 0 && j < s.size() && s[j] == ')') end = skip_blanks(s, j + 1);
  return end > 0 && end < s.size() && is_alpha(s[end]) ? end : 0;
}

// The line without the labels of its rows and items: at its start and
// after a clause's stop.
std::string without_item_labels(std::string_view line, const TurnWords& w) {
  std::string out;
  size_t i = 0;
  bool opens = true;
  while (i < line.size()) {
    if (opens && is_alpha(line[i])) {
      if (const size_t e = item_label_end(line, i, w)) {
        i = e;
        opens = false;
        continue;
      }
    }
    const char c = line[i];
    out += c;
    if (c == ';' || c == '|' || c == '.' || c == ',') {
      opens = i + 1 < line.size() && is_blank(line[i + 1]);
    } else if (!is_blank(c)) {
      opens = false;
    }
    ++i;
  }
  return out;
}

std::string with_stop(std::string s) {
  if (!s.empty() && std::string_view(".?!;:,").find(s.back()) == std::string_view::npos) s += '.';
  return s;
}

// An answer that says more than its value, said on from the question
// that asked it: "what friction did you use - for that asphalt I took
// friction 0.62". The one role asked names the one value said.
std::string said_on(const Reader& reader, std::string stem, const std::vector<std::string>& roles, const std::vector<Word>& w) {
  if (!stem.empty() && stem.back() == '?') stem.pop_back();
  size_t value = 0, values = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    if (!reader.opens_number(w, i) || (i > 0 && reader.opens_number(w, i - 1))) continue;
    ++values;
    value = i;
  }
  std::string answer = join(w, 0, w.size());
  if (roles.size() == 1 && values == 1) {
    answer = join(w, 0, value) + (value > 0 ? " " : "") + roles[0] + " " + join(w, value, w.size());
  }
  return with_stop(stem + " - " + answer);
}

// The turns of a conversation written as statements: a question turn that
// names a role and is answered by a value gives the value its role.
Turns read_conversation(const std::vector<Reader::Line>& lines, const Reader& reader) {
  Turns out;
  std::vector<std::string> written;
  std::optional<std::vector<std::string>> asked;  // the roles of a question waiting for its answer
  std::string asked_text;
  // The numbers of the last question turn, each with the word after it;
  // or of the last turn that stated them, with its speaker, which another
  // speaker's answer that affirms them says again ("Q. The recorder gave 80
  // km/h." / "A. 80, yes.").
  std::vector<std::pair<std::string, std::string>> echoed;
  bool echoed_statement = false;
  std::string echoed_by;
  for (const Reader::Line& line : lines) {
    if (trim_blanks(line.body).empty()) continue;
    const std::vector<Word> w = reader.said(line.body);
    if (reader.heads_a_quote(w)) continue;
    if (reader.says_nothing(w)) continue;
    const bool question = line.body.back() == '?';
    if (asked) {
      const std::optional<size_t> at = reader.answer_at(w);
      if (!at && line.turn && !question) {
        // An answer that says more than its value ("we tested it at 0.7",
        // "yes, level"): said on from the question that asked it, so that
        // the question's words name its values and no answered question
        // reads as the one the question asks.
        written.push_back(said_on(reader, asked_text, *asked, w));
        asked.reset();
        continue;
      }
      if (at) {
        const std::vector<std::string>& roles = *asked;
        const std::string value = join(w, *at, w.size());
        // "How many booths were open?" / "Five.": five booths.
        const bool counted = lower_ascii(asked_text).find("how many ") != std::string::npos;
        if (roles.size() == 1 && counted) {
          std::string count = value;
          while (!count.empty() && std::string_view(".!;,").find(count.back()) != std::string_view::npos) count.pop_back();
          written.push_back(with_stop(count + " " + roles[0]));
        } else if (roles.size() == 1) {
          written.push_back(with_stop(roles[0] + " " + value));
        } else {
          // Its unit may still tell which quantity it is; a bare number
          // cannot.
          written.push_back(with_stop(value));
          if (reader.bare_number(w, *at)) {
            out.doubts.push_back("a value is answered to '" + asked_text + "', which names " +
                                 (roles.empty() ? "no quantity" : "more than one quantity") +
                                 ": say which quantity '" + value + "' is");
          }
        }
        asked.reset();
        continue;
      }
      written.push_back(asked_text);
      asked.reset();
    }
    // "55 - they changed the timings", "I'd say 145, the HGV share is
    // higher", "-3.5 actually": a turn that opens with a number and names no
    // quantity for it, after turns that stated values, says one of them
    // again or changes it; which, only the writer can say.
    // A number said before, said again ("yes 2.5"), changes nothing.
    const auto said_before = [&](const std::string& number) {
      return std::any_of(written.begin(), written.end(), [&](const std::string& t) {
        const std::vector<Word> words = split_words(t);
        return std::any_of(words.begin(), words.end(), [&](const Word& x) { return x.core == number; });
      });
    };
    if (const std::optional<size_t> at = reader.answer_at(w);
        at && line.turn && !question && std::any_of(written.begin(), written.end(), has_digit) &&
        reader.names_no_quantity_after(w, *at) && !said_before(w[*at].core)) {
      out.doubts.push_back("a later message gives " + w[*at].core +
                           " and names no quantity for it: say which stated value it replaces");
    }
    // "Q. Friction was about 0.15?" / "A. 0.15, yes.": an answer that says
    // the question's figure again confirms it; said twice, it would be read
    // as two values.
    std::vector<Word> kept = w;
    const auto affirms = [&] {
      for (size_t i = 0; i < w.size(); ++i) {
        if (phrase_at(w, i, reader.backchannel()) > 0) return true;
      }
      return false;
    };
    if (echoed_statement && (line.name == echoed_by || !affirms())) echoed.clear();
    if (line.turn && !question && !echoed.empty()) {
      for (size_t i = 0; i < kept.size();) {
        const auto same = std::find_if(echoed.begin(), echoed.end(), [&](const auto& e) { return e.first == kept[i].core; });
        if (same == echoed.end()) {
          ++i;
          continue;
        }
        const bool unit = i + 1 < kept.size() && !same->second.empty() && kept[i + 1].core == same->second;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i), kept.begin() + static_cast<std::ptrdiff_t>(i + (unit ? 2 : 1)));
      }
    }
    echoed.clear();
    if (line.turn && (question || !line.name.empty())) {
      for (size_t i = 0; i < w.size(); ++i) {
        if (!w[i].core.empty() && is_digit(w[i].core[0])) echoed.emplace_back(w[i].core, i + 1 < w.size() ? w[i + 1].core : "");
      }
      echoed_statement = !question;
      echoed_by = line.name;
    }
    const std::string text = join(kept, 0, kept.size());
    // "braking distance for the van, what speed?": the clause that asks
    // is the last; what comes before it is said as any turn is.
    const size_t asks = question ? reader.asking_clause(w) : 0;
    const std::string tail = join(w, asks, w.size());
    if (question && !std::any_of(tail.begin(), tail.end(), is_digit)) {
      const std::vector<Word> head(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(asks));
      if (!reader.says_nothing(head)) written.push_back(with_stop(join(head, 0, head.size())));
      asked = reader.roles(std::vector<Word>(w.begin() + static_cast<std::ptrdiff_t>(asks), w.end()));
      asked_text = tail.back() == '?' ? tail : tail + "?";
      continue;
    }
    written.push_back(line.turn ? with_stop(text) : line.body);
  }
  if (asked) written.push_back(asked_text);
  for (const std::string& t : written) {
    if (!out.text.empty()) out.text += '\n';
    out.text += t;
  }
  return out;
}

void read_phrases(const json::Value* table, const char* name, std::vector<std::vector<std::string>>& into) {
  for (const std::string& p : texts(table != nullptr ? table->find(name) : nullptr)) {
    std::vector<std::string> words;
    for (const Word& w : split_words(p)) words.push_back(w.core);
    if (!words.empty()) into.push_back(std::move(words));
  }
}

// --- mail ---------------------------------------------------------------


// Whether the words from `from` are all said to close a message: sign-offs
// ("thanks in advance", "kind regards"), the writer's name after one, and
// marks that say nothing ("!", an emoji).
bool closes(const std::vector<Word>& w, size_t from, const TurnWords& words) {
  bool signed_off = false;
  size_t names = 0;
  for (size_t i = from; i < w.size();) {
    if (const size_t c = phrase_at(w, i, words.closings)) {
      signed_off = true;
      names = 0;
      i += c;
      continue;
    }
    const std::string& core = w[i].core;
    if (core.empty() || !std::any_of(core.begin(), core.end(), [](char c) { return is_alpha(c) || is_digit(c); })) {
      ++i;
      continue;
    }
    // "Cheers, Ana", "Thanks - Tom R.": a name after the sign-off.
    if (!signed_off || has_digit(core) || !is_upper(w[i].raw[0]) || ++names > kMaxNameWords) return false;
    ++i;
  }
  return signed_off;
}

// A line of a mail's header: "From: ...", "Sent: ...", "Cc: ...".
bool header_line(std::string_view line, const TurnWords& words) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > kMaxRoleChars) return false;
  return words.headers.contains(lower_ascii(trim_blanks(line.substr(0, colon))));
}

// "RE: FW: Loop ramp 4 - truck rollovers": the line opens with the words
// of a mail's subject, each closed by a colon; where the subject opens
// after them, or 0.
size_t subject_start(std::string_view line, const TurnWords& words) {
  size_t at = skip_blanks(line, 0), opened = 0;
  for (;;) {
    const size_t colon = line.find(':', at);
    if (colon == std::string_view::npos || !words.subjects.contains(lower_ascii(trim_blanks(line.substr(at, colon - at))))) {
      return opened;
    }
    at = skip_blanks(line, colon + 1);
    opened = at;
  }
}

// The subject line without the numbers it names things by ("Loop ramp 4",
// "Bridge 7 approach", "Exit 22B"): a whole number after a word of the
// name, with no unit after it. A value there keeps its unit ("truck at
// 55 mph"), and a number after a word that only links ("at 55") is left
// for the reader.
std::string without_subject_labels(std::string_view line, size_t from) {
  const std::vector<Word> w = split_words(line.substr(from));
  std::string out(line.substr(0, from));
  for (size_t i = 0; i < w.size(); ++i) {
    const std::string& raw = w[i].raw;
    size_t digits = 0;
    while (digits < raw.size() && is_digit(raw[digits])) ++digits;
    const std::string_view tail = std::string_view(raw).substr(digits);
    const bool label_form = digits > 0 && digits <= kMaxItemDigits &&
                            (tail.empty() || tail == "," || (tail.size() == 1 && is_upper(tail[0])));
    const bool after_name = i > 0 && !w[i - 1].core.empty() && is_alpha(w[i - 1].core.back()) &&
                            !is_stop_word(w[i - 1].core) && !w[i - 1].raw.ends_with(',');
    bool unit = false;
    if (label_form && after_name) {
      std::string rest = std::string(raw.substr(0, digits));
      for (size_t k = i + 1; k < w.size() && k <= i + 3; ++k) rest += " " + w[k].raw;
      unit = read_unit_after(tokenize(rest), 0).has_value();
    }
    if (label_form && after_name && !unit) {
      if (tail == "," && out.size() > from) out += ",";
      continue;
    }
    if (out.size() > from) out += ' ';
    out += raw;
  }
  return out;
}

// "+46 31 555 0192", "Ofc 555-0188", "(614) 555-0147", "ext. 4417": a
// part of a signature that holds a telephone number and nothing else, its
// label of a few letters before it allowed. Six digits at least, or an
// extension's few after its word.
bool phone_part(std::string_view part) {
  std::string_view p = trim_blanks(part);
  size_t label = 0;
  while (label < p.size() && (is_alpha(p[label]) || p[label] == '.' || p[label] == ':')) ++label;
  const bool extension = lower_ascii(p.substr(0, std::min<size_t>(label, 3))) == "ext";
  if (label > 5) return false;
  size_t digits = 0;
  for (const char c : p.substr(label)) {
    if (is_digit(c)) {
      ++digits;
    } else if (std::string_view(" +-().").find(c) == std::string_view::npos && !is_alpha(c)) {
      return false;
    }
  }
  return digits >= 6 || (extension && digits >= 2);
}

// "Annika Berg | Test Engineer | +46 31 555 0192": a signature's line, its
// parts parted by bars, the first without a digit (a name or a title) and
// one of them a telephone number.
bool signature_line(std::string_view line) {
  std::vector<std::string_view> parts;
  for (size_t from = 0;;) {
    const size_t bar = line.find('|', from);
    parts.push_back(line.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  if (parts.size() < 2 || has_digit(parts.front()) || trim_blanks(parts.front()).empty()) return false;
  return std::any_of(parts.begin() + 1, parts.end(), phone_part);
}

// A mail pasted as a question, without what its writer's program adds:
// the header's lines (a run of two or more, or one naming an address),
// "Sent from my phone", the signature after "--", after a sign-off line
// and from a line of a name and a telephone number parted by bars, and a
// sign-off after the last question ("... queue length? Thanks!"). The
// subject line keeps no number it names things by. A quote ("> ..." or
// "On Mon, Ana wrote:") is read on.
std::string without_mail_furniture(std::string_view question, const TurnWords& words) {
  std::vector<std::string> lines = split_lines(question);
  for (std::string& l : lines) {
    if (trim_blanks(l).empty()) continue;
    // "Re: the A12 numbers. Speeds 98, 82, ...": the subject ends with its
    // sentence, and the question goes on after it on the same line.
    if (const size_t from = subject_start(l, words); from > 0) {
      size_t end = from;
      while (end < l.size() && !((l[end] == '.' || l[end] == '?' || l[end] == '!') && (end + 1 == l.size() || l[end + 1] == ' '))) ++end;
      l = without_subject_labels(std::string_view(l).substr(0, end), from) + l.substr(end);
    }
    break;
  }
  std::vector<bool> drop(lines.size(), false);
  const auto quote_opens = [&](size_t i) {
    const std::string_view l = trim_blanks(lines[i]);
    if (l.starts_with(">")) return true;
    const std::vector<Word> w = split_words(l);
    return !w.empty() && w.size() <= kMaxHeaderWords && w.back().raw.ends_with(':') && words.quoting.contains(w.back().core);
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!header_line(lines[i], words)) continue;
    const bool run = (i > 0 && header_line(lines[i - 1], words)) || (i + 1 < lines.size() && header_line(lines[i + 1], words));
    if (run || lines[i].find('@') != std::string::npos) drop[i] = true;
  }
  bool signature = false;
  bool said = false;  // a line before says something
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view l = trim_blanks(lines[i]);
    if (quote_opens(i) || l.ends_with("?")) {
      signature = false;
      said = true;
      continue;
    }
    const std::vector<Word> w = split_words(l);
    if (one_of(l, {"--", "__"}) || phrase_at(w, 0, words.sent_from) > 0) {
      signature = true;
    } else if (!signature && said && signature_line(l)) {
      signature = true;
    } else if (!signature && said && !w.empty() && closes(w, 0, words)) {
      // The lines under a sign-off are the writer's name, title and
      // numbers, up to a blank line.
      signature = true;
    } else if (l.empty()) {
      signature = false;
      continue;
    }
    said = said || !drop[i];
    drop[i] = drop[i] || signature;
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (drop[i]) continue;
    std::string line = lines[i];
    // "... mean queue length? Cheers" : the sign-off after the question.
    if (const size_t q = line.rfind('?'); q != std::string::npos && q + 1 < line.size()) {
      const std::vector<Word> w = split_words(std::string_view(line).substr(q + 1));
      if (!w.empty() && closes(w, 0, words)) line.resize(q + 1);
    }
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace

TurnWords build_turn_words(const model::Model& model) {
  TurnWords out;
  const json::Value* table = model.terms.is_object() ? model.terms.find("turns") : nullptr;
  if (table != nullptr && !table->is_object()) table = nullptr;
  read_lower_words(table, "speakers", out.speakers);
  read_phrases(table, "fillers", out.fillers);
  read_phrases(table, "backchannel", out.backchannel);
  read_phrases(table, "hedges", out.hedges);
  read_lower_words(table, "asking", out.asking);
  read_lower_words(table, "setting", out.setting);
  read_lower_words(table, "quoting", out.quoting);
  read_lower_words(table, "items", out.items);
  read_lower_words(table, "headers", out.headers);
  read_phrases(table, "closings", out.closings);
  read_phrases(table, "sent_from", out.sent_from);
  read_lower_words(table, "subjects", out.subjects);
  return out;
}

Turns read_turns(std::string_view question, const TurnWords& words, const NumberWords& numbers,
                 const std::function<bool(std::string_view)>& known) {
  Turns out;
  const std::string mail = without_mail_furniture(question, words);
  question = mail;
  std::vector<std::string> lines = lines_by_timestamp(split_lines(question));
  bool items = false;
  for (std::string& l : lines) {
    std::string plain = without_item_labels(l, words);
    items = items || plain != l;
    l = std::move(plain);
  }
  const Reader reader(words, numbers, known, is_transcript(lines));
  std::vector<Reader::Line> read;
  std::unordered_map<std::string, size_t> names;
  for (const std::string& l : lines) {
    read.push_back(reader.read_line(l));
    if (read.back().label > 0) ++names[read.back().name];
  }
  // A label of words the model knows ("Speed:", "Mark:") is a speaker's
  // only where it opens two lines of a conversation.
  const auto speaks = [&](const Reader::Line& l) {
    return l.label > 0 && (!l.known_name || names[l.name] >= 2);
  };
  size_t labelled = 0;
  bool strong = false;
  for (const Reader::Line& l : read) {
    labelled += l.timed || l.quoted || (l.label > 0 && !l.known_name) ? 1 : 0;
    strong = strong || l.strong;
  }
  // One label may open a line of any question ("Recon: ..."); two, or a
  // timestamp or a speaker's number, make a conversation.
  if (labelled < 2 && !strong) {
    if (!items) {
      out.text = std::string(question);
      return out;
    }
    for (const std::string& l : lines) {
      if (!out.text.empty()) out.text += '\n';
      out.text += l;
    }
    return out;
  }
  for (Reader::Line& l : read) {
    l.turn = speaks(l) || l.timed || l.quoted;
    l.body = std::string(trim_blanks(std::string_view(l.rest).substr(speaks(l) ? l.label : 0)));
  }
  return read_conversation(read, reader);
}

}  // namespace ask
