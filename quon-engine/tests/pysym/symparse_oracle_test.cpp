// The expression reader against python3 and against random text: which
// texts parse, compared with python3's own parser; fraction literals
// compared with Fraction(repr(float(s))); and random texts of up to 400
// characters, each of which must give an expression or one of the
// reader's messages (the fuzz harness under fuzz/ runs the same check
// without a bound).
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "pysym/pyfrac.h"
#include "pysym/symparse.h"
#include "runtime/text.h"
#include "test-support/python_oracle.h"

namespace {

using symparse::Token;

// --- which texts parse ---------------------------------------------------------------

// Python expressions built from the constructs that the parser follows as
// Python does, tokens separated by spaces so that a mutation can drop,
// repeat, insert or swap whole tokens.
class PythonTextGen {
 public:
  explicit PythonTextGen(uint32_t seed) : rng_(seed) {}

  std::string text() {
    std::vector<std::string> tokens;
    expr(tokens, 3);
    if (pick(5) == 0) {
      tokens.push_back(",");
      expr(tokens, 2);
    }
    if (pick(5) < 2) mutate(tokens);
    std::string s;
    for (const std::string& t : tokens) s += (s.empty() ? "" : " ") + t;
    return s;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <size_t N>
  const char* one_of(const char* const (&items)[N]) {
    return items[pick(static_cast<int>(N))];
  }

  void atom(std::vector<std::string>& t) {
    static const char* const kAtoms[] = {"x", "y", "f", "1", "2.5", "0x1f", "1e3", "1_0", ".5", "3j",
                                         "'s'", "r'a' 'b'", "True", "None", "...", "0o17", "00", "1.e5"};
    t.push_back(one_of(kAtoms));
  }

  void list(std::vector<std::string>& t, int depth, int max) {
    const int n = pick(max + 1);
    for (int i = 0; i < n; ++i) {
      if (i) t.push_back(",");
      expr(t, depth - 1);
    }
  }

  void expr(std::vector<std::string>& t, int depth) {
    if (depth <= 0) return atom(t);
    static const char* const kUnary[] = {"-", "+", "~", "not"};
    static const char* const kExtraArgument[] = {"k =", "* a", "** k"};
    static const char* const kOpeners[] = {"[", "(", "f ("};
    static const char* const kBinary[] = {"+", "-",  "*",  "/",  "**", "//", "%",  "@",  "|",      "&",  "^",
                                          "<<", ">>", "==", "!=", "<",  ">",  "<=", ">=", "and",    "or", "in",
                                          "is", "not in", "is not"};
    switch (pick(16)) {
      case 0:
      case 1:
      case 2:
        expr(t, depth - 1);
        t.push_back(one_of(kBinary));
        return expr(t, depth - 1);
      case 3:
        t.push_back(one_of(kUnary));
        return expr(t, depth - 1);
      case 4:  // a call
        t.push_back("f");
        t.push_back("(");
        list(t, depth, 2);
        if (pick(3) == 0) {
          if (t.back() != "(") t.push_back(",");
          t.push_back(one_of(kExtraArgument));
          expr(t, depth - 1);
        }
        t.push_back(")");
        return;
      case 5:  // a subscript
        atom(t);
        t.push_back("[");
        expr(t, depth - 1);
        if (pick(2)) {
          t.push_back(":");
          if (pick(2)) expr(t, depth - 1);
          if (pick(2)) t.push_back(": 2");
        }
        t.push_back("]");
        return;
      case 6:
        atom(t);
        t.push_back(". attr");
        return;
      case 7:  // parentheses, tuples
        t.push_back("(");
        list(t, depth, 3);
        if (pick(3) == 0) t.push_back(",");
        t.push_back(")");
        return;
      case 8:
        t.push_back("[");
        list(t, depth, 3);
        t.push_back("]");
        return;
      case 9:
        t.push_back("{");
        expr(t, depth - 1);
        if (pick(2)) {
          t.push_back(":");
          expr(t, depth - 1);
        }
        t.push_back("}");
        return;
      case 10:
        expr(t, depth - 1);
        t.push_back("if");
        expr(t, depth - 1);
        t.push_back("else");
        return expr(t, depth - 1);
      case 11: {  // comprehensions
        const std::string opener = one_of(kOpeners);
        t.push_back(opener);
        expr(t, depth - 1);
        t.push_back("for v in");
        expr(t, depth - 1);
        if (pick(2)) {
          t.push_back("if");
          expr(t, depth - 1);
        }
        t.push_back(opener == "[" ? "]" : ")");
        return;
      }
      case 12:
        t.push_back("lambda v , w :");
        return expr(t, depth - 1);
      default: return atom(t);
    }
  }

  void mutate(std::vector<std::string>& t) {
    static const char* const kInserts[] = {"x", "1", "+", "-", "(", ")", ",", "[", "]", ".", "not", "if", "else",
                                           "==", "f", "'s'", "and", "in", "is", "**", "{", "}"};
    const size_t at = static_cast<size_t>(pick(static_cast<int>(t.size())));
    switch (pick(4)) {
      case 0: t.erase(t.begin() + static_cast<std::ptrdiff_t>(at)); break;
      case 1: t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), t[at]); break;
      case 2: t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), one_of(kInserts)); break;
      default:
        if (at + 1 < t.size()) std::swap(t[at], t[at + 1]);
    }
  }

  std::mt19937 rng_;
};

