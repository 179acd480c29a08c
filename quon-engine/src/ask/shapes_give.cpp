// The data phase of a reading: the shapes of the question's data (shapes.h)
// given to the capability's list inputs. A network goes to an input of
// links whose unit it fits (lengths to roads in km, times to links in min,
// trips to demands), its speeds to the input of speeds, and the two places a
// route runs between to where from and where to; points written as pairs
// go to two lists by the units or the words that say which number comes
// first; rows of a table go to a matrix, and a column the words name as
// trips to the trips; lists with spaces only join the question's other
// lists. What the shape and the words do not settle is left unplaced with a
// note that says what to write.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "ask/reading_state.h"
#include "ask/shapes.h"
#include "ask/shapes_prose.h"
#include "ask/words.h"
#include "model/record.h"
#include "num/text.h"
#include "text/unicode.h"

namespace ask {

const ShapeWords& shape_words(const model::Model& model) {
  static std::mutex guard;
  static std::map<const model::Model*, std::unique_ptr<ShapeWords>> built;
  const std::lock_guard<std::mutex> lock(guard);
  std::unique_ptr<ShapeWords>& out = built[&model];
  if (out) return *out;
  out = std::make_unique<ShapeWords>();
  const json::Value* table = model.terms.is_object() ? model.terms.find("shapes") : nullptr;
  auto list_of = [&](const char* name) { return table != nullptr && table->is_object() ? table->find(name) : nullptr; };
  auto read = [&](const char* name, WordSet& into, bool normal = true) {
    for (const std::string& w : texts(list_of(name))) into.insert(normal ? normalize_word(py::to_lower(w)) : py::to_lower(w));
  };
  using W = ShapeWords;
  // In normal form; the others as written, in lower case.
  static constexpr std::pair<WordSet W::*, const char*> kNormal[] = {{&W::forecast, "forecast"},
      {&W::columns, "columns"}, {&W::network, "network"}};
  static constexpr std::pair<WordSet W::*, const char*> kWritten[] = {{&W::numbering, "numbering"},
      {&W::forecast_loose, "forecast_loose"}, {&W::alternatives, "alternatives"}, {&W::attributes, "attributes"}, {&W::currencies, "currencies"},
      {&W::time_words, "time_words"}, {&W::money_words, "money_words"}, {&W::free, "free"}, {&W::nests, "nests"},
      {&W::nest_parameters, "nest_parameters"}, {&W::own_nest, "own_nest"}, {&W::nest_membership, "nest_membership"},
      {&W::nest_holds, "nest_holds"}, {&W::nest_pairs, "nest_pairs"}, {&W::nest_groups, "nest_groups"},
      {&W::nest_apart, "nest_apart"}, {&W::parameter_words, "parameter_words"}, {&W::own_names, "own_names"},
      {&W::intervals, "intervals"}, {&W::utilities, "utilities"},
      {&W::approaches, "approaches"}, {&W::link_verbs, "link_verbs"}};
  for (const auto& [set, name] : kNormal) read(name, (*out).*set);
  for (const auto& [set, name] : kWritten) read(name, (*out).*set, false);
  for (const model::Procedure& p : model.procedures) {
    const auto add = [&](const std::string& symbol, const std::string& meaning) {
      out->quantity_words.insert(py::to_lower(symbol));
      for (const QuestionToken& t : tokenize(py::to_lower(meaning))) {
        if (t.kind == TokenKind::Word) out->quantity_words.insert(t.lower);
      }
    };
    for (const model::InputSpec& in : p.inputs) add(in.symbol, in.meaning);
    for (const model::OutputSpec& o : p.outputs) add(o.symbol, o.meaning);
  }
  for (const std::string& w : texts(list_of("alternative_phrases"))) {
    std::vector<std::string> words;
    for (const QuestionToken& t : tokenize(py::to_lower(w))) words.push_back(t.lower);
    if (words.size() >= 2) out->alternative_phrases.push_back(std::move(words));
  }
  return *out;
}

bool labels_row(const ReadingState& s, size_t position) {
  return position > 0 && position < s.tokens.size() && is_place_name(s.tokens[position]) &&
         s.tokens[position].text.size() <= 2 && shape_words(s.model).numbering.contains(s.tokens[position - 1].lower);
}

namespace {

// A number of the data in the unit `wanted`; `shared` is the unit written
// for the other numbers of its column when it has none of its own. Nothing
// when the unit is of another kind.
std::optional<double> in_unit(const DataNumber& n, const std::optional<StatedUnit>& shared,
                              const std::optional<units::Unit>& wanted) {
  const std::optional<StatedUnit>& u = n.unit ? n.unit : shared;
  if (!u) return n.value;
  if (!wanted) return is_dimensionless(u->unit) && u->unit.scale == 1.0 ? std::optional<double>(n.value) : std::nullopt;
  if (u->unit.dim != wanted->dim) return std::nullopt;
  if (u->unit.scale == wanted->scale || n.value == 0.0) return n.value;
  return num::round_sig(n.value * u->unit.scale / wanted->scale, 12);
}

// The one unit written in a column, or nothing when none is written or the
// column writes units that differ.
std::optional<StatedUnit> column_unit(const std::vector<const DataNumber*>& column) {
  std::optional<StatedUnit> out;
  for (const DataNumber* n : column) {
    if (!n->unit) continue;
    if (out && (out->unit.dim != n->unit->unit.dim || out->unit.scale != n->unit->unit.scale)) return std::nullopt;
    out = n->unit;
  }
  return out;
}

// The numbers of a column in `wanted`, or nothing when one does not fit.
std::optional<std::vector<double>> column_in(const std::vector<const DataNumber*>& column,
                                             const std::optional<units::Unit>& wanted) {
  const std::optional<StatedUnit> shared = column_unit(column);
  std::vector<double> out;
  for (const DataNumber* n : column) {
    const std::optional<double> x = in_unit(*n, shared, wanted);
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

json::Value number_list(const std::vector<double>& xs) {
  json::Value out = json::Value::array();
  for (const double x : xs) out.push(json::Value::number(x));
  return out;
}

// The words a shape's data are introduced by: up to six before its first
// token, past a colon or a comma that opens it ("Links: A-B 4 ...",
// "before, car -0.9 ...").
std::vector<WeightedWord> lead_words(const Tokens& t, size_t first) {
  size_t p = first;
  while (p > 0 && one_of(t[p - 1].text, {":", ",", "="})) --p;
  std::vector<WeightedWord> out;
  size_t counted = 0;
  for (size_t k = p; k-- > 0 && counted < 6;) {
    if (t[k].kind == TokenKind::Number || ends_sentence(t[k])) break;
    if (t[k].kind != TokenKind::Word) continue;
    for (const std::string& w : question_words(Tokens{t[k]})) out.push_back({normalize_word(w), counted < 2 ? 1.0f : 0.8f});
    ++counted;
  }
  return out;
}

void give_forecast(ReadingState& s, const std::vector<std::string>& columns);

// The tokens of a shape given to an input: its numbers are taken, and its
// marks ("/" of "55/20", "@", the dash of "1-2") ask for no arithmetic;
// with `labels`, its words too are labels of the data ("car -0.9", "(SOV)"),
// which name no quantity.
void take(ReadingState& s, size_t from, size_t to, bool labels = false) {
  for (size_t k = from; k < to && k < s.used.size(); ++k) {
    s.used[k] = true;
    if (s.tokens[k].kind == TokenKind::Symbol || (labels && s.tokens[k].kind == TokenKind::Word)) s.in_unit[k] = true;
  }
}

std::vector<const model::InputSpec*> open_inputs(const ReadingState& s, std::string_view type) {
  std::vector<const model::InputSpec*> out;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type == type && !s.bound.contains(in.symbol)) out.push_back(&in);
  }
  return out;
}

// The open list of numbers whose meaning is in a unit of these dimensions
// ("speed on each road in km/h").
const model::InputSpec* vector_of(const ReadingState& s, const units::Dims& dims) {
  for (const model::InputSpec* in : open_inputs(s, "vector")) {
    const std::optional<units::Unit> u = meaning_unit(in->meaning);
    if (u && u->dim == dims) return in;
  }
  return nullptr;
}

std::string links_text(const LinkList& list, const std::vector<double>& values) {
  std::string out;
  for (size_t i = 0; i < list.links.size(); ++i) {
    if (i > 0) out += ", ";
    out += list.links[i].from + "-" + list.links[i].to + " " + num::format_sig(values[i], 12);
  }
  return out;
}

// The noun right before a network ("links: A-B 4, ...", "roads A-B 3 km")
// is part of the value: it mentions no other input.
void take_network_noun(ReadingState& s, size_t first) {
  size_t k = first;
  while (k > 0 &&
         (one_of(s.tokens[k - 1].text, {":", "=", ")", "("}) || one_of(s.tokens[k - 1].lower, {"way", "two", "one"}))) {
    --k;
  }
  if (k > 0 && shape_words(s.model).network.contains(normalize_word(s.tokens[k - 1].lower))) s.used[k - 1] = true;
}

// Where a route runs from and to: "from A to D", "between A and D", "A to
// D", "Depot -> Port", and with words between ("from the depot (D) to the
// hospital (H)", "from node A to node E"): two places of the network, in
// any case, given to the two open required text inputs in their declared
// order with the network's spelling.
void give_ends(ReadingState& s, const LinkList& list) {
  std::vector<const model::InputSpec*> ends;
  for (const model::InputSpec* in : open_inputs(s, "text")) {
    if (in->required) ends.push_back(in);
  }
  if (ends.size() != 2) return;
  const Tokens& t = s.tokens;
  // The network's spelling of the place at k.
  auto place = [&](size_t k) -> std::optional<std::string> {
    if (k >= t.size() || s.used[k] || (t[k].kind != TokenKind::Word && t[k].kind != TokenKind::Number)) return std::nullopt;
    // A name of a letter or two only as written: "a" is no place "A".
    for (const Link& l : list.links) {
      for (const std::string* p : {&l.from, &l.to}) {
        if (*p == t[k].text || (p->size() > 2 && py::to_lower(*p) == t[k].lower)) return *p;
      }
    }
    return std::nullopt;
  };
  // The first place within a few words after k, and its position.
  constexpr size_t kWordsBefore = 8;
  auto place_after = [&](size_t k) -> std::optional<std::pair<size_t, std::string>> {
    for (size_t p = k; p < t.size() && p < k + kWordsBefore; ++p) {
      if (std::optional<std::string> name = place(p)) return std::make_pair(p, *name);
      // "Gate 5 (G5)": a number in a name its code follows.
      const bool named = t[p].kind == TokenKind::Number && p + 1 < t.size() && t[p + 1].text == "(";
      if (t[p].kind != TokenKind::Word && !named && !one_of(t[p].text, {"(", ")"})) break;
      if (one_of(t[p].lower, {"to", "and", "from"})) break;
    }
    return std::nullopt;
  };
  // Every pair the question writes, "from A to B" and "between A and B"
  // apart from a bare "A to B": a route asked "from" one place to another
  // outweighs a link named in passing ("B to D was first entered at ...").
  struct Ends {
    size_t a, b;
    std::string from, to;
  };
  std::vector<Ends> led, bare;
  for (size_t k = 0; k + 2 < t.size(); ++k) {
    const bool from = t[k].lower == "from", between = t[k].lower == "between";
    if (from || between) {
      const auto a = place_after(k + 1);
      if (!a) continue;
      size_t join = a->first + 1;
      if (join < t.size() && t[join].text == ")") ++join;
      // "from G3 (gate 3) to B5": a note in brackets after the place.
      if (join < t.size() && t[join].text == "(") {
        for (size_t close = join + 1; close < t.size() && close < join + 5; ++close) {
          if (t[close].text == ")") {
            join = close + 1;
            break;
          }
        }
      }
      if (join >= t.size() || t[join].lower != (from ? "to" : "and")) continue;
      if (const auto b = place_after(join + 1); b && a->second != b->second) {
        led.push_back({a->first, b->first, a->second, b->second});
      }
      continue;
    }
    const std::optional<std::string> a = place(k);
    if (!a) continue;
    size_t b = k + 1;
    if (t[b].lower == "to" || one_of(t[b].text, {">", "\u2192"})) {
      ++b;
    } else if (t[b].text == "-" && t[b + 1].text == ">") {
      b += 2;
    } else {
      continue;
    }
    if (const std::optional<std::string> to = place(b); to && *a != *to) bare.push_back({k, b, *a, *to});
  }
  const std::vector<Ends>& pairs = led.empty() ? bare : led;
  if (pairs.empty()) return;
  for (const Ends& e : pairs) {
    if (e.from != pairs[0].from || e.to != pairs[0].to) {
      s.note("the question names more than one pair of places (" + pairs[0].from + " to " + pairs[0].to + ", " + e.from +
             " to " + e.to + "): say from where to where the route is asked");
      return;
    }
  }
  s.bind(ends[0]->symbol, engine::EngineValue(pairs[0].from));
  s.bind(ends[1]->symbol, engine::EngineValue(pairs[0].to));
  for (const Ends& e : pairs) s.used[e.a] = s.used[e.b] = true;
}

void give_links(ReadingState& s, const std::vector<LinkList>& lists) {
  std::vector<const model::InputSpec*> open = open_inputs(s, "edges");
  if (open.empty() || lists.empty()) return;
  // The values of each list in the unit of each input, where they fit.
  std::vector<std::vector<std::optional<std::vector<double>>>> fit(lists.size());
  ScoreMatrix m(lists.size(), std::vector<float>(open.size(), 0.0f));
  for (size_t r = 0; r < lists.size(); ++r) {
    std::vector<const DataNumber*> column;
    for (const Link& l : lists[r].links) column.push_back(&l.value);
    const std::vector<WeightedWord> words = lead_words(s.tokens, lists[r].first);
    for (size_t c = 0; c < open.size(); ++c) {
      fit[r].push_back(column_in(column, meaning_unit(open[c]->meaning)));
      // A small score for a fit alone, so that the words decide between
      // inputs a list fits alike.
      if (fit[r][c]) m[r][c] = 0.01f + label_score(words, s.input_words(*open[c]), s.index.word_weights);
    }
  }
  // A list that fits one open input only takes it ("A-B 4 min" are times,
  // not trips); the words place the others.
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<bool> row_done(lists.size(), false), column_done(open.size(), false);
  auto single_fits = [&] {
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t r = 0; r < lists.size(); ++r) {
        if (row_done[r]) continue;
        std::vector<size_t> fits;
        for (size_t c = 0; c < open.size(); ++c) {
          if (!column_done[c] && fit[r][c]) fits.push_back(c);
        }
        if (fits.size() != 1) continue;
        pairs.emplace_back(r, fits[0]);
        row_done[r] = column_done[fits[0]] = true;
        changed = true;
      }
    }
  };
  single_fits();
  for (size_t r = 0; r < lists.size(); ++r) {
    for (size_t c = 0; c < open.size(); ++c) {
      if (row_done[r] || column_done[c]) m[r][c] = 0.0f;
    }
  }
  // A list the words place leaves the others fewer inputs to fit ("trips
  // A-C 600" placed, the links without a word are the network).
  const size_t words_placed = pairs.size();
  for (const auto& [r, c] : assign_best(m, 1.25f).pairs) {
    pairs.emplace_back(r, c);
    row_done[r] = column_done[c] = true;
  }
  if (pairs.size() > words_placed) single_fits();
  std::vector<bool> placed(lists.size(), false);
  for (const auto& [r, c] : pairs) {
    placed[r] = true;
    const LinkList& list = lists[r];
    s.bind(open[c]->symbol, engine::EngineValue(links_text(list, *fit[r][c])));
    s.by_shape = true;
    take(s, list.first, list.end);
    take_network_noun(s, list.first);
    ++s.reading.stated;
    // Speeds written with the links: all of them, or a note.
    std::vector<const DataNumber*> speeds;
    for (const Link& l : list.links) {
      if (l.speed) speeds.push_back(&*l.speed);
    }
    if (speeds.empty()) continue;
    const model::InputSpec* to = vector_of(s, units::parse_unit("km/h").value().dim);
    if (to == nullptr) {
      s.leave_unplaced(speeds[0]->at);
      continue;
    }
    ++s.reading.stated;
    if (speeds.size() != list.links.size()) {
      s.note("a speed is written for some links only: give one for every link");
      continue;
    }
    const std::optional<std::vector<double>> v = column_in(speeds, meaning_unit(to->meaning));
    if (!v) {
      s.note("the speeds written with the links are not in a unit of speed");
      continue;
    }
    s.bind(to->symbol, engine::EngineValue(number_list(*v)));
  }
  for (size_t r = 0; r < lists.size(); ++r) {
    if (placed[r]) continue;
    const bool fits_any = std::any_of(fit[r].begin(), fit[r].end(), [](const auto& f) { return f.has_value(); });
    if (!fits_any) {
      s.note("the numbers of the links are not in the unit of " + open[0]->symbol + " (" + open[0]->meaning + ")");
    }
    take(s, lists[r].first, lists[r].end);
    ++s.reading.stated;
    // Links this capability takes, but the words do not say as which input:
    // its data all the same, left for the user to place.
    if (fits_any) {
      const std::string why = "which list of links is which is not clear from the words before them: name them "
                              "('links ...', 'trips ...')";
      if (std::find(s.reading.doubt.begin(), s.reading.doubt.end(), why) == s.reading.doubt.end()) s.note(why);
    } else {
      s.leave_unplaced(lists[r].first);
    }
  }
  for (const auto& [r, c] : pairs) give_ends(s, lists[r]);
}

