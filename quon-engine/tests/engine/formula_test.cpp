// Tests of the formula path of solve on a fixture package of relations:
// the outcome of every step with its exact message, inputs with units and
// defaults, the choice of the target, the roots against values computed
// independently, the root search's classification and every diagnosis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/formula.h"
#include "engine/formula_fixture.h"
#include "engine/solve.h"
#include "model/pack.h"
#include "model/record.h"

namespace {

using engine::NamedInputs;
using engine::Outcome;
using engine::RootOutcome;
using engine::Solution;

// Loads the fixture package once, on the first call, and hands out the same model for the rest of
// the run. The tests therefore share it and must treat it as read-only, which the const reference
// enforces.
const model::Model& fixture() {
  static const model::Model m = [] {
    pack::LoadResult r = pack::load(formula_fixture::package());
    // ASSERT_ macros return from the function with no value, so they cannot be used in this
    // lambda, which returns a model. The load failure is recorded here, and the next line falls
    // back to an empty model so that take() is not called on a failed result.
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.take() : model::Model{};
  }();
  return m;
}

const model::Relation& relation(const std::string& key) { return formula_fixture::find_relation(fixture(), key); }

// Wraps the literal as a string value, the form in which a request carries a number with its unit.
// Inputs that are plain numbers are built directly, as with d = 50 in SolvedRelations.
engine::EngineValue text(const char* t) { return engine::EngineValue{std::string(t)}; }

// With no target given, solve picks the quantity itself. The inputs are taken by value so that a
// test can write them as a braced list in the call.
Solution run(const std::string& key, NamedInputs inputs, std::optional<std::string_view> target = std::nullopt) {
  return engine::solve(fixture(), key, inputs, target);
}

// One refusal of the compute entry: the request, the outcome and the
// exact message.
struct Refusal {
  const char* key;
  NamedInputs inputs;
  // A view, not a copy: the text it points to must outlive the case. The tables here use string
  // literals, which live for the whole run.
  std::optional<std::string_view> target;
  Outcome outcome;
  std::string message;
};

// Each refusal answered as listed; `evaluated` when the root search ran, so
// the answer names the target.
void expect_refusals(const std::vector<Refusal>& cases, bool evaluated) {
  for (const Refusal& c : cases) {
    const Solution s = run(c.key, c.inputs, c.target);
    EXPECT_EQ(engine::outcome_code(s.outcome), engine::outcome_code(c.outcome)) << c.message;
    EXPECT_EQ(s.message, c.message);
    EXPECT_FALSE(s.value.has_value()) << c.message;
    // The flag ties two fields together. A refusal made while reading the request leaves both
    // solved_for and si empty; one made by the root search fills both. The si check on the next
    // line works only if an evaluated case gives at least one input, since a relation solved from
    // no inputs would leave si empty either way.
    EXPECT_EQ(s.solved_for.has_value(), evaluated) << c.message;
    EXPECT_EQ(s.si.empty(), !evaluated) << c.message;
  }
}

// Refusals before any evaluation: outcome and exact message.
TEST(FormulaPath, RefusalsBeforeEvaluation) {
  // The NeedsInput rows show two different lists in one message. The first names what is missing:
  // gas asks only for rho, because R and T have defaults. The example call lists what a full
  // request could hold, so it shows R and T too. When only d of stop is given and no target is
  // named, both v and a count as missing, although either could be the one to compute.
  const std::vector<Refusal> cases = {
      {"nothing", {}, std::nullopt, Outcome::InvalidInput, "unknown capability 'nothing'"},
      {"stop", {{"w", text("3 m")}}, std::nullopt, Outcome::InvalidInput,
       "'w' is not an input of stop. It takes: d (length, m), v (speed, m/s), a (acceleration, m/s^2)."},
      // An unknown input is reported before an unknown target.
      {"stop", {{"w", text("3 m")}}, "q", Outcome::InvalidInput,
       "'w' is not an input of stop. It takes: d (length, m), v (speed, m/s), a (acceleration, m/s^2)."},
      {"stop", {{"v", text("fast")}}, std::nullopt, Outcome::InvalidInput,
       "cannot read v='fast': give a number and a unit of speed (e.g. '3 m/s')."},
      {"stop", {{"v", text("3 furlongs")}}, std::nullopt, Outcome::InvalidInput,
       "cannot read v='3 furlongs': 'furlongs' is not a unit here; for a speed write m/s."},
      {"stop", {{"v", text("3 kg")}}, std::nullopt, Outcome::InvalidInput,
       "v is a speed: its unit must be like m/s, not 'kg'."},
      {"gas", {{"R", text("3 kg")}}, std::nullopt, Outcome::InvalidInput,
       "R is a gas constant: its unit must be like J/(kg*K), not 'kg'."},
      {"stop", {{"v", text("3 m/s")}}, "q", Outcome::InvalidInput,
       "target 'q' is not a quantity of stop. It has: d (length, m), v (speed, m/s), a (acceleration, m/s^2)."},
      {"stop", {{"v", text("3 m/s")}}, "v", Outcome::InvalidInput,
       "v is given as an input and asked for as the target."},
      {"stop", {{"v", text("3 m/s")}, {"a", text("1 m/s^2")}, {"d", text("4 m")}}, std::nullopt,
       Outcome::InvalidInput, "every quantity of stop is given; leave out the one to compute (or pass target=)."},
      // Without a target the lhs is chosen, so only a is needed.
      {"stop", {{"v", text("3 m/s")}}, std::nullopt, Outcome::NeedsInput,
       "stop needs a (deceleration, m/s^2). Example: solve('stop', v='... m/s', a='... m/s^2')."},
      // The lhs given: no target can be decided; the example leaves out the lhs.
      {"stop", {{"d", text("3 m")}}, std::nullopt, Outcome::NeedsInput,
       "stop needs v (initial speed, m/s), a (deceleration, m/s^2). Example: solve('stop', v='... m/s', "
       "a='... m/s^2')."},
      {"stop", {{"d", text("3 m")}}, "v", Outcome::NeedsInput,
       "stop needs a (deceleration, m/s^2). Example: solve('stop', d='... m', a='... m/s^2')."},
      // A kind without desc is described by its kind name as stored.
      {"gas", {}, std::nullopt, Outcome::NeedsInput,
       "gas needs rho (air density, kg/m^3). Example: solve('gas', rho='... kg/m^3', R='... J/(kg*K)', "
       "T='... K')."},
  };
  // None of these requests reaches the root search, so the answers must carry neither a solved
  // symbol nor converted inputs.
  expect_refusals(cases, false);
}

// resolve_symbol on the names users write.
TEST(FormulaPath, ResolveSymbol) {
  // Two symbols share the kind speed: u has the role initial, v has none. This is what makes a
  // bare "speed" a real choice, and it must fall on the symbol without a role. The relation has no
  // forms, since resolving a name does not need them.
  pack::LoadResult r = pack::load(R"({"kinds": {}, "procedures": [],
    "labels": {"speed": ["speed", "plain"]},
    "relations": [{"key": "k", "order": ["u", "v", "a"], "forms": {}, "residual_terms": [], "residual_bounded": [],
      "symbols": {"u": {"kind": "speed", "role": "initial"}, "v": {"kind": "speed"},
                  "a": {"kind": "acceleration", "desc": "deceleration"}}}]})");
  ASSERT_TRUE(r.ok()) << r.error();
  const model::Model m = r.take();
  // A bare kind name or description is matched without regard to case or outer spaces, so "  SPEED
  // " finds v and "Deceleration" finds a through its desc. The kind/role form is matched exactly:
  // "speed/initial" finds u but "Speed/initial" finds nothing. An empty role, as in "speed/",
  // means the symbol that has none. An unknown role gives no match and does not fall back to v.
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"v", "v"},           {"Speed", "v"},        {"speed/initial", "u"}, {"speed/", "v"},
      {"acceleration", "a"}, {"Deceleration", "a"}, {"Speed/initial", std::nullopt},
      {"  SPEED ", "v"},    {"time", std::nullopt}, {"speed/terminal", std::nullopt},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(engine::resolve_symbol(m.relations[0], m, name), want) << name;
}

