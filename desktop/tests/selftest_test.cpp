// The self-test's report and checks: the whole report of a synthetic run
// against its expected text, the caps on the printed lists, the slowest
// capability's ties, every way to FAIL (and the question check never
// failing), the formula check on trees that fail and on the app's fonts,
// the worker count, and one worker over the built-in model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app_test_harness.h"
#include "json/json.h"
#include "math/formula_fonts.h"
#include "selftest/selftest.h"

namespace {

// Builds a report with nothing wrong in it: as many capabilities solved as checked, and the
// problem lists left empty. Tests start from it and spoil one thing. The index and id are
// parameters so that several reports in one run can be told apart.
selftest::ModelReport passing_report(uint64_t index = 0, std::string id = "transportation") {
  selftest::ModelReport r;
  r.index = index;
  r.model_id = std::move(id);
  r.caps = 2;
  r.solved = 2;
  r.figures = 3;
  r.caps_with_figures = 2;
  r.explained = 2;
  r.slowest_ms = 5.0;
  // The label is built from r.model_id, not from id, because id has been moved from by this point.
  r.slowest = r.model_id + "/a";
  r.total_ms = 9.0;
  return r;
}

// The baseline run that passes, which the other tests copy and change. In ask the order is
// questions, read as own capability, own in the top six; in math it is formulas, typeset,
// conditions, conditions with typeset math, failures. These are positional, so reordering the
// fields would silently shift the numbers.
selftest::RunFacts passing_run() {
  selftest::RunFacts f;
  f.title = "Ostrel Transportation";
  f.models = 1;
  f.reports = {passing_report()};
  f.ask = {2, 2, 2};
  f.math = {2, 2, 1, 1, {}};
  f.seconds = 0.5;
  f.threads = 2;
  return f;
}

size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count: "aa" is found
  // twice in "aaa". The pieces used here are line prefixes, for which this makes no difference.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string summary_line(const std::string& text) {
  size_t at = text.find("SUMMARY ");
  // Without a summary the result is an empty text, so the caller's check fails with a message
  // instead of substr throwing on npos.
  return at == std::string::npos ? "" : text.substr(at);
}

// Compares the complete text, so any change to column widths, indents, line order or decimals
// shows up here. The facts are filled in by hand rather than taken from passing_run, with one
// unanswered capability and one failed formula so that the lines for them appear.
TEST(SelfTestReport, WholeReportOfASyntheticRun) {
  selftest::RunFacts f;
  f.title = "Ostrel Transportation";
  f.models = 1;
  selftest::ModelReport r;
  r.model_id = "transportation";
  r.caps = 3;
  r.solved = 2;
  r.figures = 4;
  r.caps_with_figures = 2;
  r.explained = 2;
  r.total_ms = 1234.5;  // a binary tie: rounds to even
  // Another exact tie: 12.5 prints as 12ms, to the even neighbour.
  r.slowest_ms = 12.5;
  r.slowest = "transportation/a";
  r.not_answered = {"transportation/b: NO_SOLUTION no route"};
  f.reports = {r};
  // Two of three questions give 66.7%, with one decimal on the ASK line. The MATH line shows the
  // same ratio with two decimals, 66.67%.
  f.ask = {3, 2, 3};
  f.math = {3, 2, 4, 1, {"transportation/c: bad"}};
  // This is a tie at one decimal and prints as 1.2s.
  f.seconds = 1.25;
  f.threads = 2;
  selftest::Report out = selftest::format_report(f);
  EXPECT_FALSE(out.pass);
  EXPECT_EQ(out.text,
            "Ostrel Transportation 1.2.0 self-test: 1 models\n"
            "model                       caps  solved  figures  explain        ms\n"
            "transportation                 3       2        4        2      1234\n"
            "  not answered: transportation/b: NO_SOLUTION no route\n"
            "ASK example_questions=3 read_as_own_capability=2 (66.7%) own_in_top6=3 (100.0%)\n"
            "  formula not typeset: transportation/c: bad\n"
            "MATH formulas=3 typeset=2 (66.67%) shown_as_text=1 conditions=4 conditions_with_typeset_math=1 "
            "failed=1\n"
            "SUMMARY models=1 capabilities=3 solved=2 not_answered=1 crashed=0 figures=4 (capabilities with "
            "figures 2) figures_not_drawn=0 explained=2 slowest=12ms (transportation/a) total=1.2s threads=2 "
            "=> FAIL\n");
}

