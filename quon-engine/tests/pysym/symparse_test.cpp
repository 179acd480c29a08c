// The expression text reader stage by stage: what a text reads as (the
// printed expression) or the message it gets, the tokenizer, the parser's
// trees and weights, number literals, the evaluator's closed world and the
// fraction literals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pysym/pyfrac.h"
#include "pysym/symparse.h"

namespace {

using symparse::Node;
using symparse::Token;

// The printed expression, or the message.
std::string read(std::string_view text) {
  // Both outcomes become one string, so a table needs a single expected column. The "! " prefix
  // keeps a message apart from a printed expression.
  symparse::ReadResult r = symparse::read_expression(text);
  return r.ok() ? sym::Expr::print(r.value()) : "! " + r.error();
}

struct ReadCase {
  const char* text;
  const char* want;  // printed expression, or "! message"
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch. Since the rows share
// this one source line, the streamed text is what identifies the failing one.
void expect_reads(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) EXPECT_EQ(read(c.text), c.want) << "text: " << c.text;
}

// The separator goes in front of each unit but the first, so n units carry n - 1 separators:
// repeat("x", 3, "+") gives "x+x+x". Zero times gives an empty string.
std::string repeat(std::string_view unit, int times, std::string_view sep) {
  std::string s;
  for (int i = 0; i < times; ++i) s += std::string(i ? sep : "") + std::string(unit);
  return s;
}

// "weight N" for a tree, "fail" when the tokens are not one expression. The
// text is not normalised first.
std::string parse_raw(std::string_view text) {
  // Both stages report failure as the same word, so a "fail" row does not say whether the
  // tokenizer or the parser refused the text. An unmatched bracket, for one, is already refused by
  // the tokenizer.
  std::optional<std::vector<Token>> tokens = symparse::tokenize(text);
  if (!tokens) return "fail";
  std::optional<symparse::NodePtr> tree = symparse::parse_tokens(*tokens);
  if (!tree) return "fail";
  return "weight " + std::to_string((*tree)->weight());
}

}  // namespace

// Empty, blank and overlong texts share one message. Blank covers more than ASCII spaces, as the
// row with the ideographic space U+3000 shows.
TEST(ExprReader, Limits) {
  expect_reads({
      {"", "! the expression is missing or too long"},
      {"   ", "! the expression is missing or too long"},
      {"\u3000\t\n", "! the expression is missing or too long"},
  });
  // One leading "1", 149 times "+1" and a final "0" make 1 + 298 + 1 = 300 characters, with 10 as
  // the last term. The complexity message below therefore proves that the length check let the
  // text through and the later weight check stopped it.
  const std::string ones300 = "1" + repeat("+1", 149, "") + "0";  // 300 characters
  ASSERT_EQ(ones300.size(), 300u);
  EXPECT_EQ(read(ones300), "! the expression is too complex") << "300 characters pass the limit";
  EXPECT_EQ(read(ones300 + "0"), "! the expression is missing or too long");
  // Trimming would bring this text back to 300 characters, so the refusal shows that the length is
  // taken before the blanks are removed.
  EXPECT_EQ(read(" " + ones300), "! the expression is missing or too long") << "the limit counts the untrimmed text";
  // Characters, not bytes: 300 Greek pi letters are 600 bytes.
  EXPECT_EQ(read(repeat("\u03c0", 300, "")),
            "! unknown name '" + repeat("pi", 300, "") + "' (this capability uses x, y, z, t)");
  // One letter more than the accepted case above. There the 300 letters had grown to 600
  // characters of "pi" by the time the name was looked up, so the limit must be applied before
  // Greek letters are replaced.
  EXPECT_EQ(read(repeat("\u03c0", 301, "")), "! the expression is missing or too long");
}

