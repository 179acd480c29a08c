// The small matching operations that the question readers share: the words
// near a stated value and how well they agree with the words of a quantity,
// the one-to-one placing of values on quantities, the plain words of a
// phrase of the model data, where a question asks for its result, and which
// output of a procedure it asks for. All are pure functions; what a reading
// makes of their answers is ask_reading's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/tokens.h"

namespace model {
struct Procedure;
}

namespace ask {

struct CapabilityWords;
struct Vocabulary;

struct WeightedWord {
  std::string word;
  float weight = 0.0f;
  // A word right after another word of content ("load factor", "K-factor"),
  // which says what kind of it is meant.
  bool modified = false;
};

using WordSet = std::unordered_set<std::string>;
using WordWeights = std::unordered_map<std::string, float>;
// Rows of equal length; a cell of 0 or less means "does not fit".
using ScoreMatrix = std::vector<std::vector<float>>;

struct Assignment {
  std::vector<std::pair<size_t, size_t>> pairs;  // (row, column) in the order fixed
  std::vector<size_t> rows_left;                 // ascending, blocked rows included
  std::vector<size_t> columns_left;              // ascending
  void place(size_t row, size_t column) {        // fixes a pair: neither is left
    pairs.emplace_back(row, column);
    std::erase(rows_left, row);
    std::erase(columns_left, column);
  }
};

// The words that open what a question asks for ("what", "find" ...), as
// the reader data gives them.
bool is_ask_word(std::string_view lower);

// The normal forms of the non-empty pieces of a symbol in lower case cut at
// "_" ("v_max" gives "v" and "max").
std::vector<std::string> symbol_pieces(std::string_view symbol);

// Whether the token at `i` comes right after a word of content.
bool follows_content(const Tokens& tokens, size_t i);

// The words around the value token at `position` whose unit spans the
// `skip` tokens after it: up to six words before it (the nearest two weigh
// 1.0, the others 0.8), then up to three after it (1.5, then 0.5). A comma,
// a clause end, "and" or another value ends the walk. Given the field's
// `neutral` words, six before that name nothing reach up to three further,
// and a comma before hedges that restate the clause before is passed once.
std::vector<WeightedWord> nearby_words(const Tokens& tokens, size_t position, size_t skip, const WordSet* neutral = nullptr);
// Whether the value at `number`, after the comma at `comma` and words that
// only hedge ("about", "roughly"), restates the clause before the comma: a
// clause of words with no value of its own.
bool restates_clause(const Tokens& tokens, size_t comma, size_t number, const WordSet& neutral);
// Whether nearby_words found the word after the value (by its weight).
inline bool said_after(const WeightedWord& w) { return w.weight == 1.5f || w.weight == 0.5f; }

// How well the words agree with a quantity's words: each distinct word once,
// its nearby weight times its weight in the model (at least 0.5; 1.0 for a
// word the model does not weigh). Nothing when the words share only general
// heads ("factor", "rate") with the quantity and another word qualifies
// them: a "load factor" is no "mass factor". A coefficient is named by what
// it belongs to ("wet asphalt coefficient", "cost coefficient"), so it is
// no general head.
float label_score(const std::vector<WeightedWord>& words, const WordSet& label_words, const WordWeights& weights);

// Greedy one-to-one placing of rows on columns, best cell first; a cell is
// taken only when no other cell of its row or column, times `factor`,
// exceeds it.
Assignment assign_best(const ScoreMatrix& matrix, float factor);

// The plain lower-case words of a phrase of the model data ("-" and "_"
// separate words; stop words kept, no normal form).
std::vector<std::string> phrase_words(std::string_view phrase);

// The position of the last asking word (0 when none) and the end of its
// clause (the first ".", "?", "!" or ";" after it, else the token count).
// Without an asking word, a last segment that the field's words of denial
// or of usual values open (`field`, optional) states a condition and asks
// nothing.
std::pair<size_t, size_t> ask_clause(const Tokens& tokens, const Vocabulary* field = nullptr);

// Whether the clause ask_clause found at `ask` opens with a word the reader
// takes for a request, not the question's first words taken for want of
// one.
bool asks_in_words(const Tokens& tokens, size_t ask);

// Whether the word at `i` opens a request ("what", "find", "estimate").
bool opens_request_at(const Tokens& tokens, size_t i);

// The head words of the phrase that names what the question asks for;
// none when the question opens with a check ("is the road dry?").
std::vector<std::string> asked_phrase(const Tokens& tokens, const Vocabulary* field = nullptr);

// The spans of what is asked after every asking word of the question, and
// after every word of the field's asking words (`field`, optional) that
// opens a clause without a value, in order: a question may ask in two
// places ("draw the line through them and tell me the capacity"), where the
// last request alone would miss one. Where no word asks, every sentence
// without a value.
std::vector<std::pair<size_t, size_t>> request_clauses(const Tokens& tokens, const Vocabulary* field);

// The symbol of the output of `procedure` that the question asks for, or
// nothing when the question does not single one out.
// The field's words (`field`, optional) name the capability's results as
// their meanings do ("how far" a distance), and its neutral words name
// none.
std::optional<std::string> read_target(const model::Procedure& procedure, const Tokens& tokens,
                                       const Vocabulary* field = nullptr);

// The target with how it was found: `by_name` when the question names the
// capability itself rather than one of its results, so its primary result
// is meant.
struct TargetReading {
  std::optional<std::string> symbol;
  bool by_name = false;
  // Read from a phrase the question writes for that result: no word of the
  // result's meaning need be said besides.
  bool phrased = false;
  // The asked words name several results alike, and the primary one of
  // them was taken.
  bool tied = false;
  // The results the asked word names alike when none of them was taken
  // (positions in the outputs), for the note that asks which.
  std::vector<size_t> alike;
};
TargetReading read_target_reading(const model::Procedure& procedure, const Tokens& tokens,
                                  const Vocabulary* field = nullptr);

// Where a later request joins the first when a question asks for several
// results ("the braking time and the distance in m": at "and"), or
// nothing when it asks for one.
std::optional<size_t> later_requests_at(const Tokens& tokens, const Vocabulary* field = nullptr);

}  // namespace ask
