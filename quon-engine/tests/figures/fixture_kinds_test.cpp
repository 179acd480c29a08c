// The figure kinds that serve models other than the built-in one, on a
// fixture model whose procedures answer by rule: the complex roots of a
// quadratic, truth tables of assignment lists and formulas, genotypes,
// letter shifts and word prefixes. Each is reached through the figure
// entry, and every document it draws is checked as XML and rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figures/budget.h"
#include "figures/builders.h"
#include "figures/entry.h"
#include "figures/fixture_model.h"
#include "figures/plan_context.h"
#include "figures/svg_checks.h"
#include "figures/truth_drawing.h"
#include "json/json.h"
#include "model/record.h"

namespace {

// One procedure for each kind of figure. The optional inputs shape, words, sparse and flat switch
// on special answers: a missing result, refused digits, cells without an answer and a constant.
// Some meanings end in brackets, such as "(odd)" or "(points)", and the expected titles and
// captions show that this part is dropped.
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
                 {"symbol": "rho", "kind": "number", "meaning": "spectral radius"}]},
    {"key": "fx_assign", "name": "Parity", "primary": "out", "native": true,
     "inputs": [{"symbol": "set", "kind": "number", "type": "text", "meaning": "assignment"}],
     "outputs": [{"symbol": "out", "kind": "number", "meaning": "parity of the values (odd)"}]},
    {"key": "fx_bool", "name": "Formulas", "primary": "value", "native": true,
     "inputs": [{"symbol": "f", "kind": "number", "type": "text", "meaning": "formula"},
                {"symbol": "g", "kind": "number", "type": "text", "meaning": "second formula", "required": false},
                {"symbol": "words", "kind": "number", "type": "text", "meaning": "words only", "required": false}],
     "outputs": [{"symbol": "value", "kind": "number", "meaning": "Truth of the formulas"},
                 {"symbol": "at", "kind": "number", "meaning": "values of the variables"}]},
    {"key": "fx_geno", "name": "Genotypes", "primary": "n", "native": true,
     "inputs": [{"symbol": "g1", "kind": "number", "type": "text", "meaning": "first parent"},
                {"symbol": "g2", "kind": "number", "type": "text", "meaning": "second parent"},
                {"symbol": "g3", "kind": "number", "type": "text", "meaning": "third parent", "required": false},
                {"symbol": "gx", "kind": "number", "meaning": "not a text", "required": false},
                {"symbol": "sparse", "kind": "number", "type": "text", "meaning": "sparse", "required": false}],
     "outputs": [{"symbol": "n", "kind": "number", "meaning": "count of capital letters (letters)"}]},
    {"key": "fx_caesar", "name": "Caesar", "primary": "cipher", "native": true,
     "inputs": [{"symbol": "message", "kind": "number", "type": "text", "meaning": "message"},
                {"symbol": "other", "kind": "number", "type": "text", "meaning": "other text", "required": false}],
     "outputs": [{"symbol": "cipher", "kind": "number", "meaning": "the message shifted by three"},
                 {"symbol": "letters", "kind": "number", "meaning": "letters"}]},
    {"key": "fx_word", "name": "Letter sum", "primary": "sum", "native": true,
     "inputs": [{"symbol": "word", "kind": "number", "type": "text", "meaning": "word"},
                {"symbol": "word2", "kind": "number", "type": "text", "meaning": "second word", "required": false},
                {"symbol": "flat", "kind": "number", "meaning": "flat", "required": false}],
     "outputs": [{"symbol": "sum", "kind": "number", "meaning": "letter sum (points)"}]}
  ]
})j";

using figures_test::outputs;

thread_local int calls = 0;
// The texts that formulas() and parity() were given, in order of evaluation, refused ones
// included. It grows across tests, so a test that reads it clears it first.
thread_local std::vector<std::string> seen_texts;

model::NativeOutcome invalid() { return model::NativeOutcome{model::NativeOutcome::Invalid{"no answer here"}}; }

// A missing input and one that is not a number both give the fallback.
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

// An object with re and im is the shape in which the root figure recognises a complex result.
json::Value complex_json(std::complex<double> z) {
  return json::Value::object({{"re", json::Value::number(z.real())}, {"im", json::Value::number(z.imag())}});
}

// The roots of z^2 + a z + b by the quadratic formula.
model::NativeOutcome quad(const model::ProcedureInputs& inputs) {
  // With only a entered, b is 5, so the requests below trace z^2 + a z + 5.
  const double a = number_of(inputs, "a", 0), b = number_of(inputs, "b", 5);
  // The root is taken of a complex number so that a negative discriminant gives an imaginary
  // result instead of not-a-number. For a = 2 it is the root of -16, that is 4i, so r1 = -1 + 2i
  // and r2 = -1 - 2i.
  const std::complex<double> d = std::sqrt(std::complex<double>(a * a - 4 * b, 0));
  const std::complex<double> r1 = (-a + d) / 2.0, r2 = (-a - d) / 2.0;
  const std::string shape = text_of(inputs, "shape");
  std::vector<std::pair<std::string, json::Value>> rows = {{"r1", complex_json(r1)}, {"r2", complex_json(r2)}};
  // The meaning of rho speaks of a spectral radius, which brings the unit circle into the figure;
  // the shape "plain" leaves this result out.
  if (shape != "plain") rows.emplace_back("rho", json::Value::number(std::max(std::abs(r1), std::abs(r2))));
  return outputs(std::move(rows));
}

// A small reader of formulas over and/or/not (also & | !), brackets, 0, 1,
// true and false; a variable is true when it is a, c or e. Nothing when the
// text is not a formula, or when `digits` is false and it holds 0 or 1.
class Formula {
 public:
  // Only a view of the text is kept, so the string must outlive the reader.
  Formula(std::string_view text, bool digits) : text_(text), digits_(digits) {}

  // Reads the first token, then a whole formula by descent through any(), all(), negated() and
  // atom(). Names are added to the caller's list without clearing it, so two formulas can share
  // one list.
  std::optional<bool> value(std::vector<std::string>* variables) {
    variables_ = variables;
    next();
    std::optional<bool> v = any();
    // A token left over means the text went on after a complete formula, as in "a b", and the
    // whole text is refused.
    if (!v || !token_.empty()) return std::nullopt;
    return v;
  }

 private:
  // A token is a run of letters and digits or one other character. An empty token means the end of
  // the text, and the other methods rely on that.
  void next() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    const size_t start = at_;
    if (at_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[at_])) != 0) {
      while (at_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
    } else if (at_ < text_.size()) {
      // Signs of two characters fall apart: "->" arrives as "-" and then ">", which atom()
      // refuses.
      ++at_;
    }
    token_ = std::string(text_.substr(start, at_ - start));
  }
  // The loosest level: a or b and c groups as a or (b and c), because each operand is read by
  // all().
  std::optional<bool> any() {
    std::optional<bool> v = all();
    while (v && (token_ == "or" || token_ == "|")) {
      next();
      // The right side is read even when the left is already true. Skipping it would leave its
      // tokens in place and its variables unrecorded.
      const std::optional<bool> w = all();
      v = w ? std::optional<bool>(*v || *w) : std::nullopt;
    }
    return v;
  }
  std::optional<bool> all() {
    std::optional<bool> v = negated();
    while (v && (token_ == "and" || token_ == "&")) {
      next();
      const std::optional<bool> w = negated();
      v = w ? std::optional<bool>(*v && *w) : std::nullopt;
    }
    return v;
  }
  std::optional<bool> negated() {
    if (token_ == "not" || token_ == "!") {
      next();
      // Calling itself lets negations stack, as in "not not a", and binds each more tightly than
      // "and".
      const std::optional<bool> v = negated();
      return v ? std::optional<bool>(!*v) : std::nullopt;
    }
    return atom();
  }
  std::optional<bool> atom() {
    // next() overwrites token_, so the token being judged is copied first.
    const std::string t = token_;
    next();
    if (t == "(") {
      const std::optional<bool> v = any();
      // After the inner formula the closing bracket must be the current token; "(a" fails here
      // because the token is empty.
      if (token_ != ")") return std::nullopt;
      next();
      return v;
    }
    // Refusing 0 and 1 imitates a procedure that knows the constants only as words.
    if (t == "1" || t == "0") return digits_ ? std::optional<bool>(t == "1") : std::nullopt;
    if (t == "true" || t == "false") return t == "true";
    // This also catches the end of the text, so "a and" is refused, and names that begin with a
    // digit.
    if (t.empty() || std::isalpha(static_cast<unsigned char>(t[0])) == 0) return std::nullopt;
    // A name is listed once however often it occurs.
    if (std::find(variables_->begin(), variables_->end(), t) == variables_->end()) variables_->push_back(t);
    return t == "a" || t == "c" || t == "e";
  }

  std::string_view text_;
  bool digits_;
  size_t at_ = 0;
  std::string token_;
  std::vector<std::string>* variables_ = nullptr;
};

