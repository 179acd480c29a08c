// The budget, the sweep figure and the planner on a small fixture model
// whose procedures answer by rule: exact budget arithmetic, the work limit
// and the working precision after refused variants, the time limit through
// an injected clock, the sweep's refusal, no-answer and shading texts, and
// the planner's series, inputs sentence and ids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/budget.h"
#include "figures/budget.h"
#include "figures/entry.h"
#include "figures/fixture_model.h"
#include "figures/plan_context.h"
#include "figures/sweep_figure.h"
#include "json/json.h"
#include "model/pack.h"
#include "model/record.h"
#include "runtime/pympf.h"
#include "runtime/value.h"

namespace {

// Three procedures answered by native() below. fx_slow is the one whose work and failures depend
// on x. fx_class has a constant number beside a text result. fx_many has three lengths and a time,
// so that unit and size can decide which results share a plot. Keys and symbols must match those
// in native().
const char* kPackage = R"j({
  "kinds": {"length": {"dim": ["0","1","0"], "unit": "m"}, "time": {"dim": ["0","0","1"], "unit": "s"}},
  "relations": [],
  "procedures": [
    {"key": "fx_slow", "name": "Slow", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the load"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "response"}]},
    {"key": "fx_class", "name": "Class", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "level"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "constant"},
                 {"symbol": "cls", "kind": "number", "meaning": "Level class"}]},
    {"key": "fx_many", "name": "Many", "primary": "d", "native": true,
     "inputs": [{"symbol": "x", "kind": "length", "meaning": "span"},
                {"symbol": "note", "kind": "number", "meaning": "note", "type": "text", "required": false}],
     "outputs": [{"symbol": "d", "kind": "length", "meaning": "distance"},
                 {"symbol": "e", "kind": "length", "meaning": "twenty"},
                 {"symbol": "f", "kind": "length", "meaning": "forty"},
                 {"symbol": "t", "kind": "time", "meaning": "time"}]}
  ]
})j";

// What the procedure saw when it was called, for the tests to read afterwards. The count is not
// reset between tests, so a test compares it before and after.
struct Seen {
  int calls = 0;
  uint64_t room = 0;  // the work the limit left when the procedure began
};
thread_local Seen seen;

using figures_test::outputs;

// Charges n operations; false when the work limit stopped it.
bool charge(uint64_t n) {
  // Charges one operation at a time, so the work stops at the limit itself rather than after a
  // whole block.
  for (uint64_t i = 0; i < n; ++i) {
    if (!py::charge_ok()) {
      (void)py::work_limit_reached();
      return false;
    }
  }
  return true;
}

// Stands in for real procedures: the key picks the rule and x picks the outcome within it. For
// fx_slow, x between 0.5 and 0.7 is invalid, x between 1.3 and 1.5 is too much work under a limit,
// and other values give x squared.
model::NativeOutcome native(std::string_view key, const model::ProcedureInputs& inputs) {
  // Counted before any rule applies, so an unchanged count proves that the procedure was not
  // entered at all, not merely that it failed.
  ++seen.calls;
  seen.room = py::WorkBudget::limit() - py::WorkBudget::count();
  const double x = std::get<double>(inputs.at("x"));
  if (key == "fx_slow") {
    if (x > 0.5 && x < 0.7) return model::NativeOutcome{model::NativeOutcome::Invalid{"x: out of its range"}};
    // A long computation at raised precision that the work limit cuts short,
    // leaving the precision raised as a careless procedure would.
    if (x > 1.3 && x < 1.5) {
      (void)pymp::set_precision("workdps", py::Value::from_int(25));
      // Ten million operations far exceed the 150000 a variant may use in these tests. Without a
      // limit the charge would succeed and the call would go on to the normal answer.
      if (!charge(10000000)) return model::NativeOutcome{model::NativeOutcome::NotHandled{"work limit"}};
    }
    // The ordinary cost of an answer, which the budget tests look for in the recorded work.
    charge(1000);
    return outputs({{"y", json::Value::number(x * x)}});
  }
  if (key == "fx_class") {
    // y stays 1 for any x while the text changes at x = 1, which gives the sweep a flat line with
    // something to shade.
    return outputs({{"y", json::Value::number(1.0)}, {"cls", json::Value::string(x < 1 ? "low" : "high")}});
  }
  // The factors 20 and 40 put e and f on either side of the ratio of 30 to d at any x other than
  // zero. The time t has the same number as d but another unit.
  return outputs({{"d", json::Value::number(x)},
                  {"e", json::Value::number(20 * x)},
                  {"f", json::Value::number(40 * x)},
                  {"t", json::Value::number(x)}});
}