// Roots through the compute entry, with the values and rows of the Solution.
TEST(FormulaPath, SolvedRelations) {
  // 100 km/h and 7 m/s^2: d = (100/3.6)^2 / 14.
  Solution s = run("stop", {{"v", text("100 km/h")}, {"a", text("7 m/s^2")}});
  // An ASSERT and not an EXPECT, because the next line dereferences the optional value, which is
  // undefined when it is empty. The same guard stands before the other dereferences in these
  // tests. Here v is 27.7778 m/s, its square 771.605, and divided by 14 that gives 55.1146 m.
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_NEAR(*s.value, 55.114638447971785, 1e-12);
  EXPECT_EQ(s.message, "");
  // No target was passed: d is taken because it is the left side of the equation and was not
  // given.
  EXPECT_EQ(s.solved_for, "d");
  EXPECT_EQ(s.target, "d");
  EXPECT_EQ(s.unit, "m");
  EXPECT_EQ(s.phrase, "stopping distance");
  // The relation's own name, unlike phrase, which describes the solved quantity. Diagnosis
  // messages returned by solve start with this name and a colon.
  EXPECT_EQ(s.name, "Stopping distance");
  EXPECT_EQ(s.equation, "d = v^2/(2*a)");
  EXPECT_EQ(s.assumptions, std::vector<std::string>{"constant deceleration"});
  // Only the two inputs are listed here, converted to SI; the solved d is not among them.
  ASSERT_EQ(s.si.size(), 2U);
  EXPECT_EQ(s.si[0].first, "v");
  // 100 / 3.6 = 27.7778. The tolerance leaves room for roughly 28 rounding steps of a double of
  // this size, enough for the unit conversion but not for a wrong factor.
  EXPECT_NEAR(s.si[0].second, 27.777777777777779, 1e-13);
  ASSERT_EQ(s.inputs.size(), 2U);
  // The text keeps what the user wrote, while unit names the SI unit of the converted value, so
  // the two differ on purpose for km/h.
  EXPECT_EQ(s.inputs[0].text, "100 km/h");
  EXPECT_EQ(s.inputs[0].unit, "m/s");
  EXPECT_EQ(s.inputs[1].text, "7 m/s^2");

  // A bare number is read in the kind's SI unit; the negative root of v is
  // outside its domain.
  s = run("stop", {{"d", engine::EngineValue{int64_t{50}}}, {"a", text("4 m/s^2")}});
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_NEAR(*s.value, 20.0, 1e-12);
  EXPECT_EQ(s.solved_for, "v");
  // A number given without a unit is shown with the SI unit it was read in, so the answer states
  // how it was understood.
  EXPECT_EQ(s.inputs[0].text, "50 m");

  // Defaults: R and T are taken, T's offset applied, assumptions in order.
  s = run("gas", {{"rho", text("1.2 kg/m^3")}});
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_NEAR(*s.value, 1.2 * 287.05 * 293.15, 1e-8);
  // The order is fixed: the relation's own assumption, one entry for each default used, and the
  // situation last. The vectors are compared whole, so a reordering fails the test.
  EXPECT_EQ(s.assumptions, (std::vector<std::string>{"ideal gas", "default R", "air at 20 degC",
                                                     "the situation is: dry air, sea level"}));
  ASSERT_EQ(s.inputs.size(), 3U);
  EXPECT_EQ(s.inputs[1].symbol, "R");
  // For R the text ends right after the prefix, trailing space included, whereas T's default
  // carries a description. Trimming the text would break this comparison.
  EXPECT_EQ(s.inputs[1].text, "default: ");
  EXPECT_EQ(s.inputs[2].text, "default: air at 20 degC");
  EXPECT_NEAR(s.inputs[2].value, 293.15, 1e-12);

  // A given symbol overrides its default; the target passes over it too.
  s = run("gas", {{"p", text("101325 Pa")}, {"T", text("0 degC")}}, "rho");
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_NEAR(*s.value, 101325 / (287.05 * 273.15), 1e-12);
  EXPECT_EQ(s.assumptions, (std::vector<std::string>{"ideal gas", "default R", "the situation is: dry air, sea level"}));
  // T has a default of its own but is now the target. The default must not be filled in, or
  // nothing would be left to solve. The result, about 294.16 K, also differs from the default
  // 293.15 K, so returning the default would be noticed.
  s = run("gas", {{"p", text("101325 Pa")}, {"rho", text("1.2 kg/m^3")}}, "T");
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_NEAR(*s.value, 101325 / (287.05 * 1.2), 1e-9);

  // The logarithm: t = ln(N0/N)/k.
  s = run("decay", {{"N", text("25")}, {"N0", text("100")}, {"k", text("0.5 1/s")}}, "t");
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_NEAR(*s.value, std::log(4.0) / 0.5, 1e-13);
}

