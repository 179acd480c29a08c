// Reading facts pasted in machine or form shape. The question is read line
// by line: a header row with rows of cells under it is a table, lines of
// the same key=value pairs are the rows of a table, and any other line has
// its key=value, "key": value and "key: value" pairs written as the prose
// reader's "name = value unit". Everything else of a line stays as written.
#include "ask/layout.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "ask/words.h"
#include "json/json.h"
#include "model/record.h"
#include "units/units.h"
#include "units/written.h"

namespace ask {

// Shared with the conversation reader, which reads the same pasted lines.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim_blanks(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t to = text.find('\n', from);
    out.emplace_back(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (to == std::string_view::npos) break;
    from = to + 1;
  }
  return out;
}

void read_lower_words(const json::Value* table, const char* name, std::unordered_set<std::string>& into) {
  for (const std::string& w : texts(table != nullptr ? table->find(name) : nullptr)) into.insert(lower_ascii(w));
}

namespace {

bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_key_char(char c) { return is_alpha(c) || is_digit(c) || c == '_' || c == '.'; }

// A plain decimal number as a cell holds it: a sign, digits with at most
// one point, an exponent, a percent sign. A comma is never part of it.
bool is_number(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && i + 1 < s.size()) {
    size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') ++j;
    if (j < s.size() && is_digit(s[j])) {
      i = j;
      while (i < s.size() && is_digit(s[i])) ++i;
    }
  }
  if (i < s.size() && s[i] == '%') ++i;
  return i == s.size();
}

// "1,800", "12,500.5": a number grouped in thousands, as a cell of a table
// parted by something else than commas holds it.
bool is_grouped_number(std::string_view s) {
  size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  size_t lead = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++lead;
  if (lead == 0 || lead > 3 || i >= s.size() || s[i] != ',') return false;
  while (i < s.size() && s[i] == ',') {
    if (i + 4 > s.size() || !is_digit(s[i + 1]) || !is_digit(s[i + 2]) || !is_digit(s[i + 3])) return false;
    i += 4;
  }
  return i == s.size() || is_number(std::string("0") + std::string(s.substr(i)));
}

// "2,5" written with a decimal comma; "1,450" groups thousands.
bool decimal_comma(std::string_view s) {
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos || comma == 0) return false;
  const std::string_view whole = s.substr(0, comma), part = s.substr(comma + 1);
  return is_number(whole) && !part.empty() && part.size() != 3 && std::all_of(part.begin(), part.end(), is_digit);
}

// An identifier written as a value ("HA-03", "rd-5", "P3", "I-5NB-S3"):
// it opens with a letter and holds a digit.
// A code in capitals ("PC", "CBTC", "AM") is one too.
bool is_identifier(std::string_view s) {
  if (s.empty() || !is_alpha(s[0])) return false;
  if (s.size() >= 2 && std::all_of(s.begin(), s.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) || c == '_'; })) {
    return true;
  }
  return std::any_of(s.begin(), s.end(), is_digit) &&
         std::all_of(s.begin(), s.end(), [](char c) { return is_key_char(c) || c == '-' || c == '&' || c == '#' || c == '/'; });
}

bool is_word_value(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return is_alpha(c) || c == '_'; });
}

// A date with or without its time ("2026-03-02", "2026-03-02T07:14:03Z").
size_t timestamp_length(std::string_view s, size_t i) {
  auto digits = [&](size_t at, size_t n) {
    if (at + n > s.size()) return false;
    for (size_t k = at; k < at + n; ++k) {
      if (!is_digit(s[k])) return false;
    }
    return true;
  };
  if (!digits(i, 4) || i + 10 > s.size() || s[i + 4] != '-' || !digits(i + 5, 2) || s[i + 7] != '-' || !digits(i + 8, 2)) {
    return 0;
  }
  if (i > 0 && (is_key_char(s[i - 1]) || s[i - 1] == '-')) return 0;
  size_t j = i + 10;
  if (j < s.size() && s[j] == 'T') {
    ++j;
    while (j < s.size() && (is_digit(s[j]) || s[j] == ':' || s[j] == '.')) ++j;
    if (j < s.size() && s[j] == 'Z') ++j;
  }
  return j;
}

// A timestamp goes; one that is a key's value leaves a word in its place,
// so that the key keeps a value of its own and takes none of the next key.
std::string drop_timestamps(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (const size_t end = timestamp_length(line, i); end > i) {
      if (!out.empty() && (out.back() == '=' || out.back() == ':')) out += "na";
      i = end;
      continue;
    }
    out += line[i++];
  }
  return out;
}

struct Key {
  std::string role;  // the key without the unit written in it
  std::string unit;  // the unit the key writes, or empty
  bool has_unit = false;
  bool context = false;  // a row number, an ID or a timestamp
};

std::optional<std::string> unit_of(std::string_view abbrev, const LayoutWords& words) {
  if (const auto it = words.units.find(std::string(abbrev)); it != words.units.end()) return it->second;
  if (abbrev.size() < 2) return std::nullopt;
  if (const auto it = words.units.find(lower_ascii(abbrev)); it != words.units.end()) return it->second;
  return std::nullopt;
}

// The unit a key's last piece writes: an abbreviation ("kmh", "vpmi") or a
// unit as a value writes it ("k_veh/km", "q_veh/h").
std::optional<std::string> key_unit(std::string_view piece, const LayoutWords& words) {
  if (std::optional<std::string> u = unit_of(piece, words)) return u;
  const size_t slash = piece.find('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  for (size_t from = 0; from <= piece.size();) {
    const size_t to = std::min(piece.find('/', from), piece.size());
    if (!unit_of(piece.substr(from, to - from), words)) return std::nullopt;
    from = to + 1;
  }
  return std::string(piece);
}

