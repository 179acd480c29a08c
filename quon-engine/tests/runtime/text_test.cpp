// str() and repr() of every runtime value and the quoting of texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exchange/values.h"
#include "json/json.h"
#include "num/bigint.h"
#include "runtime/containers.h"
#include "runtime/convert.h"
#include "runtime/methods.h"
#include "runtime/pyfmt.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "runtime/text.h"
#include "runtime/value.h"
#include "sym/expr.h"
#include "sym/poly.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

namespace {

using namespace test_values;

using py::Value;
using sym::Expr;
using testing_oracle::run_python;

// Only the text field is filled in and nothing is compiled, so the repr cases below depend on that
// text alone.
Value pattern(const std::string& text) {
  auto p = py::Rc<py::PatternObj>::make();
  p->text = text;
  return Value::from_pattern(std::move(p));
}

// start and end are byte offsets into subject, stored as given. No range check happens here, which
// lets the cases hand repr a span such as (2, 99) on a three-byte subject.
Value match(const std::string& subject, int64_t start, int64_t end) {
  auto m = py::Rc<py::MatchObj>::make();
  m->subject = subject;
  m->spans.emplace_back(start, end);
  return Value::from_match(std::move(m));
}

// Coefficients run from the constant term upwards: {-1, 0, 1} stands for x**2 - 1. Nothing is
// trimmed here, so callers keep the last coefficient nonzero.
Value poly(std::vector<num::Fraction> coeffs) {
  sym::Poly p;
  p.coeffs = std::move(coeffs);
  p.gen = sym::SymName::make("x");
  return Value::from_poly(std::move(p));
}

// The division itself runs at prec bits, so the result carries 1/3 to that precision instead of a
// widened double.
Value mpf_third(mpfr_prec_t prec) {
  pympf::Mpf m(prec);
  mpfr_set_ui(m.raw(), 1, MPFR_RNDN);
  mpfr_div_ui(m.raw(), m.raw(), 3, MPFR_RNDN);
  return Value::from_mpf(m);
}

// 53 bits is the significand width of a double, so mpfr_set_d stores x without rounding;
// infinities and NaN carry over too.
Value mpf_of(double x) {
  pympf::Mpf m(53);
  mpfr_set_d(m.raw(), x, MPFR_RNDN);
  return Value::from_mpf(m);
}

struct Case {
  Value v;
  std::string text;
};

// EXPECT_EQ lets the loop run on after a mismatch, so one run reports each wrong case. The printed
// index counts from 0 in the order of the caller's list.
void expect_repr(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(py::repr(cases[i].v), cases[i].text) << "case " << i;
}

}  // namespace

// Floats switch to exponent form between 1e15 and 1e16, and a whole float keeps its ".0". A
// fraction is shown reduced and with its denominator even when that is 1, so -4/2 gives
// Fraction(-2, 1). INT64_MIN is included because its magnitude has no positive int64 counterpart.
TEST(ValueRepr, Scalars) {
  expect_repr({
      {Value::none(), "None"},
      {Value::from_bool(true), "True"},
      {Value::from_bool(false), "False"},
      {I(0), "0"},
      {I(-42), "-42"},
      {I(INT64_MIN), "-9223372036854775808"},
      {F(1e16), "1e+16"},
      {F(1e15), "1000000000000000.0"},
      {F(-2.5), "-2.5"},
      {F(kNan), "nan"},
      {F(-kInf), "-inf"},
      {F(-0.0), "-0.0"},
      {Q(1, 2), "Fraction(1, 2)"},
      {Q(-4, 2), "Fraction(-2, 1)"},
      {Q(4, 1), "Fraction(4, 1)"},
      {Value::from_function([](std::span<const Value>) -> py::PyResult<Value> { return Value::none(); }),
       "<function>"},
  });
}

