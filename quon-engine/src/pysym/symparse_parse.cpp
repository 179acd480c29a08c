// The parser of the expression reader: Python's expression grammar at its
// precedence levels, by recursive descent over the tokenizer's list, with
// number literals read here too.
//
// Only what the evaluator can turn into an expression becomes a real node:
// numbers, names, + - * / **, unary signs, parentheses and calls of a name.
// Every other construct is checked and then kept as an opaque node holding
// nothing but its weight, which is what the reader bounds. A failure is a
// plain failure (a null node): the reader has one message for all of them.
#include <algorithm>
#include <array>
#include <cctype>

#include "num/text.h"
#include "pysym/symparse.h"

namespace symparse {

namespace {

// The reserved words, which plain_atom, attribute and the lambda parameter loop refuse as names.
// Words that Python reserves only in some contexts, such as match, are not listed and read as
// ordinary names.
constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",     "True",  "and",    "as",       "assert", "async",  "await", "break",
    "class", "continue", "def",   "del",    "elif",     "else",   "except", "finally", "for",
    "from",  "global",   "if",    "import", "in",       "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",      "while",  "with",   "yield"};

bool is_keyword(std::string_view s) { return std::find(kKeywords.begin(), kKeywords.end(), s) != kKeywords.end(); }

NodePtr make(Node::Kind k) {
  auto n = std::make_unique<Node>();
  n->kind = k;
  return n;
}

// Stands in for a construct whose parts are dropped. Callers add up the weights of the parts
// before those are destroyed, because nothing can be recovered from the node later.
NodePtr opaque(uint64_t weight) {
  NodePtr n = make(Node::Kind::Opaque);
  n->stored_weight = weight;
  return n;
}

// The order of the children matters: the evaluator reads kids[0] as the left operand and kids[1]
// as the right.
NodePtr binop(NodePtr l, NodePtr r, char op) {
  NodePtr n = make(Node::Kind::BinOp);
  n->op = op;
  n->kids.push_back(std::move(l));
  n->kids.push_back(std::move(r));
  return n;
}

// The six two-operand levels, loosest first; the last one's operands are factors.
struct Level {
  std::array<std::string_view, 5> ops;
  size_t count;
  // The search stops at count, so the empty filler slots of a shorter level are never compared.
  bool has(std::string_view s) const { return std::find(ops.begin(), ops.begin() + count, s) != ops.begin() + count; }
};
constexpr int kBinaryLevels = 6;
// The index is the precedence, so reordering the rows changes how texts group. In 1+2*3, level 4
// takes 1, sees "+", and asks level 5 for its right operand, which reads the whole of 2*3.
constexpr Level kLevelOps[kBinaryLevels] = {
    {{"|"}, 1}, {{"^"}, 1}, {{"&"}, 1}, {{"<<", ">>"}, 2}, {{"+", "-"}, 2}, {{"*", "/", "//", "%", "@"}, 5}};

// A cursor over a list that must end with an End token. take() does not move past End, so cur()
// stays in range however often a failing parse calls it.
class TokenReader {
 public:
  explicit TokenReader(const std::vector<Token>& tokens) : t_(tokens) {}
  const Token& cur() const { return t_[i_]; }
  // The token after the current one (the End token at the end).
  const Token& next() const { return t_[std::min(i_ + 1, t_.size() - 1)]; }
  void take() {
    if (t_[i_].kind != Token::Kind::End) ++i_;
  }
  bool at_op(std::string_view s) const { return cur().kind == Token::Kind::Op && cur().text == s; }
  bool at_name(std::string_view s) const { return cur().kind == Token::Kind::Name && cur().text == s; }
  bool at_end() const { return cur().kind == Token::Kind::End; }

 private:
  const std::vector<Token>& t_;
  size_t i_ = 0;
};

// Each method starts at the current token and leaves the cursor just after what it accepted. A
// null result is final: nothing backtracks, and the cursor may then stand anywhere. Constructs are
// told apart by the current token, except that call() also looks at the one after it.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : r_(tokens) {}
  TokenReader& reader() { return r_; }