// Quadratic roots against python3 (sympy.solve of x^2 + b x + c) for a
// table of inputs: the positive-domain relation keeps the larger root.
TEST(FormulaPath, QuadraticRootsAgainstOracle) {
  struct Case {
    const char* b;
    const char* c;
    double root;  // the larger root
  };
  // python3: [max(sympy.solve(x**2 + b*x + c, x)) for b, c in ...]
  const std::vector<Case> cases = {
      {"1 m", "-6 m^2", 2.0},
      {"-3.7 m", "-12.25 m^2", 5.80885084336351},
      {"1e3 m", "-1 m^2", 0.000999999000002},
      {"0.25 m", "-0.001 m^2", 0.00393796958227627},
  };
  for (const Case& c : cases) {
    const Solution s = run("quadp", {{"b", text(c.b)}, {"c", text(c.c)}});
    ASSERT_EQ(s.outcome, Outcome::Solved) << c.b << " " << s.message;
    // The tolerance is relative because the roots run from about 0.0009 to 5.8. A fixed 1e-9 would
    // accept an error near the seventh digit of the smallest root.
    EXPECT_NEAR(*s.value, c.root, std::fabs(c.root) * 1e-9) << c.b;
  }
  // The same equation without the positive domain: for b = 1 and c = -6 both 2 and -3 satisfy it,
  // so the answer lists the two and picks neither. The solved symbol and the converted inputs are
  // still reported.
  const Solution both = run("quad", {{"b", text("1 m")}, {"c", text("-6 m^2")}});
  EXPECT_EQ(both.outcome, Outcome::Ambiguous);
  EXPECT_EQ(both.message,
            "Quadratic: these inputs allow 2 values of length (x): 2 m, -3 m. The formula alone cannot choose "
            "between them; use a capability or a condition that tells them apart.");
  EXPECT_EQ(both.solved_for, "x");
  EXPECT_EQ(both.si.size(), 2U);
}