// A real part of +0.0 is left out together with the parentheses, while -0.0 is kept, as in
// (-0+1j). The sign of a zero imaginary part shows as well, a NaN one is joined with "+", and
// whole parts drop their ".0".
TEST(ValueRepr, Complex) {
  expect_repr({
      {Value::from_complex(0.0, 1.0), "1j"},
      {Value::from_complex(0.0, 2.0), "2j"},
      {Value::from_complex(0.0, -2.0), "-2j"},
      {Value::from_complex(0.0, 0.0), "0j"},
      {Value::from_complex(0.0, kNan), "nanj"},
      {Value::from_complex(-0.0, 1.0), "(-0+1j)"},
      {Value::from_complex(1.0, -0.0), "(1-0j)"},
      {Value::from_complex(1.0, kNan), "(1+nanj)"},
      {Value::from_complex(kNan, kNan), "(nan+nanj)"},
      {Value::from_complex(1.0, kInf), "(1+infj)"},
      {Value::from_complex(1.0, -kInf), "(1-infj)"},
      {Value::from_complex(1.0, 2.0), "(1+2j)"},
      {Value::from_complex(1.0, -2.0), "(1-2j)"},
      {Value::from_complex(1.5, 1e16), "(1.5+1e+16j)"},
      {Value::from_complex(-kInf, 0.25), "(-inf+0.25j)"},
  });
}

// Single quotes are the default. Double quotes are used only when the text holds a single quote
// and no double quote; with both present, the single quotes are escaped. Control characters
// without a short escape become \x and two hex digits, and printable non-ASCII characters pass
// through unchanged.
TEST(ValueRepr, Texts) {
  struct TextCase {
    std::string s;
    std::string repr;
  };
  // The NUL case passes an explicit length because a plain C string would end at the first byte
  // and become the empty text.
  const TextCase cases[] = {
      {"", "''"},
      {"abc", "'abc'"},
      {"it's", "\"it's\""},
      {"it's \"x\"", "'it\\'s \"x\"'"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"a\tb", "'a\\tb'"},
      {"a\nb\rc", "'a\\nb\\rc'"},
      {"back\\slash", "'back\\\\slash'"},
      {"\x1b[0m", "'\\x1b[0m'"},
      {std::string("\0", 1), "'\\x00'"},
      {"\x7f", "'\\x7f'"},
      {"\x1f", "'\\x1f'"},
      {"caf\xc3\xa9 \xe2\x88\x9e", "'caf\xc3\xa9 \xe2\x88\x9e'"},
      {"'\t", "\"'\\t\""},
  };
  // The quoting must agree whether it is reached through str_repr or through repr of a string
  // value, while str has to return the text untouched.
  for (const TextCase& c : cases) {
    EXPECT_EQ(py::str_repr(c.s), c.repr);
    Value v = Value::from_str(c.s);
    EXPECT_EQ(py::repr(v), c.repr);
    EXPECT_EQ(py::str(v), c.s);
  }
}

// A one-item tuple needs its trailing comma to differ from a parenthesised value, and the empty
// set prints as set() because {} already means the empty dict. Sets print in stored order, so {3,
// 1, 'z'} is not sorted.
TEST(ValueRepr, Containers) {
  Value list = Value::from_list({I(1), S("a"), F(2.5)});
  expect_repr({
      {list, "[1, 'a', 2.5]"},
      {Value::from_list({}), "[]"},
      {Value::from_tuple({I(1)}), "(1,)"},
      {Value::from_tuple({}), "()"},
      {Value::from_tuple({I(1), I(2)}), "(1, 2)"},
      {Value::from_tuple({Value::from_tuple({})}), "((),)"},
      {Value::from_pairs({}), "{}"},
      {Value::from_pairs({{S("a"), I(1)}, {I(2), Value::from_list({I(3)})}}), "{'a': 1, 2: [3]}"},
      {Value::from_distinct_items({}), "set()"},
      {Value::from_distinct_items({I(3), I(1), S("z")}), "{3, 1, 'z'}"},
      {Value::from_list({list, Value::from_tuple({Q(1, 3), Value::none()})}),
       "[[1, 'a', 2.5], (Fraction(1, 3), None)]"},
  });
  // str of a container shows the items' reprs.
  EXPECT_EQ(py::str(Value::from_list({S("a"), Q(1, 2)})), "['a', Fraction(1, 2)]");
  // repr_items returns one string per item, without brackets or separators, in the order given.
  std::vector<std::string> items = py::repr_items({S("x"), I(1), Value::from_complex(0.0, 1.0)});
  EXPECT_EQ(items, (std::vector<std::string>{"'x'", "1", "1j"}));
  EXPECT_TRUE(py::repr_items({}).empty());
}