// The formulas f and g (when given), both true; the variables' values as
// the object "at".
model::NativeOutcome formulas(const model::ProcedureInputs& inputs) {
  // An absent g is skipped and leaves the answer to f alone, so the same procedure can evaluate
  // one formula or both together.
  bool all = true;
  std::vector<std::string> variables;
  for (const char* name : {"f", "g"}) {
    if (inputs.find(name) == inputs.end()) continue;
    const std::string text = text_of(inputs, name);
    // Recorded before the text is judged, so a probe that is then refused can still be seen by the
    // test.
    seen_texts.push_back(text);
    // Any text in words turns the digits off for both formulas.
    const std::optional<bool> v = Formula(text, text_of(inputs, "words").empty()).value(&variables);
    if (!v) return invalid();
    all = all && *v;
  }
  // Sorting makes the order of the members of "at" independent of where the names stand in the
  // formulas.
  std::sort(variables.begin(), variables.end());
  json::Value at = json::Value::object();
  // Must follow the same rule as Formula::atom(), or the reported assignment would not be the one
  // that was evaluated.
  for (const std::string& v : variables) at.add(v, json::Value::boolean(v == "a" || v == "c" || v == "e"));
  return outputs({{"value", json::Value::boolean(all)}, {"at", std::move(at)}});
}

// The parity of an assignment list "p=1, q=0" (values 0, 1, t, f, true,
// false in any case).
model::NativeOutcome parity(const model::ProcedureInputs& inputs) {
  const std::string text = text_of(inputs, "set");
  seen_texts.push_back(text);
  bool odd = false;
  std::istringstream in(text);
  std::string piece;
  // Only commas separate here. An empty text yields no piece at all and so the answer false.
  while (std::getline(in, piece, ',')) {
    const size_t eq = piece.find('=');
    if (eq == std::string::npos) return invalid();
    std::string value;
    // Dropping blanks and lowering case makes "T", " true" and "TRUE" the same word as "t" or
    // "true".
    for (char c : piece.substr(eq + 1)) {
      if (c != ' ') value += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (value == "1" || value == "t" || value == "true") {
      odd = !odd;
    } else if (value != "0" && value != "f" && value != "false") {
      return invalid();
    }
  }
  return outputs({{"out", json::Value::boolean(odd)}});
}

// The capital letters of g1, g2 and g3. With sparse given, no answer for a
// g1 whose first gene is AA or aa.
model::NativeOutcome capitals(const model::ProcedureInputs& inputs) {
  const std::string g1 = text_of(inputs, "g1");
  // rfind with position 0 tests the start of the text. With sparse set, a g1 of one gene answers
  // only as Aa, which empties two of the three rows of the grid.
  if (!text_of(inputs, "sparse").empty() && (g1.rfind("AA", 0) == 0 || g1.rfind("aa", 0) == 0)) return invalid();
  double n = 0;
  for (const char* name : {"g1", "g2", "g3"}) {
    // An input that is not given reads as an empty text and adds nothing: AaBb with aabb counts 2.
    for (char c : text_of(inputs, name)) n += std::isupper(static_cast<unsigned char>(c)) != 0 ? 1 : 0;
  }
  return outputs({{"n", json::Value::number(n)}});
}

// Each ASCII letter of the message three places on, wrapping round.
model::NativeOutcome caesar(const model::ProcedureInputs& inputs) {
  std::string cipher = text_of(inputs, "message");
  double letters = 0;
  for (char& c : cipher) {
    for (char base : {'a', 'A'}) {
      if (c >= base && c < base + 26) {
        // The remainder wraps the alphabet: y is place 24, 24 + 3 = 27 leaves 1, which is b.
        // Characters that are not ASCII letters stay as they are and are not counted.
        c = static_cast<char>(base + (c - base + 3) % 26);
        ++letters;
        break;
      }
    }
  }
  return outputs({{"cipher", json::Value::string(cipher)}, {"letters", json::Value::number(letters)}});
}

// The places in the alphabet of the ASCII letters of word and word2; with
// flat 1 always 7, with flat 2 no answer.
model::NativeOutcome letter_sum(const model::ProcedureInputs& inputs) {
  const double flat = number_of(inputs, "flat", 0);
  // Refusing every evaluation leaves the figure with only the value it was handed for the full
  // texts.
  if (flat == 2) return invalid();
  double sum = 0;
  for (const char* name : {"word", "word2"}) {
    for (char c : text_of(inputs, name)) {
      const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Blanks and other characters add nothing, so "hello world" is 52 + 72 = 124.
      if (l >= 'a' && l <= 'z') sum += l - 'a' + 1;
    }
  }
  return outputs({{"sum", json::Value::number(flat == 1 ? 7.0 : sum)}});
}

// An unknown key is answered as not handled, which is distinct from an input without an answer.
model::NativeOutcome native(std::string_view key, const model::ProcedureInputs& inputs) {
  ++calls;
  if (key == "fx_quad") return quad(inputs);
  if (key == "fx_assign") return parity(inputs);
  if (key == "fx_bool") return formulas(inputs);
  if (key == "fx_geno") return capitals(inputs);
  if (key == "fx_caesar") return caesar(inputs);
  if (key == "fx_word") return letter_sum(inputs);
  return model::NativeOutcome{model::NativeOutcome::NotHandled{"no such fixture"}};
}

const model::Model& fixture() {
  static const model::Model m = figures_test::load_fixture(kPackage, native);
  return m;
}

// A clock the tests can move. One of them pushes it past the time limit, so the helpers that start
// a request or a budget put it back to 1000 first; otherwise the result would depend on the order
// of the tests.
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
  // The expectation above only records a failure, so this return is needed before the list is
  // read.
  if (!v || !v->is_array()) return out;
  std::vector<std::string> documents;
  for (const json::Value& f : v->items()) {
    // Each entry must have title, caption and svg: the members are used without a test, so a
    // figure lacking one would crash here.
    out.push_back({f.find("title")->text(), f.find("caption")->text(), f.find("svg")->text()});
    documents.push_back(out.back().svg);
    // Well-formed XML can still draw nothing, so each document is also rendered and must cover
    // more than 1000 pixels.
    EXPECT_GT(figures_test::painted_pixels(out.back().svg), 1000) << out.back().title;
  }
  std::string said;
  // The documents are checked together in one call, whose message goes into the failure text.
  EXPECT_TRUE(figures_test::xml_well_formed(documents, &said)) << said;
  return out;
}

// The pointer leads into the given list and is valid only while that list lives, so callers keep
// the list in a variable. Null when no title starts so.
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
    // The leading blank keeps a search for x from stopping at cx.
    const size_t a = svg.find(" " + name + "=\"", at);
    // An attribute found beyond the closing bracket belongs to a later element, so this one does
    // not have it and is passed over.
    if (a == std::string::npos || a > end) continue;
    // The 3 skips the blank, the equals sign and the quote; stod then stops at the closing quote.
    out.push_back(std::stod(svg.substr(a + name.size() + 3)));
  }
  return out;
}