TEST(SelfTestReport, ListsAreCappedButCountedInFull) {
  selftest::RunFacts f = passing_run();
  // Two models share the caps: the lines run on across reports.
  f.reports.push_back(passing_report(1, "second"));
  f.models = 2;
  // Gives each of the two models 30 entries in each list, 60 altogether and so more than the 40
  // printed. The first model's 30 are printed in full, which leaves room for ten of the second's,
  // n0 to n9.
  for (int i = 0; i < 30; ++i) {
    for (selftest::ModelReport& r : f.reports) {
      r.caps += 1;
      r.not_answered.push_back(r.model_id + "/n" + std::to_string(i) + ": NO_SOLUTION x");
      r.figures_not_drawn.push_back(r.model_id + "/f#" + std::to_string(i));
      r.crashed.push_back(r.model_id + "/c" + std::to_string(i));
    }
  }
  // With 25 failures the separate limit of 20 for formulas is passed, while the MATH line still
  // reports failed=25.
  for (int i = 0; i < 25; ++i) f.math.failures.push_back("transportation/m" + std::to_string(i) + ": bad");
  selftest::Report out = selftest::format_report(f);
  EXPECT_EQ(count_of(out.text, "  not answered: "), 40u);
  EXPECT_EQ(count_of(out.text, "  figure not drawn: "), 40u);
  EXPECT_EQ(count_of(out.text, "  crashed: "), 60u);  // never capped
  EXPECT_EQ(count_of(out.text, "  formula not typeset: "), 20u);
  // The last printed unanswered line is the second model's tenth.
  EXPECT_NE(out.text.find("  not answered: second/n9: "), std::string::npos);
  // The eleventh entry of the second model would be the 41st line, so its absence shows that the
  // limit is counted over all reports and not per model.
  EXPECT_EQ(out.text.find("  not answered: second/n10: "), std::string::npos);
  EXPECT_NE(out.text.find("failed=25\n"), std::string::npos);
  // The totals are looked up in the summary alone, so that a match elsewhere in the report cannot
  // satisfy them.
  const std::string summary = summary_line(out.text);
  EXPECT_NE(summary.find("not_answered=60 crashed=60 "), std::string::npos) << summary;
  EXPECT_NE(summary.find("figures_not_drawn=60 "), std::string::npos) << summary;
  EXPECT_FALSE(out.pass);
}

// With no questions or formulas the percentages have a zero divisor and must print as zero, not as
// NaN. The reports stay as they were, so the run still passes: having nothing to ask or typeset is
// not a failure.
TEST(SelfTestReport, PercentagesWithoutQuestionsOrFormulasAreZero) {
  selftest::RunFacts f = passing_run();
  f.ask = {};
  f.math = {};
  selftest::Report out = selftest::format_report(f);
  EXPECT_NE(out.text.find("ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n"),
            std::string::npos);
  EXPECT_NE(out.text.find("MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 "), std::string::npos);
  EXPECT_TRUE(out.pass);
}

// Checks which report supplies the slowest capability. In the second row 7.25 also prints as 7ms,
// so only the label shows that the later, slightly slower report won. In the third row nothing is
// measured and the label stays empty.
TEST(SelfTestReport, SlowestCapabilityAcrossReports) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, const char*>> slowest;  // per report
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a tie keeps the earlier report", {{7.0, "m0/a"}, {7.0, "m1/b"}}, "slowest=7ms (m0/a)"},
      {"strictly greater replaces", {{7.0, "m0/a"}, {7.25, "m1/b"}}, "slowest=7ms (m1/b)"},
      {"nothing measured", {{0.0, ""}, {0.0, ""}}, "slowest=0ms ()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selftest::RunFacts f = passing_run();
    // The baseline report has to go, since its 5 ms would win in the row where nothing is
    // measured.
    f.reports.clear();
    for (const auto& [ms, label] : c.slowest) {
      // Both arguments use the number of reports so far, which yields index 0 with id m0, then
      // index 1 with id m1.
      selftest::ModelReport r = passing_report(f.reports.size(), "m" + std::to_string(f.reports.size()));
      r.slowest_ms = ms;
      r.slowest = label;
      f.reports.push_back(r);
    }
    EXPECT_NE(summary_line(selftest::format_report(f).text).find(c.expected), std::string::npos);
  }
}