bool parses(std::string_view text) {
  std::optional<std::vector<Token>> tokens = symparse::tokenize(text);
  return tokens && symparse::parse_tokens(*tokens).has_value();
}

// "ours<TAB>text" lines, ours being 1 or 0. Where the two parsers disagree
// for a reason the reader's grammar gives on purpose, the verdict is
// "known": an empty subscript and a slice of three or more colons, which
// the reader takes and Python refuses; a starred item, taken by one and
// refused by the other depending on where it stands; a set display with a
// comprehension after more items.
constexpr const char* kAstOracle = R"PY(
import ast, re, sys, warnings
warnings.simplefilter('ignore')
def known(text):
    return (re.search(r"[\w)\]'.]\s*\[\s*\]", text) or
            re.search(r"(^|[(\[{,:]|\bin|\bif|\belse|\bnot|\band|\bor|[-+*/%@|&^<>=~])\s*\*\*?\s*[^\s*=]", text) or
            re.search(r"\{[^{}]*,[^{}]*\bfor\b", text) or re.search(r"\bfor\b.*\bfor\b", text) or
            many_colons(text))
def many_colons(text):
    groups = []
    for c in text:
        if c in '([{':
            groups.append([c, 0])
        elif c in ')]}' and groups:
            g = groups.pop()
            if g[0] == '[' and g[1] >= 3:
                return True
        elif c == ':' and groups:
            groups[-1][1] += 1
    return False
for line in open(sys.argv[1]):
    ours, text = line.rstrip('\n').split('\t', 1)
    try:
        ast.parse(text, mode='eval')
        theirs = '1'
    except (SyntaxError, ValueError):
        theirs = '0'
    print('same' if ours == theirs else 'known' if known(text) else 'differs: python ' + theirs)
)PY";

TEST(ExprParserOracle, AcceptsWhatPythonAccepts) {
  PythonTextGen gen(2027u);
  std::vector<std::string> lines;
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string t = gen.text();
    const bool ok = parses(t);
    accepted += ok;
    lines.push_back(std::string(ok ? "1" : "0") + "\t" + t);
  }
  std::vector<std::string> verdicts = testing_oracle::run_python(kAstOracle, lines);
  ASSERT_EQ(verdicts.size(), lines.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";
  int failures = 0, known = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (verdicts[i] == "known") ++known;
    else if (verdicts[i] != "same" && ++failures <= 15) ADD_FAILURE() << lines[i] << "\n  " << verdicts[i];
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(accepted, 1000);
  EXPECT_LT(accepted, 2700);
  EXPECT_LT(known, 150);
}

// --- fraction literals -------------------------------------------------------------------

constexpr const char* kFractionOracle = R"PY(
import sys
from fractions import Fraction
for line in open(sys.argv[1]):
    s = line.strip()
    print(Fraction(repr(float(s))))
)PY";

TEST(FractionLiteralOracle, ShortestReprReadExactly) {
  std::mt19937 rng(99);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(rng));
    return s;
  };
  std::vector<std::string> lines, ours;
  for (int i = 0; i < 600; ++i) {
    std::uniform_int_distribution<int> len(1, 22), ex(-330, 310), form(0, 3);
    std::string s = digits(len(rng)) + "." + digits(len(rng) % 8);
    if (form(rng) != 0) s += "e" + std::to_string(ex(rng));
    std::optional<symparse::NodePtr> n = symparse::parse_number(s);
    ASSERT_TRUE(n && (*n)->kind == symparse::Node::Kind::Float) << s;
    if (!std::isfinite((*n)->real)) continue;
    result::Result<num::Fraction, std::string> f = pyfrac::parse_literal((*n)->real);
    ASSERT_TRUE(f.ok()) << s << ": " << f.error();
    lines.push_back(s);
    ours.push_back(f.value().to_string());
  }
  std::vector<std::string> want = testing_oracle::run_python(kFractionOracle, lines);
  ASSERT_EQ(want.size(), lines.size()) << "python3 at " << QUON_PYTHON3 << " did not answer every case";
  int failures = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (ours[i] != want[i] && ++failures <= 10) ADD_FAILURE() << lines[i] << ": ours " << ours[i] << ", python " << want[i];
  EXPECT_EQ(failures, 0);
}

// --- random text -------------------------------------------------------------------------