// Resets the clock before the budget is made. The tests then read started to see how many
// evaluations a figure began.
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
  // Only a is given, so b stays 5 and is no candidate to vary.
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
  // The circle's centre is the origin of the plane and its radius the length of one unit, so
  // document coordinates turn into numbers without knowing the scale.
  const double ox = circle_x[0], oy = circle_y[0], unit = circle_r[0];
  const double tol = 0.11 / unit;  // one decimal of two document coordinates
  // The markers at the user's inputs.
  const std::vector<double> mx = attribute_numbers(svg, "<circle class=\"quonp-m\"", "cx");
  const std::vector<double> my = attribute_numbers(svg, "<circle class=\"quonp-m\"", "cy");
  // One marker for each root, in the order of the results: r1 above the real axis, r2 below.
  ASSERT_EQ(mx.size(), 2u);
  EXPECT_NEAR((mx[0] - ox) / unit, -1, tol);
  // Document y grows downwards, so the imaginary part is the centre minus the point, the reverse
  // of the real part.
  EXPECT_NEAR((oy - my[0]) / unit, 2, tol);
  EXPECT_NEAR((oy - my[1]) / unit, -2, tol);
  EXPECT_NE(svg.find(">r2 = -1 - 2i</text>"), std::string::npos);
  // Each traced vertex solves z^2 + a z + 5 = 0 for an a of the range.
  for (const char* cls : {"quonp-c\"", "quonp-c2\""}) {
    // The class carries its closing quote; without it "quonp-c" would also match "quonp-c2" and
    // both rounds could read the same line.
    const size_t at = svg.find(std::string("<path class=\"") + cls);
    ASSERT_NE(at, std::string::npos) << cls;
    const size_t d = svg.find("d=\"", at) + 3;
    std::string data = svg.substr(d, svg.find('"', d) - d);
    // Turning the letters and commas of the path into blanks leaves plain pairs of numbers for the
    // stream.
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
        // For complex roots |z|^2 is the constant term 5. Squaring enlarges the rounding error of
        // the coordinates, by about twice the length 2.24 of the root in each direction, hence ten
        // times the tolerance.
        EXPECT_NEAR(x * x + y * y, 5, 10 * tol) << x << " " << y;
        // The real part of a complex root is -a/2, so -2x gives back a, which must lie between -2
        // and 6.
        EXPECT_GE(-2 * x, -2 - 2 * tol);
        EXPECT_LE(-2 * x, 6 + 2 * tol);
      } else {
        // Real roots: a = -(x^2 + 5) / x within the range.
        const double a = -(x * x + 5) / x;
        // Roots are real only from a^2 = 20 on, so a is at least about 4.47. The division above
        // cannot meet x = 0, because the product of the two roots is 5.
        EXPECT_GE(a, std::sqrt(20.0) - 0.1);
        EXPECT_LE(a, 6 + 0.1);
      }
    }
    // Without a least number of vertices a line of one or two points would pass all the checks
    // above.
    EXPECT_GE(vertices, 9) << cls;
  }
}

// The results are handed in and not solved for, so a test can offer shapes that fx_quad never
// gives.
figures::PlanContext quad_context(std::vector<figures::ResultQuantity> quantities) {
  figures::PlanContext context;
  context.descriptions = figures::input_descriptions(fixture(), "fx_quad");
  context.inputs = {{"a", std::string("2")}};
  context.quantities = std::move(quantities);
  return context;
}

// A result is a root only when it is an object with both re and im; a list of such objects is not.
// Null parts still make a figure, but give neither marker nor text. The circle appears for the
// symbol "radius" or a meaning with "spectral radius", while the meaning "Radius" alone is not
// enough. An imaginary part of zero is not written, one of 1 is written "1i".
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
    // With no quantity to vary the figure comes from the context alone, so nothing may be
    // evaluated.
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
    // The dash pattern belongs to the unit circle, so it must occur exactly when the caption
    // mentions that circle.
    EXPECT_EQ(figures_test::count(body->svg, "stroke-dasharray=\"5 4\""),
              std::string(c.caption).find("Dashed") != std::string::npos ? 1u : 0u);
  }
  // Two roots at one point: the second label 16 units below the first.
  figures::FigureBudget b = budget_for("fx_quad");
  const auto same = figures::complex_roots_figure(
      b, quad_context({quantity("p", R"({"re": 1, "im": 1})"), quantity("q", R"({"re": 1, "im": 1})")}), nullptr);
  ASSERT_TRUE(same.has_value());
  // Selecting by the class of the marker labels leaves the axis numbers out; the two y values are
  // in the order of the roots.
  const std::vector<double> ys = attribute_numbers(same->svg, "<text class=\"quonp-mt\" x", "y");
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_DOUBLE_EQ(ys[1] - ys[0], 16);
}

TEST(ComplexRootsFigure, FourRootsAtMostAndTheBudget) {
  using figures_test::quantity;
  std::vector<figures::ResultQuantity> five;
  for (const char* n : {"z1", "z2", "z3", "z4", "z5"}) five.push_back(quantity(n, R"({"re": 1, "im": 2})"));
  figures::PlanContext context = quad_context(five);
  // a is the only input entered and thus the first candidate, which stands in for the choice the
  // figure entry would make.
  const std::vector<figures::VariedQuantity> varied =
      figures::varied_quantities(context.inputs, context.descriptions);
  ASSERT_FALSE(varied.empty());
  // The fixture answers r1, r2 only, so the five tracks stay empty; the
  // budget decides how many values are asked for.
  struct Case {
    std::optional<uint64_t> count;
    uint64_t started;
  } cases[] = {{2, 2}, {5, 5}, {400, 31}};
  // The bounds allow one evaluation either way. Small counts are used up, while 400 does not go
  // beyond about 31 values, so the lines have a fixed finest step.
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_quad", c.count);
    const auto body = figures::complex_roots_figure(b, context, &varied[0]);
    ASSERT_TRUE(body.has_value());
    EXPECT_GE(b.started + 1, c.started) << c.started;
    EXPECT_LE(b.started, c.started + 1) << c.started;
    // The first four roots are kept and the fifth appears neither as a marker nor in the caption.
    EXPECT_EQ(figures_test::count(body->svg, "<circle class=\"quonp-m\""), 4u);
    EXPECT_EQ(body->caption.find("z5"), std::string::npos);
  }
  // Roots that do trace: four classes in order, the fifth root left out.
  std::vector<figures::ResultQuantity> traced = {quantity("r1", R"({"re": -1, "im": 2})"),
                                                 quantity("r2", R"({"re": -1, "im": -2})")};
  figures::FigureBudget b = budget_for("fx_quad");
  const auto body = figures::complex_roots_figure(b, quad_context(traced), &varied[0]);
  ASSERT_TRUE(body.has_value());
  // The line classes follow the order of the results, r1 first and r2 second.
  EXPECT_NE(body->svg.find("<path class=\"quonp-c\" d=\"M"), std::string::npos);
  EXPECT_NE(body->svg.find("<path class=\"quonp-c2\" d=\"M"), std::string::npos);
  // A spent budget: the title and the sentence on the lines stay, no line.
  figures::FigureBudget spent = budget_for("fx_quad");
  // The clock moves after the budget was made, so its whole time is gone before the figure asks
  // for its first value.
  now = 1000 + figures::kTimeLimitMicros;
  const auto late = figures::complex_roots_figure(spent, quad_context(traced), &varied[0]);
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(spent.started, 0u);
  EXPECT_EQ(late->title, "The roots in the complex plane as a varies");
  // With nothing evaluated the range is 0.5 to 3.5, narrower than the -2 to 6 that the traced
  // figure reaches for the same a = 2.
  EXPECT_NE(late->caption.find(" The lines trace each root as a runs from 0.5 to 3.5"), std::string::npos);
  EXPECT_EQ(figures_test::count(late->svg, "<path "), 0u);
}

// ---------------------------------------------------------------------------
// Truth tables and Karnaugh maps