const model::Model& fixture() {
  // Loaded at the first call and shared by the tests after it. Budgets are built on this
  // reference, so the model has to outlive them.
  static const model::Model m = figures_test::load_fixture(kPackage, native);
  return m;
}

// The injected time in microseconds. It moves only when a test or helper sets it, so no result
// depends on the speed of the machine.
uint64_t fake_now = 0;
const figures::Clock kFake = [] { return fake_now; };

// Makes a budget whose start is 1000 on the fake clock. Tests then set times as 1000 plus the time
// passed. Calling it again turns the clock back, which would also change the elapsed time of an
// older budget.
figures::FigureBudget budget_for(const char* key, std::optional<uint64_t> count = std::nullopt,
                                 std::optional<double> ms = std::nullopt) {
  fake_now = 1000;
  return figures::FigureBudget(fixture(), key, std::nullopt, count, ms, kFake);
}

// The expected values fit two rules. Without a time, the allowance is 1.5 * cap * work, with work
// at least 2000: 1.5 * 400 * 2000 = 1200000, and for a count of 0, 1.5 * 1 * 5000 = 7500. With a
// time, it is work * 450 / ms, at most 12000000: 30000 * 450 / 5 = 2700000. The tiny time and the
// huge work check that extreme values end at a bound instead of overflowing.
TEST(FigureBudget, Arithmetic) {
  struct Case {
    std::optional<uint64_t> count;
    std::optional<double> ms;
    uint64_t work;
    // A count of 10 holds at work 10000, but at work 30000 with the same time the cap is 400. A
    // count of 0 still allows one evaluation, and 1000 is brought down to 400.
    uint64_t cap, allowance;
  } cases[] = {
      {std::nullopt, std::nullopt, 1000, 400, 1200000},
      {std::nullopt, 4.5, 30000, 400, 3000000},
      {std::nullopt, 0.5, 30000, 400, 12000000},
      {10, 5.0, 30000, 400, 2700000},
      {10, 5.0, 10000, 10, 900000},
      {0, std::nullopt, 5000, 1, 7500},
      {1000, std::nullopt, 5000, 400, 3000000},
      {std::nullopt, 1e-300, 30000, 400, 12000000},
      {std::nullopt, std::nullopt, uint64_t{1} << 62, 400, UINT64_MAX / 2},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_slow", c.count, c.ms);
    // Supplies the work of a main result computed earlier, so the budget can be derived without
    // running anything. The last two checks show that reused work is not booked as spent or
    // started.
    b.take_reused_work(c.work);
    EXPECT_EQ(b.cap(), c.cap) << c.work;
    EXPECT_EQ(b.allowance(), c.allowance) << c.work;
    EXPECT_EQ(b.spent, 0u);
    EXPECT_EQ(b.started, 0u);
  }
}

// A variant gets a share of the allowance, not all of it, so one costly value cannot use up the
// whole sweep.
TEST(FigureBudget, EachVariantRunsUnderItsOwnLimit) {
  figures::FigureBudget b = budget_for("fx_slow");
  b.take_reused_work(1000);  // work 2000: max(3000, 1,200,000 / 8)
  const std::optional<engine::Solution> r = figures::evaluate_variant(b, {{"x", std::string("1")}});
  ASSERT_TRUE(r.has_value());
  EXPECT_LE(seen.room, 150000u);
  // The room is slightly below 150000 because some work may be charged before the procedure
  // begins; the lower bound allows for up to 1000.
  EXPECT_GT(seen.room, 149000u);
  EXPECT_EQ(py::WorkBudget::limit(), py::WorkBudget::kUnlimited);
  EXPECT_EQ(b.started, 1u);
  EXPECT_EQ(b.finished, 1u);
  EXPECT_GE(b.spent, 1000u);
  EXPECT_EQ(b.spent, b.finished_work);
}