// Roots for random inputs against python3 (mpmath at 30 digits: sqrt(2 a d),
// ln(N0/N)/k and the larger root of x^2 + b x + c).
TEST(FormulaPath, RandomInputsAgainstOracle) {
  struct Case {
    const char* key;
    NamedInputs inputs;
    const char* target;
    double want;
  };
  // As in the quadratic table, c is negative in the quadp rows so that one root is positive. The
  // first row checks by hand: 2 * 1.612 * 57.366 = 184.948, whose square root is 13.5996.
  const std::vector<Case> cases = {
      {"stop", {{"d", text("57.366 m")}, {"a", text("1.612 m/s^2")}}, "v", 13.59955822811903},
      {"stop", {{"d", text("299.033 m")}, {"a", text("2.013 m/s^2")}}, "v", 34.697360965929383},
      {"stop", {{"d", text("67.116 m")}, {"a", text("4.445 m/s^2")}}, "v", 24.42665020014001},
      {"stop", {{"d", text("209.366 m")}, {"a", text("2.313 m/s^2")}}, "v", 31.121168294265561},
      {"decay", {{"N", text("39.384")}, {"N0", text("858.04")}, {"k", text("0.402 1/s")}}, "t", 7.6649031741094584},
      {"decay", {{"N", text("19.383")}, {"N0", text("125.02")}, {"k", text("0.7273 1/s")}}, "t", 2.5630102175986913},
      {"decay", {{"N", text("10.309")}, {"N0", text("986.27")}, {"k", text("0.9505 1/s")}}, "t", 4.7984354031290801},
      {"decay", {{"N", text("97.923")}, {"N0", text("216.49")}, {"k", text("2.713 1/s")}}, "t", 0.29243011479901667},
      {"quadp", {{"b", text("0.645 m")}, {"c", text("-279.174 m^2")}}, "x", 16.3891129158738},
      {"quadp", {{"b", text("16.222 m")}, {"c", text("-656.652 m^2")}}, "x", 18.767249961632547},
      {"quadp", {{"b", text("-26.745 m")}, {"c", text("-289.166 m^2")}}, "x", 35.005570892732728},
  };
  for (const Case& c : cases) {
    // The target is named in each row, so this test does not depend on how solve chooses one.
    const Solution s = run(c.key, c.inputs, std::string_view(c.target));
    ASSERT_EQ(s.outcome, Outcome::Solved) << c.key << " " << s.message;
    // Relative and much tighter than in the quadratic table: about 450 rounding steps of a double.
    // It needs expected values written with at least 14 digits, as the ones above are.
    EXPECT_NEAR(*s.value, c.want, std::fabs(c.want) * 1e-13) << c.key;
  }
}