TEST(TruthDrawing, GrayCodeOrder) {
  // Position v becomes v xor v / 2 in binary, padded to the given width: 2 gives 11, 3 gives 10
  // and 4 gives 110. Neighbours differ in one digit, which a Karnaugh map depends on. A width of 0
  // gives an empty text.
  struct Case {
    size_t value, digits;
    const char* text;
  } cases[] = {{0, 2, "00"}, {1, 2, "01"}, {2, 2, "11"}, {3, 2, "10"}, {4, 3, "110"},
               {5, 3, "111"}, {6, 3, "101"}, {7, 3, "100"}, {0, 0, ""}, {1, 1, "1"}};
  for (const Case& c : cases) EXPECT_EQ(figures::gray_digits(c.value, c.digits), c.text) << c.value;
}

TEST(TruthDrawing, TableOfTwoVariables) {
  // The four cells cover the kinds of value: zero in quonp-b4, 1 and -1 in quonp-b since anything
  // other than zero counts as true, and an absent value as a dash without a coloured cell. Columns
  // are 72 wide from x = 152 and rows 24 high from y = 148, so the -1 of row 2 is drawn at 148 +
  // 48 + 1 = 197.
  const std::string svg = figures::draw_truth_rows({"p", "q"}, {{"out", {0.0, 1.0, -1.0, std::nullopt}}}, 0, "");
  for (const char* piece : {
           R"(<text class="quonp-bt" x="188.0" y="141.3" text-anchor="middle" font-size="14">p</text>)",
           R"(<text class="quonp-bt" x="260.0" y="141.3" text-anchor="middle" font-size="14">q</text>)",
           R"(<text class="quonp-bt" x="332.0" y="141.3" text-anchor="middle" font-size="14">out</text>)",
           R"(<line class="quonp-g" x1="296.0" y1="124.0" x2="296.0" y2="244.0"/>)"
           R"(<line class="quonp-g" x1="152.0" y1="148.0" x2="368.0" y2="148.0"/>)",
           R"(<text class="quonp-t" x="188.0" y="165.3" text-anchor="middle" font-size="14">0</text>)",
           R"(<rect class="quonp-b4" x="299.0" y="149.0" width="66.0" height="22.0"/>)"
           R"(<text class="quonp-bt" x="332.0" y="165.3" text-anchor="middle" font-size="14">0</text>)",
           R"(<rect class="quonp-k" x="150.0" y="148.0" width="220.0" height="24.0"/>)",
           R"(<rect class="quonp-b" x="299.0" y="197.0" width="66.0" height="22.0"/>)",
           R"(<text class="quonp-t" x="332.0" y="237.3" text-anchor="middle" font-size="14">-</text>)",
       }) {
    EXPECT_NE(svg.find(piece), std::string::npos) << piece << "\n" << svg;
  }
  EXPECT_EQ(svg.find("quonp-mt"), std::string::npos);  // no marked text
  // The ring is asked for at row 0 only.
  EXPECT_EQ(figures_test::count(svg, "quonp-k"), 1u);
  // Negative zero is zero; not-a-number is not.
  const std::string signs = figures::draw_truth_rows({"p"}, {{"v", {-0.0, std::nan("")}}}, std::nullopt, "m");
  EXPECT_EQ(figures_test::count(signs, "quonp-b4"), 1u);
  EXPECT_EQ(figures_test::count(signs, "<rect class=\"quonp-b\""), 1u);
  // A text passed as the last argument is written above the table; the empty one earlier adds no
  // element.
  EXPECT_NE(signs.find(R"(<text class="quonp-mt" x="96" y="20">m</text>)"), std::string::npos);
}

TEST(TruthDrawing, TableOfFourVariablesAndFourColumns) {
  std::vector<figures::TruthColumn> columns;
  // Four variables need 2^4 = 16 cells in every column.
  for (const char* name : {"first column", "b", "c", "d"}) columns.push_back({name, figures::TruthCells(16, 1.0)});
  const std::string svg = figures::draw_truth_rows({"w", "x", "y", "z"}, columns, std::nullopt, "");
  // v = 300 / 17, top = 34, C = 55, left = 40, f = 12.7 written 13.
  EXPECT_NE(svg.find(R"(<text class="quonp-bt" x="67.5" y="46.7" text-anchor="middle" font-size="13">w</text>)"),
            std::string::npos)
      << svg.substr(0, 300);
  EXPECT_NE(svg.find(">first...</text>"), std::string::npos);  // headers cut to 8
  // 4 columns of 16 rows, all true.
  EXPECT_EQ(figures_test::count(svg, "<rect class=\"quonp-b\""), 64u);
}

TEST(TruthDrawing, KarnaughMaps) {
  // Cells are indexed by the variables read as a binary number with the first as the highest
  // digit, and start without a value.
  figures::TruthCells cells(32);
  // 26 is 11010, so a b = 11 selects the row and c d e = 010 the column. In Gray order 11 stands
  // at position 2 and 010 at position 3.
  cells[26] = 1.0;
  cells[0] = 0.0;
  const std::string five = figures::draw_karnaugh({"a", "b", "c", "d", "e"}, cells, 26, "");
  // s = 47.5, x0 = 120, f = 14; the rows a b, the columns c d e.
  EXPECT_NE(five.find(R"(<text class="quonp-l" x="310.0" y="48" text-anchor="middle">c d e</text>)"
                      R"(<text class="quonp-l" x="80.0" y="68.0" text-anchor="end">a b</text>)"),
            std::string::npos)
      << five.substr(0, 400);
  // Labels are written columns first, then rows. Both follow the Gray order, so 011 comes before
  // 010.
  std::vector<std::string> labels;
  for (size_t at = five.find("quonp-lt"); at != std::string::npos; at = five.find("quonp-lt", at + 1)) {
    const size_t open = five.find('>', at) + 1;
    labels.push_back(five.substr(open, five.find('<', open) - open));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"000", "001", "011", "010", "110", "111", "101", "100", "00", "01",
                                              "11", "10"}));
  // Map row 2 (Gray 3), map column 3 (Gray 2): index 26, at x 262.5, y 169.
  EXPECT_NE(five.find(R"(<rect class="quonp-b" x="262.5" y="169.0" width="45.5" height="45.5"/>)"
                      R"(<text class="quonp-bt" x="285.2" y="197.7" text-anchor="middle" font-size="14">1</text>)"
                      R"(<rect class="quonp-k" x="260.5" y="167.0" width="49.5" height="49.5"/>)"),
            std::string::npos);
  // Index 0 is the top left cell in both orders, and its value of zero takes the other colour.
  EXPECT_NE(five.find(R"(<rect class="quonp-b4" x="120.0" y="74.0")"), std::string::npos);
  // 32 cells less the two that were given a value.
  EXPECT_EQ(figures_test::count(five, "<rect class=\"quonp-f\""), 30u);
  // Six variables: s = 30, x0 = 190, f = 12; the last row from 284 to 312.
  const std::string six = figures::draw_karnaugh({"a", "b", "c", "d", "e", "f"}, figures::TruthCells(64, 1.0),
                                                 std::nullopt, "");
  // The side of 30 puts the eighth column at 190 + 7 x 30 = 400 and the eighth row at 74 + 7 x 30
  // = 284. A cell is drawn 2 smaller than its side.
  EXPECT_NE(six.find(R"(<rect class="quonp-b" x="400.0" y="284.0" width="28.0" height="28.0"/>)"),
            std::string::npos);
  EXPECT_NE(six.find(R"(font-size="12")"), std::string::npos);
  EXPECT_EQ(six.find("quonp-k"), std::string::npos);
}

figures::PlanContext context_of(const char* key, engine::NamedInputs inputs,
                                std::vector<figures::ResultQuantity> quantities) {
  // Builds what a figure builder needs without solving anything: the names come from the fixture,
  // the results from the caller. The key must exist, since the procedure is used without a test.
  figures::PlanContext context;
  context.primary = fixture().find_procedure(key)->primary;
  context.descriptions = figures::input_descriptions(fixture(), key);
  context.inputs = std::move(inputs);
  context.quantities = std::move(quantities);
  return context;
}