// The pieces of a key: parted by '_', '-', spaces, and once where a lower
// case letter meets the capital of a unit ("gradePct").
std::vector<std::string> key_pieces(std::string_view key, const LayoutWords& words) {
  std::vector<std::string> out;
  std::string cur;
  for (const char c : key) {
    if (c == '_' || c == ' ' || c == '-') {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  if (!out.empty()) {
    const std::string last = out.back();
    for (size_t p = last.size(); p-- > 2;) {
      if (std::islower(static_cast<unsigned char>(last[p - 1])) && std::isupper(static_cast<unsigned char>(last[p])) &&
          unit_of(lower_ascii(last.substr(p)), words)) {
        out.back() = last.substr(0, p);
        out.push_back(last.substr(p));
        break;
      }
    }
  }
  return out;
}

bool unit_like(std::string_view t, const LayoutWords& words);

Key read_key(std::string_view written, const LayoutWords& words) {
  Key out;
  std::string_view key = trim_blanks(written);
  while (!key.empty() && (key.back() == ':' || key.back() == '"')) key.remove_suffix(1);
  while (!key.empty() && key.front() == '"') key.remove_prefix(1);
  key = trim_blanks(key);
  // "Speed (mph)", "mass [kg]", "Friction coeff. [-]"
  if (!key.empty() && (key.back() == ')' || key.back() == ']')) {
    const char open = key.back() == ')' ? '(' : '[';
    const size_t at = key.rfind(open);
    const std::string_view inside = at == std::string_view::npos ? "" : trim_blanks(key.substr(at + 1, key.size() - at - 2));
    // A unit is one word ("km/h", "veh/km", "-"); a bracket of words is not
    // one, nor is a word that names no unit ("a (CG-front)").
    const bool named = inside.empty() || inside == "-" || unit_like(inside, words) || units::read_written(inside).ok() ||
                       std::none_of(inside.begin(), inside.end(), [](char c) { return c == '-'; });
    if (at != std::string_view::npos && at > 0 && inside.find(',') == std::string_view::npos &&
        inside.find(' ') == std::string_view::npos && named) {
      out.has_unit = true;
      if (inside != "-" && !inside.empty()) out.unit = unit_of(inside, words).value_or(std::string(inside));
      key = trim_blanks(key.substr(0, at));
    }
  }
  const std::vector<std::string> pieces = key_pieces(key, words);
  // A row number is a whole key ("obs", "#"); an ID or a timestamp may be
  // a piece of one ("veh_id", "run_id").
  // "veh#", "run#": the number of a row.
  out.context = words.index_heads.contains(lower_ascii(key)) || (key.size() > 1 && key.back() == '#');
  // What follows a preposition is the point a quantity is measured from
  // ("distance from TS [m]", TS the tangent-to-spiral), not the key's head.
  for (const std::string& p : pieces) {
    const std::string lower = lower_ascii(p);
    if (is_stop_word(lower)) break;
    out.context = out.context || words.context_heads.contains(lower);
  }
  size_t role_end = pieces.size();
  // "k_s", "m_s", "q_s": a letter with the subscript s is a symbol, not a
  // quantity in seconds (a time "t_s" is both); before a unit too
  // ("k_s_N_per_m" is k_s in N/m).
  const bool subscript = pieces.size() == 2 && pieces[0].size() == 1 &&
                         ((pieces[1] == "s" && pieces[0] != "t") || words.symbols.contains(lower_ascii(key)));
  const size_t symbol_pieces = pieces.size() >= 4 && pieces[0].size() == 1 && pieces[1].size() == 1 &&
                                       std::islower(static_cast<unsigned char>(pieces[1][0])) && pieces[2] != "per"
                                   ? 2
                                   : 1;
  if (!out.has_unit && pieces.size() >= 2 && !subscript) {
    if (const std::optional<std::string> last = key_unit(pieces.back(), words)) {
      out.has_unit = true;
      out.unit = *last;
      role_end = pieces.size() - 1;
      if (role_end >= 2 && lower_ascii(pieces[role_end - 1]) == "per") {
        size_t j = role_end - 1;
        std::vector<std::string> times;
        while (j > symbol_pieces && unit_of(pieces[j - 1], words)) times.insert(times.begin(), *unit_of(pieces[--j], words));
        std::string joined;
        for (const std::string& t : times) joined += (joined.empty() ? "" : "*") + t;
        const auto per = words.per_units.find(pieces.back());
        if (joined.empty()) {
          out.unit = "1/" + out.unit;
        } else if (per != words.per_units.end()) {
          out.unit = joined + "*" + per->second;
        } else {
          out.unit = joined + "/" + out.unit;
        }
        role_end = j;
      }
    }
  }
  // The role as written, or its pieces before the unit's.
  if (role_end == pieces.size()) {
    out.role = std::string(key);
  } else {
    const char sep = key.find('_') != std::string_view::npos ? '_' : ' ';
    for (size_t i = 0; i < role_end; ++i) out.role += (i > 0 ? std::string(1, sep) : "") + pieces[i];
  }
  return out;
}

// A unit written after a number in its own token ("105 km/h", "70 kmph").
bool unit_like(std::string_view t, const LayoutWords& words) {
  if (t.empty() || t.find('=') != std::string_view::npos || t.back() == ':') return false;
  if (t.starts_with("1/")) return true;  // "1800 1/h"
  if (!(is_alpha(t[0]) || t[0] == '%' || static_cast<unsigned char>(t[0]) >= 0x80)) return false;
  if (t.find('/') != std::string_view::npos || t.find('^') != std::string_view::npos) return true;
  if (unit_of(t, words)) return true;
  return std::any_of(words.units.begin(), words.units.end(), [&](const auto& u) { return u.second == t; });
}

struct Pair {
  size_t from = 0, to = 0;  // the span of the line it was read from
  std::string key, value;
  bool value_has_unit = false;
  std::string unit;  // the unit written after the value, apart from it
  bool noted = false;  // the unit is a note's, written elsewhere on or under the line
};

// Where the name before a unit in brackets ends, when the text up to `end`
// closes with one ("speed (km/h)", "decel [m/s2]", "friction (-)"): the
// unit one word that reads as a unit. `end` itself when there is none.
size_t unit_in_brackets_before(std::string_view line, size_t end, const LayoutWords& words) {
  if (end == 0 || (line[end - 1] != ')' && line[end - 1] != ']')) return end;
  const size_t open = line.rfind(line[end - 1] == ')' ? '(' : '[', end - 1);
  if (open == std::string_view::npos || open == 0 || end - open > 18) return end;
  const std::string_view inside = trim_blanks(line.substr(open + 1, end - open - 2));
  if (inside.empty() || inside.find_first_of(" ,") != std::string_view::npos || (inside != "-" && !unit_like(inside, words))) {
    return end;
  }
  size_t k = open;
  while (k > 0 && is_space(line[k - 1])) --k;
  return k == 0 || !is_key_char(line[k - 1]) ? end : k;
}

// More numbers after a value's number ("52, 61, 47"): a list, no pair's value.
bool list_follows(std::string_view line, size_t e) {
  while (e < line.size() && (is_space(line[e]) || line[e] == ',' || line[e] == ';')) ++e;
  return e < line.size() && (is_digit(line[e]) || ((line[e] == '-' || line[e] == '.') && e + 1 < line.size() && is_digit(line[e + 1])));
}

// "k (N/m) = 180 000", "mass: 12 500": the thousands of a key's number
// grouped by spaces, as the prose reader reads them after a name's sign: a
// lead of three digits only before one group, and never before more
// numbers, which make a list, and only where the key writes its unit
// ("count = 450 620" may be two counts). A plural key ("volumes = 45 520")
// may name a list: its numbers stay apart. Where the number ends.
size_t spaced_groups_end(std::string_view line, size_t v, size_t e, std::string_view key, bool unit,
                         const LayoutWords& words) {
  const std::string k = lower_ascii(key);
  const bool plural = k.size() > 3 && k.back() == 's' && !k.ends_with("ss") && !k.ends_with("us") && !k.ends_with("is");
  const size_t lead = e - v;
  if (plural || lead == 0 || lead > 3 || line[v] == '0' || !std::all_of(line.begin() + v, line.begin() + e, is_digit)) return e;
  // Three digits after a blank, and no more digits, nor a fraction, after them.
  const auto group_at = [&](size_t j) {
    if (j + 3 >= line.size() || line[j] != ' ' || !is_digit(line[j + 1]) || !is_digit(line[j + 2]) || !is_digit(line[j + 3])) {
      return false;
    }
    const size_t after = j + 4;
    if (after == line.size()) return true;
    return !is_digit(line[after]) &&
           !((line[after] == '.' || line[after] == ',') && after + 1 < line.size() && is_digit(line[after + 1]));
  };
  size_t j = e;
  size_t groups = 0;
  for (; group_at(j); j += 4) ++groups;
  if (groups == 0 || list_follows(line, j)) return e;
  if (lead == 3 && !unit) {
    // "k = 185 500 N/m": the unit after the groups settles it.
    const size_t u = j + 1;
    size_t ue = u;
    while (ue < line.size() && !is_space(line[ue]) && line[ue] != ',' && line[ue] != ';') ++ue;
    unit = j < line.size() && line[j] == ' ' && unit_like(line.substr(u, ue - u), words);
  }
  if (lead == 3 && (groups > 1 || !unit)) return e;
  return j;
}

// The key=value pairs of a line, each with its span. A key whose last
// piece is a unit ("decel_ms2: 3.1", "t_r_s 1.5") may take its number
// after a colon or a space as well, anywhere in the line.
std::vector<Pair> line_pairs(std::string_view line, const LayoutWords& words) {
  std::vector<Pair> out;
  for (size_t eq = 0; eq < line.size(); ++eq) {
    const bool sign = line[eq] == '=';
    const bool after_key = eq > 0 && (is_key_char(line[eq - 1]) || line[eq - 1] == ')' || line[eq - 1] == ']');
    if (!sign && !((line[eq] == ':' || is_space(line[eq])) && after_key)) continue;
    if (sign && ((eq + 1 < line.size() && (line[eq + 1] == '=' || line[eq + 1] == '>')) ||
                 (eq > 0 && (line[eq - 1] == '<' || line[eq - 1] == '>' || line[eq - 1] == '!' || line[eq - 1] == '=')))) {
      continue;
    }
    size_t k = eq;
    while (k > 0 && is_space(line[k - 1])) --k;
    const size_t key_end = k;
    // "speed (km/h) = 85", "decel [m/s2]: 3.4", "grade (%) 3": the key's
    // unit in brackets after its name.
    const size_t bracket = unit_in_brackets_before(line, key_end, words);
    const bool bracketed = bracket != key_end;
    k = bracket;
    while (k > 0 && is_key_char(line[k - 1])) --k;
    if (k == bracket || !is_alpha(line[k])) continue;
    if (!out.empty() && k < out.back().to) continue;
    size_t v = eq + 1;
    while (v < line.size() && is_space(line[v])) ++v;
    if (!sign) {
      const std::string_view key = line.substr(k, key_end - k);
      size_t n = v;
      while (n < line.size() && !is_space(line[n]) && line[n] != ',' && line[n] != ';' && line[n] != ')' && line[n] != '`') ++n;
      while (n > v && line[n - 1] == '.') --n;
      n = spaced_groups_end(line, v, n, key, true, words);
      std::string number(line.substr(v, n - v));
      std::erase(number, ' ');
      if ((key.find('_') == std::string_view::npos && !bracketed) ||
          (k > 0 && !is_space(line[k - 1]) && line[k - 1] != '(' && line[k - 1] != ',' && line[k - 1] != '`') ||
          !is_number(number) || list_follows(line, n) || !read_key(key, words).has_unit) {
        continue;
      }
    }
    size_t e = v;
    if (e < line.size() && line[e] == '[') {
      const size_t close = line.find(']', e);
      if (close == std::string_view::npos) continue;
      e = close + 1;
    } else {
      // A call's closing bracket ends its last argument ("mm1(lam=220,
      // mu_vph=260)"); a bracket the value opens is its own ("1/(2g)").
      int open = 0;
      while (e < line.size() && !is_space(line[e]) && line[e] != ';' && line[e] != '|' && line[e] != '}' && line[e] != '`' &&
             !(line[e] == ')' && open == 0) && !(line[e] == ',' && (e + 1 >= line.size() || !is_digit(line[e + 1])))) {
        open += line[e] == '(' ? 1 : line[e] == ')' ? -1 : 0;
        ++e;
      }
      // A sentence's stop after a number is no part of it ("eff_green_s: 35.").
      if (e > v + 1 && line[e - 1] == '.' && is_digit(line[e - 2]) && (e == line.size() || is_space(line[e]))) --e;
      // "spiral = dict(R_m=400, ...)", "cfg = Vehicle(m=1450)": a call is no
      // value of the name before it; its arguments are the pairs. And
      // "consist = {'mass_t': 400}": the next key's sign ends what the name
      // before a map holds; a value holds no sign.
      if (is_alpha(line[v]) && line.substr(v, e - v).find_first_of("(=") != std::string_view::npos) continue;
      e = spaced_groups_end(line, v, e, line.substr(k, key_end - k),
                            bracketed || read_key(line.substr(k, key_end - k), words).has_unit, words);
    }
    if (e == v) continue;
    std::string value(line.substr(v, e - v));
    // The blanks of thousands grouped by spaces go; a list keeps those
    // that part its items.
    if (value.front() != '[') std::erase(value, ' ');
    Pair p{k, e, std::string(line.substr(k, key_end - k)), std::move(value), false};
    if (is_number(p.value)) {
      size_t u = e;
      while (u < line.size() && line[u] == ' ') ++u;
      size_t ue = u;
      while (ue < line.size() && !is_space(line[ue]) && line[ue] != ',' && line[ue] != ';' && line[ue] != '|') ++ue;
      // The sentence's stop or bracket after a unit is no part of it ("50 m.").
      while (ue > u && (line[ue - 1] == '.' || line[ue - 1] == ')' || line[ue - 1] == '?' || line[ue - 1] == '!')) --ue;
      if (u == e + 1 && unit_like(line.substr(u, ue - u), words)) {
        p.value_has_unit = true;
        p.unit = std::string(line.substr(u, ue - u));
        p.to = ue;
      }
    } else if (p.value.front() != '[' && !p.value.empty() && (is_digit(p.value[0]) || p.value[0] == '-' || p.value[0] == '+' || p.value[0] == '.')) {
      p.value_has_unit = true;  // "62km/h", "+3.5%", "1/3"
    }
    out.push_back(std::move(p));
  }
  return out;
}

bool numeric_value(const Pair& p) {
  return p.value_has_unit || is_number(p.value) || (!p.value.empty() && p.value.front() == '[');
}

// The statement a pair is written as, or empty when it is context.
std::string statement(const Pair& p, const LayoutWords& words) {
  const Key key = read_key(p.key, words);
  if (key.context || is_identifier(p.value)) return "";
  if (is_word_value(p.value)) {
    const std::string v = lower_ascii(p.value);
    std::string out = key.role;
    std::replace(out.begin(), out.end(), '_', ' ');
    if (v == "true") return out;
    std::string value = p.value;
    std::replace(value.begin(), value.end(), '_', ' ');
    return out + " " + value;
  }
  if (p.value_has_unit || !key.has_unit) return std::string(p.key) + " = " + p.value + (p.unit.empty() ? "" : " " + p.unit);
  return key.role + " = " + p.value + (key.unit.empty() ? "" : " " + key.unit);
}

// A pair whose key writes a unit or names context. (An identifier as a
// value, "origin = N1", may be a place: it is context only in a line of
// pairs.)
bool rewrites(const Pair& p, const LayoutWords& words) {
  const Key key = read_key(p.key, words);
  return key.context || p.noted || (key.has_unit && !p.value_has_unit);
}

// JSON, YAML and Python flow maps as key=value pairs: {"m_kg":1800,"veh":"t-07"},
// {'m_kg': 1800} and {id: drive, V: -0.3} all become "m_kg=1800 veh=t-07".
std::string flatten_maps(std::string_view line) {
  if (line.find('{') == std::string_view::npos) return std::string(line);
  std::string out;
  int depth = 0;
  int brackets = 0;  // a list's commas part its items: "[0, 12, 20]" stays a list
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // "V1 = {-1.2, -0.6, -2.0}": numbers alone in braces are a set of
    // values, written as the list they are.
    if (c == '{' && depth == 0) {
      const size_t close = line.find('}', i);
      const std::string_view inside = close == std::string_view::npos ? "" : line.substr(i + 1, close - i - 1);
      std::string plain(inside);
      for (size_t m = plain.find("\u2212"); m != std::string::npos; m = plain.find("\u2212")) plain.replace(m, 3, "-");
      const bool numbers = plain.find_first_of("0123456789") != std::string::npos &&
                           std::all_of(plain.begin(), plain.end(), [](char x) {
                             return is_digit(x) || std::string_view(" ,;.+-").find(x) != std::string_view::npos;
                           });
      if (numbers) {
        out += '[';
        out += inside;
        out += ']';
        i = close;
        continue;
      }
    }
    if (c == '{') {
      // The name a map is given ("incident = {...}", "veh: {...}") heads
      // its pairs and names none of their values.
      size_t b = out.size();
      while (b > 0 && out[b - 1] == ' ') --b;
      if (b > 0 && (out[b - 1] == '=' || out[b - 1] == ':')) {
        --b;
        while (b > 0 && out[b - 1] == ' ') --b;
        out.resize(b);
        out += '.';
      }
      ++depth;
      out += ' ';
    } else if (c == '}') {
      depth = std::max(0, depth - 1);
      out += ' ';
    } else if (depth > 0 && (c == '"' || c == '\'')) {
      continue;  // a key or a text quoted as JSON or Python writes it
    } else if (depth > 0 && c == ':' && !out.empty() && (is_key_char(out.back()) || out.back() == '"')) {
      out += '=';
      while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
    } else if (c == '[' || c == ']') {
      brackets = std::max(0, brackets + (c == '[' ? 1 : -1));
      out += c;
    } else if (depth > 0 && brackets == 0 && c == ',' &&
               !(i + 1 < line.size() && is_digit(line[i + 1]) && !out.empty() && is_digit(out.back()))) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// A unit written as a config line's comment ("lambda: 12   # veh/min",
// "speed = 100 ; km/h", "v: 90 // km/h") is the unit of the number before
// it; a comment in words stays as written.
std::string comment_unit(std::string_view line, const LayoutWords& words) {
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    const bool marker = c == '#' || c == ';' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/');
    if (!marker || !is_space(line[i - 1])) continue;
    const std::string_view before = trim_blanks(line.substr(0, i));
    const std::string_view unit = trim_blanks(line.substr(i + (c == '/' ? 2 : 1)));
    if (before.empty() || !is_digit(before.back()) || unit.find_first_of(" ,") != std::string_view::npos ||
        !unit_like(unit, words)) {
      return std::string(line);
    }
    return std::string(before) + " " + std::string(unit);
  }
  return std::string(line);
}

// "k_up", "g_in", "v_from" then "k_dn", "g_out", "v_to": a symbol whose
// end names the first or the second of a pair is the model's numbered
// symbol ("k1", "g2"), so that the end places the value, never the order
// or the size of the values.
std::string numbered_ends(std::string_view line, const LayoutWords& words) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    size_t j = i;
    while (j < line.size() && is_alpha(line[j])) ++j;
    const bool start = i == 0 || !is_key_char(line[i - 1]);
    if (start && j > i && j - i <= 3 && j < line.size() && line[j] == '_') {
      size_t e = j + 1;
      while (e < line.size() && is_alpha(line[e])) ++e;
      const std::string end = lower_ascii(line.substr(j + 1, e - j - 1));
      const std::string symbol(line.substr(i, j - i));
      const char n = words.first_ends.contains(end) ? '1' : words.second_ends.contains(end) ? '2' : 0;
      if (n != 0 && (e == line.size() || !is_key_char(line[e])) && words.numbered.contains(lower_ascii(symbol) + "1") &&
          words.numbered.contains(lower_ascii(symbol) + "2")) {
        out += symbol + n;
        i = e;
        continue;
      }
    }
    if (j == i) ++j;
    out.append(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// A sheet's cell references say where a value stands, never what it is:
// a range ("D2:D11", "Fit!C4:C5") and a column named by its letters ("col
// D") go, and the brackets they leave empty with them.
std::string drop_cell_references(std::string_view line) {
  auto letters = [&](size_t i) {
    size_t j = i;
    while (j < line.size() && j - i < 3 && std::isupper(static_cast<unsigned char>(line[j]))) ++j;
    return j - i;
  };
  auto cell = [&](size_t i) {  // the length of "D2" at i, or 0
    const size_t l = letters(i);
    size_t j = i + l;
    while (j < line.size() && is_digit(line[j])) ++j;
    return l > 0 && j > i + l ? j - i : 0;
  };
  auto word_start = [&](size_t i) { return i == 0 || !(is_key_char(line[i - 1]) || line[i - 1] == '!'); };
  std::string out;
  for (size_t i = 0; i < line.size();) {
    size_t at = i;
    if (word_start(i) && is_alpha(line[i])) {
      size_t sheet = i;
      while (sheet < line.size() && is_alpha(line[sheet])) ++sheet;
      if (sheet < line.size() && line[sheet] == '!') at = sheet + 1;
    }
    if (const size_t a = word_start(i) ? cell(at) : 0; a > 0 && at + a < line.size() && line[at + a] == ':') {
      if (const size_t b = cell(at + a + 1); b > 0 && (at + a + 1 + b == line.size() || !is_key_char(line[at + a + 1 + b]))) {
        i = at + a + 1 + b;
        continue;
      }
    }
    for (const std::string_view col : {"col ", "column "}) {
      const size_t l = col.size();
      if (word_start(i) && line.substr(i, l) == col && letters(i + l) > 0 &&
          (i + l + letters(i + l) == line.size() || !is_key_char(line[i + l + letters(i + l)]))) {
        i += l + letters(i + l);
        at = std::string_view::npos;
        break;
      }
    }
    if (at == std::string_view::npos) continue;
    out += line[i++];
  }
  for (size_t open = out.find('('); open != std::string::npos; open = out.find('(', open + 1)) {
    size_t close = open + 1;
    while (close < out.size() && is_space(out[close])) ++close;
    if (close < out.size() && out[close] == ')') out.erase(open, close - open + 1);
  }
  return out;
}

// A line opened by "#" and a blank is a comment or a heading, read as the
// words it holds: its mark numbers nothing ("# 2 pumps, first come first
// served" counts pumps; "#214" stays a reference).
std::string without_line_mark(std::string_view line) {
  const size_t b = line.find_first_not_of(" \t");
  if (b == std::string_view::npos || line[b] != '#') return std::string(line);
  const size_t e = line.find_first_not_of('#', b);
  if (e == std::string_view::npos || !is_space(line[e])) return std::string(line);
  return std::string(line.substr(0, b)) + std::string(line.substr(e + 1));
}

// An INI file's section header ("[vehicle]", "[run.2]") names a group of
// settings, no value.
bool ini_section(std::string_view line) {
  const std::string_view t = trim_blanks(line);
  return t.size() >= 3 && t.front() == '[' && t.back() == ']' && is_alpha(t[1]) &&
         std::all_of(t.begin() + 1, t.end() - 1, is_key_char);
}

// Command-line flags ("--speed_kmh 80 --decel=3.0 --out run.csv") as pairs:
// a flag with a number is the key of that number; a file, a path or a
// switch tells nothing of the question.
std::string flags_as_pairs(std::string_view line) {
  if (line.find("--") == std::string_view::npos) return std::string(line);
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const bool flag = line.compare(i, 2, "--") == 0 && (i == 0 || is_space(line[i - 1])) && i + 2 < line.size() &&
                      is_alpha(line[i + 2]);
    if (!flag) {
      out += line[i++];
      continue;
    }
    size_t k = i + 2;
    while (k < line.size() && (is_key_char(line[k]) || line[k] == '-')) ++k;
    const std::string key(line.substr(i + 2, k - i - 2));
    size_t v = k;
    if (v < line.size() && line[v] == '=') ++v;
    while (v < line.size() && is_space(line[v])) ++v;
    size_t e = v;
    while (e < line.size() && !is_space(line[e])) ++e;
    const std::string_view value = line.substr(v, e - v);
    if (!is_number(value)) {
      // A file or a path goes with its flag; a switch goes alone, and a word
      // after it stays for the prose reader ("--verbose braking distance?").
      const bool file = value.find('/') != std::string_view::npos || value.find('.') != std::string_view::npos;
      i = file && !value.starts_with("--") ? e : k;
      continue;
    }
    std::string k2 = key;
    std::replace(k2.begin(), k2.end(), '-', '_');
    out += k2 + "=" + std::string(value);
    i = e;
  }
  return out;
}

// A line's pairs written out; the text between them stays.
std::string write_pairs(std::string_view line, const std::vector<Pair>& pairs, const LayoutWords& words) {
  // Pairs with nothing but blanks between them are parted even when none
  // needs rewriting: "k_a=22 kN/m k_b=200 kN/m" as written would give the
  // second key to the first value.
  bool run_together = false;
  for (size_t i = 1; i < pairs.size() && !run_together; ++i) {
    const std::string_view between = line.substr(pairs[i - 1].to, pairs[i].from - pairs[i - 1].to);
    run_together = std::all_of(between.begin(), between.end(), is_space);
  }
  if (!run_together && std::none_of(pairs.begin(), pairs.end(), [&](const Pair& p) { return rewrites(p, words); })) {
    return std::string(line);
  }
  // A line made mostly of pairs is written as a list of statements; in a
  // line of prose, a pair the prose reader reads as written stays so.
  size_t covered = 0, text = 0;
  for (const Pair& p : pairs) covered += p.to - p.from;
  for (const char c : line) text += !is_space(c);
  const bool listed = run_together || 2 * covered >= text;
  std::string out;
  size_t at = 0;
  for (const Pair& p : pairs) {
    const std::string_view between = line.substr(at, p.from - at);
    out.append(std::all_of(between.begin(), between.end(), is_space) && !between.empty() ? " " : between);
    if (!listed && !rewrites(p, words)) {
      out.append(line.substr(p.from, p.to - p.from));
      at = p.to;
      continue;
    }
    const std::string s = statement(p, words);
    if (!s.empty()) {
      if (!out.empty() && !std::isspace(static_cast<unsigned char>(out.back())) && out.back() != ',' && out.back() != ';') {
        out += ' ';
      }
      out += s;
      out += ',';
    }
    at = p.to;
    while (at < line.size() && (line[at] == ',' || line[at] == ';')) ++at;
  }
  out.append(line.substr(at));
  std::string_view t = trim_blanks(out);
  while (!t.empty() && t.back() == ',') t.remove_suffix(1);
  return std::string(t);
}

std::vector<std::string> split_cells(std::string_view line, char sep);

// "34, 41, 38, 29 -> mean": numbers parted by commas at the start of a
// text, as a bracketed list with the words after them; nothing when they
// are fewer than two or words stand among them.
std::optional<std::string> number_list(std::string_view text) {
  const std::vector<std::string> items = split_cells(text, ',');
  std::string out, rest;
  size_t n = 0;
  for (; n < items.size(); ++n) {
    if (is_number(items[n]) && items[n].back() != '.') {
      out += (out.empty() ? "" : ", ") + items[n];
      continue;
    }
    const size_t space = items[n].find(' ');
    if (space != std::string::npos && is_number(items[n].substr(0, space)) && items[n][space - 1] != '.') {
      out += (out.empty() ? "" : ", ") + items[n].substr(0, space);
      rest = items[n].substr(space);
      ++n;
    }
    break;
  }
  if (n < 2 || n < items.size()) return std::nullopt;
  return "[" + out + "]" + rest;
}

// A bracketed list with its unit written after the bracket.
std::string with_unit(const std::string& list, const std::string& unit) {
  const size_t close = list.find(']') + 1;
  return unit.empty() ? list : list.substr(0, close) + " " + unit + "," + list.substr(close);
}

// "key: value" at the start of a line (YAML, form fields, "Given:" lists),
// rewritten when its key writes a unit or names context.
std::optional<std::string> colon_field(std::string_view line, const LayoutWords& words) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view key = trim_blanks(line.substr(0, colon));
  std::string_view value = trim_blanks(line.substr(colon + 1));
  if (key.empty() || value.empty() || !is_alpha(key[0]) || key.find('=') != std::string_view::npos) return std::nullopt;
  // A field's name is short: a sentence before a colon is prose, as is a
  // name that holds a number of its own ("Bus at 70 km/h: 12 t").
  if (std::count(key.begin(), key.end(), ' ') > 3) return std::nullopt;
  for (size_t from = 0; from < key.size();) {
    const size_t to = std::min(key.find(' ', from), key.size());
    if (from > 0 && is_number(key.substr(from, to - from))) return std::nullopt;
    from = to + 1;
  }
  if (const size_t hash = value.find(" #"); hash != std::string_view::npos) value = trim_blanks(value.substr(0, hash));
  Key k = read_key(key, words);
  // "Phase 1: 0.30": a numbered item's value, whatever its name.
  if (std::any_of(key.begin(), key.end(), is_digit)) k.context = false;
  const size_t first_space = value.find(' ');
  std::string_view head = value.substr(0, first_space);
  // "Site ID: 3100, Center St": the comma ends the code, not the number.
  if (k.context && head.size() > 1 && (head.back() == ',' || head.back() == ';')) head.remove_suffix(1);
  // A context key's value is context whatever it is ("version: 2.3.1"); of
  // a longer value only its code or number is: the words after it may be
  // the question's own ("Run 4: a car doing 50 mph ...").
  if (k.context && first_space == std::string_view::npos) return "";
  // "Problem: 1700 kg saloon ...": a number with a unit after a heading is
  // the question's first value, not the heading's number.
  if (k.context && is_number(head)) {
    const std::string_view rest = trim_blanks(value.substr(first_space));
    if (unit_like(rest.substr(0, std::min(rest.find_first_of(" ,;."), rest.size())), words)) return std::string(value);
  }
  if (k.context && (is_identifier(head) || is_number(head))) return std::string(trim_blanks(value.substr(first_space)));
  if (k.context) return std::nullopt;
  if (is_identifier(value)) return "";
  // "spd_mph: 34, 41, 38": the key's unit is the list's.
  const bool one_word = std::all_of(key.begin(), key.end(), is_key_char);
  if (std::optional<std::string> list = number_list(value); list && k.has_unit && one_word) {
    return k.role + " = " + with_unit(*list, k.unit);
  }
  if (!k.has_unit || !(is_number(head) || decimal_comma(head) || head.front() == '[')) return std::nullopt;
  const bool unit_after = first_space != std::string_view::npos && unit_like(trim_blanks(value.substr(first_space)), words);
  // "speeds mph: 50 42 31", "spd mph: 60 50, dens ...": the key's unit is
  // that of every number up to the field's end, written once after the
  // last as a list's unit is.
  const auto numbers_end = [&]() -> size_t {
    size_t from = 0;
    while (from < value.size()) {
      const size_t to = std::min(value.find(' ', from), value.size());
      const bool parted = to > from && (value[to - 1] == ',' || value[to - 1] == ';');
      if (to > from && !is_number(value.substr(from, to - from - (parted ? 1 : 0)))) {
        // Words after the numbers ("and densities ...") end them; a unit
        // after them is their own ("18 t, ...").
        return from == 0 || unit_like(value.substr(from, to - from - (parted ? 1 : 0)), words) ? 0 : from - 1;
      }
      if (parted) return to - 1;
      from = to + 1;
    }
    return value.size();
  };
  if (const size_t end = unit_after || k.unit.empty() ? 0 : numbers_end(); end > 0) {
    return k.role + " = " + std::string(value.substr(0, end)) + " " + k.unit + std::string(value.substr(end));
  }
  std::string out = k.role + " = " + std::string(value);
  if (!unit_after && !k.unit.empty() && value.size() == head.size()) out += " " + k.unit;
  return out;
}

std::vector<std::string> split_cells(std::string_view line, char sep) {
  std::vector<std::string> out;
  std::string_view s = trim_blanks(line);
  if (sep == '|') {
    if (!s.empty() && s.front() == '|') s.remove_prefix(1);
    if (!s.empty() && s.back() == '|') s.remove_suffix(1);
  }
  if (sep == ' ') {
    size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && is_space(s[i])) ++i;
      size_t j = i;
      while (j < s.size() && !is_space(s[j])) ++j;
      if (j > i) out.emplace_back(s.substr(i, j - i));
      i = j;
    }
    return out;
  }
  size_t from = 0;
  while (true) {
    const size_t to = s.find(sep, from);
    out.emplace_back(trim_blanks(s.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from)));
    if (to == std::string_view::npos) break;
    from = to + 1;
  }
  return out;
}

