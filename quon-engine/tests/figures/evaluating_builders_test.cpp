// The builders that solve variants of the request, on a fixture model whose
// procedures answer by rule: the per-choice figure (which input it takes,
// what it evaluates, its texts) and the two-input grid (its size by the
// evaluations left, its categories, its cells and texts).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/budget.h"
#include "figures/builders.h"
#include "figures/fixture_model.h"
#include "figures/plan_context.h"
#include "json/json.h"
#include "model/pack.h"
#include "model/record.h"

namespace {

// Each optional input of fx_gap sets up one rule of the per-choice figure: a choice without
// effect, a boolean, an empty meaning, and lists of one, four, five and thirteen choices. fx_grid
// answers a number and a text, and its mode selects how many different texts and answers the grid
// meets.
const char* kPackage = R"j({
  "kinds": {"flow": {"dim": ["0","0","-1"], "unit": "veh/h"}},
  "relations": [],
  "procedures": [
    {"key": "fx_gap", "name": "Gap", "primary": "c", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "load", "required": false},
                {"symbol": "flat", "kind": "number", "type": "choice", "choices": ["p", "q"], "meaning": "flatness", "required": false},
                {"symbol": "model", "kind": "number", "type": "choice", "choices": ["harders", "siegloch"],
                 "meaning": "harders (HCM, default) or siegloch", "required": false},
                {"symbol": "method", "kind": "number", "type": "choice", "choices": ["harders", "siegloch", "broken"],
                 "meaning": "Method of the Estimate", "required": false},
                {"symbol": "flag", "kind": "number", "type": "boolean", "meaning": "", "required": false},
                {"symbol": "five", "kind": "number", "type": "choice", "choices": ["a", "b", "c", "d", "e"], "meaning": "five", "required": false},
                {"symbol": "four", "kind": "number", "type": "choice", "choices": ["a", "b", "c", "d"], "meaning": "four", "required": false},
                {"symbol": "many", "kind": "number", "type": "choice",
                 "choices": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"], "meaning": "many", "required": false},
                {"symbol": "one", "kind": "number", "type": "choice", "choices": ["a"], "meaning": "one", "required": false}],
     "outputs": [{"symbol": "c", "kind": "flow", "meaning": "capacity"}]},
    {"key": "fx_grid", "name": "Grid", "primary": "verdict", "native": true,
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "first"},
                {"symbol": "b", "kind": "number", "meaning": "second"},
                {"symbol": "mode", "kind": "number", "type": "text", "meaning": "mode", "required": false}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "sum"},
                 {"symbol": "verdict", "kind": "number", "meaning": "verdict of the sum"}]}
  ]
})j";

// Counts the runs of the fixture's procedures. Building a grid context runs one too, so a test
// sets this to 0 after the context is made and just before the figure.
thread_local int calls = 0;

using figures_test::outputs;

model::NativeOutcome invalid() { return model::NativeOutcome{model::NativeOutcome::Invalid{"no answer here"}}; }

// Booleans read as "true" or "false". A missing input and one of another type both read as "", so
// the rules below treat them as not given.
std::string text_of(const model::ProcedureInputs& inputs, const char* name) {
  const auto at = inputs.find(name);
  if (at == inputs.end()) return "";
  if (const auto* s = std::get_if<std::string>(&at->second)) return *s;
  if (const auto* b = std::get_if<bool>(&at->second)) return *b ? "true" : "false";
  return "";
}

