// Reading the shapes of data from the tokens alone: links, pairs, rows of a
// table and lists with spaces only. Each shape asks for at least two items
// written alike (three for pairs and lists), so that a value or two in a
// sentence never reads as data; a shape that a token already belongs to is
// not read again.
#include "ask/shapes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "ask/words.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {
namespace {

constexpr size_t kLeastLinks = 2;
constexpr size_t kLeastPairs = 3;
constexpr size_t kLeastRows = 2;
constexpr size_t kLeastSpaced = 3;

bool is_lower_word(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

struct Cursor {
  const Tokens& t;
  std::vector<bool>& taken;
  // The unit after each number, read once: every shape tries the numbers.
  std::vector<std::optional<std::optional<StatedUnit>>> units = std::vector<std::optional<std::optional<StatedUnit>>>(t.size());
  const WordSet* numbering = nullptr;
  const WordSet* link_verbs = nullptr;
  const WordSet* free = nullptr;

  std::optional<DataNumber> number(size_t k) {
    if (!has(k) || t[k].kind != TokenKind::Number || !std::isfinite(t[k].value)) return std::nullopt;
    if (!units[k]) units[k] = read_unit_after(t, k);
    DataNumber n{k, t[k].value, *units[k], k + 1};
    if (n.unit) n.end += n.unit->tokens;
    return n;
  }

  bool has(size_t k) const { return k < t.size(); }
  // A place of a network at k, or after a word that numbers places ("zone
  // 5"): the position of its name.
  std::optional<size_t> place(size_t k) const {
    if (numbering != nullptr && word_in(k, *numbering) && digits(k + 1)) return k + 1;
    if (has(k) && !taken[k] && (is_place_name(t[k]) || digits(k))) return k;
    return std::nullopt;
  }
  // "A to B", "zone 1 to zone 5", "A to the Bridge" at k: the positions of
  // the two names.
  std::optional<std::pair<size_t, size_t>> from_to(size_t k) const {
    // "between Dunmore and Pinehill": a link named by its two ends.
    if (word(k, "between")) {
      const std::optional<size_t> a = place(k + 1);
      const std::optional<size_t> b = a && word(*a + 1, "and") ? place(*a + 2) : std::nullopt;
      if (b && t[*a].text != t[*b].text && !digits(*a) && !digits(*b)) return std::make_pair(*a, *b);
      return std::nullopt;
    }
    const std::optional<size_t> a = place(k);
    if (!a || !word(*a + 1, "to")) return std::nullopt;
    size_t at = *a + 2;
    if (word(at, "the") && has(at + 1) && is_place_name(t[at + 1]) && t[at + 1].text.size() > 2) {
      at += 1;
    } else if (word(at, "the")) {
      // "H to the old mill M", "H to the ring road R": a place's
      // code after the words that say what it is.
      size_t code = at + 1;
      while (code < at + 3 && has(code) && t[code].kind == TokenKind::Word && is_lower_word(t[code].text)) ++code;
      if (code > at + 1 && has(code) && is_place_name(t[code]) && t[code].text.size() <= 2 && std::isupper(static_cast<unsigned char>(t[code].text[0]))) {
        at = code;
      }
    }
    const std::optional<size_t> b = place(at);
    if (!b || t[*a].text == t[*b].text) return std::nullopt;
    return std::make_pair(*a, *b);
  }
  bool word_in(size_t k, const WordSet& words) const {
    return has(k) && t[k].kind == TokenKind::Word && words.contains(t[k].lower);
  }
  bool is(size_t k, std::string_view text) const { return has(k) && t[k].text == text; }
  bool word(size_t k, std::string_view lower) const { return has(k) && t[k].kind == TokenKind::Word && t[k].lower == lower; }
  bool free_number(size_t k) const {
    return has(k) && !taken[k] && t[k].kind == TokenKind::Number && std::isfinite(t[k].value);
  }
  // A whole number written in digits only ("12", not "1.5" or "-3").
  bool digits(size_t k) const {
    if (!free_number(k) || t[k].text.empty()) return false;
    for (const char c : t[k].text) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  void take(size_t from, size_t to) {
    for (size_t k = from; k < to && k < taken.size(); ++k) taken[k] = true;
  }
  // Past an arrow at p ("->", "→", ">"), or 0 where none stands.
  size_t arrow_end(size_t p) const {
    if (is(p, "-") && is(p + 1, ">")) return p + 2;
    if (is(p, ">") || is(p, "\u2192")) return p + 1;
    return 0;
  }
  // Past the separators between two items: ",", ";", "and" and ", and".
  size_t after_separator(size_t k) const {
    if (is(k, ",") || is(k, ";")) ++k;
    if (word(k, "and")) ++k;
    return k;
  }
};

bool is_place_piece(std::string_view piece) {
  if (piece.empty()) return false;
  bool all_digits = true, alnum = true;
  for (const char c : piece) {
    all_digits = all_digits && c >= '0' && c <= '9';
    alnum = alnum && std::isalnum(static_cast<unsigned char>(c)) != 0;
  }
  if (all_digits) return true;
  if (!alnum) return false;
  return piece.size() <= 2 || (piece[0] >= 'A' && piece[0] <= 'Z');
}

// Past a note of a few words in brackets at k ("(old road)", "(freeway)",
// "(Bus & Coach depot)"), or k where none stands.
size_t past_note(const Cursor& c, size_t k) {
  if (!c.is(k, "(")) return k;
  size_t close = k + 1;
  size_t words = 0;
  while (close < k + 7 && c.has(close) && !c.is(close, ")") && !c.is(close, "(") &&
         (c.t[close].kind == TokenKind::Word || (c.t[close].kind == TokenKind::Symbol && c.t[close].text != ","))) {
    words += c.t[close].kind == TokenKind::Word ? 1 : 0;
    ++close;
  }
  return words > 0 && c.is(close, ")") ? close + 1 : k;
}

// Two places of a network at k and the position after them: "A-B",
// "Ashby-Brook", "1-2", "A->B", "A > B", "A to B", "from A to B". A pair
// joined by "to" is `loose`: "from 50 to 80" is no link, so digits joined so
// read as places only where a sign gives the value ("1 to 5 = 650").
struct PlacePair {
  std::string from, to;
  size_t end = 0;
  bool loose = false;
  bool numbered = false;  // named by a word that numbers places ("node 1 to node 2")
};

std::optional<PlacePair> place_pair(const Cursor& c, size_t k) {
  const Tokens& t = c.t;
  if (!c.has(k) || c.taken[k]) return std::nullopt;
  auto place = [&](size_t p) { return c.has(p) && !c.taken[p] && (is_place_name(t[p]) || c.digits(p)); };
  // "->", "→", ">" between two places, spaced or not.
  if (place(k)) {
    if (const size_t b = c.arrow_end(k + 1); b != 0 && place(b)) return PlacePair{t[k].text, t[b].text, b + 1, false};
  }
  if (const std::optional<std::pair<size_t, size_t>> ends = c.from_to(c.word(k, "from") ? k + 1 : k)) {
    const bool numbered = ends->first > 0 && c.numbering != nullptr && c.word_in(ends->first - 1, *c.numbering);
    return PlacePair{t[ends->first].text, t[ends->second].text, ends->second + 1, true, numbered};
  }
  if (t[k].kind == TokenKind::Word) {
    const std::string& w = t[k].text;
    const size_t dash = w.find('-');
    if (dash == std::string::npos || w.find('-', dash + 1) != std::string::npos) return std::nullopt;
    std::string x = w.substr(0, dash), y = w.substr(dash + 1);
    if (!is_place_piece(x) || !is_place_piece(y)) return std::nullopt;
    return PlacePair{std::move(x), std::move(y), k + 1, false};
  }
  if (c.digits(k) && c.is(k + 1, "-") && !t[k + 1].spaced && c.digits(k + 2) && !t[k + 2].spaced) {
    return PlacePair{t[k].text, t[k + 2].text, k + 3, false};
  }
  return std::nullopt;
}

// A speed written with a link: "at 45 mph", "@ 50", "(45 mph)", and
// with a unit of speed "with 100 km/h", "with a speed of 80 km/h", ", 50
// km/h", ", avg 25 mph" or right after the length ("4 km 50 km/h"). Where
// the list's first link wrote its speed so, a number without a unit right
// after the length is the speed too (`bare`: "N-S 6 km 50 kph; S-E 4 km 40").
std::optional<DataNumber> link_speed(Cursor& c, size_t k, bool bare) {
  if ((c.word(k, "at") || c.is(k, "@")) && c.free_number(k + 1)) return c.number(k + 1);
  static const units::Dims speed = units::parse_unit("km/h").value().dim;
  auto of_speed = [&](size_t p) -> std::optional<DataNumber> {
    if (!c.free_number(p)) return std::nullopt;
    std::optional<DataNumber> n = c.number(p);
    if (!n || !n->unit || n->unit->unit.dim != speed) return std::nullopt;
    return n;
  };
  // "G-T1 1.2KM 30KMH": the speed right after the length, in a unit of speed.
  if (std::optional<DataNumber> n = of_speed(k)) return n;
  // "P to Q 3 km, 50 km/h. Q to R 5 km, 70": where the first link wrote its
  // speed after a comma, a later bare number after a comma is its speed as
  // well, unless it begins the next link.
  const bool comma_bare = bare && c.is(k, ",") && c.free_number(k + 1) && !place_pair(c, k + 1);
  if (comma_bare) ++k;
  if (bare && c.free_number(k)) {
    std::optional<DataNumber> n = c.number(k);
    // A place that begins the next link is no unit ("40 s-t 6 km": no seconds).
    if (n && n->unit && place_pair(c, k + 1)) {
      n->unit.reset();
      n->end = k + 1;
    }
    if (n && !n->unit) return n;
    if (comma_bare) return n && n->unit && n->unit->unit.dim == speed ? n : std::nullopt;
  }
  if (c.word(k, "with")) {
    for (size_t p = k + 1; p < k + 6 && c.has(p); ++p) {
      if (c.t[p].kind == TokenKind::Number) return of_speed(p);
      if (c.t[p].kind != TokenKind::Word || c.taken[p]) break;
    }
  }
  if (c.is(k, "(") && c.free_number(k + 1)) {
    std::optional<DataNumber> n = c.number(k + 1);
    if (n && c.is(n->end, ")")) {
      n->end += 1;
      return n;
    }
  }
  // "(about 80 kph)", "but it's a 50 kph gravel road", ", but only 40
  // km/h": a few words, then a number in a unit of speed before the link's
  // clause ends.
  const bool bracket = c.is(k, "(");
  for (size_t p = bracket || c.is(k, ",") ? k + 1 : k; p < k + 6 && c.has(p) && !c.taken[p]; ++p) {
    if (c.t[p].kind == TokenKind::Number) {
      std::optional<DataNumber> n = of_speed(p);
      if (n && bracket) {
        // "(call it 40 km/h in the rush)": a few words after it, too.
        size_t close = n->end;
        while (close < n->end + 3 && c.has(close) && !c.taken[close] && c.t[close].kind == TokenKind::Word) ++close;
        if (!c.is(close, ")")) return std::nullopt;
        n->end = close + 1;
      }
      if (n) return n;
      break;
    }
    if (c.t[p].kind != TokenKind::Word || place_pair(c, p)) break;
  }
  // "6 km along the old coast road at 80": a few words on the road, then its speed
  // after "at" in the same clause; "and" begins another clause.
  for (size_t p = k; p < k + 5 && c.has(p) && !c.taken[p]; ++p) {
    if (p > k && (c.word(p, "at") || c.is(p, "@")) && c.free_number(p + 1)) {
      std::optional<DataNumber> n = c.number(p + 1);
      if (n && (!n->unit || n->unit->unit.dim == speed)) return n;
      break;
    }
    if (c.t[p].kind != TokenKind::Word || c.word(p, "and") || c.word(p, "to") || c.word(p, "from") || place_pair(c, p)) break;
  }
  return std::nullopt;
}

// One link at k ("A-B 3 km", "1-2 of 3.5 mi (45 mph)", "1-4: 800", "from
// node 1 to node 2 takes 6 min", "Elm to Oak, 6 km") or one
// origin-destination pair written value first ("900 trips from A to D").
// Digits joined by "to" are places where a word numbers them, or `after` a
// link so written ("..., 2 to 3 takes 4"). `bare` as link_speed's.
std::optional<std::pair<Link, size_t>> link_at(Cursor& c, size_t k, bool after = false, bool bare = false) {
  if (const std::optional<PlacePair> places = place_pair(c, k)) {
    // "A-C (old road): 67 km": a note in words on the link.
    size_t v = past_note(c, places->end);
    const bool sign = c.is(v, ":") || c.is(v, "=");
    const bool verb = !sign && c.link_verbs != nullptr && c.word_in(v, *c.link_verbs);
    // "Elm to Oak, 6 km": a comma before a value that begins no other link,
    // after places no value goes before ("240 moves G to Q, 80 G to A").
    const auto number_at = [&](size_t p) { return p < k && c.t[p].kind == TokenKind::Number; };
    const bool value_before = k >= 1 && (number_at(k - 1) || (k >= 2 && c.t[k - 1].kind == TokenKind::Word && number_at(k - 2)));
    const bool comma = c.is(v, ",") && c.free_number(v + 1) && !place_pair(c, v + 1) && !value_before;
    if (sign || verb || comma) ++v;
    // "the P-R link 20 km": a noun for the link before a value with its unit.
    if (!sign && !verb && !comma && c.has(v) && c.t[v].kind == TokenKind::Word && !c.taken[v] && !is_stop_word(c.t[v].lower) &&
        c.free_number(v + 1) && c.number(v + 1)->unit) {
      ++v;
    }
    if (!c.free_number(v)) return std::nullopt;
    auto numbered = [](const std::string& place) { return std::isdigit(static_cast<unsigned char>(place[0])) != 0; };
    // "1 to 3 is 450 veh, 2 to 3 is 180 veh": digits joined by "to" with a
    // verb and a counted value, and the next pair written just so, are two
    // links and no range of numbers.
    const auto verb_pair = [&](size_t p) {
      const std::optional<PlacePair> next = place_pair(c, p);
      return next && next->loose && c.link_verbs != nullptr && c.word_in(next->end, *c.link_verbs) && c.free_number(next->end + 1);
    };
    const auto counted = [&] {
      const std::optional<DataNumber> n = c.number(v);
      if (!verb || !n) return false;
      // The noun it counts ("600 veh") may stand between.
      const size_t e = !n->unit && c.has(n->end) && c.t[n->end].kind == TokenKind::Word && !place_pair(c, n->end) ? n->end + 1 : n->end;
      return verb_pair(c.after_separator(e));
    };
    if (places->loose && !sign && !places->numbered && !(after && verb) && (numbered(places->from) || numbered(places->to)) &&
        !counted()) {
      return std::nullopt;
    }
    Link link{places->from, places->to, *c.number(v), std::nullopt};
    // A place that begins the next link on the next line ("A-B 7\nA-C 4")
    // is no unit of this one ("A" for amperes).
    if (link.value.unit && place_pair(c, v + 1)) {
      link.value.unit.reset();
      link.value.end = v + 1;
    }
    size_t end = link.value.end;
    if (std::optional<DataNumber> speed = link_speed(c, end, bare && link.value.unit)) {
      end = speed->end;
      link.speed = std::move(speed);
    }
    return std::make_pair(std::move(link), end);
  }
  if (!c.free_number(k)) return std::nullopt;
  const DataNumber value = *c.number(k);
  size_t f = value.end;
  for (size_t words = 0; words < 2 && c.has(f) && c.t[f].kind == TokenKind::Word && c.t[f].lower != "from"; ++words) ++f;
  const std::optional<std::pair<size_t, size_t>> ends = c.word(f, "from") ? c.from_to(f + 1) : std::nullopt;
  if (!ends) return std::nullopt;
  return std::make_pair(Link{c.t[ends->first].text, c.t[ends->second].text, value, std::nullopt}, ends->second + 1);
}

std::optional<LinkList> link_list(Cursor& c, size_t k) {
  // "300, 90 -> 1200": digits after a number and a comma go on with its
  // list; they name no place.
  if (k >= 2 && c.digits(k) && c.is(k - 1, ",") && c.t[k - 2].kind == TokenKind::Number) return std::nullopt;
  LinkList list;
  list.first = k;
  size_t at = k;
  // The first link's speed right after its length, both with their units.
  const auto speed_after_length = [&] {
    const Link& l = list.links.front();
    const bool after_comma = l.speed && l.speed->at == l.value.end + 1 && c.is(l.value.end, ",");
    return l.value.unit && l.speed && (l.speed->at == l.value.end || after_comma) && l.speed->unit;
  };
  // The first link's value after a verb ("1 to 4 is 600"): the later links
  // may be so written too.
  const auto told = [&] {
    const Link& l = list.links.front();
    return l.value.unit.has_value() || (l.value.at > 0 && c.link_verbs != nullptr && c.word_in(l.value.at - 1, *c.link_verbs));
  };
  while (auto link = link_at(c, at, !list.links.empty() && told(),
                             !list.links.empty() && speed_after_length())) {
    // A ";" or a full stop between links written with a unit and links
    // without one parts two lists ("A-B 4 min, B-C 3 min; A-C 600, B-C 200").
    if (!list.links.empty() && (c.is(list.end, ";") || c.is(list.end, ".")) &&
        list.links.back().value.unit.has_value() != link->first.value.unit.has_value()) {
      break;
    }
    // A pair of places met again begins another list (the trips on a
    // network just given).
    if (std::any_of(list.links.begin(), list.links.end(),
                    [&](const Link& l) { return l.from == link->first.from && l.to == link->first.to; })) {
      break;
    }
    list.links.push_back(std::move(link->first));
    list.end = link->second;
    // Links one to a sentence ("A to B is 4 km at 60 km/h. B to C ...").
    const auto following = [&](size_t e) { return c.is(e, ".") && link_at(c, e + 1) ? e + 1 : c.after_separator(e); };
    at = following(list.end);
    // A note in brackets on the link ("... 80 km/h (freeway),") before another.
    if (const size_t noted = past_note(c, list.end); noted != list.end && link_at(c, following(noted))) {
      list.end = noted;
      at = following(noted);
    }
    // "A-D 1200 / A-C 400": links parted by slashes, as a message writes them.
    if (at == list.end && c.is(at, "/") && link_at(c, at + 1)) ++at;
    // "..., and the P-R link 20 km", "; and the link between X and Y, 2 km":
    // a few words that open the next link.
    // "..., and there's also a lane X-Y of 3 km" with its apostrophe.
    if (at != list.end && !link_at(c, at)) {
      const auto opening = [&](size_t w) { return c.t[w].kind == TokenKind::Word || c.is(w, "'") || c.is(w, "\u2019"); };
      for (size_t w = at; w < at + 6 && c.has(w) && !c.taken[w] && opening(w); ++w) {
        if (place_pair(c, w + 1) && link_at(c, w + 1)) {
          at = w + 1;
          break;
        }
      }
    }
    // The noun a value counts ("A-D 800 trips, B-D 300"), or a few words
    // on the link ("... gravel road,"), are part of the list when another
    // link follows them.
    for (size_t w = at; at == list.end && w < list.end + 4 && c.has(w) && !c.taken[w] && c.t[w].kind == TokenKind::Word; ++w) {
      if ((c.is(w + 1, ",") || c.is(w + 1, ";") || c.is(w + 1, ".") || c.word(w + 1, "and")) && link_at(c, following(w + 1), told())) {
        at = following(w + 1);
      }
    }
  }
  // One demand written value first between places no number could be
  // ("400 trips from zone 1 to zone 3", "250 from A to C") is data too.
  const auto one_demand = [&] {
    if (list.links.size() != 1 || list.end < 2) return false;
    const Link& l = list.links.front();
    auto named = [&](const std::string& place) {
      return (!place.empty() && std::isdigit(static_cast<unsigned char>(place[0])) == 0) ||
             (c.numbering != nullptr && c.word_in(list.end - 2, *c.numbering));
    };
    return list.links.size() == 1 && l.value.at == list.first && !l.value.unit && named(l.from) && named(l.to);
  };
  if (list.links.size() < kLeastLinks && !one_demand()) return std::nullopt;
  // A unit in brackets after the last link is every link's ("A-B 8, A-C 5,
  // C-B 2 (min, one way)").
  if (c.is(list.end, "(") && !list.links.back().value.unit) {
    if (const std::optional<StatedUnit> unit = read_unit_after(c.t, list.end)) {
      size_t close = list.end + 1 + unit->tokens;
      if (c.is(close, ",")) {
        while (c.has(close) && close < list.end + 8 && !c.is(close, ")") && (c.is(close, ",") || c.t[close].kind == TokenKind::Word)) ++close;
      }
      if (c.is(close, ")")) {
        for (Link& l : list.links) {
          if (!l.value.unit) l.value.unit = unit;
        }
        list.end = close + 1;
      }
    }
  }
  c.take(list.first, list.end);
  return list;
}

// The kinds of the units a list's first pair wrote, first number's and
// second's ("15 veh/km, 92 km/h"): the later pairs are in that order.
struct PairKinds {
  units::Dims a, b;
};

// A number of a pair whose unit, if written, is of the kind its place
// in the pair asks.
bool of_kind(const DataNumber& n, const units::Dims& kind) { return !n.unit || n.unit->unit.dim == kind; }

// One pair at k: "(10, 102)" as one token, "(15 veh/km, 88 km/h)",
// "55/20", "95 km/h @ 10 veh/km", "80 at 20", "20 veh/km with 78 km/h".
// Two numbers whose units, of two kinds, say which is which may stand
// side by side, after a comma or with a few words between them ("15
// veh/km the mean speed was 91 km/h"). After a first pair so written
// (`kinds`), a pair writes the same kinds or none: "32 veh/km 80", "40
// veh/km, 72", "25 it was 80".
std::optional<std::pair<std::pair<DataNumber, DataNumber>, size_t>> pair_at(Cursor& c, size_t k,
                                                                            const std::optional<PairKinds>& kinds) {
  constexpr size_t kJoiningWords = 5;
  const Tokens& t = c.t;
  if (!c.has(k) || c.taken[k]) return std::nullopt;
  if (t[k].kind == TokenKind::Group && t[k].text.starts_with("(")) {
    const std::optional<json::Value> list = parse_group(t[k].text);
    if (!list || list->items().size() != 2) return std::nullopt;
    const std::optional<double> a = finite_number(list->items()[0]), b = finite_number(list->items()[1]);
    if (!a || !b) return std::nullopt;
    return std::make_pair(std::make_pair(DataNumber{k, *a, std::nullopt, k + 1}, DataNumber{k, *b, std::nullopt, k + 1}), k + 1);
  }
  if (c.is(k, "(") && c.free_number(k + 1)) {
    const DataNumber a = *c.number(k + 1);
    if (!c.is(a.end, ",") || !c.free_number(a.end + 1)) return std::nullopt;
    const DataNumber b = *c.number(a.end + 1);
    if (!c.is(b.end, ")")) return std::nullopt;
    return std::make_pair(std::make_pair(a, b), b.end + 1);
  }
  if (!c.free_number(k)) return std::nullopt;
  // "55/20", or spaced "55 / 20", but never a slash glued on one side only.
  if (c.is(k + 1, "/") && c.free_number(k + 2) && t[k + 1].spaced == t[k + 2].spaced) {
    const DataNumber b = *c.number(k + 2);
    return std::make_pair(std::make_pair(DataNumber{k, t[k].value, std::nullopt, k + 1}, b), b.end);
  }
  const DataNumber a = *c.number(k);
  if ((c.word(a.end, "at") || c.is(a.end, "@") || c.word(a.end, "with")) && c.free_number(a.end + 1)) {
    const DataNumber b = *c.number(a.end + 1);
    if (kinds && (!of_kind(a, kinds->a) || !of_kind(b, kinds->b))) return std::nullopt;
    return std::make_pair(std::make_pair(a, b), b.end);
  }
  size_t q = a.end;
  const bool comma = c.is(q, ",");
  if (comma) ++q;
  size_t words = 0;
  while (c.has(q) && t[q].kind == TokenKind::Word && !c.taken[q] && t[q].lower != "and" && words <= kJoiningWords) {
    ++q;
    ++words;
  }
  if (!c.free_number(q) || words > kJoiningWords) return std::nullopt;
  const DataNumber b = *c.number(q);
  if (kinds) {
    // A later pair: of the first's kinds, a unit on one number at least
    // where only a comma parts the two.
    if (!of_kind(a, kinds->a) || !of_kind(b, kinds->b) || (comma && words == 0 && !a.unit && !b.unit)) return std::nullopt;
    return std::make_pair(std::make_pair(a, b), b.end);
  }
  // "25 veh/km 62 km/h": two numbers whose units, of two kinds, say which
  // is which.
  if (a.unit && b.unit && !(b.unit->unit.dim == a.unit->unit.dim)) return std::make_pair(std::make_pair(a, b), b.end);
  return std::nullopt;
}

// A number with a unit of one of the pairs' kinds within a few tokens of
// `k`, before it or after it, in the same sentence: a pair of the list
// not read as one, so the list is not read whole.
bool pair_apart(Cursor& c, size_t k, const PairKinds& kinds, bool before) {
  constexpr size_t kNear = 8;
  for (size_t step = 1; step <= kNear; ++step) {
    if (before ? k < step : k + step - 1 >= c.t.size()) return false;
    const size_t q = before ? k - step : k + step - 1;
    if (one_of(c.t[q].text, {".", "?", "!"})) return false;
    if (!c.free_number(q)) continue;
    const std::optional<DataNumber> n = c.number(q);
    if (n && n->unit && (n->unit->unit.dim == kinds.a || n->unit->unit.dim == kinds.b)) return true;
  }
  return false;
}

std::optional<PairList> pair_list(Cursor& c, size_t k) {
  PairList list;
  list.first = k;
  size_t at = k;
  std::optional<PairKinds> kinds;
  while (auto pair = pair_at(c, at, kinds)) {
    const DataNumber& a = pair->first.first;
    const DataNumber& b = pair->first.second;
    if (list.a.empty() && a.unit && b.unit && !(a.unit->unit.dim == b.unit->unit.dim)) {
      kinds = PairKinds{a.unit->unit.dim, b.unit->unit.dim};
    }
    list.a.push_back(a);
    list.b.push_back(b);
    list.end = pair->second;
    at = c.after_separator(list.end);
    // "...; at 40 veh/km, 72 km/h": each pair told by "at".
    if (kinds && c.word(at, "at")) ++at;
  }
  if (list.a.size() < kLeastPairs) return std::nullopt;
  // Pairs told by their units are read whole or not at all: no number of
  // their kinds stands near them, nor does a number go on from the last.
  if (kinds && (pair_apart(c, list.first, *kinds, true) || pair_apart(c, list.end, *kinds, false) ||
                c.free_number(at))) {
    return std::nullopt;
  }
  c.take(list.first, list.end);
  return list;
}

bool is_currency(const QuestionToken& t) { return t.kind == TokenKind::Symbol && is_currency_sign(t.text); }

// The numbers of one row from k: numbers parted by commas or spaces, each
// with its unit, a currency sign before it or a word or two after it ("22
// min IVT, $4.80"); the row ends at ";", at the end of the text or at
// anything else. With `verbs`, the row of an alternative may say what each
// number is in a word or two before it ("takes 18 min and costs £3.00"),
// but no name of a mode, which begins the next row, is such a word.
// The names of modes that begin the row of an alternative: words of
// `names` that are not `attributes`.
struct RowNames {
  const WordSet& names;
  const WordSet& attributes;
  bool begins_row(const std::string& lower) const { return names.contains(lower) && !attributes.contains(lower); }
  // A mode's name at k that a number follows in its clause, a word or two
  // on: "2 min walk; bus 35 min" ends the row at "bus" but keeps "walk",
  // which says what the 2 min are.
  bool begins_row_at(const Cursor& c, size_t k) const {
    if (!c.has(k) || !begins_row(c.t[k].lower)) return false;
    for (size_t q = k + 1; q < k + 4 && c.has(q); ++q) {
      if (c.free_number(q) || is_currency(c.t[q])) return true;
      if (c.is(q, ";") || c.is(q, ",") || c.is(q, ".") || c.is(q, "/")) return false;
    }
    return false;
  }
};

// The number of a row at k, with what is written around it, and k moved
// past it and the separator after it; nothing, with k unchanged, where the
// row ends.
std::optional<DataNumber> row_number(Cursor& c, size_t& k, const RowNames* verbs) {
  size_t at = k;
  // "bike 35 min, free": in the row of an alternative, no money at all.
  auto free_at = [&](size_t p) { return verbs != nullptr && c.free != nullptr && !c.taken[p] && c.word_in(p, *c.free); };
  for (size_t words = 0; verbs != nullptr && words < 2 && c.has(at) && !c.taken[at] && c.t[at].kind == TokenKind::Word &&
                         c.t[at].lower != "and" && !verbs->begins_row(c.t[at].lower) && !free_at(at);
       ++words) {
    ++at;
  }
  if (c.has(at) && free_at(at)) {
    k = at + 1;
    if (c.is(k, ",") || c.word(k, "and")) ++k;
    return DataNumber{at, 0.0, std::nullopt, at + 1, true};
  }
  const bool money = c.has(at) && is_currency(c.t[at]);
  if (money) ++at;
  if (!c.free_number(at)) return std::nullopt;
  std::optional<DataNumber> n = c.number(at);
  n->money = money;
  size_t next = n->end;
  // "500 hh, 200 jobs, 1400 trips": a word after the number, then the
  // next one or the row's end.
  if (!n->unit && c.has(next) && !c.taken[next] && c.t[next].kind == TokenKind::Word && c.t[next].lower != "and" &&
      !(verbs != nullptr && verbs->begins_row_at(c, next)) &&
      (!c.has(next + 1) || c.is(next + 1, ",") || c.is(next + 1, ";") || c.is(next + 1, ".") || c.word(next + 1, "and"))) {
    n->word = c.t[next].lower;
    ++next;
  }
  if (n->unit) {
    // "8 and 15 min from zone 1": the zone a row is from is no word of
    // its numbers.
    auto from_zone = [&](size_t w) { return (c.word(w, "from") || c.word(w, "for")) && c.place(w + 1); };
    // "bike 35 min free": "free" is the row's next cell, no word of the time.
    for (size_t words = 0; words < 2 && c.has(next) && c.t[next].kind == TokenKind::Word && c.t[next].lower != "and" &&
                           !(verbs != nullptr && verbs->begins_row_at(c, next)) && !from_zone(next) && !free_at(next);
         ++words) {
      ++next;
    }
  }
  k = next;
  // "25 min & $6": the ampersand parts the cells of a row as "and" does.
  if (c.is(next, ",") || c.word(next, "and") || (verbs != nullptr && c.is(next, "&"))) {
    k = next + 1;
    if (c.word(k, "and")) ++k;
  }
  return n;
}

std::vector<DataNumber> row_numbers(Cursor& c, size_t& k, const RowNames* verbs = nullptr) {
  std::vector<DataNumber> out;
  while (std::optional<DataNumber> n = row_number(c, k, verbs)) out.push_back(std::move(*n));
  return out;
}

// How many numbers the row read from each position holds and where it
// ends, for rows that no words introduce. A row read from a later number of
// the same list ends where the list does, so each position is stepped over
// once: looking for a table at every number of a long list costs one
// reading of the list, not one per number.
class RowExtents {
 public:
  explicit RowExtents(size_t tokens) : count_(tokens + 1), end_(tokens + 1), known_(tokens + 1, false) {}

  // The count and the end of the row from k.
  std::pair<size_t, size_t> at(Cursor& c, size_t k) {
    std::vector<std::pair<size_t, size_t>> path;  // (position, the next item's)
    size_t p = k;
    while (!known_[p]) {
      size_t next = p;
      if (!row_number(c, next, nullptr)) {
        count_[p] = 0;
        end_[p] = p;
        known_[p] = true;
        break;
      }
      path.emplace_back(p, next);
      p = next;
    }
    for (auto step = path.rbegin(); step != path.rend(); ++step) {
      count_[step->first] = count_[step->second] + 1;
      end_[step->first] = end_[step->second];
      known_[step->first] = true;
    }
    return {count_[k], end_[k]};
  }

 private:
  std::vector<size_t> count_, end_;
  std::vector<bool> known_;
};

// "the first", "the third": a zone named by its place in the order the
// question wrote them, as its number, and the position after it.
std::optional<std::pair<std::string, size_t>> ordinal_zone(const Cursor& c, size_t k) {
  static const std::array<std::string_view, 9> kOrdinals{"first", "second", "third", "fourth", "fifth",
                                                        "sixth", "seventh", "eighth", "ninth"};
  if (!c.word(k, "the") || !c.has(k + 1) || c.taken[k + 1]) return std::nullopt;
  for (size_t i = 0; i < kOrdinals.size(); ++i) {
    if (c.word(k + 1, kOrdinals[i])) return std::make_pair(std::to_string(i + 1), k + 2);
  }
  return std::nullopt;
}

// "first", "second": a bare ordinal at k as its number.
std::optional<std::string> bare_ordinal(const Cursor& c, size_t k) {
  static const std::array<std::string_view, 9> kOrdinals{"first", "second", "third", "fourth", "fifth",
                                                        "sixth", "seventh", "eighth", "ninth"};
  for (size_t i = 0; i < kOrdinals.size(); ++i) {
    if (c.has(k) && !c.taken[k] && c.word(k, kOrdinals[i])) return std::to_string(i + 1);
  }
  return std::nullopt;
}

// The label of a row at k, with an optional ":": a place ("A", "B2"), a
// numbered row of words that number rows ("zone 1", "row 2") or a word of
// `names` ("car", "bus"). Its text, whether it is numbered, and the position
// after it.
struct RowLabel {
  std::string text;
  char kind;  // 'p' a place, 'n' numbered, 'w' a named word
  size_t next;
  bool from = false;  // the row of an origin, "from zone 1:", "from 2:"
  bool loose = false;  // numbered with no colon ("zone 2 = 12, 4", "from zone 2 12, 4")
};
std::optional<RowLabel> row_label(const Cursor& c, size_t k, const WordSet& numbering, const WordSet& names) {
  if (!c.has(k) || c.taken[k] || c.t[k].kind != TokenKind::Word) return std::nullopt;
  // "the car 35 min and £6, the train ...": an article before a mode's name.
  // "the express bus 35 min": a word that says which, between them.
  if (c.t[k].lower == "the" && c.has(k + 1) && !c.taken[k + 1] && names_alternative(names, c.t[k + 1].lower)) {
    ++k;
  } else if (c.t[k].lower == "the" && c.has(k + 2) && !c.taken[k + 1] && !c.taken[k + 2] &&
             c.t[k + 1].kind == TokenKind::Word && c.t[k + 2].kind == TokenKind::Word &&
             !names_alternative(names, c.t[k + 1].lower) && names_alternative(names, c.t[k + 2].lower)) {
    k += 2;
  }
  // "from zone 1: 5, 12, 18", "from zone 1 are 5, ...", "from zone 2 12,
  // ...": the row of the zone a trip is from. The colon or the verb, or the
  // word that numbers the zone before a number, tells it from a pair of
  // places ("from 1 to 2").
  if (c.t[k].lower == "from") {
    // "from the second, 17, 6 and 21": the zone by its place in the order.
    if (const std::optional<std::pair<std::string, size_t>> nth = ordinal_zone(c, k + 1)) {
      if (!c.is(nth->second, ",") && !c.is(nth->second, ":")) return std::nullopt;
      return RowLabel{nth->first, 'n', nth->second + 1, true, true};
    }
    const std::optional<size_t> z = c.place(k + 1);
    if (!z) return std::nullopt;
    size_t next = *z + 1;
    const bool colon = c.is(next, ":");
    // "from zone 2, 13, 4 and 10", "from 2 -> 13, 4, 10": a comma after a zone
    // a word numbers, or an arrow, parts the zone from its row too; "from
    // 2, 3" alone is no row.
    const bool comma = *z != k + 1 && c.is(next, ",") && c.free_number(next + 1);
    if (colon || comma || (c.link_verbs != nullptr && c.word_in(next, *c.link_verbs))) {
      ++next;
    } else if (const size_t arrow = c.arrow_end(next); arrow != 0 && c.free_number(arrow)) {
      next = arrow;
    } else if (*z == k + 1 || !c.free_number(next)) {
      return std::nullopt;
    }
    return RowLabel{*z == k + 1 ? c.t[*z].text : c.t[k + 1].text + " " + c.t[*z].text, 'n', next, true, !colon};
  }
  // "first row 140, 70, 30; second row ...": a row by its place in the order.
  if (const std::optional<std::string> nth = bare_ordinal(c, k); nth && c.word(k + 1, "row")) {
    const size_t next = c.is(k + 2, ":") ? k + 3 : k + 2;
    if (!c.free_number(next)) return std::nullopt;
    return RowLabel{*nth, 'n', next, false, true};
  }
  RowLabel label{c.t[k].text, 'p', k + 1};
  // "zone1", "ZONE12": the number glued to the word that numbers rows.
  const size_t digits_at = c.t[k].lower.find_last_not_of("0123456789") + 1;
  if (digits_at > 0 && digits_at < c.t[k].lower.size() && numbering.contains(c.t[k].lower.substr(0, digits_at))) {
    label.text = c.t[k].text.substr(0, digits_at) + " " + c.t[k].text.substr(digits_at);
    label.kind = 'n';
  } else if (numbering.contains(c.t[k].lower) &&
      (c.digits(k + 1) || (c.has(k + 1) && !c.taken[k + 1] && c.t[k + 1].text.size() <= 2 && is_place_name(c.t[k + 1])))) {
    label.text += " " + c.t[k + 1].text;
    label.kind = 'n';
    ++label.next;
  } else if (names_alternative(names, c.t[k].lower)) {
    label.kind = 'w';
  } else if (c.is(k + 2, ":") && c.has(k + 1) && !c.taken[k + 1] && c.t[k + 1].kind == TokenKind::Word &&
             names_alternative(names, c.t[k + 1].lower) && !is_stop_word(c.t[k].lower)) {
    // "Express bus:", "Light rail:": a word that says which before a mode's
    // name, the colon after it; the row is the mode's, as the other lists
    // name it.
    label.text = c.t[k + 1].text;
    label.kind = 'w';
    label.next = k + 2;
  } else if (!(c.t[k].text.size() <= 2 && is_place_name(c.t[k]))) {
    return std::nullopt;
  }
  // "zone 2 = 12, 4, 9", "zone 2 -> 12, 4, 9": a sign after a numbered row.
  label.loose = label.kind == 'n' && !c.is(label.next, ":");
  if (c.is(label.next, ":") || (label.kind != 'p' && c.is(label.next, "=")) ||
      (label.kind == 'n' && c.is(label.next, "\u2192"))) {
    ++label.next;
  } else if (label.kind == 'n' && c.is(label.next, "-") && c.is(label.next + 1, ">")) {
    label.next += 2;
  }
  return label;
}

// What a cell of a row is by how it is written: money, a unit's
// dimensions, or nothing said.
std::string cell_kind(const DataNumber& n) {
  if (n.money) return "$";
  if (!n.unit) return "";
  std::string out = "u";
  for (const units::Exponent& e : n.unit->unit.dim) out += std::to_string(e.num()) + "/" + std::to_string(e.den()) + ",";
  return out;
}

// Rows whose cells are written in another order than the first row's
// ("bus £1.20 and 30 min" after "car 18 min and £3.00") are put in its
// order when every cell says what it is and no two cells of a row say the
// same; false when a row's cells say other things than the first row's.
bool cells_in_first_order(TableRows& table) {
  std::vector<std::string> first;
  for (const DataNumber& n : table.rows[0]) first.push_back(cell_kind(n));
  std::vector<std::string> sorted_first = first;
  std::sort(sorted_first.begin(), sorted_first.end());
  const bool distinct = std::adjacent_find(sorted_first.begin(), sorted_first.end()) == sorted_first.end() &&
                        std::find(first.begin(), first.end(), "") == first.end();
  for (std::vector<DataNumber>& row : table.rows) {
    std::vector<std::string> kinds;
    for (const DataNumber& n : row) kinds.push_back(cell_kind(n));
    bool same = true;
    for (size_t i = 0; i < row.size(); ++i) same = same && (kinds[i].empty() || first[i].empty() || kinds[i] == first[i]);
    if (same) continue;
    std::vector<std::string> sorted_kinds = kinds;
    std::sort(sorted_kinds.begin(), sorted_kinds.end());
    if (!distinct || sorted_kinds != sorted_first) return false;
    std::vector<DataNumber> ordered;
    for (const std::string& k : first) ordered.push_back(row[static_cast<size_t>(std::find(kinds.begin(), kinds.end(), k) - kinds.begin())]);
    row = std::move(ordered);
  }
  return true;
}

std::optional<TableRows> table_at(Cursor& c, size_t k, const WordSet& numbering, const WordSet& names,
                                  const WordSet& attributes) {
  TableRows table;
  table.first = k;
  size_t at = k;
  const bool labelled = !c.free_number(k) && !c.is(k, "$");
  // Under a header in brackets ("(staff, vans, trips): north 40, 12, 95;
  // south ..."), any one word before a row's numbers names the row.
  const bool headed = k >= 2 && c.is(k - 1, ":") && (c.is(k - 2, ")") || c.t[k - 2].kind == TokenKind::Group);
  auto named_row = [&](size_t p) -> std::optional<RowLabel> {
    if (!headed || !c.has(p) || c.taken[p] || c.t[p].kind != TokenKind::Word || is_stop_word(c.t[p].lower) ||
        !c.free_number(p + 1)) {
      return std::nullopt;
    }
    return RowLabel{c.t[p].text, 'x', p + 1};
  };
  char kind = 0;
  bool joined = false;  // rows one after another with nothing between them
  while (true) {
    size_t from = at;
    std::string label;
    if (labelled) {
      std::optional<RowLabel> l = row_label(c, at, numbering, names);
      if (!l || (kind == 'x' && l->kind != 'x')) l = named_row(at);
      // Every row is labelled alike.
      if (!l || (kind != 0 && l->kind != kind)) break;
      kind = l->kind;
      label = l->text;
      from = l->next;
      joined = joined || l->loose;
    }
    size_t end = from;
    // The row of a mode may say what its numbers are ("car takes 18 min");
    // an attribute's may not ("cost coefficients -0.03 and -0.2").
    const bool said = kind == 'w' && !attributes.contains(py::to_lower(label));
    const RowNames modes{names, attributes};
    std::vector<DataNumber> row = row_numbers(c, end, said ? &modes : nullptr);
    if (row.size() < 2 || (!table.rows.empty() && row.size() != table.rows[0].size())) break;
    // "car: 25 min, $4.50 (parking included) bus: ...": a remark in words
    // after the row of a mode is part of it.
    if (kind == 'w' && c.is(end, "(")) {
      size_t close = end + 1;
      while (close < end + 8 && c.has(close) && !c.taken[close] && c.t[close].kind == TokenKind::Word) ++close;
      if (close > end + 1 && c.is(close, ")")) end = close + 1;
    }
    // "tram 30 min, $3 fare/parking; ferry ...": a few words without numbers
    // after the row of a mode, up to the stop that ends it, say what the
    // last cell is; the next row must begin right after the stop.
    if (kind == 'w' && c.has(end) && !c.taken[end] && c.t[end].kind == TokenKind::Word) {
      size_t stop = end;
      const RowNames modes_here{names, attributes};
      while (stop < end + 5 && c.has(stop) && !c.taken[stop] &&
             (c.t[stop].kind == TokenKind::Word || c.is(stop, "/") || c.is(stop, "&") || c.is(stop, "+")) &&
             !modes_here.begins_row(c.t[stop].lower)) {
        ++stop;
      }
      if (stop > end && (c.is(stop, ";") || c.is(stop, ".")) && row_label(c, stop + 1, numbering, names)) end = stop;
    }
    table.labels.push_back(std::move(label));
    table.rows.push_back(std::move(row));
    table.end = end;
    // Rows labelled by name may be parted by commas too ("car 20 min $6,
    // bus 35 min $2.50"), or be sentences of their own ("Car: 20 min, $5.
    // Bus: 35 min, $2.").
    // Numbered rows may be sentences too ("Zone 1: 40, 12, 300. Zone 2:
    // ..."), the next begun by a label numbered alike.
    const std::optional<RowLabel> after_stop = c.is(end, ".") ? row_label(c, end + 1, numbering, names) : std::nullopt;
    const bool sentence = after_stop && (kind == 'w' || (kind == 'n' && after_stop->kind == 'n' && !after_stop->loose));
    // Rows numbered alike may follow one another with nothing between
    // them (one a line: "zone 1: 150, 410 zone 2: 320, 830"); "zone 2" or
    // "from 2:" right after a row begins the next one.
    const std::optional<RowLabel> next_label = kind == 'n' ? row_label(c, end, numbering, names) : std::nullopt;
    const bool numbered_next = next_label && next_label->kind == 'n' && next_label->next > end + 1;
    if (!c.is(end, ";") && !sentence && !numbered_next && !(kind == 'w' && row_label(c, end, numbering, names))) break;
    joined = joined || (numbered_next && !c.is(end, ";"));
    at = c.is(end, ";") || sentence ? end + 1 : end;
    if (c.word(at, "and")) ++at;
  }
  if (table.rows.size() < kLeastRows || !cells_in_first_order(table)) return std::nullopt;
  // Rows with nothing between them, or numbered without a colon, begin at
  // the first row ("zone 1", "from A:"): a table seen from its second row
  // on was read only in part.
  if (joined) {
    const std::string& first = table.labels[0];
    const std::string last = first.substr(first.find_last_of(' ') + 1);
    if (!one_of(last, {"1", "A", "a"})) return std::nullopt;
  }
  c.take(table.first, table.end);
  return table;
}

// The marks that part the cells of a row or the rows of a table written
// with marks alone.
bool is_part_mark(const Cursor& c, size_t k) { return c.is(k, ",") || c.is(k, ";") || c.is(k, "/"); }

// The mark that parts two rows at k and how many tokens it takes: one of
// the cells' marks, or an ellipsis ("DRIVE 22/9 ... BUS 38/2.5"); nothing
// when none stands there.
std::optional<std::pair<std::string, size_t>> row_mark_at(const Cursor& c, size_t k) {
  if (is_part_mark(c, k)) return std::make_pair(c.t[k].text, size_t{1});
  if (c.is(k, "\u2026")) return std::make_pair(std::string("..."), size_t{1});
  if (c.is(k, ".") && c.is(k + 1, ".") && c.is(k + 2, ".")) return std::make_pair(std::string("..."), size_t{3});
  return std::nullopt;
}

// A row in brackets as one token: "(500, 120, 1900)", "[120, 60, 30]".
bool group_row(const Cursor& c, size_t k) { return c.has(k) && !c.taken[k] && c.t[k].kind == TokenKind::Group; }

// The cells of one row of a table written with marks from k: "500 / 120 /
// 1900", "4.2, 1.1, 9800" or "200 150", one mark (or a space) between
// every two cells (`cell`, set by the first row); in brackets, "(12.5, 4.1;
// 5400)" or "(500, 120, 1900)" as one token, the brackets end the row and
// any mark parts its cells. A last cell after an arrow ("4.2, 1.1 -> 9800",
// "(4.2, 1.1 -> 9800)", "(4.2, 1.1) -> 9800") is what the others give, and
// sets `result`. Gives the cells and the position after the row; nothing
// when none is read.
std::optional<std::pair<std::vector<DataNumber>, size_t>> parted_row(Cursor& c, size_t k, bool bracketed,
                                                                     std::string& cell, bool& result,
                                                                     bool result_bare = false) {
  std::vector<DataNumber> row;
  result = false;
  // The cell after an arrow at p, taken into the row: the position past it;
  // with `result_bare`, the cell right after the brackets.
  auto resulting = [&](size_t p, bool closed = false) -> size_t {
    size_t a = c.arrow_end(p);
    if (a == 0 && closed && result_bare) a = p;
    if (a == 0 || !c.free_number(a) || row.size() < 2) return 0;
    const DataNumber n = *c.number(a);
    row.push_back(n);
    result = true;
    return n.end;
  };
  if (bracketed && group_row(c, k)) {
    const std::optional<json::Value> items = parse_group(c.t[k].text);
    if (!items) return std::nullopt;
    for (const json::Value& v : items->items()) {
      const std::optional<double> x = finite_number(v);
      if (!x) return std::nullopt;
      row.push_back(DataNumber{k, *x, std::nullopt, k + 1});
    }
    if (const size_t past = resulting(k + 1, true)) return std::make_pair(std::move(row), past);
    return std::make_pair(std::move(row), k + 1);
  }
  size_t p = k;
  if (bracketed) {
    if (!c.is(p, "(")) return std::nullopt;
    ++p;
  }
  while (c.free_number(p)) {
    const DataNumber n = *c.number(p);
    row.push_back(n);
    p = n.end;
    if (const size_t past = resulting(p)) {
      p = past;
      break;
    }
    // "200 150": cells with spaces only between them, no unit on any.
    const bool spaced = !bracketed && !n.unit && c.free_number(p) && c.t[p].spaced;
    if (!spaced && (!is_part_mark(c, p) || !c.free_number(p + 1))) break;
    if (!bracketed) {
      const std::string mark = spaced ? " " : c.t[p].text;
      if (cell.empty() && row.size() == 1) cell = mark;
      if (mark != cell) break;
    }
    if (!spaced) ++p;
  }
  if (bracketed) {
    if (!c.is(p, ")")) return std::nullopt;
    ++p;
    if (!result) {
      if (const size_t past = resulting(p, true)) p = past;
    }
  }
  if (row.empty()) return std::nullopt;
  return std::make_pair(std::move(row), p);
}

// Rows written with marks alone, the cells parted by one mark and the rows
// by another: "A 500 / 120 / 1900; B 320 / 400 / 1500", "500/120/1900,
// 320/400/1500, 710/90/2300", "zone1 4.2, 1.1, 9800 / zone2 6.5, 2.4,
// 15600", or each row in brackets, "(12.5, 4.1; 5400), (8.2, 2.0; 3300)".
// Every row as long as the first, two cells or more, all labelled alike or
// none; rows that no label or bracket marks are three at least, and begin
// no later than the list they are in.
// Whether the words right before k name the cells of a row in brackets and,
// after an arrow, what they give ("(households, jobs) -> daily trips:"):
// then the number after each row's brackets is that, arrow or none.
bool result_named_before(const Cursor& c, size_t k) {
  const Tokens& t = c.t;
  if (k == 0 || t[k - 1].text != ":") return false;
  size_t p = k - 1, words = 0;
  while (p > 0 && words < 6 && (t[p - 1].kind == TokenKind::Word || t[p - 1].text == "/")) {
    words += t[p - 1].kind == TokenKind::Word;
    --p;
  }
  if (words == 0 || p < 2) return false;
  size_t before = 0;  // the arrow's first token
  if (t[p - 1].text == ">" && t[p - 2].text == "-") {
    before = p - 2;
  } else if (t[p - 1].text == ">" || t[p - 1].text == "\u2192") {
    before = p - 1;
  } else {
    return false;
  }
  return before > 0 && (one_of(t[before - 1].text, {")", "]"}) || t[before - 1].kind == TokenKind::Group);
}

std::optional<TableRows> parted_table(Cursor& c, size_t k, const WordSet& numbering, const WordSet& names) {
  if (!c.has(k) || c.taken[k]) return std::nullopt;
  const bool labelled = c.t[k].kind == TokenKind::Word;
  const bool bracketed_first = c.is(k, "(") || group_row(c, k);
  if (!labelled && !bracketed_first && !c.free_number(k)) return std::nullopt;
  if (!labelled && k > 0 && (c.t[k - 1].kind == TokenKind::Number || (is_part_mark(c, k - 1) && k > 1 && c.t[k - 2].kind == TokenKind::Number))) {
    return std::nullopt;
  }
  TableRows table;
  table.first = k;
  std::string cell, row_mark;
  char kind = 0;
  bool bracketed = false;
  const bool named_result = result_named_before(c, k);
  size_t at = k;
  while (true) {
    size_t from = at;
    std::string label;
    if (labelled) {
      const std::optional<RowLabel> l = row_label(c, at, numbering, names);
      // A place labels a row by a letter or two ("A", "Z1"): in a message in
      // capitals every word begins with one.
      if (!l || l->from || (kind != 0 && l->kind != kind) || (l->kind == 'p' && l->text.size() > 2)) break;
      kind = l->kind;
      label = l->text;
      from = l->next;
    }
    const bool open = c.is(from, "(") || group_row(c, from);
    if (table.rows.empty()) bracketed = open;
    if (open != bracketed) break;
    bool result = false;
    std::optional<std::pair<std::vector<DataNumber>, size_t>> row =
        parted_row(c, from, bracketed, cell, result, bracketed && named_result);
    if (!row || row->first.size() < 2 || (!table.rows.empty() && row->first.size() != table.rows[0].size())) break;
    // Every row gives its last cell by an arrow, or none does.
    if (table.rows.empty()) table.result_last = result;
    if (result != table.result_last) break;
    table.labels.push_back(std::move(label));
    table.rows.push_back(std::move(row->first));
    table.end = row->second;
    const size_t end = row->second;
    // Cells and rows may share a mark where a label begins each row, and
    // the label alone may begin the next ("ROW1 4 11 16 ROW2 11 5 9").
    const std::optional<RowLabel> next = labelled ? row_label(c, end, numbering, names) : std::nullopt;
    const std::optional<std::pair<std::string, size_t>> parted = row_mark_at(c, end);
    // "(12, 4, 9800) (8, 6, 7600)": rows in brackets, one after another.
    const bool next_bracket = bracketed && !labelled && !parted && (c.is(end, "(") || group_row(c, end));
    // Rows that give their last cell by an arrow may stand a line each.
    const bool line = table.result_last && !parted && c.has(end) && c.t[end].opens_line;
    const std::string mark = next && next->kind == kind ? " "
                             : parted                   ? parted->first
                             : next_bracket             ? ")("
                             : line                     ? "\n"
                                                        : "";
    if (mark.empty() || (!bracketed && !labelled && mark == cell)) break;
    if (row_mark.empty()) row_mark = mark;
    if (mark != row_mark) break;
    at = parted && mark == parted->first ? end + parted->second : end;
    if (c.word(at, "and")) ++at;
  }
  const size_t least = labelled || bracketed ? kLeastRows : kLeastRows + 1;
  // Cells parted by commas and rows by ";" are rows of the common kind, read
  // with what is written around their numbers.
  if (table.rows.size() < least || (!bracketed && cell == "," && row_mark == ";" && !table.result_last)) return std::nullopt;
  // "k 20 35 50 veh/km, u 72 58 47 km/h" are two lists named by letters:
  // rows of numbers with spaces between them parted by commas are labelled
  // by a numbered word ("row1 200 150, row2 100 300"), and no two rows are
  // written in units of different kinds.
  if (cell == " " && row_mark == "," && kind != 'n') return std::nullopt;
  for (const std::vector<DataNumber>& row : table.rows) {
    const DataNumber& a = row.back();
    const DataNumber& b = table.rows[0].back();
    if (a.unit && b.unit && a.unit->unit.dim != b.unit->unit.dim) return std::nullopt;
  }
  // Rows that a label alone begins begin at the first ("row 1", "zone A",
  // "z1"): a table seen from a later row on was read only in part.
  if (row_mark == " ") {
    const std::string& first = table.labels[0];
    std::string last = first.substr(first.find_last_of(' ') + 1);
    if (last.size() == 2 && std::isalpha(static_cast<unsigned char>(last[0])) && last[1] == '1') last = "1";
    if (!one_of(last, {"1", "A", "a"})) return std::nullopt;
  }
  c.take(table.first, table.end);
  return table;
}

// A zone as written after "from", "within", "to": "zone 2", "2", "B".
std::optional<std::pair<std::string, size_t>> zone_at(const Cursor& c, size_t k, const WordSet& numbering) {
  if (std::optional<std::pair<std::string, size_t>> nth = ordinal_zone(c, k)) return nth;
  if (c.has(k) && c.t[k].kind == TokenKind::Word && numbering.contains(c.t[k].lower)) ++k;
  if (c.digits(k)) return std::make_pair(c.t[k].text, k + 1);
  if (c.has(k) && !c.taken[k] && is_place_name(c.t[k]) && c.t[k].text.size() <= 2) return std::make_pair(c.t[k].text, k + 1);
  return std::nullopt;
}

// Rows in prose, each followed by the zone it is from: "5, 12 and 20 from
// zone 1, 12, 6 and 15 from zone 2, and 20, 15 and 7 from zone 3".
std::optional<TableRows> rows_in_prose(Cursor& c, size_t k, const WordSet& numbering) {
  if (!c.free_number(k)) return std::nullopt;
  TableRows table;
  table.first = k;
  size_t at = k;
  while (c.free_number(at)) {
    size_t end = at;
    std::vector<DataNumber> row = row_numbers(c, end);
    if (row.size() < 2 || (!table.rows.empty() && row.size() != table.rows[0].size())) break;
    if (!c.word(end, "from") && !c.word(end, "for")) break;
    const auto zone = zone_at(c, end + 1, numbering);
    if (!zone) break;
    table.labels.push_back(zone->first);
    table.rows.push_back(std::move(row));
    table.end = zone->second;
    at = c.after_separator(table.end);
  }
  if (table.rows.size() < kLeastRows) return std::nullopt;
  c.take(table.first, table.end);
  return table;
}

// Whether a table may begin at the number (or the "$") at k, as rows in
// prose or rows parted by ";": the first two rows are as long as each
// other, at least two numbers each. Told from the rows' extents alone, so
// that the rows are read in full only where a table may stand.
bool rows_may_begin(Cursor& c, RowExtents& rows, size_t k, const WordSet& numbering) {
  const auto [count, end] = rows.at(c, k);
  if (count < 2) return false;
  if (c.free_number(k) && (c.word(end, "from") || c.word(end, "for"))) {
    if (const auto zone = zone_at(c, end + 1, numbering)) {
      const size_t at = c.after_separator(zone->second);
      if (c.free_number(at) && rows.at(c, at).first == count) return true;
    }
  }
  if (!c.is(end, ";")) return false;
  const size_t at = end + 1 + (c.word(end + 1, "and") ? 1 : 0);
  return rows.at(c, at).first == count;
}

// A matrix written cell by cell: "6 min within zone 1, 14 min from 1 to 2,
// ...": every cell of a square matrix once, zones numbered from 1.
std::optional<TableRows> cells_in_prose(Cursor& c, size_t k, const WordSet& numbering) {
  if (!c.free_number(k)) return std::nullopt;
  std::vector<std::pair<std::pair<std::string, std::string>, DataNumber>> cells;
  size_t at = k, end = k;
  while (c.free_number(at)) {
    const DataNumber n = *c.number(at);
    size_t p = n.end;
    std::optional<std::pair<std::string, std::string>> where;
    if (c.word(p, "within") || c.word(p, "inside")) {
      if (const auto z = zone_at(c, p + 1, numbering)) {
        where.emplace(z->first, z->first);
        p = z->second;
      }
    } else if (c.word(p, "from")) {
      const auto a = zone_at(c, p + 1, numbering);
      if (a && c.word(a->second, "to")) {
        if (const auto b = zone_at(c, a->second + 1, numbering)) {
          where.emplace(a->first, b->first);
          p = b->second;
        }
      }
    }
    if (!where) break;
    cells.emplace_back(*where, n);
    end = p;
    at = c.after_separator(p);
  }
  // Zones 1 to n, each cell once.
  size_t n = 0;
  while (n * n < cells.size()) ++n;
  if (n < 2 || n * n != cells.size()) return std::nullopt;
  TableRows table;
  table.rows.assign(n, std::vector<DataNumber>(n));
  std::vector<std::vector<bool>> seen(n, std::vector<bool>(n, false));
  for (const auto& [ij, value] : cells) {
    const std::optional<double> i = num::read_decimal(ij.first), j = num::read_decimal(ij.second);
    if (!i || !j || *i < 1 || *j < 1 || *i > static_cast<double>(n) || *j > static_cast<double>(n)) return std::nullopt;
    const size_t r = static_cast<size_t>(*i) - 1, col = static_cast<size_t>(*j) - 1;
    if (seen[r][col]) return std::nullopt;
    seen[r][col] = true;
    table.rows[r][col] = value;
  }
  for (size_t r = 0; r < n; ++r) table.labels.push_back("zone " + std::to_string(r + 1));
  table.first = k;
  table.end = end;
  c.take(k, end);
  return table;
}

std::optional<DataList> spaced_list(Cursor& c, size_t k) {
  if (!c.free_number(k) || (k > 0 && (c.is(k - 1, "/") || c.is(k - 1, ";")))) return std::nullopt;
  DataList list;
  list.first = k;
  size_t at = k;
  while (c.free_number(at) && (at == k || c.t[at].spaced)) {
    list.items.push_back(DataNumber{at, c.t[at].value, std::nullopt, at + 1});
    ++at;
  }
  if (list.items.size() < kLeastSpaced) return std::nullopt;
  // Rows of a matrix ("5 12 20 / 10 6 15") are no list.
  if (c.is(at, "/") || c.is(at, ";")) return std::nullopt;
  list.unit = read_unit_after(c.t, at - 1);
  list.end = at + (list.unit ? list.unit->tokens : 0);
  c.take(list.first, at);
  return list;
}

// "25 / 40 / 32 min" or "25/40/32 min": single numbers parted by "/",
// all spaced or all glued. Two glued numbers ("55/20") are a pair, read
// as such elsewhere; three or more are a list, never a fraction.
std::optional<DataList> slash_list(Cursor& c, size_t k) {
  if (!c.free_number(k) || (k > 0 && (c.is(k - 1, "/") || c.is(k - 1, ";")))) return std::nullopt;
  DataList list;
  list.first = k;
  size_t at = k;
  const bool spaced = c.is(k + 1, "/") && c.t[k + 1].spaced;
  while (c.free_number(at)) {
    list.items.push_back(DataNumber{at, c.t[at].value, std::nullopt, at + 1});
    if (!(c.is(at + 1, "/") && c.t[at + 1].spaced == spaced && c.has(at + 2) && c.t[at + 2].spaced == spaced)) break;
    at += 2;
  }
  if (list.items.size() < kLeastSpaced || c.free_number(at + 1)) return std::nullopt;
  list.unit = read_unit_after(c.t, at);
  list.end = at + 1 + (list.unit ? list.unit->tokens : 0);
  c.take(list.first, at + 1);
  return list;
}

// A list whose unit is written before it, then a colon: "spot speeds
// (mph): 38, 42, 45", "km/h: 84, 93, 76". At k the colon.
std::optional<DataList> unit_first_list(Cursor& c, size_t k) {
  if (!c.is(k, ":") || k == 0 || !c.free_number(k + 1)) return std::nullopt;
  size_t from = k, to = k;  // the unit's tokens
  if (c.is(k - 1, ")")) {
    to = k - 1;
    for (size_t p = to; p-- > 0 && to - p <= kMaxUnitTokens;) {
      if (c.is(p, "(")) {
        from = p + 1;
        break;
      }
    }
    if (from == k) return std::nullopt;
  } else {
    from = k - 1;
    while (from > 0 && !c.t[from].spaced && k - from < kMaxUnitTokens) --from;
  }
  if (from >= to) return std::nullopt;
  Tokens written{QuestionToken{"1", "1", 1.0, true, TokenKind::Number}};
  written.insert(written.end(), c.t.begin() + static_cast<std::ptrdiff_t>(from), c.t.begin() + static_cast<std::ptrdiff_t>(to));
  written[1].spaced = true;
  std::optional<StatedUnit> unit = read_unit_after(written, 0);
  if (!unit || unit->tokens != to - from) return std::nullopt;
  DataList list;
  list.first = k + 1;
  size_t at = k + 1;
  while (c.free_number(at)) {
    const DataNumber n = *c.number(at);
    if (n.unit) return std::nullopt;  // a unit after the numbers says it itself
    list.items.push_back(n);
    list.end = n.end;
    at = c.after_separator(n.end);
  }
  if (list.items.size() < 2) return std::nullopt;
  list.unit = std::move(unit);
  list.unit_first = from > 0 && c.is(from - 1, "(") ? from - 1 : from;
  c.take(*list.unit_first, list.end);
  return list;
}

// "$3.50, $1.75 and $2.50", "$3.50, 1.75 and 2.50": amounts of money, the
// first with its sign; "4.50, 2.00, 3.00 GBP", "2 euros, 3 euros": with a
// currency after them. `unnamed_until` is past the last number of a list
// found to end without a currency: a list read from any later number of it
// ends there too, so none is read again.
std::optional<DataList> money_list(Cursor& c, size_t k, const WordSet& currencies, size_t& unnamed_until) {
  auto currency_word = [&](size_t p) {
    return c.has(p) && !c.taken[p] && c.t[p].kind == TokenKind::Word && currencies.contains(c.t[p].lower);
  };
  DataList list;
  list.first = k;
  list.currency = true;
  size_t at = k;
  if (c.has(at) && !c.taken[at] && is_currency(c.t[at]) && c.free_number(at + 1)) {
    while (true) {
      const bool sign = c.has(at) && !c.taken[at] && is_currency(c.t[at]);
      const size_t p = sign ? at + 1 : at;
      // "$6.50, $2.75 and nothing": no money at all, the list's last.
      if (!sign && c.free != nullptr && !c.taken[p] && c.word_in(p, *c.free) && c.word(p - 1, "and")) {
        list.items.push_back(DataNumber{p, 0.0, std::nullopt, p + 1, true});
        list.end = p + 1;
        break;
      }
      if (!c.free_number(p) || (!sign && (c.is(at - 1, ";") || c.number(p)->unit))) break;
      list.items.push_back(*c.number(p));
      list.end = list.items.back().end;
      at = c.after_separator(list.end);
    }
  } else {
    // Numbers parted by commas or "and", a currency after the last or after
    // each.
    if (k < unnamed_until) return std::nullopt;
    bool each = true;
    while (c.free_number(at)) {
      const DataNumber n = *c.number(at);
      if (n.unit) break;
      list.items.push_back(n);
      list.end = n.end;
      const bool named = currency_word(n.end);
      each = each && named;
      if (named) list.end = n.end + 1;
      const size_t next = list.end;
      if (c.is(next, ";")) break;
      at = c.after_separator(next);
      // "45 dollars 30 dollars and 20 dollars": each amount named says
      // where it ends.
      if (at == next && !(named && c.free_number(next) && currency_word(c.number(next)->end))) break;
    }
    if (!list.items.empty() && !currency_word(list.items.back().end)) unnamed_until = list.items.back().at + 1;
    if (list.items.empty() || !currency_word(list.items.back().end) ||
        (!each && std::any_of(list.items.begin(), list.items.end() - 1,
                              [&](const DataNumber& n) { return currency_word(n.end); }))) {
      return std::nullopt;
    }
  }
  if (list.items.size() < 2) return std::nullopt;
  c.take(list.first, list.end);
  return list;
}

// "phase A", "stage 2": the label of a numbered row labels one value too.
std::optional<RowLabel> numbered_label(const Cursor& c, size_t p, const ShapeWords& words) {
  const std::optional<RowLabel> l = row_label(c, p, words.numbering, words.alternatives);
  return l && l->kind == 'n' && !l->from ? l : std::nullopt;
}

// A label the field's lists know: a mode, an approach, a symbol written
// with "_", a numbered row.
bool known_label(const Cursor& c, size_t p, const ShapeWords& words) {
  return c.has(p) && !c.taken[p] && c.t[p].kind == TokenKind::Word &&
         (names_alternative(words.alternatives, c.t[p].lower) || words.approaches.contains(c.t[p].lower) ||
          c.t[p].text.find('_') != std::string::npos || numbered_label(c, p, words));
}

// A word of letters the lists do not know before a value ("robotaxi -0.3",
// "drive-alone 0.45"): an alternative's name only in a list that known
// names label too (see labelled_list), and never a word of the model's
// quantities, a unit or a word of the lists' own ("beta -0.2", "cost -0.3").
bool loose_label(const Cursor& c, size_t p, const ShapeWords& words) {
  if (!c.has(p) || c.taken[p] || c.t[p].kind != TokenKind::Word) return false;
  const std::string& w = c.t[p].lower;
  if (w.size() < 3 || !std::all_of(w.begin(), w.end(), [](char ch) { return (ch >= 'a' && ch <= 'z') || ch == '-'; })) {
    return false;
  }
  for (const WordSet* own : {&words.quantity_words, &words.utilities, &words.attributes, &words.time_words,
                             &words.money_words, &words.nests, &words.nest_parameters, &words.numbering, &words.currencies}) {
    if (own->contains(w)) return false;
  }
  return !is_stop_word(w) && !units::read_written(c.t[p].text).ok();
}

// One labelled value at k in the form `form`: 'b' the label before ("car
// -0.9", "drive alone: -0.5"), 'p' in brackets after ("-1.4 (SOV)"), 'f'
// after "for" or "by" ("0.5 for car", "£1.80 by bus"; after the first item,
// the "for" may be left out: "-0.8 for car, -1.6 bus and -1.2 rail"), 'm'
// an amount of money right before the name ("$3 car").
std::optional<std::pair<std::pair<std::string, DataNumber>, size_t>> labelled_at(Cursor& c, size_t k, char form,
                                                                                 const ShapeWords& words, bool following) {
  auto label = [&](size_t p) { return known_label(c, p, words); };
  // The label's text and the position after it.
  auto label_text = [&](size_t p) {
    const std::optional<RowLabel> l = numbered_label(c, p, words);
    return l ? std::make_pair(l->text, l->next) : std::make_pair(c.t[p].text, p + 1);
  };
  auto number = [&](size_t p) -> std::optional<DataNumber> {
    if (c.has(p) && is_currency(c.t[p])) ++p;
    if (!c.free_number(p)) return std::nullopt;
    return c.number(p);
  };
  // "V", "U" or "utility" of a value written with its alternative.
  auto utility = [&](size_t p) { return c.has(p) && c.t[p].kind == TokenKind::Word && words.utilities.contains(c.t[p].lower); };
  auto past_copula = [&](size_t p) { return c.is(p, ":") || c.is(p, "=") || c.word(p, "is") ? p + 1 : p; };
  if (form == 'v') {
    // "V(car) = -0.5", "utility of car is -0.5", "the utility for bus: -1.2"
    if (!utility(k)) return std::nullopt;
    size_t p = k + 3;
    if (c.is(k + 1, "(") && label(k + 2) && c.is(k + 3, ")")) {
      ++p;
    } else if ((c.word(k + 1, "of") || c.word(k + 1, "for")) && label(k + 2)) {
      // One more word of the label ("drive alone").
      if (c.has(p) && c.t[p].kind == TokenKind::Word && !c.word(p, "is") && !label(p)) ++p;
    } else {
      return std::nullopt;
    }
    const size_t at = k + 2;
    const std::optional<DataNumber> n = number(past_copula(p));
    if (!n) return std::nullopt;
    return std::make_pair(std::make_pair(c.t[at].text, *n), n->end);
  }
  // "P&R", "park+ride": two short words joined by a sign name one mode,
  // after the first item of a list whose labels are known. Its text and the
  // position after it.
  auto joined = [&](size_t p) -> std::optional<std::pair<std::string, size_t>> {
    if (!following || !c.has(p + 2) || c.taken[p] || c.taken[p + 1] || c.taken[p + 2]) return std::nullopt;
    if (c.t[p].kind != TokenKind::Word || c.t[p + 2].kind != TokenKind::Word || !(c.is(p + 1, "&") || c.is(p + 1, "+"))) {
      return std::nullopt;
    }
    if (c.t[p].text.size() > 5 || c.t[p + 2].text.size() > 5) return std::nullopt;
    return std::make_pair(c.t[p].text + c.t[p + 1].text + c.t[p + 2].text, p + 3);
  };
  if (form == 'b') {
    if (const auto j = joined(k)) {
      const std::optional<DataNumber> n = number(past_copula(j->second));
      if (!n) return std::nullopt;
      return std::make_pair(std::make_pair(j->first, *n), n->end);
    }
  }
  if (form == 'b') {
    const bool loose = !label(k);
    if (loose && !loose_label(c, k, words)) return std::nullopt;
    size_t p = label_text(k).second;
    // "constants car 0, bus -0.5": a word before the first known name heads
    // the list; the list begins at the name.
    if (loose && !following && c.has(p) && label(p)) return std::nullopt;
    // "bus/tram -0.9": the alternative first named, with what joins or
    // replaces it.
    if (c.is(p, "/") && label(p + 1)) p += 2;
    // One more word of the label ("drive alone", "light rail", "car
    // utility", "shuttle bus"), or of what is said of its value ("car
    // unchanged at -0.5").
    if (p == k + 1 && c.has(p) && c.t[p].kind == TokenKind::Word && !c.word(p, "and") && !c.word(p, "is") &&
        (!label(p) || number(p + 1))) {
      ++p;
    }
    if (c.word(p, "at")) ++p;
    p = past_copula(p);
    // "bus (-1.2)", "drive alone (utility -0.4)": the value in brackets.
    const bool bracketed = c.is(p, "(");
    if (bracketed) p += utility(p + 1) ? 2 : 1;
    // "car: V = -0.5"
    if (utility(p) && (c.is(p + 1, "=") || c.is(p + 1, ":"))) p += 2;
    std::optional<DataNumber> n = number(p);
    if (!n || (bracketed && !c.is(n->end, ")"))) return std::nullopt;
    // "ride times 22 / 41 / 30 min": a word the reader does not know
    // before a list of its own heads that list; it labels no one value.
    if (loose && (c.is(n->end, "/") || c.is(n->end, ",")) && c.free_number(n->end + 1)) return std::nullopt;
    if (bracketed) ++n->end;
    // "V_car = -1.0": the utility's symbol with its alternative; the label
    // is the alternative's, as a change of it names it ("car goes to -0.8").
    std::string name = label_text(k).first;
    if (const size_t cut = name.find('_'); cut != std::string::npos && cut + 1 < name.size() &&
                                           words.utilities.contains(py::to_lower(name.substr(0, cut)))) {
      name = name.substr(cut + 1);
    }
    return std::make_pair(std::make_pair(std::move(name), *n), n->end);
  }
  const std::optional<DataNumber> n = number(k);
  if (!n) return std::nullopt;
  // "(SOV)", "(drive alone)", "(walk/cycle)": a name and at most two more
  // tokens in brackets.
  if (form == 'p' && c.is(n->end, "(") && label(n->end + 1)) {
    for (size_t close = n->end + 2; close <= n->end + 4 && c.has(close); ++close) {
      if (c.is(close, ")")) return std::make_pair(std::make_pair(c.t[n->end + 1].text, *n), close + 1);
      if (c.t[close].kind != TokenKind::Word && !c.is(close, "/")) break;
    }
  }
  // What the unit is of, after it: "per minute of travel time".
  auto past_of = [&](size_t e) {
    if (!c.word(e, "of")) return e;
    size_t p = e + 1;
    while (p < e + 4 && c.has(p) && c.t[p].kind == TokenKind::Word && !c.word(p, "and")) ++p;
    return p;
  };
  // "-0.025 per min", "-0.30 per $": a coefficient labelled by its unit.
  if (form == 'u' && c.word(n->end, "per") && c.has(n->end + 1) &&
      (c.t[n->end + 1].kind == TokenKind::Word || is_currency(c.t[n->end + 1]))) {
    return std::make_pair(std::make_pair(c.t[n->end + 1].text, *n), past_of(n->end + 2));
  }
  // "-0.03 per minute", "-0.4 per dollar" read as a rate: the unit is the
  // label, the number a coefficient without one.
  if (form == 'u' && n->unit && n->unit->tokens == 2 && c.word(n->at + 1, "per") && c.t[n->at + 2].kind == TokenKind::Word) {
    DataNumber bare = *n;
    bare.unit.reset();
    bare.end = n->at + 1;
    return std::make_pair(std::make_pair(c.t[n->at + 2].text, bare), past_of(n->end));
  }
  if (form == 'f' && (c.word(n->end, "for") || c.word(n->end, "by"))) {
    // "-0.9 for the bus", "-0.4 for car drop-off": an article before the
    // name, one more word of it after.
    const size_t at = n->end + (c.word(n->end + 1, "the") ? 2 : 1);
    if (!label(at)) return std::nullopt;
    auto [name, end] = label_text(at);
    if (c.has(end + 1) && c.t[end].kind == TokenKind::Word && !c.word(end, "and") && !label(end) &&
        (c.is(end + 1, ",") || c.word(end + 1, "and") || c.is(end + 1, ";") || c.free_number(end + 1))) {
      ++end;
    }
    return std::make_pair(std::make_pair(name, *n), end);
  }
  if (form == 'f' && following && !n->unit && label(n->end)) {
    return std::make_pair(std::make_pair(c.t[n->end].text, *n), n->end + 1);
  }
  // "$4.50 car, $2.00 bus": an amount with its sign, the mode right after
  // it; the sign tells the number is the value, not a count of the mode.
  if (form == 'm' && n->at > 0 && is_currency(c.t[n->at - 1]) && !n->unit) {
    if (const auto j = joined(n->end)) {
      DataNumber amount = *n;
      amount.money = true;
      return std::make_pair(std::make_pair(j->first, amount), j->second);
    }
  }
  if (form == 'm' && n->at > 0 && is_currency(c.t[n->at - 1]) && !n->unit && label(n->end)) {
    DataNumber amount = *n;
    amount.money = true;
    return std::make_pair(std::make_pair(c.t[n->end].text, amount), n->end + 1);
  }
  // "$2.20 on the bus", "£3 by car", "$4 for the car": the amount's mode
  // after a word that puts it on that mode.
  // One word may say what the amount is first ("$6 parking for the car").
  const size_t put = n->end + (c.has(n->end) && c.t[n->end].kind == TokenKind::Word && !label(n->end) &&
                                       !c.word(n->end, "and") && (c.word(n->end + 1, "on") || c.word(n->end + 1, "for"))
                                   ? 1
                                   : 0);
  if (form == 'm' && n->at > 0 && is_currency(c.t[n->at - 1]) && !n->unit &&
      (c.word(put, "on") || c.word(put, "by") || c.word(put, "for"))) {
    const size_t at = put + (c.word(put + 1, "the") ? 2 : 1);
    if (!label(at)) return std::nullopt;
    DataNumber amount = *n;
    amount.money = true;
    return std::make_pair(std::make_pair(c.t[at].text, amount), at + 1);
  }
  return std::nullopt;
}

// An item written as the list's are whose label is no name the reader
// knows, right before or after the list ("-0.4 for the jitney, -1.1 for the
// train and -0.9 for the bus"): the list is longer than its labels tell,
// and none of it is read as labelled.
bool beside_unlabelled_item(const Cursor& c, const DataList& list, char form, const WordSet& names) {
  const auto unknown = [&](size_t p) {
    return c.has(p) && c.t[p].kind == TokenKind::Word && !names_alternative(names, c.t[p].lower);
  };
  const auto value_then = [&](size_t p) {
    return c.free_number(p) && (form == 'f' ? c.word(p + 1, "for") || c.word(p + 1, "by") : c.word(p - 1, "at"));
  };
  size_t after = list.end;
  if (c.is(after, ",") || c.is(after, ";")) ++after;
  if (c.word(after, "and")) ++after;
  for (size_t words = 0; form == 'b' && words < 3 && unknown(after); ++words) ++after;
  if (c.is(after, "at")) ++after;
  if (after > list.end && value_then(after)) return true;
  size_t before = list.first;
  if (before > 0 && c.word(before - 1, "the")) --before;
  if (before > 0 && c.word(before - 1, "and")) --before;
  if (before > 0 && (c.is(before - 1, ",") || c.is(before - 1, ";"))) --before;
  for (size_t words = 0; form == 'f' && words < 4 && before > 0 && c.t[before - 1].kind == TokenKind::Word; ++words) {
    --before;
  }
  return before > 0 && before < list.first && value_then(before - 1);
}

std::optional<DataList> labelled_list(Cursor& c, size_t k, const ShapeWords& words) {
  for (const char form : {'v', 'b', 'p', 'f', 'u', 'm'}) {
    DataList list;
    list.first = k;
    size_t at = k;
    bool semicolons = false;
    size_t known = 0;
    char kind = 0;
    while (auto item = labelled_at(c, at, form, words, !list.items.empty())) {
      // One list labels its values alike: modes, approaches, symbols with
      // "_" or numbered rows ("b_time -0.03, b_cost -0.4 and ASCs car 0"
      // ends at the modes).
      const char item_kind = c.t[at].text.find('_') != std::string::npos ? '_'
                             : words.approaches.contains(c.t[at].lower)  ? 'a'
                             : numbered_label(c, at, words)             ? 'n'
                                                                        : 'm';
      if (form == 'b' && kind != 0 && item_kind != kind) break;
      kind = item_kind;
      known += form != 'b' || known_label(c, at, words) ? 1 : 0;
      // A label met again begins another list ("before, car -0.9, bus
      // -2.0; after, car -0.9, ...").
      const std::string label = py::to_lower(item->first.first);
      if (std::any_of(list.labels.begin(), list.labels.end(), [&](const std::string& l) { return py::to_lower(l) == label; })) {
        break;
      }
      list.labels.push_back(item->first.first);
      list.items.push_back(item->first.second);
      list.end = item->second;
      // A remark in brackets on the value: "car 0 (reference), bus -0.6".
      if (form != 'p' && c.is(list.end, "(") && c.has(list.end + 2) && c.t[list.end + 1].kind == TokenKind::Word &&
          c.is(list.end + 2, ")")) {
        list.end += 3;
      }
      at = list.end;
      // "car: V = -0.5; bus: V = -1.2": one value per clause, when the list
      // parts them so from the first; else a ";" ends it ("..., bus -1.8;
      // cost coefficient -0.2").
      const bool clauses = c.is(at, ";") && (list.items.size() == 1 || semicolons);
      semicolons = clauses;
      if (c.is(at, ",") || c.is(at, "/") || clauses) ++at;
      if (c.word(at, "and")) ++at;
      // "..., the bus at -1.2": an article before the next name.
      if (c.word(at, "the") && (form == 'v' || (form == 'b' && c.word(at + 2, "at")))) ++at;
    }
    // "$3, $2 on the bus and $4 on the tram": amounts labelled after the
    // first are the tail of a list whose first item names no mode.
    size_t lead = list.first;
    if (lead > 0 && (c.word(lead - 1, "and") || c.is(lead - 1, ","))) --lead;
    if (lead > 0 && c.is(lead - 1, ",")) --lead;
    const bool tail = form == 'm' && lead < list.first && lead >= 2 && c.has(lead - 1) &&
                      (c.t[lead - 1].kind == TokenKind::Number || c.t[lead - 1].kind == TokenKind::Word) &&
                      [&] {
                        for (size_t q = lead; q > 0 && q + 4 > lead; --q) {
                          if (c.t[q - 1].kind == TokenKind::Number && q >= 2 && is_currency(c.t[q - 2])) return true;
                        }
                        return false;
                      }();
    if (tail || list.items.size() < 2 || (known < list.items.size() && (known < 2 || 2 * known < list.items.size())) ||
        beside_unlabelled_item(c, list, form, words.alternatives)) {
      continue;
    }
    for (const DataNumber& n : list.items) {
      if (n.unit) list.unit = n.unit;
    }
    c.take(list.first, list.end);
    return list;
  }
  return std::nullopt;
}

}  // namespace

bool names_alternative(const WordSet& names, std::string_view lower) {
  if (names.contains(std::string(lower))) return true;
  const size_t dash = lower.find('-');
  return dash != std::string_view::npos && dash >= 1 && dash <= 2 && lower.find('-', dash + 1) == std::string_view::npos &&
         names.contains(std::string(lower.substr(dash + 1)));
}

// Besides the dollar, pound, euro and yen: the naira, rupee, won, peso and
// lira signs, which people write before an amount as well.
bool is_currency_sign(std::string_view text) {
  return one_of(text, {"$", "\u00a3", "\u20ac", "\u00a5", "\u20a6", "\u20b9", "\u20a9", "\u20b1", "\u20ba"});
}

std::optional<DataNumber> data_number(const Tokens& tokens, size_t position) {
  if (position >= tokens.size() || tokens[position].kind != TokenKind::Number || !std::isfinite(tokens[position].value)) {
    return std::nullopt;
  }
  DataNumber n{position, tokens[position].value, read_unit_after(tokens, position), position + 1};
  if (n.unit) n.end += n.unit->tokens;
  return n;
}

bool is_place_name(const QuestionToken& token) {
  return token.kind == TokenKind::Word && token.text.find('-') == std::string::npos && is_place_piece(token.text);
}

namespace {

// Each shape `find` reads from a token on, in the order written; a shape
// read is passed over whole.
template <class Shape, class Find>
void collect_shapes(const Tokens& tokens, std::vector<Shape>& out, Find find) {
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (std::optional<Shape> shape = find(k)) {
      k = shape->end - 1;
      out.push_back(std::move(*shape));
    }
  }
}

// A matrix in brackets, rows parted by ";" ("[120 80 40; 60 150 90]"), as
// one table at its bracket.
std::optional<TableRows> bracket_matrix(Cursor& c, size_t k, const ShapeWords& words) {
  const QuestionToken& group = c.t[k];
  const Tokens inner = tokenize(std::string_view(group.text).substr(1, group.text.size() - 2));
  std::vector<bool> none(inner.size(), false);
  Cursor ic{inner, none};
  std::optional<TableRows> r = table_at(ic, 0, words.numbering, words.alternatives, words.attributes);
  if (!r || r->end != inner.size()) return std::nullopt;
  for (std::vector<DataNumber>& row : r->rows) {
    for (DataNumber& n : row) n.at = k;
  }
  r->first = k;
  r->end = k + 1;
  return r;
}

void read_tables(Cursor& c, const ShapeWords& words, std::vector<TableRows>& out) {
  const Tokens& tokens = c.t;
  RowExtents rows(tokens.size());
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (!c.taken[k] && tokens[k].kind == TokenKind::Group && tokens[k].text.starts_with("[") && !parse_group(tokens[k].text)) {
      if (std::optional<TableRows> r = bracket_matrix(c, k, words)) {
        c.taken[k] = true;
        out.push_back(std::move(*r));
      }
      continue;
    }
    std::optional<TableRows> r;
    if (!(c.free_number(k) || c.is(k, "$")) || rows_may_begin(c, rows, k, words.numbering)) {
      r = rows_in_prose(c, k, words.numbering);
      if (!r) r = table_at(c, k, words.numbering, words.alternatives, words.attributes);
    }
    if (!r) r = parted_table(c, k, words.numbering, words.alternatives);
    if (r) {
      k = r->end - 1;
      out.push_back(std::move(*r));
    }
  }
}

// "(car/bus/walk)", "car, bus and rail", "car or bus": two names or more
// of alternatives, which label the lists after them.
void read_name_groups(Cursor& c, const WordSet& names, std::vector<std::pair<size_t, size_t>>& out) {
  const Tokens& tokens = c.t;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (c.taken[k] || !(c.is(k, "(") || (tokens[k].kind == TokenKind::Word && names_alternative(names, tokens[k].lower)))) continue;
    const bool bracket = c.is(k, "(");
    size_t p = k + (bracket ? 1 : 0), count = 0, end = p;
    while (p < tokens.size() && !c.taken[p] && tokens[p].kind == TokenKind::Word && names_alternative(names, tokens[p].lower)) {
      ++count;
      end = p + 1;
      size_t q = p + 1;
      if (c.is(q, "/") || c.is(q, ",")) ++q;
      if (c.word(q, "and") || c.word(q, "or")) ++q;
      if (q == p + 1) break;
      p = q;
    }
    if (bracket) {
      if (!c.is(end, ")")) continue;
      ++end;
    }
    if (count < 2) continue;
    out.emplace_back(k, end);
    c.take(k, end);
    k = end - 1;
  }
}