TEST(ValueRepr, SelfContainingContainersEnd) {
  Value list = Value::from_list({I(1)});
  // Copying a Value shares its container, so this makes the list its own second item and forms a
  // reference cycle.
  list.list().push_back(list);
  EXPECT_EQ(py::repr(list), "[1, [...]]");
  Value dict = Value::from_pairs({});
  // The same cycle through a dict value. The marker takes the brackets of the container that
  // recurs: {...} here, [...] for the list.
  dict.dict().emplace_back(S("me"), dict);
  EXPECT_EQ(py::repr(dict), "{'me': {...}}");
  // A value shared twice but not nested in itself prints in full.
  Value inner = Value::from_list({I(7)});
  // This passes only if the cycle check looks at the containers currently being printed, not at
  // all those met so far; the second inner is reached after the first has been closed.
  EXPECT_EQ(py::repr(Value::from_list({inner, inner})), "[[7], [7]]");
  // Break the cycles so the payloads are freed.
  list.list().clear();
  dict.dict().clear();
}

// `n` lists, each holding the next, the innermost empty.
Value nested(int n) {
  // This empty list counts as the first level, hence the loop starts at 1 and nested(1000) prints
  // as 1000 opening and 1000 closing brackets.
  Value v = Value::from_list({});
  for (int i = 1; i < n; ++i) v = Value::from_list({v});
  return v;
}