// A header row's cells parted by runs of two or more spaces ("Obs  Speed
// (mph)"), or by single spaces when it has no such run.
std::vector<std::string> split_header(std::string_view line, char sep) {
  if (sep != ' ') return split_cells(line, sep);
  const std::string_view s = trim_blanks(line);
  if (s.find("  ") == std::string_view::npos) return split_cells(s, ' ');
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find("  ", i);
    if (j == std::string_view::npos) j = s.size();
    if (j > i) out.emplace_back(trim_blanks(s.substr(i, j - i)));
    i = j;
    while (i < s.size() && s[i] == ' ') ++i;
  }
  return out;
}

// A header cell names a column: it opens with a letter and holds no value
// ("speed 40" is a phrase of prose, not a header).
bool header_cell(std::string_view c) {
  if (c.empty() || !(is_alpha(c[0]) || c[0] == '#' || static_cast<unsigned char>(c[0]) >= 0x80)) return false;
  for (size_t i = 1; i < c.size(); ++i) {
    if (is_digit(c[i]) && is_space(c[i - 1])) return false;
  }
  return std::none_of(c.begin(), c.end(), [](char ch) { return ch == '=' || ch == ':' || ch == ';'; });
}

// A data cell is a number, an identifier, a name or a time; a name may be
// of several words where the cells are parted by something else.
bool data_cell(std::string_view c, char sep) {
  if (c.empty()) return false;
  return std::none_of(c.begin(), c.end(), [&](char ch) { return (sep == ' ' && is_space(ch)) || ch == '=' || ch == ';'; }) &&
         (c.find(':') == std::string_view::npos || std::all_of(c.begin(), c.end(), [](char ch) { return is_digit(ch) || ch == ':'; }));
}

