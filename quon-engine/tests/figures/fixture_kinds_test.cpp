// The figure kinds that serve models other than the built-in one, on a
// fixture model whose procedures answer by rule: the complex roots of a
// quadratic, truth tables of assignment lists and formulas, genotypes,
// letter shifts and word prefixes. Each is reached through the figure
// entry, and every document it draws is checked as XML and rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "figures/builders.h"
#include "figures/figure_budget.h"
#include "figures/figures_entry.h"
#include "figures/fixture_model.h"
#include "figures/plan_context.h"
#include "figures/svg_checks.h"
#include "json/json.h"
#include "model/model.h"

namespace {

const char* kPackage = R"j({
  "kinds": {},
  "relations": [],
  "procedures": [
    {"key": "fx_quad", "name": "Quadratic", "primary": "r1", "native": true,
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "linear coefficient"},
                {"symbol": "b", "kind": "number", "meaning": "constant term", "required": false},
                {"symbol": "shape", "kind": "number", "type": "text", "meaning": "shape", "required": false}],
     "outputs": [{"symbol": "r1", "kind": "number", "meaning": "first root"},
                 {"symbol": "r2", "kind": "number", "meaning": "second root"},
                 {"symbol": "rho", "kind": "number", "meaning": "spectral radius"}]}
  ]
})j";

using figures_test::outputs;

thread_local int calls = 0;

double number_of(const model::ProcedureInputs& inputs, const char* name, double otherwise) {
  const auto at = inputs.find(name);
  if (at == inputs.end()) return otherwise;
  if (const auto* d = std::get_if<double>(&at->second)) return *d;
  return otherwise;
}

std::string text_of(const model::ProcedureInputs& inputs, const char* name) {
  const auto at = inputs.find(name);
  if (at == inputs.end()) return "";
  if (const auto* s = std::get_if<std::string>(&at->second)) return *s;
  return "";
}

json::Value complex_json(std::complex<double> z) {
  return json::Value::object({{"re", json::Value::number(z.real())}, {"im", json::Value::number(z.imag())}});
}

// The roots of z^2 + a z + b by the quadratic formula.
model::NativeOutcome quad(const model::ProcedureInputs& inputs) {
  const double a = number_of(inputs, "a", 0), b = number_of(inputs, "b", 5);
  const std::complex<double> d = std::sqrt(std::complex<double>(a * a - 4 * b, 0));
  const std::complex<double> r1 = (-a + d) / 2.0, r2 = (-a - d) / 2.0;
  const std::string shape = text_of(inputs, "shape");
  std::vector<std::pair<std::string, json::Value>> rows = {{"r1", complex_json(r1)}, {"r2", complex_json(r2)}};
  if (shape != "plain") rows.emplace_back("rho", json::Value::number(std::max(std::abs(r1), std::abs(r2))));
  return outputs(std::move(rows));
}

model::NativeOutcome native(std::string_view key, const model::ProcedureInputs& inputs) {
  ++calls;
  if (key == "fx_quad") return quad(inputs);
  return model::NativeOutcome{model::NativeOutcome::NotHandled{"no such fixture"}};
}

const model::Model& fixture() {
  static const model::Model m = figures_test::load_fixture(kPackage, native);
  return m;
}

uint64_t now = 1000;
const figures::Clock kClock = [] { return now; };

struct Shown {
  std::string title, caption, svg;
};

// The figure list of a request; every document checked as XML and drawn.
std::vector<Shown> figures_of(const std::string& request) {
  now = 1000;
  const std::string text = figures::figures_json(fixture(), request, kClock);
  std::optional<json::Value> v = json::parse(text, nullptr);
  EXPECT_TRUE(v && v->is_array()) << text.substr(0, 200);
  std::vector<Shown> out;
  if (!v || !v->is_array()) return out;
  std::vector<std::string> documents;
  for (const json::Value& f : v->items()) {
    out.push_back({f.find("title")->text(), f.find("caption")->text(), f.find("svg")->text()});
    documents.push_back(out.back().svg);
    EXPECT_GT(figures_test::painted_pixels(out.back().svg), 1000) << out.back().title;
  }
  std::string said;
  EXPECT_TRUE(figures_test::xml_well_formed(documents, &said)) << said;
  return out;
}

const Shown* titled(const std::vector<Shown>& list, const std::string& start) {
  for (const Shown& f : list) {
    if (f.title.rfind(start, 0) == 0) return &f;
  }
  return nullptr;
}

// The numbers of one attribute, in document order, after `from`.
std::vector<double> attribute_numbers(const std::string& svg, const std::string& element, const std::string& name) {
  std::vector<double> out;
  for (size_t at = svg.find(element); at != std::string::npos; at = svg.find(element, at + 1)) {
    const size_t end = svg.find('>', at);
    const size_t a = svg.find(" " + name + "=\"", at);
    if (a == std::string::npos || a > end) continue;
    out.push_back(std::stod(svg.substr(a + name.size() + 3)));
  }
  return out;
}