// Every failed root search through the compute entry: code and message.
TEST(FormulaPath, FailedRoots) {
  // The exponents in the growth rows are log10 of the result rounded down. For x = 1000 it is
  // 434.29, shown as 1e434; for x = -720 it is -312.69, shown as 1e-313. A double can still hold
  // that last value with reduced precision, yet it is refused like the result for -800, which
  // underflows to zero. In the negexp row with x = 1000 the result is both too large and of the
  // wrong sign: the sign decides, so the outcome is InvalidInput and not OutOfScope.
  const std::vector<Refusal> cases = {
      {"stop", {{"v", text("-5 km/h")}, {"a", text("1 m/s^2")}}, std::nullopt, Outcome::InvalidInput,
       "Stopping distance: initial speed (v) must be greater than zero, but it was given as -5 km/h. Check this "
       "input."},
      {"stop", {{"v", text("0")}, {"a", text("1 m/s^2")}}, std::nullopt, Outcome::InvalidInput,
       "Stopping distance: initial speed (v) must be greater than zero, but it was given as 0 m/s. Check this "
       "input."},
      {"quadp", {{"b", text("5 m")}, {"c", text("6 m^2")}}, std::nullopt, Outcome::InvalidInput,
       "Quadratic: with these inputs, length (x) would come out as -2 m, which is impossible: it must be greater "
       "than zero. These inputs cannot all hold at once: check each value and its unit."},
      {"quad", {{"b", text("1 m")}, {"c", text("6 m^2")}}, std::nullopt, Outcome::InvalidInput,
       "Quadratic: with these inputs, no real value of length (x) satisfies the formula (it would need, for "
       "example, the square root or logarithm of a negative number, or a division by zero). These inputs cannot "
       "all hold at once: check each value and its unit."},
      {"decay", {{"N", text("-25")}, {"N0", text("100")}, {"k", text("0.5 1/s")}}, "t", Outcome::InvalidInput,
       "Decay: with these inputs, no real value of time (t) satisfies the formula (it would need, for example, the "
       "square root or logarithm of a negative number, or a division by zero). These inputs cannot all hold at "
       "once: check each value and its unit."},
      {"growth", {{"x", text("1000")}}, std::nullopt, Outcome::OutOfScope,
       "Growth: with these inputs, growth factor (y) comes out at about 1e434, larger than the largest number "
       "this program can represent (about 1e308)."},
      {"growth", {{"x", text("-720")}}, std::nullopt, Outcome::OutOfScope,
       "Growth: with these inputs, growth factor (y) comes out at about 1e-313, smaller than the smallest number "
       "this program can represent (about 1e-308): it is effectively zero."},
      {"growth", {{"x", text("-800")}}, std::nullopt, Outcome::OutOfScope,
       "Growth: with these inputs, growth factor (y) comes out at about 1e-348, smaller than the smallest number "
       "this program can represent (about 1e-308): it is effectively zero."},
      {"negexp", {{"x", text("1000")}}, std::nullopt, Outcome::InvalidInput,
       "Negative growth: with these inputs, length (y) would come out at about -1e434 m, which is impossible: it "
       "must be greater than zero. These inputs cannot all hold at once: check each value and its unit."},
      {"negexp", {{"x", text("1")}}, std::nullopt, Outcome::InvalidInput,
       "Negative growth: with these inputs, length (y) would come out as -2.718 m, which is impossible: it must "
       "be greater than zero. These inputs cannot all hold at once: check each value and its unit."},
  };
  // These requests are complete and readable, so the search ran: each answer must name its target
  // and carry the converted inputs, although it has no value.
  expect_refusals(cases, true);
}