bool rule_row(std::string_view line) {
  const std::string_view s = trim_blanks(line);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c == '|' || c == '-' || c == ':' || c == '+' || is_space(c); });
}

// A table cell's number and the unit written after it ("360 veh/h"), the
// grouping commas of its thousands dropped; nothing when it holds none.
struct CellValue {
  std::string number;
  std::string unit;
};
std::optional<CellValue> cell_value(std::string_view c, char sep, const LayoutWords& words) {
  auto number = [&](std::string_view n) -> std::optional<std::string> {
    if (is_number(n)) return std::string(n);
    if (sep == ',' || !is_grouped_number(n)) return std::nullopt;
    std::string out;
    for (const char ch : n) {
      if (ch != ',') out += ch;
    }
    return out;
  };
  c = trim_blanks(c);
  if (std::optional<std::string> n = number(c)) return CellValue{std::move(*n), ""};
  const size_t space = c.find(' ');
  if (sep == ' ' || space == std::string_view::npos) return std::nullopt;
  const std::string_view unit = trim_blanks(c.substr(space + 1));
  std::optional<std::string> n = number(c.substr(0, space));
  if (!n || !unit_like(unit, words)) return std::nullopt;
  return CellValue{std::move(*n), std::string(unit)};
}

struct Table {
  char sep = ' ';
  std::vector<std::string> header;
  std::vector<std::string> units;  // a row of units under the header, or none
  std::vector<std::vector<std::string>> rows;
  size_t end = 0;  // the first line after it
};

