// The word forms that the search index, the capability search and the
// question reader compare: the stop list, the list nouns, the normal form of
// a word (spelled Greek letters, singulars) and the word lists of a text or a
// token list. What a word means to a capability is decided elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/tokens.h"

namespace json {
class Value;
}

namespace ask {

// The words that carry no content ("the", "find", "value"), as written or in
// normal form ("values", "calculating"); case-sensitive. The reader data's,
// in force like the word forms.
bool is_stop_word(std::string_view word);
void add_stop_words(const std::vector<std::string>& words);
// The words that announce a list or a stated value rather than name a
// quantity, as written or in normal form (see add_list_nouns).
bool is_list_noun(std::string_view word);
// Neither a stop word nor a list noun: a word that can name a quantity.
bool is_content_word(std::string_view word);

// The one form that every comparison between a word of a question and a
// word of the model uses: the spelled name of a Greek letter the reader
// data names ("λ" is "lambda"), else the word's stem ("stopping", "stops", "stopped" give
// "stop"; "deceleration", "decelerating" give "deceler"), after the reader
// data's word forms ("accel" is "acceleration"; "spacing" is kept apart
// from "space"). "times" and words of fewer than three characters stay as
// they are. Lower-case input.
std::string normalize_word(std::string_view word);

// The word of `written` (plain lower-case words, as a question or the model
// writes them; hyphenated ones by their pieces too) whose normal form is
// `normal`, so that a note shows a word as it was written and not its stem;
// `normal` itself when none is.
std::string written_form(std::string_view normal, const std::vector<std::string>& written);

// A quantity as the page names it, its meaning with its symbol:
// "perception-reaction time (t_r)"; the symbol alone without a meaning.
std::string quantity_name(std::string_view meaning, std::string_view symbol);

// Whether a word is written in the plural ("densities", "speeds"): its
// normal form is that of the word without its plural ending.
bool is_plural(std::string_view word);

// Adds written forms and the normal forms they take (`forms`, from a
// written form to the word it is a form of) and words kept as written
// (`kept`: a word the stemmer would fold into a word of another meaning).
// Called when a model's reader index is built; the forms of every model so
// far stay in force, for every thread.
void add_word_forms(const std::vector<std::pair<std::string, std::string>>& forms, const std::vector<std::string>& kept);

// The nouns that announce a list of data rather than name a quantity
// ("data", "set", "measurements"), in force like the word forms: `nouns` as
// written and in normal form, `as_written` only so ("following", whose
// normal form is the car-following word of a gap).
void add_list_nouns(const std::vector<std::string>& nouns, const std::vector<std::string>& as_written);

// The words of a request, in force like the word forms: the words a request
// opens with ("what", "find"), those a question opens with when it checks
// something rather than names what it wants ("verify", "is"), the
// auxiliaries that open the request's own clause after what it asks for
// ("what radius does it give"), and the words that bound a value rather
// than state it ("at least 3", "a gap under 4 s"), and the words that close
// a request written before them ("stopping dist pls", "SSD REQD").
// Lower case, as written.
enum class RequestWord : uint8_t { Opens, OpensLeading, Checks, Auxiliary, Bound, Closes };
inline constexpr size_t kRequestWordKinds = 6;
void add_request_words(RequestWord kind, const std::vector<std::string>& words);
bool is_request_word(RequestWord kind, std::string_view lower);

// The short lists of the reader data that one rule of reading compares a
// word with, in force like the word forms: the words that open the phrase
// of a value ("at 80 km/h"), those that may stand between a grade's number
// and the word that signs it, the verbs of a road's way ("goes down"), the
// comparatives before "than", the words of a change back to where it was
// (in normal form), the words that may stand between a change's value and
// the word of its role, the words of people who serve (in normal form),
// the metric units after a number that tell a question is not in US
// units, the words that make a factor one of at least one (a mass
// factor, in normal form), the words after "or" that bound the count
// before ("four or more", from the numbers' words), the words that open
// the next clause of a sentence about another value ("... and the lorry at
// 0.4 g"), the words that join clauses (ending what a denial governs), the
// pronouns that stand for a thing named before, the nouns a count in a rate
// or a density is written in ("18 arrivals per hour"), and the words that
// go on a phrase after a number's "in" ("3 in service"), which is then no
// inch, and the words that open the label an item of a list has after it
// ("0.3 for the main road, 0.2 on the side street"). Lower case, as
// written unless said.
enum class RuleWords : uint8_t {
  ValueOpeners,
  GradeBetween,
  WayVerbs,
  Comparatives,
  Back,
  ChangeBeside,
  Staffing,
  MetricAfterNumber,
  FactorsFromOne,
  PassiveRequests,
  Beyond,
  ClauseOpeners,
  ClauseJoins,
  ObjectPronouns,
  Counted,
  AfterIn,
  Copulas,
  SaidOfBoth,
  GeneralHeads,
  ItemLabels,
  LengthAfterK,
  RateCounts,
  VerbParticleWords,
  Manner,
  Particles,
  ValueVerbs,
  Additive,
  Missing,
  SpeedChanges,
  SpeedAmounts,
  Hedges
};
inline constexpr size_t kRuleWordLists = 31;
void add_rule_words(RuleWords list, const std::vector<std::string>& words);
bool is_rule_word(RuleWords list, std::string_view word);
inline bool is_counted_noun(std::string_view lower) { return is_rule_word(RuleWords::Counted, lower); }

// The units a message in capitals glues to its numbers ("100KMH", "3.4MS2",
// "1.5S", "12T"), each run to the unit it stands for, in force like the word
// forms. A run is read by this table only as a whole and only in capitals:
// "MS2" is a rate of acceleration there, while "ms" or "Mm" keep the
// letter case of the unit reader's symbols.
void add_capital_units(const std::vector<std::pair<std::string, std::string>>& units);
// The unit text of a run written in capitals, its pieces between slashes
// each a run of the table ("NS/M" is "N*s/m"); nothing when some letter is
// in lower case or some piece is no run of the table.
std::optional<std::string> capital_unit(std::string_view text);

// The spelled names of Greek letters ("μ" is "mu"), in force like the word
// forms.
void add_letter_names(const std::vector<std::pair<std::string, std::string>>& letters);

// The words of a phrase (see read_phrase), in force like the word forms: the
// fillers skipped before its head ("the", "required"), the words that end
// it ("given", "with"), those that open a qualifier after it ("of", "in")
// and those a qualifier passes over ("the", "each"). Lower case, as written.
enum class PhraseWord : uint8_t { Filler, Stop, QualifierOpener, QualifierSkip };
inline constexpr size_t kPhraseWordKinds = 4;
void add_phrase_words(PhraseWord kind, const std::vector<std::string>& words);
bool is_phrase_word(PhraseWord kind, std::string_view lower);

// The normalised content words of a text, in order, duplicates kept;
// hyphenated words also give their pieces.
std::vector<std::string> text_words(std::string_view text);

// The word list that `read` makes of `text`, remembered by the calling
// thread for the form table in force: the lists of text_words and of
// phrase_words, which a question reads again for every candidate.
enum class WordList : uint8_t { Text, Phrase };
std::vector<std::string> remembered_words(std::string_view text, WordList list,
                                          std::vector<std::string> (*read)(std::string_view));

// Whether `run`, not empty, stands in `words` as a whole, in a row.
bool run_in(const std::vector<std::string>& words, const std::vector<std::string>& run);

// The plain words of a token list: each word's lower case cut at "-",
// apostrophes removed, stop words kept, no normal form.
std::vector<std::string> question_words(const Tokens& tokens);

// The distinct content words of a token list, one per step, at most `n`;
// each comes with the weight 1.0. `seen` belongs to the caller and grows with
// every word given.
class ContentWords {
 public:
  ContentWords(const Tokens& tokens, std::unordered_set<std::string>& seen, size_t n)
      : tokens_(tokens), seen_(seen), left_(n) {}
  std::optional<std::pair<std::string, float>> next();