// How many digits survive a difference of nearly equal inputs.
TEST(FormulaPath, CertainDigits) {
  // 1.5, 1 and 0.5 are exact in binary, so the result can be compared for equality.
  Solution s = run("diff", {{"x", text("1.5 m")}, {"y", text("1 m")}});
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_EQ(*s.value, 0.5);

  // Doubles just above 1 are about 2.2e-16 apart, so a gap of 1e-12 spans some 4500 steps. A few
  // digits of it are certain, too few for a SOLVED answer but enough to show an approximate value.
  s = run("diff", {{"x", text("1.000000000001 m")}, {"y", text("1 m")}});
  EXPECT_EQ(s.outcome, Outcome::OutOfScope);
  // rfind with position 0 is a test for "starts with". The digit count that follows is left out of
  // both checks, so a small change in the error estimate does not break the test.
  EXPECT_EQ(s.message.rfind("Difference: with these inputs only about ", 0), 0U) << s.message;
  EXPECT_NE(s.message.find("significant digits of gap (z) are certain (nearly equal quantities cancel in the "
                           "formula): gap \u2248 1"),
            std::string::npos)
      << s.message;
  EXPECT_EQ(s.solved_for, "z");

  // A gap of 5e-14 is only about 225 steps of a double near 1. No approximate value is offered any
  // more, and the advice asks for better inputs.
  s = run("diff", {{"x", text("1.00000000000005 m")}, {"y", text("1 m")}});
  EXPECT_EQ(s.outcome, Outcome::OutOfScope);
  EXPECT_EQ(s.message,
            "Difference: with these inputs gap (z) cannot be computed reliably: nearly equal quantities cancel in "
            "the formula. Give the inputs with more significant digits, or check that they are not almost equal by "
            "mistake.");

  // A difference that cannot be told from zero is zero.
  s = run("diff", {{"x", text("1.000000000000001 m")}, {"y", text("1 m")}});
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_EQ(*s.value, 0.0);

  // Exactly zero skips the test.
  s = run("diff", {{"x", text("1 m")}, {"y", text("1 m")}});
  ASSERT_EQ(s.outcome, Outcome::Solved) << s.message;
  EXPECT_EQ(*s.value, 0.0);
}

// A relation not marked consistent never answers SOLVED, and says why.
TEST(FormulaPath, UnmarkedRelationIsInternalError) {
  // The form itself would give y = 4 m for this input. The value is withheld, and the message is
  // the general one for internal errors, but the fields checked below still say which relation and
  // quantity were involved.
  const Solution s = run("odd", {{"x", text("2 m")}});
  EXPECT_EQ(s.outcome, Outcome::InternalError);
  EXPECT_EQ(s.message, engine::Solution::internal_error().message);
  EXPECT_FALSE(s.value.has_value());
  EXPECT_EQ(s.si.size(), 1U);
  EXPECT_EQ(s.unit, "m");
  EXPECT_EQ(s.solved_for, "y");
  EXPECT_EQ(s.name, "Unchecked");
  EXPECT_EQ(s.equation, "y = 2*x");
}