  // Entry: a star expression, or a test with ":=".
  NodePtr parse() {
    if (r_.at_op("*")) {
      // The starred operand is read at the "|" level, so comparisons, "not" and conditionals are
      // not part of it.
      r_.take();
      NodePtr x = binary_level(0);
      return x ? opaque(x->weight() + 2) : nullptr;
    }
    NodePtr a = test();
    if (!a || !r_.at_op(":=")) return a;
    r_.take();
    NodePtr b = test();
    return b ? opaque(a->weight() + b->weight() + 1) : nullptr;
  }

 private:
  NodePtr test() {
    if (r_.at_name("lambda")) {
      r_.take();
      uint64_t params = 0;
      // Ends on any token list, because End is neither a name nor one of the accepted operators.
      // Each name counts 2 in the weight: lambda x, y: x+1 weighs 5 for the body, 4 for the
      // parameters and 2 more, 11 in all.
      for (;;) {
        const Token& t = r_.cur();
        if (t.kind == Token::Kind::Name && !is_keyword(t.text)) {
          ++params;
        } else if (!(r_.at_op("*") || r_.at_op(",") || r_.at_op("/") || r_.at_op("=") || r_.at_op("**"))) {
          break;
        }
        r_.take();
      }
      if (!r_.at_op(":")) return nullptr;
      r_.take();
      NodePtr b = test();
      return b ? opaque(b->weight() + 2 * params + 2) : nullptr;
    }
    NodePtr a = or_test();
    if (!a || !r_.at_name("if")) return a;
    r_.take();
    NodePtr b = or_test();
    if (!b || !r_.at_name("else")) return nullptr;
    r_.take();
    // Only the else branch is a full test, so conditionals nest to the right: a if b else c if d
    // else e reads as a if b else (c if d else e).
    NodePtr c = test();
    return c ? opaque(a->weight() + b->weight() + c->weight() + 1) : nullptr;
  }

  NodePtr or_test() { return bool_level("or", &Parser::and_test); }
  NodePtr and_test() { return bool_level("and", &Parser::not_test); }

  // With no keyword after it, the first operand is returned untouched; this is how plain
  // arithmetic passes through these levels as real nodes. A whole chain pays 2 once, not per
  // operator: a or b or c weighs 2 + 2 + 2 + 2 = 8.
  NodePtr bool_level(std::string_view keyword, NodePtr (Parser::*operand)()) {
    NodePtr first = (this->*operand)();
    if (!first || !r_.at_name(keyword)) return first;
    uint64_t sum = first->weight();
    while (r_.at_name(keyword)) {
      r_.take();
      NodePtr more = (this->*operand)();
      if (!more) return nullptr;
      sum += more->weight();
    }
    return opaque(sum + 2);
  }

  // Takes one comparison operator when the current token starts one; false
  // when none starts here; nothing-taken failure when "not" lacks its "in".
  enum class Cmp { None, Taken, Bad };
  Cmp comparison_operator() {
    // at_op compares the whole token text, so "<" does not match a "<=" token and the order of
    // this list does not matter.
    for (std::string_view op : {"==", ">=", "<=", "!=", "<", ">"})
      if (r_.at_op(op)) {
        r_.take();
        return Cmp::Taken;
      }
    if (r_.at_name("in")) {
      r_.take();
      return Cmp::Taken;
    }
    if (r_.at_name("is")) {
      r_.take();
      // Takes the "not" of "is not" as part of the operator. Left in place, it would make
      // binary_level fail, since no operand there may start with "not".
      if (r_.at_name("not")) r_.take();
      return Cmp::Taken;
    }
    // Reached only after an operand, so this "not" can only begin "not in"; a leading "not" is
    // taken by not_test itself.
    if (r_.at_name("not")) {
      r_.take();
      if (!r_.at_name("in")) return Cmp::Bad;
      r_.take();
      return Cmp::Taken;
    }
    return Cmp::None;
  }