 private:
  const Tokens& tokens_;
  std::unordered_set<std::string>& seen_;
  size_t left_;
  size_t pos_ = 0;
};

// The question's words in normal form, each with its token; hyphenated
// words by their pieces, as the phrases of the reader data are compared.
struct NormalWord {
  std::string normal;
  size_t token;
  std::string written;  // lower case, without apostrophes
};
std::vector<NormalWord> normal_words(const Tokens& tokens);
// Whether the normal forms of `phrase`, not empty, run in `words` from `at`.
bool runs_at(const std::vector<NormalWord>& words, size_t at, const std::vector<std::string>& phrase);

// A verb at `i` and the particle after it that make a word of their own
// ("turns over" is "turnover", "turn up" is "turnup"), in normal form: "turn"
// of "cars turn up" names arrivals, never a space that turns over nor
// drivers turned away.
std::optional<std::string> verb_particle_word(const Tokens& tokens, size_t i);

// The text without any "'".
std::string without_apostrophes(std::string_view s);
// The pieces of a text between "-", empty ones dropped.
std::vector<std::string_view> hyphen_pieces(std::string_view s);
// The number of characters (scalar values) of UTF-8 text.
size_t char_count(std::string_view s);
// `least` to `most` letters A to Z, nothing else: an abbreviation ("LOS"),
// a code or a person's initials.
bool all_capitals(std::string_view s, size_t least, size_t most);

// The texts of a JSON list of the reader data; other items, or no list,
// give none.
std::vector<std::string> texts(const json::Value* list);
// The items of a JSON list of the reader data; no list gives none.
const std::vector<json::Value>& items_of(const json::Value* list);

}  // namespace ask