// The root search on hand-built forms.
TEST(DomainRoots, Classification) {
  // Builds a package with one relation in which only t has forms. The sign argument sets the
  // domain of t, while g is always nonnegative. The sign is spliced between two raw strings, the
  // first ending and the second beginning with the JSON quote. The forms and residual arguments
  // must already be valid JSON; a mistake in them shows up as a load failure.
  const auto load_one = [](const std::string& sign, const std::string& forms, const std::string& residual) {
    pack::LoadResult r = pack::load(R"({"kinds": {}, "procedures": [], "relations": [{"key": "k", "order": ["t", "g"],
      "symbols": {"t": {"kind": "length", "sign": ")" + sign + R"("}, "g": {"kind": "length", "sign": "nonnegative"}},
      "forms": {"t": [)" + forms + R"(]}, "residual_terms": )" + residual +
                                    R"(, "residual_bounded": []}]})");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.take() : model::Model{};
  };
  const auto form = [](const std::string& e) { return R"({"form": )" + e + R"(, "terms": [], "bounded_terms": []})"; };
  // An empty residual gives the search no equation to check a candidate against, so those cases
  // depend on the form values alone.
  const std::string none = "[]";

  // -0.0 is zero or more; the first form violates nothing.
  model::Model m = load_one("any", form(R"({"n": 2})"), R"([{"s": "t"}, {"n": -2}])");
  RootOutcome o = engine::domain_roots(m.relations[0], "t", {{"g", -0.0}});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::Root>(o.v));
  EXPECT_EQ(std::get<RootOutcome::Root>(o.v).value, 2.0);
  // The form for t does not use g, yet the bad input is still reported: inputs are checked against
  // their domains whether or not the form needs them.
  o = engine::domain_roots(m.relations[0], "t", {{"g", -1.0}});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::InputOutOfDomain>(o.v));
  EXPECT_EQ(std::get<RootOutcome::InputOutOfDomain>(o.v).name, "g");
  // A NaN violates no domain.
  o = engine::domain_roots(m.relations[0], "t", {{"g", std::nan("")}});
  EXPECT_FALSE(std::holds_alternative<RootOutcome::InputOutOfDomain>(o.v));
  // A target without forms.
  o = engine::domain_roots(m.relations[0], "g", {{"t", 1.0}});
  EXPECT_TRUE(std::holds_alternative<RootOutcome::NoRealValue>(o.v));

  // (-1)^0.5 alone is not real.
  m = load_one("any", form(R"({"^": [{"n": -1}, {"n": 0.5}]})"), none);
  o = engine::domain_roots(m.relations[0], "t", {});
  EXPECT_TRUE(std::holds_alternative<RootOutcome::NoRealValue>(o.v));

  // Two roots: both with any sign, the positive one under "positive".
  const std::string two = form(R"({"n": 2})") + "," + form(R"({"n": -3})");
  const std::string quad = R"([{"^": [{"s": "t"}, {"n": 2}]}, {"s": "t"}, {"n": -6}])";
  m = load_one("any", two, quad);
  o = engine::domain_roots(m.relations[0], "t", {});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::SeveralRoots>(o.v));
  // The values come in the order of the forms. The Ambiguous message prints them in this order as
  // well, so sorting them would change user-visible text.
  EXPECT_EQ(std::get<RootOutcome::SeveralRoots>(o.v).values, (std::vector<double>{2.0, -3.0}));
  m = load_one("positive", two, quad);
  o = engine::domain_roots(m.relations[0], "t", {});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::Root>(o.v));
  EXPECT_EQ(std::get<RootOutcome::Root>(o.v).value, 2.0);
  // Only a loose bound: the error estimate must be smaller than the root itself.
  EXPECT_LT(std::get<RootOutcome::Root>(o.v).error, 2.0);

  // Repeats within 1e-6 count once.
  m = load_one("any", form(R"({"n": 1})") + "," + form(R"({"n": 1.0000001})"), none);
  o = engine::domain_roots(m.relations[0], "t", {});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::Root>(o.v));

  // Beyond the double range either way.
  m = load_one("any", form(R"({"*": [{"n": 1e200}, {"n": 1e200}]})"), none);
  o = engine::domain_roots(m.relations[0], "t", {});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::Magnitude>(o.v));
  EXPECT_NEAR(std::get<RootOutcome::Magnitude>(o.v).log10, 400.0, 1e-9);
  // 1e-310 is not zero as a double, but it lies below about 2.2e-308, where precision is lost step
  // by step. It is therefore reported by magnitude and not returned as a root.
  m = load_one("any", form(R"({"n": 1e-310})"), none);
  o = engine::domain_roots(m.relations[0], "t", {});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::Magnitude>(o.v));
  EXPECT_NEAR(std::get<RootOutcome::Magnitude>(o.v).log10, -310.0, 1e-6);

  // A root refined by Newton's method from a rough form: t^3 = 2.
  m = load_one("any", form(R"({"n": 1.26})"), R"([{"^": [{"s": "t"}, {"n": 3}]}, {"n": -2}])");
  o = engine::domain_roots(m.relations[0], "t", {});
  ASSERT_TRUE(std::holds_alternative<RootOutcome::Root>(o.v));
  EXPECT_NEAR(std::get<RootOutcome::Root>(o.v).value, std::cbrt(2.0), 1e-14);
}