  NodePtr not_test() {
    if (r_.at_name("not")) {
      r_.take();
      // The operand is another not_test, so "not" covers a whole comparison: not a == b is not (a
      // == b).
      NodePtr x = not_test();
      return x ? opaque(x->weight() + 2) : nullptr;
    }
    NodePtr first = binary_level(0);
    if (!first) return nullptr;
    uint64_t sum = first->weight(), ops = 0;
    for (;;) {
      Cmp c = comparison_operator();
      if (c == Cmp::Bad) return nullptr;
      if (c == Cmp::None) break;
      NodePtr more = binary_level(0);
      if (!more) return nullptr;
      sum += more->weight();
      ++ops;
    }
    // Without a comparison the operand keeps its real node. A chain is one opaque node: a < b < c
    // weighs 6 for the names, 2 for the operators and 1 more, 9 in all.
    if (ops == 0) return first;
    return opaque(sum + ops + 1);
  }

  NodePtr binary_operand(int level) { return level + 1 < kBinaryLevels ? binary_level(level + 1) : factor(); }

  // Building each result into left makes the operators group to the left: 8-3-2 becomes (8-3)-2.
  // Long sums therefore grow deep on the left, which is why weight() and the destructor of Node
  // avoid recursion.
  NodePtr binary_level(int level) {
    NodePtr left = binary_operand(level);
    if (!left) return nullptr;
    for (;;) {
      const Token& t = r_.cur();
      if (t.kind != Token::Kind::Op) return left;
      if (!kLevelOps[level].has(t.text)) return left;
      const std::string op = t.text;
      r_.take();
      NodePtr right = binary_operand(level);
      if (!right) return nullptr;
      // The full text is compared, so "//" does not pass for "/". A "^" token, Python's exclusive
      // or, goes to the opaque branch; the character '^' in a BinOp comes only from factor() and
      // means a power.
      if (op == "*" || op == "+" || op == "-" || op == "/") left = binop(std::move(left), std::move(right), op[0]);
      else left = opaque(left->weight() + right->weight() + 2);
    }
  }

  NodePtr factor() {
    if (r_.at_op("+") || r_.at_op("-")) {
      const char sign = r_.cur().text[0];
      r_.take();
      // The sign's operand is another factor, which includes any "**" after it: -x**2 is -(x**2).
      // It also lets signs repeat, as in --x.
      NodePtr x = factor();
      if (!x) return nullptr;
      NodePtr n = make(Node::Kind::Unary);
      n->op = sign;
      n->kids.push_back(std::move(x));
      return n;
    }
    if (r_.at_op("~")) {
      r_.take();
      NodePtr x = factor();
      return x ? opaque(x->weight() + 2) : nullptr;
    }
    if (r_.at_name("await")) return nullptr;
    NodePtr p = atom();
    if (!p || !r_.at_op("**")) return p;
    r_.take();
    // Reading the exponent as a factor allows a sign, as in 2**-1, and groups powers to the right:
    // 2**3**2 is 2**(3**2) = 512.
    NodePtr e = factor();
    return e ? binop(std::move(p), std::move(e), '^') : nullptr;
  }

  NodePtr atom() {
    NodePtr a = plain_atom();
    // Suffixes apply from left to right, each wrapping the result so far, and a failed one ends
    // the loop with null. In f(x)(y) the first call gives a Call node, and the second, whose
    // target is no longer a name, gives an opaque one.
    while (a) {
      if (r_.at_op("[")) a = subscript(std::move(a));
      else if (r_.at_op(".")) a = attribute(std::move(a));
      else if (r_.at_op("(")) a = call(std::move(a));
      else break;
    }
    return a;
  }