// Which column of pairs is which input: by the units written, else by the
// order in which the words before the pairs name the two inputs ("speed vs
// density: 55/20", "(density, speed)").
std::optional<bool> pairs_swapped(const ReadingState& s, const PairList& p, const model::InputSpec& first,
                                  const model::InputSpec& second) {
  std::vector<const DataNumber*> a, b;
  for (size_t i = 0; i < p.a.size(); ++i) {
    a.push_back(&p.a[i]);
    b.push_back(&p.b[i]);
  }
  const std::optional<units::Unit> u1 = meaning_unit(first.meaning), u2 = meaning_unit(second.meaning);
  const std::optional<StatedUnit> ua = column_unit(a), ub = column_unit(b);
  if (u1 && u2 && u1->dim != u2->dim && (ua || ub)) {
    const bool straight = (!ua || ua->unit.dim == u1->dim) && (!ub || ub->unit.dim == u2->dim);
    const bool swapped = (!ua || ua->unit.dim == u2->dim) && (!ub || ub->unit.dim == u1->dim);
    if (straight != swapped) return swapped;
    return std::nullopt;
  }
  // The words of the sentence before the pairs, else of the words after
  // them ("... as (density, speed) pairs").
  const Tokens& t = s.tokens;
  auto sentence_end = [&](size_t k) {
    return one_of(t[k].text, {".", "?", "!"}) || t[k].kind == TokenKind::Number || t[k].kind == TokenKind::Group;
  };
  size_t from = p.first;
  while (from > 0 && !sentence_end(from - 1)) --from;
  size_t to = p.end;
  while (to < t.size() && !sentence_end(to)) ++to;
  auto order_of_words = [&](size_t a, size_t b) -> std::optional<bool> {
    std::optional<size_t> at1, at2, last1, last2;
    for (size_t k = a; k < b; ++k) {
      if (t[k].kind != TokenKind::Word || s.in_unit[k]) continue;
      for (const std::string& w : hyphen_pieces_normal(t[k].lower)) {
        const bool one = s.input_words(first).contains(w), two = s.input_words(second).contains(w);
        if (one && !two) {
          if (!at1) at1 = k;
          last1 = k;
        }
        if (two && !one) {
          if (!at2) at2 = k;
          last2 = k;
        }
      }
    }
    // "speed-density pairs" names both in one word: the hyphen tells
    // nothing of their order in each pair.
    if (!at1 || !at2 || *at1 == *at2) return std::nullopt;
    // Words of one on both sides of the other's ("readings (density,
    // speed)", where "readings" is a word of speeds too) leave the order
    // to the writer.
    if ((*at2 < *at1) != (*last2 < *last1)) return std::nullopt;
    return *at2 < *at1;
  };
  // The two named in brackets ("readings (density in veh/km, speed in
  // km/h) from the survey") say the order, whatever the words around them.
  auto order = [&](size_t a, size_t b) -> std::optional<bool> {
    for (size_t k = a; k < b; ++k) {
      if (t[k].text != "(") continue;
      size_t close = k + 1;
      while (close < b && close < k + 12 && !one_of(t[close].text, {")", "("})) ++close;
      if (close < b && t[close].text == ")") {
        if (const std::optional<bool> inside = order_of_words(k + 1, close)) return inside;
      }
    }
    return order_of_words(a, b);
  };
  if (const std::optional<bool> before = order(from, p.first)) return before;
  return order(p.end, to);
}