TEST(TruthTableFigure, AssignmentListThroughTheEntry) {
  // Two variables make the table of four rows, counted up in binary: p=1 and q=0 is row 2, at y =
  // 148 + 2 x 24 = 196.
  const std::vector<Shown> list = figures_of(R"({"key":"fx_assign","inputs":{"set":"p=1, q=0"}})");
  const Shown* f = titled(list, "Truth table");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->title, "Truth table: out for every value of p, q");
  EXPECT_EQ(f->caption,
            "Parity of the values for each of the 4 assignments of 0 and 1 to p, q, each computed with that "
            "assignment as set and your other inputs as entered; 2 of 4 give a nonzero value. Ringed row: your set "
            "(p=1, q=0) gives out = 1. Your inputs: set = p=1, q=0.");
  // Row 2 (p true, q false) ringed; the parities 0 1 1 0 down the rows.
  EXPECT_NE(f->svg.find(R"(<rect class="quonp-k" x="150.0" y="196.0" width="220.0" height="24.0"/>)"),
            std::string::npos);
  // The parity is false for 00 and 11, which gives two cells in the colour of zero.
  EXPECT_EQ(figures_test::count(f->svg, "<rect class=\"quonp-b4\""), 2u);
}

// The user's own assignment takes its value from the context, so n variables cost 2^n - 1
// evaluations: 3, 7 or 31. With too few left nothing is evaluated. Five variables change the
// layout from a table to a Karnaugh map, and the caption then speaks of a ringed cell.
TEST(TruthTableFigure, AssignmentVariantsAndTheBudget) {
  using figures_test::quantity;
  struct Case {
    const char* text;
    std::optional<uint64_t> budget;
    uint64_t evaluations;  // 0: no figure
    std::vector<std::string> variants;
    const char* caption_part;
  } cases[] = {
      {"p=1, q=0", std::nullopt, 3, {"p=0, q=0", "p=0, q=1", "p=1, q=1"}, "Ringed row: your set (p=1, q=0)"},
      {"P=T, Q=F", std::nullopt, 3, {"P=F, Q=F", "P=F, Q=T", "P=T, Q=T"}, "2 of 4 give a nonzero value"},
      {"a=1, b=0, c=1", 4, 0, {}, ""},
      {"a=1, b=0, c=1", 7, 7, {}, "for each of the 8 assignments"},
      {"a=1, b=0, c=1, d=0, e=1", std::nullopt, 31, {},
       "to a, b, c, d, e (cells ordered as a Karnaugh map), each computed"},
      {"a=1, b=0, c=1, d=0, e=1", std::nullopt, 31, {}, "Ringed cell: your set"},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_assign", c.budget);
    // Texts left from the case before would otherwise come first in the comparison.
    seen_texts.clear();
    const auto body = figures::truth_table_figure(
        b, context_of("fx_assign", {{"set", std::string(c.text)}}, {quantity("out", "true")}));
    EXPECT_EQ(b.started, c.evaluations) << c.text;
    if (c.evaluations == 0) {
      EXPECT_FALSE(body.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(body.has_value()) << c.text;
    EXPECT_NE(body->caption.find(c.caption_part), std::string::npos) << body->caption;
    if (!c.variants.empty()) {
      // The variants come in the order of the rows with the user's own left out: for p=1, q=0 that
      // is 00, 01 and 11. The second case shows the letters T and F kept in each variant.
      EXPECT_EQ(seen_texts, c.variants);
    }
  }
}

// A row is ringed only when the object "at" gives each variable a truth value: one without b, or
// with "yes" for a, rings nothing. One formula costs two evaluations before its four rows. Two
// formulas cost three for every row, which fits the columns f, g and value. The refused cases are
// seven variables together, a single word and a text of 402 characters.
TEST(TruthTableFigure, FormulaMode) {
  using figures_test::quantity;
  const char* single =
      "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the variables of f replaced "
      "by those values. Column f: the formula's value in that row; 1 of 4 rows make it true.";
  struct Case {
    engine::NamedInputs inputs;
    const char* at;  // the result object that may ring a row
    const char* title;
    const char* caption;  // empty: no figure
    uint64_t evaluations;
  } cases[] = {
      {{{"f", std::string("a and b")}}, R"({"a": true, "b": 0})", "Truth table of f over a, b",
       "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the variables of f replaced "
       "by those values. Column f: the formula's value in that row; 1 of 4 rows make it true. Ringed: at (a = 1, "
       "b = 0).",
       6},
      {{{"f", std::string("a and b")}}, R"({"a": true, "z": 1})", "Truth table of f over a, b", single, 6},
      {{{"f", std::string("a and b")}}, R"({"a": "yes"})", "Truth table of f over a, b", single, 6},
      {{{"f", std::string("a or b")}, {"g", std::string("not c")}}, R"({"a": true, "b": false, "c": true})",
       "Truth table of f and g over a, b, c",
       "Every assignment of true (1) and false (0) to a, b, c (8 rows), each computed with the variables of f and g "
       "replaced by those values. Columns f, g: each formula's value in that row; column value (truth of the "
       "formulas): the answer for that row's values alone; 3 of 8 rows give true. Ringed: at (a = 1, b = 0, c = 1).",
       1 + 2 + 8 * 3},
      // The words the capability takes for true and false.
      {{{"f", std::string("a and b")}, {"words", std::string("yes")}}, "{}", "Truth table of f over a, b", single, 7},
      // Five variables: a Karnaugh map of the answer alone.
      {{{"f", std::string("a and b and c")}, {"g", std::string("d or e")}}, "{}",
       "Truth table of f and g over a, b, c, d, e",
       "Every assignment of true (1) and false (0) to a, b, c, d, e (32 cells, ordered as a Karnaugh map), each "
       "computed with the variables of f and g replaced by those values. column value (truth of the formulas): the "
       "answer for that row's values alone; 3 of 32 rows give true.",
       1 + 2 + 32 * 3},
      // Seven variables together: no figure, nothing evaluated.
      {{{"f", std::string("a and b and c and d")}, {"g", std::string("e or f or g")}}, "{}", "", "", 0},
      // Not a formula.
      {{{"f", std::string("hello")}}, "{}", "", "", 0},
      {{{"f", std::string("a and ") + std::string(396, 'b')}}, "{}", "", "", 0},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_bool");
    seen_texts.clear();
    const auto body = figures::truth_table_figure(
        b, context_of("fx_bool", c.inputs,
                      {quantity("value", "true", "", "Truth of the formulas"), quantity("at", c.at)}));
    // Checked for the refused cases as well: a formula that gets no table must not have used the
    // budget.
    EXPECT_EQ(b.started, c.evaluations) << c.title;
    if (std::string(c.caption).empty()) {
      EXPECT_FALSE(body.has_value()) << c.title;
      continue;
    }
    ASSERT_TRUE(body.has_value()) << c.title;
    EXPECT_EQ(body->title, c.title);
    EXPECT_EQ(body->caption, c.caption);
  }
}

// "1" is tried first and refused because words is set. Then "true" and "false" are both accepted,
// and the rows are written with those words.
TEST(TruthTableFigure, WordsReplaceDigitsWhenTheCapabilityRefusesThem) {
  using figures_test::quantity;
  figures::FigureBudget b = budget_for("fx_bool");
  seen_texts.clear();
  const auto body = figures::truth_table_figure(
      b, context_of("fx_bool", {{"f", std::string("a & !b")}, {"words", std::string("yes")}},
                    {quantity("value", "true"), quantity("at", "{}")}));
  ASSERT_TRUE(body.has_value());
  // Needed before the first three entries are read by position.
  ASSERT_GE(seen_texts.size(), 3u);
  EXPECT_EQ(seen_texts[0], "1");
  EXPECT_EQ(seen_texts[1], "true");
  EXPECT_EQ(seen_texts[2], "false");
  // The row of a = 0 and b = 0: only the names are replaced, and the signs stay as the user typed
  // them.
  EXPECT_NE(std::find(seen_texts.begin(), seen_texts.end(), "false & !false"), seen_texts.end());
}

// ---------------------------------------------------------------------------
// Genotypes

// The texts of the category labels of a bar chart, in order.
std::vector<std::string> texts_of_class(const std::string& svg, const std::string& start) {
  // start must be the beginning of a tag. The text runs from the end of that tag to the next
  // opening bracket, so it must hold no nested element.
  std::vector<std::string> out;
  for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    const size_t open = svg.find('>', at) + 1;
    out.push_back(svg.substr(open, svg.find('<', open) - open));
  }
  return out;
}

TEST(GenotypeFigures, BarsAndGridThroughTheEntry) {
  const std::vector<Shown> list = figures_of(R"({"key":"fx_geno","inputs":{"g1":"AaBb","g2":"aabb"}})");
  // The bars change one gene at a time in the last genotype entered, g2, giving three bars for
  // each of its two genes.
  const Shown* bars = titled(list, "Count of capital letters for each genotype");
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->title, "Count of capital letters for each genotype of each gene of g2");
  EXPECT_EQ(bars->caption,
            "Each bar: count of capital letters with one gene of g2 changed to the genotype under it, every other "
            "gene and input as you entered them. Highlighted: your g2 = aabb, which gives n = 2. Your inputs: g1 = "
            "AaBb, g2 = aabb.");
  for (const char* label : {">AA</text>", ">Aa</text>", ">aa</text>", ">BB</text>", ">Bb</text>", ">bb</text>"}) {
    EXPECT_NE(bars->svg.find(label), std::string::npos) << label;
  }
  EXPECT_LT(bars->svg.find(">AA</text>"), bars->svg.find(">BB</text>"));
  // Each gene has its own group, and the genotype the user has in it is highlighted: aa in the
  // first, bb in the second.
  EXPECT_EQ(figures_test::count(bars->svg, "<rect class=\"quonp-b\""), 2u);  // aa and bb
  const Shown* grid = titled(list, "Count of capital letters for every genotype");
  ASSERT_NE(grid, nullptr);
  // The grid crosses the three genotypes of the first gene of both parents; the second gene stays
  // as entered.
  EXPECT_EQ(grid->title, "Count of capital letters for every genotype of the first gene of g1 and g2");
  EXPECT_EQ(grid->caption,
            "Each cell: count of capital letters with the first gene of g1 (row) and of g2 (column) as labelled, "
            "every other gene and input as you entered them (your g1 = AaBb, g2 = aabb; n = 2). Your inputs: g1 = "
            "AaBb, g2 = aabb.");
  for (const char* label : {">g1 AA<", ">g1 Aa<", ">g1 aa<", ">g2 AA<", ">g2 Aa<", ">g2 aa<"}) {
    EXPECT_NE(grid->svg.find(label), std::string::npos) << label;
  }
}