  NodePtr plain_atom() {
    const Token& t = r_.cur();
    switch (t.kind) {
      case Token::Kind::Name: {
        // These three are in kKeywords as well, so they must be taken before the keyword test
        // below, which would fail them.
        if (t.text == "False" || t.text == "True" || t.text == "None") {
          r_.take();
          return make(Node::Kind::Constant);
        }
        if (is_keyword(t.text)) return nullptr;
        NodePtr n = make(Node::Kind::Name);
        n->name = t.text;
        r_.take();
        return n;
      }
      // Python joins adjacent string literals, so a run of them is one constant of weight 1.
      case Token::Kind::Str:
        while (r_.cur().kind == Token::Kind::Str) r_.take();
        return make(Node::Kind::Constant);
      case Token::Kind::Number: {
        std::optional<NodePtr> n = parse_number(t.text);
        if (!n) return nullptr;
        r_.take();
        return std::move(*n);
      }
      case Token::Kind::End: return nullptr;
      case Token::Kind::Op: break;
    }
    if (r_.at_op("{")) return braces();
    if (r_.at_op("[")) return brackets();
    if (r_.at_op("(")) return parentheses();
    if (r_.at_op("...")) {
      r_.take();
      return make(Node::Kind::Constant);
    }
    return nullptr;
  }

  // A dict or set display, or its comprehension.
  NodePtr braces() {
    r_.take();
    std::vector<NodePtr> items;
    while (!r_.at_op("}")) {
      if (r_.at_op("**")) r_.take();
      NodePtr t = test();
      if (!t) return nullptr;
      items.push_back(std::move(t));
      if (r_.at_op(":")) {
        r_.take();
        NodePtr v = test();
        if (!v) return nullptr;
        items.push_back(std::move(v));
      }
      // Going back to the loop condition ends the loop at the closing brace. The same condition
      // accepts a trailing comma and an empty pair of braces.
      if (r_.at_op("}")) continue;
      if (r_.at_op(",")) {
        r_.take();
        continue;
      }
      if (!r_.at_name("for")) return nullptr;
      // The entry just read becomes the comprehension's element; for a dict that is the value,
      // while its key stays in items. Weights only add, so the total is still right: {a: b for c
      // in d} weighs 2 for a, 8 for the comprehension and 1 more, 11 in all.
      NodePtr last = std::move(items.back());
      items.pop_back();
      NodePtr comp = comprehension(std::move(last));
      if (!comp) return nullptr;
      items.push_back(std::move(comp));
      break;
    }
    if (!r_.at_op("}")) return nullptr;
    r_.take();
    return opaque(sum_weights(items) + 1);
  }

  // A list display, or its comprehension.
  NodePtr brackets() {
    r_.take();
    std::vector<NodePtr> items;
    while (!r_.at_op("]")) {
      NodePtr t = test();
      if (!t) return nullptr;
      // A comprehension must be the end of the list, so the loop is left and the check below asks
      // for the closing bracket.
      if (r_.at_name("for")) {
        NodePtr comp = comprehension(std::move(t));
        if (!comp) return nullptr;
        items.push_back(std::move(comp));
        break;
      }
      items.push_back(std::move(t));
      if (r_.at_op("]")) break;
      if (!r_.at_op(",")) return nullptr;
      r_.take();
    }
    if (!r_.at_op("]")) return nullptr;
    r_.take();
    // For example, [1, 2] weighs 1 + 1 + 2 = 4.
    return opaque(sum_weights(items) + 2);
  }

  // Grouping (no node of its own), a tuple, or a generator.
  NodePtr parentheses() {
    r_.take();
    if (r_.at_op(")")) {
      r_.take();
      return opaque(2);
    }
    NodePtr a = test();
    if (!a) return nullptr;
    if (r_.at_name("for")) {
      NodePtr comp = comprehension(std::move(a));
      if (!comp || !r_.at_op(")")) return nullptr;
      r_.take();
      return comp;
    }
    if (r_.at_op(")")) {
      r_.take();
      // The inner node is returned as it is, so parentheses cost no weight and a grouped name is
      // still a name: (sin)(x) gives the same Call as sin(x).
      return a;
    }
    uint64_t sum = a->weight();
    while (r_.at_op(",")) {
      r_.take();
      // A trailing comma is allowed, and it is what makes (a,) a tuple of weight 4 rather than a
      // grouping of weight 2.
      if (r_.at_op(")")) break;
      NodePtr more = test();
      if (!more) return nullptr;
      sum += more->weight();
    }
    if (!r_.at_op(")")) return nullptr;
    r_.take();
    return opaque(sum + 2);
  }