// The table whose header is line i, or nothing.
std::optional<Table> read_table(const std::vector<std::string>& lines, size_t i, const LayoutWords& words) {
  const std::string_view head = lines[i];
  char sep = 0;
  if (head.find('|') != std::string_view::npos) {
    sep = '|';
  } else if (head.find('\t') != std::string_view::npos) {
    sep = '\t';
  } else if (head.find(';') != std::string_view::npos && head.find(',') == std::string_view::npos) {
    sep = ';';
  } else if (head.find(',') != std::string_view::npos) {
    sep = ',';
  } else {
    sep = ' ';
  }
  Table t;
  t.sep = sep;
  t.header = split_header(head, sep);
  if (t.header.size() < 2 || !std::all_of(t.header.begin(), t.header.end(), [](const std::string& c) { return header_cell(c); })) {
    return std::nullopt;
  }
  // Words parted by single spaces are a header only when each is a key.
  const bool aligned = head.find("  ") != std::string_view::npos;
  if (sep == ' ' && !aligned && !std::all_of(t.header.begin(), t.header.end(), [](const std::string& c) {
        return std::all_of(c.begin(), c.end(), is_key_char);
      })) {
    return std::nullopt;
  }
  size_t j = i + 1;
  if (sep == '|' && j < lines.size() && rule_row(lines[j])) ++j;
  // A row of units under the names ("kg | m | N/rad"), one for each column.
  if (j < lines.size() && sep != ' ') {
    const std::vector<std::string> units = split_cells(lines[j], sep);
    const auto unit_cell = [&](const std::string& c) { return c.empty() || c == "-" || unit_like(c, words); };
    if (units.size() == t.header.size() && std::all_of(units.begin(), units.end(), unit_cell) &&
        std::any_of(units.begin(), units.end(), [&](const std::string& c) { return unit_like(c, words); })) {
      t.units = units;
      ++j;
    }
  }
  for (; j < lines.size(); ++j) {
    // Rows parted by tabs are no rows of a header of words parted by spaces.
    if (sep == ' ' && lines[j].find('\t') != std::string::npos) break;
    const char row_sep = sep == '\t' && lines[j].find('\t') == std::string::npos ? ' ' : sep;
    std::vector<std::string> cells = split_cells(lines[j], row_sep);
    const bool valued = std::any_of(cells.begin(), cells.end(), [&](const std::string& c) { return cell_value(c, row_sep, words).has_value(); });
    // A row of names in a table ruled by bars or tabs ("| Checked by |
    // J. Ode | |") is of the setting; elsewhere it ends the table.
    if (!valued && cells.size() == t.header.size() && (sep == '|' || sep == '\t') &&
        lines[j].find(sep) != std::string::npos && !rule_row(lines[j])) {
      continue;
    }
    if (cells.size() != t.header.size() ||
        !std::all_of(cells.begin(), cells.end(), [&](const std::string& c) { return data_cell(c, row_sep); })) {
      break;
    }
    if (!valued) break;
    // A row that sums those above it is none of the data.
    if (words.totals.contains(lower_ascii(cells[0]))) continue;
    // A name where every row above has a number ("ff_TT | 14.0" under runs
    // numbered 1, 2, 3 ...) starts a line of its own.
    if (!t.rows.empty() && !is_number(cells[0]) &&
        std::all_of(t.rows.begin(), t.rows.end(), [](const std::vector<std::string>& r) { return is_number(r[0]); })) {
      break;
    }
    t.rows.push_back(std::move(cells));
  }
  // Space-aligned prose could pass for one row: a space table needs two,
  // or one row of numbers only under a header aligned by runs of spaces
  // whose names write their units.
  const bool numbers_row =
      aligned && t.rows.size() == 1 &&
      std::all_of(t.rows[0].begin(), t.rows[0].end(), [](const std::string& c) { return is_number(c); }) &&
      std::any_of(t.header.begin(), t.header.end(), [&](const std::string& h) { return read_key(h, words).has_unit; });
  if (t.rows.empty() || (sep == ' ' && t.rows.size() < 2 && !numbers_row)) return std::nullopt;
  t.end = j;
  return t;
}

bool counts_rows(const std::vector<std::vector<std::string>>& rows, size_t col) {
  if (rows.size() < 2) return false;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& c = rows[r][col];
    if (c != std::to_string(r) && c != std::to_string(r + 1)) return false;
    if (r > 0 && (rows[0][col] == "0") != (c == std::to_string(r))) return false;
  }
  return true;
}

