// The figure planner: the main result, the plan context, the ranking of the
// varied quantities by probing, and the builders in their fixed order.
#include "figures/planner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/coerce.h"
#include "figures/builders.h"
#include "figures/plan_context.h"
#include "figures/svg_document.h"
#include "figures/sweep_figure.h"
#include "figures/sweep_values.h"
#include "figures/text.h"
#include "figures/varied.h"
#include "model/record.h"

namespace figures {

namespace {

constexpr size_t kMaxSeries = 3;       // the main quantity and two more of its unit
constexpr double kMaxSeriesRatio = 30;
constexpr size_t kMaxListSeries = 4;
constexpr size_t kMaxProbeRefs = 12;
// Watched texts are yes_no results whose change under probing counts as movement, even when no
// number changes.
constexpr size_t kMaxWatched = 4;
constexpr size_t kSuffixInputs = 8;
constexpr size_t kMaxNetworkEdges = 200;
constexpr double kMoved = 1e-9;
constexpr size_t kSearchSolutions = 8;
// Probing stops once fewer evaluations than this remain, leaving something for the figures
// themselves.
constexpr uint64_t kProbeFloor = 3;
// With this many evaluations or fewer left after the main result, probing is skipped and
// Ranking::cheap picks the candidate.
constexpr uint64_t kCheapRanking = 9;

bool numeric(const ResultQuantity& q) { return json_number(q.value).has_value(); }

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A count computed in doubles, toward zero, negative giving 0.
uint64_t count_of(double x) { return x > 0 ? static_cast<uint64_t>(x) : 0; }

// Chooses what the plots show. The primary output leads if it is numeric, otherwise the first
// numeric quantity, followed by up to two others of the same shown unit. Only when no quantity is
// numeric are the entries of a short list used instead.
std::vector<ResultRef> plotted_series(const std::vector<ResultQuantity>& qs, const std::string& primary) {
  const ResultQuantity* main = nullptr;
  for (const ResultQuantity& q : qs) {
    if (numeric(q) && q.name == primary) {
      main = &q;
      break;
    }
  }
  if (main == nullptr) {
    for (const ResultQuantity& q : qs) {
      if (numeric(q)) {
        main = &q;
        break;
      }
    }
  }
  std::vector<ResultRef> series;
  if (main != nullptr) {
    series.push_back(ResultRef{main->name, std::nullopt});
    if (!shows_unit(main->unit)) return series;
    const double a = *json_number(main->value);
    for (const ResultQuantity& q : qs) {
      if (series.size() >= kMaxSeries) break;
      if (!numeric(q) || q.unit != main->unit || q.name == main->name) continue;
      const double b = *json_number(q.value);
      // A zero has no usable ratio, so it never joins or gains companions. For the rest the larger
      // ratio of magnitudes decides: 2 beside 50 gives 25 and is kept, while 2 beside 80 gives 40
      // and would flatten the smaller curve.
      if (a == 0 || b == 0) continue;
      const double ratio = std::max(std::fabs(a / b), std::fabs(b / a));
      if (ratio <= kMaxSeriesRatio) series.push_back(ResultRef{q.name, std::nullopt});
    }
    return series;
  }
  std::vector<const ResultQuantity*> ordered;
  for (const ResultQuantity& q : qs) {
    if (q.name == primary) ordered.push_back(&q);
  }
  for (const ResultQuantity& q : qs) {
    if (q.name != primary) ordered.push_back(&q);
  }
  for (const ResultQuantity* q : ordered) {
    // Lists of up to six entries qualify, but only the first four are plotted; a list of seven is
    // passed over. The primary's list is considered before the others.
    if (!q->value.is_array() || q->value.items().empty() || q->value.items().size() > 6) continue;
    const std::optional<std::vector<double>> xs = numbers_of_list(q->value.items());
    if (!xs) continue;
    for (size_t i = 0; i < std::min(xs->size(), kMaxListSeries); ++i) series.push_back(ResultRef{q->name, i});
    break;
  }
  return series;
}

std::optional<std::string> text_result_of(const std::vector<ResultQuantity>& qs) {
  // The first quantity with a yes_no text wins. The name test finds "form" anywhere in the name,
  // not just as a separate word.
  for (const ResultQuantity& q : qs) {
    if (yes_no(q.value) && !ends_with(q.name, "_exact") && q.name.find("form") == std::string::npos) return q.name;
  }
  return std::nullopt;
}

std::string marked_text_of(const std::vector<ResultQuantity>& qs, const std::string& primary,
                           const std::vector<ResultRef>& series) {
  if (qs.empty()) return std::string();
  const ResultQuantity* p = nullptr;
  for (const ResultQuantity& q : qs) {
    if (q.name == primary && output_text(q)) {
      p = &q;
      break;
    }
  }
  // When the primary has no text to show, the leading plotted quantity takes its place, and
  // failing that the first quantity.
  if (p == nullptr && !series.empty() && series[0].whole()) p = find_quantity(qs, series[0].name);
  if (p == nullptr) p = &qs.front();
  const std::string main_text = output_text(*p).value_or("");
  const size_t main_chars = char_count(main_text);
  std::string text = main_text;
  bool done = false;
  if (!numeric(*p)) {
    for (const ResultQuantity& q : qs) {
      if (q.name == p->name || !numeric(q)) continue;
      if (const std::optional<std::string> t = output_text(q)) {
        // The separator takes three characters, so a sum below 61 fits the 64 allowed. If the pair
        // is longer, the number goes first, so that any shortening falls on the wordy text and not
        // on the number.
        text = main_chars + char_count(*t) < 61 ? main_text + ";  " + *t : *t + ";  " + main_text;
        done = true;
      }
      break;
    }
  }
  // A short text with no number added yet may take one more quantity. Only the first other
  // quantity that has a text is considered; if the two exceed 55 characters together, none is
  // added.
  if (!done && main_chars <= 34) {
    for (const ResultQuantity& q : qs) {
      if (q.name == p->name) continue;
      const std::optional<std::string> t = output_text(q);
      if (!t) continue;
      if (main_chars + char_count(*t) <= 55) text = main_text + ";  " + *t;
      break;
    }
  }
  return truncate_label(text, 64);
}

std::string inputs_suffix(const engine::NamedInputs& inputs) {
  if (inputs.empty()) return std::string();
  std::vector<std::string> parts;
  // At most eight inputs are listed, each value cut to 28 characters, so that the suffix stays
  // short under every figure.
  for (size_t i = 0; i < inputs.size() && i < kSuffixInputs; ++i) {
    const std::string value = value_text(inputs[i].second).value_or("(list)");
    parts.push_back(inputs[i].first + " = " + truncate_label(value, 28));
  }
  return " Your inputs: " + join(parts, ", ") + ".";
}

// Collects the distinct node names of the edge lists in order of first appearance. make_figures
// passes them to may_vary to drop candidates; an empty list means no such filtering.
std::vector<std::string> network_nodes(const engine::NamedInputs& inputs, const std::vector<FigureInput>& descriptions) {
  std::vector<std::string> nodes;
  auto add = [&nodes](const std::string& n) {
    if (std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
  };
  for (const auto& [name, value] : inputs) {
    const FigureInput* d = find_description(descriptions, name);
    if (d == nullptr || d->type != "edges" || !d->spec) continue;
    coerce::Result<model::InputValue> edges = coerce::coerce_input(*d->spec, value);
    if (!edges.ok()) continue;
    const auto* list = std::get_if<std::vector<model::Edge>>(&edges.value());
    if (list == nullptr) continue;
    for (size_t i = 0; i < list->size() && i < kMaxNetworkEdges; ++i) {
      add((*list)[i].from);
      add((*list)[i].to);
    }
  }
  return nodes;
}

// A score is the largest relative change seen, from 0 to 1, plus 1 if a watched text changed. A
// candidate that changes a text therefore never ranks below one that moves only numbers.
struct Ranked {
  VariedQuantity quantity;
  double score = 0;
};

// Records how a probe set spreads its values. The kind of the set that moved the result is copied
// into the candidate's flags, where the later sweep can read it.
enum class SetKind : uint8_t { Plain, Wide, Log, Search };

struct ProbeSet {
  std::vector<double> values;
  SetKind kind = SetKind::Plain;
  std::optional<double> step;
};

// Lists the sets to try in order. probe_one stops at the first that moves the result, so the
// ordinary nearby values come before the wide, logarithmic and search sets, and reordering them
// changes which sweep is drawn.
std::vector<ProbeSet> probe_sets(const VariedQuantity& c) {
  const double v = c.value;
  std::vector<ProbeSet> sets;
  const bool plain_whole = !c.text && c.place == Place::Whole;
  if (c.integer) {
    // The first step is about 40 percent of the value and at least 1: for 10 it is 4, giving 6 and
    // 14, and for 0 it is 1.
    const double h = std::max(1.0, std::round(0.4 * std::fabs(v)));
    for (double d : {h, 1.0, 2.0, 3.0, 4.0, 6.0}) sets.push_back({{v - d, v + d}, SetKind::Plain, std::nullopt});
    // For a plain whole number of at least 10 in size, the last resort walks outward as v - 1, v +
    // 1, v - 2, v + 2, up to 40 away. probe_one ends the walk early once enough values have
    // solved.
    if (std::fabs(v) >= 10 && plain_whole) {
      ProbeSet search{{}, SetKind::Search, std::nullopt};
      for (int k = 1; k <= 40; ++k) {
        search.values.push_back(v - k);
        search.values.push_back(v + k);
      }
      sets.push_back(std::move(search));
    }
    return sets;
  }
  // Scaling zero would give zero again, so fixed offsets are used. Other values are scaled: 50 is
  // probed at 30 and 70, then 45 and 55, then 49.5 and 50.5.
  if (v == 0) {
    sets.push_back({{-0.5, 0.5}, SetKind::Plain, std::nullopt});
    sets.push_back({{-0.05, 0.05}, SetKind::Plain, std::nullopt});
  } else {
    for (const auto& [below, above] : {std::pair{0.6, 1.4}, std::pair{0.9, 1.1}, std::pair{0.99, 1.01}}) {
      sets.push_back({{below * v, above * v}, SetKind::Plain, std::nullopt});
    }
  }
  // Values that are multiples of one half, such as 2.5, are also tried at steps of 0.5 and 1, for
  // results that exist only on such a grid. The step goes along with the candidate.
  if (std::fabs(v) <= 50 && 2 * v == std::trunc(2 * v) && plain_whole) {
    sets.push_back({{v - 0.5, v + 0.5}, SetKind::Plain, 0.5});
    sets.push_back({{v - 1, v + 1}, SetKind::Plain, 1.0});
  }
  // The wide set reaches across zero to the other sign: 5 is probed at -5 and 15, and 0 at -3 and
  // 3.
  const double a = v == 0 ? 3 : 2 * std::fabs(v);
  sets.push_back({{v - a, v + a}, SetKind::Wide, std::nullopt});
  // A logarithmic spread needs a positive value. For 30 the probes are 3, 300, 10 and 90.
  if (v > 0 && !c.text && !c.columns) sets.push_back({{v / 10, 10 * v, v / 3, 3 * v}, SetKind::Log, std::nullopt});
  return sets;
}

// Measures how strongly each candidate moves the result. It keeps references to the budget and
// context, which must outlive it, and stores the main result's values once for comparison.
// main_values_ runs parallel to refs_, and main_texts_ to watched_, so each pair must be filled in
// the same order.
class Ranking {
 public:
  Ranking(FigureBudget& budget, const PlanContext& context) : budget_(budget), context_(context) {
    const std::vector<ResultQuantity>& qs = context.quantities;
    // When the plot shows list entries, only those are compared. Otherwise up to twelve numeric
    // quantities are followed, including ones not plotted, so that series_for can switch to one
    // that does move.
    if (!context.series.empty() && !context.series[0].whole()) {
      refs_ = context.series;
    } else {
      for (const ResultQuantity& q : qs) {
        if (refs_.size() >= kMaxProbeRefs) break;
        if (numeric(q)) refs_.push_back(ResultRef{q.name, std::nullopt});
      }
    }
    // The context's text result goes in first, because probe_one reports the first watched text
    // that changed.
    if (context.text_result) watched_.push_back(*context.text_result);
    for (const ResultQuantity& q : qs) {
      if (watched_.size() >= kMaxWatched) break;
      if (!yes_no(q.value) || ends_with(q.name, "_exact")) continue;
      if (std::find(watched_.begin(), watched_.end(), q.name) == watched_.end()) watched_.push_back(q.name);
    }
    for (const ResultRef& r : refs_) main_values_.push_back(result_value(qs, r));
    for (const std::string& w : watched_) main_texts_.push_back(short_text(qs, w));
  }

  // The first candidate alone, with explicit values when very few evaluations are left.
  std::vector<Ranked> cheap(std::vector<VariedQuantity> candidates) {
    std::vector<Ranked> ranked;
    // This path spends no evaluations: it trusts the candidates' order and keeps the front one,
    // whose score of 1 has nothing to compete with.
    if (candidates.empty()) return ranked;
    VariedQuantity c = std::move(candidates.front());
    c.series = context_.series;
    c.text_result = context_.text_result;
    const uint64_t left = evaluations_left(budget_);
    const double v = c.value;
    // With one or two evaluations left, a large whole number gets explicit fractions of itself,
    // the most useful first. For 16 they are 8, 4, 12, 2, 6, 1 and 14; the last factor rounds to 1
    // again and is dropped as a duplicate.
    if (c.place == Place::Whole && c.integer && v >= 16 && !c.text && left <= 2) {
      std::vector<double> values;
      const double lower = c.lower.value_or(0.0);
      for (double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
        const double x = std::round(f * v);
        if (x >= lower && x < v && std::find(values.begin(), values.end(), x) == values.end()) values.push_back(x);
      }
      c.values = std::move(values);
      c.log = true;
    } else if (!c.integer && v != 0 && left <= 5) {
      // With up to five evaluations left, two values around the user's own are enough: 10 gives 7
      // and 13.
      c.values = std::vector<double>{0.7 * v, 1.3 * v};
    }
    ranked.push_back(Ranked{std::move(c), 1.0});
    return ranked;
  }

  std::vector<Ranked> probe(std::vector<VariedQuantity> candidates) {
    std::vector<Ranked> ranked;
    for (VariedQuantity& c : candidates) {
      // Candidates are probed in order from one shared budget, so when it runs low the later ones
      // are left out of the ranking entirely.
      if (evaluations_left(budget_) < kProbeFloor) break;
      if (std::optional<Ranked> r = probe_one(std::move(c))) ranked.push_back(std::move(*r));
    }
    return ranked;
  }

 private:
  static std::optional<std::string> short_text(const std::vector<ResultQuantity>& qs, const std::string& name) {
    const ResultQuantity* q = find_quantity(qs, name);
    return q != nullptr ? yes_no(q->value) : std::nullopt;
  }

  std::optional<Ranked> probe_one(VariedQuantity c) {
    const auto [lo, hi] = sweep_range(c);
    const double v = c.value;
    // Tries the sets in turn until one moves a number or a text, then returns the candidate
    // configured for that set. Nothing is returned when no set moves it or the budget runs low.
    for (const ProbeSet& set : probe_sets(c)) {
      if (evaluations_left(budget_) < kProbeFloor) return std::nullopt;
      std::vector<std::vector<std::optional<double>>> values;
      std::vector<std::vector<std::optional<std::string>>> texts;
      size_t solutions = 0;
      for (double x : set.values) {
        if (set.kind == SetKind::Search) {
          // The search stops after eight solved values. It respects the declared bounds and not
          // the sweep range, since it may have to look further out; the other sets keep integers
          // inside the sweep range and away from the user's own value.
          if (solutions >= kSearchSolutions || evaluations_left(budget_) < kProbeFloor) break;
          if ((c.lower && x < *c.lower) || (c.upper && x > *c.upper)) continue;
        } else if (c.integer && (x < lo || x > hi || x == v)) {
          continue;
        }
        std::optional<engine::Solution> r = evaluate_variant(budget_, build_variant(context_.inputs, c, x));
        // A value that does not solve adds no row, so it counts neither as a change nor toward the
        // search's limit.
        if (!r) continue;
        ++solutions;
        const std::vector<ResultQuantity> qs = result_quantities(*budget_.model, budget_.key, *r);
        std::vector<std::optional<double>>& vs = values.emplace_back();
        for (const ResultRef& ref : refs_) vs.push_back(result_value(qs, ref));
        std::vector<std::optional<std::string>>& ts = texts.emplace_back();
        for (const std::string& w : watched_) ts.push_back(short_text(qs, w));
      }
      std::vector<double> change(refs_.size(), 0.0);
      double score = 0;
      for (size_t i = 0; i < refs_.size(); ++i) {
        if (!main_values_[i]) continue;
        const double b = *main_values_[i];
        for (const auto& vs : values) {
          if (!vs[i]) continue;
          const double a = *vs[i];
          // The change is relative and symmetric, at most 1: from 10 to 14 it is 4 / 24, about
          // 0.17, and from 0 to anything else it is 1. The tiny addend avoids 0 / 0 when both are
          // zero. An infinite value yields NaN, which fails the comparison below and is ignored.
          const double ci = std::fabs(a - b) / (std::fabs(b) + std::fabs(a) + 1e-300);
          if (ci > change[i]) change[i] = ci;
        }
        score = std::max(score, change[i]);
      }
      std::optional<std::string> changed_text;
      for (size_t w = 0; w < watched_.size() && !changed_text; ++w) {
        for (const auto& ts : texts) {
          // A text that disappears also differs from the main one and counts as a change.
          if (ts[w] != main_texts_[w]) {
            changed_text = watched_[w];
            break;
          }
        }
      }
      if (changed_text) score += 1;
      if (!(score > kMoved)) continue;

      c.step = set.step;
      c.wide = set.kind == SetKind::Wide;
      c.log = set.kind == SetKind::Log;
      c.search = set.kind == SetKind::Search;
      c.series = series_for(change);
      c.text_result = changed_text ? changed_text : context_.text_result;
      return Ranked{std::move(c), score};
    }
    return std::nullopt;
  }

  // Keeps the planned series if it shows list entries or if its leading quantity moved; otherwise
  // a flat curve would result, so the quantity that changed most replaces it. On a tie the later
  // one wins. If only a text changed and the leading quantity stayed still, the result is empty.
  std::vector<ResultRef> series_for(const std::vector<double>& change) const {
    const std::vector<ResultRef>& series = context_.series;
    if (!series.empty()) {
      if (!series[0].whole()) return series;
      for (size_t i = 0; i < refs_.size(); ++i) {
        if (refs_[i] == series[0] && change[i] > kMoved) return series;
      }
    }
    std::optional<size_t> best;
    for (size_t i = 0; i < refs_.size(); ++i) {
      if (change[i] > kMoved && (!best || change[i] >= change[*best])) best = i;
    }
    if (!best) return {};
    return {refs_[*best]};
  }

  FigureBudget& budget_;
  const PlanContext& context_;
  std::vector<ResultRef> refs_;
  std::vector<std::string> watched_;
  std::vector<std::optional<double>> main_values_;
  std::vector<std::optional<std::string>> main_texts_;
};

// Takes the given share of the remaining evaluations, but at least nine where that many remain,
// and at most the cap. With a share of 0.4 and a cap of 41, 100 left gives 40, 200 gives 41, 12
// gives 9 and 5 gives 5.
size_t sweep_points(const FigureBudget& budget, double share, uint64_t most) {
  const uint64_t left = evaluations_left(budget);
  return std::min(std::max(std::min<uint64_t>(left, 9), count_of(share * static_cast<double>(left))), most);
}

}  // namespace

size_t CaseColours::slot(const std::string& text) {
  // Entries are never removed or reordered, so a slot once given out stays valid for the whole
  // request.
  for (size_t k = 0; k < seen_.size(); ++k) {
    if (seen_[k] == text) return k;
  }
  seen_.push_back(text);
  return seen_.size() - 1;
}

std::vector<Figure> make_figures(const model::Model& model, std::string_view key, const engine::NamedInputs& inputs,
                                 std::optional<std::string> target, std::optional<uint64_t> budget_count,
                                 std::optional<double> ms, std::optional<engine::LastSolution> reused,
                                 const Clock& clock) {
  std::vector<Figure> figures;
  FigureBudget budget(model, std::string(key), std::move(target), budget_count, ms, clock);
  std::optional<engine::Solution> main;
  // A previous solution is used only if it was solved, and its work is charged to the budget.
  // Otherwise the main result is evaluated here, and without one there are no figures.
  if (reused && reused->solution.outcome == engine::Outcome::Solved) {
    budget.take_reused_work(reused->work);
    main = std::move(reused->solution);
  } else {
    main = evaluate_variant(budget, inputs);
    if (!main) return figures;
  }
  reused.reset();

  PlanContext context;
  context.quantities = result_quantities(model, key, *main);
  if (context.quantities.empty()) return figures;
  const model::Procedure* procedure = model.find_procedure(key);
  context.primary = procedure != nullptr ? procedure->primary : main->solved_for.value_or("");
  // The solution is released once the quantities and the solved_for name have been read, so
  // nothing below may use main.
  main.reset();
  context.series = plotted_series(context.quantities, context.primary);
  context.text_result = text_result_of(context.quantities);
  context.marked_text = marked_text_of(context.quantities, context.primary, context.series);
  context.descriptions = input_descriptions(model, key);
  context.inputs = inputs;

  std::string id_base(key);
  std::replace(id_base.begin(), id_base.end(), '_', '-');
  const std::string suffix = inputs_suffix(inputs);
  auto wrap = [&](std::optional<FigureBody> body) { wrap_svg(suffix, id_base, figures, std::move(body)); };

  std::vector<VariedQuantity> candidates = varied_quantities(inputs, context.descriptions);
  const std::vector<std::string> nodes = network_nodes(inputs, context.descriptions);
  if (!nodes.empty()) {
    std::erase_if(candidates,
                  [&](const VariedQuantity& c) { return !may_vary(nodes, context.descriptions, c); });
  }
  // Allows one candidate per ten evaluations left, and always at least one: 95 left keeps nine, 5
  // left keeps one.
  const size_t keep = std::max<uint64_t>(evaluations_left(budget) / 10, 1);
  if (candidates.size() > keep) candidates.resize(keep);

  Ranking ranking(budget, context);
  std::vector<Ranked> ranked = evaluations_left(budget) <= kCheapRanking ? ranking.cheap(std::move(candidates))
                                                                         : ranking.probe(std::move(candidates));
  // The sort is stable so that candidates with equal scores keep the order in which
  // varied_quantities gave them.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });

  bool first_drew = false;
  // When the budget refuses more work the ranking is discarded, which also switches off the grid
  // and the later sweeps. Figures that need no evaluation can still follow.
  if (budget.refuses()) {
    ranked.clear();
  } else if (!ranked.empty()) {
    std::optional<FigureBody> body = sweep_figure(budget, context, ranked[0].quantity, sweep_points(budget, 0.4, 41));
    first_drew = body.has_value();
    wrap(std::move(body));
  }
  if (!context.series.empty()) wrap(per_choice_figure(budget, context, context.series[0]));
  wrap(truth_table_figure(budget, context));
  for (FigureBody& body : genotype_figures(budget, context)) wrap(std::move(body));

  // Braced initialisers are evaluated from left to right, so the order here is the order of
  // preference. All seven are built before the first two that exist are kept, so the complex roots
  // builder may use the budget even if its figure is then dropped.
  std::optional<FigureBody> held[] = {
      network_figure(context),
      plane_figure(context),
      complex_roots_figure(budget, context, ranked.empty() ? nullptr : &ranked[0].quantity),
      list_entries_figure(context),
      matrix_cells_figure(context.quantities, context.marked_text),
      object_members_figure(context, 2),
      letter_shift_figure(context),
  };
  int kept = 0;
  for (std::optional<FigureBody>& body : held) {
    if (body && kept < 2) {
      wrap(std::move(body));
      ++kept;
    }
  }

  // The grid needs a text result to show in its cells and two quantities that are both whole
  // inputs and not text.
  if (ranked.size() >= 2 && ranked[0].quantity.text_result && ranked[0].quantity.place == Place::Whole &&
      ranked[1].quantity.place == Place::Whole && !ranked[0].quantity.text && !ranked[1].quantity.text) {
    wrap(grid_figure(budget, context, ranked[0].quantity, ranked[1].quantity));
  }

  // If the first sweep drew, this round starts at the second candidate; otherwise the top one gets
  // another try with a fresh share of the budget. At most two candidates are tried, the first that
  // draws ends the loop, and fewer than five points are not worth a sweep.
  const size_t s = first_drew ? 1 : 0;
  if (ranked.size() > s) {
    if (figures.size() >= 3) return figures;
    for (size_t i = s; i < ranked.size() && i < s + 2; ++i) {
      const size_t points = sweep_points(budget, 0.6, 29);
      std::optional<FigureBody> body;
      if (points >= 5) body = sweep_figure(budget, context, ranked[i].quantity, points);
      const bool drew = body.has_value();
      wrap(std::move(body));
      if (drew) break;
    }
  }
  // From here on only a thin page is filled up. Each fallback checks the count again, and the last
  // two calls, with 1 in place of 2, are made only while there is no figure at all.
  if (figures.size() >= 2) return figures;
  if (!context.series.empty()) wrap(prefix_figure(budget, context, context.series[0]));
  if (figures.size() < 2) wrap(side_by_side_figure(context, 2));
  if (figures.empty()) wrap(object_members_figure(context, 1));
  if (figures.empty()) wrap(side_by_side_figure(context, 1));
  return figures;
}

}  // namespace figures