  // An optional part of a slice: absent before ",", ":" or "]".
  bool slice_part(std::vector<NodePtr>& list) {
    // True means that the parse may go on, not that a part was found; an absent part adds nothing
    // to the list. False is kept for a part that failed to parse.
    if (r_.at_op(",") || r_.at_op(":") || r_.at_op("]")) return true;
    NodePtr t = test();
    if (!t) return false;
    list.push_back(std::move(t));
    return true;
  }

  NodePtr subscript(NodePtr target) {
    r_.take();
    std::vector<NodePtr> list;
    while (!r_.at_op("]")) {
      bool slice = false;
      if (!r_.at_op(":")) {
        NodePtr t = test();
        if (!t) return nullptr;
        list.push_back(std::move(t));
      }
      while (r_.at_op(":")) {
        slice = true;
        r_.take();
        if (!slice_part(list)) return nullptr;
      }
      // Each comma-separated entry adds a marker that weighs 1 for a slice and 0 for a plain
      // index. So a[1:2] weighs 2 for a, 2 for the bounds, 1 for the slice and 2 for the
      // subscript, 7 in all.
      list.push_back(opaque(slice ? 1 : 0));
      if (!r_.at_op(",")) break;
      r_.take();
    }
    if (!r_.at_op("]")) return nullptr;
    r_.take();
    return opaque(target->weight() + sum_weights(list) + 2);
  }

  NodePtr attribute(NodePtr target) {
    r_.take();
    const Token& t = r_.cur();
    if (t.kind != Token::Kind::Name || is_keyword(t.text)) return nullptr;
    r_.take();
    return opaque(target->weight() + 2);
  }

  NodePtr call(NodePtr target) {
    r_.take();
    std::vector<NodePtr> positional;
    uint64_t keyword_weight = 0, star_weight = 0;
    bool keyword_seen = false;
    while (!r_.at_op(")")) {
      // The second token is needed because a keyword argument and a positional one can both start
      // with a name: f(k=1) against f(k+1).
      if (r_.cur().kind == Token::Kind::Name && r_.next().kind == Token::Kind::Op && r_.next().text == "=") {
        r_.take();
        r_.take();
        NodePtr v = test();
        if (!v) return nullptr;
        keyword_weight += v->weight() + 1;
        keyword_seen = true;
      } else if (r_.at_op("*") || r_.at_op("**")) {
        const bool double_star = r_.at_op("**");
        r_.take();
        NodePtr v = test();
        if (!v) return nullptr;
        star_weight += v->weight() + (double_star ? 1 : 2);
        // Only "**" counts as a keyword here, so a positional argument may follow *a but not **a
        // or k=1.
        keyword_seen |= double_star;
      } else {
        NodePtr v = test();
        if (!v) return nullptr;
        if (r_.at_name("for")) {
          NodePtr comp = comprehension(std::move(v));
          if (!comp) return nullptr;
          // A generator argument is counted with the starred ones, which forces the opaque result
          // below: a Call node has no way to hold it.
          star_weight += comp->weight();
        } else {
          if (keyword_seen) return nullptr;
          positional.push_back(std::move(v));
        }
      }
      if (r_.at_op(")")) break;
      if (!r_.at_op(",")) return nullptr;
      r_.take();
    }
    // The loop above is left without a failure only at ")", so the token can be taken without a
    // test.
    r_.take();
    // Every starred or generator argument weighs something, so a zero sum proves there was none.
    // Both results weigh the same for the same parts: a name's 2 plus 1 here is the 3 of a Call in
    // weight(), so sin(x) is 5 either way.
    if (star_weight == 0 && target->kind == Node::Kind::Name) {
      NodePtr n = make(Node::Kind::Call);
      n->name = std::move(target->name);
      n->kids = std::move(positional);
      n->stored_weight = keyword_weight;
      return n;
    }
    return opaque(keyword_weight + star_weight + sum_weights(positional) + target->weight() + 1);
  }