// A column headed by a word that names rows ("Zone", "TAZ") whose cells are
// whole numbers, each once: the rows' names, as 1, 2, 3 or 101, 102.
bool names_rows(const std::string& head, const std::vector<std::vector<std::string>>& rows, size_t col,
                const LayoutWords& words) {
  if (!words.row_name_heads.contains(lower_ascii(head))) return false;
  std::unordered_set<std::string> seen;
  for (const auto& r : rows) {
    const std::string& c = r[col];
    if (c.empty() || !std::all_of(c.begin(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
    if (!seen.insert(c).second) return false;
  }
  return true;
}

// Two columns of place names that share a place: the ends of links.
bool links_of_a_network(const std::vector<std::vector<std::string>>& rows) {
  std::unordered_set<std::string> from;
  for (const auto& r : rows) {
    if (is_number(r[0]) || is_number(r[1]) || r[0].find(':') != std::string::npos || r[1].find(':') != std::string::npos) {
      return false;
    }
    from.insert(r[0]);
  }
  return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return from.contains(r[1]); });
}

// A table written as statements: one per number column, a list when it
// has several rows.
std::string write_table(const Table& t, const std::vector<std::string>& units, const LayoutWords& words,
                        std::vector<std::string>& doubts) {
  std::vector<std::string> heads;
  for (const std::string& h : t.header) heads.push_back(lower_ascii(h));
  // A parameter table: a name, a value and a unit column.
  const auto col = [&](const std::unordered_set<std::string>& set) {
    for (size_t c = 0; c < heads.size(); ++c) {
      if (set.contains(heads[c])) return c;
    }
    return heads.size();
  };
  const size_t name = col(words.name_heads), value = col(words.value_heads), unit = col(words.unit_heads);
  std::string out;
  if (name < heads.size() && value < heads.size()) {
    for (const auto& row : t.rows) {
      const std::optional<CellValue> v = cell_value(row[value], t.sep, words);
      if (!v) continue;
      // The unit a name writes ("Radius (m)") when no column gives one.
      const Key key = read_key(row[name], words);
      if (key.context) continue;
      std::string u = v->unit;
      if (u.empty() && unit < heads.size() && row[unit] != "-") u = row[unit];
      if (u.empty() && key.has_unit) u = key.unit;
      out += (out.empty() ? "" : ", ") + (key.has_unit ? key.role : row[name]) + " = " + v->number + (u.empty() ? "" : " " + u);
    }
    return out;
  }
  std::vector<size_t> columns;
  std::vector<Key> keys;
  // Each column's cells as numbers, with the one unit its cells write.
  std::vector<std::vector<std::string>> numbers(t.header.size());
  for (size_t c = 0; c < t.header.size(); ++c) {
    std::optional<std::string> written;
    bool one_unit = true;
    for (const auto& r : t.rows) {
      const std::optional<CellValue> v = cell_value(r[c], t.sep, words);
      if (!v) break;
      if (written && *written != v->unit) one_unit = false;
      written = v->unit;
      numbers[c].push_back(v->number);
    }
    if (numbers[c].size() != t.rows.size() || !one_unit) continue;
    Key key = read_key(t.header[c], words);
    if (written && !written->empty()) {
      key.has_unit = true;
      key.unit = *written;
    } else if (!key.has_unit && c < t.units.size() && unit_like(t.units[c], words)) {
      key.has_unit = true;
      key.unit = t.units[c];
    }
    if (key.context || (!key.has_unit && names_rows(t.header[c], t.rows, c, words))) continue;
    if (counts_rows(t.rows, c) && !key.has_unit) {
      doubts.push_back("the column '" + t.header[c] + "' counts its rows 1, 2, 3 ...: say whether it is a row number or a value");
      continue;
    }
    columns.push_back(c);
    keys.push_back(std::move(key));
  }
  // A units line under the table gives each number column's unit in order.
  if (units.size() == columns.size()) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].unit.empty() && units[i] != "-") keys[i].unit = units[i];
    }
  }
  // Two columns of names then numbers: the links of a network ("from,to,
  // len_km"), each written "A-B 4.2 km" as the network reader takes them.
  size_t first = 0;
  const bool names = t.rows.size() >= 2 && columns.size() >= 1 && columns[0] == 2 && links_of_a_network(t.rows);
  if (names) {
    out = keys[0].role + ": ";
    for (size_t r = 0; r < t.rows.size(); ++r) {
      out += (r > 0 ? ", " : "") + t.rows[r][0] + "-" + t.rows[r][1] + " " + t.rows[r][columns[0]] +
             (keys[0].unit.empty() ? "" : " " + keys[0].unit);
    }
    first = 1;
  }
  // The word a one-row table gives an input of choices ("drive | front"),
  // as a line of pairs writes it, so that it is read or asked about and
  // never left to the input's default.
  if (t.rows.size() == 1) {
    for (size_t c = 0; c < t.header.size(); ++c) {
      // "constant (auto gate)": words with a note of their own.
      const std::string& cell = t.rows[0][c];
      const bool words_only = !cell.empty() && is_alpha(cell[0]) && std::all_of(cell.begin(), cell.end(), [](char ch) {
        return is_alpha(ch) || ch == '_' || ch == ' ' || ch == '-' || ch == '(' || ch == ')';
      });
      if (!words_only || !header_cell(t.header[c])) continue;
      const Key key = read_key(t.header[c], words);
      if (key.context || key.has_unit) continue;
      out += (out.empty() ? "" : ", ") + key.role + " " + t.rows[0][c];
    }
  }
  for (size_t i = first; i < columns.size(); ++i) {
    std::string values;
    for (const std::string& n : numbers[columns[i]]) values += (values.empty() ? "" : ", ") + n;
    if (t.rows.size() > 1) values = "[" + values + "]";
    out += (out.empty() ? "" : names ? "; " : ", ") + keys[i].role + " = " + values + (keys[i].unit.empty() ? "" : " " + keys[i].unit);
  }
  return out;
}

// A YAML block sequence of numbers under its key ("speeds_kmh:", "  - 52",
// "  - 61") is the key's list, as its flow sequence ("speeds_kmh: [52, 61]")
// is; items that all write one unit give the list that unit. The items'
// lines are left empty.
void join_block_lists(std::vector<std::string>& lines, const LayoutWords& words) {
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    const std::string_view head = trim_blanks(lines[i]);
    if (head.size() < 2 || head.back() != ':' || !is_alpha(head[0]) ||
        !std::all_of(head.begin(), head.end() - 1, [](char c) { return is_key_char(c) || c == ' ' || c == '-'; })) {
      continue;
    }
    std::vector<std::string> items;
    std::string unit;
    size_t j = i + 1;
    for (; j < lines.size(); ++j) {
      std::string_view item = trim_blanks(lines[j]);
      if (!item.starts_with("- ")) break;
      item = trim_blanks(item.substr(2));
      const size_t space = item.find(' ');
      const std::string_view number = item.substr(0, space);
      const std::string_view after = space == std::string_view::npos ? std::string_view() : trim_blanks(item.substr(space));
      if (!is_number(number) || (!after.empty() && !unit_like(after, words)) ||
          (!items.empty() && after != std::string_view(unit))) {
        break;
      }
      unit = std::string(after);
      items.emplace_back(number);
    }
    if (items.size() < 2) continue;
    std::string joined = std::string(head) + " [";
    for (size_t k = 0; k < items.size(); ++k) joined += (k > 0 ? ", " : "") + items[k];
    joined += "]";
    if (!unit.empty()) joined += " " + unit;
    lines[i] = std::move(joined);
    for (size_t k = i + 1; k < j; ++k) lines[k].clear();
    i = j - 1;
  }
}

// Lines made only of the same numeric key=value pairs ("k=14 v=94", "k=27
// v=83"): the rows of a table whose header is their keys.
size_t record_rows(const std::vector<std::vector<Pair>>& pairs, const std::vector<std::string>& lines, size_t i,
                   const LayoutWords& words) {
  auto keys = [&](size_t l) {
    std::vector<std::string> out;
    size_t covered = 0;
    for (const Pair& p : pairs[l]) {
      covered += p.to - p.from;
      if (!numeric_value(p) && !is_identifier(p.value)) return std::vector<std::string>{};
      if (numeric_value(p) && !read_key(p.key, words).context) out.push_back(p.key);
    }
    size_t text = 0;
    for (const char c : lines[l]) text += !is_space(c) && c != ',' && c != ';';
    if (out.empty() || covered + 2 < text) return std::vector<std::string>{};
    return out;
  };
  const std::vector<std::string> first = keys(i);
  if (first.empty()) return i;
  size_t j = i + 1;
  while (j < lines.size() && keys(j) == first) ++j;
  return j - i >= 2 ? j : i;
}

std::string write_records(const std::vector<std::vector<Pair>>& pairs, size_t from, size_t to, const LayoutWords& words) {
  std::string out;
  for (const Pair& p : pairs[from]) {
    if (!numeric_value(p)) continue;
    const Key key = read_key(p.key, words);
    if (key.context) continue;
    std::string values;
    bool unit_written = false;
    for (size_t l = from; l < to; ++l) {
      for (const Pair& q : pairs[l]) {
        if (q.key == p.key) {
          values += (values.empty() ? "" : ", ") + q.value + (q.unit.empty() ? "" : " " + q.unit);
          unit_written = unit_written || q.value_has_unit;
        }
      }
    }
    out += (out.empty() ? "" : ", ") + (unit_written ? p.key : key.role) + " = [" + values + "]" +
           (!unit_written && !key.unit.empty() ? " " + key.unit : "");
  }
  return out;
}