// A formula as people might type it, with the reader's shorthands.
std::string formula(std::mt19937& rng, int depth) {
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  static const char* const kLeaves[] = {"x", "y", "z", "t", "e", "pi", "2", "0.5", "1e3", "3", "\u03c0", "xy", "0"};
  static const char* const kFunctions[] = {"sin", "cos", "tan", "ln", "log", "exp", "sqrt", "arcsin", "cosh", "sec"};
  static const char* const kOps[] = {"+", "-", "*", "/", "^", "**", " ", "\u00b7", "\u2212"};
  if (depth <= 0) return kLeaves[pick(static_cast<int>(std::size(kLeaves)))];
  switch (pick(6)) {
    case 0: return std::string(kFunctions[pick(static_cast<int>(std::size(kFunctions)))]) + (pick(3) ? "" : "^2") +
                   "(" + formula(rng, depth - 1) + ")";
    case 1: return "(" + formula(rng, depth - 1) + ")" + (pick(2) ? "\u00b2" : "");
    case 2: return std::to_string(pick(9) + 1) + formula(rng, depth - 1);
    case 3: return "-" + formula(rng, depth - 1);
    default:
      return formula(rng, depth - 1) + kOps[pick(static_cast<int>(std::size(kOps)))] + formula(rng, depth - 1);
  }
}

// Texts of up to 400 characters: formulas, formulas with pieces of noise
// in them, and pure noise (operators, names, digits, brackets, the
// reader's Unicode characters and others, malformed bytes).
std::string random_text(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "x", "y", "z", "t", "e", "pi", "sin", "cos", "ln", "sqrt", "arctan", "exp", "Abs", "foo", "xy", "X", "_",
      "0", "1", "2", "9", ".", "5", "e5", "E-3", "0x", "j", "_1", "64", "65", "1e999", "1e-400",
      "+", "-", "*", "/", "**", "^", "//", "%", "=", "==", "<", ":", ",", ";", "!", "?", "$", "#", "\\", "\n", "\r", "\t",
      " ", "  ", "(", ")", "[", "]", "{", "}", "'", "\"", "'''", "lambda", "if", "else", "for", "in", "not", "and",
      "await", "\u2212", "\u00b7", "\u00d7", "\u03c0", "\u00b2", "\u00b3", "\u03b8", "\u00e9", "\u0661", "\u3000",
      "\u00a0", "\xff", "\xe2\x82", "\U0001F600", "^2(", "**2(", ")(", "((((", "))))",
  };
  auto piece = [&rng] { return kPieces[std::uniform_int_distribution<size_t>(0, std::size(kPieces) - 1)(rng)]; };
  const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
  std::string s;
  if (kind < 2) {
    s = formula(rng, std::uniform_int_distribution<int>(1, 6)(rng));
    if (kind == 1)
      for (int i = 0; i < 3; ++i) s.insert(std::uniform_int_distribution<size_t>(0, s.size())(rng), piece());
    return s;
  }
  const size_t target = std::uniform_int_distribution<size_t>(0, 400)(rng);
  while (py::utf8_length(s) < target) s += piece();
  return s;
}

// Whether a message is one the reader gives for this text.
bool is_reader_message(const std::string& m, std::string_view text) {
  static const std::regex kUnknownName(R"(unknown name (['"]).*\1 \(this capability uses x, y, z, t\))");
  const std::string quoted = py::str_repr(text);
  return m == "the expression is missing or too long" || m == "cannot read the expression " + quoted ||
         m == "the expression is too complex" || m == "the expression is undefined" ||
         m == "division by zero in the expression" || m == "exponents are limited to 64 in size" ||
         m == "unsupported syntax in " + quoted || std::regex_match(m, kUnknownName);
}

TEST(ExprReaderFuzz, RandomTextGivesAnExpressionOrAMessage) {
  std::mt19937 rng(400);
  int read = 0;
  // A reading that ran away shows as this test's timeout, not as a time
  // measured here: the machine may be slow or busy.
  for (int i = 0; i < 20000; ++i) {
    const std::string text = random_text(rng);
    symparse::ReadResult r = symparse::read_expression(text);
    if (r.ok()) {
      ++read;
      EXPECT_FALSE(sym::Expr::is_undefined(r.value())) << py::str_repr(text);
    } else {
      EXPECT_TRUE(is_reader_message(r.error(), text)) << py::str_repr(text) << "\n  " << r.error();
    }
  }
  EXPECT_GT(read, 2000);
}

// What the reader reads, it reads again from its own printed text, as long
// as that text uses only the reader's names (the printer writes E and Abs).
TEST(ExprReaderFuzz, PrintedExpressionsReadBackTheSame) {
  std::mt19937 rng(401);
  int round_trips = 0;
  for (int i = 0; i < 20000 && round_trips < 300; ++i) {
    const std::string text = random_text(rng).substr(0, 40);
    symparse::ReadResult r = symparse::read_expression(text);
    if (!r.ok()) continue;
    const std::string printed = sym::Expr::print(r.value());
    if (printed.find('E') != std::string::npos || printed.find("Abs") != std::string::npos) continue;
    symparse::ReadResult again = symparse::read_expression(printed);
    ASSERT_TRUE(again.ok()) << py::str_repr(text) << " printed " << printed << ": " << again.error();
    EXPECT_EQ(sym::Expr::print(again.value()), printed) << py::str_repr(text);
    ++round_trips;
  }
  EXPECT_GT(round_trips, 100);
}

}  // namespace