// Each row takes a fresh passing run, changes it in one respect and states the verdict along with
// a piece of text the report must contain. The first two rows pass: a question read as another
// capability lowers the percentages but does not fail the run.
TEST(SelfTestReport, Verdict) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. A lambda with
    // captures would not convert to it.
    void (*change)(selftest::RunFacts&);
    bool pass;
    const char* line;  // a line the report must hold, or ""
  };
  const std::vector<Case> cases = {
      {"all well", [](selftest::RunFacts&) {}, true, "=> PASS\n"},
      {"a question read as another capability",
       [](selftest::RunFacts& f) { f.ask = {2, 0, 1}; }, true, "(0.0%) own_in_top6=1 (50.0%)"},
      {"an unanswered capability",
       [](selftest::RunFacts& f) {
         // The solved count drops together with the new entry, so that the report stays
         // consistent: two checked, one solved, one unanswered.
         f.reports[0].solved -= 1;
         f.reports[0].not_answered.push_back("transportation/b: NO_SOLUTION none");
       },
       false, "  not answered: transportation/b: NO_SOLUTION none\n"},
      {"a crashed capability",
       [](selftest::RunFacts& f) {
         f.reports[0].solved -= 1;
         f.reports[0].crashed.push_back("transportation/b");
       },
       false, "  crashed: transportation/b\n"},
      {"a figure that could not be drawn, its capability solved",
       [](selftest::RunFacts& f) { f.reports[0].figures_not_drawn.push_back("transportation/a#plot"); }, false,
       "  figure not drawn: transportation/a#plot\n"},
      {"a formula that fails",
       [](selftest::RunFacts& f) {
         f.math.typeset -= 1;
         f.math.failures.push_back("transportation/a: empty or not finite: 0 x 0+0");
       },
       false, "shown_as_text=1 conditions=1 conditions_with_typeset_math=1 failed=1\n"},
      {"a built-in model the index does not list",
       [](selftest::RunFacts& f) {
         // A default report checks no capabilities, but the first report still does. The failure
         // therefore comes from in_index and not from the rule about nothing being checked.
         f.reports.push_back(selftest::ModelReport{});
         f.reports[1].index = 1;
         f.reports[1].model_id = "lost";
         f.reports[1].in_index = false;
         f.models = 2;
       },
       false, "  not in the models index: lost\n"},
      {"no capability checked at all",
       [](selftest::RunFacts& f) {
         // No list holds a problem here, yet the run must fail: a self-test that checked nothing
         // must not look like a success.
         f.reports[0].caps = f.reports[0].solved = 0;
       },
       false, "  no capability was checked\n"},
      {"no model reported", [](selftest::RunFacts& f) { f.reports.clear(); }, false,
       "  no capability was checked\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selftest::RunFacts f = passing_run();
    c.change(f);
    selftest::Report out = selftest::format_report(f);
    EXPECT_EQ(out.pass, c.pass) << out.text;
    EXPECT_NE(out.text.find(c.line), std::string::npos) << out.text;
    const std::string verdict = c.pass ? "=> PASS\n" : "=> FAIL\n";
    // Compares the end of the text instead of searching in it, so nothing may be printed after the
    // verdict.
    EXPECT_EQ(out.text.substr(out.text.size() - verdict.size()), verdict);
  }
}

// One worker per processor up to eight, so 9 and 64 both give 8. A count of zero gives two
// workers, not none.
TEST(SelfTestRun, WorkerCount) {
  const std::vector<std::pair<unsigned, unsigned>> cases = {{0, 2}, {1, 1}, {2, 2}, {8, 8}, {9, 8}, {64, 8}};
  for (const auto& [processors, workers] : cases) {
    EXPECT_EQ(selftest::worker_count(processors), workers) << processors;
  }
}

