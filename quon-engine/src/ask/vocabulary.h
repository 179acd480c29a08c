// The words of the field as the model's reader data gives them: for each
// quantity the words and symbols engineers write for it (found for an input
// or output by a phrase of its meaning, or given to one capability's input
// or result by its symbol), the names each capability is called by, the
// nouns of the servers of a queue, the words that say nothing of any
// quantity (request, courtesy, setting, the unit wanted for the answer), and
// the capability a general phrase means. What a reading or a search makes of
// them is theirs.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/context.h"
#include "ask/match.h"

namespace json {
class Value;
}
namespace model {
struct Model;
}

namespace ask {

struct QuantityWords {
  WordSet words;    // normal forms of the words people use for it
  WordSet symbols;  // symbols as people write them, in lower case
  WordSet down;     // words that give a value the minus sign ("downhill")
  WordSet up;       // words that keep it plus ("uphill"), said as plainly
  // Words, short ones too, that put a result on one side of a bound ("under
  // 2 s" of a share of headways below it).
  WordSet sides;
  // The phrases of two words or more, each as its content words in normal
  // form ("average wait"): written in a row, they name the quantity more
  // closely than any of their words alone.
  std::vector<std::vector<std::string>> phrases;
  // Of an input, the phrases that name it by what is absent ("no traffic"
  // of a free-flow time), each word in normal form, the denial first: a
  // denial written so names the input and denies nothing of it.
  std::vector<std::vector<std::string>> denying;
  // The words people use for it on their own ("superelevation"), not only
  // in a phrase ("road" of "road grade").
  WordSet alone;
  // Of a result, as written, the phrases that the capability's own words
  // give it (not the field's words for its kind of quantity) and those an
  // engineer asks for it by ("how long is the queue"), which name it only
  // whole: their words alone name nothing.
  std::vector<std::string> asked;
};

struct CapabilityWords {
  std::vector<QuantityWords> inputs;   // one per declared input
  std::vector<QuantityWords> outputs;  // one per declared output
  WordSet names;                       // the names it is called by, as words
  std::vector<std::string> name_texts;
  WordSet all;  // every word above, symbols included
};

struct Vocabulary {
  std::unordered_map<std::string, CapabilityWords> capabilities;
  WordSet neutral;
  // The nouns a count of servers is written in ("5 booths", "24 stalls");
  // they are words of every input that counts servers.
  WordSet servers;
  // Words that call some capability: of its name, keywords and names above,
  // and the words of its quantities. Only such a word can point a question
  // away from a capability.
  WordSet calling;
  // The words (normal form) and the symbols (lower case) that name some
  // capability's result: a last line that names one asks for it.
  WordSet result_words;
  WordSet result_symbols;
  // Words that deny what follows them ("no", "without", "ignoring") or what
  // goes before them ("ignored"), words
  // that turn a question around ("clockwise", "instead"), and the limits a
  // capability computes, which a denial states rather than removes
  // ("without sliding"); all in normal form.
  WordSet asking;  // the words of asking alone, part of `neutral`
  WordSet negation;
  WordSet negation_after;  // written after what they deny ("reaction ignored"); as written
  WordSet turns;
  WordSet limits;
  // Words that say an optional input's usual value is meant ("standard eye
  // height"), in normal form.
  WordSet defaults;
  // A general phrase (its words in normal form, space-separated) and the
  // capability most engineers mean by it.
  std::vector<std::pair<std::string, std::string>> first;
  ContextWords context;
  // The values a number written without a unit may plausibly take for an
  // input of a kind without a dimension ("friction 0.1 to 1.5"), where the
  // kind has such a range: beyond it, a bare number is no value of that kind.
  std::unordered_map<std::string, std::pair<double, double>> plausible;

  const CapabilityWords* of(std::string_view key) const;
  bool is_neutral(const std::string& word) const { return neutral.contains(word); }
};

// Reads the "vocabulary" table of the model's terms; a model without one
// has an empty vocabulary. A capability's entry is the list of its names, or
// an object with "names" and the words of its "inputs" and "outputs" by
// symbol.
Vocabulary build_vocabulary(const model::Model& model);

// What in the "vocabulary" table names nothing of the model: a capability
// key, an input or result symbol, a general phrase's capability, or an entry
// of the wrong shape; one sentence each, naming what to change. The reader
// passes over such words, so only a check of the data finds them.
std::vector<std::string> vocabulary_problems(const model::Model& model);

// The words of a phrase joined by single spaces, each in normal form, stop
// words dropped: the form in which general phrases and queries are compared.
std::string phrase_key(std::string_view phrase);

}  // namespace ask