// The wanted text is the simplified expression, so factors and terms may come out in another order
// than typed. Decimals are exact: 0.1 + 0.2 is 1/10 + 2/10 = 3/10, and 2.5E-3 is 25/10000 = 1/400.
// An e after a digit is an exponent when digits follow ("1e+2x" is 100*x), otherwise Euler's
// number ("2e"). Powers group to the right and bind tighter than a leading sign: 2**3**2 is 2**9
// and -2**2 is -4.
TEST(ExprReader, FormulasAsPeopleWriteThem) {
  expect_reads({
      {"x^2", "x**2"},
      {"2x", "2*x"},
      {"2 x", "2*x"},
      {"xy", "x*y"},
      {"tex", "E*t*x"},
      {"x(x+1)", "x*(x + 1)"},
      {"xy(x+1)", "x*y*(x + 1)"},
      {"pi(x)", "pi*x"},
      {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
      {"(x+1) x", "x*(x + 1)"},
      {"(x+1)2", "2*x + 2"},
      {"[x+1]*{2}", "2*x + 2"},
      {"2pi", "2*pi"},
      {"2sin(x)", "2*sin(x)"},
      {"sin(x)cos(x)", "sin(x)*cos(x)"},
      {"sin^2(x) + 2x", "2*x + sin(x)**2"},
      {"sin**2(x)+cos**2(x)", "sin(x)**2 + cos(x)**2"},
      {"sin ^ 2 (x)", "sin(x)**2"},
      {"arctan^3(x/2)", "atan(x/2)**3"},
      {"x\u00b2 + y\u00b3", "y**3 + x**2"},
      {"x \u2212 1", "x - 1"},
      {"2\u00b7x\u00d73", "6*x"},
      {"\u03c0/2", "pi/2"},
      {"1e5", "100000"},
      {"2.5E-3", "1/400"},
      {"1e+2x", "100*x"},
      {"2e", "2*E"},
      {"e^x", "exp(x)"},
      {"0.1 + 0.2", "3/10"},
      {"1_000", "1000"},
      {"x\n# note", "x"},
      {"(x\n+1)", "x + 1"},
      {"x # note", "x"},
      {"x + \\\n 1", "x + 1"},
      {"  x  ", "x"},
      {"x - x", "0"},
      {"-x", "-x"},
      {"+x", "x"},
      {"--x", "x"},
      {"2**3**2", "512"},
      {"-2**2", "-4"},
      {"2**-1", "1/2"},
      {"ln(x)", "log(x)"},
      {"arcsin(x)", "asin(x)"},
      {"sqrt(x)", "sqrt(x)"},
      {"sqrt(8)", "2*sqrt(2)"},
      {"2**64", "18446744073709551616"},
      {"2**-64", "1/18446744073709551616"},
      {"2**x", "2**x"},
      {"x**y", "x**y"},
      {"(-1)**0.5", "sqrt(-1)"},
  });
}

// "Cannot read" means the text is not one expression; "unsupported syntax" means it was parsed but
// uses something outside the small accepted language, such as the tuple "x,". The quoted text is
// the user's own, blanks included and newlines escaped. The exponent limit applies to the computed
// value: 130/2 is 65, 21*pi about 65.97 and sqrt(5000) about 70.7, all over 64. In foo(1/0) the
// unknown function is reported before its argument is evaluated. The literal 1e-400 becomes 0,
// hence the division by zero in x/1e-400.
TEST(ExprReader, Messages) {
  expect_reads({
      {"x sin(x)", "! cannot read the expression 'x sin(x)'"},
      {"x 2", "! cannot read the expression 'x 2'"},
      {"xsin(x)", "! unsupported syntax in 'xsin(x)'"},
      {"2.x", "! cannot read the expression '2.x'"},
      {"sin**2(x", "! cannot read the expression 'sin**2(x'"},
      {"x+", "! cannot read the expression 'x+'"},
      {"(x", "! cannot read the expression '(x'"},
      {"x)", "! cannot read the expression 'x)'"},
      {"x\ny", "! cannot read the expression 'x\\ny'"},
      {"#x", "! cannot read the expression '#x'"},
      {" x $", "! cannot read the expression ' x $'"},
      {"x,", "! unsupported syntax in 'x,'"},
      {"x, y", "! unsupported syntax in 'x, y'"},
      {"1/0", "! division by zero in the expression"},
      {"x/0", "! division by zero in the expression"},
      {"x/(x-x)", "! division by zero in the expression"},
      {"x/1e-400", "! division by zero in the expression"},
      {"1e-400", "0"},
      {"1e999", "! unsupported syntax in '1e999'"},
      {"2**65", "! exponents are limited to 64 in size"},
      {"x**100", "! exponents are limited to 64 in size"},
      {"x**-64.5", "! exponents are limited to 64 in size"},
      {"x**-64", "x**(-64)"},
      {"2**(130/2)", "! exponents are limited to 64 in size"},
      {"2**(21*pi)", "! exponents are limited to 64 in size"},
      {"2**sqrt(5000)", "! exponents are limited to 64 in size"},
      {"Abs(x)", "! unsupported syntax in 'Abs(x)'"},
      {"sin(x, y)", "! unsupported syntax in 'sin(x, y)'"},
      {"sin()", "! unsupported syntax in 'sin()'"},
      {"sin(x, k=1)", "! unsupported syntax in 'sin(x, k=1)'"},
      {"f(x)", "! unsupported syntax in 'f(x)'"},
      {"foo(1/0)", "! unsupported syntax in 'foo(1/0)'"},
      {"X", "! unknown name 'X' (this capability uses x, y, z, t)"},
      {"\u03b8", "! unknown name 'theta' (this capability uses x, y, z, t)"},
      {"x_1", "! unknown name 'x_1' (this capability uses x, y, z, t)"},
      {"\u03b1x", "! unknown name '\u03b1x' (this capability uses x, y, z, t)"},
      {"0x10", "! unknown name 'x10' (this capability uses x, y, z, t)"},
      // The digit rule gives 0*x1F, which the letter runs before it have
      // already split: 0*x1*F, and x1 is the first unknown name.
      {"0x1F", "! unknown name 'x1' (this capability uses x, y, z, t)"},
      {"2j", "! unknown name 'j' (this capability uses x, y, z, t)"},
      {"x < y", "! unsupported syntax in 'x < y'"},
      {"'s'", "! unsupported syntax in \"'s'\""},
      {"True", "! unsupported syntax in 'True'"},
      {"x if y else z", "! unsupported syntax in 'x if y else z'"},
      {"log(0)", "! the expression is undefined"},
      {"0**-1 + x", "! the expression is undefined"},
      {"tan(pi/2)", "! the expression is undefined"},
  });
}

// Four rewrites are allowed per text. Four terms are all rewritten and then collected into one;
// with a fifth the whole text is refused, not just the last term.
TEST(ExprReader, FunctionPowersStopAtFour) {
  EXPECT_EQ(read(repeat("sin^2(x)", 4, "+")), "4*sin(x)**2");
  // The fifth stays as written; its 2( becomes 2*( and the bare name is unknown.
  EXPECT_EQ(read(repeat("sin^2(x)", 5, "+")), "! unknown name 'sin' (this capability uses x, y, z, t)");
}

TEST(ExprReader, WeightLimit) {
  // A name weighs 2 and each + adds 2, so 40 terms weigh 40*2 + 39*2 = 158 and one more term
  // brings 162. Like terms are collected to 40*x after the check, so the weight is that of the
  // text as written, not of the result.
  EXPECT_EQ(read(repeat("x", 40, "+")), "40*x");                               // 158
  EXPECT_EQ(read(repeat("x", 41, "+")), "! the expression is too complex");  // 162
  // An integer weighs 1, so 53 terms give 53 + 52*2 = 157 and 54 terms give 54 + 53*2 = 160. With
  // the rows above, this places the limit at 158 or 159.
  EXPECT_EQ(read(repeat("1", 53, "+")), "53");                                // 157
  EXPECT_EQ(read(repeat("1", 54, "+")), "! the expression is too complex");  // 160
}

TEST(ExprTokenizer, TokensAndFailures) {
  struct Row {
    const char* text;
    const char* want;  // kinds and texts, or "fail"
  };
  auto shown = [](std::string_view text) -> std::string {
    std::optional<std::vector<Token>> t = symparse::tokenize(text);
    if (!t) return "fail";
    // Indexed by the numeric value of the token's kind, so the names must stay in the order of the
    // enumerators. A kind added in the middle would shift the names after it.
    static const char* const kKinds[] = {"N", "Name", "Str", "Op", "End"};
    std::string s;
    for (const Token& k : *t) s += std::string(s.empty() ? "" : " ") + kKinds[static_cast<int>(k.kind)] + ":" + k.text;
    return s;
  };
  // Operators take the longest match, so "**=" and "..." are single tokens. In 0x1e+2 the e is a
  // hexadecimal digit and the + is an operator, while in 1.5e-3 the sign belongs to the number. A
  // malformed number such as 1if still passes as one token and is left for a later stage to
  // refuse. String tokens carry no text. Newlines are ignored inside brackets, but an indented
  // second line fails.
  for (const Row& r : std::vector<Row>{
           {"x**=2", "Name:x Op:**= N:2 End:"},
           {"a...b", "Name:a Op:... Name:b End:"},
           {"1.5e-3+x", "N:1.5e-3 Op:+ Name:x End:"},
           {"0x1e+2", "N:0x1e Op:+ N:2 End:"},
           {"1if", "N:1if End:"},
           {".5.x", "N:.5.x End:"},
           {"r'a' b\"c\"", "Str: Str: End:"},
           {"rb'\\''", "Str: End:"},
           {"abc'x'", "Name:abc Str: End:"},
           {"'''a\n'b'''", "Str: End:"},
           {"'a\\\nb'", "Str: End:"},
           {"'a\nb'", "fail"},
           {"'abc", "fail"},
           {"'''abc''", "fail"},
           {"\u00e9t\u00e9\u00b2", "Name:\u00e9t\u00e9\u00b2 End:"},
           {"\u00aa", "Name:\u00aa End:"},
           {"x\u00a0", "fail"},
           {"x $", "fail"},
           {"x?", "fail"},
           {"x\v", "fail"},
           {"(x\n)", "Op:( Name:x Op:) End:"},
           {"x\n\n  \n# c\n", "Name:x End:"},
           {"x\r\n", "Name:x End:"},
           {"x\n y", "fail"},
           {"x \\\ny", "Name:x Name:y End:"},
           {"x \\ y", "fail"},
           {"x)", "fail"},
           {"((x)", "fail"},
           {"# only", "End:"},
           {"", "End:"},
       })
    EXPECT_EQ(shown(r.text), r.want) << "text: " << r.text;
}

// Weights add up over the tree: in sin(x) the two names count 2 each and the call 1, giving 5, and
// a second name as argument makes it 7. Brackets around a single value add nothing, while (x,) is
// a tuple and weighs 4. Comparisons, lambdas and strings get trees here although the reader
// refuses them, which is why it can answer "unsupported syntax" instead of "cannot read".
TEST(ExprParser, TreesAndWeights) {
  struct Row {
    const char* text;
    const char* want;
  };
  for (const Row& r : std::vector<Row>{
           {"x", "weight 2"},
           {"(x)", "weight 2"},
           {"((x))", "weight 2"},
           {"()", "weight 2"},
           {"(x,)", "weight 4"},
           {"sin(x)", "weight 5"},
           {"sin(x, y)", "weight 7"},
           {"sin()", "weight 3"},
           {"sin(x, k=2)", "weight 7"},
           {"x[]", "weight 4"},
           {"x[1]", "weight 5"},
           {"x[1:2]", "weight 7"},
           {"x[::]", "weight 5"},
           {"x[1,2]", "weight 6"},
           {"x.y", "weight 4"},
           {"x//2", "weight 5"},
           {"x<y", "weight 6"},
           {"x < y <= z", "weight 9"},
           {"x not in y", "weight 6"},
           {"x is not y", "weight 6"},
           {"not x", "weight 4"},
           {"x and y or z", "weight 10"},
           {"x if y else z", "weight 7"},
           {"lambda x, y: x", "weight 8"},
           {"lambda: 1", "weight 3"},
           {"lambda *a, **k: 1", "weight 7"},
           {"[x]", "weight 4"},
           {"[x, y]", "weight 6"},
           {"[x for x in y if z]", "weight 12"},
           {"{x: y}", "weight 5"},
           {"{**x}", "weight 3"},
           {"{x for x in y}", "weight 9"},
           {"(x for x in y)", "weight 8"},
           {"f(*a)", "weight 7"},
           {"f(**a)", "weight 6"},
           {"f(x)(y)", "weight 8"},
           {"(f)(x)", "weight 5"},
           {"f(x for x in y)", "weight 11"},
           {"~x", "weight 4"},
           {"*x", "weight 4"},
           {"(x) := 1", "weight 4"},
           {"x, y", "weight 6"},
           {"x, y,", "weight 6"},
           {"'a' 'b'", "weight 1"},
           {"...", "weight 1"},
           {"True", "weight 1"},
           {"x +", "fail"},
           {"x + if", "fail"},
           {"lambda x=1: x", "fail"},
           {"lambda x=y: x", "weight 8"},
           {"x if y", "fail"},
           {"x not y", "fail"},
           {"for", "fail"},
           {"await x", "fail"},
           {"f(k=1, x)", "fail"},
           {"f(**k, x)", "fail"},
           {"f(*a, x)", "weight 9"},
           {"x.if", "fail"},
           {"[x y]", "fail"},
           {"(x y)", "fail"},
           {"{x y}", "fail"},
           {"x[1 2]", "fail"},
           {"[x for x y]", "fail"},
           {",", "fail"},
           {"x,,", "fail"},
       })
    EXPECT_EQ(parse_raw(r.text), r.want) << "text: " << r.text;
}

TEST(ExprParser, ShapesOfArithmetic) {
  // Which node sits where: the operator or sign at the root, then the root's
  // operands.
  auto root = [](std::string_view text) -> std::string {
    // The token result is dereferenced unchecked, so the texts passed to this helper must
    // tokenize. The token list is also a temporary that ends with this statement; what is read
    // from the tree below must not point into it.
    auto tree = symparse::parse_tokens(*symparse::tokenize(text));
    if (!tree) return "fail";
    const Node& n = **tree;
    auto kind = [](const Node& k) {
      // Same rule as for the token kinds: the order must follow the enumerators of the node's
      // kind.
      static const char* const kKinds[] = {"Int", "Float", "Constant", "Name", "BinOp", "Unary", "Call", "Opaque"};
      std::string s = kKinds[static_cast<int>(k.kind)];
      if (k.op) s += std::string(" ") + k.op;
      return s;
    };
    std::string s = kind(n);
    // One level is enough to tell the groupings apart. A nested operand shows its own operator but
    // not its operands.
    for (const symparse::NodePtr& k : n.kids) s += " [" + kind(*k) + "]";
    return s;
  };
  // The first two lines pin the two sides of a power: a sign on the right goes inside it, a sign
  // on the left goes around it. Next, 2**3**2 has the nested power on the right, whereas a-b-c has
  // the nested subtraction on the left. Swapping either would change values: (2**3)**2 is 64, not
  // 512.
  EXPECT_EQ(root("2**-1"), "BinOp ^ [Int] [Unary -]");
  EXPECT_EQ(root("-2**2"), "Unary - [BinOp ^]");
  EXPECT_EQ(root("2**3**2"), "BinOp ^ [Int] [BinOp ^]");
  EXPECT_EQ(root("a-b-c"), "BinOp - [BinOp -] [Name]");
  EXPECT_EQ(root("a+b*c"), "BinOp + [Name] [BinOp *]");
  EXPECT_EQ(root("sin(x)"), "Call [Name]");
}

TEST(ExprParser, NumberLiterals) {
  struct Row {
    const char* text;
    const char* want;  // "int N", "float V", "constant", or "fail"
  };
  auto shown = [](std::string_view text) -> std::string {
    std::optional<symparse::NodePtr> n = symparse::parse_number(text);
    if (!n) return "fail";
    switch ((*n)->kind) {
      case Node::Kind::Int: return "int " + (*n)->integer.to_decimal();
      case Node::Kind::Float: {
        char buf[64];
        // Seventeen significant digits tell any two doubles apart, so a literal that is off in its
        // last bit shows up. Whole values print without a point, as in "float 1500".
        std::snprintf(buf, sizeof buf, "float %.17g", (*n)->real);
        return buf;
      }
      case Node::Kind::Constant: return "constant";
      default: return "?";
    }
  };
  // An underscore must stand between two digits, or directly after a base prefix as in 0x_ff.
  // Leading zeros are refused unless the whole number is zero. The digits of 1e999 give infinity
  // here without an error; the reader later answers the same text with "unsupported syntax".
  for (const Row& r : std::vector<Row>{
           {"1_000", "int 1000"},
           {"1__0", "fail"},
           {"1_", "fail"},
           {"_1", "fail"},
           {"0123", "fail"},
           {"000", "int 0"},
           {"0", "int 0"},
           {"1.5e3", "float 1500"},
           {".5", "float 0.5"},
           {"5.", "float 5"},
           {"1E5", "float 100000"},
           {"1.2.3", "fail"},
           {"1e", "fail"},
           {"1e+", "fail"},
           {"1e5x", "fail"},
           {"1e999", "float inf"},
           {"0x_ff", "int 255"},
           {"0XFF", "int 255"},
           {"0o17", "int 15"},
           {"0b101", "int 5"},
           {"0b102", "fail"},
           {"0x", "fail"},
           {"0x__1", "fail"},
           {"0xg", "fail"},
           {"2j", "constant"},
           {"1.5e3J", "constant"},
           {"j", "fail"},
           {"0xfj", "fail"},
           {"1_e5", "float 100000"},  // a separator between hexadecimal digits passes
           {"123456789012345678901234567890", "int 123456789012345678901234567890"},
           {"2x", "fail"},
       })
    EXPECT_EQ(shown(r.text), r.want) << "literal: " << r.text;
  // The neighbours of an underscore are tested as hexadecimal digits whatever the base. That lets
  // a_b through, and refuses 1_g because g is no such digit.
  EXPECT_EQ(symparse::strip_underscores("").value(), "");
  EXPECT_EQ(symparse::strip_underscores("a_b").value(), "ab");
  EXPECT_FALSE(symparse::strip_underscores("1_g"));
}

// The double is first written as its shortest decimal text, and that text is read exactly. So
// 2.675 is 2675/1000 = 107/40 rather than the long binary fraction the double really holds, and
// 0.30000000000000001, being the same double as 0.3, gives 3/10. Negative zero loses its sign, and
// infinity and NaN fail with an empty message.
TEST(FractionLiteral, ShortestTextReadExactly) {
  struct Row {
    double v;
    const char* want;  // n/d, or "! message", or "!" for a failure without one; null: 1/(2*10**323)
  };
  for (const Row& r : std::vector<Row>{
           {0.1, "1/10"},
           {2.675, "107/40"},
           {1e-05, "1/100000"},
           {123.0, "123"},
           {0.30000000000000001, "3/10"},
           {-0.5, "-1/2"},
           {-0.0, "0"},
           {1.5e16, "15000000000000000"},
           {5e-324, nullptr},  // 1/(2*10**323)
           {HUGE_VAL, "!"},
           {NAN, "!"},
       }) {
    result::Result<num::Fraction, std::string> f = pyfrac::parse_literal(r.v);
    const std::string got = f.ok() ? f.value().to_string() : "!" + (f.error().empty() ? "" : " " + f.error());
    // The smallest subnormal reads as 5/10**324, which reduces to 1/(2*10**323). Its denominator
    // is a 2 followed by 323 zeros, so the expected text is built here instead of in the table.
    EXPECT_EQ(got, r.want ? std::string(r.want) : "1/2" + std::string(323, '0')) << r.v;
  }
}