// With no reused work, the first evaluation is taken as the main result. There is no work figure
// yet to derive a limit from, so it runs unlimited and its own cost becomes the measure for the
// variants.
TEST(FigureBudget, MainResultRunsWithoutLimitAndSetsTheWork) {
  figures::FigureBudget b = budget_for("fx_slow", 0);
  const std::optional<engine::Solution> main = figures::evaluate_variant(b, {{"x", std::string("1")}});
  ASSERT_TRUE(main.has_value());
  EXPECT_GT(seen.room, uint64_t{1} << 62);
  // The procedure charges 1000 operations, yet 2000 is recorded, the same least value that the
  // other tests get from a reused work of 1000.
  EXPECT_EQ(b.work, std::optional<uint64_t>(2000));
  EXPECT_EQ(b.spent, 2000u);
  // A budget of 0 was one evaluation, and the main result took it.
  const int calls = seen.calls;
  EXPECT_FALSE(figures::evaluate_variant(b, {{"x", std::string("1")}}).has_value());
  EXPECT_EQ(seen.calls, calls);
  EXPECT_EQ(figures::evaluations_left(b), 0u);
}

// The limit and the precision belong to the thread, not to the budget, so a refused variant that
// left either changed would spoil the computations after it.
TEST(FigureBudget, RefusalRestoresLimitAndPrecision) {
  const uint64_t bits = pympf::work_precision();
  figures::FigureBudget b = budget_for("fx_slow");
  b.take_reused_work(1000);
  EXPECT_FALSE(figures::evaluate_variant(b, {{"x", std::string("1.4")}}).has_value());
  EXPECT_TRUE(b.last_exhausted);
  EXPECT_EQ(pympf::work_precision(), bits);
  EXPECT_EQ(py::WorkBudget::limit(), py::WorkBudget::kUnlimited);
  // Taking the flag must find it already cleared, or the next computation could be mistaken for
  // one that ran out of work.
  EXPECT_FALSE(py::WorkBudget::take_exhausted());
  // The next one starts clean; a failure is not a refusal.
  EXPECT_FALSE(figures::evaluate_variant(b, {{"x", std::string("0.6")}}).has_value());
  EXPECT_FALSE(b.last_exhausted);
  EXPECT_TRUE(figures::evaluate_variant(b, {{"x", std::string("1")}}).has_value());
  // Refused, invalid and answered runs all count as finished: 1.4, 0.6 and 1 make three.
  EXPECT_EQ(b.finished, 3u);
}

// The limit is 250 ms and is reached at exactly 250000 microseconds, one after the last moment at
// which an evaluation may still start.
TEST(FigureBudget, NothingStartsAfterTheTimeLimit) {
  figures::FigureBudget b = budget_for("fx_slow");
  b.take_reused_work(1000);
  fake_now = 1000 + 249999;
  EXPECT_GT(figures::evaluations_left(b), 0u);
  fake_now = 1000 + 250000;
  EXPECT_EQ(figures::evaluations_left(b), 0u);
  const int calls = seen.calls;
  EXPECT_FALSE(figures::evaluate_variant(b, {{"x", std::string("1")}}).has_value());
  EXPECT_EQ(seen.calls, calls);
  EXPECT_EQ(b.started, 0u);
  // A clock that reads earlier than the start counts as no time passed.
  fake_now = 0;
  // The times are unsigned, so a plain subtraction of 1000 from 0 would wrap to a huge value and
  // end the budget at once.
  EXPECT_EQ(b.elapsed(), 0u);
  // Time per started evaluation bounds what is left: 100 ms for one.
  EXPECT_TRUE(figures::evaluate_variant(b, {{"x", std::string("1")}}).has_value());
  fake_now = 1000 + 100000;
  // One evaluation started in 100 ms, so each is reckoned at 100 ms. Of the 150 ms left, one more
  // fits and two do not.
  EXPECT_EQ(figures::evaluations_left(b), 1u);
}