// Every walk that writes a value stops at the nesting bound with the
// recursion error; python3 raises RecursionError with the same words for a
// list nested 5,000 deep ("while getting the repr of an object" for repr,
// str, format and the error texts, "while encoding a JSON object" for
// json.dumps). A list that holds itself has a repr, but no JSON.
TEST(ValueText, WalksStopAtTheNestingBound) {
  // Both expected strings are in the debug form of an error, the kind followed by the quoted
  // message, because the helpers below turn errors into text that way.
  const std::string repr_err =
      "Other(\"RecursionError: maximum recursion depth exceeded while getting the repr of an object\")";
  const std::string json_err = "Other(\"RecursionError: maximum recursion depth exceeded while encoding a JSON object\")";
  Value self = Value::from_list({I(1)});
  self.list().push_back(self);
  // Both depths lie far past the bound of 1000 levels. The much deeper one checks that the outcome
  // does not change with depth.
  const Value deep = nested(20000);
  const Value deepest = nested(124000);
  // These three helpers flatten a result into one string, the text on success or the error's debug
  // form on failure, so a single table can hold both outcomes.
  auto text = [](const py::PyResult<std::string>& r) { return r.ok() ? r.value() : r.error().debug(); };
  auto json = [](const py::PyResult<json::Value>& r) { return r.ok() ? json::write(r.value()) : r.error().debug(); };
  auto value = [](const py::PyResult<Value>& r) { return r.ok() ? py::repr(r.value()) : r.error().debug(); };
  // Wraps v in a function that ignores its arguments, which serves as the replacement callback for
  // the re.sub case.
  auto returns = [](Value v) {
    return Value::from_function([v](std::span<const Value>) -> py::PyResult<Value> { return v; });
  };
  // Each walk runs while this table is being built; the loop afterwards only compares strings. A
  // container used as a dict key is turned into JSON through its repr, so {self: 1} succeeds with
  // the key "[1, [...]]" and {deep: 1} fails with the repr message instead of the JSON one. The
  // failed lookups and removals need the repr of the missing item for their error text, and so hit
  // the same bound.
  const struct {
    const char* what;
    std::string got, want;
  } cases[] = {
      {"repr(self)", text(py::repr_checked(self)), "[1, [...]]"},
      {"json(self)", json(py::value_to_json(self)), json_err},
      {"json({'k': self})", json(py::value_to_json(D({{S("k"), self}}))), json_err},
      {"json({self: 1})", json(py::value_to_json(D({{self, I(1)}}))), "{\"[1, [...]]\":1}"},
      {"repr(deep)", text(py::repr_checked(deep)), repr_err},
      {"repr(deepest)", text(py::repr_checked(deepest)), repr_err},
      {"str(deep)", text(py::str_checked(deep)), repr_err},
      {"format(deep, '')", text(pyfmt::format(deep, "")), repr_err},
      {"json(deep)", json(py::value_to_json(deep)), json_err},
      {"json(deepest)", json(py::value_to_json(deepest)), json_err},
      {"json({deep: 1})", json(py::value_to_json(D({{deep, I(1)}}))), repr_err},
      {"{}[deep]", value(py::getitem(D({}), deep)), repr_err},
      {"[].index(deep)", value(py::call_method(L({}), "index", std::vector<Value>{deep})), repr_err},
      {"{}.pop(deep)", value(py::call_method(D({}), "pop", std::vector<Value>{deep})), repr_err},
      {"set().remove(deep)", value(py::call_method(Set({}), "remove", std::vector<Value>{deep})), repr_err},
      {"re.sub('a', lambda m: deep, 'a')", value(pyre::sub(*pyre::compile("a").value(), returns(deep), S("a"))),
       repr_err},
      // At the bound itself every walk still goes through.
      {"repr(1000 deep)", text(py::repr_checked(nested(1000))), std::string(1000, '[') + std::string(1000, ']')},
      {"repr(1001 deep)", text(py::repr_checked(nested(1001))), repr_err},
      {"json(1000 deep)", json(py::value_to_json(nested(1000))), std::string(1000, '[') + std::string(1000, ']')},
      {"json(1001 deep)", json(py::value_to_json(nested(1001))), json_err},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The texts that cannot fail show the part past the bound as "...".
  const std::string shown = py::repr(deep);
  // The first 1000 lists keep their brackets and the 1001st is replaced whole by a bare "...",
  // unlike the "[...]" of a cycle. Since everything below that level is cut, the much deeper value
  // gives the same text.
  EXPECT_EQ(shown, std::string(1000, '[') + "..." + std::string(1000, ']'));
  EXPECT_EQ(py::str(deepest), shown);
  self.list().clear();  // break the cycle
}

// Unlike repr, str drops a denominator of 1, so 4/1 prints as 4 and 0/5 as 0. A string comes back
// without quotes.
TEST(ValueStr, FractionsAndStrings) {
  struct StrCase {
    Value v;
    const char* text;
  };
  const StrCase cases[] = {
      {Q(4, 1), "4"},
      {Q(1, 2), "1/2"},
      {Q(-1, 2), "-1/2"},
      {Q(0, 5), "0"},
      {S("it's"), "it's"},
      {F(0.1), "0.1"},
      {Value::from_complex(0.0, 1.0), "1j"},
      {Value::none(), "None"},
  };
  for (const StrCase& c : cases) EXPECT_EQ(py::str(c.v), c.text);
  // Fractions have no digit limit.
  num::BigInt big = num::BigInt(10).pow(5000);
  // 10**5000 leaves remainder 1 when divided by 3, so the fraction cannot be reduced. Its
  // numerator has 5001 digits, more than a plain integer may have before its digits are replaced
  // by a bit count.
  Value f = Value::from_fraction(num::Fraction(big, num::BigInt(3)));
  EXPECT_EQ(py::str(f), big.to_decimal() + "/3");
  EXPECT_EQ(py::repr(f), "Fraction(" + big.to_decimal() + ", 3)");
}

// The boundary is 4300 digits: 10**4299 has exactly that many and prints in full, while 10**4300
// has 4301 and becomes a bit count. 4300 * log2(10) is about 14284.3, which gives 14285 bits. The
// short form carries no sign, so both signs of 10**4300 read alike.
TEST(ValueRepr, BigIntDigitLimit) {
  num::BigInt p4299 = num::BigInt(10).pow(4299);
  num::BigInt p4300 = num::BigInt(10).pow(4300);
  Value ok = Value::from_bigint(p4299);
  // Makes sure the value really is stored as a BigInt, so the digits checked next come from that
  // path.
  ASSERT_TRUE(ok.is(py::Tag::BigInt));
  EXPECT_EQ(py::repr(ok), "1" + std::string(4299, '0'));
  EXPECT_EQ(py::str(ok), py::repr(ok));
  EXPECT_EQ(py::repr(Value::from_bigint(p4300)), "<int of 14285 bits>");
  EXPECT_EQ(py::repr(Value::from_bigint(-p4300)), "<int of 14285 bits>");
  EXPECT_EQ(py::str(Value::from_bigint(p4300)), "<int of 14285 bits>");
  EXPECT_EQ(py::repr(Value::from_bigint(num::BigInt(2).pow(100000))), "<int of 100001 bits>");
  EXPECT_EQ(py::repr(Value::from_bigint(num::BigInt(2).pow(70))), "1180591620717411303424");
  EXPECT_EQ(py::repr(Value::from_bigint(-num::BigInt(2).pow(70))), "-1180591620717411303424");
}

// The pattern and the matched text are quoted by the same rules as strings. Spans go in as byte
// offsets and come out as character positions. The literals are split before "b" because b is a
// hex digit and would otherwise be read as part of the \xa9 escape.
TEST(ValueRepr, PatternAndMatch) {
  expect_repr({
      {pattern("a+b"), "re.compile('a+b')"},
      {pattern("\\d+"), "re.compile('\\\\d+')"},
      {pattern("it's"), "re.compile(\"it's\")"},
      // "a", a two-byte character, "b": the third character is bytes 3..4.
      {match("a\xc3\xa9" "b", 3, 4), "<re.Match object; span=(2, 3), match='b'>"},
      {match("a\xc3\xa9" "b", 1, 3), "<re.Match object; span=(1, 2), match='\xc3\xa9'>"},
      {match("abc", 1, 1), "<re.Match object; span=(1, 1), match=''>"},
      {match("x\ty", 0, 3), "<re.Match object; span=(0, 3), match='x\\ty'>"},
      // Spans outside the subject are held to it rather than read past it.
      {match("abc", 2, 99), "<re.Match object; span=(2, 3), match='c'>"},
      {match("abc", -1, 1), "<re.Match object; span=(0, 1), match='a'>"},
  });
}

// Parentheses appear where the text would otherwise regroup: around a sum inside a product or as a
// base, a fraction or a power as a base, and a negative exponent. A function call as a base needs
// none, as in sin(x)**2. Adding -1 prints as a subtraction.
TEST(ValueRepr, Expressions) {
  Expr x = Expr::symbol("x");
  Expr y = Expr::symbol("y");
  Expr one = Expr::integer(1);
  Expr x1 = Expr::add_all({x, one});
  expect_repr({
      {Value::from_expr(Expr::integer(3)), "3"},
      {Value::from_expr(Expr::integer(-12)), "-12"},
      {Value::from_expr(Expr::number(num::Fraction::from_i64(-3, 4))), "-3/4"},
      {Value::from_expr(Expr::pi()), "pi"},
      {Value::from_expr(Expr::e()), "E"},
      {Value::from_expr(x), "x"},
      {Value::from_expr(Expr::zoo()), "zoo"},
      {Value::from_expr(Expr::nan()), "nan"},
      {Value::from_expr(x1), "x + 1"},
      {Value::from_expr(Expr::add_all({x, Expr::integer(-1)})), "x - 1"},
      {Value::from_expr(Expr::mul_all({Expr::integer(2), x})), "2*x"},
      {Value::from_expr(Expr::neg(x)), "-x"},
      {Value::from_expr(Expr::mul_all({Expr::integer(2), y, x1})), "2*y*(x + 1)"},
      {Value::from_expr(Expr::raw_pow(x, Expr::integer(2))), "x**2"},
      {Value::from_expr(Expr::raw_pow(x, Expr::integer(-2))), "x**(-2)"},
      {Value::from_expr(Expr::raw_pow(x1, Expr::integer(3))), "(x + 1)**3"},
      {Value::from_expr(Expr::raw_pow(x, y)), "x**y"},
      {Value::from_expr(Expr::raw_pow(Expr::number(num::Fraction::from_i64(1, 2)), x)), "(1/2)**x"},
      {Value::from_expr(Expr::raw_pow(Expr::raw_pow(x, Expr::integer(2)), y)), "(x**2)**y"},
      {Value::from_expr(Expr::raw_func(sym::FuncKind::Sin, x)), "sin(x)"},
      {Value::from_expr(Expr::raw_pow(Expr::raw_func(sym::FuncKind::Sin, x), Expr::integer(2))), "sin(x)**2"},
      {Value::from_expr(Expr::raw_func(sym::FuncKind::Abs, x1)), "Abs(x + 1)"},
  });
  // An expression has no separate str form; it matches the repr checked above.
  EXPECT_EQ(py::str(Value::from_expr(x1)), "x + 1");
}

// Terms print from the highest power down, the reverse of the order in which the coefficients are
// stored. Zero terms vanish, a coefficient of 1 or -1 leaves only its sign, and 3/2 splits around
// the variable as 3*x/2.
TEST(ValueRepr, Polynomials) {
  auto q = [](int64_t n, int64_t d) { return num::Fraction::from_i64(n, d); };
  expect_repr({
      {poly({q(1, 1), q(2, 1), q(1, 1)}), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
      {poly({q(-1, 1), q(0, 1), q(1, 1)}), "Poly(x**2 - 1, x, domain='QQ')"},
      {poly({q(0, 1), q(3, 2)}), "Poly(3*x/2, x, domain='QQ')"},
      {poly({q(-1, 1), q(-1, 1)}), "Poly(-x - 1, x, domain='QQ')"},
      {poly({q(0, 1), q(0, 1), q(-1, 3)}), "Poly(-x**2/3, x, domain='QQ')"},
      {poly({q(5, 1)}), "Poly(5, x, domain='QQ')"},
  });
}

// The text between the quotes follows the float layout, with whole values keeping ".0" and the
// specials written as -inf and nan.
TEST(ValueRepr, Mpf) {
  expect_repr({
      {mpf_of(1.5), "mpf('1.5')"},
      {mpf_of(1.0), "mpf('1.0')"},
      {mpf_of(-kInf), "mpf('-inf')"},
      {mpf_of(kNan), "mpf('nan')"},
      // The nearest double, not the full precision.
      {mpf_third(300), "mpf('0.3333333333333333')"},
  });
}

namespace {

}  // namespace

TEST(ValueRepr, ComplexMatchesPython) {
  // Real and imaginary values drawn from signed zeros, specials, whole numbers and random
  // doubles, so that every branch of the layout meets every part text.
  std::mt19937_64 rng(0xc0ffeeULL);
  std::vector<double> parts = {0.0, -0.0, 1.0, -1.0, 2.5, -2.5, kInf, -kInf, kNan, -kNan, 1e16, 1e15, 1e-5, -1e-300, 5e-324};
  for (int i = 0; i < 200; ++i) {
    uint64_t b = rng();
    double x;
    // Reinterpreting 64 random bits reaches the whole double range, including subnormals and NaNs
    // with odd payloads, which drawing from a numeric interval would hardly produce.
    std::memcpy(&x, &b, sizeof x);
    parts.push_back(x);
    // The remainder is cast to signed before the subtraction, since an unsigned one would wrap
    // below zero. The results run from -1000000 to 999999.
    parts.push_back(static_cast<double>(static_cast<int64_t>(rng() % 2000000) - 1000000));
  }
  // The 15 fixed and 400 random parts make 415. Each serves as the real part 40 times, giving
  // 16600 pairs, and the loop after that adds 830 more.
  std::vector<std::pair<double, double>> cases;
  for (double re : parts)
    for (int k = 0; k < 40; ++k) cases.emplace_back(re, parts[rng() % parts.size()]);
  // Pairs every part with both signed zeros as the real part, because those two select different
  // layouts. The comma operator keeps both calls inside the loop body.
  for (double im : parts) cases.emplace_back(0.0, im), cases.emplace_back(-0.0, im);
  std::string input;
  char buf[64];
  for (auto& [re, im] : cases) {
    // Bits travel as hex so that signed zeros and NaNs survive the text file exactly. A line takes
    // 34 characters and a terminator, well within the buffer.
    std::snprintf(buf, sizeof buf, "%016llx %016llx\n", static_cast<unsigned long long>(bits_of(re)),
                  static_cast<unsigned long long>(bits_of(im)));
    input += buf;
  }
  // The script writes one repr per input line in input order, so answers are matched to cases by
  // index. Packing and unpacking both name little-endian, which makes the result independent of
  // the host.
  const char* script =
      "import sys, struct\n"
      "d = lambda h: struct.unpack('<d', struct.pack('<Q', int(h, 16)))[0]\n"
      "out = []\n"
      "for line in open(sys.argv[1]):\n"
      "    a, b = line.split()\n"
      "    out.append(repr(complex(d(a), d(b))))\n"
      "sys.stdout.write('\\n'.join(out) + '\\n')\n";
  std::vector<std::string> expected = run_python(script, input);
  // This has to stop the test, because the loop below indexes expected by case number and would
  // run past the end of a short answer.
  ASSERT_EQ(expected.size(), cases.size()) << "python3 did not answer every case";
  int mismatches = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string got = py::repr(Value::from_complex(cases[i].first, cases[i].second));
    // The short circuit raises the counter only on a difference. All differences are counted, but
    // just the first ten are printed, which keeps a broad failure readable.
    if (got != expected[i] && ++mismatches <= 10)
      ADD_FAILURE() << "got " << got << ", python " << expected[i];
  }
  EXPECT_EQ(mismatches, 0);
}