// Every diagnosis template, from hand-built outcomes.
TEST(Diagnose, Templates) {
  const model::Model& m = fixture();
  const model::Relation& stop = relation("stop");
  const model::Relation& decay = relation("decay");
  // Only v has a text as the user wrote it. The message for v must quote "-5 km/h" and not the
  // value -1.3888, while a, which has no text, is printed from its value with the SI unit.
  const engine::GivenTexts given = {{"v", "-5 km/h"}};
  struct Case {
    const model::Relation* rel;
    RootOutcome outcome;
    std::string text;
  };
  // The ending shared by the messages about inputs that contradict each other. A single bad input,
  // several roots and results out of range have their own endings.
  const std::string S = "These inputs cannot all hold at once: check each value and its unit.";
  // Several impossible roots give one message about the first: of -4.25 and 1.0 only -4.25 is
  // named. An empty list of roots, or a symbol the relation does not have such as "zz", gives an
  // empty text. Exponents are rounded down here too: -310.2 is shown as 1e-311 and 408.3 as 1e408.
  // ImpossibleMagnitude takes the sign apart from the logarithm, so -1.0 with 350.5 reads -1e350.
  const std::vector<Case> cases = {
      {&stop, {RootOutcome::InputOutOfDomain{-1.3888, "v"}},
       "initial speed (v) must be greater than zero, but it was given as -5 km/h. Check this input."},
      {&stop, {RootOutcome::InputOutOfDomain{-2.5, "a"}},
       "deceleration (a) must be greater than zero, but it was given as -2.5 m/s^2. Check this input."},
      {&stop, {RootOutcome::ImpossibleRoots{"d", {-4.25, 1.0}}},
       "with these inputs, stopping distance (d) would come out as -4.25 m, which is impossible: it must be zero "
       "or more. " + S},
      {&stop, {RootOutcome::ImpossibleRoots{"d", {}}}, ""},
      {&stop, {RootOutcome::SeveralRoots{"d", {2.0, -3.0}}},
       "these inputs allow 2 values of stopping distance (d): 2 m, -3 m. The formula alone cannot choose between "
       "them; use a capability or a condition that tells them apart."},
      {&stop, {RootOutcome::Magnitude{408.3, "d"}},
       "with these inputs, stopping distance (d) comes out at about 1e408 m, larger than the largest number this "
       "program can represent (about 1e308)."},
      {&stop, {RootOutcome::Magnitude{-310.2, "d"}},
       "with these inputs, stopping distance (d) comes out at about 1e-311 m, smaller than the smallest number "
       "this program can represent (about 1e-308): it is effectively zero."},
      // A pure number has no unit after its exponent.
      {&decay, {RootOutcome::Magnitude{400, "N"}},
       "with these inputs, amount left (N) comes out at about 1e400, larger than the largest number this program "
       "can represent (about 1e308)."},
      {&stop, {RootOutcome::Cancellation{"d"}},
       "with these inputs stopping distance (d) cannot be computed reliably: nearly equal quantities cancel in the "
       "formula and no digit of the result survives in double precision. Check each value and its unit."},
      {&decay, {RootOutcome::ImpossibleMagnitude{-1.0, 350.5, "t"}},
       "with these inputs, time (t) would come out at about -1e350 s, which is impossible: it must be zero or "
       "more. " + S},
      {&decay, {RootOutcome::NoRealValue{"k"}},
       "with these inputs, no real value of decay rate (k) satisfies the formula (it would need, for example, the "
       "square root or logarithm of a negative number, or a division by zero). " + S},
      {&stop, {RootOutcome::NoRealValue{"zz"}}, ""},
  };
  // diagnose receives only the symbols of the relation, so its text has no name in front. The
  // "Stopping distance: " seen in FailedRoots is present only in what solve returns.
  for (const Case& c : cases) EXPECT_EQ(engine::diagnose(c.rel->symbols, m, c.outcome, given), c.text);
}

}  // namespace