void give_pairs(ReadingState& s, const std::vector<PairList>& lists) {
  for (const PairList& p : lists) {
    std::vector<const model::InputSpec*> open = open_inputs(s, "vector");
    std::vector<const model::InputSpec*> matrices = open_inputs(s, "matrix");
    if (open.size() == 2 && open[0]->required && open[1]->required && matrices.empty()) {
      ++s.reading.stated;
      take(s, p.first, p.end);
      const std::optional<bool> swapped = pairs_swapped(s, p, *open[0], *open[1]);
      if (!swapped) {
        // The pairs are this capability's data all the same.
        s.note("which number of each pair is the " + open[0]->symbol + " and which the " + open[1]->symbol +
               " is not clear: say which comes first");
        continue;
      }
      std::vector<const DataNumber*> a, b;
      for (size_t i = 0; i < p.a.size(); ++i) {
        a.push_back(&p.a[i]);
        b.push_back(&p.b[i]);
      }
      if (*swapped) std::swap(a, b);
      const std::optional<std::vector<double>> x = column_in(a, meaning_unit(open[0]->meaning));
      const std::optional<std::vector<double>> y = column_in(b, meaning_unit(open[1]->meaning));
      if (!x || !y) {
        s.note("the units written with the pairs are not those of " + open[0]->symbol + " and " + open[1]->symbol);
        s.leave_unplaced(p.first);
        continue;
      }
      s.bind(open[0]->symbol, engine::EngineValue(number_list(*x)));
      s.bind(open[1]->symbol, engine::EngineValue(number_list(*y)));
      s.by_shape = true;
    } else if (matrices.size() == 1) {
      // Pairs as the rows of a matrix ("households and cars (320, 410),
      // (550, 690), ...").
      ++s.reading.stated;
      take(s, p.first, p.end);
      json::Value rows = json::Value::array();
      for (size_t i = 0; i < p.a.size(); ++i) rows.push(number_list({p.a[i].value, p.b[i].value}));
      s.bind(matrices[0]->symbol, engine::EngineValue(std::move(rows)));
      give_forecast(s, std::vector<std::string>(2));
    }
  }
}