// The rules for fx_gap run from top to bottom and a later one overwrites c, so the order decides
// when several inputs are given: with five and four both present, four wins.
model::NativeOutcome native(std::string_view key, const model::ProcedureInputs& inputs) {
  ++calls;
  if (key == "fx_gap") {
    double c = text_of(inputs, "model") == "siegloch" ? 760.4 : 812.3;
    // flat replaces c by 10, plus 1e-12 for q, and plus 5 when model was siegloch, which is what c
    // < 800 tests. So p with harders gives 10 and p with siegloch gives 15: flat hardly matters
    // but model still does.
    if (!text_of(inputs, "flat").empty()) c = 10 + (text_of(inputs, "flat") == "q" ? 1e-12 : 0) + (c < 800 ? 5 : 0);
    const std::string method = text_of(inputs, "method");
    if (method == "broken") return invalid();
    if (method == "siegloch") c = 700;
    if (text_of(inputs, "flag") == "false") c = 2;
    for (const char* letters : {"five", "four"}) {
      const std::string l = text_of(inputs, letters);
      // Letters count up from 1, so "a" gives 1 and "d" gives 4.
      if (!l.empty()) c = 1 + (l[0] - 'a');
    }
    return outputs({{"c", json::Value::number(c)}});
  }
  // at() and get() throw on a missing input or one that is not a number, so a and b must arrive as
  // doubles. The contexts enter them as the text "1", which is converted before it gets here.
  const double a = std::get<double>(inputs.at("a"));
  const double b = std::get<double>(inputs.at("b"));
  const std::string mode = text_of(inputs, "mode");
  // The inputs 1 and 1 sum to exactly 2 and therefore give "high", the text the caption repeats.
  std::string verdict = a + b < 2 ? "low" : "high";
  // For a = 0.25, 0.75, 1, 1.25 and 1.75 this gives 1, 3, 4, 5 and 7: five different texts along
  // one row of the grid.
  if (mode == "five") verdict = std::to_string(std::lround(a * 4));
  if (mode == "same") verdict = "same";
  if (mode == "sparse" || mode == "sparser") {
    // 2 x 4 and 3 x 2 of the values 0.25, 0.75, 1, 1.25, 1.75.
    if (mode == "sparse" ? !(a > 1.2 && b > 0.5) : !(a > 0.9 && b > 1.1)) return invalid();
    // Both modes give two texts, x and y, among their answered cells. The number of texts is
    // therefore fine in either, and only the number of answers, 8 against 6, separates the grid
    // that is drawn from the one that is not.
    verdict = b > (mode == "sparse" ? 1.2 : 1.5) ? "x" : "y";
  }
  return outputs({{"y", json::Value::number(a + b)}, {"verdict", json::Value::string(verdict)}});
}

// The static local loads the package once, on first use, and every test shares it.
const model::Model& fixture() {
  static const model::Model m = figures_test::load_fixture(kPackage, native);
  return m;
}

// Time stands still, so no budget here runs out by the clock and the count of evaluations alone
// sets the limit.
const figures::Clock kFrozen = [] { return uint64_t{1000}; };

figures::FigureBudget budget_for(const char* key, std::optional<uint64_t> count = std::nullopt) {
  figures::FigureBudget b(fixture(), key, std::nullopt, count, std::nullopt, kFrozen);
  b.take_reused_work(1000);
  return b;
}

// The main result is handed in and not computed, so calls counts only what the figure itself
// evaluates. c must be the fixture's answer for these inputs when the caption is to be consistent.
figures::PlanContext gap_context(engine::NamedInputs inputs, double c) {
  figures::PlanContext context;
  context.descriptions = figures::input_descriptions(fixture(), "fx_gap");
  context.inputs = std::move(inputs);
  context.quantities = {figures::ResultQuantity{"c", "veh/h", "capacity", json::Value::number(c)}};
  return context;
}

const figures::ResultRef kC{"c", std::nullopt};