  NodePtr comprehension(NodePtr element) {
    uint64_t weight = element->weight() + 1;
    while (r_.at_name("for")) {
      r_.take();
      // Read below the comparison level on purpose: a full test would take "x in y" as a
      // comparison and leave no "in" to find.
      NodePtr target = binary_level(0);
      if (!target || !r_.at_name("in")) return nullptr;
      r_.take();
      // An or_test stops before "if", so the filter that follows is not mistaken for a conditional
      // expression. For x for x in y if z the weight is 3 + 5 + 2 = 10.
      NodePtr source = or_test();
      if (!source) return nullptr;
      weight += target->weight() + source->weight() + 1;
      while (r_.at_name("if")) {
        r_.take();
        NodePtr cond = or_test();
        if (!cond) return nullptr;
        weight += cond->weight();
      }
    }
    return opaque(weight);
  }

  static uint64_t sum_weights(const std::vector<NodePtr>& items) {
    uint64_t s = 0;
    for (const NodePtr& n : items) s += n->weight();
    return s;
  }

  TokenReader r_;
};

bool all_of(std::string_view s, bool (*pred)(char)) { return std::all_of(s.begin(), s.end(), pred); }
bool hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool dec_digit(char c) { return c >= '0' && c <= '9'; }

// An integer literal's digits in base 2, 8 or 10..16, or nothing when a digit
// lies outside the base.
std::optional<NodePtr> integer_node(const std::string& digits, int base) {
  for (char c : digits) {
    // Letters must already be lower case, as parse_number makes them. The 99 lies outside every
    // base, so any other character is refused by the same test that refuses an 8 in base 8.
    const int v = dec_digit(c) ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99);
    if (v >= base) return std::nullopt;
  }
  NodePtr n = make(Node::Kind::Int);
  // The digits are not empty and were checked against the base above, so the conversion has
  // nothing to reject and its status is not read. The integer can be of any length.
  mpz_set_str(n->integer.raw(), digits.c_str(), base);
  return n;
}

}  // namespace

// --- nodes -------------------------------------------------------------------

Node::~Node() {
  // Deep chains (x+x+...+x, ------x) are taken down without recursion.
  std::vector<NodePtr> pending = std::move(kids);
  while (!pending.empty()) {
    NodePtr n = std::move(pending.back());
    pending.pop_back();
    if (!n) continue;
    // The children move to the pending list before n is destroyed, so the nested destructor finds
    // none left and the call depth stays constant however long the chain is.
    for (NodePtr& k : n->kids) pending.push_back(std::move(k));
    n->kids.clear();
  }
}

// Uses its own stack, so deep trees do not exhaust the call stack. Each call walks the whole
// subtree, but an opaque node has its sum stored and no children, so folded parts cost one step.
// x+1 weighs 2 + 1 + 2 = 5.
uint64_t Node::weight() const {
  uint64_t total = 0;
  std::vector<const Node*> pending{this};
  while (!pending.empty()) {
    const Node* n = pending.back();
    pending.pop_back();
    switch (n->kind) {
      case Kind::Int:
      case Kind::Float:
      case Kind::Constant: total += 1; break;
      case Kind::Name: total += 2; break;
      case Kind::BinOp:
      case Kind::Unary: total += 2; break;
      case Kind::Call: total += 3 + n->stored_weight; break;
      case Kind::Opaque: total += n->stored_weight; break;
    }
    for (const NodePtr& k : n->kids) pending.push_back(k.get());
  }
  return total;
}

// --- the token list as one expression -------------------------------------------

std::optional<NodePtr> parse_tokens(const std::vector<Token>& tokens) {
  // Also keeps an empty list away from TokenReader, which indexes the current token without a
  // check.
  if (tokens.empty() || tokens.front().kind == Token::Kind::End) return std::nullopt;
  Parser p(tokens);
  // This is the parser's own cursor, not a copy, so the code below sees exactly where parse()
  // stopped.
  TokenReader& r = p.reader();
  NodePtr first = p.parse();
  if (!first) return std::nullopt;
  if (r.at_op(",")) {
    // A tuple at the top level: kept only as its weight.
    uint64_t sum = first->weight();
    while (r.at_op(",")) {
      r.take();
      // A trailing comma still makes a tuple: "x," weighs 2 + 2 = 4, and as an opaque node it is
      // refused by the evaluator.
      if (r.at_end()) break;
      NodePtr more = p.parse();
      if (!more) return std::nullopt;
      sum += more->weight();
    }
    first = opaque(sum + 2);
  }
  // parse() stops at the first token it cannot use, so without this test "x y" would be read as x
  // alone.
  if (!r.at_end()) return std::nullopt;
  return first;
}