// The alternatives of labelled lists in one order: a list that names the
// alternatives of the rows of a table (`rows`), else of the first labelled
// list, in another order is put in that order ("utilities car -0.2, bus
// -1.1; fares bus $1.75, car $3.50"); one that names only some of them, or
// others beside them, is a note.
void one_order_of_alternatives(ReadingState& s, std::vector<DataList>& lists, const std::vector<std::string>& rows) {
  const std::vector<std::string>* first = rows.empty() ? nullptr : &rows;
  for (DataList& l : lists) {
    if (l.labels.empty()) continue;
    if (first == nullptr) {
      first = &l.labels;
      continue;
    }
    std::vector<std::string> mine, theirs;
    for (const std::string& w : l.labels) mine.push_back(py::to_lower(w));
    for (const std::string& w : *first) theirs.push_back(py::to_lower(w));
    const size_t shared = static_cast<size_t>(std::count_if(mine.begin(), mine.end(), [&](const std::string& w) {
      return std::find(theirs.begin(), theirs.end(), w) != theirs.end();
    }));
    if (shared == 0) continue;  // labels of another kind ("b_time -0.03, b_cost -0.4")
    std::vector<std::string> sorted_mine = mine, sorted_theirs = theirs;
    std::sort(sorted_mine.begin(), sorted_mine.end());
    std::sort(sorted_theirs.begin(), sorted_theirs.end());
    if (sorted_mine != sorted_theirs || std::adjacent_find(sorted_mine.begin(), sorted_mine.end()) != sorted_mine.end()) {
      s.note("the lists do not name the same alternatives: give a value for each of " + [&] {
        std::string out;
        for (const std::string& w : *first) out += (out.empty() ? "" : ", ") + w;
        return out;
      }() + " in every list");
      continue;
    }
    std::vector<DataNumber> items;
    std::vector<std::string> labels;
    for (const std::string& w : theirs) {
      const size_t i = static_cast<size_t>(std::find(mine.begin(), mine.end(), w) - mine.begin());
      items.push_back(l.items[i]);
      labels.push_back(l.labels[i]);
    }
    l.items = std::move(items);
    l.labels = std::move(labels);
  }
}

// Lists without a unit whose nearest words before them name one list input
// ("utilities drive -0.2, bus -1.1", "fares $3.50, $1.75") go to it, however
// the words further back read ("... fare elasticities from the MNL:
// utilities ..."). The index of each list placed, or nothing.
std::vector<bool> place_by_nearest_words(ReadingState& s, const std::vector<DataList>& lists) {
  std::vector<bool> placed(lists.size(), false);
  std::vector<const model::InputSpec*> open;
  for (const model::InputSpec* in : open_inputs(s, "vector")) {
    if (!meaning_unit(in->meaning)) open.push_back(in);
  }
  if (open.empty() || lists.empty()) return placed;
  ScoreMatrix m(lists.size(), std::vector<float>(open.size(), 0.0f));
  for (size_t r = 0; r < lists.size(); ++r) {
    const DataList& l = lists[r];
    if (l.unit && !l.currency) continue;
    std::vector<WeightedWord> words;
    for (const WeightedWord& w : lead_words(s.tokens, l.first)) {
      if (w.weight >= 1.0f) words.push_back(w);
    }
    for (size_t c = 0; c < open.size(); ++c) {
      if (open[c]->min_length && l.items.size() < *open[c]->min_length) continue;
      m[r][c] = label_score(words, s.input_words(*open[c]), s.index.word_weights);
    }
  }
  for (const auto& [r, c] : assign_best(m, 1.25f).pairs) {
    json::Value items = json::Value::array();
    for (const DataNumber& n : lists[r].items) items.push(json::Value::number(n.value));
    s.bind(open[c]->symbol, engine::EngineValue(std::move(items)));
    placed[r] = true;
  }
  return placed;
}

// Lists read from the data join the question's other lists, which the
// words before each give to the inputs. A labelled list is placed by the
// words that introduce it, past the comma or colon that opens it
// ("before, car -0.9 and bus -2.0").
void give_lists_read(ReadingState& s, std::vector<DataList> lists, const std::vector<std::string>& rows) {
  one_order_of_alternatives(s, lists, rows);
  const std::vector<bool> placed = place_by_nearest_words(s, lists);
  for (size_t r = 0; r < lists.size(); ++r) {
    const DataList& l = lists[r];
    json::Value items = json::Value::array();
    for (const DataNumber& n : l.items) items.push(json::Value::number(n.value));
    size_t at = l.first;
    if (!l.labels.empty()) {
      while (at > 0 && one_of(s.tokens[at - 1].text, {",", ":", "="})) --at;
    }
    // Its labels and currency are part of the data.
    if (!l.labels.empty() || l.currency) take(s, l.first, l.end, true);
    if (!l.labels.empty() && l.labels.size() == l.items.size()) {
      ReadingState::LabelledList kept{l.labels, {}, l.end};
      for (const DataNumber& n : l.items) kept.values.push_back(n.value);
      s.labelled.push_back(std::move(kept));
    }
    // A unit written before the list ("km/h: 84, 93") is no division asked.
    if (l.unit_first) {
      for (size_t k = *l.unit_first; k < l.first; ++k) s.in_unit[k] = true;
    }
    ++s.reading.stated;
    for (const DataNumber& n : l.items) s.used[n.at] = true;
    if (placed[r]) continue;
    s.lists.emplace_back(at, std::move(items));
    s.list_units.push_back(l.currency ? std::nullopt : l.unit);
  }
}