// "zones 1, 2 and 3", "origins 1 to 4", "from zone 1, 2 and 3": the
// numbers that name zones are labels, no values.
void read_numbered_names(Cursor& c, const WordSet& numbering, std::vector<std::pair<size_t, size_t>>& out) {
  const Tokens& tokens = c.t;
  for (size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (c.taken[k] || tokens[k].kind != TokenKind::Word) continue;
    std::string word = tokens[k].lower;
    if (word.ends_with("s")) word.pop_back();
    if (!numbering.contains(word)) continue;
    // "zone 1 to 4" may be a pair of places: only "zones" spans a range.
    const bool plural = word != tokens[k].lower;
    size_t p = k + 1, next = 1, end = k + 1;
    while (c.digits(p) && tokens[p].value == static_cast<double>(next)) {
      ++next;
      end = p + 1;
      p = c.after_separator(p + 1);
      if (plural && c.word(p, "to") && c.digits(p + 1) && tokens[p + 1].value <= 1e6) {
        next = static_cast<size_t>(tokens[p + 1].value) + 1;
        end = p + 2;
        p = c.after_separator(p + 2);
      }
    }
    if (next < 3) continue;
    out.emplace_back(k + 1, end);
    c.take(k + 1, end);
    k = end - 1;
  }
}

}  // namespace