// A row of cells parted by tabs or bars, led by its name: "Radius<TAB>180
// <TAB>m", "mass | 320 t", "Super<TAB>0.08<TAB>-" give the name its number
// and unit; "dens_vpmi | 22 | 41 | 63" gives it the list of its numbers, in
// the unit they or the name write. A bar read as written would part the
// name from its number and leave the number to the next row's name. A row
// of a sheet saved as text ("line speed,80,km/h", "dwell;35;s") is read
// so only with its three cells: a name, a number and a unit.
std::optional<std::string> cell_row(std::string_view line, const LayoutWords& words) {
  char sep = line.find('\t') != std::string_view::npos ? '\t' : line.find('|') != std::string_view::npos ? '|' : 0;
  const bool saved = sep == 0;
  for (const char c : {';', ','}) {
    if (sep == 0 && std::count(line.begin(), line.end(), c) >= 2) sep = c;
  }
  if (sep == 0) return std::nullopt;
  std::vector<std::string> cells = split_cells(line, sep);
  // Saved so, a row is a name, a number and a unit, or a name and its
  // numbers ("k [veh/km];12;25;40").
  const bool named_numbers = cells.size() >= 3 && std::all_of(cells.begin() + 1, cells.end(), [](const std::string& c) {
                               return is_number(c);
                             });
  const bool with_unit = cells.size() == 3 && is_number(cells[1]) && (cells[2] == "-" || unit_like(cells[2], words));
  if (saved && !named_numbers && !with_unit) return std::nullopt;
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  if (cells.size() < 2 || !header_cell(cells[0])) return std::nullopt;
  const Key k = read_key(cells[0], words);
  std::vector<CellValue> values;
  for (size_t c = 1; c < cells.size(); ++c) {
    std::optional<CellValue> v = cell_value(cells[c], sep, words);
    if (!v) break;
    values.push_back(std::move(*v));
  }
  std::string unit = values.empty() ? "" : values.back().unit;
  if (values.size() + 2 == cells.size()) {
    // The unit cell after the numbers ("mass | 320 | t", "f | 0.3 | -").
    const std::string& last = cells.back();
    if (!unit.empty() || (last != "-" && !unit_like(last, words))) return std::nullopt;
    if (last != "-") unit = last;
  } else if (values.empty() || values.size() + 1 != cells.size()) {
    return std::nullopt;
  }
  if (std::any_of(values.begin(), values.end(), [&](const CellValue& v) { return v.unit != values.front().unit; })) {
    return std::nullopt;
  }
  if (k.context) return "";
  if (unit.empty() && k.has_unit) unit = k.unit;
  std::string numbers;
  for (const CellValue& v : values) numbers += (numbers.empty() ? "" : ", ") + v.number;
  if (values.size() > 1) numbers = "[" + numbers + "]";
  return (k.has_unit ? k.role : cells[0]) + " = " + numbers + (unit.empty() ? "" : " " + unit);
}

// "mass_kg 1450", "Cd 0.31": a key, then its number alone.
std::optional<std::string> spaced_pair(std::string_view line, const LayoutWords& words) {
  if (std::optional<std::string> row = cell_row(line, words)) return row;
  const std::vector<std::string> cells = split_cells(line, ' ');
  // "spd_mph 34, 41, 38": a key that writes its unit, then its list.
  if (cells.size() > 2 && std::all_of(cells[0].begin(), cells[0].end(), is_key_char) && is_alpha(cells[0][0])) {
    const Key k = read_key(cells[0], words);
    const std::optional<std::string> list = number_list(trim_blanks(line).substr(cells[0].size()));
    if (k.has_unit && !k.context && list) return k.role + " = " + with_unit(*list, k.unit);
  }
  if (cells.size() != 2 || !is_number(cells[1]) || !std::all_of(cells[0].begin(), cells[0].end(), is_key_char)) return std::nullopt;
  if (!is_alpha(cells[0][0])) return std::nullopt;
  const Key k = read_key(cells[0], words);
  if (k.context) return "";
  return k.role + " = " + cells[1] + (k.unit.empty() ? "" : " " + k.unit);
}

// A note of units, one for each of the pairs in their order ("kg, m, N/rad",
// "(SI: kg, m, m/s)", "units: kg, m"; a line of its own names them as
// units), given to those of the pairs written without one. Whether it was.
bool units_in_order(std::string_view note, bool named, std::vector<Pair>& pairs, const LayoutWords& words) {
  note = trim_blanks(note);
  if (note.starts_with('(') && note.ends_with(')')) note = trim_blanks(note.substr(1, note.size() - 2));
  if (const size_t colon = note.find(':'); colon != std::string_view::npos) {
    const std::string head = lower_ascii(trim_blanks(note.substr(0, colon)));
    if (!words.unit_heads.contains(head) && head != "si") return false;
    note = note.substr(colon + 1);
  } else if (named) {
    return false;
  }
  const std::vector<std::string> units = split_cells(note, ',');
  if (units.size() != pairs.size() || !std::all_of(pairs.begin(), pairs.end(), numeric_value)) return false;
  if (!std::all_of(units.begin(), units.end(), [&](const std::string& u) { return u == "-" || unit_like(u, words); })) return false;
  for (size_t k = 0; k < units.size(); ++k) {
    Pair& p = pairs[k];
    if (units[k] == "-" || p.value_has_unit || read_key(p.key, words).has_unit) continue;
    p.value_has_unit = true;
    p.noted = true;
    p.unit = units[k];
  }
  return true;
}

// Pairs whose units a note writes once for them: "acc=1.0 dec=1.2 (both
// m/s2)" on their line, or a line of units in their order under them
// ("(SI: kg, m, m/s)", "units: kg, m"). The note is taken out of the text.
void read_unit_notes(std::vector<std::string>& lines, std::vector<std::vector<Pair>>& pairs, const LayoutWords& words) {
  auto unitless = [&](const Pair& p) { return numeric_value(p) && !p.value_has_unit && !read_key(p.key, words).has_unit; };
  auto give = [](Pair& p, std::string_view unit) {
    p.value_has_unit = true;
    p.noted = true;
    p.unit = std::string(unit);
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (pairs[i].empty()) continue;
    // "(both m/s2)", "(all in s)", "(each kN)" after the pairs it is of.
    for (size_t open = lines[i].find('(', pairs[i].front().to); open != std::string::npos; open = lines[i].find('(', open + 1)) {
      const size_t close = lines[i].find(')', open);
      if (close == std::string::npos) break;
      std::string_view inside = trim_blanks(std::string_view(lines[i]).substr(open + 1, close - open - 1));
      const size_t space = inside.find(' ');
      const std::string first = lower_ascii(inside.substr(0, space));
      size_t count = first == "both" ? 2 : one_of(first, {"all", "each"}) ? pairs[i].size() : 0;
      std::string_view unit = space == std::string_view::npos ? "" : trim_blanks(inside.substr(space + 1));
      if (unit.starts_with("in ")) unit = trim_blanks(unit.substr(3));
      if (count == 0 || !unit_like(unit, words)) continue;
      for (size_t k = pairs[i].size(); k-- > 0 && count > 0;) {
        if (pairs[i][k].to > open || !unitless(pairs[i][k])) continue;
        give(pairs[i][k], unit);
        --count;
      }
      std::fill(lines[i].begin() + static_cast<std::ptrdiff_t>(open), lines[i].begin() + static_cast<std::ptrdiff_t>(close) + 1, ' ');
    }
    // A comment after the pairs that lists their units in order ("f(m=1350,
    // L=2.6)  # kg, m", "# SI: kg, m"), or a line of units under them.
    const size_t hash = lines[i].find('#', pairs[i].back().to);
    if (hash != std::string::npos && units_in_order(std::string_view(lines[i]).substr(hash + 1), false, pairs[i], words)) {
      lines[i].resize(hash);
    } else if (i + 1 < lines.size() && pairs[i + 1].empty() && units_in_order(lines[i + 1], true, pairs[i], words)) {
      lines[i + 1].clear();
    }
  }
}

// The cells of a line parted by bars that is no table ("upstream: q 1500
// vph, k 22 veh/km | downstream: q 900 vph, k 110 veh/km") are its
// clauses: a value ends its cell, and the next cell's words name none of it.
std::string bars_as_clauses(const std::string& line, const LayoutWords& words) {
  if (line.find('|') == std::string::npos) return line;
  std::string out;
  for (const std::string& cell : split_cells(line, '|')) {
    if (cell.empty()) continue;
    // A ticket's fields ("Ticket# 24-7003 | Site ID: 3100 | Phase: 6"): a
    // field of the setting says nothing of the question.
    std::string said = cell;
    if (std::optional<std::string> f = colon_field(cell, words); f && read_key(cell.substr(0, cell.find(':')), words).context) said = *f;
    if (said.empty()) continue;
    out += (out.empty() ? "" : "; ") + said;
  }
  return out;
}

// Groups of a line under their headings ("upstream: q 1500 vph, k 22
// veh/km; downstream: q 900 vph, k 110 veh/km"): the heading names the role
// of every value of its group, so each item is written after it, as if the
// heading stood right before it. Only where two groups or more are headed
// so: one heading may be the question's title.
std::string headed_groups(const std::string& line) {
  std::vector<std::string> groups;
  for (size_t from = 0; from <= line.size();) {
    const size_t to = std::min(line.find(';', from), line.size());
    groups.emplace_back(trim_blanks(std::string_view(line).substr(from, to - from)));
    from = to + 1;
  }
  std::vector<std::string> out(groups.size());
  size_t headed = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    out[g] = groups[g];
    const std::string_view group = groups[g];
    const size_t colon = group.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    const std::string_view head = trim_blanks(group.substr(0, colon));
    const bool words = is_alpha(head.front()) && std::count(head.begin(), head.end(), ' ') <= 2 &&
                       std::all_of(head.begin(), head.end(), [](char c) { return is_alpha(c) || c == ' ' || c == '(' || c == ')'; });
    if (!words) continue;
    const std::vector<std::string> items = split_cells(group.substr(colon + 1), ',');
    const bool valued = items.size() >= 2 && std::all_of(items.begin(), items.end(), [](const std::string& item) {
      return !item.empty() && is_alpha(item.front()) && std::any_of(item.begin(), item.end(), is_digit);
    });
    if (!valued) continue;
    ++headed;
    out[g].clear();
    for (const std::string& item : items) out[g] += (out[g].empty() ? "" : ", ") + std::string(head) + " " + item;
  }
  if (headed < 2) return line;
  std::string joined;
  for (const std::string& g : out) joined += (joined.empty() ? "" : "; ") + g;
  return joined;
}