// The names of a table's columns in brackets right before it ("(hh, cars,
// trips): 120 150 610; ..."): the positions of the brackets.
std::optional<std::pair<size_t, size_t>> table_header(const Tokens& t, const TableRows& table) {
  size_t close = table.first;
  while (close > 0 && one_of(t[close - 1].text, {":", "="})) --close;
  if (close == 0 || t[close - 1].text != ")") return std::nullopt;
  for (size_t open = close - 1; open-- > 0 && close - open <= 24;) {
    if (t[open].text == "(") return std::make_pair(open, close - 1);
    // "(staff, floor in 1000 m2, trips)": a number may say a column's unit.
    if (t[open].kind != TokenKind::Word && t[open].kind != TokenKind::Number && !one_of(t[open].text, {",", "/", ";"})) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The word on the left side of a model written out ("vehicles = b0 + b1
// households + ..."), normalized; nothing when no such model is written.
std::optional<std::string> model_left_side(const Tokens& t) {
  std::optional<std::string> left;
  for (size_t k = 1; k + 2 < t.size(); ++k) {
    if (t[k].text == "=" && t[k - 1].kind == TokenKind::Word && t[k + 1].kind == TokenKind::Word &&
        t[k + 2].text == "+") {
      left = normalize_word(t[k - 1].lower);
    }
  }
  return left;
}

// The column of a header in brackets ("(households, mobile homes, vehicles
// out)") that the left side of a written model names ("vehicles = b0 + b1
// households + ..."): nothing when the question writes no such model or
// no one column holds its word.
std::optional<size_t> column_of_model(const Tokens& t, const TableRows& table) {
  const std::optional<std::pair<size_t, size_t>> header = table_header(t, table);
  if (!header) return std::nullopt;
  const std::optional<std::string> left = model_left_side(t);
  if (!left) return std::nullopt;
  std::vector<size_t> found;
  size_t column = 0;
  for (size_t k = header->first + 1; k < header->second; ++k) {
    if (t[k].text == ",") ++column;
    if (t[k].kind == TokenKind::Word && normalize_word(t[k].lower) == *left) found.push_back(column);
  }
  if (found.size() != 1 || column + 1 != table.rows[0].size()) return std::nullopt;
  return found[0];
}

// The column of a header in brackets with a name for every column
// ("(staff, floor area, trips/day)") whose name is the trips' by its last
// word, first or last of them; the other names' last words order the row of
// a zone to forecast. Nothing when no one name is the trips'.
template <typename IsY>
std::optional<size_t> column_named(const Tokens& t, std::pair<size_t, size_t> header, size_t n, const IsY& is_y,
                                   std::vector<std::string>& named_columns) {
  std::vector<std::string> heads(1);
  bool unit = false;  // past the "/" of "trips/day", the bracket of "area (ksf)"
  for (size_t k = header.first + 1; k < header.second; ++k) {
    if (t[k].text == ",") {
      heads.emplace_back();
      unit = false;
    } else if (one_of(t[k].text, {"/", "("})) {
      unit = true;
    } else if (t[k].kind == TokenKind::Word && !unit) {
      heads.back() = normalize_word(t[k].lower);
    }
  }
  if (heads.size() != n || std::find(heads.begin(), heads.end(), "") != heads.end()) return std::nullopt;
  std::vector<size_t> ys;
  for (size_t i = 0; i < n; ++i) {
    if (is_y(heads[i])) ys.push_back(i);
  }
  if (ys.size() != 1 || (ys[0] != 0 && ys[0] != n - 1)) return std::nullopt;
  std::vector<std::string> xs;
  for (size_t i = 0; i < n; ++i) {
    if (i != ys[0]) xs.push_back(heads[i]);
  }
  std::vector<std::string> distinct = xs;
  std::sort(distinct.begin(), distinct.end());
  if (std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end()) named_columns = xs;
  return ys[0];
}

// Which column of zone data holds the trips: the words written with the
// numbers of the first row ("500 hh, 200 jobs, 1400 trips"), else the
// words before the table that name its columns in order ("(HH, autos,
// trips)", "households, cars per household and observed trips"): a column
// named by the trips' words alone, first or last of those named, is the
// trips. Words that say what is regressed on what ("trips on households
// and cars") tell no order of columns. Nothing when the words do not say.
std::optional<size_t> trips_column(ReadingState& s, const TableRows& table, const model::InputSpec& trips,
                                   const model::InputSpec& predictors, std::vector<std::string>& named_columns) {
  const Tokens& t = s.tokens;
  const WordSet& columns = shape_words(s.model).columns;
  auto is_y = [&](const std::string& w) {
    return s.input_words(trips).contains(w) && !s.input_words(predictors).contains(w);
  };
  const size_t n = table.rows[0].size();
  if (std::all_of(table.rows[0].begin(), table.rows[0].end(), [](const DataNumber& d) { return !d.word.empty(); })) {
    std::vector<size_t> ys;
    for (size_t i = 0; i < n; ++i) {
      if (is_y(normalize_word(table.rows[0][i].word))) ys.push_back(i);
    }
    if (ys.size() == 1) return ys[0];
  }
  // The left side of a model written out names the word of one cell of the
  // first row ("500 homes, 3 miles, 1,200 visits" and "visits = b0 + ..."),
  // first or last.
  if (const std::optional<std::string> left = model_left_side(t)) {
    std::vector<size_t> named;
    for (size_t i = 0; i < n; ++i) {
      if (!table.rows[0][i].word.empty() && normalize_word(table.rows[0][i].word) == *left) named.push_back(i);
    }
    if (named.size() == 1 && (named[0] == 0 || named[0] == n - 1)) return named[0];
  }
  size_t from = table.first;
  while (from > 0 && !one_of(t[from - 1].text, {".", "?", "!", ";"})) {
    --from;
  }
  // A header in brackets right before the table names the columns alone;
  // the left side of a model written out ("fit vehicles = b0 + b1
  // households + ...") names the trips' column in it.
  if (const std::optional<std::pair<size_t, size_t>> header = table_header(t, table)) {
    from = header->first + 1;
    const std::optional<size_t> left = column_of_model(t, table);
    if (left && (*left == 0 || *left == n - 1)) return left;
    if (const std::optional<size_t> named = column_named(t, *header, n, is_y, named_columns)) return named;
  }
  WordSet named;
  for (const std::string& w : text_words(s.procedure.name)) named.insert(normalize_word(w));
  std::vector<std::pair<char, size_t>> marks;  // 'y' for the trips, 'x' for a predictor, 'o' for "on"; where
  std::vector<std::string> xs;                  // the words of the 'x' marks
  for (size_t k = from; k < table.first; ++k) {
    if (t[k].kind != TokenKind::Word) continue;
    if (one_of(t[k].lower, {"on", "against", "versus", "vs"})) {
      marks.emplace_back('o', k);
      continue;
    }
    // "by zone", "zone 1": what numbers the rows is no column; nor is the
    // name of the capability ("trip generation").
    if (shape_words(s.model).numbering.contains(py::to_lower(t[k].lower)) ||
        shape_words(s.model).numbering.contains(normalize_word(t[k].lower))) {
      continue;
    }
    if (k + 1 < t.size() && t[k + 1].kind == TokenKind::Word && !is_y(normalize_word(t[k + 1].lower)) &&
        !columns.contains(normalize_word(t[k + 1].lower)) && named.contains(normalize_word(t[k + 1].lower))) {
      continue;
    }
    for (const std::string& w : hyphen_pieces_normal(t[k].lower)) {
      const bool y = is_y(w);
      const bool x = columns.contains(w);
      if (y != x) marks.emplace_back(y ? 'y' : 'x', k);
      if (x && !y) xs.push_back(w);
    }
  }
  auto count = [&](char c) { return std::count_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == c; }); };
  if (count('x') == 0 || count('y') == 0) return std::nullopt;
  // "trips on households and cars": which is regressed on which, in the
  // order of the words.
  for (size_t i = 0; i + 1 < marks.size(); ++i) {
    if (marks[i].first != 'y' || marks[i + 1].first != 'o') continue;
    if (i + 2 < marks.size() && marks[i + 2].first == 'x') {
      s.note("which column of the table holds the trips is not clear: name the columns in their order ('households, "
             "cars, trips')");
      return std::nullopt;
    }
  }
  marks.erase(std::remove_if(marks.begin(), marks.end(), [](const auto& m) { return m.first == 'o'; }), marks.end());
  const bool last = marks.back().first == 'y';
  if (!last && marks.front().first != 'y') return std::nullopt;
  // The predictors' names in the order of their columns, when each column
  // is named once: they order the row of a zone to forecast.
  std::vector<std::string> distinct = xs;
  std::sort(distinct.begin(), distinct.end());
  if (xs.size() == n - 1 && std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end()) named_columns = xs;
  return last ? n - 1 : 0;
}

// The row of a zone to forecast: as many numbers as the predictors, after
// a word that asks for one ("forecast a zone with 550 HH and 900 autos"),
// in the same sentence.
void give_forecast(ReadingState& s, const std::vector<std::string>& columns) {
  const model::InputSpec* to = nullptr;
  for (const model::InputSpec* in : open_inputs(s, "vector")) {
    if (!in->required) to = in;
  }
  if (to == nullptr) return;
  if (std::optional<json::Value> row = forecast_row(s, columns, asks_forecast(s, *to))) {
    s.bind(to->symbol, engine::EngineValue(std::move(*row)));
  }
}

void give_tables(ReadingState& s, const std::vector<TableRows>& tables) {
  const std::vector<const model::InputSpec*> matrices = open_inputs(s, "matrix");
  if (matrices.size() != 1 || tables.empty()) return;
  auto leave = [&](const TableRows& t) { take(s, t.first, t.end); ++s.reading.stated; s.leave_unplaced(t.first); };
  if (tables.size() > 1) {
    s.note("several tables of numbers are written: give the rows of " + matrices[0]->symbol + " as one table");
    for (const TableRows& table : tables) leave(table);
    return;
  }
  const TableRows& table = tables[0];
  const model::InputSpec& matrix = *matrices[0];
  const std::optional<units::Unit> wanted = meaning_unit(matrix.meaning);
  // The trips of zone data, when a column holds them and the capability
  // takes them apart from the predictors.
  std::optional<size_t> trips;
  const model::InputSpec* y = nullptr;
  size_t required = 0;
  for (const model::InputSpec* in : open_inputs(s, "vector")) {
    if (!in->required) continue;
    if (y == nullptr) y = in;
    ++required;
  }
  std::vector<std::string> columns;
  if (table.result_last) {
    // What the other cells of a row give ("4.2, 1.1 -> 9800") is the value
    // observed for that row: only a matrix of one row per item with one
    // list of such values beside it takes it apart.
    if (required != 1 || py::to_lower(matrix.meaning).find("one row per") == std::string::npos) {
      leave(table);
      return;
    }
    trips = table.rows[0].size() - 1;
  } else if (y != nullptr && table.rows[0].size() >= 3) {
    trips = trips_column(s, table, *y, matrix, columns);
  }
  json::Value rows = json::Value::array(), column = json::Value::array();
  for (const std::vector<DataNumber>& r : table.rows) {
    std::vector<const DataNumber*> cells;
    for (size_t i = 0; i < r.size(); ++i) {
      if (trips && i == *trips) {
        column.push(json::Value::number(r[i].value));
      } else {
        cells.push_back(&r[i]);
      }
    }
    // A matrix without a unit of its own takes its numbers as written.
    std::optional<std::vector<double>> xs = wanted ? column_in(cells, wanted) : std::nullopt;
    if (!wanted) {
      xs.emplace();
      for (const DataNumber* n : cells) xs->push_back(n->value);
    }
    if (!xs) {
      s.note("the numbers of the table are not in the unit of " + matrix.symbol + " (" + matrix.meaning + ")");
      leave(table);
      return;
    }
    rows.push(number_list(*xs));
  }
  take(s, table.first, table.end);
  // The names of its columns are part of it ("columns (trips, hh, jobs)").
  if (const std::optional<std::pair<size_t, size_t>> header = table_header(s.tokens, table)) {
    size_t from = header->first;
    if (from > 0 && normalize_word(s.tokens[from - 1].lower) == normalize_word("column")) --from;
    take(s, from, header->second + 1, true);
  }
  ++s.reading.stated;
  s.bind(matrix.symbol, engine::EngineValue(std::move(rows)));
  s.by_shape = true;
  if (trips) s.bind(y->symbol, engine::EngineValue(std::move(column)));
  if (columns.empty()) columns.resize(table.rows[0].size() - (trips ? 1 : 0));
  give_forecast(s, columns);
}

// Two numbers written as a list ("flow ratios 0.42 and 0.33",
// "coefficients -0.04, -0.35", "row totals 420 / 480") where the words before them name a list
// input better than any single value: a list of two.
void give_two_item_lists(ReadingState& s) {
  const Tokens& t = s.tokens;
  std::vector<const model::InputSpec*> lists = open_inputs(s, "vector"), single;
  if (lists.empty()) return;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (is_numeric_input(in) && !s.bound.contains(in.symbol)) single.push_back(&in);
  }
  for (size_t k = 0; k + 2 < t.size(); ++k) {
    if (!s.free_number(k)) continue;
    if (k > 0 && (t[k - 1].text == "," || t[k - 1].lower == "and" || t[k - 1].text == "/")) continue;
    const std::optional<DataNumber> a = data_number(t, k);
    size_t q = a->end;
    // "420 / 480": two numbers parted by a slash as well.
    if (q + 1 >= t.size() || (t[q].text != "," && t[q].lower != "and" && t[q].text != "/")) continue;
    const bool comma = t[q].text == ",";
    if (t[q].text == "," && q + 1 < t.size() && t[q + 1].lower == "and") ++q;
    ++q;
    if (!s.free_number(q)) continue;
    const std::optional<DataNumber> b = data_number(t, q);
    // A third number makes it another list, read as such elsewhere.
    const size_t after = b->end;
    // "25, 40 and 15 min" goes on; "0.42 and 0.33 and 10 s lost time" does
    // not.
    if (after < t.size() && one_of(t[after].text, {",", "/"}) && s.free_number(after + 1)) continue;
    if (after < t.size() && t[after].lower == "and" && s.free_number(after + 1) && comma) continue;
    if (a->unit && (!b->unit || a->unit->unit.dim != b->unit->unit.dim || a->unit->unit.scale != b->unit->unit.scale)) continue;
    const std::vector<WeightedWord> words = lead_words(t, k);
    float list_best = 0.0f, single_best = 0.0f;
    for (const model::InputSpec* in : lists) {
      list_best = std::max(list_best, label_score(words, s.input_words(*in), s.index.word_weights));
    }
    for (const model::InputSpec* in : single) {
      single_best = std::max(single_best, label_score(words, s.input_words(*in), s.index.word_weights));
    }
    if (list_best <= 0.0f || list_best <= single_best) continue;
    json::Value items = json::Value::array();
    items.push(json::Value::number(a->value));
    items.push(json::Value::number(b->value));
    s.lists.emplace_back(k, std::move(items));
    s.list_units.push_back(b->unit);
    ++s.reading.stated;
    s.used[k] = s.used[q] = true;
    k = q;
  }
}

}  // namespace