DataShapes read_shapes(const Tokens& tokens, const std::vector<bool>& used, const ShapeWords& words) {
  const WordSet& numbering = words.numbering;
  const WordSet& names = words.alternatives;
  DataShapes out;
  std::vector<bool> taken = used;
  Cursor c{tokens, taken};
  c.numbering = &numbering;
  c.link_verbs = &words.link_verbs;
  c.free = &words.free;
  // A matrix cell by cell first: its cells "from 1 to 2" would read as
  // trips between places. Then links: "A-B 12 km @ 50" holds a pair of
  // numbers too.
  collect_shapes(tokens, out.tables, [&](size_t k) { return cells_in_prose(c, k, numbering); });
  collect_shapes(tokens, out.links, [&](size_t k) { return link_list(c, k); });
  collect_shapes(tokens, out.pairs, [&](size_t k) { return pair_list(c, k); });
  read_tables(c, words, out.tables);
  collect_shapes(tokens, out.labelled, [&](size_t k) { return labelled_list(c, k, words); });
  read_name_groups(c, names, out.label_groups);
  read_numbered_names(c, numbering, out.label_groups);
  collect_shapes(tokens, out.spaced, [&](size_t k) { return unit_first_list(c, k); });
  size_t unnamed_until = 0;
  collect_shapes(tokens, out.spaced, [&](size_t k) { return money_list(c, k, words.currencies, unnamed_until); });
  collect_shapes(tokens, out.spaced, [&](size_t k) { return slash_list(c, k); });
  collect_shapes(tokens, out.spaced, [&](size_t k) { return spaced_list(c, k); });
  return out;
}

}  // namespace ask