// n is JSON text and not a number, so a test can pass "null" for a main result without a value.
figures::PlanContext geno_context(engine::NamedInputs inputs, const char* n = "2") {
  figures::PlanContext context = context_of(
      "fx_geno", std::move(inputs), {figures_test::quantity("n", n, "", "count of capital letters (letters)")});
  // The figures draw the result named here.
  context.series = {figures::ResultRef{"n", std::nullopt}};
  return context;
}

// A genotype is a text of letter pairs, each pair one letter in either case, with outer blanks
// ignored. The inputs must hold the same genes and there must be two of them or more. Nine genes
// are refused, and so are an input that is not a text and one the procedure does not declare. The
// user's own spelling "aA" stays in the label.
TEST(GenotypeFigures, WhichInputsAreGenotypes) {
  struct Case {
    engine::NamedInputs inputs;
    std::vector<std::string> categories;  // of the bars; empty: no bars
    size_t figures;
  } cases[] = {
      {{{"g1", std::string("AaBb")}, {"g2", std::string("AaCc")}}, {}, 0},
      {{{"g1", std::string("AaBb")}, {"g2", std::string("Aa")}}, {}, 0},
      {{{"g1", std::string("AaBb")}}, {}, 0},
      {{{"g1", std::string("Aa")}, {"g2", std::string("aA")}}, {"AA", "aA", "aa"}, 2},
      {{{"g1", std::string("Aa")}, {"g2", std::string("BB")}}, {}, 0},
      {{{"g1", std::string("bb")}, {"g2", std::string(" BB ")}}, {"BB", "Bb", "bb"}, 2},
      {{{"g1", std::string("Aab")}, {"g2", std::string("Aa")}}, {}, 0},
      {{{"g1", std::string("A1")}, {"g2", std::string("Aa")}}, {}, 0},
      {{{"g1", std::string("AB")}, {"g2", std::string("Aa")}}, {}, 0},
      {{{"g1", std::string("A a")}, {"g2", std::string("Aa")}}, {}, 0},
      {{{"g1", std::string("AaBbCcDdEeFfGgHhIi")}, {"g2", std::string("AaBbCcDdEeFfGgHhIi")}}, {}, 0},
      {{{"gx", std::string("Aa")}, {"g2", std::string("Aa")}}, {}, 0},
      {{{"g9", std::string("Aa")}, {"g2", std::string("Aa")}}, {}, 0},
      // The bars vary the last, the grid the first two.
      {{{"g1", std::string("Aa")}, {"g2", std::string("AA")}, {"g3", std::string("aa")}}, {"AA", "Aa", "aa"}, 2},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_geno");
    const std::vector<figures::FigureBody> bodies = figures::genotype_figures(b, geno_context(c.inputs));
    ASSERT_EQ(bodies.size(), c.figures) << c.inputs.size();
    if (c.figures == 0) {
      // The inputs are judged by their texts alone, before anything is computed.
      EXPECT_EQ(b.started, 0u);
      continue;
    }
    std::vector<std::string> categories;
    for (const std::string& t : texts_of_class(bodies[0].svg, "<text class=\"quonp-t\" x=")) {
      // The numbers of the axis have the same class as the categories; a genotype label is exactly
      // two characters long.
      if (t.size() == 2) categories.push_back(t);
    }
    EXPECT_EQ(categories, c.categories) << bodies[0].title;
    EXPECT_EQ(figures_test::count(bodies[0].svg, "<rect class=\"quonp-b\""), 1u) << bodies[0].title;
    // The bars need three genotypes less the user's own, the grid nine cells less the user's own.
    EXPECT_EQ(b.started, 2u + 8u);
  }
  // Three inputs: the bars name the third, the grid the first two.
  figures::FigureBudget b = budget_for("fx_geno");
  const auto three = figures::genotype_figures(
      b, geno_context({{"g1", std::string("Aa")}, {"g2", std::string("AA")}, {"g3", std::string("aa")}}));
  ASSERT_EQ(three.size(), 2u);
  EXPECT_NE(three[0].title.find("each gene of g3"), std::string::npos);
  EXPECT_NE(three[1].title.find("first gene of g1 and g2"), std::string::npos);
}

// Bars cost two evaluations a gene and the grid eight. With eight genes the bars need 16, so a
// budget of 15 drops them but still pays for the grid, and 24 pays for both. The sparse case
// spends all ten before the grid turns out too empty.
TEST(GenotypeFigures, BudgetMissingValuesAndSparseGrid) {
  struct Case {
    engine::NamedInputs inputs;
    std::optional<uint64_t> budget;
    const char* n;
    std::vector<std::string> titles_start;
    uint64_t evaluations;
  } cases[] = {
      {{{"g1", std::string("Aa")}, {"g2", std::string("aa")}}, 1, "2", {}, 0},
      {{{"g1", std::string("Aa")}, {"g2", std::string("aa")}}, 2, "2", {"Count of capital letters for each"}, 2},
      {{{"g1", std::string("AaBbCcDdEeFfGgHh")}, {"g2", std::string("aaBbCcDdEeFfGgHh")}},
       15,
       "2",
       {"Count of capital letters for every"},
       8},
      {{{"g1", std::string("AaBbCcDdEeFfGgHh")}, {"g2", std::string("aaBbCcDdEeFfGgHh")}},
       24,
       "2",
       {"Count of capital letters for each", "Count of capital letters for every"},
       24},
      // Three grid cells only: the grid is left out, the bars stay.
      {{{"g1", std::string("Aa")}, {"g2", std::string("aa")}, {"sparse", std::string("yes")}},
       std::nullopt,
       "2",
       {"Count of capital letters for each"},
       10},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_geno", c.budget);
    const auto bodies = figures::genotype_figures(b, geno_context(c.inputs, c.n));
    std::vector<std::string> starts;
    // Cutting before " genotype" keeps "each" or "every", the word that tells the bars from the
    // grid.
    for (const figures::FigureBody& f : bodies) starts.push_back(f.title.substr(0, f.title.find(" genotype")));
    EXPECT_EQ(starts, c.titles_start) << c.evaluations;
    EXPECT_EQ(b.started, c.evaluations);
  }
  // Without the user's value: the own bar and cell stay empty, V is empty.
  figures::FigureBudget b = budget_for("fx_geno");
  const auto bodies =
      figures::genotype_figures(b, geno_context({{"g1", std::string("Aa")}, {"g2", std::string("aa")}}, "null"));
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_NE(bodies[0].caption.find("which gives n = ."), std::string::npos) << bodies[0].caption;
  EXPECT_NE(bodies[1].caption.find("; n = )."), std::string::npos) << bodies[1].caption;
  // The highlighted colour belongs to the user's own bar, which has no value here and is not
  // drawn.
  EXPECT_EQ(figures_test::count(bodies[0].svg, "<rect class=\"quonp-b\""), 0u);
}