figures::FigureBudget budget_for(const char* key, std::optional<uint64_t> count = std::nullopt) {
  now = 1000;
  figures::FigureBudget b(fixture(), key, std::nullopt, count, std::nullopt, kClock);
  b.take_reused_work(1000);
  return b;
}

// ---------------------------------------------------------------------------
// Complex roots

// The quadratic z^2 + 2z + 5 has the roots -1 +- 2i; as a runs over its
// (widened) range the roots move on the circle |z|^2 = 5 while they are complex and
// along the real axis once they are real. The unit circle (a result speaks
// of a spectral radius) gives the plane's origin and unit length, so every
// vertex of the traced lines can be read back and held to the formula.
TEST(ComplexRootsFigure, TracesTheQuadraticFormula) {
  const std::vector<Shown> list = figures_of(R"({"key":"fx_quad","inputs":{"a":"2"},"budget":120})");
  const Shown* f = titled(list, "The roots in the complex plane");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->title, "The roots in the complex plane as a varies");
  EXPECT_EQ(f->caption,
            "Your inputs give r1 = -1 + 2i, r2 = -1 - 2i. The lines trace each root as a runs from -2 to 6 "
            "(the other inputs as entered). Dashed: the unit circle. Your inputs: a = 2.");
  const std::string& svg = f->svg;
  const std::vector<double> circle_x = attribute_numbers(svg, "<circle class=\"quonp-c4\"", "cx");
  const std::vector<double> circle_y = attribute_numbers(svg, "<circle class=\"quonp-c4\"", "cy");
  const std::vector<double> circle_r = attribute_numbers(svg, "<circle class=\"quonp-c4\"", "r");
  ASSERT_EQ(circle_r.size(), 1u);
  const double ox = circle_x[0], oy = circle_y[0], unit = circle_r[0];
  const double tol = 0.11 / unit;  // one decimal of two document coordinates
  // The markers at the user's inputs.
  const std::vector<double> mx = attribute_numbers(svg, "<circle class=\"quonp-m\"", "cx");
  const std::vector<double> my = attribute_numbers(svg, "<circle class=\"quonp-m\"", "cy");
  ASSERT_EQ(mx.size(), 2u);
  EXPECT_NEAR((mx[0] - ox) / unit, -1, tol);
  EXPECT_NEAR((oy - my[0]) / unit, 2, tol);
  EXPECT_NEAR((oy - my[1]) / unit, -2, tol);
  EXPECT_NE(svg.find(">r2 = -1 - 2i</text>"), std::string::npos);
  // Each traced vertex solves z^2 + a z + 5 = 0 for an a of the range.
  for (const char* cls : {"quonp-c\"", "quonp-c2\""}) {
    const size_t at = svg.find(std::string("<path class=\"") + cls);
    ASSERT_NE(at, std::string::npos) << cls;
    const size_t d = svg.find("d=\"", at) + 3;
    std::string data = svg.substr(d, svg.find('"', d) - d);
    for (char& c : data) {
      if (c == 'M' || c == 'L' || c == ',') c = ' ';
    }
    std::istringstream in(data);
    double px = 0, py = 0;
    int vertices = 0;
    while (in >> px >> py) {
      const double x = (px - ox) / unit, y = (oy - py) / unit;
      ++vertices;
      if (std::fabs(y) > tol) {
        EXPECT_NEAR(x * x + y * y, 5, 10 * tol) << x << " " << y;
        EXPECT_GE(-2 * x, -2 - 2 * tol);
        EXPECT_LE(-2 * x, 6 + 2 * tol);
      } else {
        // Real roots: a = -(x^2 + 5) / x within the range.
        const double a = -(x * x + 5) / x;
        EXPECT_GE(a, std::sqrt(20.0) - 0.1);
        EXPECT_LE(a, 6 + 0.1);
      }
    }
    EXPECT_GE(vertices, 9) << cls;
  }
}

figures::PlanContext quad_context(std::vector<figures::ResultQuantity> quantities) {
  figures::PlanContext context;
  context.descriptions = figures::input_descriptions(fixture(), "fx_quad");
  context.inputs = {{"a", std::string("2")}};
  context.quantities = std::move(quantities);
  return context;
}