void read_units(const json::Value* table, const char* name, std::unordered_map<std::string, std::string>& into) {
  const json::Value* map = table != nullptr ? table->find(name) : nullptr;
  if (map == nullptr || !map->is_object()) return;
  for (const auto& [abbrev, unit] : map->members()) {
    if (!unit.is_string()) continue;
    into.emplace(abbrev, unit.text());
    // A unit of two letters or more is read in any case ("KMH", "kw");
    // a single letter only as written ("m" is not "M").
    if (abbrev.size() >= 2) into.emplace(lower_ascii(abbrev), unit.text());
  }
}

}  // namespace

LayoutWords build_layout_words(const model::Model& model) {
  LayoutWords out;
  const json::Value* table = model.terms.is_object() ? model.terms.find("layout") : nullptr;
  if (table != nullptr && !table->is_object()) table = nullptr;
  read_units(table, "units", out.units);
  read_units(table, "per_units", out.per_units);
  read_lower_words(table, "index", out.index_heads);
  read_lower_words(table, "row_names", out.row_name_heads);
  read_lower_words(table, "context", out.context_heads);
  read_lower_words(table, "names", out.name_heads);
  read_lower_words(table, "values", out.value_heads);
  read_lower_words(table, "units_column", out.unit_heads);
  read_lower_words(table, "totals", out.totals);
  read_lower_words(table, "first_ends", out.first_ends);
  read_lower_words(table, "second_ends", out.second_ends);
  // Only where the subscript's unit is of another kind than the input's:
  // "k_t" is a stiffness, no k in tonnes; "S_m" may well be S in metres.
  std::unordered_set<std::string> of_their_kind;
  for (const model::Procedure& p : model.procedures) {
    for (const model::InputSpec& in : p.inputs) {
      if (!in.symbol.empty() && (in.symbol.back() == '1' || in.symbol.back() == '2')) out.numbered.insert(lower_ascii(in.symbol));
      const size_t bar = in.symbol.find('_');
      if (bar == std::string::npos || in.symbol.find('_', bar + 1) != std::string::npos) continue;
      const std::optional<std::string> unit = unit_of(in.symbol.substr(bar + 1), out);
      if (!unit) continue;
      const units::UnitResult u = units::parse_unit(*unit);
      const auto kind = model.kinds.find(in.kind);
      const bool same = u.ok() && kind != model.kinds.end() && u.value().dim == kind->second.dim;
      (same ? of_their_kind : out.symbols).insert(lower_ascii(in.symbol));
    }
  }
  for (const std::string& symbol : of_their_kind) out.symbols.erase(symbol);
  return out;
}

// A square matrix pasted one row a line ("120 80 50", "[0 120 80]", "T1:
// 300 200 100"), perhaps under a header that numbers its columns ("1 2 3",
// "to1 to2 to3") and with a label leading each row: its rows written on one
// line, parted by "/", as the prose reader reads a matrix. Only as many rows
// as each row has cells, all labelled or none, so that lines of numbers of
// another kind (a list of observations, a table of columns) stay as they
// are. The rows and the first line after them; nothing when none stands at i.
std::optional<std::pair<std::string, size_t>> matrix_lines(const std::vector<std::string>& lines, size_t i) {
  auto cells_of = [](std::string_view line) -> std::optional<std::vector<std::string>> {
    line = trim_blanks(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') line = trim_blanks(line.substr(1, line.size() - 2));
    if (line.empty()) return std::nullopt;
    for (const char c : line) {
      if (!(is_alpha(c) || is_digit(c) || is_space(c) || c == '.' || c == ':')) return std::nullopt;
    }
    return split_cells(line, ' ');
  };
  // "2", "to2", "Z2": the number of the n-th column (from 1) in a header.
  auto numbers_column = [](const std::string& c, size_t n) {
    const size_t digits = c.find_last_not_of("0123456789") + 1;
    if (digits == c.size() || c.size() - digits > 3) return false;
    for (size_t k = 0; k < digits; ++k) {
      if (!is_alpha(c[k])) return false;
    }
    return std::stoul(c.substr(digits)) == n;
  };
  // "T1:", "fr2", "Z3": a row's label, letters then digits.
  auto row_name = [](std::string c) {
    if (!c.empty() && c.back() == ':') c.pop_back();
    const size_t digits = c.find_last_not_of("0123456789") + 1;
    if (digits == 0 || digits == c.size() || digits > 4) return false;
    return std::all_of(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(digits), is_alpha);
  };
  size_t at = i;
  size_t width = 0;
  bool headed = false;
  if (const auto head = cells_of(lines[i]); head && head->size() >= 2) {
    headed = true;
    for (size_t n = 0; n < head->size() && headed; ++n) headed = numbers_column((*head)[n], n + 1);
    if (headed) {
      width = head->size();
      ++at;
    }
  }
  std::vector<std::vector<std::string>> rows;
  int labelled = -1;
  for (; at < lines.size(); ++at) {
    std::optional<std::vector<std::string>> cells = cells_of(lines[at]);
    if (!cells || cells->size() < 2) break;
    const bool named = row_name(cells->front()) ||
                       (headed && cells->size() == width + 1 && cells->front() == std::to_string(rows.size() + 1));
    if (labelled >= 0 && named != (labelled == 1)) break;
    if (named) cells->erase(cells->begin());
    if (!std::all_of(cells->begin(), cells->end(), [](const std::string& c) { return is_number(c); })) break;
    if (width == 0) width = cells->size();
    if (cells->size() != width) break;
    labelled = named ? 1 : 0;
    rows.push_back(std::move(*cells));
  }
  if (rows.size() < 2 || rows.size() != width) return std::nullopt;
  std::string out;
  for (const std::vector<std::string>& row : rows) {
    if (!out.empty()) out += " / ";
    for (size_t n = 0; n < row.size(); ++n) out += (n > 0 ? " " : "") + row[n];
  }
  return std::make_pair(out, at);
}

Layout read_layout(std::string_view question, const LayoutWords& words) {
  Layout out;
  if (words.units.empty()) {
    out.text = std::string(question);
    return out;
  }
  const std::vector<std::string> original = split_lines(question);
  std::vector<std::string> lines = original;
  for (std::string& l : lines) l = comment_unit(flags_as_pairs(flatten_maps(drop_timestamps(numbered_ends(drop_cell_references(without_line_mark(l)), words)))), words);
  join_block_lists(lines, words);
  std::vector<std::vector<Pair>> pairs;
  for (const std::string& l : lines) pairs.push_back(line_pairs(l, words));
  read_unit_notes(lines, pairs, words);
  std::vector<std::string> written;
  std::vector<bool> as_written;  // a line kept as the question wrote it
  std::vector<size_t> tables;    // the lines a table was written as
  bool changed = false;
  for (size_t i = 0; i < lines.size();) {
    if (const auto m = matrix_lines(lines, i)) {
      written.push_back(m->first);
      as_written.push_back(false);
      i = m->second;
      continue;
    }
    if (const std::optional<Table> t = read_table(lines, i, words)) {
      std::vector<std::string> units;
      size_t end = t->end;
      if (end < lines.size()) {
        const size_t colon = lines[end].find(':');
        if (colon != std::string::npos && words.unit_heads.contains(lower_ascii(trim_blanks(std::string_view(lines[end]).substr(0, colon))))) {
          units = split_cells(std::string_view(lines[end]).substr(colon + 1), ',');
          ++end;
        }
      }
      written.push_back(write_table(*t, units, words, out.doubts));
      as_written.push_back(false);
      tables.push_back(written.size() - 1);
      i = end;
      continue;
    }
    if (const size_t end = record_rows(pairs, lines, i, words); end > i) {
      written.push_back(write_records(pairs, i, end, words));
      as_written.push_back(false);
      tables.push_back(written.size() - 1);
      i = end;
      continue;
    }
    if (trim_blanks(lines[i]).empty()) {
      written.push_back("\n");
    } else if (ini_section(lines[i])) {
      written.push_back("");
    } else if (!pairs[i].empty()) {
      written.push_back(write_pairs(lines[i], pairs[i], words));
    } else if (std::optional<std::string> f = colon_field(lines[i], words)) {
      written.push_back(std::move(*f));
    } else if (std::optional<std::string> s = spaced_pair(lines[i], words)) {
      written.push_back(std::move(*s));
    } else {
      written.push_back(lines[i]);
    }
    as_written.push_back(written.back() == lines[i] || written.back() == "\n");
    written.back() = headed_groups(bars_as_clauses(written.back(), words));
    ++i;
  }
  changed = written.size() != lines.size();
  for (size_t i = 0; i < written.size() && !changed; ++i) changed = written[i] != original[i] && written[i] != "\n";
  if (!changed) {
    out.text = std::string(question);
    return out;
  }
  // A title over a table ("Run 4 - speed at the obstacle") ends before the
  // table's statements: its words name none of their values.
  for (const size_t i : tables) {
    size_t above = i;
    while (above > 0 && written[above - 1].empty()) --above;
    if (above == 0 || !as_written[above - 1] || written[above - 1] == "\n") continue;
    std::string& title = written[above - 1];
    if (std::isalnum(static_cast<unsigned char>(title.back())) != 0 || title.back() == ')') title += '.';
  }
  // A statement written out ends with a comma: the prose reader takes a
  // line break for a space, and the next line's words for this value's.
  for (size_t i = 0; i < written.size(); ++i) {
    const std::string& w = written[i];
    if (w.empty()) continue;
    if (!out.text.empty()) out.text += '\n';
    if (w == "\n") continue;
    out.text += w;
    if (!as_written[i] && w.back() != ',' && w.back() != ';' && w.back() != '.' && w.back() != ':' && w.back() != '?') {
      out.text += ',';
    }
  }
  while (!out.text.empty() && out.text.back() == '\n') out.text.pop_back();
  return out;
}

}  // namespace ask