// ---------------------------------------------------------------------------
// Letter shift

TEST(LetterShiftFigure, TheCipherThroughTheEntry) {
  const std::vector<Shown> list = figures_of(R"({"key":"fx_caesar","inputs":{"message":"Hello, world"}})");
  const Shown* f = titled(list, "How far each letter");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->title, "How far each letter of message moves");
  EXPECT_EQ(f->caption,
            "For each letter of message and the same position of cipher: how many places along the alphabet (A to "
            "Z, wrapping round) it moved. Your inputs: message = Hello, world.");
  std::vector<std::string> labels;
  for (const std::string& t : texts_of_class(f->svg, "<text class=\"quonp-t\" x=")) {
    // The letter test drops axis numbers of two digits, which have the same class.
    if (t.size() == 2 && std::isalpha(static_cast<unsigned char>(t[0])) != 0) labels.push_back(t);
  }
  // A label pairs a letter with the one it became. The comma and the blank get no bar, which
  // leaves ten.
  EXPECT_EQ(labels, (std::vector<std::string>{"HK", "eh", "lo", "lo", "or", "wz", "or", "ru", "lo", "dg"}));
  const std::vector<std::string> values = texts_of_class(f->svg, "<text class=\"quonp-bt\"");
  EXPECT_EQ(values, std::vector<std::string>(10, "3"));
}

// Two texts fit when they hold the same number of ASCII letters, at least two; other characters
// are ignored on both sides, so an accented letter, digits and blanks do no harm. Results that are
// numbers or lists are passed over, and an input whose letters do not fit gives way to the next
// one. Beyond 40 letters the rest is cut and the caption says so.
TEST(LetterShiftFigure, WhichPairsAndHowMany) {
  using figures_test::quantity;
  const std::string forty(40, 'a'), forty_one(41, 'a');
  struct Case {
    engine::NamedInputs inputs;
    std::vector<figures::ResultQuantity> quantities;
    size_t bars;  // 0: no figure
    const char* caption_end;
    const char* first_label;
  } cases[] = {
      {{{"message", forty_one}}, {quantity("cipher", "\"" + std::string(41, 'd') + "\"")}, 40,
       "it moved (first 40 letters).", "ad"},
      {{{"message", forty}}, {quantity("cipher", "\"" + std::string(40, 'd') + "\"")}, 40, "it moved.", "ad"},
      {{{"message", std::string("abc def")}}, {quantity("cipher", "\"abcde\"")}, 0, "", ""},
      {{{"message", std::string("\xC3\xA9" "1c2d")}}, {quantity("cipher", "\"x y\"")}, 2, "it moved.", "cx"},
      {{{"message", std::string("a")}}, {quantity("cipher", "\"b\"")}, 0, "", ""},
      {{{"message", std::string("yA")}},
       {quantity("n", "12"), quantity("list", R"(["ab"])"), quantity("cipher", "\"BA\"")},
       2, "same position of cipher: how many places along the alphabet (A to Z, wrapping round) it moved.", "yB"},
      // A list where a text belongs ends the search.
      {{{"message", figures_test::js("[1, 2]")}, {"other", std::string("ab")}}, {quantity("cipher", "\"cd\"")}, 0, "", ""},
      {{{"message", std::string("a!")}, {"other", std::string("aD")}}, {quantity("cipher", "\"cd\"")}, 2,
       "For each letter of other and", "ac"},
  };
  for (const Case& c : cases) {
    // No budget is passed: the figure compares texts already in the context and evaluates nothing.
    const auto body = figures::letter_shift_figure(context_of("fx_caesar", c.inputs, c.quantities));
    if (c.bars == 0) {
      EXPECT_FALSE(body.has_value()) << c.inputs.size();
      continue;
    }
    ASSERT_TRUE(body.has_value()) << c.first_label;
    EXPECT_NE(body->caption.find(c.caption_end), std::string::npos) << body->caption;
    EXPECT_EQ(figures_test::count(body->svg, "<rect class=\"quonp-b\""), c.bars) << c.first_label;
    EXPECT_NE(body->svg.find(std::string(">") + c.first_label + "</text>"), std::string::npos) << c.first_label;
  }
  // From Y to B is 3, from A to A is 0, from a to D is 3.
  const auto body = figures::letter_shift_figure(
      context_of("fx_caesar", {{"message", std::string("YAa")}}, {quantity("cipher", "\"BAD\"")}));
  ASSERT_TRUE(body.has_value());
  // Case does not matter for the distance, and it is taken forwards round the alphabet: Y at 24 to
  // B at 1 is 1 - 24 + 26 = 3.
  EXPECT_EQ(texts_of_class(body->svg, "<text class=\"quonp-bt\""), (std::vector<std::string>{"3", "0", "3"}));
}

// ---------------------------------------------------------------------------
// Prefixes

TEST(PrefixFigures, PrefixLengths) {
  struct Case {
    size_t n, k;
    std::vector<size_t> lengths;
  } cases[] = {
      {11, 400, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {11, 5, {1, 3, 6, 8, 11}},
      {11, 1, {11}},
      {11, 0, {11}},
      {3, 2, {1, 3}},
      {100, 3, {1, 50, 100}},
  };
  // The lengths run evenly from 1 to n and are rounded down: five out of 11 are 1, 3.5, 6, 8.5 and
  // 11, giving 1, 3, 6, 8 and 11. The full length is kept even when k is 1 or 0.
  for (const Case& c : cases) EXPECT_EQ(figures::prefix_lengths(c.n, c.k), c.lengths) << c.n << " " << c.k;
  // Prefixes of up to six letters are shown whole. A longer one keeps its last four after two
  // dots, so 7 letters, "formati", read "..mati".
  EXPECT_EQ(figures::prefix_labels({1, 6, 7, 9}, "formation"),
            (std::vector<std::string>{"f", "format", "..mati", "..tion"}));
}

// One text gives a line over the length of its prefix. Two texts give a grid with the first as
// rows and the second as columns.
TEST(PrefixFigures, LineAndGridThroughTheEntry) {
  const std::vector<Shown> line = figures_of(R"({"key":"fx_word","inputs":{"word":"hello world"}})");
  const Shown* f = titled(line, "Letter sum for growing");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->title, "Letter sum for growing prefixes of word");
  EXPECT_EQ(f->caption,
            "Letter sum for the first 1, 2, ... letters of word; the last point is your full input (sum = 124). Your "
            "inputs: word = hello world.");
  EXPECT_NE(f->svg.find(">Length of the prefix of word</text>"), std::string::npos);
  const std::vector<Shown> grid = figures_of(R"({"key":"fx_word","inputs":{"word":"formation","word2":"abc"}})");
  const Shown* g = titled(grid, "Letter sum for the prefixes");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->title, "Letter sum for the prefixes of word and word2");
  EXPECT_EQ(g->caption,
            "Each cell: letter sum for the first letters of word (row, its last letters shown) and of word2 (column); "
            "the bottom-right cell is your full input. Your inputs: word = formation, word2 = abc.");
  EXPECT_NE(g->svg.find(">..tion<"), std::string::npos);
}