TEST(PerChoiceFigure, TheGapAcceptanceExample) {
  figures::FigureBudget b = budget_for("fx_gap");
  calls = 0;
  const auto body = figures::per_choice_figure(b, gap_context({{"model", std::string("harders")}}, 812.3), kC);
  ASSERT_TRUE(body.has_value());
  // Two choices cost one evaluation: harders is the user's own, and its bar takes the 812.3 of the
  // context.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(body->title, "Capacity for each choice of harders (HCM, default) or siegloch");
  EXPECT_EQ(body->caption,
            "Capacity for every choice of model, every other input as you entered it (highlighted: your choice). "
            "harders: 812.3; siegloch: 760.4.");
  // quonp-b marks the user's choice, here the first bar, and quonp-b4 the bars beside it.
  EXPECT_NE(body->svg.find(R"(<rect class="quonp-b" x="168.0")"), std::string::npos) << body->svg;
  EXPECT_NE(body->svg.find(R"(<rect class="quonp-b4" x="372.0")"), std::string::npos);
  EXPECT_NE(body->svg.find(R"(text-anchor="middle">Harders (HCM, default) or siegloch</text>)"), std::string::npos);
  // The sought text holds a bracket followed by a quote, which would end a plain raw string, hence
  // the extra ~ in the delimiter.
  EXPECT_NE(body->svg.find(R"~(rotate(-90)" text-anchor="middle">Capacity (veh/h)</text>)~"), std::string::npos);
}

// Inputs are tried in the order entered until one gives a figure. The cost is the number of
// choices, less one when the entered value matches a choice, and an input that costs more than the
// budget has left is passed over without evaluating anything.
TEST(PerChoiceFigure, WhichInputAndWhichChoice) {
  struct Case {
    engine::NamedInputs inputs;
    std::optional<uint64_t> budget;
    int evaluations;
    const char* title;
    const char* caption_tail;
  } cases[] = {
      // A boolean matched in any case with spaces: its answer is the main result's.
      {{{"flag", std::string(" TRUE ")}}, std::nullopt, 1, "Capacity for each choice of ", "true: 812.3; false: 2."},
      // No choice matches: every one evaluated, the broken one without an answer.
      {{{"method", std::string("other")}}, std::nullopt, 3, "Capacity for each choice of method of the Estimate",
       "harders: 812.3; siegloch: 700; broken: no answer."},
      // Thirteen choices or one: skipped.
      {{{"many", std::string("a")}, {"one", std::string("a")}}, std::nullopt, 0, nullptr, nullptr},
      // A spread of 1e-12 x 10 is no spread; the search goes on.
      {{{"flat", std::string("p")}, {"model", std::string("harders")}}, std::nullopt, 2,
       "Capacity for each choice of harders (HCM, default) or siegloch", "harders: 10; siegloch: 15."},
      // Three evaluations left: five choices would need four, four need three.
      {{{"five", std::string("a")}, {"four", std::string("a")}}, 3, 3, "Capacity for each choice of four",
       "a: 812.3; b: 2; c: 3; d: 4."},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_gap", c.budget);
    calls = 0;
    // The flat case needs 10 as its main result, the fixture's answer for p with harders.
    // Evaluating q gives 10 + 1e-12, which is no spread, and then siegloch gives 15: two
    // evaluations in all.
    const auto body = figures::per_choice_figure(b, gap_context(c.inputs, c.inputs.size() == 2 && c.inputs[0].first == "flat" ? 10 : 812.3), kC);
    EXPECT_EQ(calls, c.evaluations) << c.inputs[0].first;
    // A null title stands for no figure.
    ASSERT_EQ(body.has_value(), c.title != nullptr) << c.inputs[0].first;
    if (!body) continue;
    EXPECT_EQ(body->title, c.title);
    EXPECT_TRUE(body->caption.ends_with("(highlighted: your choice). " + std::string(c.caption_tail))) << body->caption;
  }
}

// With no matching choice there is nothing to set apart, so all the bars keep quonp-b and quonp-b4
// does not occur.
TEST(PerChoiceFigure, HighlightOnlyTheUsersChoice) {
  figures::FigureBudget b = budget_for("fx_gap");
  const auto none = figures::per_choice_figure(b, gap_context({{"method", std::string("other")}}, 812.3), kC);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->svg.find(R"(<rect class="quonp-b4" )"), std::string::npos);
  const auto empty_meaning = figures::per_choice_figure(b, gap_context({{"flag", std::string("false")}}, 2), kC);
  ASSERT_TRUE(empty_meaning.has_value());
  // flag has an empty meaning, so the horizontal axis gets no title element at all.
  EXPECT_EQ(empty_meaning->svg.find(R"(<text class="quonp-l" x="300.0")"), std::string::npos);
  // false is the second of the two choices, so the user's colour moves to the bar at x = 372.
  EXPECT_NE(empty_meaning->svg.find(R"(<rect class="quonp-b" x="372.0")"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The two-input grid

figures::VariedQuantity input_quantity(const char* input, const char* label) {
  figures::VariedQuantity q;
  q.input = input;
  q.label = label;
  q.value = 1;
  q.text_result = "verdict";
  return q;
}

// The main result comes from a run of its own on a separate budget, so the budget a test passes to
// the figure starts unspent. A null mode leaves the input out.
figures::PlanContext grid_context(const char* mode) {
  figures::PlanContext context;
  context.descriptions = figures::input_descriptions(fixture(), "fx_grid");
  context.inputs = {{"a", std::string("1")}, {"b", std::string("1")}};
  if (mode != nullptr) context.inputs.emplace_back("mode", std::string(mode));
  figures::FigureBudget b = budget_for("fx_grid");
  std::optional<engine::Solution> main = figures::evaluate_variant(b, context.inputs);
  // In the modes sparse and sparser the inputs 1 and 1 admit no answer, so the quantities stay
  // empty; the grid must cope with a context that has no main result.
  if (main) context.quantities = figures::result_quantities(fixture(), "fx_grid", *main);
  return context;
}

using figures_test::count;

// The smallest grid needs 25 evaluations, and with 24 left nothing is evaluated. The user's own
// cell is computed like the others, so the cost is the full square. From 202 to 400 the grid no
// longer grows past 11 x 11.
TEST(GridFigure, SizeByTheEvaluationsLeft) {
  const figures::PlanContext context = grid_context(nullptr);
  ASSERT_FALSE(context.quantities.empty());
  struct Case {
    uint64_t left;
    int evaluations;
    const char* counts;
  } cases[] = {{24, 0, nullptr}, {25, 25, " 5 x 5 "}, {100, 49, " 7 x 7 "}, {202, 121, " 11 x 11 "}, {400, 121, " 11 x 11 "}};
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_grid", c.left);
    calls = 0;
    const auto body = figures::grid_figure(b, context, input_quantity("a", "first"), input_quantity("b", "second"));
    EXPECT_EQ(calls, c.evaluations) << c.left;
    ASSERT_EQ(body.has_value(), c.counts != nullptr) << c.left;
    if (!body) continue;
    // The blanks round the counts keep a size from matching inside a longer number.
    EXPECT_NE(body->caption.find(c.counts), std::string::npos) << body->caption;
  }
}

TEST(GridFigure, TextsAndCells) {
  const figures::PlanContext context = grid_context(nullptr);
  figures::FigureBudget b = budget_for("fx_grid", 25);
  const auto body = figures::grid_figure(b, context, input_quantity("a", "first"), input_quantity("b", "second"));
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Verdict of the sum over a and b");
  EXPECT_EQ(body->caption,
            "Verdict of the sum for 25 5 x 5 combinations of a and b around your inputs (the other inputs as entered); "
            "the ring marks your inputs, which give high. Blank cells admit no answer.");
  // Values 0.25, 0.75, 1, 1.25, 1.75, drawn from 0.16 to 1.84: the first
  // cell reaches from 0 to 0.5 and is cut at the frame.
  EXPECT_EQ(body->svg.rfind(R"(<rect class="quonp-b" x="96.0" y="230.6" width="82.6" height="47.4"/>)", 0), 0u)
      << body->svg.substr(0, 200);
  // Of the 25 sums 10 are below 2: four for a = 0.25, three for 0.75, two for 1 and one for 1.25.
  // The swatch makes 11.
  EXPECT_EQ(count(body->svg, R"(<rect class="quonp-b" )"), 11u);   // low: a + b < 2, and its legend swatch
  // The other 15 cells and their swatch; pairs such as 0.25 and 1.75 sum to exactly 2 and belong
  // here.
  EXPECT_EQ(count(body->svg, R"(<rect class="quonp-b2" )"), 16u);  // high
  // The inputs 1 and 1 lie midway between 0.16 and 1.84 on both axes, so the ring sits at the
  // centre of the frame.
  EXPECT_NE(body->svg.find(R"(<circle class="quonp-rh" cx="300.0" cy="161.0" r="8"/><circle class="quonp-r" cx="300.0" cy="161.0" r="8"/><circle class="quonp-m" cx="300.0" cy="161.0" r="4"/>)"),
            std::string::npos);
  EXPECT_NE(body->svg.find(R"(<text class="quonp-lt")"), std::string::npos);
  // Without a text result of its own the caption's last text is empty.
  figures::PlanContext other = context;
  // The last quantity is the verdict, the text that the grid colours by and that the caption
  // quotes as the user's.
  other.quantities.pop_back();
  figures::FigureBudget again = budget_for("fx_grid", 25);
  const auto unnamed = figures::grid_figure(again, other, input_quantity("a", "first"), input_quantity("b", "second"));
  ASSERT_TRUE(unnamed.has_value());
  EXPECT_TRUE(unnamed->caption.ends_with("which give . Blank cells admit no answer.")) << unnamed->caption;
}

// A fifth different text stops the work at once: a runs fastest, so mode five ends after its first
// row of 5 evaluations. One text for all cells shows nothing, yet that is known only after all 25.
// With two texts, 8 answered cells are enough and 6 are not.
TEST(GridFigure, TooFewOrTooManyTexts) {
  struct Case {
    const char* mode;
    int evaluations;
    bool drawn;
  } cases[] = {{"five", 5, false}, {"same", 25, false}, {"sparse", 25, true}, {"sparser", 25, false}};
  for (const Case& c : cases) {
    const figures::PlanContext context = grid_context(c.mode);
    figures::FigureBudget b = budget_for("fx_grid", 25);
    calls = 0;
    const auto body = figures::grid_figure(b, context, input_quantity("a", "first"), input_quantity("b", "second"));
    EXPECT_EQ(calls, c.evaluations) << c.mode;
    EXPECT_EQ(body.has_value(), c.drawn) << c.mode;
  }
}

// The picks are evenly spaced positions, both ends included, rounded down. For six values cut to
// five the positions are 0, 1.25, 2.5, 3.75 and 5, which gives 0, 1, 2, 3 and 5. A list already
// short enough stays whole.
TEST(GridFigure, ThinValues) {
  const std::vector<double> nine = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(figures::thin_values(nine, 5), (std::vector<double>{0, 2, 4, 6, 8}));
  EXPECT_EQ(figures::thin_values({0, 1, 2, 3, 4, 5}, 5), (std::vector<double>{0, 1, 2, 3, 5}));
  EXPECT_EQ(figures::thin_values({0, 1, 2}, 5), (std::vector<double>{0, 1, 2}));
}

}  // namespace