TEST(ComplexRootsFigure, WhichResultsAreRoots) {
  using figures_test::quantity;
  struct Case {
    std::vector<figures::ResultQuantity> quantities;
    const char* caption;  // empty: no figure
    size_t tracks_marked;  // markers drawn
  } cases[] = {
      {{quantity("z", R"({"re": 1})"), quantity("zs", R"([{"re": 1, "im": 2}])"), quantity("n", "3")}, "", 0},
      {{quantity("z", R"({"re": 1, "im": 0})")}, "Your inputs give z = 1.", 1},
      {{quantity("z", R"({"re": 1, "im": -0.5})")}, "Your inputs give z = 1 - 0.5i.", 1},
      {{quantity("z", R"({"re": null, "im": null})")}, "Your inputs give .", 0},
      {{quantity("z", R"({"re": 0, "im": 0})"), quantity("radius", "1")},
       "Your inputs give z = 0. Dashed: the unit circle.", 1},
      {{quantity("z", R"({"re": 0, "im": 0})"), quantity("q", "1", "", "the spectral radius")},
       "Your inputs give z = 0. Dashed: the unit circle.", 1},
      {{quantity("z", R"({"re": 0, "im": 0})"), quantity("q", "1", "", "Radius")}, "Your inputs give z = 0.", 1},
      {{quantity("p", R"({"re": 1, "im": 1})"), quantity("q", R"({"re": 1, "im": 1})")},
       "Your inputs give p = 1 + 1i, q = 1 + 1i.", 2},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_quad");
    const auto body = figures::complex_roots_figure(b, quad_context(c.quantities), nullptr);
    EXPECT_EQ(b.started, 0u);
    if (std::string(c.caption).empty()) {
      EXPECT_FALSE(body.has_value());
      continue;
    }
    ASSERT_TRUE(body.has_value()) << c.caption;
    EXPECT_EQ(body->title, "The roots in the complex plane");
    EXPECT_EQ(body->caption, c.caption);
    EXPECT_EQ(figures_test::count(body->svg, "<circle class=\"quonp-m\""), c.tracks_marked) << c.caption;
    EXPECT_EQ(figures_test::count(body->svg, "<path "), 0u);
    EXPECT_EQ(figures_test::count(body->svg, "stroke-dasharray=\"5 4\""),
              std::string(c.caption).find("Dashed") != std::string::npos ? 1u : 0u);
  }
  // Two roots at one point: the second label 16 units below the first.
  figures::FigureBudget b = budget_for("fx_quad");
  const auto same = figures::complex_roots_figure(
      b, quad_context({quantity("p", R"({"re": 1, "im": 1})"), quantity("q", R"({"re": 1, "im": 1})")}), nullptr);
  ASSERT_TRUE(same.has_value());
  const std::vector<double> ys = attribute_numbers(same->svg, "<text class=\"quonp-mt\" x", "y");
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_DOUBLE_EQ(ys[1] - ys[0], 16);
}

TEST(ComplexRootsFigure, FourRootsAtMostAndTheBudget) {
  using figures_test::quantity;
  std::vector<figures::ResultQuantity> five;
  for (const char* n : {"z1", "z2", "z3", "z4", "z5"}) five.push_back(quantity(n, R"({"re": 1, "im": 2})"));
  figures::PlanContext context = quad_context(five);
  const std::vector<figures::VariedQuantity> varied =
      figures::varied_quantities(context.inputs, context.descriptions);
  ASSERT_FALSE(varied.empty());
  // The fixture answers r1, r2 only, so the five tracks stay empty; the
  // budget decides how many values are asked for.
  struct Case {
    std::optional<uint64_t> count;
    uint64_t started;
  } cases[] = {{2, 2}, {5, 5}, {400, 31}};
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_quad", c.count);
    const auto body = figures::complex_roots_figure(b, context, &varied[0]);
    ASSERT_TRUE(body.has_value());
    EXPECT_GE(b.started + 1, c.started) << c.started;
    EXPECT_LE(b.started, c.started + 1) << c.started;
    EXPECT_EQ(figures_test::count(body->svg, "<circle class=\"quonp-m\""), 4u);
    EXPECT_EQ(body->caption.find("z5"), std::string::npos);
  }
  // Roots that do trace: four classes in order, the fifth root left out.
  std::vector<figures::ResultQuantity> traced = {quantity("r1", R"({"re": -1, "im": 2})"),
                                                 quantity("r2", R"({"re": -1, "im": -2})")};
  figures::FigureBudget b = budget_for("fx_quad");
  const auto body = figures::complex_roots_figure(b, quad_context(traced), &varied[0]);
  ASSERT_TRUE(body.has_value());
  EXPECT_NE(body->svg.find("<path class=\"quonp-c\" d=\"M"), std::string::npos);
  EXPECT_NE(body->svg.find("<path class=\"quonp-c2\" d=\"M"), std::string::npos);
  // A spent budget: the title and the sentence on the lines stay, no line.
  figures::FigureBudget spent = budget_for("fx_quad");
  now = 1000 + figures::kTimeLimitMicros;
  const auto late = figures::complex_roots_figure(spent, quad_context(traced), &varied[0]);
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(spent.started, 0u);
  EXPECT_EQ(late->title, "The roots in the complex plane as a varies");
  EXPECT_NE(late->caption.find(" The lines trace each root as a runs from 0.5 to 3.5"), std::string::npos);
  EXPECT_EQ(figures_test::count(late->svg, "<path "), 0u);
}

}  // namespace