// sum is JSON text for the same reason as n in geno_context(): "null" stands for a full text
// without a value.
figures::PlanContext word_context(engine::NamedInputs inputs, const char* sum) {
  figures::PlanContext context =
      context_of("fx_word", std::move(inputs), {figures_test::quantity("sum", sum, "", "letter sum (points)")});
  context.series = {figures::ResultRef{"sum", std::nullopt}};
  return context;
}

// The full text's value comes from the context, so a line over 11 characters costs 10 evaluations,
// and a budget of 5 spreads the points and costs 4. The accented word counts five letters although
// it has six bytes. Two letters, a digit, a hyphen or 401 letters are refused at once. The
// smallest grid is 3 x 3 and needs 9 left though it uses 8.
TEST(PrefixFigures, WhichTextsAndHowManyEvaluations) {
  struct Case {
    engine::NamedInputs inputs;
    const char* sum;
    std::optional<uint64_t> budget;
    const char* title;  // empty: no figure
    uint64_t evaluations;
  } cases[] = {
      {{{"word", std::string("hello world")}}, "124", std::nullopt, "Letter sum for growing prefixes of word", 10},
      {{{"word", std::string("hello world")}}, "124", 5, "Letter sum for growing prefixes of word", 4},
      {{{"word", std::string("h\xC3\xA9llo")}}, "46", std::nullopt, "Letter sum for growing prefixes of word", 4},
      {{{"word", std::string("ab")}}, "3", std::nullopt, "", 0},
      {{{"word", std::string("ab1c")}}, "6", std::nullopt, "", 0},
      {{{"word", std::string("a-bc")}}, "6", std::nullopt, "", 0},
      {{{"word", std::string(401, 'a')}}, "401", std::nullopt, "", 0},
      // No value for the full text: no line.
      {{{"word", std::string("hello")}}, "null", std::nullopt, "", 4},
      // Every prefix alike: no line.
      {{{"word", std::string("hello")}, {"flat", 1.0}}, "7", std::nullopt, "", 4},
      // Two texts: a grid, never a line.
      {{{"word", std::string("formation")}, {"word2", std::string("abc")}}, "105", 8, "", 0},
      {{{"word", std::string("formation")}, {"word2", std::string("abc")}}, "105", 9,
       "Letter sum for the prefixes of word and word2", 8},
      // Only the full texts' cell: no grid after 9 x 3 - 1 evaluations.
      {{{"word", std::string("formation")}, {"word2", std::string("abc")}, {"flat", 2.0}}, "105", std::nullopt, "",
       26},
  };
  for (const Case& c : cases) {
    figures::FigureBudget b = budget_for("fx_word", c.budget);
    const auto body = figures::prefix_figure(b, word_context(c.inputs, c.sum), figures::ResultRef{"sum", std::nullopt});
    // Compared before the title, so a case without a figure still shows whether it was refused at
    // once or only after the evaluations.
    EXPECT_EQ(b.started, c.evaluations) << c.title << " " << c.sum;
    if (std::string(c.title).empty()) {
      EXPECT_FALSE(body.has_value()) << c.sum;
      continue;
    }
    ASSERT_TRUE(body.has_value()) << c.title;
    EXPECT_EQ(body->title, c.title);
  }
}

// ---------------------------------------------------------------------------
// Random requests

std::string json_text(const std::string& raw) {
  std::string out = "\"";
  // The unsigned type keeps the bytes of accented letters above 0x20; as negative values they
  // would be taken for control characters.
  for (unsigned char c : raw) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Random keys, inputs of every shape (texts with control characters,
// genotypes, formulas, numbers, lists, objects) and budgets: the entry
// always answers a list, and every document in it is well-formed XML.
TEST(FixtureFigures, RandomRequestsAlwaysGiveAListOfWellFormedFigures) {
  // A fixed seed and plain remainders, with no library distribution, give the same requests on
  // every run, so a failing one can be repeated.
  std::mt19937 rng(20261212);
  auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  // Each key's inputs, each with a value it takes.
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> keys = {
      {"fx_quad", {{"a", "2"}, {"b", "\"7\""}, {"shape", "\"plain\""}}},
      {"fx_assign", {{"set", "\"p=1, q=T, r=false\""}}},
      {"fx_bool", {{"f", "\"a or not b\""}, {"g", "\"c & d\""}, {"words", "\"yes\""}}},
      {"fx_geno", {{"g1", "\"AaBb\""}, {"g2", "\"aaBB\""}, {"g3", "\"AABb\""}, {"gx", "1"}, {"sparse", "\"y\""}}},
      {"fx_caesar", {{"message", "\"Attack at dawn\""}, {"other", "\"zz\""}}},
      {"fx_word", {{"word", "\"hello world\""}, {"word2", "\"abc\""}, {"flat", "0"}}},
      {"nope", {{"x", "1"}}}};
  // Mixes texts that fit one of the kinds with near misses: a name assigned twice, brackets that
  // never close, control characters, markup signs, an empty text and one that is over the length
  // limit of 400.
  const std::vector<std::string> texts = {
      "p=1, q=0", "a=t, b=f, c=true, d=0, e=1, f=0", "a and (b or not c)", "a & !b | c & d & e & f", "AaBb",
      "aabb", "Aa", "hello world", "Hello, world", "formation", "1e308", "-0", "2 m", "x\u0001y<&>\"", "\u000b",
      "CLIPID", "", "  ", "(((", "a=1, a=0", "\u00e9t\u00e9", std::string(401, 'a'), "not", "1", "true"};
  std::vector<std::string> documents;
  for (int round = 0; round < 400; ++round) {
    const auto& [key, names] = keys[rng() % keys.size()];
    std::string inputs;
    for (const auto& [name, fitting] : names) {
      // Each input is left out two times in ten, so requests without a required input occur too.
      if (rng() % 10 >= 8) continue;
      std::string value = fitting;
      // Half of the draws keep the fitting value. The others give a number, a list, an object or a
      // text that need not suit the input.
      switch (rng() % 12) {
        case 0: value = std::to_string(static_cast<int>(rng() % 2000) - 1000); break;
        case 1: value = "[1, \"x\", null]"; break;
        case 2: value = "{\"re\": 1}"; break;
        // Two texts joined make broken mixtures that the list does not hold by itself.
        case 3: value = json_text(pick(texts) + pick(texts)); break;
        case 4: value = std::to_string(static_cast<double>(rng() % 1000) / 7); break;
        case 5: value = json_text(pick(texts)); break;
        default: break;
      }
      // One name in nine becomes "stray", which no procedure declares. Two in one request give the
      // same member twice.
      inputs += (inputs.empty() ? "" : ",") + json_text(rng() % 9 == 0 ? std::string("stray") : name) + ":" + value;
    }
    // The budget runs from 0 to 79, so figures are often cut short or left out for lack of
    // evaluations.
    const std::string request = "{\"key\":\"" + key + "\",\"inputs\":{" + inputs + "},\"budget\":" +
                                std::to_string(rng() % 80) + "}";
    now = 1000;
    const std::string list = figures::figures_json(fixture(), request, kClock);
    std::optional<json::Value> v = json::parse(list, nullptr);
    // The request is the failure message; the test stops here, as the list is read next.
    ASSERT_TRUE(v && v->is_array()) << request;
    // No request may give more than four figures.
    EXPECT_LE(v->items().size(), 4u);
    for (const json::Value& f : v->items()) documents.push_back(f.find("svg")->text());
  }
  // Guards the test itself: if nearly every request gave an empty list, the XML check below would
  // pass without checking much.
  EXPECT_GT(documents.size(), 100u);
  std::string said;
  // The documents of all rounds go through one check at the end, and a long message is cut to 2000
  // characters.
  EXPECT_TRUE(figures_test::xml_well_formed(documents, &said)) << said.substr(0, 2000);
}

}  // namespace