// The varied input x with the series y. The value 1 has to agree with the x of the context the
// sweep is given; a test with another x sets it anew.
figures::VariedQuantity load_quantity(const char* text_result = nullptr) {
  figures::VariedQuantity q;
  q.input = "x";
  q.label = "the load";
  q.value = 1;
  q.series = {figures::ResultRef{"y", std::nullopt}};
  if (text_result != nullptr) q.text_result = text_result;
  return q;
}

// Runs the main result on a budget of its own, so nothing is taken from the budget that the test
// later sweeps with. It also sets the fake clock back to 1000.
figures::PlanContext context_of(const char* key, double x) {
  figures::PlanContext c;
  c.inputs = {{"x", std::string(std::to_string(x))}};
  figures::FigureBudget b = budget_for(key);
  std::optional<engine::Solution> main = figures::evaluate_variant(b, c.inputs);
  // A function that returns a value cannot use ASSERT_TRUE, so a failure is recorded here and the
  // guard below leaves the quantities empty.
  EXPECT_TRUE(main.has_value());
  if (main) c.quantities = figures::result_quantities(fixture(), key, *main);
  return c;
}

// The load sweeps 0.25 to 1.75 by 0.125: 0.625 has no answer, 1.375 takes
// too long.
TEST(SweepFigure, RefusedAndUnansweredValuesAreCountedInTheCaption) {
  const figures::PlanContext context = context_of("fx_slow", 1);
  figures::FigureBudget b = budget_for("fx_slow");
  b.take_reused_work(1000);
  const std::optional<figures::FigureBody> body = figures::sweep_figure(b, context, load_quantity(), 13);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Response as the load varies");
  // Of 13 values, 1.375 is refused for its work and is not counted among the 12 that were tried to
  // the end. Of those, 0.625 has no answer, which leaves 11 solutions. The two gaps get separate
  // sentences because one is a matter of the inputs and the other of the computing time.
  EXPECT_EQ(body->caption,
            "Response as x runs from 0.25 to 1.75, every other input as you entered it (11 solutions). Values in this "
            "range where the inputs admit no answer (1 of 12) are left out. 1 value that would take too long to "
            "compute here is left out. Marked: your x = 1 gives y = 1.");
  // The refused 1.375 raised the precision in the middle of the sweep; 53 bits, that of a double,
  // must be back afterwards.
  EXPECT_EQ(pympf::work_precision(), 53u);
}

TEST(SweepFigure, FlatResultShadedByItsText) {
  const figures::PlanContext context = context_of("fx_class", 1.5);
  figures::FigureBudget b = budget_for("fx_class");
  b.take_reused_work(1000);
  // Naming cls as the text result makes the sweep shade by it. The values around 1.5 reach below
  // 1, so both low and high occur.
  figures::VariedQuantity q = load_quantity("cls");
  q.value = 1.5;
  q.label = "level";
  const std::optional<figures::FigureBody> body = figures::sweep_figure(b, context, q, 9);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Level class as level varies");
  EXPECT_TRUE(body->caption.ends_with("solutions). Shaded by level class: low, high.")) << body->caption;
  EXPECT_EQ(body->svg.find("quonp-m"), std::string::npos);  // no marked point on a flat result
  EXPECT_EQ(body->svg.find("rotate(-90)"), std::string::npos);  // no y label
  EXPECT_NE(body->svg.find(R"(<rect class="quonp-s2")"), std::string::npos);
  // Without the text result the flat result gives no figure.
  figures::FigureBudget again = budget_for("fx_class");
  again.take_reused_work(1000);
  q.text_result.reset();
  EXPECT_FALSE(figures::sweep_figure(again, context, q, 9).has_value());
}

// Two ways to end without a figure: a budget that allows no further evaluation, which leaves a
// single point, and a quantity with no series to plot.
TEST(SweepFigure, TooFewAnswersGiveNoFigure) {
  const figures::PlanContext context = context_of("fx_slow", 1);
  figures::FigureBudget spent = budget_for("fx_slow", 1);
  spent.take_reused_work(1000);
  // With a count of 1, one started evaluation uses up the cap. Setting the field by hand avoids
  // running one.
  spent.started = 1;  // nothing more may start: only the user's point
  EXPECT_FALSE(figures::sweep_figure(spent, context, load_quantity(), 41).has_value());
  figures::VariedQuantity none = load_quantity();
  none.series.clear();
  figures::FigureBudget b = budget_for("fx_slow");
  b.take_reused_work(1000);
  EXPECT_FALSE(figures::sweep_figure(b, context, none, 41).has_value());
  // The missing series is noticed before any evaluation starts, so nothing is spent on it.
  EXPECT_EQ(b.started, 0u);
}