// The places a network written as "A-B 3, B-C 4" joins (as links_text
// writes it: places hold no space, dash or comma).
size_t place_count(const std::string& links) {
  WordSet places;
  for (size_t from = 0; from < links.size();) {
    size_t to = links.find(", ", from);
    if (to == std::string::npos) to = links.size();
    const std::string link = links.substr(from, to - from);
    const std::string ends = link.substr(0, link.find(' '));
    const size_t dash = ends.find('-');
    if (dash != std::string::npos) {
      places.insert(ends.substr(0, dash));
      places.insert(ends.substr(dash + 1));
    }
    from = to + 2;
  }
  return places.size();
}

// "capacity of each interval (veh), or one value for all", "service times
// in s (one per arrival, or one for all)".
bool takes_one_for_all(const model::InputSpec& in) {
  const size_t all = in.meaning.find(" for all");
  return all != std::string::npos && in.meaning.rfind("one", all) != std::string::npos;
}

namespace {

// The tokens of the unit after the number at `k`, none when no unit follows.
size_t unit_tokens_after(const Tokens& t, size_t k) {
  const std::optional<StatedUnit> u = read_unit_after(t, k);
  return u ? u->tokens : size_t{0};
}

// The numeric inputs still unbound: those a single number may be.
std::vector<const model::InputSpec*> unbound_single_inputs(const ReadingState& s) {
  std::vector<const model::InputSpec*> single;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (is_numeric_input(in) && !s.bound.contains(in.symbol)) single.push_back(&in);
  }
  return single;
}

// The lengths of the lists read: items, rows, links, and the places of a
// network ("a skim for 4 zones" of links 1-2, 2-3, 3-4).
std::vector<size_t> list_lengths_read(const ReadingState& s) {
  std::vector<size_t> lengths;
  for (const auto& [at, list] : s.lists) lengths.push_back(list.items().size());
  for (const auto& [symbol, value] : s.bound) {
    if (const json::Value* j = std::get_if<json::Value>(&value); j != nullptr && j->is_array()) lengths.push_back(j->items().size());
  }
  for (const model::InputSpec& in : s.procedure.inputs) {
    const auto it = s.bound.find(in.symbol);
    if (in.type != "edges" || it == s.bound.end()) continue;
    if (const std::string* links = std::get_if<std::string>(&it->second)) lengths.push_back(place_count(*links));
  }
  return lengths;
}

// "10 weekdays", "3 phases", "a 4-phase signal", "6 zones": a whole number
// that counts the items of a list read is no value of its own.
void take_list_counts(ReadingState& s, const std::vector<const model::InputSpec*>& single) {
  const Tokens& t = s.tokens;
  const std::vector<size_t> lengths = list_lengths_read(s);
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    // A count of items is a small whole number; a huge one would not even
    // convert to a count.
    if (t[k].kind != TokenKind::Number || s.used[k] || s.in_unit[k] || !(t[k].value >= 2.0) || !(t[k].value <= 1e6) ||
        t[k].value != std::trunc(t[k].value)) {
      continue;
    }
    if (read_unit_after(t, k)) continue;
    const size_t word = t[k + 1].text == "-" && !t[k + 1].spaced && k + 2 < t.size() ? k + 2 : k + 1;
    if (t[word].kind != TokenKind::Word) continue;
    const size_t n = static_cast<size_t>(t[k].value);
    if (std::find(lengths.begin(), lengths.end(), n) == lengths.end()) continue;
    // What is counted is the word after the number: "3 servers" is a value,
    // "10 weekdays" counts the list.
    const std::string counted = normalize_word(t[word].lower);
    if (std::any_of(single.begin(), single.end(), [&](const model::InputSpec* in) { return s.input_words(*in).contains(counted); })) {
      continue;
    }
    s.used[k] = true;
    s.in_unit[k] = true;
  }
}

