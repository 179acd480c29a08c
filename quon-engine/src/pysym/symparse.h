// The expression text reader: a formula as people write it ("sin^2(x) + 2x",
// "x²", "(x+1)(x-1)") to a canonical expression, or to a one-line message
// that says why not.
//
// Six stages, each on the output of the one before: limits on the raw text;
// normalisation into a subset of Python's expression syntax
// (symparse_read.cpp); tokenization (symparse_tokens.cpp); parsing into a
// tree that keeps only what can become an expression, every other construct
// an opaque node with a weight (symparse_parse.cpp); a bound on that weight;
// evaluation into an expression (symparse_eval.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "num/bigint.h"
#include "result/result.h"
#include "sym/expr.h"

namespace symparse {

// An expression, or the message that the user sees.
using ReadResult = result::Result<sym::Expr, std::string>;

// The one entry: stages 1 to 6.
ReadResult read_expression(std::string_view text);

// --- tokens -----------------------------------------------------------------------

struct Token {
  enum class Kind : uint8_t { Number, Name, Str, Op, End };
  Kind kind = Kind::End;
  std::string text;  // Number, Name and Op: as written; Str and End: empty
};

// The tokens of a normalised text, ending with exactly one End; nothing when
// the text is not made of Python tokens (an unclosed string or bracket, a
// character that is no operator, text after a line break at depth 0).
std::optional<std::vector<Token>> tokenize(std::string_view text);

// Every match of a fixed pattern replaced by the template ("\1" for group 1);
// the subject unchanged when the substitution fails.
std::string fixed_sub(std::string_view pattern, std::string_view replacement, std::string_view subject);

// --- the parse tree -------------------------------------------------------------

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct Node {
  enum class Kind : uint8_t { Int, Float, Constant, Name, BinOp, Unary, Call, Opaque };
  Kind kind = Kind::Opaque;
  num::BigInt integer;          // Int
  double real = 0.0;            // Float
  std::string name;             // Name; Call: the callee
  char op = 0;                  // BinOp: + - * / or ^ for **; Unary: + or -
  std::vector<NodePtr> kids;    // BinOp {left, right}; Unary {operand}; Call: the positional arguments
  uint64_t stored_weight = 0;   // Opaque: its weight; Call: the keyword weight

  // Int, Float, Constant 1; Name 2; BinOp l + r + 2; Unary x + 2; Call 3 +
  // arguments + keyword weight; Opaque as stored.
  uint64_t weight() const;
  // Chains of right operands are taken down in a loop.
  ~Node();
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
};

// One expression of a token list, with the reader's top-level tuple (an
// opaque node) and the check that only End is left; nothing when the tokens
// are not one Python expression.
std::optional<NodePtr> parse_tokens(const std::vector<Token>& tokens);

// The tree of a number literal (Int, Float or Constant for an imaginary
// literal), or nothing when the text breaks the literal rules.
std::optional<NodePtr> parse_number(std::string_view text);
// The digits of a literal without its "_" separators, or nothing when a
// separator is misplaced.
std::optional<std::string> strip_underscores(std::string_view text);

// --- evaluation -------------------------------------------------------------------

// The tree as an expression; `text` is the reader's input, quoted in messages.
ReadResult evaluate(const Node& node, std::string_view text);
// The nineteen function names the evaluator knows, longest first.
std::span<const std::string_view> function_names();
// |value| of an exponent without symbols, or nothing.
std::optional<double> exponent_bound(const sym::Expr& e);

}  // namespace symparse