json::Value tree(std::string_view text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  // EXPECT is used because ASSERT cannot return from a function with a result. After a parse error
  // the caller goes on with a default value, and the test is already marked as failed.
  EXPECT_TRUE(v.has_value()) << err.to_string();
  return v.value_or(json::Value());
}

// Glyphs of no width and a NaN baseline: what a broken font would give.
class BrokenFonts final : public math::FontSet {
 public:
  // The arguments are ignored, so every glyph in any family and size gets the same unusable
  // metric.
  math::GlyphMetric measure(std::string_view, math::Family, float) const override {
    return {0.0f, std::numeric_limits<float>::quiet_NaN(), nullptr};
  }
};

// Covers two kinds of failure, both returned as a text in the variant. The first tree has a node
// kind that is not accepted; the second is well formed but its box has no width with these fonts.
TEST(SelfTestFormula, FailuresAreMessages) {
  const BrokenFonts broken;
  auto bad_tree = selftest::check_formula(broken, tree(R"(["zz", 1])"), 21.0f);
  ASSERT_TRUE(std::holds_alternative<std::string>(bad_tree));
  EXPECT_FALSE(std::get<std::string>(bad_tree).empty());
  auto empty = selftest::check_formula(broken, tree(R"(["i", "x"])"), 21.0f);
  ASSERT_TRUE(std::holds_alternative<std::string>(empty));
  // Finding the text at position 0 is a prefix test. What follows the zero width is left open and
  // not compared.
  EXPECT_EQ(std::get<std::string>(empty).rfind("empty or not finite: 0 x ", 0), 0u) << std::get<std::string>(empty);
}

TEST(SelfTestFormula, TypesetsWithTheAppFonts) {
  // Declared before the fonts, so it is destroyed after them.
  apptest::Gui gui;
  const math::ToolkitFonts fonts;
  for (float size : {21.0f, 15.5f}) {
    auto answer = selftest::check_formula(fonts, tree(R"(["f", ["i", "v"], ["i", "t"]])"), size);
    // The message reads the text alternative only when the check fails, which is when the variant
    // holds it.
    ASSERT_TRUE(std::holds_alternative<selftest::BoxSize>(answer)) << std::get<std::string>(answer);
    const selftest::BoxSize& box = std::get<selftest::BoxSize>(answer);
    EXPECT_GT(box.width, 0.0f);
    // Checked separately because an infinite height would pass the comparison below.
    EXPECT_TRUE(std::isfinite(box.ascent) && std::isfinite(box.descent));
    // The bound scales with the font size: 16.8 at size 21 and 12.4 at 15.5.
    EXPECT_GT(box.ascent + box.descent, size * 0.8f);  // a fraction stands taller than a line
  }
}

// Runs check_model directly on one shared state, without threads. A single call works through the
// list and appends its report to the shared results.
TEST(SelfTestRun, OneWorkerChecksTheBuiltInModelOnce) {
  selftest::WorkShared shared;
  selftest::check_model(shared);
  ASSERT_EQ(shared.results.size(), 1u);
  const selftest::ModelReport& r = shared.results[0];
  EXPECT_EQ(r.model_id, "transportation");
  EXPECT_TRUE(r.in_index);
  // The exact size of the built-in model: adding or removing a capability means changing this
  // number and the next.
  EXPECT_EQ(r.caps, 77u);
  EXPECT_EQ(r.solved, 77u);
  EXPECT_TRUE(r.not_answered.empty() && r.crashed.empty() && r.figures_not_drawn.empty());
  // A capability counted as having figures has at least one, so the figure count cannot be the
  // smaller.
  EXPECT_GE(r.figures, r.caps_with_figures);
  EXPECT_GT(r.slowest_ms, 0.0);
  EXPECT_GE(r.total_ms, r.slowest_ms);
  // The counter has run past the list: a second worker finds nothing.
  selftest::check_model(shared);
  EXPECT_EQ(shared.results.size(), 1u);
}

}  // namespace