// The length of an interval the counts are per ("15-min counts", "per 15
// min", "in 5-minute periods", "in 15 min chunks", "15MIN COUNTS") is no
// value of a capability that takes counts per interval.
void take_interval_lengths(ReadingState& s) {
  const Tokens& t = s.tokens;
  const units::Dims time = units::parse_unit("s").value().dim;
  const WordSet& intervals = shape_words(s.model).intervals;
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k].kind != TokenKind::Number || s.used[k] || s.in_unit[k]) continue;
    // The unit reader takes "15-minute" as 15 min, the hyphen with it; a
    // unit glued to its number before a word names the same way.
    const bool hyphen = t[k + 1].text == "-" && !t[k + 1].spaced;
    const std::optional<StatedUnit> u = read_unit_after(t, k);
    if (!u || u->unit.dim != time) continue;
    const size_t after = k + 1 + u->tokens;
    const bool named = after < t.size() && t[after].kind == TokenKind::Word &&
                       (intervals.contains(t[after].lower) || (!t[k + 1].spaced && t[k + 1].kind == TokenKind::Word));
    const bool interval = hyphen || named || (k > 0 && one_of(t[k - 1].lower, {"per", "every"}));
    if (!interval) continue;
    s.used[k] = true;
    s.in_unit[k] = true;
  }
}

// A number stated per interval ("28 per slot", "450 every quarter hour",
// "45 vehicles in every five-minute period", "40 a chunk"): a value of each
// interval, whatever verb says what it is.
bool stated_per_interval(const ReadingState& s, size_t k) {
  const Tokens& t = s.tokens;
  const WordSet& intervals = shape_words(s.model).intervals;
  const units::Dims time = units::parse_unit("s").value().dim;
  const auto per = [&](size_t p) {
    return one_of(t[p].lower, {"per", "every", "each"}) ||
           (one_of(t[p].lower, {"a", "an"}) && p + 1 < t.size() && intervals.contains(t[p + 1].lower));
  };
  size_t p = k + 1 + unit_tokens_after(t, k);
  for (size_t words = 0; words < 2 && p < t.size() && t[p].kind == TokenKind::Word && t[p].lower != "in" && !per(p);
       ++words) {
    ++p;
  }
  if (p < t.size() && t[p].lower == "in") ++p;
  if (p >= t.size() || !per(p)) return false;
  for (size_t q = p + 1; q < t.size() && q < p + 4; ++q) {
    if (t[q].kind == TokenKind::Word && intervals.contains(t[q].lower)) return true;
    if (t[q].kind == TokenKind::Number) {
      const std::optional<StatedUnit> u = read_unit_after(t, q);
      return u && u->unit.dim == time;
    }
  }
  return false;
}

// "110 in intervals 2-4", "70 for slot 3", "90 during periods 2 to 5": a
// value written for some intervals, numbered from 1. The value's position
// and the first and last interval; nothing where the words are not so.
struct IntervalChange {
  size_t at = 0, end = 0;  // the value, and past the last interval's number
  size_t first = 0, last = 0;
};
std::optional<IntervalChange> interval_change(const ReadingState& s, size_t k) {
  const Tokens& t = s.tokens;
  const WordSet& intervals = shape_words(s.model).intervals;
  auto whole = [&](size_t q) {
    return q < t.size() && t[q].kind == TokenKind::Number && !s.used[q] && t[q].value >= 1.0 && t[q].value <= 1e4 &&
           t[q].value == std::trunc(t[q].value);
  };
  size_t p = k + 1 + unit_tokens_after(t, k);
  if (p >= t.size() || !one_of(t[p].lower, {"in", "for", "during", "over"})) {
    return std::nullopt;
  }
  ++p;
  if (p < t.size() && t[p].lower == "the") ++p;
  if (p >= t.size() || t[p].kind != TokenKind::Word || !intervals.contains(t[p].lower) || !whole(p + 1)) return std::nullopt;
  IntervalChange c{k, p + 2, static_cast<size_t>(t[p + 1].value), static_cast<size_t>(t[p + 1].value)};
  const size_t q = p + 2;
  const bool to = q < t.size() && ((t[q].text == "-" && !t[q].spaced) || one_of(t[q].lower, {"to", "through"}));
  if (to && whole(q + 1)) {
    c.last = static_cast<size_t>(t[q + 1].value);
    c.end = q + 2;
  }
  if (c.last < c.first) return std::nullopt;
  return c;
}

// A value for every interval with other values for some of them ("capacity
// 160 per interval, dropping to 110 in intervals 2-4"): the list as long as
// the other list per interval read. A change outside those intervals, or
// two for one interval, is a note, and nothing is read.
void read_values_with_changes(ReadingState& s) {
  const Tokens& t = s.tokens;
  std::optional<size_t> n;
  for (const model::InputSpec& in : s.procedure.inputs) {
    const auto it = s.bound.find(in.symbol);
    if (!is_list_input(in) || it == s.bound.end() || in.meaning.find("interval") == std::string::npos) continue;
    const json::Value* j = std::get_if<json::Value>(&it->second);
    if (j == nullptr || !j->is_array() || (n && *n != j->items().size())) return;
    n = j->items().size();
  }
  if (!n) return;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type != "vector" || s.bound.contains(in.symbol) || !takes_one_for_all(in) ||
        in.meaning.find("interval") == std::string::npos) {
      continue;
    }
    const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
    std::vector<IntervalChange> changes;
    std::vector<size_t> every;
    for (size_t k = 0; k < t.size(); ++k) {
      if (!s.free_number(k)) continue;
      if (const std::optional<IntervalChange> c = interval_change(s, k)) {
        changes.push_back(*c);
        k = c->end - 1;
      } else if (stated_per_interval(s, k)) {
        every.push_back(k);
      }
    }
    if (changes.empty() || every.size() != 1) continue;
    const std::optional<double> base = in_unit(*data_number(t, every[0]), std::nullopt, wanted);
    if (!base) continue;
    std::vector<double> values(*n, *base);
    std::vector<bool> changed(*n, false);
    for (const IntervalChange& c : changes) {
      const std::optional<double> x = in_unit(*data_number(t, c.at), std::nullopt, wanted);
      if (!x || c.last > *n || std::any_of(changed.begin() + static_cast<std::ptrdiff_t>(c.first - 1),
                                           changed.begin() + static_cast<std::ptrdiff_t>(c.last), [](bool b) { return b; })) {
        s.note("the intervals " + t[c.at].text + " is written for are not among the " + std::to_string(*n) +
               " intervals of the counts, or have another value too");
        return;
      }
      for (size_t i = c.first - 1; i < c.last; ++i) {
        values[i] = *x;
        changed[i] = true;
      }
    }
    s.bind(in.symbol, engine::EngineValue(number_list(values)));
    s.used[every[0]] = true;
    ++s.reading.stated;
    for (const IntervalChange& c : changes) {
      s.used[c.at] = true;
      ++s.reading.stated;
      for (size_t q = c.at + 1; q < c.end; ++q) {
        if (t[q].kind == TokenKind::Number) s.used[q] = s.in_unit[q] = true;
      }
    }
  }
}

// A list input that takes one value for all ("capacity of each interval,
// or one value for all"): a single number its words name.
void read_one_value_for_all(ReadingState& s, const std::vector<const model::InputSpec*>& single, bool per_interval) {
  const Tokens& t = s.tokens;
  auto names_single = [&](size_t k) {
    const std::vector<WeightedWord> words = nearby_words(t, k, unit_tokens_after(t, k));
    return std::any_of(single.begin(), single.end(), [&](const model::InputSpec* in) {
      return label_score(words, s.input_words(*in), s.index.word_weights) > 0.0f;
    });
  };
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (in.type != "vector" || s.bound.contains(in.symbol) || !takes_one_for_all(in)) continue;
    const std::optional<units::Unit> wanted = meaning_unit(in.meaning);
    std::optional<size_t> only;
    size_t named = 0;
    for (size_t k = 0; k < t.size(); ++k) {
      if (!s.free_number(k)) continue;
      const size_t skip = unit_tokens_after(t, k);
      const float own = label_score(nearby_words(t, k, skip), s.input_words(in), s.index.word_weights);
      // "each needing 40 s", "40 s each": one value for every item, in the
      // input's unit.
      bool each = k + skip + 1 < t.size() && t[k + skip + 1].lower == "each";
      for (size_t b = 1; b <= 3 && b <= k && !each; ++b) each = t[k - b].lower == "each";
      each = each && in_unit(*data_number(t, k), std::nullopt, wanted).has_value() && data_number(t, k)->unit.has_value();
      const bool per = per_interval && in.meaning.find("interval") != std::string::npos && stated_per_interval(s, k);
      if ((own <= 0.0f && !each && !per) || names_single(k)) continue;
      ++named;
      only = k;
    }
    if (named != 1) continue;
    const std::optional<double> x = in_unit(*data_number(t, *only), std::nullopt, wanted);
    if (!x) continue;
    json::Value one = json::Value::array();
    one.push(json::Value::number(*x));
    s.bind(in.symbol, engine::EngineValue(std::move(one)));
    s.used[*only] = true;
    ++s.reading.stated;
  }
}

}  // namespace