// Turns the planner's JSON list into two strings per figure: at even places the slug, title and
// caption joined by bars, at odd places the SVG. The first figure is thus got[0] and got[1].
std::vector<std::string> titles_and_captions(const std::string& list) {
  std::vector<std::string> out;
  std::optional<json::Value> v = json::parse(list, nullptr);
  EXPECT_TRUE(v && v->is_array()) << list;
  if (!v) return out;
  for (const json::Value& f : v->items()) {
    out.push_back(f.find("slug")->text() + " | " + f.find("title")->text() + " | " + f.find("caption")->text());
    out.push_back(f.find("svg")->text());
  }
  return out;
}

// At x = 10 m the results are d = 10 m, e = 200 m, f = 400 m and t = 10 s. The plot starts from
// the primary d, adds e at 20 times its size, and leaves out f at 40 times and t for its unit.
TEST(Planner, SeriesOfOneUnitWithinRatioThirty) {
  fake_now = 1000;
  const std::vector<std::string> got = titles_and_captions(figures::figures_json(
      fixture(), R"({"key":"fx_many","inputs":{"x":"10 m","note":"a very long note that goes on and on"}})", kFake));
  ASSERT_GE(got.size(), 2u);
  // The range is a quarter to seven quarters of the entered value: 2.5 to 17.5 for 10. The note is
  // cut to 25 characters and three dots, and the sentence's own full stop follows, hence four dots
  // in a row.
  EXPECT_EQ(got[0],
            "fx-many-live-1 | Distance as span varies | Distance as x runs from 2.5 to 17.5 m, every other input as "
            "you entered it (41 solutions). Marked: your x = 10 m gives d = 10 m. Your inputs: x = 10 m, note = a very "
            "long note that goe....");
  const std::string& svg = got[1];
  EXPECT_NE(svg.find(R"(<path class="quonp-c2")"), std::string::npos);  // e: 200 m, ratio 20
  EXPECT_EQ(svg.find(R"(<path class="quonp-c3")"), std::string::npos);  // f: 400 m, ratio 40
  // The text above the plot lists the plotted results alone, so it also shows that t was left out.
  EXPECT_NE(svg.find(R"(<text class="quonp-mt" x="96" y="20">d = 10 m;  e = 200 m</text>)"), std::string::npos);
  EXPECT_NE(svg.find("aria-labelledby=\"quonr-fx-many-1-t\""), std::string::npos);
  // Two results share the axis, so its label is the general word with their common unit instead of
  // one result's meaning.
  EXPECT_NE(svg.find(R"(text-anchor="middle">Value (m)</text>)"), std::string::npos);
}

// A text the user enters ends up inside the SVG. The doubled backslashes pass the escapes on to
// the JSON parser, so the note holds a less-than sign, the control character 1, CLIPID, a line
// feed and an ampersand.
TEST(Planner, DataTextsNeverBreakTheDocument) {
  fake_now = 1000;
  const std::vector<std::string> got = titles_and_captions(figures::figures_json(
      fixture(), "{\"key\":\"fx_many\",\"inputs\":{\"x\":\"10 m\",\"note\":\"<\\u0001CLIPID\\n&\"}}", kFake));
  ASSERT_GE(got.size(), 2u);
  // Markup characters and the line feed become entities, the control character is dropped, and
  // CLIPID stays as plain text.
  EXPECT_NE(got[1].find("note = &lt;CLIPID&#10;&amp;.</desc>"), std::string::npos) << got[1];
  // XML 1.0 does not allow this character even when escaped, so a single one anywhere would make
  // the drawing unreadable.
  EXPECT_EQ(got[1].find('\x01'), std::string::npos);
}

}  // namespace