// --- number literals --------------------------------------------------------------

std::optional<std::string> strip_underscores(std::string_view text) {
  // An empty text gives an empty result, not a failure, so callers test for both.
  if (text.empty()) return std::string();
  if (text.front() == '_') return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out.push_back(text[i]);
      continue;
    }
    // A separator needs a digit on each side: 1_000 gives 1000, while 1__0 and 1_ fail.
    // Hexadecimal digits are accepted because all bases share this function; integer_node checks
    // the base later. The first-character test above keeps text[i - 1] in range.
    if (i + 1 >= text.size() || !hex_digit(text[i - 1]) || !hex_digit(text[i + 1])) return std::nullopt;
  }
  return out;
}

std::optional<NodePtr> parse_number(std::string_view literal) {
  std::string s(literal);
  // Lowered once here, so that 0XFF, 1E5 and 2J need no cases of their own and integer_node sees
  // only small letters.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    const int base = s[1] == 'x' ? 16 : (s[1] == 'o' ? 8 : 2);
    std::string_view rest = std::string_view(s).substr(2);
    // Python allows one separator right after the prefix: 0x_ff is 255. Only one is removed, so
    // 0x__ff still starts with "_" and fails.
    if (!rest.empty() && rest.front() == '_') rest.remove_prefix(1);
    std::optional<std::string> digits = strip_underscores(rest);
    if (!digits || digits->empty()) return std::nullopt;
    return integer_node(*digits, base);
  }
  // The part before the suffix must be a number by itself, so a bare "j" fails on its empty rest.
  // The value is not kept, since the evaluator refuses every Constant.
  if (!s.empty() && s.back() == 'j') {
    if (!parse_number(std::string_view(s).substr(0, s.size() - 1))) return std::nullopt;
    return make(Node::Kind::Constant);
  }
  std::optional<std::string> plain = strip_underscores(s);
  if (!plain || plain->empty()) return std::nullopt;
  const std::string& t = *plain;
  if (all_of(t, dec_digit)) {
    // Python forbids leading zeros on a nonzero decimal integer: 007 fails, while 0 and 00 are
    // zero.
    if (t.size() >= 2 && t[0] == '0' && t.find_first_not_of('0') != std::string::npos) return std::nullopt;
    return integer_node(t, 10);
  }
  std::string_view mantissa = t;
  bool exponent = false;
  // Hexadecimal literals have already returned, so an "e" here can only start an exponent. The
  // exponent needs at least one digit after its optional sign: 1e and 1e+ fail.
  if (const size_t e = t.find('e'); e != std::string::npos) {
    std::string_view x = std::string_view(t).substr(e + 1);
    if (!x.empty() && (x.front() == '+' || x.front() == '-')) x.remove_prefix(1);
    if (x.empty() || !all_of(x, dec_digit)) return std::nullopt;
    mantissa = std::string_view(t).substr(0, e);
    exponent = true;
  }
  const size_t dots = static_cast<size_t>(std::count(mantissa.begin(), mantissa.end(), '.'));
  // A digit is needed on one side of the point only: "1." and ".5" pass, "." does not.
  if (dots > 1 || mantissa.empty() || mantissa == ".") return std::nullopt;
  if (!all_of(mantissa, [](char c) { return dec_digit(c) || c == '.'; })) return std::nullopt;
  if (dots == 0 && !exponent) return std::nullopt;
  // Reads the text without separators, exponent included. Only the double is stored; the evaluator
  // later gets the exact fraction back from its shortest text, so 0.10 ends up as 1/10.
  std::optional<double> v = num::read_decimal(t);
  if (!v) return std::nullopt;
  NodePtr n = make(Node::Kind::Float);
  n->real = *v;
  return n;
}

}  // namespace symparse