void read_counts_and_single_lists(ReadingState& s) {
  const std::vector<model::InputSpec>& inputs = s.procedure.inputs;
  if (std::none_of(inputs.begin(), inputs.end(), is_list_input)) return;
  const std::vector<const model::InputSpec*> single = unbound_single_inputs(s);
  take_list_counts(s, single);
  const bool per_interval = std::any_of(inputs.begin(), inputs.end(), [](const model::InputSpec& in) {
    return is_list_input(in) && in.meaning.find("interval") != std::string::npos;
  });
  if (per_interval) take_interval_lengths(s);
  // Data that fills every list input the capability needs is in its shape.
  const bool needs_lists = std::any_of(inputs.begin(), inputs.end(),
                                       [](const model::InputSpec& in) { return in.required && is_list_input(in); });
  if (needs_lists && std::all_of(inputs.begin(), inputs.end(), [&](const model::InputSpec& in) {
        return !in.required || !is_list_input(in) || s.bound.contains(in.symbol);
      })) {
    s.by_shape = true;
  }
  if (per_interval) read_values_with_changes(s);
  read_one_value_for_all(s, single, per_interval);
}

namespace {

// The words a capability is called by: its name, keywords and the field's
// names for it.
WordSet called_by(const ReadingState& s, const model::Procedure& p) {
  WordSet out;
  for (std::string& w : text_words(p.name)) out.insert(std::move(w));
  for (const std::string& k : p.keywords) {
    for (std::string& w : text_words(k)) out.insert(std::move(w));
  }
  if (const CapabilityWords* v = s.index.field_words.of(p.key)) out.insert(v->names.begin(), v->names.end());
  return out;
}

// Without data in its shape, the asking words themselves call the
// capability ("what's Webster's optimum cycle", "verify the yellow
// interval"), and none names one of its other results ("what speeds ...",
// "distance covered?" of a time and a distance): asking nothing, or asking
// for another result the reader could not place, leaves the reading be.
bool asks_by_name(const ReadingState& s) {
  const model::Procedure& p = s.procedure;
  const WordSet names = called_by(s, p);
  WordSet others;
  for (const model::OutputSpec& o : p.outputs) {
    if (o.symbol != p.primary) others.insert(s.output_words(o).begin(), s.output_words(o).end());
  }
  if (const model::OutputSpec* primary = p.find_output(p.primary)) {
    for (const std::string& w : s.output_words(*primary)) others.erase(w);
  }
  // Only a clause that asks, by an asking word or a question mark; the
  // words a question opens with by default ("Loco-hauled set, 620 t")
  // state data.
  const Tokens& t = s.tokens;
  const auto [a, e] = ask_clause(t, &s.index.field_words);
  const bool asks = a < t.size() && ((t[a].kind == TokenKind::Word && is_ask_word(t[a].lower)) ||
                                     (e < t.size() && t[e].text == "?"));
  if (!asks) return false;
  size_t named = 0;
  for (const std::string& h : asked_phrase(t, &s.index.field_words)) {
    for (const std::string& w : hyphen_pieces_normal(h)) {
      if (is_stop_word(w) || is_list_noun(w) || s.neutral(w) || w.size() < 3) continue;
      // A name that lists the results ("densities and speeds at a given
      // flow") calls them by their own words, which still ask for them.
      if (others.contains(w)) return false;
      named += names.contains(w);
    }
  }
  return named > 0;
}

}  // namespace

bool shape_asks_primary(ReadingState& s) {
  // Data in the capability's own shape, or the capability called by one of
  // its names ("Webster's optimum cycle?", "verify the yellow interval"),
  // is what the question is about.
  if (!s.by_shape && (!called_by_a_name(s) || !asks_by_name(s))) return false;
  const model::Procedure& p = s.procedure;
  WordSet ours = called_by(s, p);
  for (const model::OutputSpec& o : p.outputs) ours.insert(s.output_words(o).begin(), s.output_words(o).end());
  auto counts = [&](const std::string& w) { return !is_stop_word(w) && !is_list_noun(w) && !s.neutral(w) && w.size() >= 3; };
  // A word that names some other capability's result: one that few
  // capabilities hold ("delay", "radius"), not one most of them share
  // ("time", "long").
  auto known = [&](const std::string& w) {
    const auto it = s.index.word_weights.find(w);
    return it != s.index.word_weights.end() && it->second >= s.w0;
  };
  size_t content = 0, mine = 0, theirs = 0;
  for (const std::string& h : asked_phrase(s.tokens, &s.index.field_words)) {
    for (const std::string& w : hyphen_pieces_normal(h)) {
      if (!counts(w)) continue;
      ++content;
      mine += ours.contains(w);
      const bool input = std::any_of(p.inputs.begin(), p.inputs.end(),
                                     [&](const model::InputSpec& in) { return s.input_words(in).contains(w); });
      // An input's word asks for it only where others compute it ("what
      // cycle" of the green splits, which take the cycle).
      theirs += !ours.contains(w) && known(w) && (!input || names_a_given_computed_elsewhere(s.index, p, w));
    }
  }
  WordSet said;  // the question's words that are not data
  bool calls = false;
  for (size_t k = 0; k < s.tokens.size(); ++k) {
    if (s.tokens[k].kind != TokenKind::Word || s.used[k] || s.in_unit[k]) continue;
    for (const std::string& w : hyphen_pieces_normal(s.tokens[k].lower)) {
      if (!counts(w)) continue;
      calls = calls || ours.contains(w);
      said.insert(w);
    }
  }
  // The asked words are none the model knows ("capcity"): the question's
  // other words must call this capability ("underwood", "quickest route").
  if (!(content == 0 || mine > 0 || (theirs == 0 && calls))) return false;
  return true;
}

void read_data_shapes(ReadingState& s) {
  if (std::none_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), is_list_input)) return;
  const ShapeWords& words = shape_words(s.model);
  // Nests in prose first: their alternatives read as a labelled list too.
  read_nests(s);
  DataShapes shapes = read_shapes(s.tokens, s.used, words);
  order_attributes(s, shapes, words);
  give_links(s, shapes.links);
  give_pairs(s, shapes.pairs);
  give_tables(s, shapes.tables);
  std::vector<DataList> lists = shapes.labelled;
  lists.insert(lists.end(), shapes.spaced.begin(), shapes.spaced.end());
  // The rows of one table of alternatives ("car 18 min and $3, bus ...")
  // order the lists labelled by them.
  std::vector<std::string> rows;
  if (shapes.tables.size() == 1 && std::all_of(shapes.tables[0].labels.begin(), shapes.tables[0].labels.end(),
                                               [&](const std::string& w) { return names_alternative(words.alternatives, py::to_lower(w)); })) {
    rows = shapes.tables[0].labels;
  }
  give_lists_read(s, std::move(lists), rows);
  read_attribute_coefficients(s, shapes, words);
  for (const auto& [from, to] : shapes.label_groups) take(s, from, to, true);
  give_two_item_lists(s);
}

}  // namespace ask
